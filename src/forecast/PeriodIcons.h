#pragma once

#include <QHash>
#include <QObject>
#include <QSet>

namespace tw {

class Platform;

// The forecast periods' icons, fetched once each through the HTTP client
// and kept in memory. An icon that fails stays missing.
class PeriodIcons : public QObject {
    Q_OBJECT
public:
    enum class State { Missing, Loading, Ready, Failed };

    explicit PeriodIcons(Platform& platform, QObject* parent = nullptr);

    // Starts fetching `address` unless it is known; only http and https
    // addresses are fetched.
    void request(const QString& address);
    [[nodiscard]] State state(const QString& address) const;
    [[nodiscard]] QByteArray bytes(const QString& address) const { return m_bytes.value(address); }

    // The image address a view shows for a ready icon ("image://periodicons/…").
    [[nodiscard]] static QString imageSource(const QString& address);
    // The icon address of such an image id.
    [[nodiscard]] static QString addressOfImageId(const QString& id);

    static constexpr int kMostIcons = 200;

signals:
    void arrived(const QString& address);

private:
    Platform& m_platform;
    QHash<QString, QByteArray> m_bytes;
    QSet<QString> m_loading;
    QSet<QString> m_failed;
};

} // namespace tw
