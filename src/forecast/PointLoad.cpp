/*
 * Drives three callback chains over one shared state: the forecast, the nearest tide station
 * lookup, and that station's tide fetch. Each callback ends by calling finishIfReady, which does
 * the reporting. A failed forecast is reported at once and its tides later, separately; a
 * successful one waits for its tides. Nothing is reported once `context` is destroyed.
 */
#include "PointLoad.h"

#include "ForecastPoint.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "tides/TidePredictions.h"

#include <QPointer>
#include <memory>

namespace tw {

void PointLoad::start(Platform& platform, ForecastPoint* station, TideRecord* record, QObject* context, Mode mode,
                      std::function<void(const Result&)> done, std::function<void(const Result&)> failedForecastTides)
{
    // Kept alive by the callbacks' shared_ptr copies until the last request answers; each progress
    // flag only goes from false to true.
    struct State {
        bool forecastDone = false;
        bool lookupStarted = false;
        bool lookupDone = false;
        bool tidesDone = false;
        bool finished = false;
        bool tidesHandedOver = false; // of a failed forecast
        bool wantsFailedTides = false;
        Result result;
    };
    auto state = std::make_shared<State>();
    state->wantsFailedTides = bool(failedForecastTides);
    // These turn null when their objects are destroyed: a gone context stops every report, and a
    // gone record counts as tides not wanted.
    QPointer<QObject> guard(context);
    QPointer<TideRecord> tides(record);
    const GeoPoint point{station->latitude, station->longitude};
    if (record) {
        record->setConcurrentRequests(mode == Mode::Concurrent);
        record->setWantsEvents(true);
    }

    auto finishIfReady = [state, guard, tides, done, failedForecastTides] {
        if (!guard || !state->forecastDone) return;
        // Ready when the lookup has answered and either no station was found, the record is gone,
        // or its tides have arrived.
        const bool tidesReady = state->lookupDone && (!state->result.tideStation || !tides || state->tidesDone);
        if (!state->result.forecastOk) {
            if (!state->finished) {
                state->finished = true;
                // The road of a failed forecast goes on at once; its tides
                // follow when they are there, or are not wanted.
                if (!failedForecastTides && tides) tides->cancel();
                done(state->result);
            }
            // At most once, and only for a caller that asked for the failed forecast's tides.
            if (failedForecastTides && tidesReady && !state->tidesHandedOver) {
                state->tidesHandedOver = true;
                failedForecastTides(state->result);
            }
            return;
        }
        if (state->finished || !tidesReady) return;
        state->finished = true;
        done(state->result);
    };

    // `platform` is held by reference, so it must outlive the lookup and the tide fetch.
    auto startLookup = [&platform, state, guard, tides, point, finishIfReady] {
        state->lookupStarted = true;
        findNearestTideStation(platform.backend(), point, guard,
                               [&platform, state, tides, point, finishIfReady](std::optional<NearestTideStation> found,
                                                                               const QString& error) {
                                   // Done with, unless a failed forecast still wants its tides.
                                   if (state->finished && (state->result.forecastOk || !state->wantsFailedTides))
                                       return;
                                   // Reached after `done` only by a failed forecast whose tides
                                   // are still wanted.
                                   state->lookupDone = true;
                                   state->result.lookupError = error;
                                   state->result.tideStation = found;
                                   if (found)
                                       state->result.tideStationDistanceNm =
                                           GeoPoint::milesBetween(point, GeoPoint{found->latitude, found->longitude}) *
                                           kNauticalMilesPerMile;
                                   // The fetch needs a lookup without error, a found station and a
                                   // live record; its date window comes from the platform clock's
                                   // time and UTC offset.
                                   if (error.isEmpty() && found && tides) {
                                       const TideDateWindow w =
                                           tideDateWindow(platform.clock().now(), platform.clock().offsetFromUtc());
                                       tides->fetch(found->stationNumber, w.begin, w.end,
                                                    [state, finishIfReady](const TideRecord::Answer& answer) {
                                                        state->tidesDone = true;
                                                        state->result.tides = answer;
                                                        finishIfReady();
                                                    });
                                   }
                                   finishIfReady();
                               });
    };

    station->collectWeather([state, startLookup, finishIfReady](bool ok) {
        state->forecastDone = true;
        state->result.forecastOk = ok;
        // Serial mode starts the lookup here, and skips it after a failure nobody wants tides for;
        // in concurrent mode lookupStarted is already set.
        if ((ok || state->wantsFailedTides) && !state->lookupStarted) startLookup();
        finishIfReady();
    });
    if (mode == Mode::Concurrent) startLookup();
}

void PointLoad::applyTides(TideRecord& tides, const Result& result)
{
    // The station fields move to the found station only when the fetch had no failure; otherwise
    // they stay as they were.
    if (!result.tides) return;
    tides.apply(*result.tides);
    // Their times are on that station's clock.
    if (result.tides->failure == FetchFailure::None && result.tideStation) {
        tides.station = result.tideStation->stationNumber;
        tides.stationName = tideStationTitle(*result.tideStation);
        tides.distanceNm = result.tideStationDistanceNm;
    }
}

} // namespace tw
