#include "Cli.h"
#include "buoy/BuoyNew.h"
#include "platform/EmbeddedBackend.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "tides/TidePredictions.h"
#include "tides/TideRequests.h"
#include "tides/TideStationLookup.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace tw {

namespace {

bool isDateText(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^\\d{8}$"));
    return re.match(s).hasMatch();
}

void tidesCommand(CliContext& ctx, const QStringList& args)
{
    if (args.size() != 1 && args.size() != 3) {
        ctx.usage(QStringLiteral("tides takes STATION [BEGIN END] (dates yyyyMMdd)"));
        return;
    }
    TideDateWindow window = tideDateWindow(ctx.platform.clock().now(), ctx.platform.clock().offsetFromUtc());
    if (args.size() == 3) {
        for (const QString& date : {args[1], args[2]}) {
            if (!isDateText(date)) {
                ctx.usage(QStringLiteral("date '%1' is not written yyyyMMdd").arg(date));
                return;
            }
        }
        window = {args[1], args[2]};
    }
    auto* buoy = new BuoyNew(ctx.platform, &ctx.platform);
    buoy->collectTideData(args[0], window.begin, window.end, [&ctx, buoy](bool ok) {
        // The feed always reports true; a failed fetch shows as "Tide Error".
        const bool failed = buoy->lastTideFailure != FetchFailure::None;
        ctx.finish(QJsonObject{{"success", ok},
                               {"failure", failureName(buoy->lastTideFailure)},
                               {"tideDictionary", buoy->tideDictionary ? QJsonValue(*buoy->tideDictionary)
                                                                       : QJsonValue(QJsonValue::Null)},
                               {"requests", requestsJson(ctx.platform)}},
                   ok && !failed ? 0 : 1,
                   QStringLiteral("no tide predictions (%1)").arg(failureName(buoy->lastTideFailure)));
    });
}

void nearestTideCommand(CliContext& ctx, const QStringList& args)
{
    if (args.size() != 2) {
        ctx.usage(QStringLiteral("nearest-tide takes LAT LON"));
        return;
    }
    const auto lat = ctx.number(QStringLiteral("latitude"), args[0], -90, 90);
    const auto lon = lat ? ctx.number(QStringLiteral("longitude"), args[1], -180, 180) : std::nullopt;
    if (!lat || !lon) return;
    EmbeddedBackend& backend = ctx.platform.embeddedBackend();
    if (!backend.open()) {
        ctx.fail(QStringLiteral("backend: %1").arg(backend.lastError()));
        return;
    }
    findNearestTideStation(backend, GeoPoint{*lat, *lon}, nullptr,
                           [&ctx](std::optional<NearestTideStation> station, const QString& error) {
                               if (!error.isEmpty()) {
                                   ctx.fail(QStringLiteral("nearest-tide: %1").arg(error));
                                   return;
                               }
                               if (!station) {
                                   ctx.finish(QJsonValue(QJsonValue::Null), 0);
                                   return;
                               }
                               ctx.finish(QJsonObject{{"stationNumber", station->stationNumber},
                                                      {"latitude", floatJson(station->latitude)},
                                                      {"longitude", floatJson(station->longitude)}},
                                          0);
                           });
}

} // namespace

void addTideCommands(std::map<QString, CommandInfo>& commands)
{
    commands[QStringLiteral("tides")] = {QStringLiteral("tides STATION [BEGIN END]"), tidesCommand};
    commands[QStringLiteral("nearest-tide")] = {QStringLiteral("nearest-tide LAT LON"), nearestTideCommand};
}

} // namespace tw
