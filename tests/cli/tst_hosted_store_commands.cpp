// The backend and installation commands against a hosted store, played by
// the fixture server speaking the store's REST protocol.
#include "CliRunner.h"
#include "FixtureServer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A settings file naming the fixture server as the hosted store.
QString hostedSettings(const QTemporaryDir& dir, const FixtureServer& server)
{
    const QString path = dir.filePath("settings.json");
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write the settings");
    f.write(QJsonDocument(QJsonObject{{"backend", "parse"},
                                      {"backendServerUrl", server.prefix() + "/parse.test/parse"},
                                      {"backendApplicationId", "app"},
                                      {"backendClientKey", "client"}})
                .toJson());
    return path;
}

QJsonObject classRoute(const QString& body)
{
    return QJsonObject{{"host", "parse.test"}, {"pathPattern", "/parse/classes/TideStation"}, {"body", body}};
}

} // namespace

class TestHostedStoreCommands : public QObject {
    Q_OBJECT
    FixtureServer m_server;

private slots:
    void initTestCase() { QVERIFY(m_server.start()); }

    // A store that answers 200 with something that is not its answer is an
    // error, never an empty result.
    void aQueryAnsweredWithGarbageFails_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("HTML page") << "<html><body><h1>Welcome to our network</h1></body></html>";
        QTest::newRow("garbage") << "results: none";
        QTest::newRow("empty") << "";
        QTest::newRow("a list, not an object") << "[]";
        QTest::newRow("no results") << "{}";
        QTest::newRow("results an object") << R"({"results":{}})";
        QTest::newRow("results a text") << R"({"results":"[]"})";
        QTest::newRow("results of numbers") << R"({"results":[1,2]})";
    }
    void aQueryAnsweredWithGarbageFails()
    {
        QFETCH(QString, body);
        QTemporaryDir dir;
        QVERIFY(m_server.setRoutes(QJsonArray{classRoute(body)}));
        const CliResult r =
            runCli(dir.path(), {"--settings", hostedSettings(dir, m_server), "backend", "query", "TideStation"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains("error: backend query: "), r.err.constData());
    }

    void aQueryReadsTheStoresRecords()
    {
        QTemporaryDir dir;
        QVERIFY(m_server.setRoutes(QJsonArray{classRoute(R"({"results":[{"stationNumber":"8447930"}]})")}));
        m_server.clearLog();
        const CliResult r = runCli(
            dir.path(), {"--settings", hostedSettings(dir, m_server), "backend", "query", "TideStation", "--limit", "1"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value().toArray(), (QJsonArray{QJsonObject{{"stationNumber", "8447930"}}}));
        bool asked = false;
        for (const QJsonValue& e : m_server.log())
            asked = asked || (e["path"].toString() == "/parse/classes/TideStation" && e["query"].toString().contains("limit=1"));
        QVERIFY(asked);
    }
};

QTEST_GUILESS_MAIN(TestHostedStoreCommands)
#include "tst_hosted_store_commands.moc"
