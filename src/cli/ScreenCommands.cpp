// `screen NAME [ACTION ...]`: a screen's view model run headless from
// start-up through the given actions, its visible state printed as JSON.
#include "Cli.h"
#include "alerts/AlertsScreen.h"
#include "app/AppRoot.h"
#include "buoy/BuoyStationPage.h"
#include "charts/ChartModel.h"
#include "forecast/ForecastPage.h"
#include "forecast/ForecastPoint.h"
#include "forecast/PeriodIcons.h"
#include "forecast/PeriodList.h"
#include "platform/AlertPresenter.h"
#include "platform/HttpClient.h"
#include "platform/Openers.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"
#include "settings/ContactMail.h"
#include "settings/SettingsScreen.h"
#include "tides/TidePredictions.h"
#include "tides/TideRecord.h"
#include "tides/TideStationLookup.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <cmath>

namespace tw {

namespace {

// Runs the event loop until nothing is under way: no request in flight, no
// step waiting for its delay, twice in a row.
bool waitUntilQuiet(Platform& platform, int maxMs = 60000)
{
    // The clock bounds the whole wait. After maxMs, 60 s by default, the function gives up and
    // returns false; the callers in this file ignore that result.
    QElapsedTimer clock;
    clock.start();
    int quietRounds = 0;
    // Each round runs a fresh event loop for 15 ms, so queued timers and network replies get
    // delivered before the busy check.
    while (clock.elapsed() < maxMs) {
        QEventLoop loop;
        QTimer::singleShot(15, &loop, &QEventLoop::quit);
        loop.exec();
        const bool busy = platform.scheduler().pending() > 0 || platform.http().busy();
        // Any busy round resets the count. For example, quiet, quiet, busy, quiet leaves the count
        // at 1, so the loop always waits at least three rounds, about 45 ms, even when idle from
        // the start.
        quietRounds = busy ? 0 : quietRounds + 1;
        if (quietRounds >= 3) return true;
    }
    return false;
}

// Takes a JSON snapshot of the forecast screen as it stands after the actions: period rows, tide
// data, map pins, the URLs the recording openers saw, the alerts screen, and the platform's alert
// and request logs.
QJsonObject forecastState(AppRoot& root)
{
    ForecastScreen& screen = root.forecast();
    Platform& p = root.platform();
    // What a view shows: the pages of the row as it is now.
    auto* periodsPage = screen.pages()->pageAt(0);
    QJsonArray periods;
    if (periodsPage) {
        // Rows are read as variant maps. A key that is missing gives an empty string through
        // toString rather than an error.
        for (const QVariant& row : periodsPage->weather()->rows()) {
            const QVariantMap r = row.toMap();
            const QString address = r.value("iconAddress").toString();
            // An icon counts as ready only once the row's "icon" value is non-empty. Until then
            // the JSON gives null even though the address is already known.
            const bool ready = !r.value("icon").toString().isEmpty();
            periods.append(QJsonObject{{"text", r.value("text").toString()},
                                       {"icon", ready ? QJsonValue(address) : QJsonValue(QJsonValue::Null)}});
        }
    }
    // Predictions are decoded only when the record holds a document. Otherwise the list stays
    // empty, and "first" and "last" below become null.
    const QList<TidePrediction> tides =
        screen.tides()->document ? predictionsOf(*screen.tides()->document) : QList<TidePrediction>{};
    // Today's highs and lows as the tides page lists them.
    const TideRecord& record = *screen.tides();
    QJsonArray today;
    for (const QVariant& row : record.todaysEventRows())
        today.append(row.toMap().value(QStringLiteral("text")).toString());
    // What clock the table's times are on, as the page says under it.
    auto* tidesPage = screen.pages()->pageAt(1);
    // Page 1 may not exist. The note is then empty and is reported as null.
    const QString note = tidesPage ? tidesPage->tideEventsNote() : QString();
    QJsonArray pins;
    for (const CustomAnnotation& a : screen.map().mapView()->annotations())
        pins.append(QJsonObject{{"type", a.type},
                                {"title", a.title},
                                {"latitude", a.coordinate.latitude},
                                {"longitude", a.coordinate.longitude}});
    QJsonArray opened;
    // The cast is unchecked. It requires the platform's openers to actually be a RecordingOpeners
    // object.
    for (const QUrl& u : static_cast<RecordingOpeners&>(p.openers()).opened())
        opened.append(QString::fromUtf8(u.toEncoded()));
    // The alerts screen, when a hazard button opened it.
    QJsonValue alertsScreen(QJsonValue::Null);
    // The declaration in the if-initializer limits `alerts` to this block. The object is filled
    // only while the alerts screen is showing; otherwise the value stays null.
    if (AlertsScreen& alerts = root.alerts(); alerts.showing()) {
        const QVariantList rows = alerts.rows();
        const int at = alerts.opened();
        // An opened index outside the row list, for example -1 when no row was opened, gives a
        // null id instead of an out-of-range read.
        alertsScreen =
            QJsonObject{{"opened", at >= 0 && at < rows.size() ? QJsonValue(rows.at(at).toMap().value("id").toString())
                                                               : QJsonValue(QJsonValue::Null)}};
    }
    // Every key is always present. Values that don't apply are written as null rather than left
    // out, so callers can compare outputs key by key.
    return QJsonObject{
        {"state", screen.state()},
        {"title", screen.title()},
        {"titleColor", screen.titleColor()},
        {"updated", screen.updated()},
        {"age", screen.age()},
        {"offline", screen.offline()},
        {"nextTide", screen.nextTide()},
        {"leftButton", QJsonObject{{"title", screen.leftButtonTitle()}, {"enabled", screen.leftButtonEnabled()}}},
        {"screenTitle", screen.screenTitle()},
        {"refreshEnabled", screen.refreshEnabled()},
        {"tapPromptVisible", screen.tapPromptVisible()},
        {"mapNotice", screen.mapNotice()},
        {"panelVisible", screen.panelVisible()},
        {"panelHeight", screen.panelHeight()},
        {"pages",
         QJsonObject{
             {"count", screen.pages()->numberOfPages()},
             {"current", screen.pages()->currentIndex()},
             {"periods", periods},
             {"noDataText", periodsPage && periodsPage->noDataVisible() ? QJsonValue(periodsPage->noDataText())
                                                                        : QJsonValue(QJsonValue::Null)},
             {"tides",
              QJsonObject{
                  {"count", tides.size()},
                  {"source", screen.tides()->source},
                  {"sourceText", screen.tides()->ageText(p.clock().now())},
                  {"first", tides.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(tides.first().t)},
                  {"last", tides.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(tides.last().t)},
                  {"station", record.station.isEmpty()
                                  ? QJsonValue(QJsonValue::Null)
                                  : QJsonValue(tidesAtText(record.station, record.stationName, record.distanceNm))},
                  {"eventsSource", record.events ? QJsonValue(record.eventsSource) : QJsonValue(QJsonValue::Null)},
                  {"today", today},
                  {"note", note.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(note)}}}}},
        {"pins", pins},
        {"alerts", alertsJson(p)},
        {"opened", opened},
        {"alertsScreen", alertsScreen},
        {"requests", requestsJson(p)},
    };
}

// Takes a JSON snapshot of the buoy screen: the page-0 summary labels, the page-1 trend chart, the
// wave forecast page when the row has one, map pins, four installation values from the backend,
// and the alert and request logs.
QJsonObject buoyState(AppRoot& root)
{
    BuoyScreen& screen = root.buoys();
    Platform& p = root.platform();
    // The pages a view would show now.
    QJsonObject summary;
    // Without a page 0 the summary stays an empty object. A missing label key gives an empty
    // string.
    if (auto* page = screen.pages()->pageAt(0)) {
        const QVariantMap s = page->summary();
        summary = QJsonObject{{"waterTemp", s.value("weatherTempLabel").toString()},
                              {"airTemp", s.value("surfSpotLabel").toString()},
                              {"sigWaveHeight", s.value("sigWvHLabel").toString()},
                              {"pressure", s.value("windSwellLabel").toString()},
                              {"windSpeed", s.value("totalEnergyLabel").toString()},
                              {"windDirection", s.value("maxEnergy1Label").toString()},
                              {"gust", s.value("maxEnergy2Label").toString()},
                              {"noReport", s.value("noReportLabel").toString()}};
    }
    QJsonObject trend;
    auto* trendPage = screen.pages()->pageAt(1);
    // The trend is filled only when page 1 exists and has a trend chart. Otherwise it is written
    // as {}, not null.
    if (trendPage && trendPage->trendChart()) {
        const Chart& c = trendPage->trendChart()->chart();
        QJsonArray labels, values;
        for (const AxisLabel& l : c.xAxis.labels) labels.append(l.text);
        // Heights in their shortest single-precision form.
        auto height = [](double v) { return QString::number(float(v), 'g', 7).toDouble(); };
        for (const QPointF& v : c.points) values.append(height(v.y()));
        trend = QJsonObject{{"title", c.title},
                            {"yRange", QJsonArray{height(c.y.location), height(c.y.length)}},
                            {"xLabels", labels},
                            {"values", values}};
    }
    // This is the page at the current index, whichever one that is. It is null when no page is
    // there, and the panel is then reported as an empty string.
    BuoyStationPage* shownPage = screen.pages()->pageAt(screen.pages()->currentIndex());
    const QString currentPanel = shownPage ? shownPage->panel() : QString();
    // The wave-model forecast's page, in a row that has one.
    QJsonValue waveForecast(QJsonValue::Null);
    // Page 2 is read as the wave page only when the page row has a wave outlook.
    BuoyStationPage* wavePage = screen.pages()->waveOutlook() ? screen.pages()->pageAt(2) : nullptr;
    if (wavePage && wavePage->waveChart()) {
        const ChartModel& model = *wavePage->waveChart();
        const Chart& c = model.chart();
        QJsonArray labels, values, points, marks;
        for (const AxisLabel& l : c.xAxis.labels) labels.append(l.text);
        // Values are rounded to hundredths. For example, 1.236 becomes 123.6, rounds to 124 and
        // ends as 1.24.
        for (const QPointF& v : c.points) values.append(std::round(v.y() * 100) / 100);
        for (const QString& l : model.pointLabels()) points.append(l);
        for (const QVariant& m : wavePage->waveMarks()) {
            const QVariantMap mark = m.toMap();
            marks.append(QJsonObject{{"time", mark.value("time").toString()},
                                     {"period", mark.value("period").toString()},
                                     {"direction", mark.value("direction").toString()}});
        }
        waveForecast = QJsonObject{{"title", c.title},
                                   {"run", wavePage->waveRun()},
                                   {"yRange", QJsonArray{c.y.location, c.y.length}},
                                   {"yTitle", c.yAxis.title},
                                   {"xLabels", labels},
                                   {"values", values},
                                   {"points", points},
                                   {"marks", marks},
                                   {"emptyText", c.points.isEmpty() ? QJsonValue(c.emptyText) : QJsonValue()}};
    }
    QJsonArray pins;
    for (const CustomAnnotation& a : screen.map().mapView()->annotations())
        pins.append(QJsonObject{{"number", a.number}, {"image", screen.map().viewForAnnotation(a).image}});
    Backend& backend = p.backend();
    // Each key is read from the backend's installation values. A value that converts to an invalid
    // variant becomes JSON null.
    auto installation = [&backend](const QString& key) {
        return QJsonValue::fromVariant(backend.installationValue(key));
    };
    return QJsonObject{
        {"title", screen.title()},
        {"updated", screen.updated()},
        {"updatedColor", screen.updatedColor()},
        {"observedAge", screen.observedAge()},
        {"observedLevel", screen.observedLevel()},
        {"forecastAge", screen.forecastAge()},
        {"offline", screen.offline()},
        {"summary", summary},
        {"trend", trend},
        {"waveForecast", waveForecast},
        {"pages", QJsonObject{{"count", screen.pages()->numberOfPages()},
                              {"current", screen.pages()->currentIndex()},
                              {"panel", currentPanel}}},
        {"pins", pins},
        {"installation", QJsonObject{{keys::kPickedStationName, installation(keys::kPickedStationName)},
                                     {keys::kPickedStationNumber, installation(keys::kPickedStationNumber)},
                                     {keys::kStationPicks, installation(keys::kStationPicks)},
                                     {keys::kStationLoads, installation(keys::kStationLoads)}}},
        {"alerts", alertsJson(p)},
        {"requests", requestsJson(p)},
    };
}

// The buoy screen's state; with --units, also the units its texts are in.
QJsonObject buoyState(AppRoot& root, const CliContext& ctx)
{
    QJsonObject out = buoyState(root);
    // The units object is added only when the context carries units. Otherwise the key is left out
    // entirely.
    if (ctx.units) out.insert("units", unitsJson(*ctx.units));
    return out;
}

// All actions are parsed before the app starts, so a usage error stops the command before any
// screen work or request happens.
void buoyScreenCommand(CliContext& ctx, const QStringList& args)
{
    struct Action {
        QString verb;
        QString station;
        int n = 0;
    };
    QList<Action> actions;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& verb = args[i];
        if (verb == QLatin1String("pick")) {
            // args.value returns an empty string past the end, so a trailing "pick" with no number
            // gets the usage message.
            if (args.value(i + 1).isEmpty()) return ctx.usage(QStringLiteral("pick takes a station number"));
            actions.append({verb, args.value(i + 1)});
            i += 1;
        } else if (verb == QLatin1String("page")) {
            // The page index must be between 0 and 999. An empty result ends the command without
            // running anything.
            const auto n = ctx.number(QStringLiteral("page"), args.value(i + 1), 0, 999);
            if (!n) return;
            actions.append({verb, {}, int(*n)});
            i += 1;
        } else if (verb == QLatin1String("refresh") || verb == QLatin1String("flip")) {
            actions.append({verb});
        } else {
            return ctx.usage(
                QStringLiteral("unknown action '%1' (actions: pick NUMBER, refresh, flip, page N)").arg(verb));
        }
    }
    Platform& p = ctx.platform;
    // A scale of 0 runs the scheduler's steps without their delays, as in the forecast command
    // below.
    p.scheduler().setScale(0);
    // The root is created with the platform as both its platform and its second constructor
    // argument, and it is not deleted in this function.
    auto* root = new AppRoot(p, &p);
    BuoyScreen& screen = root->buoys();
    bool shown = false;
    // The connection is made before start so that a collection finishing during start-up is also
    // seen. `shown` keeps the withData of the most recent emission only.
    QObject::connect(&screen, &BuoyScreen::collectionFinished, &screen, [&shown](bool withData) { shown = withData; });
    root->start();
    screen.attach();
    waitUntilQuiet(p);
    for (const Action& a : actions) {
        if (a.verb == QLatin1String("pick")) {
            // An unknown station stops the run at that point. The remaining actions are skipped
            // and no state is printed.
            if (!screen.map().pickStation(a.station))
                return ctx.usage(QStringLiteral("pick: no station '%1' on the map").arg(a.station));
        } else if (a.verb == QLatin1String("refresh")) {
            screen.refreshButton();
        } else if (a.verb == QLatin1String("flip")) {
            screen.flip();
        } else if (a.verb == QLatin1String("page")) {
            screen.pages()->setCurrentIndex(a.n);
        }
        // Waiting after each action lets its requests and scheduled steps finish before the next
        // action or the final snapshot.
        waitUntilQuiet(p);
    }
    // The exit code is 1 when the last collectionFinished carried no data, or when it never fired.
    ctx.finish(buoyState(*root, ctx), shown ? 0 : 1, QStringLiteral("the screen ends showing no station data"));
}

void settingsScreenCommand(CliContext& ctx, const QStringList& args)
{
    static const QStringList kActions{"rate", "share", "contact", "noaa", "terms-agree", "privacy", "store"};
    const QString action = args.value(1);
    // "store" allows one more argument than the other actions. For example, "settings rate extra"
    // has size 3, which is over 2 and gives a usage error. "settings store" with no N passes here
    // and fails in the number check.
    if (!kActions.contains(action) || args.size() > (action == QLatin1String("store") ? 3 : 2))
        return ctx.usage(QStringLiteral("screen settings takes one action: rate, share, contact, noaa, terms-agree, "
                                        "privacy, store N"));
    int store = 0;
    if (action == QLatin1String("store")) {
        // The row range comes from the configured products. With 3 products, N must be 0 to 2;
        // with none, the action is refused before it starts.
        const qsizetype products = ctx.platform.settings().otherProducts.size();
        if (products == 0) return ctx.usage(QStringLiteral("the settings name no other products (otherProducts)"));
        const auto n = ctx.number(QStringLiteral("store row"), args.value(2), 0, double(products - 1));
        if (!n) return;
        store = int(*n);
    }
    Platform& p = ctx.platform;
    p.scheduler().setScale(0);
    auto* root = new AppRoot(p, &p);
    root->start();
    // The start-up wait must come before the settings screen is used.
    waitUntilQuiet(p); // start-up opens the backend
    // The settings screen is reached through the forecast screen. Each action maps to a (section,
    // row) pair: rate (0,0), share (0,1), store (1,N), contact (2,0), noaa (3,0), terms (4,0) and
    // privacy (4,1).
    SettingsScreen& settings = *root->forecast().settings();
    if (action == QLatin1String("rate")) {
        settings.select(0, 0);
    } else if (action == QLatin1String("share")) {
        settings.select(0, 1);
    } else if (action == QLatin1String("store")) {
        settings.select(1, store);
    } else if (action == QLatin1String("contact")) {
        settings.select(2, 0);
    } else if (action == QLatin1String("noaa")) {
        settings.select(3, 0);
    } else if (action == QLatin1String("terms-agree")) {
        settings.select(4, 0);
        // terms-agree first opens the terms row and then presses its agree action, so the
        // agreed-to-terms default can change.
        settings.terms()->agreeAction();
    } else if (action == QLatin1String("privacy")) {
        settings.select(4, 1);
    }
    waitUntilQuiet(p);
    auto& openers = static_cast<RecordingOpeners&>(p.openers());
    QJsonArray opened;
    // All URLs opened during the run are listed. Of mail drafts and shared texts, only the last
    // one is reported.
    for (const QUrl& u : openers.opened()) opened.append(QString::fromUtf8(u.toEncoded()));
    QJsonValue mail(QJsonValue::Null);
    if (!openers.mails().isEmpty()) {
        const MailDraft& m = openers.mails().last();
        mail = QJsonObject{{"to", m.recipient}, {"subject", m.subject}, {"body", m.body}};
    }
    const QJsonValue clipboard =
        openers.shared().isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(openers.shared().last());
    // The default is read after the action. When it is unset, fromVariant gives null.
    const QVariant agreed = p.defaults().value(keys::kAgreedToTerms);
    bool failed = false;
    // The exit code is 1 if any shown alert was titled "Error" or had the no-mail title, whatever
    // the other alerts were.
    for (const Alert& a : p.alerts().shown())
        failed = failed || a.title == QLatin1String("Error") || a.title == QLatin1String(operatortext::kNoMailTitle);
    ctx.finish(QJsonObject{{"alerts", alertsJson(p)},
                           {"opened", opened},
                           {"mail", mail},
                           {"clipboard", clipboard},
                           {"defaults", QJsonObject{{keys::kAgreedToTerms, QJsonValue::fromVariant(agreed)}}}},
               failed ? 1 : 0, QStringLiteral("the action ended in an alert"));
}

// The alerts screen after a poll of the watched waters (or of the zones
// added first), as the window shows it.
void alertsScreenCommand(CliContext& ctx, const QStringList& args)
{
    struct Action {
        QString verb;
        QString arg;
    };
    QList<Action> actions;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& verb = args[i];
        // Every verb needs a following argument. A known verb given last, with nothing after it,
        // is reported as an unknown action.
        if ((verb == QLatin1String("add") || verb == QLatin1String("on") || verb == QLatin1String("off") ||
             verb == QLatin1String("open")) &&
            i + 1 < args.size()) {
            // The pre-increment consumes the argument, so the loop's own increment moves past it.
            actions.append({verb, args[++i]});
        } else {
            return ctx.usage(
                QStringLiteral("unknown action '%1' (actions: add ZONE, on ZONE, off ZONE, open N)").arg(verb));
        }
    }
    Platform& p = ctx.platform;
    p.scheduler().setScale(0);
    auto* root = new AppRoot(p, &p);
    root->start();
    // The order matters: start-up has to settle before the screen opens, and the opening poll has
    // to settle before any action runs.
    waitUntilQuiet(p);
    AlertsScreen& screen = root->alerts();
    screen.open();
    waitUntilQuiet(p);
    for (const Action& a : actions) {
        if (a.verb == QLatin1String("add")) {
            // addZone returns an empty string on success. Any non-empty text is shown as a usage
            // error and stops the run.
            const QString problem = screen.addZone(a.arg);
            if (!problem.isEmpty()) return ctx.usage(problem);
        } else if (a.verb == QLatin1String("on") || a.verb == QLatin1String("off")) {
            screen.setZoneOn(a.arg, a.verb == QLatin1String("on"));
        } else if (a.verb == QLatin1String("open")) {
            // Unlike the other commands, the alert index is checked only when the action runs. An
            // out-of-range "open" therefore stops the run after the earlier actions have already
            // taken effect.
            const auto n = ctx.number(QStringLiteral("alert"), a.arg, 0, 999);
            if (!n) return;
            screen.openAlert(int(*n));
        }
        waitUntilQuiet(p);
    }
    QJsonObject out{{"count", screen.count()},
                    {"rows", QJsonArray::fromVariantList(screen.rows())},
                    {"opened", screen.opened()},
                    {"stateText", screen.stateText()},
                    {"checkedText", screen.checkedText()},
                    {"emptyText", screen.emptyText()},
                    {"zones", QJsonArray::fromVariantList(screen.zones())}};
    const AlertWatch& watch = screen.watch();
    // The run counts as failed only when zones are watched and no answer came. With no zones it
    // always exits 0.
    const bool failed = !watch.zones().isEmpty() && !watch.hasAnswer();
    ctx.finish(out, failed ? 1 : 0, QStringLiteral("no alerts answer (%1)").arg(failureName(watch.failure())));
}

