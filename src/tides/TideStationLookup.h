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
    // As the station list gives them; empty in a store that lacks them.
    QString name;
    QString state;
};

// "SANDY HOOK (Fort Hancock), NJ": the name and the state where known;
// "station 8531680" without a name.
[[nodiscard]] QString tideStationTitle(const NearestTideStation& station);

// "Tides at SANDY HOOK (Fort Hancock), NJ (8531680), 4.2 nm away"; the
// distance is left out when negative.
[[nodiscard]] QString tidesAtText(const QString& number, const QString& name, double distanceNm);

inline constexpr double kTideStationRadiusMiles = 100.0;
inline constexpr double kNauticalMilesPerMile = 1609.344 / 1852.0;

// The tide station nearest to `point` within 100 miles, from the backend
// class "TideStation" (default result limit, nearest first). `done` gets
// nothing when there is none, or the backend's error description.
void findNearestTideStation(Backend& backend, const GeoPoint& point, QObject* context,
                            std::function<void(std::optional<NearestTideStation>, const QString& error)> done);

} // namespace tw
