#pragma once

#include "platform/FetchFailure.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace tw {

class Platform;
struct PointForecastFields;

// One forecast point and the forecast parsed for it: a point forecast
// (isZone false) or the zone forecast of its marine zone (isZone true).
class ForecastPoint : public QObject {
    Q_OBJECT
    Q_PROPERTY(float latitude MEMBER latitude NOTIFY changed)
    Q_PROPERTY(float longitude MEMBER longitude NOTIFY changed)
    Q_PROPERTY(QString stationIdString MEMBER stationIdString NOTIFY changed)
    Q_PROPERTY(QString updatedAtString MEMBER updatedAtString NOTIFY changed)
    Q_PROPERTY(QStringList weatherTimeArray MEMBER weatherTimeArray NOTIFY changed)
    Q_PROPERTY(QStringList weatherText MEMBER weatherText NOTIFY changed)
    Q_PROPERTY(QStringList iconLinks MEMBER iconLinks NOTIFY changed)
    Q_PROPERTY(QStringList hazards MEMBER hazards NOTIFY changed)
    Q_PROPERTY(QStringList hazardUrls MEMBER hazardUrls NOTIFY changed)
    Q_PROPERTY(QString zone MEMBER zone NOTIFY changed)
    Q_PROPERTY(bool isZone MEMBER isZone NOTIFY changed)
public:
    using Completion = std::function<void(bool success)>;

    explicit ForecastPoint(Platform& platform, QObject* parent = nullptr);

    float latitude = 0;
    float longitude = 0;
    QString stationIdString;
    QString updatedAtString;
    // The computer's zone that updatedAtString is in ("EDT"); empty when it
    // is the service's own text (a zone forecast's), which names its zone.
    QString updatedZone;
    QStringList weatherTimeArray;
    // When each period starts, as the service wrote it (local time with its
    // offset); empty for a zone forecast.
    QStringList periodStarts;
    QStringList weatherText;
    QStringList iconLinks;
    QStringList hazards;
    QStringList hazardUrls;
    QString zone;
    // When the Weather Service made the point forecast shown (UTC); none for
    // a zone forecast or a creation time out of layout.
    QDateTime issuedAt;
    bool isZone = false;
    // Where the forecast shown came from, when that is not the point
    // forecast service ("Zone forecast from the NWS text product, issued ...");
    // empty otherwise.
    QString sourceNote;

    // Fetches the point forecast of (latitude, longitude). The completion
    // runs once, later, on the main thread. On success the point and its zone
    // are persisted. A fetch started while another runs cancels the older one,
    // whose completion is then never called.
    void collectWeather(Completion done);
    // Fetches the zone forecast of the persisted zone (or of `zone`). The
    // icons go (a zone forecast has none); the hazards of the point stay.
    void collectZoneWeather(Completion done);
    // Drops the running fetch: its answer will touch nothing and its
    // completion never runs.
    void cancel();

    // Why the last fetch failed (None after a success), and its HTTP status.
    FetchFailure lastFailure = FetchFailure::None;
    int lastStatus = 0;
    // Set while the forecast shown is the one kept from an earlier fetch
    // because the service could not be reached: when that fetch was.
    QDateTime keptFrom;

    // The creation time shown in the device's current fixed offset.
    [[nodiscard]] std::optional<QString> makeUTCDate(const QString& creationDate) const;

    // The record as JSON: every field by its name, instants in ISO 8601 UTC.
    [[nodiscard]] QJsonObject toJson() const;

signals:
    void changed();
    // The hazards of a zone forecast came after it (the text product's
    // zone alerts).
    void hazardsArrived();

private:
    QObject* startRequest();
    // The point-forecast service's page with a query.
    [[nodiscard]] QUrl mapClickUrl(const class QUrlQuery& query) const;
    void applyPointFields(const PointForecastFields& f);
    // The zone forecast from the data service's latest marine text product
    // of the zone's office, and the zone's alerts as its hazards: when the
    // point forecast service no longer gives the zone's page. The forecast
    // does not wait for the alerts: hazards that come later are added and
    // told (hazardsArrived).
    void collectZoneFromTextProduct(QObject* request, Completion done);
    // The text product of the zone was read before: its answers are kept.
    [[nodiscard]] bool textProductKept() const;
    // The key the zone's office lookup is also kept under.
    [[nodiscard]] static QString zoneOfficeKey(const QString& zone);

    Platform& m_platform;
    QPointer<QObject> m_request; // owns the running fetch's callback
};

} // namespace tw
