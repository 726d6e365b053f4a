#pragma once

#include "tides/TideRecord.h"
#include "tides/TideStationLookup.h"

#include <QObject>
#include <functional>
#include <optional>

namespace tw {

class Platform;
class ForecastPoint;

// Loads a point's forecast and the tides of its nearest tide station, and
// tells the caller in the order a screen shows them: the forecast's outcome
// first; the tide station and the tide answer (not yet applied) only after a
// forecast that succeeded. The tide station depends only on the point, so by
// default its lookup and its tide requests run at the same time as the
// forecast: one round trip instead of two. The tides of a point whose
// forecast failed go to `failedForecastTides` when one is given (the point
// still has its tides: kept, or computed on this device, when the services
// are out of reach); without it they are dropped.
struct PointLoad {
    enum class Mode {
        Concurrent,
        // For comparison: the tides only after the forecast, and the water
        // level only after the predictions.
        Serial,
    };
    struct Result {
        bool forecastOk = false;
        std::optional<NearestTideStation> tideStation;
        double tideStationDistanceNm = -1;       // from the point
        QString lookupError;                     // the backend's error when the lookup failed
        std::optional<TideRecord::Answer> tides; // with a tide station and a tide record
    };

    // `station` has its point set; `tides` may be null (no tides asked). When
    // `context` is gone the result is dropped. `done` runs once, later.
    static void start(Platform& platform, ForecastPoint* station, TideRecord* tides, QObject* context, Mode mode,
                      std::function<void(const Result&)> done,
                      std::function<void(const Result&)> failedForecastTides = {});

    // Hands a finished load's tides to the tide record: the predictions
    // (or "Tide Error" and the old ones kept), and the station they are of.
    static void applyTides(TideRecord& tides, const Result& result);
};

} // namespace tw
