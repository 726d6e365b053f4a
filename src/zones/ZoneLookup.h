#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace tw {

class Platform;
struct FeatureAnswer;
struct ZoneLookupService;

// The marine zone of a point, asked of the layers of the Weather Service's
// reference-map feature service. It finds; what to show is the caller's.
// The service lives in more than one place (settings): a place that does not
// answer, or answers with something other than a zone layer's query, gives
// way to the next, and the one that answered is asked first from then on.
class ZoneLookup {
public:
    struct Result {
        enum class Kind {
            NoConnection,     // a layer query got no answer, an error status, or not a layer's answer
            NoZone,           // no zone with a forecast here
            NotOffshore,      // first stage: neither offshore nor sent to one
            OffshoreRedirect, // first stage: a coastal zone the service sends to an offshore one
            Offshore,         // first stage: an offshore zone
            Zone,             // second stage: a zone with a zone forecast
        };
        Kind kind = Kind::NoZone;
        // OffshoreRedirect and Offshore: the offshore favourite (zone name,
        // synopsis code, zone code).
        QStringList favourite;
        // OffshoreRedirect: the coastal zone, "name - id".
        QString zoneText;
        // Zone: its code.
        QString zoneCode;
    };
    using Done = std::function<void(const Result&)>;

    explicit ZoneLookup(Platform& platform) : m_platform(platform) {}

    // First stage, for a tapped point: the coastal layer, then the offshore
    // layer (where one layer holds both, an offshore zone is told by the
    // offshore catalogue).
    void findOffshoreZone(float latitude, float longitude, QObject* context, Done done);
    // Second stage, for a point that is not offshore: the zone-forecast
    // layers in turn, whose zone link (or zone id) names the zone.
    void findForecastZone(float latitude, float longitude, QObject* context, Done done);
    // Every answer arrives in its own turn of the event loop, queued on
    // `context`: when `context` is gone the lookup ends without a word.

    // The feature-service query of a layer at a point, at a place.
    [[nodiscard]] static QUrl featureQueryUrl(const ZoneLookupService& place, int layer, float latitude,
                                              float longitude);
    [[nodiscard]] static QString webMercatorText(float latitude, float longitude);

    // The name the lookup's places are remembered by.
    static constexpr char kService[] = "zoneLookup";

private:
    // A stage run at one place: `last` when no place follows; `gaveWay` hands
    // the stage to the next place.
    using Stage = std::function<void(const ZoneLookupService& place, bool last, QObject* context, Done done,
                                     std::function<void()> gaveWay)>;
    void runStage(const Stage& stage, QObject* context, Done done);
    void queryLayer(const ZoneLookupService& place, bool last, int layer, float latitude, float longitude,
                    QObject* context, std::function<void(const FeatureAnswer&)> next, Done failed,
                    std::function<void()> gaveWay);
    void askForecastLayers(const ZoneLookupService& place, bool last, qsizetype from, float latitude, float longitude,
                           QObject* context, Done done, std::function<void()> gaveWay);
    [[nodiscard]] static Result forecastZoneOf(const FeatureAnswer& a);

    Platform& m_platform;
};

} // namespace tw
