// Both forecast commands against the fixture server, as a user runs them.
#include "CliRunner.h"
#include "FixtureServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// Each test uses its own temporary data directory; the server and environment are set up once and
// shared.
class TestForecastCommands : public QObject {
    Q_OBJECT
    FixtureServer m_server;
    // Added to the runs that need the network. Runs that only read stored defaults leave it out.
    QProcessEnvironment m_env;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // The lat patterns match the six-decimal form the tool sends: 37.99 passes through a float
        // and becomes 37.990002. Other points get the lat=.* error body. Zone PZZ545 with the
        // exact text-only query gets the text page, and any other zone code gets the graphical
        // page.
        QVERIFY(m_server.setRoutes(QJsonArray{
            QJsonObject{{"host", "forecast.weather.gov"},
                        {"path", "/MapClick.php"},
                        {"queryPattern", "lat=37\\.990002&lon=-75\\.010002&.*"},
                        {"file", "mapclick/point_ANZ650.json"}},
            QJsonObject{{"host", "forecast.weather.gov"},
                        {"path", "/MapClick.php"},
                        {"queryPattern", "lat=33\\.209999&lon=-87\\.540001&.*"},
                        {"file", "mapclick/point_ALZ023.json"}},
            QJsonObject{{"host", "forecast.weather.gov"},
                        {"path", "/MapClick.php"},
                        {"queryPattern", "lat=.*"},
                        {"body", R"({"message":"There was an error with your request"})"}},
            QJsonObject{{"host", "forecast.weather.gov"},
                        {"path", "/MapClick.php"},
                        {"query", "zoneid=PZZ545&TextType=1&FcstType=json"},
                        {"file", "mapclick/zone_PZZ545_textonly.html"}},
            QJsonObject{{"host", "forecast.weather.gov"},
                        {"path", "/MapClick.php"},
                        {"queryPattern", "zoneid=.*"},
                        {"file", "mapclick/zone_PZZ545_graphical.html"}},
        }));
        m_env.insert("TIDEWREN_SERVICE_PREFIX", m_server.prefix());
        // A fixed zone keeps the time strings the tool formats the same on any machine.
        m_env.insert("TZ", "UTC");
    }

    void pointForecastLoadsAndPersists()
    {
        QTemporaryDir dir;
        const CliResult r = runCli(dir.path(), {"forecast", "37.99", "-75.01"}, m_env);
        QCOMPARE(r.exitCode, 0);
        const QJsonObject o = r.value().toObject();
        QCOMPARE(o["success"].toBool(), true);
        QCOMPARE(o["latitude"].toDouble(), 37.99);
        QCOMPARE(o["stationIdString"].toString(), QStringLiteral("17NM E Chincoteague VA"));
        QCOMPARE(o["updatedAtString"].toString(), QStringLiteral("11/03 10:43 AM"));
        QCOMPARE(o["weatherText"].toArray().size(), 9);
        QCOMPARE(o["hazArray"].toArray(), QJsonArray{"Small Craft Advisory"});
        QCOMPARE(o["zone"].toString(), QStringLiteral("ANZ650"));
        QCOMPARE(o["isZone"].toBool(), false);
        // Both coordinates appear in their six-decimal single-precision form.
        QCOMPARE(o["request"].toString(), QStringLiteral("https://forecast.weather.gov/MapClick.php?lat=37.990002&lon="
                                                         "-75.010002&unit=0&lg=english&FcstType=json&TextType=1"));
        const CliResult saved = runCli(dir.path(), {"defaults", "get", "KZDLatitude"});
        QCOMPARE(saved.value()["type"].toString(), QStringLiteral("float"));
        // The latitude is stored as a float, so it is compared with 37.99 rounded to single
        // precision.
        QCOMPARE(saved.value()["value"].toDouble(), double(37.99f));

        // The zone command then uses the zone the point forecast stored.
        const CliResult zone = runCli(dir.path(), {"zone"}, m_env);
        QCOMPARE(zone.exitCode, 1); // ANZ650 is answered with the graphical page
        QCOMPARE(zone.value()["stationIdString"].toString(), QStringLiteral("Zone: ANZ650"));
        QCOMPARE(zone.value()["iconLinks"].toArray().size(), 0); // a new record: nothing from the point
    }

    void rawServerLayoutParses()
    {
        QTemporaryDir dir;
        const CliResult r = runCli(dir.path(), {"forecast", "33.21", "-87.54"}, m_env);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["stationIdString"].toString(), QStringLiteral("2 Miles S Tuscaloosa AL"));
        QCOMPARE(r.value()["updatedAtString"].toString(), QStringLiteral("02/02 4:06 PM"));
        QCOMPARE(r.value()["weatherTimeArray"].toArray().size(), 13);
    }

    void serviceErrorFailsWithoutSaving()
    {
        QTemporaryDir dir;
        // The point 10, 10 matches no point fixture, so the catch-all error body answers it.
        const CliResult r = runCli(dir.path(), {"forecast", "10", "10"}, m_env);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.value()["success"].toBool(), false);
        QCOMPARE(r.value()["zone"].toString(), QString());
        // Type "absent" shows that the failed run wrote no latitude at all.
        QCOMPARE(runCli(dir.path(), {"defaults", "get", "KZDLatitude"}).value()["type"].toString(),
                 QStringLiteral("absent"));
    }

    // An answer without forecast periods is a failure through the real
    // client: it replaces neither the kept forecast nor the saved point.
    void anAnswerWithoutPeriodsReplacesNothing_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("empty object") << "{}";
        QTest::newRow("data null") << R"({"data":null})";
        QTest::newRow("error document of another kind") << R"({"status":500,"title":"Unexpected Problem"})";
        QTest::newRow("no periods") << R"({"location":{"zone":"ANZ111"},"data":{"text":[]}})";
    }
    void anAnswerWithoutPeriodsReplacesNothing()
    {
        QFETCH(QString, body);
        // A server of its own, so the routes replaced here leave m_server's routes untouched for
        // the other tests.
        FixtureServer server;
        QVERIFY(server.start());
        const QJsonObject good{{"host", "forecast.weather.gov"},
                               {"path", "/MapClick.php"},
                               {"queryPattern", "lat=37\\.990002&lon=-75\\.010002&.*"},
                               {"file", "mapclick/point_ANZ650.json"}};
        QVERIFY(server.setRoutes(QJsonArray{good}));
        QProcessEnvironment env = m_env;
        env.insert("TIDEWREN_SERVICE_PREFIX", server.prefix());
        QTemporaryDir dir;
        // The first run succeeds and stores the forecast, point and zone that the runs below must
        // leave in place.
        QCOMPARE(runCli(dir.path(), {"forecast", "37.99", "-75.01"}, env).exitCode, 0);

        // The same point, then another one, answered without periods.
        QVERIFY(server.setRoutes(QJsonArray{QJsonObject{
            {"host", "forecast.weather.gov"}, {"path", "/MapClick.php"}, {"queryPattern", "lat=.*"}, {"body", body}}}));
        // The stored point and a new one are both tried: neither a refresh nor a new point may
        // overwrite what is kept.
        for (const QStringList& point : {QStringList{"37.99", "-75.01"}, QStringList{"38.5", "-74.5"}}) {
            const CliResult r = runCli(dir.path(), QStringList{"forecast"} + point, env);
            QCOMPARE(r.exitCode, 1);
            QCOMPARE(r.value()["success"].toBool(), false);
            QCOMPARE(r.value()["failure"].toString(), QStringLiteral("unreadable"));
            QCOMPARE(r.value()["weatherText"].toArray().size(), 0);
            QVERIFY(r.err.contains("error: "));
        }

        // --offline reads the kept forecast; its 9 texts are the ones from the first run.
        const CliResult offline = runCli(dir.path(), {"--offline", "forecast", "37.99", "-75.01"}, env);
        QCOMPARE(offline.exitCode, 0);
        QCOMPARE(offline.value()["weatherText"].toArray().size(), 9);
        const CliResult lat = runCli(dir.path(), {"defaults", "get", "KZDLatitude"});
        // Still the first point, not 38.5 from the failed run.
        QCOMPARE(lat.value()["value"].toDouble(), double(37.99f));
        QCOMPARE(runCli(dir.path(), {"defaults", "get", "zone"}).value()["value"].toString(), QStringLiteral("ANZ650"));
    }

    void zoneCommandStoresTheCodeFirst()
    {
        QTemporaryDir dir;
        // PZZ545 matches the exact text-only route, so this reads the text page rather than the
        // graphical one.
        const CliResult r = runCli(dir.path(), {"zone", "PZZ545"}, m_env);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["isZone"].toBool(), true);
        QCOMPARE(r.value()["stationIdString"].toString(), QStringLiteral("Zone: PZZ545"));
        QCOMPARE(r.value()["updatedAtString"].toString(), QStringLiteral("256 AM PDT MON JUN 20 2016"));
        QCOMPARE(r.value()["weatherText"].toArray().size(), 8);
        QCOMPARE(r.value()["request"].toString(),
                 QStringLiteral("https://forecast.weather.gov/MapClick.php?zoneid=PZZ545&TextType=1&FcstType=json"));
        // The zone given on the command line is now the stored zone.
        QCOMPARE(runCli(dir.path(), {"defaults", "get", "zone"}).value()["value"].toString(), QStringLiteral("PZZ545"));
    }

    void usage()
    {
        QTemporaryDir dir;
        // Exit code 2 means bad arguments, apart from the 1 of a failed forecast: a latitude past
        // 90, a non-number, and one zone argument too many.
        QCOMPARE(runCli(dir.path(), {"forecast", "91", "0"}).exitCode, 2);
        QCOMPARE(runCli(dir.path(), {"forecast", "x", "0"}).exitCode, 2);
        QCOMPARE(runCli(dir.path(), {"zone", "a", "b"}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestForecastCommands)
#include "tst_forecast_commands.moc"
