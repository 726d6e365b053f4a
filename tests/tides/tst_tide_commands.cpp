// The tide commands against the fixture server with the real answers.
#include "CliRunner.h"
#include "FixtureServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class TestTideCommands : public QObject {
    Q_OBJECT
    FixtureServer m_server;
    QProcessEnvironment m_env;
    QTemporaryDir m_dir;

    static QJsonObject route(const QString& stationPattern, const QString& product, const QString& file)
    {
        return QJsonObject{{"host", "tidesandcurrents.noaa.gov"},
                           {"path", "/api/datagetter"},
                           {"queryPattern", QStringLiteral(".*station=%1&product=%2&.*").arg(stationPattern, product)},
                           {"file", file}};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QJsonObject stall{{"host", "tidesandcurrents.noaa.gov"},
                          {"path", "/api/datagetter"},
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
        QCOMPARE(o["requests"].toArray().size(), 2);
        QVERIFY(o["requests"][0].toString().contains("begin_date=20210101&end_date=20210108&station=8679598&"));
    }

    void errorDocumentIsKept()
    {
        QTemporaryDir dir;
        const CliResult r = runCli(dir.path(), {"tides", "8726679", "20210101", "20210108"}, m_env);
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
        QVERIFY2(r.value()["requests"][0].toString().contains("begin_date=20241231&end_date=20250107&"),
                 r.out.constData());
    }

    void stalledWaterLevelRaisesTheAlert()
    {
        QTemporaryDir dir;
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
        CliResult r = runCli(dir.path(), {"nearest-tide", "41.524", "-70.67"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["stationNumber"].toString(), QStringLiteral("8447930"));
        QCOMPARE(r.value()["latitude"].toDouble(), 41.523613);
        r = runCli(dir.path(), {"nearest-tide", "35", "-50"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(r.value().isNull());
        QCOMPARE(r.out.trimmed(), QByteArray("null"));
    }

    void usage()
    {
        QTemporaryDir dir;
        QCOMPARE(runCli(dir.path(), {"tides"}).exitCode, 2);
        QCOMPARE(runCli(dir.path(), {"tides", "1", "2024-05-17", "20240524"}).exitCode, 2);
        QCOMPARE(runCli(dir.path(), {"nearest-tide", "95", "0"}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestTideCommands)
#include "tst_tide_commands.moc"
