// The forecast screen's view model against the fixture server: start-up,
// taps, hazards, the point/zone switch, refresh, the prompts, the page row
// and the period list.
#include "FixtureServer.h"
#include "TestPlatform.h"
#include "app/AppDelegate.h"
#include "app/AppRoot.h"
#include "charts/ChartModel.h"
#include "forecast/ForecastPage.h"
#include "forecast/ForecastPoint.h"
#include "forecast/ForecastScreen.h"
#include "forecast/PeriodList.h"
#include "platform/AlertPresenter.h"
#include "platform/Device.h"
#include "platform/EmbeddedBackend.h"
#include "platform/HttpClient.h"
#include "platform/Scheduler.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"
#include "tides/TideRecord.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using tw::ForecastScreen;

namespace {

// Builds the route table for the fixture server. When a fixture file is given, a MapClick route
// for any "lat=" query answering with that file goes in ahead of the demo routes, in the same way
// later tests prepend their own overriding routes. Otherwise the table is the demo routes alone.
QJsonArray demoRoutes(const QString& pointFile = {})
{
    QJsonArray routes;
    if (!pointFile.isEmpty())
        routes.append(QJsonObject{{"host", "forecast.weather.gov"},
                                  {"path", "/MapClick.php"},
                                  {"queryPattern", "lat=.*"},
                                  {"file", pointFile}});
    for (const QJsonValue& v : FixtureServer::demoRoutes()) routes.append(v);
    return routes;
}

// Gathers the titles of every alert the queue has shown so far, in order. Tests compare whole
// sequences or use mid() to skip the alerts of earlier steps.
QStringList titles(const tw::AlertQueue& alerts)
{
    QStringList out;
    for (const tw::Alert& a : alerts.shown()) out << a.title;
    return out;
}

// A screen on a fresh platform, loaded as the window loads it.
struct Screen {
    // Stores the agreement flag and the launch count before the screen is built, because the
    // screen chooses its start-up prompts from them. The defaults are agreed and launch 2, and
    // launch 2 asks for no rating in the rating test's table. The clock is fixed by the "now"
    // string, so ages and update lines come out the same on every run.
    explicit Screen(FixtureServer& server, bool agreed = true, int opens = 2,
                    const QString& now = QStringLiteral("2018-11-03T12:00:00Z"))
        : p(server.prefix(), now)
    {
        // Without an open embedded backend nothing in the test could load, so the run stops at
        // once rather than failing later in some unrelated way.
        if (!p->embeddedBackend().open()) qFatal("no backend");
        p->defaults().setBool("aagreeKZD2", agreed);
        p->defaults().setInteger(tw::keys::kPromptLaunchCount, opens);
        screen = std::make_unique<ForecastScreen>(*p);
        screen->attach();
        screen->setReady();
        // Waits out the start-up prompts and any load they set off, so the test reads a finished
        // screen.
        settle();
    }
    // Returns once the screen has left "loading" and the scheduler has nothing pending, or fails
    // after 10 s. The short wait before the check lets queued work begin, and the wait after it
    // lets signals posted by the last step be delivered.
    void settle()
    {
        QTest::qWait(20);
        QTRY_VERIFY_WITH_TIMEOUT(screen->state() != QLatin1String("loading") && p->scheduler().pending() == 0, 10000);
        QTest::qWait(30);
    }
    void tap(double lat, double lon)
    {
        // Sends the tap to the map as a user's tap would arrive, then settles, so the caller sees
        // the finished load of that point.
        screen->map().handleMapTapAt(tw::GeoPoint{lat, lon});
        settle();
    }
    TestPlatform p;
    std::unique_ptr<ForecastScreen> screen;
};

} // namespace

// Each slot builds its own platform and screen against one fixture server that runs for the whole
// test case. Only the server's routes carry over between slots, and init() puts them back each
// time.
class TestForecastScreen : public QObject {
    Q_OBJECT
    FixtureServer m_server{QStringLiteral(TIDEWREN_FIXTURES_DIR)};

private slots:
    // Starts the server once. Every slot depends on it, so a failed start fails the run here.
    void initTestCase() { QVERIFY(m_server.start()); }
    // Resets the routes to the demo set before every slot, because many slots replace or prepend
    // routes and would otherwise leak them into the next one.
    void init() { QVERIFY(m_server.setRoutes(demoRoutes())); }

    void firstLaunchAsksForTheTermsAndWelcomes()
    {
        // Not agreed, at launch 3: the launch where an agreed user would be asked for a rating.
        Screen s(m_server, false, 3);
        // The terms prompt (no rating at launch 3 without agreement), then the welcome.
        QCOMPARE(titles(s.p->alerts()), (QStringList{"Terms & Conditions", "Welcome!"}));
        // The first alert shown is the terms prompt. Its button 0 is "Agree" and button 1 views
        // the terms, which is what respondTo picks by index below and in the next tests.
        QCOMPARE(s.p->alerts().shown().first().buttons, (QStringList{"Agree", "View Terms & Conditions"}));
        // With no saved point the screen rests in "empty". It shows the tap prompt and a
        // zero-height panel, with no loading indicator.
        QCOMPARE(s.screen->state(), QStringLiteral("empty"));
        QVERIFY(s.screen->tapPromptVisible());
        QVERIFY(!s.screen->panelVisible());
        QCOMPARE(s.screen->panelHeight(), 0);
        QVERIFY(!s.screen->loadingVisible());
        // "Agree" under the welcome stores the agreement.
        QVERIFY(s.p->alerts().respondTo("Terms & Conditions", 0));
        QVERIFY(s.p->defaults().boolValue("aagreeKZD2"));
    }

    // Builds the whole app root rather than a Screen, so the view is attached before start-up
    // opens the backend, as it is in the window.
    void theWindowsViewComesBeforeStartUp()
    {
        // The window creates its views before start-up opens the backend:
        // the screen waits for both.
        TestPlatform p(m_server.prefix(), QStringLiteral("2018-11-03T12:00:00Z"));
        p->defaults().setBool("aagreeKZD2", true);
        tw::AppRoot root(*p);
        root.forecast().attach();
        // After 50 ms without start-up the screen must still be "loading". It has not gone ahead
        // on an unopened backend.
        QTest::qWait(50);
        QCOMPARE(root.forecast().state(), QStringLiteral("loading"));
        // Only after start() may it leave "loading". With the terms already agreed, only the
        // welcome alert follows.
        root.start();
        QTRY_COMPARE_WITH_TIMEOUT(root.forecast().state(), QStringLiteral("empty"), 10000);
        QCOMPARE(titles(p->alerts()), QStringList{"Welcome!"});
    }

    void viewingTheTermsAndAgreeingThere()
    {
        Screen s(m_server, false);
        // The spies are made before the response, so they catch the segue to the terms and the
        // later dismissal.
        QSignalSpy segues(s.screen.get(), &ForecastScreen::performSegue);
        QSignalSpy dismissed(s.screen.get(), &ForecastScreen::dismiss);
        // Button 1 of the terms prompt, "View Terms & Conditions", must segue to "showTC" and not
        // store any agreement yet.
        QVERIFY(s.p->alerts().respondTo("Terms & Conditions", 1));
        QCOMPARE(segues.size(), 1);
        QCOMPARE(segues.first().first().toString(), QStringLiteral("showTC"));
        QVERIFY(s.screen->terms()->text().contains("Not for navigation"));
        // Agreeing from the terms view stores the flag and asks for exactly one dismissal of that
        // view.
        s.screen->terms()->agreeAction();
        QVERIFY(s.p->defaults().boolValue("aagreeKZD2"));
        QCOMPARE(dismissed.size(), 1);
    }

