#pragma once

#include "platform/Backend.h"

#include <QString>
#include <functional>
#include <optional>

namespace tw {

struct NearestTideStation {
    QString stationNumber;
    float latitude = 0;
    float longitude = 0;
};

inline constexpr double kTideStationRadiusMiles = 100.0;

// The tide station nearest to `point` within 100 miles, from the backend
// class "TideStation" (default result limit, nearest first). `done` gets
// nothing when there is none, or the backend's error description.
void findNearestTideStation(Backend& backend, const GeoPoint& point, QObject* context,
                            std::function<void(std::optional<NearestTideStation>, const QString& error)> done);

} // namespace tw
