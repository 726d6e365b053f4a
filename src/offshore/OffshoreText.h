#pragma once

#include "platform/FetchFailure.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>

namespace tw {

class Platform;

// Who opens the forecast view hands it the zone: `synop` holds the zone
// code, `zone` the synopsis code (the callers' naming).
class OffshoreTextDelegate {
public:
    virtual ~OffshoreTextDelegate() = default;
    [[nodiscard]] virtual QString zone() const = 0;
    virtual void setZone(const QString& zone) = 0;
    [[nodiscard]] virtual QString synop() const = 0;
    virtual void setSynop(const QString& synop) = 0;
};

// The offshore forecast of one zone: the Weather Service's text product,
// shown as it came.
class OffshoreText : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    // How long ago the text was issued (from its header), once a minute.
    Q_PROPERTY(QString age READ age NOTIFY changed)
    // Over a text kept from an earlier load, the service being out of
    // reach: "Offline — showing data from 14:20, 3 h ago"; else empty.
    Q_PROPERTY(QString offline READ offline NOTIFY changed)
public:
    explicit OffshoreText(Platform& platform, QObject* parent = nullptr);

    OffshoreTextDelegate* delegate = nullptr; // not owned

    // Loads the delegate's zone.
    Q_INVOKABLE void viewDidLoad();

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] QString failure() const { return m_failure; }
    [[nodiscard]] QString age() const;
    [[nodiscard]] QString offline() const;
    // When the text shown was fetched, while it is the one kept from an
    // earlier load; invalid for a text fetched now.
    [[nodiscard]] QDateTime keptFrom() const { return m_keptFrom; }
    // Why the last load failed (None after a success).
    [[nodiscard]] FetchFailure lastFailure() const { return m_lastFailure; }

    // The product's folder for a zone code: the first of AMZ, ANZ, GMZ, PZZ,
    // HIZ, PHZ, PKZ, PMZ (in capitals or small letters) that it contains.
    [[nodiscard]] static QString directoryFor(const QString& code);
    [[nodiscard]] static QUrl textUrl(const QString& host, const QString& code);

signals:
    void changed();
    void loaded(bool success);

private:
    Platform& m_platform;
    QString m_title;
    bool m_loading = false;
    QString m_text;
    QString m_failure;
    FetchFailure m_lastFailure = FetchFailure::None;
    QPointer<QObject> m_fetch;
    QDateTime m_keptFrom;
};

} // namespace tw