    // Launches 3, 10 and 30 ask for a rating when the terms are agreed; launch 11 does not. At
    // launch 3 without agreement, only the terms prompt appears.
    void ratingRequestAtTheCountedLaunches_data()
    {
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<int>("opens");
        QTest::addColumn<bool>("rate");
        QTest::newRow("agreed, launch 3") << true << 3 << true;
        QTest::newRow("agreed, launch 10") << true << 10 << true;
        QTest::newRow("agreed, launch 30") << true << 30 << true;
        QTest::newRow("agreed, launch 11") << true << 11 << false;
        QTest::newRow("not agreed, launch 3: the terms only") << false << 3 << false;
    }
    void ratingRequestAtTheCountedLaunches()
    {
        QFETCH(bool, agreed);
        QFETCH(int, opens);
        QFETCH(bool, rate);
        // Whether the terms prompt shows must follow the agreement flag alone, in every row.
        Screen s(m_server, agreed, opens);
        QCOMPARE(titles(s.p->alerts()).contains("Liking the app?!"), rate);
        QCOMPARE(titles(s.p->alerts()).contains("Terms & Conditions"), !agreed);
        if (!rate) return;
        // Button 1 of the rating prompt must open exactly one URL: the store page from the
        // settings.
        QVERIFY(s.p->alerts().respondTo("Liking the app?!", 1));
        QCOMPARE(s.p.openers->opened().size(), 1);
        QCOMPARE(s.p.openers->opened().first(), QUrl(s.p->settings().storePageUrl));
    }

    void aTapShowsThePointItsPagesAndItsTides()
    {
        // Uses the demo routes, which answer this coordinate with the point whose title is checked
        // below.
        Screen s(m_server);
        s.tap(37.99, -75.01);
        QCOMPARE(s.screen->state(), QStringLiteral("point"));
        QCOMPARE(s.screen->title(), QStringLiteral("17NM E Chincoteague VA"));
        QCOMPARE(s.screen->updated(), QStringLiteral("Updated: 11/03 10:43 AM UTC"));
        QCOMPARE(s.screen->leftButtonTitle(), QStringLiteral("Zone"));
        QVERIFY(s.screen->leftButtonEnabled());
        QVERIFY(s.screen->refreshEnabled());
        QVERIFY(s.screen->panelVisible());
        // A loaded point on the default view size gets the phone panel height from the screen's
        // constant.
        QCOMPARE(s.screen->panelHeight(), ForecastScreen::kPhonePanel);
        QVERIFY(!s.screen->loadingVisible());
        // A tide pin at the nearest station, and its predictions on page 1.
        const auto& pins = s.screen->map().mapView()->annotations();
        // Two pins: the tapped point's pin and, at index 1, the tide pin. The reload test lists
        // them as "Buoy", "Tide".
        QCOMPARE(pins.size(), 2);
        QCOMPARE(pins.at(1).type, QStringLiteral("Tide"));
        // Page 1 of the row is the tides page and page 0 the period list, as pageAt is used
        // throughout.
        auto* tides = s.screen->pages()->pageAt(1);
        QVERIFY(tides->tidesVisible());
        QCOMPARE(tides->tideChart()->count(), 192); // a week; the x range shows today
        QCOMPARE(tides->tidesAge(), QStringLiteral("tides fetched just now"));
        // Created 10:43 UTC, seen at 12:00 UTC.
        QCOMPARE(s.screen->age(), QStringLiteral("issued 1 h 17 min ago"));
        QVERIFY(tides->tideForecastButtonVisible());
        auto* periods = s.screen->pages()->pageAt(0);
        // Nine periods from the point's record. Row 1 is the second period, written as its time, "
        // - ", then its text.
        QCOMPARE(periods->weather()->numberOfRows(), 9);
        QCOMPARE(periods->weather()->rowText(1),
                 QStringLiteral("Tonight - WNW wind around 14 kt becoming N after midnight. Clear. Seas 3 to 4 ft."));
        QVERIFY(!periods->noDataVisible());
        // One hazard, one alert with its button.
        QCOMPARE(titles(s.p->alerts()), (QStringList{"Welcome!", "NWS ALERT"}));
    }

    // The tides of the point's station are in its local time: the tides
    // page marks the station's hour, not this process's three hours behind.
    void theTidesPageMarksTheStationsHour_data()
    {
        QTest::addColumn<bool>("refresh");
        QTest::newRow("after the tap") << false;
        QTest::newRow("after a refresh of the saved point") << true;
    }
    void theTidesPageMarksTheStationsHour()
    {
        QFETCH(bool, refresh);
        // Saves TZ so the scope guard can restore it. A guard is needed because a failing QCOMPARE
        // returns early, and TZ must not leak into later slots.
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", "America/Los_Angeles");
        auto restore = qScopeGuard([&zone] {
            // An empty saved value means TZ was unset, so it is unset again rather than set to an
            // empty string.
            if (zone.isEmpty())
                qunsetenv("TZ");
            else
                qputenv("TZ", zone);
        });
        // 09:20 here, 12:20 at the station (8570691, on the east coast); the
        // recorded week of predictions begins on this day.
        Screen s(m_server, true, 2, QStringLiteral("2018-09-25T16:20:00Z"));
        s.tap(37.99, -75.01);
        if (refresh) {
            // The second row reloads the saved point through refresh, so the station's hour must
            // survive that reload road too.
            s.screen->refreshButton();
            s.settle();
        }
        QCOMPARE(s.screen->state(), QStringLiteral("point"));
        auto* tides = s.screen->pages()->pageAt(1);
        QVERIFY(tides->tidesVisible());
        // From the example above, 16:20 UTC is 12:20 at the station, so both the hour label and
        // the chart's single marker read 12, not 9.
        QCOMPARE(tides->hourNumberString(), QStringLiteral("12"));
        QCOMPARE(tides->tideChart()->chart().markerRecords, QList<int>{12});
    }

