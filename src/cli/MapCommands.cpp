/*
 * Provides the map commands. `basemap` prints offline land for a point, span and view as GeoJSON.
 * `zone-lookup` and `tap` drive a ForecastMap through a RecordingMapDelegate that logs each
 * delegate call in order. A call marked as ending triggers the report one event-loop turn later.
 * The report combines calls, alerts, stored zone, favourites and requests, and roadFailure picks
 * the exit status from alert titles and the last call.
 */
#include "Cli.h"
#include "forecast/ForecastMap.h"
#include "forecast/ForecastPoint.h"
#include "map/LandForView.h"
#include "offshore/OffshoreFavouritesStore.h"
#include "platform/AlertPresenter.h"
#include "platform/EmbeddedBackend.h"
#include "platform/Platform.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"
#include "tides/TideRecord.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

namespace tw {

namespace {

// Records what the map tells its screen, in order. The run ends when the
// map has nothing more to say: a tap has finished, failed or handed over.
class RecordingMapDelegate : public QObject, public ForecastMapDelegate {
public:
    // The delegate owns its own TideRecord, which the map reaches through tides() and `tap`
    // reports as its tide dictionary.
    RecordingMapDelegate(Platform& p, std::function<void()> ended) : m_tides(p, this), m_ended(std::move(ended)) {}

    // Each entry is {"name", "arguments"}, appended in the order the map calls.
    QJsonArray calls;

