#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace tw {

class Platform;
struct FeatureAnswer;

// The marine zone of a point, asked of the layers of the Weather Service's
// reference-map feature service. It finds; what to show is the caller's.
class ZoneLookup {
public:
    struct Result {
        enum class Kind {
            NoConnection,     // a layer query got no answer, or an error status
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

    // First stage, for a tapped point: the coastal layer (5), then the
    // offshore layer (6).
    void findOffshoreZone(float latitude, float longitude, QObject* context, Done done);
    // Second stage, for a point that is not offshore: the zone-forecast
    // layer (8), then the coastal layer (5), whose zone link names the zone.
    void findForecastZone(float latitude, float longitude, QObject* context, Done done);
    // Every answer arrives in its own turn of the event loop, queued on
    // `context`: when `context` is gone the lookup ends without a word.

    // The feature-service query of a layer at a point.
    [[nodiscard]] QUrl featureQueryUrl(int layer, float latitude, float longitude) const;
    [[nodiscard]] static QString webMercatorText(float latitude, float longitude);

private:
    void queryLayer(int layer, float latitude, float longitude, QObject* context,
                    std::function<void(const FeatureAnswer&)> next, Done failed);
    [[nodiscard]] static Result forecastZoneOf(const FeatureAnswer& a);

    Platform& m_platform;
};

} // namespace tw