    // The title block holds two clocks: the forecast's time in this
    // computer's zone and the next tide in the station's. Each names its zone.
    void theTitleBlockNamesEachTimesZone_data()
    {
        QTest::addColumn<QByteArray>("processZone");
        QTest::addColumn<QString>("updated");
        // The same moment, 10:43 UTC, written in each process zone with the zone's abbreviation:
        // 6:43 EDT, 3:43 PDT, 12:43 HST and 10:43 UTC.
        QTest::newRow("the computer in New York") << QByteArray("America/New_York") << "Updated: 11/03 6:43 AM EDT";
        QTest::newRow("in Los Angeles") << QByteArray("America/Los_Angeles") << "Updated: 11/03 3:43 AM PDT";
        QTest::newRow("in Honolulu") << QByteArray("Pacific/Honolulu") << "Updated: 11/03 12:43 AM HST";
        QTest::newRow("on UTC") << QByteArray("UTC") << "Updated: 11/03 10:43 AM UTC";
    }
    void theTitleBlockNamesEachTimesZone()
    {
        QFETCH(QByteArray, processZone);
        QFETCH(QString, updated);
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", processZone);
        auto restore = qScopeGuard([&zone] {
            if (zone.isEmpty())
                qunsetenv("TZ");
            else
                qputenv("TZ", zone);
        });
        // 8 AM at the station (8570691, Maryland), whatever the zone here.
        Screen s(m_server, true, 2, QStringLiteral("2018-09-25T12:00:00Z"));
        s.tap(37.99, -75.01);
        QCOMPARE(s.screen->state(), QStringLiteral("point"));
        QCOMPARE(s.screen->updated(), updated);
        // The next tide stays in the station's zone whatever the process zone is.
        QCOMPARE(s.screen->nextTide(), QStringLiteral("Next low 8:51 AM EDT, 2.4 ft"));
        // The record keeps its field as it was.
        QCOMPARE(s.screen->map().station()->updatedAtString, updated.mid(9).chopped(4));
    }

