#include "Cli.h"
#include "forecast/AWCStation.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tw {

namespace {

QJsonObject stationJson(const AWCStation& s, bool success)
{
    QJsonObject o = stationRecordJson(s);
    o.insert(QStringLiteral("success"), success);
    return o;
}

void forecastCommand(CliContext& ctx, const QStringList& args)
{
    bool okLat = false, okLon = false;
    const float lat = args.value(0).toFloat(&okLat);
    const float lon = args.value(1).toFloat(&okLon);
    if (args.size() != 2 || !okLat || !okLon || lat < -90 || lat > 90 || lon < -180 || lon > 180) {
        ctx.usage(QStringLiteral("usage: forecast LAT LON (degrees; west is negative)"));
        return;
    }
    auto* station = new AWCStation(ctx.platform, &ctx.platform);
    station->latitude = lat;
    station->longitude = lon;
    station->collectWeather([&ctx, station](bool ok) { ctx.finish(stationJson(*station, ok), ok ? 0 : 1); });
}

void zoneCommand(CliContext& ctx, const QStringList& args)
{
    if (args.size() > 1) {
        ctx.usage(QStringLiteral("usage: zone [CODE]"));
        return;
    }
    if (args.size() == 1) {
        ctx.platform.defaults().setString(kZoneKey, args[0]);
        (void)ctx.platform.defaults().synchronize();
    }
    auto* station = new AWCStation(ctx.platform, &ctx.platform);
    station->collectZoneWeather([&ctx, station](bool ok) { ctx.finish(stationJson(*station, ok), ok ? 0 : 1); });
}

} // namespace

QJsonObject stationRecordJson(const AWCStation& s)
{
    return QJsonObject{
        {"latitude", floatJson(s.latitude)},
        {"longitude", floatJson(s.longitude)},
        {"stationIdString", s.stationIdString},
        {"updatedAtString", s.updatedAtString},
        {"weatherTimeArray", QJsonArray::fromStringList(s.weatherTimeArray)},
        {"weatherText", QJsonArray::fromStringList(s.weatherText)},
        {"iconLinks", QJsonArray::fromStringList(s.iconLinks)},
        {"hazArray", QJsonArray::fromStringList(s.hazArray)},
        {"hazUrlArray", QJsonArray::fromStringList(s.hazUrlArray)},
        {"zone", s.zone},
        {"isZone", s.isZone},
        {"request", QString::fromUtf8(s.lastRequest().toEncoded())},
    };
}

void addForecastCommands(std::map<QString, CommandInfo>& commands)
{
    commands[QStringLiteral("forecast")] = {QStringLiteral("forecast LAT LON"), forecastCommand};
    commands[QStringLiteral("zone")] = {QStringLiteral("zone [CODE]"), zoneCommand};
}

} // namespace tw
