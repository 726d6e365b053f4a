// The tide commands against the fixture server with the real answers.
#include "CliRunner.h"
#include "FixtureServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// Every CLI run reaches the fixture server through m_env; the routes decide the answers, and the
// server's log shows what was asked.
class TestTideCommands : public QObject {
    Q_OBJECT
    FixtureServer m_server;
    // Built once in initTestCase and passed to runs that must reach the fixture server; runs
    // without it use their own environment.
    QProcessEnvironment m_env;
    // Holds the settings file for the whole test run, since the member outlives every slot.
    QTemporaryDir m_dir;

    static QJsonObject route(const QString& stationPattern, const QString& product, const QString& file)
    {
        // The route matches requests to the prediction service whose query names a station
        // matching stationPattern and the given product, and answers with a fixture file; ".*"
        // matches any station.
        return QJsonObject{{"host", "api.tidesandcurrents.noaa.gov"},
                           {"path", "/api/prod/datagetter"},
                           {"queryPattern", QStringLiteral(".*station=%1&product=%2&.*").arg(stationPattern, product)},
                           {"file", file}};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // The water level for station 1111111 stalls 6 seconds while the settings allow 1, so that
        // request times out; this route is listed ahead of the catch-all water_level route that
        // also matches the station.
        QJsonObject stall{{"host", "api.tidesandcurrents.noaa.gov"},
                          {"path", "/api/prod/datagetter"},
                          {"queryPattern", ".*station=1111111&product=water_level&.*"},
                          {"stall", true},
                          {"stallSeconds", 6}};
        QVERIFY(m_server.setRoutes(QJsonArray{
            stall,
            route("8679598", "predictions", "coops/predictions_h_8679598.json"),
            route("8726679", "predictions", "coops/error_predictions.json"),
            route("1111111", "predictions", "coops/predictions_h_8679598.json"),
            route(".*", "water_level", "coops/water_level_8665530.json"),
        }));
        const QString settings = m_dir.filePath("settings.json");
        QFile f(settings);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"httpTimeoutSeconds": 1})");
        f.close();
        // The prefix points the CLI at the fixture server; TZ makes New York the process's local
        // time.
        m_env.insert("TIDEWREN_SERVICE_PREFIX", m_server.prefix());
        m_env.insert("TIDEWREN_SETTINGS", settings);
        m_env.insert("TZ", "America/New_York");
    }

    void realPredictionsWithAGivenWindow()
    {
        QTemporaryDir dir;
        const CliResult r = runCli(dir.path(), {"tides", "8679598", "20210101", "20210108"}, m_env);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.err.isEmpty());
        const QJsonObject o = r.value().toObject();
        QCOMPARE(o["success"].toBool(), true);
        QCOMPARE(o["tideDictionary"]["predictions"].toArray().size(), 24);
        // Two requests are recorded, the first carrying the window and station given on the
        // command line.
        QCOMPARE(o["requests"].toArray().size(), 2);
        QVERIFY(o["requests"][0].toString().contains("begin_date=20210101&end_date=20210108&station=8679598&"));
    }

    void errorDocumentIsKept()
    {
        QTemporaryDir dir;
        const CliResult r = runCli(dir.path(), {"tides", "8726679", "20210101", "20210108"}, m_env);
        // An error document from the service still exits 0 and is kept as the tide dictionary.
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.value()["tideDictionary"]["error"]["message"].toString().startsWith("No Predictions data"));
    }

    void defaultWindowFollowsTheClock()
    {
        QTemporaryDir dir;
        QProcessEnvironment env = m_env;
        env.insert("TIDEWREN_NOW", "2025-01-01T03:00:00Z"); // 31 December, 22:00 in New York
        const CliResult r = runCli(dir.path(), {"tides", "8679598"}, env);
        QCOMPARE(r.exitCode, 0);
        // The window starts on the local date and ends seven days later: 31 Dec 2024 to 7 Jan
        // 2025.
        QVERIFY2(r.value()["requests"][0].toString().contains("begin_date=20241231&end_date=20250107&"),
                 r.out.constData());
    }

    void stalledWaterLevelRaisesTheAlert()
    {
        QTemporaryDir dir;
        // 1111111 hits the 6-second stall against the 1-second timeout.
        const CliResult r = runCli(dir.path(), {"tides", "1111111", "20210101", "20210108"}, m_env);
        // The feed reports true as it always does; the command fails, and says why.
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.value()["success"].toBool(), true);
        QCOMPARE(r.value()["failure"].toString(), QStringLiteral("timedOut"));
        QVERIFY2(r.err.contains("error: no tide predictions (timedOut)"), r.err.constData());
        QVERIFY2(r.stderrIsOwn(), r.err.constData());
        QVERIFY(r.value()["tideDictionary"].isNull());
        QVERIFY2(r.err.contains("alert: Tide Error"), r.err.constData());
    }

    void emptyStationAsksNothing()
    {
        QTemporaryDir dir;
        // Clearing the log first keeps earlier slots' requests out of the count.
        m_server.clearLog();
        const CliResult r = runCli(dir.path(), {"tides", ""}, m_env);
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.value()["tideDictionary"].isNull());
        QCOMPARE(r.value()["requests"].toArray().size(), 0);
        QCOMPARE(m_server.log().size(), 0);
    }

    void nearestTide()
    {
        QTemporaryDir dir;
        // Runs without m_env: the nearest station comes from the coordinates alone.
        CliResult r = runCli(dir.path(), {"nearest-tide", "41.524", "-70.67"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["stationNumber"].toString(), QStringLiteral("8447930"));
        QCOMPARE(r.value()["latitude"].toDouble(), 41.523613);
        r = runCli(dir.path(), {"nearest-tide", "35", "-50"});
        QCOMPARE(r.exitCode, 0);
        // Where no station is found, the value is JSON null and the output is the text null.
        QVERIFY(r.value().isNull());
        QCOMPARE(r.out.trimmed(), QByteArray("null"));
    }

    void tideChartsOfTheRealDay()
    {
        QTemporaryDir dir;
        QProcessEnvironment env = m_env;
        // The time has no zone suffix, so it is read on the New York clock, and hour 14 is marked.
        env.insert("TIDEWREN_NOW", "2021-01-01T14:20:00"); // local time: the 14:00 prediction is marked
        const CliResult r = runCli(dir.path(), {"tide-charts", "8679598", "20210101", "20210108"}, env);
        QCOMPARE(r.exitCode, 0);
        const QJsonObject o = r.value().toObject();
        const QJsonObject today = o["today"].toObject();
        QCOMPARE(today["count"].toInt(), 24);
        QCOMPARE(today["marker"].toInt(), 14);
        QCOMPARE(today["xRange"].toArray(), (QJsonArray{0, 23}));
        // The day's heights run from 2.375 to 4.524: above 0, so from 0 to max + 2.
        QCOMPARE(today["yRange"].toArray(), (QJsonArray{0, 6.524}));
        QCOMPARE(today["xLabels"].toArray().first().toObject(), (QJsonObject{{"location", 0}, {"text", "0:00"}}));
        // The harmonics file does not know this station: its zone goes unnamed.
        QCOMPARE(today["xTitle"].toString(), QStringLiteral("Time - Local to Tide Station"));
        QCOMPARE(o["touch"]["today"].toString(), QStringLiteral("3.292 ft"));
        // One day recorded: chart 1 has it, chart 3 has nothing to touch.
        const QJsonArray days = o["days"].toArray();
        QCOMPARE(days.size(), 7);
        QCOMPARE(days[0]["label"].toString(), QStringLiteral("01/01/2021 - Friday"));
        QCOMPARE(days[0]["visibleLabels"].toArray(), (QJsonArray{"06:00", "12:00", "18:00"}));
        QCOMPARE(days[0]["fill"].toString(), QStringLiteral("#D30045"));
        QCOMPARE(days[0]["xTitle"].toString(), QStringLiteral("Time - Local to Tide Station"));
        // Chart 3 starts at record 48, past the 24 recorded, so it has no labels to show and
        // nothing to touch.
        QCOMPARE(days[2]["xRange"].toArray(), (QJsonArray{48, 23}));
        QCOMPARE(days[2]["visibleLabels"].toArray(), QJsonArray{});
        QVERIFY(o["touch"]["day3"].isNull());
    }

    void tideChartsOfAnErrorDocument()
    {
        QTemporaryDir dir;
        const CliResult r = runCli(dir.path(), {"tide-charts", "8726679", "20210101", "20210108"}, m_env);
        QCOMPARE(r.exitCode, 0);
        // today is null, as on the page, yet the seven days are still listed.
        QVERIFY(r.value()["today"].isNull()); // the page shows its empty state
        QCOMPARE(r.value()["days"].toArray().size(), 7);
        // Without a station the command is a usage error, exit 2.
        QCOMPARE(runCli(dir.path(), {"tide-charts"}, m_env).exitCode, 2);
    }

    // Where the predictions came from, and when.
    void sources()
    {
        QTemporaryDir dir;
        // Every run in this slot passes the same dir.path(), which the kept answer later relies
        // on; the other slots each make a fresh one.
        const QStringList seattle{"--now", "2019-08-30T12:00:00Z", "tides", "9447130", "20190830", "20190830"};
        // Never fetched, offline: computed here.
        CliResult r = runCli(dir.path(), QStringList{"--offline"} + seattle, m_env);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["source"].toString(), QStringLiteral("device"));
        QCOMPARE(r.value()["fetchedAt"].toString(), QStringLiteral("2019-08-30T12:00:00Z"));
        QCOMPARE(r.value()["tideDictionary"]["predictions"].toArray().size(), 24);
        QCOMPARE(r.value()["tideDictionary"]["predictions"][4]["t"].toString(), QStringLiteral("2019-08-30 04:00"));
        // The same with --source device, online: nothing asked.
        m_server.clearLog();
        r = runCli(dir.path(), seattle + QStringList{"--source", "device"}, m_env);
        QCOMPARE(r.value()["source"].toString(), QStringLiteral("device"));
        QCOMPARE(m_server.log().size(), 0);
        // --source service offline, nothing kept: no tides.
        r = runCli(dir.path(), QStringList{"--offline"} + seattle + QStringList{"--source", "service"}, m_env);
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.value()["source"].isNull());
        QCOMPARE(r.value()["failure"].toString(), QStringLiteral("noConnection"));

        // Fetched, then offline: the kept answer, dated when it was fetched.
        const QStringList kings{"tides", "8679598", "20210101", "20210101"};
        // Fetched online at 06:00; the later offline run at 09:00 returns this answer, dated
        // 06:00.
        r = runCli(dir.path(), QStringList{"--now", "2021-01-01T06:00:00Z"} + kings, m_env);
        QCOMPARE(r.value()["source"].toString(), QStringLiteral("service"));
        r = runCli(dir.path(), QStringList{"--offline", "--now", "2021-01-01T09:00:00Z"} + kings, m_env);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["source"].toString(), QStringLiteral("kept"));
        QCOMPARE(r.value()["fetchedAt"].toString(), QStringLiteral("2021-01-01T06:00:00Z"));
        QCOMPARE(r.value()["tideDictionary"]["predictions"][0]["v"].toString(), QStringLiteral("3.471"));
        // Not in the harmonics file, nothing kept for this window: no tides.
        r = runCli(dir.path(), QStringList{"--offline", "tides", "8679598", "20210102", "20210102"}, m_env);
        QCOMPARE(r.exitCode, 1);

        r = runCli(dir.path(), seattle + QStringList{"--source", "moon"}, m_env);
        // An unknown source is a usage error, exit 2.
        QCOMPARE(r.exitCode, 2);
    }

    void usage()
    {
        QTemporaryDir dir;
        // A missing station, a date with dashes, and a latitude past 90 are usage errors, each
        // exit 2.
        QCOMPARE(runCli(dir.path(), {"tides"}).exitCode, 2);
        QCOMPARE(runCli(dir.path(), {"tides", "1", "2024-05-17", "20240524"}).exitCode, 2);
        QCOMPARE(runCli(dir.path(), {"nearest-tide", "95", "0"}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestTideCommands)
#include "tst_tide_commands.moc"