    // With three hazards the alert has OK plus one button per hazard, and pressing button 2, "Gale
    // Warning", opens its product as product2. With six hazards there is only OK and "View
    // Alerts", and button 1 opens the first hazard as product1.
    void hazardButtons_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("press");
        QTest::addColumn<QString>("opens");
        QTest::newRow("three hazards, the second pressed")
            << "mapclick/point_three_hazards.json"
            << QStringList{"OK", "Small Craft Advisory", "Gale Warning", "Hazardous Seas Warning"} << 2
            << "http://forecast.weather.gov/showsigwx.php?warnzone=ANZ650&warncounty=marine&product2=Gale+Warning";
        QTest::newRow("six hazards: View Alerts opens the first")
            << "mapclick/point_six_hazards.json" << QStringList{"OK", "View Alerts"} << 1
            << "http://forecast.weather.gov/"
               "showsigwx.php?warnzone=ANZ650&warncounty=marine&product1=Small+Craft+Advisory";
    }
    void hazardButtons()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, buttons);
        QFETCH(int, press);
        QFETCH(QString, opens);
        // Replaces the demo point with the hazard fixture before the screen is made.
        QVERIFY(m_server.setRoutes(demoRoutes(fixture)));
        Screen s(m_server);
        s.tap(37.99, -75.01);
        QCOMPARE(s.p->alerts().title(), QStringLiteral("NWS ALERT"));
        QCOMPARE(s.p->alerts().buttons(), buttons);
        // The message's opening follows the button count: two buttons mean the many-alerts
        // wording, and any other count the single-alert wording.
        QVERIFY(s.p->alerts().message().startsWith(buttons.size() == 2
                                                       ? "\nThe National Weather Service has issued many alerts"
                                                       : "\nThe National Weather Service has issued an alert"));
        s.p->alerts().respond(press);
        QCOMPARE(s.p.openers->opened(), QList<QUrl>{QUrl(opens)});
        // Once answered, the alert leaves no delegate type behind on the screen.
        QCOMPARE(s.screen->alertViewDelegateType(), QString());
    }

    void noHazardAlertBeforeTheTermsAreAgreed()
    {
        Screen s(m_server, false);
        while (s.p->alerts().showing()) s.p->alerts().respond(-1);
        s.tap(37.99, -75.01);
        QCOMPARE(s.screen->state(), QStringLiteral("point"));
        QVERIFY(!titles(s.p->alerts()).contains("NWS ALERT"));
    }

    void pointAndZoneSwitchBothWays()
    {
        Screen s(m_server);
        s.tap(37.99, -75.01);
        // zoneAction is the left button: from a point it loads that point's zone, and from a zone
        // it goes back to the point.
        s.screen->zoneAction();
        s.settle();
        QCOMPARE(s.screen->state(), QStringLiteral("zone"));
        QCOMPARE(s.screen->title(), QStringLiteral("Zone: ANZ650"));
        QCOMPARE(s.screen->titleColor(), QStringLiteral("purple"));
        QCOMPARE(s.screen->leftButtonTitle(), QStringLiteral("Point"));
        QCOMPARE(s.screen->screenTitle(), QStringLiteral("Zone Forecast"));
        // The zone's update line is the issuance text of the zone fixture as it stands, not a time
        // formatted in the process zone.
        QCOMPARE(s.screen->updated(), QStringLiteral("Updated: 256 AM PDT MON JUN 20 2016"));
        auto* periods = s.screen->pages()->pageAt(0);
        QVERIFY(periods->weather()->rowText(1).startsWith("Today ...NW winds"));
        // No row of the zone shows an icon, nor asks for one: the point's
        // icons are not the zone's.
        const QVariantList zoneRows = periods->weather()->rows();
        // Eight zone rows, against the point's nine.
        QCOMPARE(zoneRows.size(), 8);
        for (const QVariant& row : zoneRows) {
            QCOMPARE(row.toMap().value("icon").toString(), QString());
            QCOMPARE(row.toMap().value("iconAddress").toString(), QString());
        }
        // Back to the point: the saved point is loaded again.
        s.screen->zoneAction();
        s.settle();
        QCOMPARE(s.screen->state(), QStringLiteral("point"));
        QCOMPARE(s.screen->title(), QStringLiteral("17NM E Chincoteague VA"));
        QCOMPARE(s.screen->titleColor(), QStringLiteral("darkGray"));
        QCOMPARE(s.screen->leftButtonTitle(), QStringLiteral("Zone"));
        QCOMPARE(s.screen->screenTitle(), QStringLiteral("Point Forecast"));
    }

    // Each reload of the point pins its tide station again: in place of the
    // pin it had, never beside it.
    void oneTidePinWhateverTheReloads_data()
    {
        // "refresh" is the refresh button, "left" the zone/point button and "tap" the same
        // coordinate tapped again. Each action settles before the next.
        QTest::addColumn<QStringList>("actions");
        QTest::newRow("refresh twice") << QStringList{"refresh", "refresh"};
        QTest::newRow("zone and back to the point") << QStringList{"left", "left"};
        QTest::newRow("a tap again, then refresh") << QStringList{"tap", "refresh"};
    }
    void oneTidePinWhateverTheReloads()
    {
        QFETCH(QStringList, actions);
        Screen s(m_server);
        s.tap(37.99, -75.01);
        for (const QString& a : actions) {
            if (a == QLatin1String("refresh"))
                s.screen->refreshButton();
            else if (a == QLatin1String("left"))
                s.screen->zoneAction();
            else
                s.screen->map().handleMapTapAt(tw::GeoPoint{37.99, -75.01});
            s.settle();
        }
        QCOMPARE(s.screen->state(), QStringLiteral("point"));
        QStringList types;
        for (const tw::CustomAnnotation& pin : s.screen->map().mapView()->annotations()) types << pin.type;
        // Exactly one pin of each type after any of the sequences: the reloads replaced the tide
        // pin rather than adding one.
        QCOMPARE(types, (QStringList{"Buoy", "Tide"}));
    }

    void unreadableZoneForecast()
    {
        QJsonArray routes = demoRoutes();
        // Prepended so the zone query meets an HTML page the screen cannot read, while the point
        // query still gets the demo point.
        routes.prepend(QJsonObject{{"host", "forecast.weather.gov"},
                                   {"path", "/MapClick.php"},
                                   {"queryPattern", "zoneid=.*"},
                                   {"file", "mapclick/zone_PZZ545_graphical.html"}});
        QVERIFY(m_server.setRoutes(routes));
        Screen s(m_server);
        s.tap(37.99, -75.01);
        while (s.p->alerts().showing()) s.p->alerts().respond(0);
        s.screen->zoneAction();
        s.settle();
        QCOMPARE(s.screen->title(), QStringLiteral("No Forecast Found"));
        QCOMPARE(s.screen->updated(), QStringLiteral("--"));
        // The point's hazard is raised again by the finished load, after the zone alert.
        QCOMPARE(titles(s.p->alerts()).mid(2), (QStringList{"No Zone Forecast Found", "NWS ALERT"}));
        QCOMPARE(s.screen->pages()->pageAt(0)->noDataText(), QStringLiteral("No Weather Results Found"));
    }

    void refreshAfterAFailedTapReloadsTheGoodPoint()
    {
        QJsonArray routes = demoRoutes();
        // Points south of 30 N have no forecast, and the lookup finds nothing.
        routes.prepend(QJsonObject{{"host", "forecast.weather.gov"},
                                   {"path", "/MapClick.php"},
                                   {"queryPattern", "lat=2.*"},
                                   {"body", R"({"message":"There was an error with your request"})"}});
        QVERIFY(m_server.setRoutes(routes));
        Screen s(m_server);
        s.tap(37.99, -75.01);
        while (s.p->alerts().showing()) s.p->alerts().respond(0);
        // The failed tap leaves the title "N/A", disables both buttons and raises the no-forecast
        // alert.
        s.tap(25.0, -60.0);
        QCOMPARE(s.screen->title(), QStringLiteral("N/A"));
        QCOMPARE(s.screen->updated(), QStringLiteral("--"));
        QVERIFY(!s.screen->refreshEnabled());
        QVERIFY(!s.screen->leftButtonEnabled());
        QCOMPARE(s.p->alerts().title(), QStringLiteral("Error - No Forecast Found"));
        // Refresh still works here: it reloads the last good point. The saved latitude is still
        // 37.99, so the failed tap did not overwrite the saved point.
        s.screen->refreshButton();
        s.settle();
        QCOMPARE(s.screen->title(), QStringLiteral("17NM E Chincoteague VA"));
        QCOMPARE(s.screen->state(), QStringLiteral("point"));
        QCOMPARE(s.p->defaults().floatValue(tw::keys::kSavedLatitude), 37.99f);
    }

    // However a tap fails, the update line reads "--": what went wrong is
    // the alert's to say (and an offline state the offline bar's).
    void aFailedTapsUpdateLineIsDashes_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("alert");
        QTest::newRow("the services gone (no connection)")
            << QJsonObject{{"hangUp", true}} << "NOAA Server Connection Issue";
        QTest::newRow("the services silent (timed out)")
            << QJsonObject{{"stall", true}, {"stallSeconds", 5}} << "NOAA Server Connection Issue";
        QTest::newRow("the services failing (status 500)")
            << QJsonObject{{"status", 500}, {"body", "oops"}} << "NOAA Server Connection Issue";
    }
    void aFailedTapsUpdateLineIsDashes()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, alert);
        // A one-second HTTP timeout lets the stalled row, whose answer would take 5 s, fail
        // quickly as a timeout.
        TestPlatform p(m_server.prefix(), QStringLiteral("2018-11-03T12:00:00Z"),
                       QJsonObject{{"httpTimeoutSeconds", 1}});
        QVERIFY(p->embeddedBackend().open());
        p->defaults().setBool("aagreeKZD2", true);
        ForecastScreen screen(*p);
        screen.attach();
        screen.setReady();
        // No saved point and agreed terms, so start-up ends in "empty" before the fault is put in
        // place.
        QTRY_COMPARE(screen.state(), QStringLiteral("empty")); // first use
        // From here on the server knows only the fault route. Because it names no host or path,
        // every request meets it.
        QVERIFY(m_server.setRoutes(QJsonArray{fault}));
        screen.map().handleMapTapAt(tw::GeoPoint{37.99, -75.01});
        QTRY_COMPARE_WITH_TIMEOUT(p->alerts().title(), alert, 10000);
        QCOMPARE(screen.title(), QStringLiteral("N/A"));
        QCOMPARE(screen.updated(), QStringLiteral("--"));
        // The offline field stays empty: the connection failure is reported through the alert
        // only.
        QCOMPARE(screen.offline(), QString());
    }

    // A tapped point whose forecast cannot be had keeps its tides: the
    // service's, kept, or computed on this device when the tide service is
    // out of reach too. Tides that cannot be had raise no "Tide Error" on
    // this road: its own alert says what went wrong.
    void aFailedForecastStillHasItsTides_data()
    {
        QTest::addColumn<QJsonArray>("routes");
        QTest::addColumn<QString>("tideSource");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("tides"); // where they came from; empty: none
        // The point lookup answers with the service's error body after 300 ms, the tide host hangs
        // up, and the gis host answers with an empty result.
        const QJsonArray noPointForecast{
            QJsonObject{{"host", "forecast.weather.gov"},
                        {"path", "/MapClick.php"},
                        {"queryPattern", "lat=.*"},
                        {"body", R"({"message":"There was an error with your request"})"},
                        {"latencyMs", 300}},
            QJsonObject{{"host", "api.tidesandcurrents.noaa.gov"}, {"hangUp", true}},
            QJsonObject{{"host", "gis.weather.gov"}, {"file", "arcgis/empty.json"}},
        };
        QTest::newRow("no point forecast there") << noPointForecast << "auto"
                                                 << "Error - No Forecast Found"
                                                 << "device";
        // A single host-less route that hangs up takes every service away, the tide service
        // included.
        QTest::newRow("offline, a new point") << QJsonArray{QJsonObject{{"hangUp", true}}} << "auto"
                                              << "NOAA Server Connection Issue"
                                              << "device";
        // With tideSource "service" the device may not compute tides, so the expected source is
        // empty and no tides may show.
        QTest::newRow("tides only from the service") << noPointForecast << "service"
                                                     << "Error - No Forecast Found"
                                                     << "";
    }
    void aFailedForecastStillHasItsTides()
    {
        QFETCH(QJsonArray, routes);
        QFETCH(QString, tideSource);
        QFETCH(QString, alert);
        QFETCH(QString, tides);
        TestPlatform p(m_server.prefix(), QStringLiteral("2018-11-03T12:00:00Z"),
                       QJsonObject{{"tideSource", tideSource}});
        QVERIFY(p->embeddedBackend().open());
        p->defaults().setBool("aagreeKZD2", true);
        ForecastScreen screen(*p);
        screen.attach();
        screen.setReady();
        QTRY_COMPARE(screen.state(), QStringLiteral("empty")); // first use
        QVERIFY(m_server.setRoutes(routes));
        screen.map().handleMapTapAt(tw::GeoPoint{37.99, -75.01});
        QTRY_COMPARE_WITH_TIMEOUT(p->alerts().title(), alert, 10000);
        // Waits until neither the scheduler nor HTTP has work, then 50 ms more, so a late "Tide
        // Error" would already be in the queue when it is checked.
        QTRY_VERIFY_WITH_TIMEOUT(p->scheduler().pending() == 0 && !p->http().busy(), 10000);
        QTest::qWait(50);
        QVERIFY(!titles(p->alerts()).contains("Tide Error"));
        // The tides were asked for at the same time as the forecast.
        bool tideAsked = false;
        // Scans the HTTP log for any request to the tide host. This shows the tide request was
        // made even though the forecast failed.
        for (const tw::HttpLogEntry& e : p->http().log())
            tideAsked = tideAsked || e.url.host() == "api.tidesandcurrents.noaa.gov";
        QVERIFY(tideAsked);
        auto* page = screen.pages()->pageAt(1);
        QVERIFY(page);
        bool tidePin = false;
        for (const tw::CustomAnnotation& a : screen.map().mapView()->annotations())
            tidePin = tidePin || a.type == QLatin1String("Tide");
        // Without tides: no document or an empty one, the page's no-tide state and no tide pin.
        if (tides.isEmpty()) {
            QVERIFY(!screen.tides()->document || screen.tides()->document->isEmpty());
            QVERIFY(page->noTideVisible());
            QVERIFY(!tidePin);
            return;
        }
        // Otherwise the tides came from the device, and everything that uses them shows: the page,
        // the station line, the next tide and a pin.
        QCOMPARE(screen.tides()->source, tides);
        QVERIFY(page->tidesVisible());
        QVERIFY(page->tidesStation().startsWith(QStringLiteral("Tides at ")));
        QVERIFY(!screen.nextTide().isEmpty());
        QVERIFY(tidePin);
    }

    // The screen asks for a tap's forecast and tides at once; the serial way
    // (kept for comparison) asks for each only when the one before arrived:
    // the forecast, the predictions, then the water level.
    void aTapsRequestsAtOnceOrInTurn_data()
    {
        QTest::addColumn<bool>("serial");
        QTest::newRow("at once") << false;
        QTest::newRow("in turn") << true;
    }
    void aTapsRequestsAtOnceOrInTurn()
    {
        QFETCH(bool, serial);
        QJsonArray routes;
        // Copies the demo routes with 150 ms of latency each, so that requests made in turn cannot
        // overlap and requests made at once must.
        for (const QJsonValue& v : demoRoutes()) {
            QJsonObject r = v.toObject();
            r["latencyMs"] = 150;
            routes.append(r);
        }
        QVERIFY(m_server.setRoutes(routes));
        Screen s(m_server);
        s.screen->setPointLoadMode(serial ? tw::PointLoad::Mode::Serial : tw::PointLoad::Mode::Concurrent);
        // Clears the log after start-up, so find() sees only the tap's requests.
        s.p->http().clearLog();
        s.tap(37.99, -75.01);
        QCOMPARE(s.screen->state(), QStringLiteral("point"));
        // Returns the first logged request whose URL contains the given part. qFatal ends the run
        // if there is none, since the order check would mean nothing without it.
        auto find = [&](const QString& part) {
            for (const tw::HttpLogEntry& e : s.p->http().log())
                if (e.url.toString().contains(part)) return e;
            qFatal("no request for %s", qPrintable(part));
        };
        const QList<tw::HttpLogEntry> road{find("MapClick.php?lat="), find("product=predictions"),
                                           find("product=water_level")};
        for (int i = 1; i < road.size(); ++i) {
            // Compares each request's start with the time the previous one finished, which is its
            // start plus its elapsed time. For example, a forecast started at t and taking 150 ms
            // ends at t+150. In turn, the predictions must start at or after t+150; at once, they
            // must start before it.
            const QDateTime beforeDone = road[i - 1].started.addMSecs(road[i - 1].elapsedMs);
            QVERIFY2((road[i].started >= beforeDone) == serial, qPrintable(road[i].url.toString()));
        }
    }

    // The forecast and its tides show without waiting for the highs and
    // lows: a slow high/low answer fills the table in when it comes, a
    // stalled one with this device's highs and lows, marked.
    void slowHighsAndLowsFillInAfterTheForecast_data()
    {
        QTest::addColumn<QJsonObject>("hilo"); // how the high/low request is answered
        QTest::addColumn<QString>("eventsSource");
        QTest::addColumn<QString>("note");
        QTest::newRow("late") << QJsonObject{{"latencyMs", 4000}, {"file", "coops/predictions_hilo_week_demo.json"}}
                              << "service"
                              << "Times are EDT at the station";
        QTest::newRow("stalled, no answer") << QJsonObject{{"stall", true}, {"stallSeconds", 4}} << "device"
                                            << "Times are EDT at the station; highs and lows computed on this device";
    }
    void slowHighsAndLowsFillInAfterTheForecast()
    {
        QFETCH(QJsonObject, hilo);
        QFETCH(QString, eventsSource);
        QFETCH(QString, note);
        // The high/low route takes its latency or stall from the row, and is given the tide host,
        // path and an "interval=hilo" query pattern.
        QJsonObject route = hilo;
        route["host"] = "api.tidesandcurrents.noaa.gov";
        route["path"] = "/api/prod/datagetter";
        route["queryPattern"] = ".*interval=hilo.*";
        QJsonArray routes = demoRoutes();
        routes.prepend(route);
        // The screen starts on the demo routes, and the slow high/low route is installed only
        // afterwards, so start-up is not slowed by it.
        Screen s(m_server, true, 2, QStringLiteral("2018-09-25T12:00:00Z"));
        QVERIFY(m_server.setRoutes(routes));
        QElapsedTimer t;
        t.start();
        s.screen->map().handleMapTapAt(tw::GeoPoint{37.99, -75.01});
        QTRY_COMPARE_WITH_TIMEOUT(s.screen->state(), QStringLiteral("point"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!s.screen->loadingVisible(), 10000);
        const qint64 shown = t.elapsed();
        // 2500 ms is well below the 4000 ms latency and the 4 s stall, so a screen that waited for
        // the highs and lows would fail here.
        QVERIFY2(shown < 2500, qPrintable(QStringLiteral("the forecast showed after %1 ms").arg(shown)));
        // The tides are there; their highs and lows are not yet.
        auto* page = s.screen->pages()->pageAt(1);
        QVERIFY(page->tidesVisible());
        QCOMPARE(page->tideChart()->count(), 192);
        QVERIFY(page->tideEvents().isEmpty());
        QVERIFY(s.screen->nextTide().isEmpty());
        QVERIFY(s.screen->tides()->eventsPending());
        // Made only once the events are known to be empty, so it counts the single fill-in that
        // follows.
        QSignalSpy filled(page, &tw::ForecastPage::tideEventsChanged);
        // (A connection closed without an answer is asked once more: a
        // stall costs twice its length.)
        QTRY_VERIFY_WITH_TIMEOUT(!page->tideEvents().isEmpty(), 20000);
        // The fill-in cannot come before about 4 s: the late answer arrives at 4000 ms, and a
        // stall of 4 s asked twice costs about 8 s. 3500 ms leaves a margin for timer slack.
        QVERIFY2(t.elapsed() >= 3500, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(filled.size(), 1);
        QCOMPARE(s.screen->tides()->eventsSource, eventsSource);
        QCOMPARE(page->tideEventsNote(), note);
        QVERIFY(page->nextTide().startsWith("Next "));
        QVERIFY(s.screen->nextTide().startsWith("Next "));
        QCOMPARE(s.screen->state(), QStringLiteral("point"));
        QVERIFY(!titles(s.p->alerts()).contains("Tide Error"));
    }

    // A zone forecast from the NWS text product shows once its product is
    // there; the zone's alerts follow: their hazard alert is raised when
    // they come, and without them the forecast shows alone.
    void aZoneForecastDoesNotWaitForItsAlerts_data()
    {
        QTest::addColumn<QJsonObject>("alerts"); // how /alerts/active is answered
        QTest::addColumn<bool>("hazard");
        QTest::newRow("late") << QJsonObject{{"latencyMs", 4000}, {"file", "nwsapi/alerts-active-zone-ANZ338.geo.json"}}
                              << true;
        QTest::newRow("stalled, no answer") << QJsonObject{{"stall", true}, {"stallSeconds", 4}} << false;
    }
    void aZoneForecastDoesNotWaitForItsAlerts()
    {
        QFETCH(QJsonObject, alerts);
        QFETCH(bool, hazard);
        // The /alerts/active route takes its latency or stall from the row.
        QJsonObject alertsRoute = alerts;
        alertsRoute["host"] = "api.weather.gov";
        alertsRoute["path"] = "/alerts/active";
        auto api = [](const QString& path, const QString& file) {
            return QJsonObject{{"host", "api.weather.gov"}, {"path", path}, {"file", "nwsapi/" + file}};
        };
        // Clears the start-up prompts first, so the hazard check below looks only at what the zone
        // load raises.
        Screen s(m_server, true, 2, QStringLiteral("2026-11-08T12:00:00Z"));
        while (s.p->alerts().showing()) s.p->alerts().respond(0);
        // The point lookup answers 404, the marine layer 5 query finds zone ANZ338, and the zones
        // endpoint, the latest CWF product and the alerts route complete the zone road.
        QVERIFY(m_server.setRoutes({
            QJsonObject{{"host", "forecast.weather.gov"}, {"path", "/MapClick.php"}, {"status", 404}},
            QJsonObject{{"host", "mapservices.weather.noaa.gov"},
                        {"pathPattern", ".*/MapServer/5/query"},
                        {"file", "arcgis/marine_ANZ338.json"}},
            api("/zones", "zones-coastal-point-40.7033_-74.0170.geo.json"),
            api("/products/types/CWF/locations/OKX/latest", "products-cwf-okx-latest.json"),
            alertsRoute,
        }));
        QElapsedTimer t;
        t.start();
        s.screen->map().handleMapTapAt(tw::GeoPoint{40.7033, -74.0170});
        QTRY_COMPARE_WITH_TIMEOUT(s.screen->state(), QStringLiteral("zone"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!s.screen->loadingVisible(), 10000);
        const qint64 shown = t.elapsed();
        QVERIFY2(shown < 2500, qPrintable(QStringLiteral("the forecast showed after %1 ms").arg(shown)));
        QVERIFY(s.screen->updated().startsWith("Zone forecast from the NWS text product"));
        QVERIFY(s.screen->pages()->pageAt(0)->weather()->numberOfRows() > 5);
        // At the moment the forecast first shows, no hazard alert has been raised yet in either
        // row.
        QVERIFY(!titles(s.p->alerts()).contains("NWS ALERT"));
        if (hazard) {
            QTRY_VERIFY_WITH_TIMEOUT(titles(s.p->alerts()).contains("NWS ALERT"), 10000);
            // The hazard alert comes only after the 4000 ms alerts answer, so it must not appear
            // before about 3.5 s.
            QVERIFY2(t.elapsed() >= 3500, qPrintable(QString::number(t.elapsed())));
            QCOMPARE(s.p->alerts().shown().last().buttons, (QStringList{"OK", "Small Craft Advisory"}));
            QCOMPARE(s.screen->map().station()->hazards, QStringList{"Small Craft Advisory"});
        } else {
            // The stalled row waits until HTTP is idle, then 50 ms more, so an alert raised by a
            // late end of the stalled request would be seen.
            QTRY_VERIFY_WITH_TIMEOUT(!s.p->http().busy(), 20000);
            QTest::qWait(50);
            QVERIFY(!titles(s.p->alerts()).contains("NWS ALERT"));
            QVERIFY(s.screen->map().station()->hazards.isEmpty());
        }
        QCOMPARE(s.screen->state(), QStringLiteral("zone"));
        QVERIFY(!titles(s.p->alerts()).contains("No Zone Forecast Found"));
    }

    // An earlier point's leftovers (its icons the period list asked for,
    // held back by the one-a-second pace of their host) do not hold up the
    // next tap's forecast: the newer load's request goes first.
    void theNextTapGoesBeforeTheLastPointsIcons()
    {
        // Reads the point fixture and replaces its icon links with nine addresses on the forecast
        // host, so that drawing the list asks that host for nine icons.
        QFile f(QStringLiteral(TIDEWREN_FIXTURES_DIR "/mapclick/point_ANZ650.json"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QJsonObject point = QJsonDocument::fromJson(f.readAll()).object();
        QJsonObject data = point["data"].toObject();
        QJsonArray icons;
        for (int i = 1; i <= 9; ++i)
            icons.append(QStringLiteral("http://forecast.weather.gov/newimages/medium/zz_code%1.png").arg(i));
        data["iconLink"] = icons;
        point["data"] = data;
        QJsonArray routes = demoRoutes();
        routes.prepend(QJsonObject{{"host", "forecast.weather.gov"},
                                   {"path", "/MapClick.php"},
                                   {"queryPattern", "lat=.*"},
                                   {"body", QString::fromUtf8(QJsonDocument(point).toJson())}});
        // Every one of the nine icon addresses is answered with the same PNG fixture.
        routes.prepend(QJsonObject{{"host", "forecast.weather.gov"},
                                   {"pathPattern", "/newimages/medium/zz_code.*"},
                                   {"file", "forecast.weather.gov/images/wtf/medium/m_few.png"}});
        QVERIFY(m_server.setRoutes(routes));
        Screen s(m_server);
        s.tap(37.99, -75.01);
        QCOMPARE(s.screen->state(), QStringLiteral("point"));
        // Clears the server log, so it holds only the icon requests and the next tap's requests.
        m_server.clearLog();
        // Drawing the period list asks for its nine icons; a tap follows.
        (void)s.screen->pages()->pageAt(0)->weather()->rows();
        // More than three icons must be held back, or there would be no queue for the next tap to
        // get ahead of.
        QVERIFY2(s.p->http().held() > 3, qPrintable(QString::number(s.p->http().held())));
        QElapsedTimer t;
        t.start();
        s.screen->map().handleMapTapAt(tw::GeoPoint{38.5, -74.5});
        QTRY_COMPARE_WITH_TIMEOUT(s.screen->state(), QStringLiteral("point"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!s.screen->loadingVisible(), 15000);
        QVERIFY2(t.elapsed() < 2500,
                 qPrintable(QStringLiteral("the tap's forecast showed after %1 ms").arg(t.elapsed())));
        QStringList asked;
        for (const QJsonValue& e : m_server.log())
            if (e["host"] == "forecast.weather.gov")
                asked << (e["path"] == "/MapClick.php" ? QStringLiteral("forecast") : QStringLiteral("icon"));
        const qsizetype forecastAt = asked.indexOf("forecast");
        // Among the forecast host's logged requests, the tap's forecast must be within the first
        // five, and fewer than nine icons may have been asked by then. The held icons did not all
        // go first.
        QVERIFY2(forecastAt >= 0 && forecastAt < 5, qPrintable(asked.join(", ")));
        QVERIFY2(asked.count("icon") < 9, qPrintable(asked.join(", ")));
    }

    // A zone switch, a refresh or a new tap replaces the load under way
    // whole: its late answers touch neither the records nor the screen, and
    // the screen ends wholly in the zone or wholly in the point.
    void aNewerActionReplacesTheLoadUnderWay_data()
    {
        // Each row makes one host slow, starts a tap, acts before that host answers, and states
        // whether the screen ends in "zone" or "point".
        QTest::addColumn<QString>("slowHost"); // whose answers come late
        QTest::addColumn<double>("latitude");  // the tap under way
        QTest::addColumn<double>("longitude");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("ends");
        const QString tides = QStringLiteral("api.tidesandcurrents.noaa.gov");
        const QString lookup = QStringLiteral("mapservices.weather.noaa.gov");
        QTest::newRow("zone while the tap's tides are on their way") << tides << 38.5 << -74.5 << "zone"
                                                                     << "zone";
        QTest::newRow("refresh while the tap's tides are on their way") << tides << 38.5 << -74.5 << "refresh"
                                                                        << "point";
        QTest::newRow("a tap while the tap's tides are on their way") << tides << 38.5 << -74.5 << "tap"
                                                                      << "point";
        QTest::newRow("zone while a failed tap looks for its zone") << lookup << 25.0 << -60.0 << "zone"
                                                                    << "zone";
        QTest::newRow("refresh while a failed tap looks for its zone") << lookup << 25.0 << -60.0 << "refresh"
                                                                       << "point";
    }
    void aNewerActionReplacesTheLoadUnderWay()
    {
        QFETCH(QString, slowHost);
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(QString, action);
        QFETCH(QString, ends);
        // Points south of 30 N have no point forecast; their lookup finds a
        // coastal zone (PZZ545) in the marine layer, the second time it asks.
        QJsonArray routes = demoRoutes();
        // Prepended so the marine layer lookup for a failed tap finds PZZ545.
        routes.prepend(QJsonObject{{"host", "mapservices.weather.noaa.gov"},
                                   {"pathPattern", ".*/MapServer/5/query"},
                                   {"file", "arcgis/layer8_PZZ545.json"}});
        // Gives the 25.0 tap, and any "lat=2" query, the service's error body, while the saved
        // point still loads.
        routes.prepend(QJsonObject{{"host", "forecast.weather.gov"},
                                   {"path", "/MapClick.php"},
                                   {"queryPattern", "lat=2.*"},
                                   {"body", R"({"message":"There was an error with your request"})"}});
        QVERIFY(m_server.setRoutes(routes));
        Screen s(m_server);
        // Loads the saved point first, so a refresh or a zone switch has a good point to fall back
        // on.
        s.tap(37.99, -75.01); // the saved point, zone ANZ650
        while (s.p->alerts().showing()) s.p->alerts().respond(0);

        // Adds 600 ms of latency to the slow host's routes only, so the other hosts answer at
        // once.
        QJsonArray slow;
        for (const QJsonValue& v : routes) {
            QJsonObject r = v.toObject();
            if (r.value("host").toString() == slowHost) r.insert("latencyMs", 600);
            slow.append(r);
        }
        QVERIFY(m_server.setRoutes(slow));
        s.screen->map().handleMapTapAt(tw::GeoPoint{latitude, longitude});
        QTest::qWait(300); // the tap's forecast is in; the slow answers are not
        if (action == QLatin1String("zone"))
            s.screen->zoneAction();
        else if (action == QLatin1String("refresh"))
            s.screen->refreshButton();
        else
            s.screen->map().handleMapTapAt(tw::GeoPoint{37.99, -75.01});
        s.settle();
        QTest::qWait(2500); // every late answer of the older load would be in
        s.settle();

        auto* periods = s.screen->pages()->pageAt(0)->weather();
        int tidePins = 0;
        // Counts tide pins: more than one would mean the dropped load's pin was added beside the
        // new one.
        for (const tw::CustomAnnotation& pin : s.screen->map().mapView()->annotations())
            tidePins += pin.type == QLatin1String("Tide");
        QCOMPARE(s.screen->state(), ends);
        if (ends == QLatin1String("zone")) {
            QCOMPARE(s.screen->title(), QStringLiteral("Zone: ANZ650"));
            QCOMPARE(s.screen->titleColor(), QStringLiteral("purple"));
            QCOMPARE(s.screen->screenTitle(), QStringLiteral("Zone Forecast"));
            QCOMPARE(s.screen->leftButtonTitle(), QStringLiteral("Point"));
            QVERIFY(periods->rowText(1).startsWith("Today ...NW winds"));
            // The dropped tap left no tides and no tide pin.
            QCOMPARE(tidePins, 0);
            // In the zone, the dropped tap's tides must not have been stored, so there is no tide
            // document or an empty one.
            QVERIFY(!s.screen->tides()->document || s.screen->tides()->document->isEmpty());
        } else {
            QCOMPARE(s.screen->title(), QStringLiteral("17NM E Chincoteague VA"));
            QCOMPARE(s.screen->titleColor(), QStringLiteral("darkGray"));
            QCOMPARE(s.screen->screenTitle(), QStringLiteral("Point Forecast"));
            QCOMPARE(s.screen->leftButtonTitle(), QStringLiteral("Zone"));
            QVERIFY(periods->rowText(0).startsWith("Today - "));
            QCOMPARE(tidePins, 1);
            // In the point, the tide document is the saved point's full week of 192 predictions,
            // the same count as after a plain tap.
            QCOMPARE(s.screen->tides()->document.value_or(QJsonObject()).value("predictions").toArray().size(), 192);
        }
        // The older load raised nothing once replaced: the only alerts since
        // the first tap are the hazard alerts of what shows now.
        for (const QString& title : titles(s.p->alerts()).mid(2)) QCOMPARE(title, QStringLiteral("NWS ALERT"));
    }

    void offshoreHandOver()
    {
        // The point lookup always fails, the layer 5 lookup is empty, and only layer 6 finds a
        // zone: GMZ013.
        QJsonArray routes{
            QJsonObject{{"host", "forecast.weather.gov"},
                        {"path", "/MapClick.php"},
                        {"body", R"({"message":"There was an error with your request"})"}},
            QJsonObject{{"host", "gis.weather.gov"},
                        {"path", "/arcgis/rest/services/NWS/nws_reference_map/MapServer/5/query"},
                        {"file", "arcgis/empty.json"}},
            QJsonObject{{"host", "gis.weather.gov"},
                        {"path", "/arcgis/rest/services/NWS/nws_reference_map/MapServer/6/query"},
                        {"file", "arcgis/layer6_GMZ013.json"}},
        };
        QVERIFY(m_server.setRoutes(routes));
        Screen s(m_server);
        QSignalSpy segues(s.screen.get(), &ForecastScreen::performSegue);
        // A tap in open water must hand over to the offshore view through one "showOffshore"
        // segue, and raise the offshore alert.
        s.tap(27.0, -92.0);
        QCOMPARE(segues.size(), 1);
        QCOMPARE(segues.first().first().toString(), QStringLiteral("showOffshore"));
        QCOMPARE(s.p->alerts().title(), QStringLiteral("Offshore Zone Forecast"));
        // The alert ends by naming the support address from the settings.
        QVERIFY(s.p->alerts().message().endsWith("Feel free to email me at " + s.p->settings().supportAddress + "."));
        // The screen itself stays in its empty look: the tap prompt is showing and the panel has
        // zero height.
        QVERIFY(s.screen->tapPromptVisible());
        QCOMPARE(s.screen->panelHeight(), 0);
    }

    void panelHeights_data()
    {
        // Each view size gives a fixed panel height: 350 for a phone, 200 for a small phone and
        // 520 for a tablet.
        QTest::addColumn<QSizeF>("view");
        QTest::addColumn<int>("height");
        QTest::newRow("phone") << QSizeF(390, 844) << 350;
        QTest::newRow("small phone") << QSizeF(320, 480) << 200;
        QTest::newRow("tablet") << QSizeF(820, 1180) << 520;
    }
    void panelHeights()
    {
        QFETCH(QSizeF, view);
        QFETCH(int, height);
        TestPlatform p(m_server.prefix());
        QVERIFY(p->embeddedBackend().open());
        p->device().setViewSize(view);
        // A saved coordinate makes start-up load that point with no tap, reaching "point" by
        // itself.
        p->defaults().setFloat(tw::keys::kSavedLatitude, 37.99f);
        p->defaults().setFloat(tw::keys::kSavedLongitude, -75.01f);
        ForecastScreen screen(*p);
        screen.attach();
        screen.setReady();
        QTRY_COMPARE(screen.state(), QStringLiteral("point"));
        // Polled, since the height may be set after the state changes. The full height must then
        // equal the shown height.
        QTRY_COMPARE(screen.panelHeight(), height);
        QCOMPARE(screen.fullPanelHeight(), height);
    }

    void rowHeights_data()
    {
        // Pins the row height for each text height and device kind. The 33.6 row gives the same 51
        // as 34, and no text still gives 17.
        QTest::addColumn<double>("text");
        QTest::addColumn<bool>("tablet");
        QTest::addColumn<int>("row");
        QTest::newRow("phone, 50 points of text") << 50.0 << false << 68;
        QTest::newRow("phone, 34 points of text") << 34.0 << false << 51;
        QTest::newRow("phone, 33.6 rounds to 34") << 33.6 << false << 51;
        QTest::newRow("tablet, 50 points of text") << 50.0 << true << 96;
        QTest::newRow("no text") << 0.0 << false << 17;
    }
    void rowHeights()
    {
        QFETCH(double, text);
        QFETCH(bool, tablet);
        QFETCH(int, row);
        QCOMPARE(tw::PeriodList::rowHeightFor(text, tablet), row);
    }

    void pageRowResets()
    {
        Screen s(m_server);
        s.tap(37.99, -75.01);
        auto* pages = s.screen->pages();
        // Moves to page 2 and records the row's generation, so the next tap's rebuild can be seen.
        pages->setCurrentIndex(2);
        const int generation = pages->generation();
        // Two requests for one index give two pages, each from the records.
        auto* a = pages->pageAt(0);
        auto* b = pages->pageAt(0);
        QVERIFY(a != b);
        QCOMPARE(a->weather()->station(), b->weather()->station());
        // Out-of-range neighbours are -1: there is nothing before page 0 and nothing after the
        // last page, 2.
        QCOMPARE(pages->indexBefore(0), -1);
        QCOMPARE(pages->indexAfter(2), -1);
        QCOMPARE(pages->indexAfter(1), 2);
        // There is no page 3, so pageAt returns null.
        QVERIFY(!pages->pageAt(3));
        // A new point rebuilds the row from page 0.
        s.tap(38.2, -74.8);
        // A new point raises the generation and puts the row back at page 0, with three pages.
        QVERIFY(pages->generation() > generation);
        QCOMPARE(pages->currentIndex(), 0);
        QCOMPARE(pages->numberOfPages(), 3);
        // Page 2 is the rating panel, not a weather page.
        QVERIFY(pages->pageAt(2)->ratePanelVisible());
        QVERIFY(!pages->pageAt(2)->weatherVisible());
    }

    void pagesOnEmptyRecords()
    {
        TestPlatform p;
        // No server prefix is given, so the pages are built with no records to show.
        tw::PeriodIcons icons(*p);
        // Index 0 builds a period page and index 1 a tides page. The fourth argument is the tide
        // record, which is null here.
        tw::ForecastPage periods(*p, icons, nullptr, nullptr, 0);
        periods.viewDidLoad();
        QVERIFY(periods.noDataVisible());
        QCOMPARE(periods.noDataText(), QStringLiteral("No Weather Results Found"));
        tw::ForecastPage tides(*p, icons, nullptr, nullptr, 1);
        tides.viewDidLoad();
        QVERIFY(tides.noTideVisible());
        QVERIFY(!tides.tideForecastButtonVisible());
        // An error document has entries but no predictions: the empty state.
        tw::TideRecord tideRecord(*p);
        // The document is not empty, yet with no predictions array the page must still show its
        // no-tide state.
        tideRecord.document = QJsonObject{{"error", QJsonObject{{"message", "No Predictions data was found."}}}};
        tw::ForecastPage errorPage(*p, icons, nullptr, &tideRecord, 1);
        errorPage.viewDidLoad();
        QVERIFY(errorPage.noTideVisible());
    }

    void zoneRowsAndIconsOfTheList()
    {
        TestPlatform p(m_server.prefix());
        tw::PeriodIcons icons(*p);
        tw::ForecastPoint station(*p);
        // Two periods, each with an icon link. The second link is not a web address.
        station.weatherTimeArray = {"Today", "Tonight"};
        station.weatherText = {"Sunny.", "Clear."};
        station.iconLinks = {"http://forecast.weather.gov/images/wtf/medium/m_few.png", "javascript:alert(1)"};
        tw::PeriodList list(*p, icons);
        list.setStation(&station);
        QCOMPARE(list.rowText(0), QStringLiteral("Today - Sunny."));
        // Setting isZone drops the time and dash: zone rows are the text alone.
        station.isZone = true;
        QCOMPARE(list.rowText(0), QStringLiteral("Sunny."));
        (void)list.rows();
        // Polled, because the icon fetch started by rows() completes later.
        QTRY_COMPARE(icons.state(station.iconLinks.at(0)), tw::PeriodIcons::State::Ready);
        // An address that is not a web address is never fetched.
        QCOMPARE(icons.state(station.iconLinks.at(1)), tw::PeriodIcons::State::Failed);
        const QVariantList rows = list.rows();
        QVERIFY(rows.at(0).toMap().value("icon").toString().startsWith("image://periodicons/"));
        QVERIFY(rows.at(1).toMap().value("icon").toString().isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the test without a GUI application.
QTEST_GUILESS_MAIN(TestForecastScreen)
#include "tst_forecast_screen.moc"
