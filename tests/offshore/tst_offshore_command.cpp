// `tidewren-cli offshore` against the fixture server with a real NWS marine
// text product.
#include "CliRunner.h"
#include "FixtureServer.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class TestOffshoreCommand : public QObject {
    Q_OBJECT
    FixtureServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QVERIFY(m_server.setRoutes(QJsonArray{QJsonObject{{"host", "tgftp.nws.noaa.gov"},
                                                          {"path", "/data/forecasts/marine/offshore/an/anz800.txt"},
                                                          {"file", "offshore/nws_marine_text_CWFMFL.txt"}}}));
    }

    void readsTheZonesText()
    {
        QTemporaryDir dir;
        QProcessEnvironment env;
        env.insert("TIDEWREN_SERVICE_PREFIX", m_server.prefix());
        const CliResult r = runCli(dir.path(), {"offshore", "ANZ800"}, env);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["success"].toBool(), true);
        QCOMPARE(r.value()["title"].toString(), QStringLiteral("ANZ800"));
        QCOMPARE(r.value()["request"].toString(),
                 QStringLiteral("https://tgftp.nws.noaa.gov/data/forecasts/marine/offshore/an/anz800.txt"));
        QFile product(QStringLiteral(TIDEWREN_FIXTURES_DIR "/offshore/nws_marine_text_CWFMFL.txt"));
        QVERIFY(product.open(QIODevice::ReadOnly));
        QCOMPARE(r.value()["text"].toString().toUtf8(), product.readAll());

        const CliResult missing = runCli(dir.path(), {"offshore", "gmz011"}, env);
        QCOMPARE(missing.exitCode, 1);
        QCOMPARE(missing.value()["text"].toString(), QString());
        QCOMPARE(runCli(dir.path(), {"offshore"}).exitCode, 2);
    }
};

QTEST_GUILESS_MAIN(TestOffshoreCommand)
#include "tst_offshore_command.moc"
