/*
 * Implements the `tides`, `tide-events`, `tide-charts` and `nearest-tide` commands. The first
 * three share one path: an optional `--source` is taken out of the arguments, STATION [BEGIN END]
 * becomes a date window, and a TideRecord owned by the platform collects predictions. Its callback
 * then reports JSON through ctx.finish. `tide-charts` also builds a ForecastPage and a
 * WeekTideCharts over that record, the same way the app does, and reads their charts.
 * `nearest-tide` skips the record: it opens the embedded backend and asks it for the closest
 * station to a point.
 */
#include "Cli.h"
#include "charts/ChartModel.h"
#include "forecast/ForecastPage.h"
#include "forecast/PeriodIcons.h"
#include "platform/EmbeddedBackend.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "tides/TidePredictions.h"
#include "tides/TideRecord.h"
#include "tides/TideRequests.h"
#include "tides/TideStationLookup.h"
#include "tides/WeekTideCharts.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <optional>

namespace tw {

namespace {

bool isDateText(const QString& s)
{
    // This checks only the form, exactly eight digits. There is no calendar check, so "12345678"
    // passes.
    static const QRegularExpression re(QStringLiteral("^\\d{8}$"));
    return re.match(s).hasMatch();
}

// STATION [BEGIN END]: the window asked for, by default today to a week on.
std::optional<TideDateWindow> tideWindowArgs(CliContext& ctx, const QString& command, const QStringList& args)
{
    if (args.size() != 1 && args.size() != 3) {
        ctx.usage(QStringLiteral("%1 takes STATION [BEGIN END] (dates yyyyMMdd)").arg(command));
        return std::nullopt;
    }
    // With just a station, the window is built from the platform clock's current time and UTC
    // offset.
    if (args.size() == 1) return tideDateWindow(ctx.platform.clock().now(), ctx.platform.clock().offsetFromUtc());
    for (const QString& date : {args[1], args[2]}) {
        if (!isDateText(date)) {
            ctx.usage(QStringLiteral("date '%1' is not written yyyyMMdd").arg(date));
            return std::nullopt;
        }
    }
    // The two dates are passed through as text, with no check that BEGIN comes before END.
    return TideDateWindow{args[1], args[2]};
}

// Takes "--source service|device|auto" out of the arguments; false after a
// usage error.
bool takeTideSource(CliContext& ctx, QStringList* args, QString* source)
{
    // The flag may appear anywhere, and only its first occurrence is handled. A missing value
    // reads as empty and is rejected.
    const qsizetype at = args->indexOf(QStringLiteral("--source"));
    if (at < 0) return true;
    const QString value = args->value(at + 1);
    if (value != QLatin1String("service") && value != QLatin1String("device") && value != QLatin1String("auto")) {
        ctx.usage(QStringLiteral("--source takes service, device or auto"));
        return false;
    }
    *source = value;
    // The flag and its value are removed together, so "STATION --source auto" leaves just the
    // station for the window check.
    args->remove(at, 2);
    return true;
}

void tidesCommand(CliContext& ctx, const QStringList& given)
{
    QStringList args = given;
    QString source;
    if (!takeTideSource(ctx, &args, &source)) return;
    const auto window = tideWindowArgs(ctx, QStringLiteral("tides"), args);
    if (!window) return;
    // The record is owned by the platform and outlives this function, so the collect callback can
    // still use it.
    auto* tides = new TideRecord(ctx.platform, &ctx.platform);
    tides->sourceWanted = source;
    tides->collect(args[0], window->begin, window->end, [&ctx, tides](bool ok) {
        // The feed always reports true; a failed fetch shows as "Tide Error".
        const bool failed = tides->lastFailure != FetchFailure::None;
        ctx.finish(QJsonObject{{"success", ok},
                               {"failure", failureName(tides->lastFailure)},
                               {"source", failed ? QJsonValue(QJsonValue::Null) : QJsonValue(tides->source)},
                               {"fetchedAt", failed || !tides->fetchedAt.isValid()
                                                 ? QJsonValue(QJsonValue::Null)
                                                 : QJsonValue(tides->fetchedAt.toUTC().toString(Qt::ISODate))},
                               {"tideDictionary",
                                tides->document ? QJsonValue(*tides->document) : QJsonValue(QJsonValue::Null)},
                               {"requests", requestsJson(ctx.platform)}},
                   ok && !failed ? 0 : 1,
                   QStringLiteral("no tide predictions (%1)").arg(failureName(tides->lastFailure)));
    });
}

// The highs and lows as the tides page has them: the service's (or kept)
// high/low answer, else computed here, in the service's own shape.
void tideEventsCommand(CliContext& ctx, const QStringList& given)
{
    QStringList args = given;
    QString source;
    if (!takeTideSource(ctx, &args, &source)) return;
    const auto window = tideWindowArgs(ctx, QStringLiteral("tide-events"), args);
    if (!window) return;
    auto* tides = new TideRecord(ctx.platform, &ctx.platform);
    tides->sourceWanted = source;
    tides->setWantsEvents(true);
    tides->collect(args[0], window->begin, window->end, [&ctx, tides](bool) {
        // An events document is required as well. A fetch that succeeds without one still counts
        // as failed.
        const bool failed = tides->lastFailure != FetchFailure::None || !tides->events;
        const QJsonArray events = failed ? QJsonArray{} : tides->events->value(QLatin1String("predictions")).toArray();
        ctx.finish(QJsonObject{{"source", failed ? QJsonValue(QJsonValue::Null) : QJsonValue(tides->eventsSource)},
                               {"events", events},
                               {"requests", requestsJson(ctx.platform)}},
                   failed ? 1 : 0,
                   QStringLiteral("no high and low tides (%1)")
                       .arg(tides->lastFailure != FetchFailure::None ? failureName(tides->lastFailure)
                                                                     : QStringLiteral("none sent or computed")));
    });
}

QJsonArray rangeJson(const ChartRange& r)
{
    // Both ends go through float before floatJson, matching the float precision used elsewhere in
    // the output.
    return QJsonArray{floatJson(float(r.location)), floatJson(float(r.length))};
}

// The charts as the tide page and the seven-day charts build them.
void tideChartsCommand(CliContext& ctx, const QStringList& args)
{
    const auto window = tideWindowArgs(ctx, QStringLiteral("tide-charts"), args);
    if (!window) return;
    auto* tides = new TideRecord(ctx.platform, &ctx.platform);
    tides->collect(args[0], window->begin, window->end, [&ctx, tides](bool) {
        // The icons and the page are owned by the record. The page is built with no second source
        // and the record as its tides, and viewDidLoad creates its tide chart.
        auto* icons = new PeriodIcons(ctx.platform, tides);
        auto* page = new ForecastPage(ctx.platform, *icons, nullptr, tides, 1, tides);
        page->viewDidLoad();
        QJsonValue today(QJsonValue::Null);
        QJsonValue todayTouch(QJsonValue::Null);
        if (ChartModel* model = page->tideChart()) {
            const Chart& c = model->chart();
            QJsonArray labels;
            for (const AxisLabel& l : c.xAxis.labels)
                labels.append(QJsonObject{{"location", l.location}, {"text", l.text}});
            QJsonValue marker(QJsonValue::Null);
            // The marker is the first marker record that falls inside the x range; if none does,
            // it is null.
            for (int i : c.markerRecords)
                if (c.x.contains(i)) {
                    marker = i;
                    break;
                }
            today = QJsonObject{{"xRange", rangeJson(c.x)}, {"yRange", rangeJson(c.y)}, {"xLabels", labels},
                                {"marker", marker},         {"count", model->count()},  {"xTitle", c.xAxis.title}};
            // Touches the chart at 6 and then reads its title. An empty title is reported as null.
            model->touch(6);
            if (!model->title().isEmpty()) todayTouch = model->title();
        }
        // The seven days, as the page's button opens them.
        WeekTideCharts scroll(ctx.platform, page);
        scroll.viewDidLoad();
        QJsonArray days;
        // Charts and day labels are 1-based here and 0-based in dayLabels. Only labels with text
        // that fall inside the x range count as visible.
        for (int n = 1; n <= WeekTideCharts::kDays; ++n) {
            const Chart& c = scroll.chart(n)->chart();
            QJsonArray visible;
            for (const AxisLabel& l : c.xAxis.labels)
                if (!l.text.isEmpty() && c.x.contains(l.location)) visible.append(l.text);
            days.append(QJsonObject{{"label", scroll.dayLabels().value(n - 1)},
                                    {"xRange", rangeJson(c.x)},
                                    {"yRange", rangeJson(c.y)},
                                    {"visibleLabels", visible},
                                    {"xTitle", c.xAxis.title},
                                    {"fill", c.areaFill.hex()}});
        }
        // Day 3's chart is touched at 48 + 6 before its title is read. An empty title gives null.
        scroll.chart(3)->touch(48 + 6);
        const QString day3 = scroll.chart(3)->title();
        // Only the record's failure decides the exit code; empty charts alone do not.
        const bool failed = tides->lastFailure != FetchFailure::None;
        ctx.finish(QJsonObject{{"today", today},
                               {"days", days},
                               {"touch", QJsonObject{{"today", todayTouch},
                                                     {"day3", day3.isEmpty() ? QJsonValue(QJsonValue::Null)
                                                                             : QJsonValue(day3)}}},
                               {"failure", failureName(tides->lastFailure)},
                               {"requests", requestsJson(ctx.platform)}},
                   failed ? 1 : 0, QStringLiteral("no tide predictions (%1)").arg(failureName(tides->lastFailure)));
    });
}

void nearestTideCommand(CliContext& ctx, const QStringList& args)
{
    if (args.size() != 2) {
        ctx.usage(QStringLiteral("nearest-tide takes LAT LON"));
        return;
    }
    const auto lat = ctx.number(QStringLiteral("latitude"), args[0], -90, 90);
    // Longitude is parsed only after latitude passes, so a bad latitude gives just one error.
    const auto lon = lat ? ctx.number(QStringLiteral("longitude"), args[1], -180, 180) : std::nullopt;
    if (!lat || !lon) return;
    EmbeddedBackend& backend = ctx.platform.embeddedBackend();
    // If the backend can't be opened, the command fails with the backend's own error text before
    // any search.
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
                               // Finding no station is not an error: the output is null and the
                               // exit code is 0.
                               if (!station) {
                                   ctx.finish(QJsonValue(QJsonValue::Null), 0);
                                   return;
                               }
                               ctx.finish(QJsonObject{{"stationNumber", station->stationNumber},
                                                      {"latitude", floatJson(station->latitude)},
                                                      {"longitude", floatJson(station->longitude)},
                                                      {"name", station->name},
                                                      {"state", station->state}},
                                          0);
                           });
}

} // namespace

void addTideCommands(std::map<QString, CommandInfo>& commands)
{
    commands[QStringLiteral("tides")] = {QStringLiteral("tides STATION [BEGIN END] [--source service|device|auto]"),
                                         tidesCommand};
    commands[QStringLiteral("tide-events")] = {
        QStringLiteral("tide-events STATION [BEGIN END] [--source service|device|auto]"), tideEventsCommand};
    commands[QStringLiteral("tide-charts")] = {QStringLiteral("tide-charts STATION [BEGIN END]"), tideChartsCommand};
    commands[QStringLiteral("nearest-tide")] = {QStringLiteral("nearest-tide LAT LON"), nearestTideCommand};
}

} // namespace tw
