// --units: the observation commands keep the values as recorded and add
// them in the units asked for; without the flag nothing changes, whatever
// units are stored. `screen buoy` shows the stored units, as the window does.
#include "CliRunner.h"
#include "FixtureServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class TestUnitsFlag : public QObject {
    Q_OBJECT
    FixtureServer m_server{QStringLiteral(TIDEWREN_FIXTURES_DIR)};
    QProcessEnvironment m_env;

    // Writes the four unit choices through the CLI itself, so they are stored the way the settings
    // store them; each value goes in as a JSON string, hence the added quotes ("m/s" becomes
    // "\"m/s\""). A failing QCOMPARE here returns only from this helper.
    void storeMetric(const QString& dir)
    {
        for (const auto& [key, value] : {std::pair{"unitsWind", "m/s"}, std::pair{"unitsWaveHeight", "m"},
                                         std::pair{"unitsTemperature", "C"}, std::pair{"unitsPressure", "hPa"}}) {
            const CliResult r = runCli(dir, {"defaults", "set", key, QStringLiteral("\"%1\"").arg(value)}, m_env);
            QCOMPARE(r.exitCode, 0);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // The demo routes plus one more that serves the buoy's realtime file from the fixtures
        // directory.
        QJsonArray routes = FixtureServer::demoRoutes();
        routes.append(QJsonObject{
            {"host", "www.ndbc.noaa.gov"}, {"path", "/data/realtime2/44017.txt"}, {"file", "ndbc/44017.txt"}});
        QVERIFY(m_server.setRoutes(routes));
        // Every run gets this environment: requests go to the fixture server, and the fixed clock
        // and UTC zone keep the output the same from run to run.
        m_env.insert("TIDEWREN_SERVICE_PREFIX", m_server.prefix());
        m_env.insert("TIDEWREN_NOW", "2018-09-25T01:30:00Z");
        m_env.insert("TZ", "UTC");
    }

    void buoyAddsTheConvertedValuesOnlyWhenAsked()
    {
        // Each run on a data directory of its own: the same first fetch.
        QTemporaryDir dir, dir2, dir3;
        const CliResult plain = runCli(dir.path(), {"buoy", "44017"}, m_env);
        QCOMPARE(plain.exitCode, 0);
        // Without the flag the record carries no "converted" object at all.
        QVERIFY(!plain.value().toObject().contains("converted"));

        const CliResult metric = runCli(dir2.path(), {"--units", "metric", "buoy", "44017"}, m_env);
        QCOMPARE(metric.exitCode, 0);
        QJsonObject o = metric.value().toObject();
        // take() removes "converted", so what is left can be compared whole with the plain run.
        const QJsonObject converted = o.take("converted").toObject();
        // Everything else is what the record holds, as received.
        QCOMPARE(o, plain.value().toObject());
        // The record keeps the wind as the string it arrived as, while the converted copy holds
        // numbers.
        QCOMPARE(o["windSpeedString"].toString(), QStringLiteral("12.0"));
        QCOMPARE(converted["units"].toObject(),
                 (QJsonObject{{"wind", "m/s"}, {"wave", "m"}, {"temp", "C"}, {"pressure", "hPa"}}));
        // In metric the wind stays 12.0 and the wave height 2.2, the same numbers the record
        // holds.
        QCOMPARE(converted["windSpeedString"].toDouble(), 12.0);
        QCOMPARE(converted["windgust"].toDouble(), 14.0);
        QCOMPARE(converted["sigWvHtNow"].toDouble(), 2.2);
        QCOMPARE(converted["pressure"].toDouble(), 1032.4);
        QCOMPARE(converted["airTemp"].toDouble(), 16.5);
        QCOMPARE(converted["waterTemp"].toDouble(), 19.4);
        // The history has 12 values, and the last one matches the current wave height of 2.2.
        QCOMPARE(converted["waveHeightHistory"].toArray().size(), 12);
        QCOMPARE(converted["waveHeightHistory"].toArray().last().toDouble(), 2.2);

        // A list, after the command; what it does not name is the stored
        // choice (here none: the defaults).
        const CliResult mixed = runCli(dir3.path(), {"buoy", "44017", "--units", "wind=bft,temp=C"}, m_env);
        QCOMPARE(mixed.exitCode, 0);
        const QJsonObject c = mixed.value()["converted"].toObject();
        // Only wind and temp are named, so wave and pressure fall back to ft and inHg. That turns
        // 2.2 m into about 7.2 ft (2.2 × 3.28) and 1032.4 hPa into 30.49 inHg, while the wind of
        // 12.0 becomes 6 on the Beaufort scale.
        QCOMPARE(c["units"].toObject(),
                 (QJsonObject{{"wind", "bft"}, {"wave", "ft"}, {"temp", "C"}, {"pressure", "inHg"}}));
        QCOMPARE(c["windSpeedString"].toDouble(), 6.0);
        QCOMPARE(c["pressure"].toDouble(), 30.49);
        QCOMPARE(c["sigWvHtNow"].toDouble(), 7.2);
    }

    // Stored units change what the screens show, never the record's JSON.
    void storedUnitsLeaveTheRecordAlone()
    {
        QTemporaryDir dir, stored;
        // Both runs are the first fetch in a fresh directory, so their outputs can only differ
        // through the stored units. The test expects them to be byte for byte equal.
        const CliResult before = runCli(dir.path(), {"buoy", "44017"}, m_env);
        storeMetric(stored.path());
        const CliResult after = runCli(stored.path(), {"buoy", "44017"}, m_env);
        QCOMPARE(after.exitCode, 0);
        QCOMPARE(after.out, before.out);
    }

    void badUnitsAreUsageErrors_data()
    {
        // The arguments, and the start of the expected stderr.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown unit") << QStringList{"--units", "wind=furlongs", "buoy", "44017"}
                                      << "error: --units: 'furlongs' is no unit of wind";
        QTest::newRow("unknown form") << QStringList{"--units", "imperial", "buoy", "44017"}
                                      << "error: --units: 'imperial' is not metric, us or QUANTITY=UNIT,...";
        // The flag given last with nothing after it.
        QTest::newRow("no value") << QStringList{"buoy", "44017", "--units"} << "error: --units needs a value";
    }
    void badUnitsAreUsageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // The log is cleared so that an empty log afterwards shows a usage error fetches nothing.
        // Exit code 2 is kept apart from the runtime failures that exit with 1.
        m_server.clearLog();
        const CliResult r = runCli(dir.path(), args, m_env);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.startsWith(message.toUtf8()), r.err.constData());
        QVERIFY(r.out.isEmpty());
        QVERIFY(m_server.log().isEmpty()); // nothing asked
    }

    void theScreenShowsTheStoredUnits()
    {
        QTemporaryDir dir;
        const QStringList screen{"screen", "buoy"};
        CliResult r = runCli(dir.path(), screen, m_env);
        QCOMPARE(r.exitCode, 0);
        // With no flag and no stored choice there is no "units" key, and the texts are in knots.
        QVERIFY(!r.value().toObject().contains("units"));
        QCOMPARE(r.value()["summary"]["gust"].toString(), QStringLiteral("Gusting to 27 kts"));
        // The US output is kept so it can be compared with the stored-metric run at the end.
        const QByteArray us = r.out;

        // For one run: the texts in metric, and the units they are in.
        r = runCli(dir.path(), QStringList{"--units", "metric"} + screen, m_env);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["units"]["wind"].toString(), QStringLiteral("m/s"));
        QCOMPARE(r.value()["summary"]["gust"].toString(), QStringLiteral("Gusting to 14.0 m/s"));
        QCOMPARE(r.value()["summary"]["waterTemp"].toString(), QStringLiteral("19.4"));
        QCOMPARE(r.value()["trend"]["values"].toArray().last().toDouble(), 2.2);
        const CliResult kept = runCli(dir.path(), {"defaults", "get", "unitsWind"}, m_env);
        // The flag lasts for one run only, so the default still reads as absent.
        QCOMPARE(kept.value()["type"].toString(), QStringLiteral("absent")); // the flag stores nothing

        // Stored, as the settings store them: the same texts without the flag.
        storeMetric(dir.path());
        // Once metric is stored, the texts are metric with no flag. No "units" key is added, and
        // the output differs from the first run.
        r = runCli(dir.path(), screen, m_env);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(!r.value().toObject().contains("units"));
        QCOMPARE(r.value()["summary"]["gust"].toString(), QStringLiteral("Gusting to 14.0 m/s"));
        QCOMPARE(r.value()["summary"]["pressure"].toString(), QStringLiteral("1032.4"));
        QVERIFY(r.out != us);
    }
};

QTEST_GUILESS_MAIN(TestUnitsFlag)
#include "tst_units_flag.moc"
