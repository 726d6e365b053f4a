// The hosted store as the screens use it, played by the fixture server: an
// answer that is not the store's is an error, never an empty result.
#include "FixtureServer.h"
#include "TestPlatform.h"
#include "buoy/StationMap.h"
#include "platform/AlertPresenter.h"
#include "platform/Backend.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using namespace tw;

namespace {

// Points the hosted backend at the fixture server. The server URL is the fixture prefix followed
// by a "parse.test" path segment, which is the host the route below is keyed on. The id and key
// only need to be present for the settings to select the hosted store.
QJsonObject hostedSettings(const FixtureServer& server)
{
    return QJsonObject{{"backend", "parse"},
                       {"backendServerUrl", server.prefix() + "/parse.test/parse"},
                       {"backendApplicationId", "app"},
                       {"backendClientKey", "client"}};
}

} // namespace

class TestRemoteBackend : public QObject {
    Q_OBJECT
    FixtureServer m_server;

private slots:
    void initTestCase() { QVERIFY(m_server.start()); }

    void garbageIsAnError_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("records"); // -1: an error
        // A row succeeds only when the body is a JSON object whose "results" is an array of
        // objects. A top-level list, a missing "results", "results" as an object, or one
        // non-object element among objects are all errors.
        QTest::newRow("HTML page") << "<html><body>Sign in to the network</body></html>" << -1;
        QTest::newRow("garbage") << "\x01\x02garbage" << -1;
        QTest::newRow("a list") << "[{\"name\":\"x\"}]" << -1;
        QTest::newRow("no results") << R"({"count":3})" << -1;
        QTest::newRow("results an object") << R"({"results":{"0":{}}})" << -1;
        QTest::newRow("results with a number") << R"({"results":[{"name":"a"},7]})" << -1;
        QTest::newRow("the store's answer") << R"({"results":[{"name":"a"},{"name":"b"}]})" << 2;
        // An empty "results" array is a success with zero records, not an error.
        QTest::newRow("no records") << R"({"results":[]})" << 0;
    }
    void garbageIsAnError()
    {
        QFETCH(QString, body);
        QFETCH(int, records);
        // Each row replaces the fixture's routes, so the class query is answered by this row's
        // body alone.
        QVERIFY(m_server.setRoutes(QJsonArray{
            QJsonObject{{"host", "parse.test"}, {"pathPattern", "/parse/classes/BritishBuoy"}, {"body", body}}}));
        TestPlatform p({}, {}, hostedSettings(m_server));
        // Shows that the hosted settings were taken up, so the query below reaches the fixture.
        QVERIFY(p->remoteBackend());
        BackendQuery q;
        q.className = "BritishBuoy";
        bool done = false;
        QList<Record> got;
        QString error;
        // The callback runs later, so QTRY_VERIFY spins the event loop until it sets done.
        p->backend().query(q, nullptr, [&](const QList<Record>& r, const QString& e) {
            got = r;
            error = e;
            done = true;
        });
        QTRY_VERIFY(done);
        // An error row must give a message and no records, since std::max(-1, 0) is 0. A good row
        // must give no message and exactly its record count.
        QCOMPARE(error.isEmpty(), records >= 0);
        QCOMPARE(got.size(), std::max(records, 0));

        // The Great Lakes map says so too, as for a store out of reach.
        StationMap map(*p);
        // The map's load hits the same route. On an error it shows one alert titled "Error";
        // otherwise it fills stationRecords and shows no alert.
        map.viewDidLoad();
        if (records < 0) {
            QTRY_COMPARE(p->alerts().shown().size(), 1);
            QCOMPARE(p->alerts().shown().first().title, QStringLiteral("Error"));
        } else {
            QTRY_COMPARE(map.stationRecords().size(), records);
            QVERIFY(p->alerts().shown().isEmpty());
        }
    }
};

QTEST_GUILESS_MAIN(TestRemoteBackend)
#include "tst_remote_backend.moc"
