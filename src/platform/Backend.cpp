/*
 * Helpers for backend records. operatorClasses gives the fixed list of operator classes. GeoPoint
 * converts to and from the tagged map that records hold and measures great-circle distance between
 * two points.
 */
#include "Backend.h"

#include "StoredKeys.h"

#include <cmath>

namespace tw {

const QStringList& operatorClasses()
{
    // A function-local static is built once, on the first call; later calls return the same list.
    static const QStringList classes{keys::kTideStationClass, keys::kStationClass, keys::kForecastOfficeClass,
                                     keys::kTextClass};
    return classes;
}

QVariantMap GeoPoint::toVariant() const
{
    return {{QStringLiteral("__type"), QStringLiteral("GeoPoint")},
            {QStringLiteral("latitude"), latitude},
            {QStringLiteral("longitude"), longitude}};
}

std::optional<GeoPoint> GeoPoint::fromVariant(const QVariant& v)
{
    const QVariantMap m = v.toMap();
    // A map without the GeoPoint tag is not a point, even if it has latitude and longitude fields.
    if (m.value(QStringLiteral("__type")).toString() != QLatin1String("GeoPoint")) return std::nullopt;
    bool okLat = false, okLon = false;
    const double lat = m.value(QStringLiteral("latitude")).toDouble(&okLat);
    const double lon = m.value(QStringLiteral("longitude")).toDouble(&okLon);
    // Non-numeric, infinite or NaN coordinates are rejected, so only finite points reach the
    // distance formula.
    if (!okLat || !okLon || !std::isfinite(lat) || !std::isfinite(lon)) return std::nullopt;
    return GeoPoint{lat, lon};
}

double GeoPoint::milesBetween(const GeoPoint& a, const GeoPoint& b)
{
    constexpr double earthRadiusMiles = 3958.8;
    constexpr double rad = M_PI / 180.0;
    const double dLat = (b.latitude - a.latitude) * rad;
    const double dLon = (b.longitude - a.longitude) * rad;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * rad) * std::cos(b.latitude * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Haversine formula; min caps the root at 1, because rounding can push it just past 1 for
    // nearly opposite points, and asin of that is NaN.
    return 2 * earthRadiusMiles * std::asin(std::min(1.0, std::sqrt(h)));
}

} // namespace tw
