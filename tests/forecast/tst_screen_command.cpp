// `screen forecast`: the main screen run headless, as a script would, over
// the recorded demo answers.
#include "CliRunner.h"
#include "FixtureServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QStringList alertTitles(const QJsonValue& state)
{
    QStringList out;
    for (const QJsonValue& a : state["alerts"].toArray()) out << a["title"].toString();
    return out;
}

} // namespace

class TestScreenCommand : public QObject {
    Q_OBJECT
    FixtureServer m_server{QStringLiteral(TIDEWREN_FIXTURES_DIR)};
    QProcessEnvironment m_env;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QVERIFY(m_server.setRoutes(FixtureServer::demoRoutes()));
        m_env.insert("TIDEWREN_SERVICE_PREFIX", m_server.prefix());
        m_env.insert("TZ", "UTC");
    }

    // The point forecast service no longer answers with a forecast (an error
    // status, a page, its error message): the zone's part of the office's
    // coastal waters forecast shows, marked, with the zone's alerts.
    void aGonePointServiceGivesTheTextProduct_data()
    {
        QTest::addColumn<QJsonObject>("pointService");
        QTest::newRow("404") << QJsonObject{{"status", 404}, {"body", "Not Found"}};
        QTest::newRow("500") << QJsonObject{{"status", 500}, {"body", "<html>Internal Server Error</html>"}};
        QTest::newRow("a page") << QJsonObject{{"body", "<html><body>This service has been retired.</body></html>"}};
        QTest::newRow("error message") << QJsonObject{
            {"body", R"({"message":"There was an error with your request"})"}};
    }
    void aGonePointServiceGivesTheTextProduct()
    {
        QFETCH(QJsonObject, pointService);
        QJsonObject point = pointService;
        point["host"] = "forecast.weather.gov";
        point["path"] = "/MapClick.php";
        auto api = [](const QString& path, const QString& file) {
            return QJsonObject{{"host", "api.weather.gov"}, {"path", path}, {"file", "nwsapi/" + file}};
        };
        QVERIFY(m_server.setRoutes({
            point,
            QJsonObject{{"host", "mapservices.weather.noaa.gov"},
                        {"pathPattern", ".*/MapServer/5/query"},
                        {"file", "arcgis/marine_ANZ338.json"}},
            api("/zones", "zones-coastal-point-40.7033_-74.0170.geo.json"),
            api("/products/types/CWF/locations/OKX/latest", "products-cwf-okx-latest.json"),
            api("/alerts/active", "alerts-active-zone-ANZ338.geo.json"),
        }));
        QTemporaryDir dir;
        const CliResult r = runCli(dir.path(),
                                   {"--now", "2026-11-08T12:00:00Z", "screen", "forecast", "agree", "tap", "40.7033",
                                    "-74.0170", "alert-button", "1"},
                                   m_env);
        QVERIFY(m_server.setRoutes(FixtureServer::demoRoutes()));
        QCOMPARE(r.exitCode, 0);
        const QJsonValue s = r.value();
        QCOMPARE(s["state"].toString(), QStringLiteral("zone"));
        QCOMPARE(s["updated"].toString(),
                 QStringLiteral("Zone forecast from the NWS text product, issued 157 AM EST Sun Nov 8 2026"));
        const QJsonArray periods = s["pages"]["periods"].toArray();
        QCOMPARE(periods.size(), 11);
        QCOMPARE(periods[0]["text"].toString(),
                 QStringLiteral("...SMALL CRAFT ADVISORY IN EFFECT THROUGH MONDAY AFTERNOON..."));
        QVERIFY2(periods[1]["text"].toString().startsWith("Today ...W winds 15 to 20 kt"),
                 qPrintable(periods[1]["text"].toString()));
        QVERIFY(alertTitles(s).contains("NWS ALERT"));
        bool hazardShown = false;
        for (const QJsonValue& a : s["alerts"].toArray())
            hazardShown = hazardShown || a["buttons"].toArray().contains(QJsonValue("Small Craft Advisory"));
        QVERIFY(hazardShown);
        QVERIFY(!alertTitles(s).contains("Error - No Forecast Found"));
        // Its button opens the alert on the alerts screen, not the data
        // service's document in the browser.
        QCOMPARE(s["opened"].toArray(), QJsonArray());
        QCOMPARE(s["alertsScreen"]["opened"].toString(),
                 QStringLiteral("urn:oid:2.49.0.1.840.0.59e16cc8ba4c86b00bee7c5e08c327085a29588b.003.1"));
    }

    // The text product that stood in for a gone point service is kept: out
    // of reach, a tap on the same point (its zone looked up from the kept
    // answers) and the zone switch show it, marked.
    void aKeptTextProductStandsInOffline()
    {
        auto api = [](const QString& path, const QString& file) {
            return QJsonObject{{"host", "api.weather.gov"}, {"path", path}, {"file", "nwsapi/" + file}};
        };
        QVERIFY(m_server.setRoutes({
            QJsonObject{{"host", "forecast.weather.gov"}, {"path", "/MapClick.php"}, {"status", 404}},
            QJsonObject{{"host", "mapservices.weather.noaa.gov"},
                        {"pathPattern", ".*/MapServer/5/query"},
                        {"file", "arcgis/marine_ANZ338.json"}},
            api("/zones", "zones-coastal-point-40.7033_-74.0170.geo.json"),
            api("/products/types/CWF/locations/OKX/latest", "products-cwf-okx-latest.json"),
            api("/alerts/active", "alerts-active-zone-ANZ338.geo.json"),
        }));
        QTemporaryDir dir;
        const QStringList tap{"screen", "forecast", "agree", "tap", "40.7033", "-74.0170"};
        CliResult r = runCli(dir.path(), QStringList{"--now", "2026-11-08T12:00:00Z"} + tap, m_env);
        QVERIFY(m_server.setRoutes(FixtureServer::demoRoutes()));
        QCOMPARE(r.value()["state"].toString(), QStringLiteral("zone"));
        const QStringList offline{"--offline", "--now", "2026-11-08T18:00:00Z", "screen", "forecast"};
        for (const QStringList& actions : {QStringList{"tap", "40.7033", "-74.0170"}, QStringList{"zone"}}) {
            r = runCli(dir.path(), offline + actions, m_env);
            QCOMPARE(r.exitCode, 0);
            const QJsonValue s = r.value();
            QCOMPARE(s["state"].toString(), QStringLiteral("zone"));
            QCOMPARE(s["title"].toString(), QStringLiteral("Zone: ANZ338"));
            QCOMPARE(s["offline"].toString(), QStringLiteral("Offline \u2014 showing data from 12:00, 6 h ago"));
            QVERIFY(s["pages"]["periods"].toArray().size() > 5);
            QVERIFY(!alertTitles(s).contains("No Zone Forecast Found"));
        }
    }

    // Where trust is made: a first start without a connection, a new point
    // offline, and a kept forecast two days later.
    void theOfflineWalk()
    {
        QTemporaryDir dir;
        // A first start offline: the example station is named and has no
        // reading yet; nothing reads as a calm of zeros.
        CliResult r = runCli(dir.path(), {"--offline", "--now", "2018-11-03T12:00:00Z", "screen", "buoy"}, m_env);
        QCOMPARE(r.exitCode, 1);
        QJsonValue s = r.value();
        QCOMPARE(s["title"].toString(), QStringLiteral("SOUTH MICHIGAN (EXAMPLE) - 45007"));
        QCOMPARE(s["updated"].toString(), QStringLiteral("No report yet"));
        QVERIFY(s["offline"].toString().startsWith("Offline"));
        for (const char* value :
             {"waterTemp", "airTemp", "sigWaveHeight", "pressure", "windSpeed", "windDirection", "gust"})
            QCOMPARE(s["summary"][value].toString(), QStringLiteral("--"));

        // Online: a point, and the alerts of its zone (they know their ends:
        // the advisory runs until 6 AM EST on the 4th).
        QJsonArray routes{QJsonObject{
            {"host", "api.weather.gov"}, {"path", "/alerts/active"}, {"file", "demo/alerts_ANZ650.geo.json"}}};
        for (const QJsonValue& v : FixtureServer::demoRoutes()) routes.append(v);
        QVERIFY(m_server.setRoutes(routes));
        r = runCli(dir.path(),
                   {"--now", "2018-11-03T12:00:00Z", "screen", "forecast", "agree", "tap", "37.99", "-75.01"}, m_env);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["pages"]["periods"][0]["text"].toString().section(" - ", 0, 0), QStringLiteral("Today"));
        r = runCli(dir.path(), {"--now", "2018-11-03T12:00:00Z", "screen", "alerts"}, m_env);
        QVERIFY(m_server.setRoutes(FixtureServer::demoRoutes()));
        QCOMPARE(r.value()["count"].toInt(), 1);

        // A new point offline: no forecast, but its tides, computed here.
        const QStringList later{"--offline", "--now", "2018-11-05T14:00:00Z", "screen", "forecast"};
        r = runCli(dir.path(), later + QStringList{"tap", "38.5", "-74.8"}, m_env);
        s = r.value();
        QCOMPARE(s["state"].toString(), QStringLiteral("empty"));
        QVERIFY(alertTitles(s).contains("NOAA Server Connection Issue"));
        QCOMPARE(s["pages"]["tides"]["source"].toString(), QStringLiteral("device"));
        QVERIFY(s["pages"]["tides"]["station"].toString().startsWith("Tides at "));
        QVERIFY(s["nextTide"].toString().startsWith("Next "));

        // Two days later: the kept forecast from its current period on, by
        // date; the advisory that ended on the 4th is not raised.
        r = runCli(dir.path(), later + QStringList{"refresh"}, m_env);
        s = r.value();
        QCOMPARE(s["state"].toString(), QStringLiteral("point"));
        const QJsonArray periods = s["pages"]["periods"].toArray();
        QCOMPARE(periods.size(), 5);
        QStringList names;
        for (const QJsonValue& p : periods) names << p["text"].toString().section(" - ", 0, 0);
        QCOMPARE(names, (QStringList{"Mon 11/5", "Mon 11/5 night", "Tue 11/6", "Tue 11/6 night", "Wed 11/7"}));
        QVERIFY(!alertTitles(s).contains("NWS ALERT"));

        // Without the alerts to tell its end, the hazard is said as it was
        // when the forecast was fetched, not as issued now.
        QTemporaryDir other;
        r = runCli(other.path(),
                   {"--now", "2018-11-03T12:00:00Z", "screen", "forecast", "agree", "tap", "37.99", "-75.01"}, m_env);
        QCOMPARE(r.exitCode, 0);
        r = runCli(other.path(), later + QStringList{"refresh"}, m_env);
        QString message;
        for (const QJsonValue& a : r.value()["alerts"].toArray())
            if (a["title"].toString() == QLatin1String("NWS ALERT")) message = a["message"].toString();
        QCOMPARE(message, QStringLiteral("\nWhen this forecast was fetched (3 Nov 12:00), the National Weather Service "
                                         "had an alert in force for this area:\n\nSmall Craft Advisory"));
    }

    // Today's places of the tides and the zone lookup are gone: a tap still
    // gets its tides and a zone from the old places, and the session asks
    // those first from then on.
    void theOldPlacesServeWhenTodaysAreGone()
    {
        auto gone = [](const QString& host) {
            return QJsonObject{{"host", host}, {"pathPattern", ".*"}, {"status", 404}, {"body", "Not Found"}};
        };
        QJsonArray routes{
            // No point forecast south of 37.6 N: the tap there takes the zone.
            QJsonObject{{"host", "forecast.weather.gov"},
                        {"path", "/MapClick.php"},
                        {"queryPattern", "lat=37\\.5.*"},
                        {"status", 404},
                        {"body", "Not Found"}},
            gone("mapservices.weather.noaa.gov"),
            gone("api.tidesandcurrents.noaa.gov"),
            QJsonObject{{"host", "gis.weather.gov"},
                        {"pathPattern", ".*/MapServer/8/query"},
                        {"file", "arcgis/layer8_PZZ545.json"}},
            QJsonObject{{"host", "gis.weather.gov"},
                        {"pathPattern", ".*/MapServer/[0-9]+/query"},
                        {"file", "arcgis/empty.json"}},
            QJsonObject{{"host", "tidesandcurrents.noaa.gov"},
                        {"path", "/api/datagetter"},
                        {"queryPattern", ".*product=predictions.*"},
                        {"file", "coops/predictions_h_week_demo.json"}},
            QJsonObject{{"host", "tidesandcurrents.noaa.gov"},
                        {"path", "/api/datagetter"},
                        {"file", "coops/water_level_8665530.json"}},
        };
        for (const QJsonValue& v : FixtureServer::demoRoutes()) routes.append(v);
        QVERIFY(m_server.setRoutes(routes));
        QTemporaryDir dir;
        const QStringList at{"--now", "2018-11-03T12:00:00Z", "screen", "forecast"};
        CliResult r = runCli(dir.path(), at + QStringList{"agree", "tap", "37.99", "-75.01"}, m_env);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QCOMPARE(r.value()["state"].toString(), QStringLiteral("point"));
        QCOMPARE(r.value()["pages"]["tides"]["count"].toInt(), 192);
        QCOMPARE(r.value()["pages"]["tides"]["source"].toString(), QStringLiteral("service"));

        r = runCli(dir.path(), at + QStringList{"tap", "37.59", "-122.9", "tap", "37.55", "-122.95"}, m_env);
        QVERIFY(m_server.setRoutes(FixtureServer::demoRoutes()));
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const QJsonValue s = r.value();
        QCOMPARE(s["state"].toString(), QStringLiteral("zone"));
        QCOMPARE(s["title"].toString(), QStringLiteral("Zone: PZZ545"));
        QCOMPARE(s["pages"]["periods"].toArray().size(), 8);
        // Today's lookup place is asked once in the session, the old one at each tap.
        QStringList lookups;
        for (const QJsonValue& u : s["requests"].toArray()) {
            const QUrl url(u.toString());
            if (url.path().endsWith("/query")) lookups << url.host() + " " + url.path().section('/', -2, -2);
        }
        QCOMPARE(lookups,
                 (QStringList{"mapservices.weather.noaa.gov 5", "gis.weather.gov 5", "gis.weather.gov 6",
                              "gis.weather.gov 8", "gis.weather.gov 5", "gis.weather.gov 6", "gis.weather.gov 8"}));
    }

    // A tap on land asks nothing and says so on the map; what was shown
    // stays, and a tap in the water takes the word away.
    void aTapOnLandAsksNothing()
    {
        QTemporaryDir dir;
        CliResult r = runCli(dir.path(), {"screen", "forecast", "agree", "tap", "40.5", "-77.5"}, m_env);
        QJsonValue s = r.value();
        QCOMPARE(s["mapNotice"].toString(), QStringLiteral("That point is on land — tap a point in the water"));
        QCOMPARE(s["requests"].toArray().size(), 0);
        QCOMPARE(alertTitles(s), (QStringList{"Terms & Conditions", "Welcome!"}));
        QCOMPARE(s["tapPromptVisible"].toBool(), true);

        r = runCli(dir.path(), {"screen", "forecast", "tap", "37.99", "-75.01", "tap", "39.0", "-76.9"}, m_env);
        QCOMPARE(r.exitCode, 0);
        s = r.value();
        QCOMPARE(s["mapNotice"].toString(), QStringLiteral("That point is on land — tap a point in the water"));
        QCOMPARE(s["title"].toString(), QStringLiteral("17NM E Chincoteague VA"));
        // The point, and its tides: hourly, the water level, highs and lows.
        QCOMPARE(s["requests"].toArray().size(), 4);

        // Near the shore counts as water: the Battery, at the tip of Manhattan.
        r = runCli(dir.path(), {"screen", "forecast", "tap", "40.7033", "-74.0170"}, m_env);
        QCOMPARE(r.value()["mapNotice"].toString(), QString());
        QVERIFY(!r.value()["requests"].toArray().isEmpty());
    }

    void firstUseThenATapThenTheZone()
    {
        QTemporaryDir dir;
        // First use: the prompts, the tap prompt, nothing loaded.
        CliResult r = runCli(dir.path(), {"screen", "forecast"}, m_env);
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.stderrIsOwn());
        QCOMPARE(r.value()["state"].toString(), QStringLiteral("empty"));
        QCOMPARE(alertTitles(r.value()), (QStringList{"Terms & Conditions", "Welcome!"}));
        QCOMPARE(r.value()["tapPromptVisible"].toBool(), true);
        QCOMPARE(r.value()["panelVisible"].toBool(), false);
        QCOMPARE(r.value()["pages"]["noDataText"].toString(), QStringLiteral("No Weather Results Found"));
        QCOMPARE(r.value()["requests"].toArray().size(), 0);

        // Agree, tap, press the hazard button.
        r = runCli(dir.path(), {"screen", "forecast", "agree", "tap", "37.99", "-75.01", "alert-button", "1"}, m_env);
        QCOMPARE(r.exitCode, 0);
        QJsonValue s = r.value();
        QCOMPARE(s["title"].toString(), QStringLiteral("17NM E Chincoteague VA"));
        QCOMPARE(s["updated"].toString(), QStringLiteral("Updated: 11/03 10:43 AM UTC"));
        QCOMPARE(s["leftButton"].toObject(), (QJsonObject{{"title", "Zone"}, {"enabled", true}}));
        QCOMPARE(s["panelHeight"].toInt(), 350);
        QCOMPARE(alertTitles(s).last(), QStringLiteral("NWS ALERT"));
        QCOMPARE(s["opened"].toArray().first().toString(),
                 QStringLiteral("http://forecast.weather.gov/showsigwx.php?warnzone=ANZ650&warncounty=marine"
                                "&firewxzone=&local_place1=17NM+E+Chincoteague+VA&product1=Small+Craft+Advisory"));
        const QJsonArray periods = s["pages"]["periods"].toArray();
        QCOMPARE(periods.size(), 9);
        QVERIFY(periods.first()["text"].toString().startsWith("Today - WNW wind 23 to 26 kt"));
        QCOMPARE(periods.first()["icon"].toString(),
                 QStringLiteral("http://forecast.weather.gov/images/wtf/medium/m_hi_shwrs.png"));
        QCOMPARE(s["pages"]["tides"]["count"].toInt(), 192);
        const QJsonArray pins = s["pins"].toArray();
        QCOMPARE(pins.size(), 2);
        QCOMPARE(pins.at(1)["type"].toString(), QStringLiteral("Tide"));

        // A new start loads the saved point; the left button shows its zone.
        r = runCli(dir.path(), {"screen", "forecast", "zone", "page", "2"}, m_env);
        QCOMPARE(r.exitCode, 0);
        s = r.value();
        QCOMPARE(s["title"].toString(), QStringLiteral("Zone: ANZ650"));
        QCOMPARE(s["titleColor"].toString(), QStringLiteral("purple"));
        QCOMPARE(s["screenTitle"].toString(), QStringLiteral("Zone Forecast"));
        QCOMPARE(s["leftButton"]["title"].toString(), QStringLiteral("Point"));
        QCOMPARE(s["pages"]["current"].toInt(), 2);
        // The zone's rows have no icons: not the point's, which were shown first.
        const QJsonArray zoneRows = s["pages"]["periods"].toArray();
        QCOMPARE(zoneRows.size(), 8);
        for (const QJsonValue& row : zoneRows) QVERIFY2(row["icon"].isNull(), qPrintable(row["icon"].toString()));
        bool zoneAsked = false;
        for (const QJsonValue& u : s["requests"].toArray())
            zoneAsked = zoneAsked || u.toString().contains("zoneid=ANZ650");
        QVERIFY(zoneAsked);
    }

    // The service out of reach (a port nobody listens on, or --offline):
    // the last data shown, marked offline with its age, the connection
    // alert once; another day's tides computed here.
    void outOfReachTheLastDataIsShownMarked()
    {
        QTemporaryDir dir;
        CliResult r =
            runCli(dir.path(),
                   {"--now", "2018-09-25T01:30:00Z", "screen", "forecast", "agree", "tap", "37.99", "-75.01"}, m_env);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["offline"].toString(), QString());
        QCOMPARE(r.value()["pages"]["tides"]["source"].toString(), QStringLiteral("service"));
        // The station named, and its highs and lows on its own clock: 01:30
        // UTC is still Monday evening there, so the next is Tuesday's.
        QCOMPARE(r.value()["pages"]["tides"]["station"].toString(),
                 QStringLiteral("Tides at Buntings Bridge, MD (8570691), 12.1 nm away"));
        QCOMPARE(r.value()["pages"]["tides"]["eventsSource"].toString(), QStringLiteral("service"));
        QCOMPARE(r.value()["nextTide"].toString(), QStringLiteral("Next high Tue 2:47 AM EDT, 4.2 ft"));
        QCOMPARE(r.value()["pages"]["tides"]["today"].toArray().size(), 0);

        QProcessEnvironment away = m_env;
        away.insert("TIDEWREN_SERVICE_PREFIX", "http://127.0.0.1:1");
        r = runCli(dir.path(), {"--now", "2018-09-25T04:45:00Z", "screen", "forecast"}, away);
        QCOMPARE(r.exitCode, 0);
        QJsonValue s = r.value();
        QCOMPARE(s["state"].toString(), QStringLiteral("point"));
        QCOMPARE(s["title"].toString(), QStringLiteral("17NM E Chincoteague VA"));
        QCOMPARE(s["offline"].toString(), QStringLiteral("Offline \u2014 showing data from 01:30, 3 h 15 min ago"));
        QCOMPARE(s["pages"]["periods"].toArray().size(), 9);
        QCOMPARE(s["pages"]["tides"]["source"].toString(), QStringLiteral("kept"));
        QCOMPARE(s["pages"]["tides"]["count"].toInt(), 192);
        QCOMPARE(s["pages"]["tides"]["eventsSource"].toString(), QStringLiteral("kept"));
        QCOMPARE(s["nextTide"].toString(), QStringLiteral("Next high 2:47 AM EDT, 4.2 ft"));
        QCOMPARE(s["pages"]["tides"]["note"].toString(), QStringLiteral("Times are EDT at the station"));
        QCOMPARE(s["pages"]["tides"]["today"].toArray(), (QJsonArray{"High 2:47 AM, 4.2 ft", "Low 8:51 AM, 2.4 ft",
                                                                     "High 3:17 PM, 4.6 ft", "Low 9:41 PM, 2.5 ft"}));
        QCOMPARE(alertTitles(s).count("NOAA Server Connection Issue"), 1);
        QVERIFY(!alertTitles(s).contains("Tide Error"));

        // Two days on, offline: the kept forecast, tides computed here, and
        // nothing sent.
        m_server.clearLog();
        r = runCli(dir.path(), {"--offline", "--now", "2018-09-27T04:45:00Z", "screen", "forecast"}, m_env);
        s = r.value();
        QCOMPARE(s["offline"].toString(), QStringLiteral("Offline \u2014 showing data from 25 Sep 01:30, 2 d 3 h ago"));
        QCOMPARE(s["pages"]["tides"]["source"].toString(), QStringLiteral("device"));
        QCOMPARE(s["pages"]["tides"]["sourceText"].toString(), QStringLiteral("tides computed on this device"));
        QCOMPARE(s["pages"]["tides"]["first"].toString(), QStringLiteral("2018-09-27 00:00"));
        QCOMPARE(s["pages"]["tides"]["count"].toInt(), 192);
        QCOMPARE(s["pages"]["tides"]["eventsSource"].toString(), QStringLiteral("device"));
        QVERIFY(s["nextTide"].toString().startsWith("Next "));
        QVERIFY(s["pages"]["tides"]["today"].toArray().size() >= 3);
        QCOMPARE(m_server.log().size(), 0);

        // The Great Lakes screen: the kept reports, marked, and the alert
        // that the connection is down, once.
        const QStringList buoy{"screen", "buoy"};
        r = runCli(dir.path(), QStringList{"--now", "2018-09-25T01:30:00Z"} + buoy, m_env);
        QCOMPARE(r.value()["offline"].toString(), QString());
        r = runCli(dir.path(), QStringList{"--offline", "--now", "2018-09-25T04:45:00Z"} + buoy, m_env);
        s = r.value();
        QCOMPARE(s["title"].toString(), QStringLiteral("SOUTH MICHIGAN (EXAMPLE) - 45007"));
        QCOMPARE(s["summary"]["waterTemp"].toString(), QStringLiteral("66.9"));
        QCOMPARE(s["observedAge"].toString(), QStringLiteral("observed 3 h 55 min ago"));
        QCOMPARE(s["offline"].toString(), QStringLiteral("Offline \u2014 showing data from 01:30, 3 h 15 min ago"));
        QCOMPARE(alertTitles(s), QStringList{"No Connection"});
        QCOMPARE(
            s["alerts"][0]["message"].toString(),
            QStringLiteral("The station's data could not be reached. The data kept from its last load are shown."));

        // A station never read, offline: nothing kept, the same title, and
        // the screen ends showing no new station.
        r = runCli(dir.path(),
                   QStringList{"--offline", "--now", "2018-09-25T04:45:00Z"} + buoy + QStringList{"pick", "45005"},
                   m_env);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(alertTitles(r.value()), (QStringList{"No Connection", "No Connection"}));
        QCOMPARE(r.value()["alerts"][1]["message"].toString(),
                 QStringLiteral("The station's data could not be reached. Check the connection and try again."));
    }

    void theGreatLakesScreenPicksAStation()
    {
        QTemporaryDir dir;
        const QStringList at{"--now", "2018-09-25T01:30:00Z", "screen", "buoy"};
        // First start: the example station, its summary and trend.
        CliResult r = runCli(dir.path(), at, m_env);
        QCOMPARE(r.exitCode, 0);
        QJsonValue s = r.value();
        QCOMPARE(s["title"].toString(), QStringLiteral("SOUTH MICHIGAN (EXAMPLE) - 45007"));
        QCOMPARE(s["updated"].toString(), QStringLiteral("Last Updated: 09/25/18 12:50 AM UTC"));
        QCOMPARE(s["summary"]["waterTemp"].toString(), QStringLiteral("66.9"));
        QCOMPARE(s["summary"]["gust"].toString(), QStringLiteral("Gusting to 27 kts"));
        QCOMPARE(s["trend"]["xLabels"].toArray().size(), 12);
        QCOMPARE(s["trend"]["xLabels"].toArray().last().toString(), QStringLiteral("12:50 AM"));
        QCOMPARE(s["trend"]["values"].toArray().first().toDouble(), 4.59);
        QCOMPARE(s["pages"]["count"].toInt(), 4); // with the wave forecast's page
        QCOMPARE(s["pages"]["panel"].toString(), QStringLiteral("summary"));
        QCOMPARE(s["pins"].toArray().size(), 172);
        QCOMPARE(s["installation"]["loadsbc"].toInt(), 1);
        QVERIFY(s["installation"]["glName"].isNull());

        // A pick of the demo's stale station: the lightstation sections read
        // for the example station get their pages, then the last page.
        r = runCli(dir.path(), at + QStringList{"pick", "45005", "page", "3"}, m_env);
        QCOMPARE(r.exitCode, 0);
        s = r.value();
        QCOMPARE(s["title"].toString(), QStringLiteral("WEST ERIE - 16 NM NW of Lorain, OH - 45005"));
        QCOMPARE(s["pages"].toObject(), (QJsonObject{{"count", 7}, {"current", 3}, {"panel", "lightstation"}}));
        QVERIFY(s["waveForecast"].isNull()); // a stale forecast has no page
        QCOMPARE(s["installation"]["glNumber"].toString(), QStringLiteral("45005"));
        QCOMPARE(s["installation"]["loadsGL"].toInt(), 1);
        QJsonArray green;
        for (const QJsonValue& pin : s["pins"].toArray())
            if (pin["image"] == "greenButton") green.append(pin["number"]);
        QCOMPARE(green, QJsonArray{"45005"});

        // The pick is kept; a station that is not there is refused.
        r = runCli(dir.path(), at, m_env);
        QCOMPARE(r.value()["installation"]["loadsbc"].toInt(), 4); // one a completed load
        QCOMPARE(r.value()["pages"]["count"].toInt(), 4);          // nothing read before in this run
        QCOMPARE(r.value()["title"].toString(), QStringLiteral("WEST ERIE - 16 NM NW of Lorain, OH - 45005"));
        r = runCli(dir.path(), at + QStringList{"pick", "NOPE"}, m_env);
        QCOMPARE(r.exitCode, 2);
        r = runCli(dir.path(), at + QStringList{"wave"}, m_env);
        QCOMPARE(r.exitCode, 2);
    }

    // The page of a current forecast: the recorded bulletin (2022-09-12
    // 06Z) every three hours in feet, seen at UTC.
    void theGreatLakesScreenShowsTheWaveForecast()
    {
        QTemporaryDir dir;
        const QStringList at{"--now", "2018-09-25T01:30:00Z", "screen", "buoy", "pick", "45007", "page", "2"};
        const CliResult r = runCli(dir.path(), at, m_env);
        QCOMPARE(r.exitCode, 0);
        const QJsonValue s = r.value();
        QCOMPARE(s["pages"].toObject(), (QJsonObject{{"count", 4}, {"current", 2}, {"panel", "waveForecast"}}));
        const QJsonValue w = s["waveForecast"];
        QCOMPARE(w["run"].toString(), QStringLiteral("Wave model run 2022-09-12 06:00 UTC"));
        QCOMPARE(w["title"].toString(), QStringLiteral("Wave Height Forecast"));
        QCOMPARE(w["yTitle"].toString(), QStringLiteral("Wave Height (ft)"));
        // | 12  6 | 1.16 ...: 3.81 ft; 190 hourly rows, every third.
        QCOMPARE(w["values"].toArray().size(), 64);
        QCOMPARE(w["values"][0].toDouble(), 3.81);
        QCOMPARE(w["points"][0].toString(), QStringLiteral("Mon 6 AM, 3.8 ft"));
        QCOMPARE(w["xLabels"][0].toString(), QStringLiteral("Tue"));
        // | 12 12 | 1.07  1   |   1.07 13.5 296 |: noon, from the northwest.
        QCOMPARE(w["marks"][0].toObject(),
                 (QJsonObject{{"time", "Mon 12 PM"}, {"period", "13.5 s"}, {"direction", "NW"}}));
        QVERIFY(w["emptyText"].isNull());
        // The rate panel follows it.
        const CliResult rate = runCli(dir.path(), QStringList(at.begin(), at.end() - 1) << "3", m_env);
        QCOMPARE(rate.value()["pages"]["panel"].toString(), QStringLiteral("rate"));
    }

    void theSettingsRowsHeadless()
    {
        QTemporaryDir dir;
        CliResult r = runCli(dir.path(), {"screen", "settings", "rate"}, m_env);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["opened"].toArray(), QJsonArray{"https://tidewren.app/review"});
        QCOMPARE(alertTitles(r.value()), QStringList{"Please Wait..."});
        r = runCli(dir.path(), {"screen", "settings", "contact"}, m_env);
        QCOMPARE(
            r.value()["mail"].toObject(),
            (QJsonObject{{"to", "support@tidewren.app"}, {"subject", "Tidewren question"}, {"body", "Hello,\n\n"}}));
        r = runCli(dir.path(), {"screen", "settings", "share"}, m_env);
        QVERIFY(r.value()["clipboard"].toString().startsWith("The best Tidewren app.\n\n"));
        QVERIFY(r.value()["defaults"]["aagreeKZD2"].isNull());
        r = runCli(dir.path(), {"screen", "settings", "terms-agree"}, m_env);
        QCOMPARE(r.value()["defaults"]["aagreeKZD2"].toBool(), true);
        // The maker's other products are the operator's: none by default.
        QCOMPARE(runCli(dir.path(), {"screen", "settings", "store", "0"}, m_env).exitCode, 2);
        QFile products(dir.filePath("products.json"));
        QVERIFY(products.open(QIODevice::WriteOnly));
        products.write(
            QJsonDocument(
                QJsonObject{{"otherProducts",
                             QJsonArray{QJsonObject{{"name", "Tide Log"}, {"url", "https://example.org/tidelog"}},
                                        QJsonObject{{"name", "Knots"}, {"url", "https://example.org/knots"}}}}})
                .toJson());
        products.close();
        r = runCli(dir.path(), {"--settings", products.fileName(), "screen", "settings", "store", "1"}, m_env);
        QCOMPARE(r.value()["opened"].toArray(), QJsonArray{"https://example.org/knots"});
        QCOMPARE(
            runCli(dir.path(), {"--settings", products.fileName(), "screen", "settings", "store", "2"}, m_env).exitCode,
            2);
        QCOMPARE(runCli(dir.path(), {"screen", "settings"}, m_env).exitCode, 2);
        QCOMPARE(runCli(dir.path(), {"screen", "settings", "rate", "share"}, m_env).exitCode, 2);
    }

    void badActionsAreRefusedBeforeAnythingRuns()
    {
        QTemporaryDir dir;
        struct Case {
            QStringList args;
            const char* message;
        };
        const Case cases[] = {
            {{"screen"}, "screen takes a screen name"},
            {{"screen", "buoys"}, "unknown screen 'buoys'"},
            {{"screen", "forecast", "tap", "91", "0"}, "latitude"},
            {{"screen", "forecast", "tap", "37"}, "longitude"},
            {{"screen", "forecast", "jump"}, "unknown action 'jump'"},
            {{"screen", "forecast", "alert-button", "x"}, "button"},
        };
        for (const Case& c : cases) {
            const CliResult r = runCli(dir.path(), c.args, m_env);
            QCOMPARE(r.exitCode, 2);
            QVERIFY2(r.err.contains(c.message), r.err.constData());
            QVERIFY(r.out.isEmpty());
        }
        // An action on an alert that is not there names the problem.
        const CliResult r = runCli(dir.path(), {"screen", "forecast", "agree", "agree"}, m_env);
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.contains("the terms prompt is not open"));
    }
};

QTEST_GUILESS_MAIN(TestScreenCommand)
#include "tst_screen_command.moc"
