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
#include <sys/stat.h>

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

// A hosted store that makes the installation record (its answer as
// `made` says), takes changes to it, and makes the anonymous user.
QJsonArray installationRoutes(QJsonObject made)
{
    made.insert("host", "parse.test");
    made.insert("path", "/parse/installations");
    made.insert("method", "POST");
    made.insert("status", 201);
    return QJsonArray{made,
                      QJsonObject{{"host", "parse.test"},
                                  {"path", "/parse/installations/inst1"},
                                  {"method", "PUT"},
                                  {"body", R"({"updatedAt":"2018-09-25T01:31:00.000Z"})"}},
                      QJsonObject{{"host", "parse.test"},
                                  {"path", "/parse/users"},
                                  {"method", "POST"},
                                  {"status", 201},
                                  {"body", R"({"objectId":"u1","sessionToken":"r:1"})"}}};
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
        const CliResult r = runCli(dir.path(), {"--settings", hostedSettings(dir, m_server), "backend", "query",
                                                "TideStation", "--limit", "1"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value().toArray(), (QJsonArray{QJsonObject{{"stationNumber", "8447930"}}}));
        bool asked = false;
        for (const QJsonValue& e : m_server.log())
            asked = asked ||
                    (e["path"].toString() == "/parse/classes/TideStation" && e["query"].toString().contains("limit=1"));
        QVERIFY(asked);
    }

    // The installation record of the hosted store: set reaches the server,
    // get reads the record the store keeps.
    void installationGoesToTheHostedStore()
    {
        QVERIFY(m_server.setRoutes(installationRoutes(
            QJsonObject{{"body", R"({"objectId":"inst1","createdAt":"2018-09-25T01:30:00.000Z"})"}})));
        QTemporaryDir dir;
        const QString settings = hostedSettings(dir, m_server);
        auto sentWith = [this](const QString& method, const QString& path, const QString& key) {
            QJsonObject found;
            for (const QJsonValue& e : m_server.log())
                if (e["method"].toString() == method && e["path"].toString() == path &&
                    QJsonDocument::fromJson(e["body"].toString().toUtf8()).object().contains(key))
                    found = QJsonDocument::fromJson(e["body"].toString().toUtf8()).object();
            return found;
        };

        m_server.clearLog();
        CliResult r = runCli(dir.path(), {"--settings", settings, "installation", "set", "glName", "\"Lake Erie\""});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["value"].toString(), QStringLiteral("Lake Erie"));
        QCOMPARE(sentWith("POST", "/parse/installations", "glName")["glName"].toString(), QStringLiteral("Lake Erie"));

        // Once the server has the record, a change is sent to it.
        m_server.clearLog();
        r = runCli(dir.path(), {"--settings", settings, "installation", "set", "loadsGL", "3"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(sentWith("PUT", "/parse/installations/inst1", "loadsGL")["loadsGL"].toInt(), 3);

        r = runCli(dir.path(), {"--settings", settings, "installation", "get", "glName"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["value"].toString(), QStringLiteral("Lake Erie"));
        // Not the embedded store's record, which never heard of it.
        QCOMPARE(runCli(dir.path(), {"installation", "get", "glName"}).value()["value"], QJsonValue());

        // A server that refuses: the command fails and says why.
        QVERIFY(m_server.setRoutes(QJsonArray{}));
        r = runCli(dir.path(), {"--settings", settings, "installation", "set", "loadsGL", "4"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains("error: installation set: "), r.err.constData());
    }

    // The files of the data directory that hold ids or sessions are their
    // owner's alone, new ones and those an earlier version left open.
    void filesWithIdsAreTheOwnersAlone()
    {
        const mode_t before = ::umask(022);
        // The record is made after the user, so that its session is kept
        // before the command ends.
        QVERIFY(m_server.setRoutes(
            installationRoutes(QJsonObject{{"latencyMs", 500}, {"body", R"({"objectId":"inst1"})"}})));
        QTemporaryDir dir;
        const QString settings = hostedSettings(dir, m_server);
        const QStringList files{"defaults.json", "backend.sqlite", "installation.json", "backend-session.json"};
        auto othersMayRead = [&](const QString& name) {
            const QFile::Permissions p = QFile::permissions(dir.filePath(name));
            return bool(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                             QFileDevice::WriteOther));
        };
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(runCli(dir.path(), {"launch"}).exitCode, 0);
            QCOMPARE(runCli(dir.path(), {"--settings", settings, "installation", "set", "glName", "x"}).exitCode, 0);
            QStringList readable;
            for (const QString& name : files) {
                QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));
                if (othersMayRead(name)) readable << name;
            }
            QCOMPARE(readable, QStringList());
            // As an earlier version left them.
            for (const QString& name : files)
                QVERIFY(QFile::setPermissions(dir.filePath(name), QFile::permissions(dir.filePath(name)) |
                                                                      QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        ::umask(before);
    }
};

QTEST_GUILESS_MAIN(TestHostedStoreCommands)
#include "tst_hosted_store_commands.moc"