// The "buoy", "alerts" and "settings" commands are handed off; "forecast" is handled here.
void screenCommand(CliContext& ctx, const QStringList& args)
{
    if (args.value(0) == QLatin1String("buoy")) return buoyScreenCommand(ctx, args);
    if (args.value(0) == QLatin1String("alerts")) return alertsScreenCommand(ctx, args);
    if (args.value(0) == QLatin1String("settings")) return settingsScreenCommand(ctx, args);
    // With no arguments, args.value(0) is empty, so control also reaches this branch and gets the
    // "takes a screen name" message.
    if (args.value(0) != QLatin1String("forecast")) {
        ctx.usage(
            args.isEmpty()
                ? QStringLiteral("screen takes a screen name: forecast, buoy, settings, alerts")
                : QStringLiteral("unknown screen '%1' (screens: forecast, buoy, settings, alerts)").arg(args.value(0)));
        return;
    }
    // The actions, checked before anything runs.
    struct Action {
        QString verb;
        double a = 0, b = 0;
    };
    QList<Action> actions;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& verb = args[i];
        if (verb == QLatin1String("tap")) {
            // The latitude range is ±kMapMostLatitude. Longitude is parsed only when latitude
            // passed, so one bad number gives one usage message.
            const auto lat =
                ctx.number(QStringLiteral("latitude"), args.value(i + 1), -kMapMostLatitude, kMapMostLatitude);
            const auto lon = lat ? ctx.number(QStringLiteral("longitude"), args.value(i + 2), -180, 180) : std::nullopt;
            if (!lon) return;
            actions.append({verb, *lat, *lon});
            // Skips the two numbers just consumed.
            i += 2;
        } else if (verb == QLatin1String("alert-button") || verb == QLatin1String("page")) {
            // Both verbs take 0 to 99. Only the name in the error message differs.
            const auto n = ctx.number(verb == QLatin1String("page") ? QStringLiteral("page") : QStringLiteral("button"),
                                      args.value(i + 1), 0, 99);
            if (!n) return;
            actions.append({verb, *n});
            i += 1;
        } else if (verb == QLatin1String("zone") || verb == QLatin1String("refresh") ||
                   verb == QLatin1String("agree")) {
            actions.append({verb});
        } else {
            ctx.usage(QStringLiteral("unknown action '%1' (actions: tap LAT LON, zone, refresh, agree, alert-button N, "
                                     "page N)")
                          .arg(verb));
            return;
        }
    }

    Platform& p = ctx.platform;
    // The delays between steps only let a window draw: none here.
    p.scheduler().setScale(0);
    auto* root = new AppRoot(p, &p);
    ForecastScreen& screen = root->forecast();
    root->start();
    screen.attach(); // the view is there at once
    // Each settle runs two waits. Reading the period rows in between makes the page request its
    // icons, and the second wait lets those requests finish.
    auto settle = [&] {
        waitUntilQuiet(p);
        // Drawing the period list asks for its icons.
        if (auto* page = screen.pages()->pageAt(0)) (void)page->weather()->rows();
        waitUntilQuiet(p);
    };
    settle();
    for (const Action& a : actions) {
        if (a.verb == QLatin1String("tap")) {
            screen.map().handleMapTapAt(GeoPoint{a.a, a.b});
        } else if (a.verb == QLatin1String("zone")) {
            screen.zoneAction();
        } else if (a.verb == QLatin1String("refresh")) {
            screen.refreshButton();
        } else if (a.verb == QLatin1String("agree")) {
            // This answers button 0 of the open alert titled "Terms & Conditions". A false return
            // means that prompt isn't open, and the run stops.
            if (!p.alerts().respondTo(QStringLiteral("Terms & Conditions"), 0)) {
                ctx.usage(QStringLiteral("agree: the terms prompt is not open"));
                return;
            }
        } else if (a.verb == QLatin1String("alert-button")) {
            if (!p.alerts().showing()) {
                ctx.usage(QStringLiteral("alert-button: no alert is open"));
                return;
            }
            // The button index was stored as a double and is truncated to an int here.
            p.alerts().respond(int(a.a));
        } else if (a.verb == QLatin1String("page")) {
            screen.pages()->setCurrentIndex(int(a.a));
        }
        settle();
    }
    // Success means the screen ends in the "point" or "zone" state. Any other state gives exit 1,
    // with the state named in the message.
    const bool showing = screen.state() == QLatin1String("point") || screen.state() == QLatin1String("zone");
    ctx.finish(forecastState(*root), showing ? 0 : 1,
               QStringLiteral("the screen ends showing no forecast (%1)").arg(screen.state()));
}

} // namespace

void addScreenCommands(std::map<QString, CommandInfo>& commands)
{
    // The help text lists the actions for each screen name.
    commands[QStringLiteral("screen")] = {
        QStringLiteral("screen forecast [tap LAT LON | zone | refresh | agree | alert-button N | page N]...\n"
                       "  screen buoy [pick NUMBER | refresh | flip | page N]...\n"
                       "  screen settings rate | share | contact | noaa | terms-agree | privacy | store N\n"
                       "  screen alerts [add ZONE | on ZONE | off ZONE | open N]..."),
        screenCommand};
}

} // namespace tw
