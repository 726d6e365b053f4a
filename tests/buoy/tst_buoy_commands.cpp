// The buoy, wave-model and lightstation commands against the fixture server.
#include "CliRunner.h"
#include "FixtureServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class TestBuoyCommands : public QObject {
    Q_OBJECT
    FixtureServer m_server;
    // Carries the service prefix into every command; tests that need more copy it and add to it.
    QProcessEnvironment m_env;
    // Kept so a test that swaps the routes can restore them.
    QJsonArray m_routes;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // Each route serves a fixture file for a host and path, and for the lightstation page also
        // a query.
        m_routes = QJsonArray{
            QJsonObject{
                {"host", "www.ndbc.noaa.gov"}, {"path", "/data/realtime2/44017.txt"}, {"file", "ndbc/44017.txt"}},
            QJsonObject{
                {"host", "www.ndbc.noaa.gov"}, {"path", "/data/realtime2/41002.txt"}, {"file", "ndbc/41002.txt"}},
            QJsonObject{
                {"host", "nomads.ncep.noaa.gov"},
                {"path", "/pub/data/nccf/com/gfs/prod/gfs.20220912/06/wave/station/bulls.t06z/gfswave.44097.bull"},
                {"file", "wavemodel/gfswave.44097.bull"}},
            QJsonObject{{"host", "weather.gc.ca"},
                        {"path", "/marine/weatherConditions-lightstation_e.html"},
                        {"query", "mapID=02&siteID=16200"},
                        {"file", "lightstation/three_bulletins.html"}},
        };
        QVERIFY(m_server.setRoutes(m_routes));
        // Points the command-line tool at the fixture server instead of the real services.
        m_env.insert("TIDEWREN_SERVICE_PREFIX", m_server.prefix());
    }

    void buoyReadsTheHeadOfTheRealFile_data()
    {
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("windDirection");
        // The expected wind direction carries a degree sign after the number.
        QTest::newRow("hourly") << "44017" << QStringLiteral("80\u00b0");
        QTest::newRow("ten-minute") << "41002" << QStringLiteral("160\u00b0");
    }
    void buoyReadsTheHeadOfTheRealFile()
    {
        QFETCH(QString, station);
        QFETCH(QString, windDirection);
        QTemporaryDir dir;
        // Clearing the log makes log().last() this run's request.
        m_server.clearLog();
        // Runs the tool with dir as its working place; the result gives the exit code, the JSON
        // printed and the error output.
        const CliResult r = runCli(dir.path(), {"buoy", station}, m_env);
        QCOMPARE(r.exitCode, 0);
        const QJsonObject o = r.value().toObject();
        QCOMPARE(o["success"].toBool(), true);
        QCOMPARE(o["number"].toString(), station);
        QCOMPARE(o["year"].toString(), QStringLiteral("2018"));
        QCOMPARE(o["windDirection"].toString(), windDirection);
        QCOMPARE(o["waveHeightHistoryArray"].toArray().size(), 12);
        QVERIFY(o["dateFromWater"].toString().endsWith("Z"));
        // The reported request is the real service URL, even though the fixture server answered
        // it.
        QCOMPARE(o["request"].toString(), "https://www.ndbc.noaa.gov/data/realtime2/" + station + ".txt");
        QFile whole(QStringLiteral(TIDEWREN_FIXTURES_DIR "/ndbc/") + station + ".txt");
        const qint64 served = m_server.log().last()["bytesSent"].toInteger();
        // At most a twentieth of the file may be sent, so the command reads only its head; a
        // 100000-byte file allows 5000 bytes.
        QVERIFY2(served * 20 <= whole.size(), qPrintable(QString::number(served)));
        // The command's own byte count must equal what the server logged as sent.
        QCOMPARE(o["bytesReceived"].toInteger(), served);
    }

    void buoyMissingFileFails()
    {
        QTemporaryDir dir;
        // No route serves 45007, so the fetch fails and the tool exits with 1.
        const CliResult r = runCli(dir.path(), {"buoy", "45007"}, m_env);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.value()["success"].toBool(), false);
    }

    void waveModelFromTheNewestCycle()
    {
        QTemporaryDir dir;
        QProcessEnvironment env = m_env;
        // The fixed clock makes 2022-09-12 06z the newest cycle, which is the one path the routes
        // serve.
        env.insert("TIDEWREN_NOW", "2022-09-12T12:00:00Z");
        const CliResult r = runCli(dir.path(), {"wavemodel", "44097"}, env);
        QCOMPARE(r.exitCode, 0);
        const QJsonObject o = r.value().toObject();
        QCOMPARE(o["signal"].toString(), QStringLiteral("completion"));
        QCOMPARE(o["bulletinSource"].toString(), QStringLiteral("first"));
        QCOMPARE(o["source"].toString(), QStringLiteral("service"));
        QCOMPARE(o["fetchedAt"].toString(), QStringLiteral("2022-09-12T12:00:00Z"));
        QCOMPARE(o["year"].toString(), QStringLiteral("2022"));
        QCOMPARE(o["month"].toString(), QStringLiteral("09"));
        QCOMPARE(o["UTCRuNDay"].toString(), QStringLiteral("12"));
        // 190 rows, the first dated at the run itself, 06:00 UTC.
        QCOMPARE(o["data"].toArray().size(), 190);
        QCOMPARE(o["data"][0]["date"].toString(), QStringLiteral("2022-09-12T06:00:00Z"));
        QCOMPARE(o["data"][0]["hour"].toString(), QStringLiteral("6"));
        // The first source answered, so only one request was made.
        QCOMPARE(o["requests"].toArray().size(), 1);
    }

    void waveModelWithNeitherSource()
    {
        QTemporaryDir dir;
        QProcessEnvironment env = m_env;
        // Three days later the 06z bulletin is not the newest any more: nothing answers.
        env.insert("TIDEWREN_NOW", "2022-09-15T12:00:00Z");
        const CliResult r = runCli(dir.path(), {"wavemodel", "44097"}, env);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.value()["signal"].toString(), QStringLiteral("completion"));
        QVERIFY(r.value()["bulletinSource"].isNull());
        QVERIFY(r.value()["source"].isNull());
        QVERIFY(r.value()["fetchedAt"].isNull());
        QCOMPARE(r.value()["requests"].toArray().size(), 2);
    }

    void waveModelStaleWithoutSecond()
    {
        // The first source answers with a bulletin three days old, the second
        // with nothing: the stale forecast is kept and the delegate is told.
        QTemporaryDir dir;
        const QString settings = dir.filePath("settings.json");
        QFile f(settings);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The settings file replaces both source URLs; {station} is filled with the station
        // number.
        f.write(QJsonDocument(QJsonObject{{"waveModelFirstUrl", "https://wave.test/{station}.bull"},
                                          {"waveModelSecondUrl", "https://wave.test/second/{station}.bull"}})
                    .toJson());
        f.close();
        // Only the first source's URL is served now, and the second gets no answer.
        QVERIFY(m_server.setRoutes(QJsonArray{
            QJsonObject{{"host", "wave.test"}, {"path", "/44097.bull"}, {"file", "wavemodel/gfswave.44097.bull"}}}));
        QProcessEnvironment env = m_env;
        env.insert("TIDEWREN_NOW", "2022-09-15T12:00:00Z");
        env.insert("TIDEWREN_SETTINGS", settings);
        const CliResult r = runCli(dir.path(), {"wavemodel", "44097"}, env);
        // Restored before any check, because a failing QCOMPARE returns at once and would leave
        // later tests with these routes.
        QVERIFY(m_server.setRoutes(m_routes));
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.value()["signal"].toString(), QStringLiteral("noForecastAvailable"));
        QCOMPARE(r.value()["bulletinSource"].toString(), QStringLiteral("first"));
        // The stale bulletin came from the service in this run.
        QCOMPARE(r.value()["source"].toString(), QStringLiteral("service"));
        // The stale bulletin's 190 rows are still delivered along with the failure signal.
        QCOMPARE(r.value()["data"].toArray().size(), 190);
        QCOMPARE(r.value()["requests"].toArray().size(), 2);
        // err holds the tool's error output, matched by a substring.
        QVERIFY2(r.err.contains("error: only a stale wave-model forecast"), r.err.constData());
    }

    void lightstations()
    {
        QTemporaryDir dir;
        const CliResult r = runCli(dir.path(), {"lightstations"}, m_env);
        QCOMPARE(r.exitCode, 0);
        // lightHouseNumberArray holds the count of bulletins on the page, 3 here, not an array.
        QCOMPARE(r.value()["lightHouseNumberArray"].toInt(), 3);
        QCOMPARE(r.value()["lightHouseTitleArray"][0].toString(), QStringLiteral("W. Vancouver & N. Shore"));
        QCOMPARE(r.value()["lightHouseDataArray"].toArray().size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestBuoyCommands)
#include "tst_buoy_commands.moc"
