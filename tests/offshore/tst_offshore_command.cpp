// `tidewren-cli offshore` against the fixture server with a real NWS marine
// text product.
#include "CliRunner.h"
#include "FixtureServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// One fixture server is started once and serves the product for readsTheZonesText; the data-driven
// test below builds its own server, so its route changes never reach this one.
class TestOffshoreCommand : public QObject {
    Q_OBJECT
    FixtureServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        // The route ties the host and path of the zone's product to the fixture file; each test
        // sends requests here by putting the server's prefix in TIDEWREN_SERVICE_PREFIX.
        QVERIFY(m_server.setRoutes(QJsonArray{QJsonObject{{"host", "tgftp.nws.noaa.gov"},
                                                          {"path", "/data/forecasts/marine/offshore/an/anz800.txt"},
                                                          {"file", "offshore/nws_marine_text_CWFMFL.txt"}}}));
    }

    void readsTheZonesText()
    {
        QTemporaryDir dir;
        QProcessEnvironment env;
        env.insert("TIDEWREN_SERVICE_PREFIX", m_server.prefix());
        // The zone is given in upper case, yet the expected request path is lower case: "ANZ800"
        // must become anz800.txt under offshore/an.
        const CliResult r = runCli(dir.path(), {"offshore", "ANZ800"}, env);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["success"].toBool(), true);
        QCOMPARE(r.value()["title"].toString(), QStringLiteral("ANZ800"));
        // The reported request is the public address, not the fixture server's prefix.
        QCOMPARE(r.value()["request"].toString(),
                 QStringLiteral("https://tgftp.nws.noaa.gov/data/forecasts/marine/offshore/an/anz800.txt"));
        QFile product(QStringLiteral(TIDEWREN_FIXTURES_DIR "/offshore/nws_marine_text_CWFMFL.txt"));
        QVERIFY(product.open(QIODevice::ReadOnly));
        // The text must match the fixture byte for byte after its round trip through UTF-8.
        QCOMPARE(r.value()["text"].toString().toUtf8(), product.readAll());

        // No route serves gmz011, so this fetch fails with exit code 1 and an empty text.
        const CliResult missing = runCli(dir.path(), {"offshore", "gmz011"}, env);
        QCOMPARE(missing.exitCode, 1);
        QCOMPARE(missing.value()["text"].toString(), QString());
        // Without a zone the command exits with 2, not the 1 of a failed fetch; this run is not
        // given the prefix.
        QCOMPARE(runCli(dir.path(), {"offshore"}).exitCode, 2);
    }

    // Through the real client: what a server sends with 200 that is no text
    // product fails and never replaces the kept text.
    void anythingButAProductReplacesNothing_data()
    {
        QTest::addColumn<QJsonObject>("route");
        const QJsonObject at{{"host", "tgftp.nws.noaa.gov"}, {"path", "/data/forecasts/marine/offshore/an/anz800.txt"}};
        QJsonObject html = at;
        // A gateway error page, labelled as HTML.
        html["body"] = "<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>";
        html["headers"] = QJsonObject{{"Content-Type", "text/html"}};
        QJsonObject json = at;
        json["body"] = R"({"status":500,"title":"Unexpected Problem"})";
        QJsonObject bytes = at;
        bytes["file"] = "offshore/nws_marine_text_CWFMFL.txt";
        bytes["nonAscii"] = true;
        QJsonObject bare = at;
        // A plausible forecast line with no product header around it.
        bare["body"] = "Seas 2 to 4 ft.\n";
        QTest::newRow("HTML error page") << html;
        QTest::newRow("JSON error document") << json;
        QTest::newRow("invalid UTF-8") << bytes;
        QTest::newRow("no product header") << bare;
    }
    void anythingButAProductReplacesNothing()
    {
        QFETCH(QJsonObject, route);
        // Each row gets its own server, because setRoutes below replaces the good route for the
        // rest of the row.
        FixtureServer server;
        QVERIFY(server.start());
        QVERIFY(server.setRoutes(QJsonArray{QJsonObject{{"host", "tgftp.nws.noaa.gov"},
                                                        {"path", "/data/forecasts/marine/offshore/an/anz800.txt"},
                                                        {"file", "offshore/nws_marine_text_CWFMFL.txt"}}}));
        QTemporaryDir dir;
        QProcessEnvironment env;
        env.insert("TIDEWREN_SERVICE_PREFIX", server.prefix());
        // The good fetch comes first, in the same directory, so there is kept text that the bad
        // reply could overwrite.
        const CliResult good = runCli(dir.path(), {"offshore", "ANZ800"}, env);
        QCOMPARE(good.exitCode, 0);

        QVERIFY(server.setRoutes(QJsonArray{route}));
        const CliResult bad = runCli(dir.path(), {"offshore", "ANZ800"}, env);
        // Every row must fail as "unreadable" and give no text.
        QCOMPARE(bad.exitCode, 1);
        QCOMPARE(bad.value()["failure"].toString(), QStringLiteral("unreadable"));
        QCOMPARE(bad.value()["text"].toString(), QString());
        // The last logged status is 200, so the failure comes from the body and not from the HTTP
        // status.
        QVERIFY(server.log().last()["status"].toInt() == 200);

        // The offline run reads only what is kept in the directory; equal text shows that the bad
        // reply replaced nothing, and the non-empty "offline" field marks the answer as kept text.
        const CliResult offline = runCli(dir.path(), {"--offline", "offshore", "ANZ800"}, env);
        QCOMPARE(offline.exitCode, 0);
        QCOMPARE(offline.value()["text"].toString(), good.value()["text"].toString());
        QVERIFY(!offline.value()["offline"].toString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestOffshoreCommand)
#include "tst_offshore_command.moc"
