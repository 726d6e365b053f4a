// tidewren-cli alerts: the alerts in force for the zones given or watched,
// in the service's own words; kept offline; usage errors named.
#include "CliRunner.h"
#include "FixtureServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

// One fixture server serves every test function. QtTest runs the slots in declaration order, so a
// route changed in one test must be put back before it ends, as theScreenHeadless does.
class TestAlertCommands : public QObject {
    Q_OBJECT
    FixtureServer m_server;

    // The environment starts empty rather than copying the system's. It points the service prefix
    // at the fixture server and fixes the current time, so answers and fetchedAt values are the
    // same on every run.
    QProcessEnvironment env() const
    {
        QProcessEnvironment e;
        e.insert(QStringLiteral("TIDEWREN_SERVICE_PREFIX"), m_server.prefix());
        e.insert(QStringLiteral("TIDEWREN_NOW"), QStringLiteral("2025-08-21T18:11:15Z"));
        return e;
    }
    // Counts the logged requests whose path is the active-alerts endpoint. A test must call
    // clearLog first if it wants only its own requests counted.
    int alertRequests()
    {
        int n = 0;
        for (const QJsonValue& e : m_server.log())
            if (e[QLatin1String("path")].toString() == QLatin1String("/alerts/active")) ++n;
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QVERIFY(m_server.setRoutes({QJsonObject{{"host", "api.weather.gov"},
                                                {"path", "/alerts/active"},
                                                {"file", "nwsapi/alerts-active-national-2025-08-21.geo.json"}}}));
    }

    // The zones come back upper-cased in the order given, but the request joins them sorted. The
    // later offline run reuses the same data directory, so it reads what the first run kept, even
    // with the zones in the other order.
    void theZonesGivenInTheServicesWords()
    {
        QTemporaryDir data;
        const CliResult r = runCli(data.path(), {"alerts", "pkz411", "AMZ650"}, env());
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.stderrIsOwn(), r.err.constData());
        const QJsonObject out = r.value().toObject();
        QCOMPARE(out["source"].toString(), QStringLiteral("service"));
        QCOMPARE(out["fetchedAt"].toString(), QStringLiteral("2025-08-21T18:11:15Z"));
        QCOMPARE(out["zones"].toArray(), (QJsonArray{"PKZ411", "AMZ650"}));
        const QJsonArray alerts = out["alerts"].toArray();
        QCOMPARE(alerts.size(), 3);
        const QJsonObject warning = alerts[0].toObject();
        QCOMPARE(warning.keys(), (QStringList{"description", "ends", "event", "expires", "headline", "id",
                                              "instruction", "onset", "severity", "zones"}));
        QCOMPARE(warning["event"].toString(), QStringLiteral("Special Marine Warning"));
        QCOMPARE(warning["severity"].toString(), QStringLiteral("Severe"));
        QCOMPARE(warning["onset"].toString(), QStringLiteral("2025-08-21T13:54:00-04:00"));
        QCOMPARE(warning["zones"].toArray(), QJsonArray{"AMZ650"});
        QCOMPARE(alerts[1]["event"].toString(), QStringLiteral("Gale Warning"));
        QCOMPARE(alerts[2]["event"].toString(), QStringLiteral("Gale Warning"));
        // The zones sorted into one request.
        const QJsonArray log = m_server.log();
        QCOMPARE(log.last()["query"].toString(), QStringLiteral("zone=AMZ650,PKZ411"));