    void mapDidStartLoading() override { record("mapDidStartLoading"); }
    void mapDidFinishLoading() override { record("mapDidFinishLoading"); }
    // The calls that pass true end the run: tap success, tap failure, zone data, and zone
    // auto-pop.
    void didFinishLoadingFromTap() override { record("didFinishLoadingFromTap", {}, true); }
    void didFinishLoadingFromTapFail() override { record("didFinishLoadingFromTapFail", {}, true); }
    void collectZoneData() override { record("collectZoneData", {}, true); }
    void showOffshoreZoneForecast() override { record("showOffshoreZoneForecast"); }
    void showOffshoreZoneForecastRedirect(const QString& zoneText, const QString& name) override
    {
        record("showOffshoreZoneForecastRedirect", {zoneText, name});
    }
    void didFinishLoadingFromZoneAutoPop() override { record("didFinishLoadingFromZoneAutoPop", {}, true); }
    TideRecord* tides() override { return &m_tides; }

private:
    // If more than one ending call arrives, m_ended runs again, but finish ignores every ending
    // after the first.
    void record(const char* name, const QJsonArray& args = {}, bool ends = false)
    {
        calls.append(QJsonObject{{"name", QLatin1String(name)}, {"arguments", args}});
        // Let alerts raised right after the call arrive before the end.
        if (ends) QTimer::singleShot(0, this, [this] { m_ended(); });
    }
    TideRecord m_tides;
    std::function<void()> m_ended;
};

QJsonArray favouritesJson(const UserDefaults& d)
{
    QJsonArray out;
    for (const QStringList& e : offshoreFavourites(d)) out.append(QJsonArray::fromStringList(e));
    return out;
}

// A point the map can show: what a tap or the zone lookup may be given.
bool parsePoint(CliContext& ctx, const QStringList& args, float* lat, float* lon)
{
    // A missing argument arrives as an empty string, which fails as "not a number". Latitude is
    // limited to ±85 because the map stops short of the poles.
    const auto la = ctx.number(QStringLiteral("latitude"), args.value(0), -kMapMostLatitude, kMapMostLatitude);
    const auto lo = la ? ctx.number(QStringLiteral("longitude"), args.value(1), -180, 180) : std::nullopt;
    if (!la || !lo) return false;
    *lat = float(*la);
    *lon = float(*lo);
    return true;
}

// How a road through the map ended: the error alerts end it as a failure,
// a forecast, a zone forecast or an offshore hand-over as a success.
QString roadFailure(const AlertQueue& alerts, const QJsonArray& calls, bool tidesCount)
{
    // Error alerts are checked before the last call, so such an alert marks failure even when the
    // road ended with a forecast.
    QStringList errors{QStringLiteral("Error - No Forecast Found"), QStringLiteral("NOAA Server Connection Issue")};
    // The tide error title counts only when the caller asks for it; `tap` does and `zone-lookup`
    // does not.
    if (tidesCount) errors << QString::fromLatin1(kTideErrorTitle);
    for (const Alert& a : alerts.shown())
        if (errors.contains(a.title)) return QStringLiteral("the road ended in the alert '%1'").arg(a.title);
    // Without an error alert, ending on didFinishLoadingFromTapFail is the only other failure; an
    // empty return means status 0.
    const QString last = calls.isEmpty() ? QString() : calls.last()["name"].toString();
    if (last == QLatin1String("didFinishLoadingFromTapFail"))
        return QStringLiteral("the road ended without a forecast");
    return {};
}

void zoneLookupCommand(CliContext& ctx, const QStringList& args)
{
    float lat = 0, lon = 0;
    // The flag is recognised only as the third of exactly three arguments.
    const bool second = args.size() == 3 && args[2] == QLatin1String("--second-stage");
    if (args.size() != 2 && !second) {
        ctx.usage(QStringLiteral("zone-lookup takes LAT LON [--second-stage]"));
        return;
    }
    if (!parsePoint(ctx, args, &lat, &lon)) return;
    auto* map = new ForecastMap(ctx.platform, &ctx.platform);
    // The delegate is reached again through map->delegate at the end, when its calls are complete.
    auto* delegate = new RecordingMapDelegate(ctx.platform, [&ctx, map] {
        auto* d = dynamic_cast<RecordingMapDelegate*>(map->delegate);
        const QString failure = roadFailure(ctx.platform.alerts(), d->calls, false);
        ctx.finish(QJsonObject{{"calls", d->calls},
                               {"alerts", alertsJson(ctx.platform)},
                               {keys::kZone, ctx.platform.defaults().contains(keys::kZone)
                                                 ? QJsonValue(ctx.platform.defaults().stringValue(keys::kZone))
                                                 : QJsonValue(QJsonValue::Null)},
                               {keys::kOffshoreFavourites, favouritesJson(ctx.platform.defaults())},
                               {"requests", requestsJson(ctx.platform)}},
                   failure.isEmpty() ? 0 : 1, failure);
    });
    // The map owns the delegate, and the platform owns the map, so both outlive this function.
    delegate->setParent(map);
    map->delegate = delegate;
    map->station()->latitude = lat;
    map->station()->longitude = lon;
    // The flag skips the first lookup stage and starts at the forecast-zone stage.
    if (second)
        map->findForecastZone(lat, lon);
    else
        map->findZone(lat, lon);
}

void tapCommand(CliContext& ctx, const QStringList& args)
{
    float lat = 0, lon = 0;
    if (args.size() != 2) {
        ctx.usage(QStringLiteral("tap takes LAT LON"));
        return;
    }
    if (!parsePoint(ctx, args, &lat, &lon)) return;
    EmbeddedBackend& backend = ctx.platform.embeddedBackend();
    // The embedded backend must open before a tap; on failure the run ends with status 1 and no
    // JSON.
    if (!backend.open()) {
        ctx.fail(QStringLiteral("backend: %1").arg(backend.lastError()));
        return;
    }
    auto* map = new ForecastMap(ctx.platform, &ctx.platform);
    // Shared by the two ways a tap ends: a refusal passes its reason, and the delegate's end
    // passes an empty string so roadFailure decides.
    auto report = [&ctx, map](const QString& refused) {
        auto* d = dynamic_cast<RecordingMapDelegate*>(map->delegate);
        QJsonArray pins;
        // Each map annotation is listed with the image the map would show for it.
        for (const CustomAnnotation& a : map->mapView()->annotations())
            pins.append(QJsonObject{{"type", a.type},
                                    {"name", a.name},
                                    {"title", a.title},
                                    {"latitude", a.coordinate.latitude},
                                    {"longitude", a.coordinate.longitude},
                                    {"image", map->viewForAnnotation(a).image}});
        TideRecord* tides = d->tides();
        // A refusal reason, when given, takes the place of roadFailure's verdict.
        const QString failure = refused.isEmpty() ? roadFailure(ctx.platform.alerts(), d->calls, true) : refused;
        ctx.finish(QJsonObject{{"calls", d->calls},
                               {"alerts", alertsJson(ctx.platform)},
                               {"notice", map->notice()},
                               {"pins", pins},
                               {"station", map->station()->toJson()},
                               {"tideDictionary",
                                tides->document ? QJsonValue(*tides->document) : QJsonValue(QJsonValue::Null)},
                               {keys::kZone, ctx.platform.defaults().stringValue(keys::kZone)},
                               {keys::kOffshoreFavourites, favouritesJson(ctx.platform.defaults())},
                               {"requests", requestsJson(ctx.platform)}},
                   failure.isEmpty() ? 0 : 1, failure);
    };
    // A normal end reports with no refusal reason.
    auto* delegate = new RecordingMapDelegate(ctx.platform, [report] { report({}); });
    delegate->setParent(map);
    map->delegate = delegate;
    // A refused tap asks nothing and ends here: no call of the map follows.
    if (!map->handleMapTapAt(GeoPoint{lat, lon})) report(QStringLiteral("the tap was refused: %1").arg(map->notice()));
}

} // namespace

// The offline land of a view as GeoJSON, with the figures of its shore.
void basemapCommand(CliContext& ctx, const QStringList& args)
{
    QStringList rest = args;
    // The view is 390 by 390 points unless --view is given.
    QSizeF view(390, 390);
    // --view may appear anywhere; it and its value are removed before the three positional
    // arguments are counted.
    if (const qsizetype at = rest.indexOf(QStringLiteral("--view")); at >= 0) {
        const QStringList wh = rest.value(at + 1).split(QLatin1Char('x'));
        // "800x600" splits into 800 and 600. "800" gives one part, so the width is never checked
        // and the general --view message follows.
        const auto w = wh.size() == 2 ? ctx.number(QStringLiteral("view width"), wh[0], 100, 4000) : std::nullopt;
        const auto h = w ? ctx.number(QStringLiteral("view height"), wh.value(1), 100, 4000) : std::nullopt;
        if (!w || !h) {
            // When a size check has already ended the run, its more specific message is the one
            // kept.
            if (!ctx.finished()) ctx.usage(QStringLiteral("--view takes WIDTHxHEIGHT in points"));
            return;
        }
        view = QSizeF(*w, *h);
        rest.remove(at, 2);
    }
    if (rest.size() != 3) {
        ctx.usage(QStringLiteral("basemap takes LAT LON SPAN_METRES [--view WIDTHxHEIGHT]"));
        return;
    }
    const auto la = ctx.number(QStringLiteral("latitude"), rest[0], -kMapMostLatitude, kMapMostLatitude);
    const auto lo = la ? ctx.number(QStringLiteral("longitude"), rest[1], -180, 180) : std::nullopt;
    // The span is in metres, from 200 up to 40,000,000.
    const auto span = lo ? ctx.number(QStringLiteral("span"), rest[2], 200, 40000000) : std::nullopt;
    // span is set only when latitude and longitude also passed, so all three values are known
    // below.
    if (!span) return;
    ctx.finish(LandForView::of(*la, *lo, *span, view).toGeoJson(), 0);
}

void addMapCommands(std::map<QString, CommandInfo>& commands)
{
    commands[QStringLiteral("basemap")] = {QStringLiteral("basemap LAT LON SPAN_METRES [--view WIDTHxHEIGHT]"),
                                           basemapCommand};
    commands[QStringLiteral("zone-lookup")] = {QStringLiteral("zone-lookup LAT LON [--second-stage]"),
                                               zoneLookupCommand};
    commands[QStringLiteral("tap")] = {QStringLiteral("tap LAT LON"), tapCommand};
}

} // namespace tw
