/*
 * Provides two commands, `forecast` and `zone`. Each builds a ForecastPoint owned by the platform,
 * starts its asynchronous collection, and reports from the completion callback. The report is the
 * point's own JSON plus the first request, the success flag, the failure name and the source of
 * the answer. The exit status is 0 on success and 1 otherwise, with the failure name in the stderr
 * reason.
 */
#include "Cli.h"
#include "forecast/ForecastPoint.h"
#include "platform/Platform.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace tw {

namespace {

QJsonObject stationJson(const Platform& platform, const ForecastPoint& s, bool success)
{
    // Starts from the point's own JSON and adds the run-level fields on top.
    QJsonObject o = s.toJson();
    o.insert(QStringLiteral("request"), firstRequest(platform));
    o.insert(QStringLiteral("success"), success);
    o.insert(QStringLiteral("failure"), failureName(s.lastFailure));
    insertSource(o, platform, success, s.keptFrom);
    return o;
}

void forecastCommand(CliContext& ctx, const QStringList& args)
{
    if (args.size() != 2) {
        ctx.usage(QStringLiteral("forecast takes LAT LON (degrees; west is negative)"));
        return;
    }
    const auto lat = ctx.number(QStringLiteral("latitude"), args[0], -90, 90);
    // Longitude is checked only when latitude passed, so a bad call produces a single usage
    // message.
    const auto lon = lat ? ctx.number(QStringLiteral("longitude"), args[1], -180, 180) : std::nullopt;
    if (!lat || !lon) return;
    // Parenting to the platform keeps the point alive after this function returns and until the
    // callback runs.
    auto* station = new ForecastPoint(ctx.platform, &ctx.platform);
    station->latitude = float(*lat);
    station->longitude = float(*lon);
    station->collectWeather([&ctx, station](bool ok) {
        ctx.finish(stationJson(ctx.platform, *station, ok), ok ? 0 : 1,
                   QStringLiteral("no point forecast (%1)").arg(failureName(station->lastFailure)));
    });
}

void zoneCommand(CliContext& ctx, const QStringList& args)
{
    if (args.size() > 1) {
        ctx.usage(QStringLiteral("zone takes at most one zone code"));
        return;
    }
    // Stored as the user's zone: a marine zone code (two letters, Z, three
    // digits, like ANZ650 or LMZ740) or nothing.
    static const QRegularExpression zoneCode(QStringLiteral("^[A-Z]{2}Z[0-9]{3}$"));
    // Only the exact shape is accepted, for example ANZ650; small letters or extra characters are
    // refused.
    if (args.size() == 1 && !zoneCode.match(args[0]).hasMatch()) {
        ctx.usage(QStringLiteral("zone '%1' is not a marine zone code (like ANZ650)").arg(args[0]));
        return;
    }
    if (args.size() == 1) {
        // The zone is stored and synchronized before collection starts; a failed write is not
        // reported.
        ctx.platform.defaults().setString(keys::kZone, args[0]);
        (void)ctx.platform.defaults().synchronize();
    }
    auto* station = new ForecastPoint(ctx.platform, &ctx.platform);
    // With no argument, nothing is written and collection starts straight away.
    station->collectZoneWeather([&ctx, station](bool ok) {
        ctx.finish(
            stationJson(ctx.platform, *station, ok), ok ? 0 : 1,
            QStringLiteral("no zone forecast for '%1' (%2)").arg(station->zone, failureName(station->lastFailure)));
    });
}

} // namespace

void addForecastCommands(std::map<QString, CommandInfo>& commands)
{
    commands[QStringLiteral("forecast")] = {QStringLiteral("forecast LAT LON"), forecastCommand};
    commands[QStringLiteral("zone")] = {QStringLiteral("zone [CODE]"), zoneCommand};
}

} // namespace tw