        // Offline, the kept answer, said so.
        const CliResult kept = runCli(data.path(), {"--offline", "alerts", "AMZ650", "PKZ411"}, env());
        QCOMPARE(kept.exitCode, 0);
        QCOMPARE(kept.value()["source"].toString(), QStringLiteral("kept"));
        QCOMPARE(kept.value()["alerts"].toArray().size(), 3);
    }

    void nothingWatchedAsksNothing()
    {
        QTemporaryDir data;
        // Clears the log so that the count below covers only this run. With no zones given and
        // none watched, no request is sent and source stays null.
        m_server.clearLog();
        const CliResult r = runCli(data.path(), {"alerts"}, env());
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["alerts"].toArray().size(), 0);
        QCOMPARE(r.value()["source"], QJsonValue(QJsonValue::Null));
        QCOMPARE(alertRequests(), 0);
    }

    // The alerts screen headless tells what the window shows.
    void theScreenHeadless()
    {
        QTemporaryDir data;
        QVERIFY(m_server.setRoutes({QJsonObject{
            {"host", "api.weather.gov"}, {"path", "/alerts/active"}, {"file", "demo/alerts_ANZ650.geo.json"}}}));
        QProcessEnvironment e = env();
        // Overriding the time and time zone together fixes how the checked time is rendered. This
        // instant, shown in America/New_York, reads as 8:00 AM.
        e.insert(QStringLiteral("TIDEWREN_NOW"), QStringLiteral("2018-11-03T12:00:00Z"));
        e.insert(QStringLiteral("TZ"), QStringLiteral("America/New_York"));
        const CliResult none = runCli(data.path(), {"screen", "alerts"}, e);
        QCOMPARE(none.exitCode, 0);
        QCOMPARE(none.value()["count"].toInt(), 0);
        QVERIFY(none.value()["emptyText"].toString().startsWith(QStringLiteral("No waters are watched.")));

        // One invocation adds the zone and then opens row 0. The count of 1 and the zone name
        // taken from the alert both come from that single run.
        const CliResult r = runCli(data.path(), {"screen", "alerts", "add", "anz650", "open", "0"}, e);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.stderrIsOwn(), r.err.constData());
        const QJsonObject out = r.value().toObject();
        QCOMPARE(out["count"].toInt(), 1);
        QCOMPARE(out["opened"].toInt(), 0);
        QCOMPARE(out["checkedText"].toString(), QStringLiteral("Checked 8:00 AM"));
        const QJsonObject row = out["rows"][0].toObject();
        QCOMPARE(row["event"].toString(), QStringLiteral("Small Craft Advisory"));
        QCOMPARE(row["level"].toString(), QStringLiteral("advisory"));
        QCOMPARE(row["times"].toString(), QStringLiteral("until Sun 6 AM EST"));
        QCOMPARE(row["zones"].toString(),
                 QStringLiteral("Coastal waters from Fenwick Island DE to Chincoteague VA out 20 nm"));
        QVERIFY(row["description"].toString().contains(QStringLiteral("Fenwick Island DE to Chincoteague VA")));
        // The zone added is named as its alert names it.
        QCOMPARE(out["zones"][0]["code"].toString(), QStringLiteral("ANZ650"));
        QCOMPARE(out["zones"][0]["name"].toString(), row["zones"].toString());

        // A code without its two letters is a usage error, exit 2, found before any lookup.
        const CliResult bad = runCli(data.path(), {"screen", "alerts", "add", "650"}, e);
        QCOMPARE(bad.exitCode, 2);
        QVERIFY(bad.err.startsWith("error: A zone code is two letters"));
        // The unknown code is echoed in upper case, the same form the error message uses for known
        // codes.
        const CliResult unknown = runCli(data.path(), {"screen", "alerts", "add", "xyz999"}, e);
        QCOMPARE(unknown.exitCode, 2);
        QCOMPARE(unknown.err, QByteArray("error: XYZ999 is not a marine zone.\n"));
        // Puts back the national route from initTestCase, so that the tests after this one see the
        // same fixture.
        QVERIFY(m_server.setRoutes({QJsonObject{{"host", "api.weather.gov"},
                                                {"path", "/alerts/active"},
                                                {"file", "nwsapi/alerts-active-national-2025-08-21.geo.json"}}}));
    }

    // Each row's error text is a prefix of stderr, not the whole message. Usage errors exit with
    // 2, while a failure to get an answer exits with 1.
    void failuresAndUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("error");
        QTest::newRow("not a zone") << QStringList{"alerts", "ANZ650,PKZ411"} << 2
                                    << "error: 'ANZ650,PKZ411' is not a zone code";
        QTest::newRow("a path in a zone") << QStringList{"alerts", "../zones"} << 2 << "error: '../zones' is not";
        QTest::newRow("no such zone") << QStringList{"alerts", "ANZ650", "xyz999"} << 2
                                      << "error: 'XYZ999' is not a marine zone";
        QTest::newRow("--once alone") << QStringList{"alerts", "--once"} << 2 << "error: --once goes with --watch";
        // A fresh data directory holds nothing kept, so offline mode has no answer to give.
        QTest::newRow("offline, nothing kept")
            << QStringList{"--offline", "alerts", "ANZ650"} << 1 << "error: no alerts answer (";
    }
    void failuresAndUsage()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, error);
        QTemporaryDir data;
        // Each row gets its own empty data directory, so no row sees what another row kept.
        const CliResult r = runCli(data.path(), args, env());
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(QString::fromUtf8(r.err).startsWith(error), r.err.constData());
    }
};

// Runs the tests without a GUI application, since every check drives the command-line program
// through separate processes.
QTEST_GUILESS_MAIN(TestAlertCommands)
#include "tst_alert_commands.moc"
