#pragma once

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>

namespace tw {

class Platform;

// The forecast periods' icons. Those of a known weather code are drawn here
// (PeriodIconArt) and cost no request; any other is the service's image,
// fetched once, kept for good on disk and in memory. An icon that fails
// stays missing.
class PeriodIcons : public QObject {
    Q_OBJECT
public:
    enum class State { Missing, Loading, Ready, Failed };

    explicit PeriodIcons(Platform& platform, QObject* parent = nullptr);

    // Starts fetching `address` unless it is drawn here or known; only http
    // and https addresses are fetched. Returns its state after the call.
    State request(const QString& address);
    [[nodiscard]] State state(const QString& address) const;
    // The fetched image of `address`; safe from the views' image threads.
    [[nodiscard]] QByteArray bytes(const QString& address) const;

    // The image address a view shows for a ready icon ("image://periodicons/…").
    [[nodiscard]] static QString imageSource(const QString& address);
    // The icon address of such an image id.
    [[nodiscard]] static QString addressOfImageId(const QString& id);

    static constexpr int kMostIcons = 200;

signals:
    void arrived(const QString& address);

private:
    Platform& m_platform;
    mutable QMutex m_bytesLock; // the views read m_bytes from their own threads
    QHash<QString, QByteArray> m_bytes;
    QSet<QString> m_loading;
    QSet<QString> m_failed;
};

} // namespace tw
