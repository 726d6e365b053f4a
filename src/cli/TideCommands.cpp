#include "Cli.h"
#include "buoy/BuoyNew.h"
#include "platform/EmbeddedBackend.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "tides/TidePredictions.h"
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
        ctx.usage(QStringLiteral("usage: tides STATION [BEGIN END] (dates yyyyMMdd)"));
        return;
    }
    TideDateWindow window = tideDateWindow(ctx.platform.clock().now(), ctx.platform.clock().offsetFromUtc());
    if (args.size() == 3) {
        if (!isDateText(args[1]) || !isDateText(args[2])) {
            ctx.usage(QStringLiteral("tides: BEGIN and END are dates written yyyyMMdd"));
            return;
        }
        window = {args[1], args[2]};
    }
    auto* buoy = new BuoyNew(ctx.platform, &ctx.platform);
    buoy->collectTideData(args[0], window.begin, window.end, [&ctx, buoy](bool ok) {
        QJsonArray requests;
        for (const QUrl& u : buoy->lastTideRequests()) requests.append(QString::fromUtf8(u.toEncoded()));
        ctx.finish(QJsonObject{{"success", ok},
                               {"tideDictionary", buoy->tideDictionary ? QJsonValue(*buoy->tideDictionary)
                                                                       : QJsonValue(QJsonValue::Null)},
                               {"requests", requests}},
                   ok ? 0 : 1);
    });
}

void nearestTideCommand(CliContext& ctx, const QStringList& args)
{
    bool okLat = false, okLon = false;
    const double lat = args.value(0).toDouble(&okLat);
    const double lon = args.value(1).toDouble(&okLon);
    if (args.size() != 2 || !okLat || !okLon || lat < -90 || lat > 90 || lon < -180 || lon > 180) {
        ctx.usage(QStringLiteral("usage: nearest-tide LAT LON"));
        return;
    }
    EmbeddedBackend& backend = ctx.platform.embeddedBackend();
    if (!backend.open()) {
        ctx.fail(QStringLiteral("backend: %1").arg(backend.lastError()));
        return;
    }
    findNearestTideStation(backend, GeoPoint{lat, lon}, nullptr,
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
