// `services` against the fixture server playing the services.
#include "CliRunner.h"
#include "FixtureServer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class TestServicesCommand : public QObject {
    Q_OBJECT
    FixtureServer m_server{QStringLiteral(TIDEWREN_FIXTURES_DIR)};
    QProcessEnvironment m_env;

    static QStringList servicesUp(const QJsonValue& v, bool up)
    {
        QStringList out;
        for (const QJsonValue& s : v["services"].toArray())
            if (s["ok"].toBool() == up) out << s["service"].toString();
        return out;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_env.insert("TIDEWREN_SERVICE_PREFIX", m_server.prefix());
    }

    // Every service answers at one of its places: exit 0, and each place
    // said, the old places that are gone among them.
    void everyServiceAnswers()
    {
        QVERIFY(m_server.setRoutes(FixtureServer::demoRoutes()));
        QTemporaryDir dir;
        const CliResult r = runCli(dir.path(), {"services"}, m_env);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.stderrIsOwn() && r.err.isEmpty(), r.err.constData());
        QCOMPARE(servicesUp(r.value(), false), QStringList{});
        QCOMPARE(servicesUp(r.value(), true), (QStringList{"pointForecast", "zoneLookup", "nwsApi", "tides",
                                                           "offshoreText", "buoyObservations", "lightstations"}));
        int oldPlacesGone = 0;
        for (const QJsonValue& p : r.value()["places"].toArray())
            if (!p["ok"].toBool()) {
                ++oldPlacesGone;
                QCOMPARE(p["status"].toInt(), 404);
            }
        QCOMPARE(oldPlacesGone, 2); // the old tide path and the old zone-lookup host
    }

    // A service down at all its places: exit 1, and it is named.
    void aServiceDownIsNamed()
    {
        QJsonArray routes{QJsonObject{{"host", "api.tidesandcurrents.noaa.gov"}, {"status", 503}, {"body", "busy"}},
                          QJsonObject{{"host", "tidesandcurrents.noaa.gov"}, {"hangUp", true}}};
        for (const QJsonValue& r : FixtureServer::demoRoutes()) routes.append(r);
        QVERIFY(m_server.setRoutes(routes));
        QTemporaryDir dir;
        const CliResult r = runCli(dir.path(), {"services"}, m_env);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(servicesUp(r.value(), false), QStringList{"tides"});
        QVERIFY2(r.err.contains("error: not answering: tides"), r.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestServicesCommand)
#include "tst_services_command.moc"
