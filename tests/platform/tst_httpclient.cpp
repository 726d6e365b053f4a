/*
 * These tests run NetworkHttpClient against a local fixture server that answers as any service
 * host. They cover how requests are rewritten and logged, inflated, ranged, retried, paced, held,
 * dropped, redirected and timed out. The fetch helper sends one GET and insists that its
 * completion runs later and exactly once. initTestCase points the settings at the server with a 1
 * s timeout and installs baseRoutes. Each test that swaps in its own routes restores baseRoutes at
 * its end, so later slots still find the stall and the failing route. The bounded request log is
 * checked on RecordingHttpClient instead.
 */
#include "FixtureServer.h"
#include "RecordingHttpClient.h"
#include "platform/HttpClient.h"
#include "platform/Settings.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QTcpServer>
#include <QtTest>

using tw::HttpRequest;
using tw::HttpResponse;
using tw::NetworkHttpClient;

namespace {

// The completion must not run inside get, must arrive within waitMs, and must not run again during
// a further 20 ms wait.
HttpResponse fetch(tw::HttpClient& client, const QUrl& url, int waitMs = 15000)
{
    HttpResponse out;
    int calls = 0;
    client.get(HttpRequest{url, {}}, nullptr, [&](const HttpResponse& r) {
        out = r;
        ++calls;
    });
    if (calls) qFatal("completion ran inside the call");
    if (!QTest::qWaitFor([&] { return calls > 0; }, waitMs)) qFatal("no completion");
    QTest::qWait(20);
    if (calls != 1) qFatal("completion ran %d times", calls);
    return out;
}

// The slow.gov route stalls for 8 s, well past the 1 s timeout. /fail answers 503 with the body
// "down". Other svc.gov paths come from the fixture directory given to the server, as the
// sample.txt tests show; one with no file there answers 404.
QJsonArray baseRoutes()
{
    return QJsonArray{
        QJsonObject{{"host", "slow.gov"}, {"path", "/stall"}, {"stall", true}, {"stallSeconds", 8}},
        QJsonObject{{"host", "svc.gov"}, {"path", "/fail"}, {"status", 503}, {"body", "down"}},
    };
}

} // namespace

class TestHttpClient : public QObject {
    Q_OBJECT
    FixtureServer m_server{QStringLiteral(TIDEWREN_FIXTURES_DIR "/http")};
    // Tests that need another pace or prefix copy these settings instead of changing them.
    tw::Settings m_settings;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_settings.servicePrefix = m_server.prefix();
        // With a 1 s timeout, the stall test expects an end between 900 ms and 6 s. The
        // gone-context test must beat this timeout to show an abort.
        m_settings.httpTimeoutSeconds = 1;
        QVERIFY(m_server.setRoutes(baseRoutes()));
    }

    void prefixRewriteReachesTheServerAsHostPathQuery()
    {
        NetworkHttpClient client(m_settings);
        m_server.clearLog();
        // fromEncoded keeps %20 as written, so the server's log can be compared with the query
        // verbatim.
        const QUrl url = QUrl::fromEncoded("https://svc.gov/data/realtime2/sample.txt?a=1&b=x%20y");
        const HttpResponse r = fetch(client, url);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QVERIFY(r.body.startsWith("#YY  MM DD"));
        const QJsonObject entry = m_server.log().last().toObject();
        QCOMPARE(entry["host"].toString(), QStringLiteral("svc.gov"));
        QCOMPARE(entry["path"].toString(), QStringLiteral("/data/realtime2/sample.txt"));
        QCOMPARE(entry["query"].toString(), QStringLiteral("a=1&b=x%20y"));
        // The user agent must begin "Tidewren/" and carry the support address from the settings.
        QVERIFY(entry["userAgent"].toString().startsWith("Tidewren/"));
        QVERIFY(entry["userAgent"].toString().contains(m_settings.supportAddress));
        // The log keeps what was asked for, before the rewrite.
        QCOMPARE(client.log().last().url, url);
        QCOMPARE(client.log().last().status, 200);
    }

    void gzipIsAskedForAndInflated()
    {
        NetworkHttpClient client(m_settings);
        m_server.clearLog();
        const HttpResponse r = fetch(client, QUrl("https://svc.gov/data/realtime2/sample.txt"));
        QVERIFY(r.ok());
        QFile f(QStringLiteral(TIDEWREN_FIXTURES_DIR "/http/svc.gov/data/realtime2/sample.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll();
        // Equality with the file proves the body was inflated. The bytesSent check below proves it
        // travelled compressed.
        QCOMPARE(r.body, whole);
        const QJsonObject entry = m_server.log().last().toObject();
        QVERIFY(entry["acceptEncoding"].toString().contains("gzip"));
        QVERIFY2(entry["bytesSent"].toInt() < whole.size() / 2, "the body did not travel compressed");
        QVERIFY(r.compressed);
    }

    void rangeAsksForTheHead()
    {
        NetworkHttpClient client(m_settings);
        HttpResponse out;
        bool done = false;
        // The range 0..99 is inclusive at both ends, so a 206 answer carries 100 bytes.
        client.get(HttpRequest{QUrl("https://svc.gov/data/realtime2/sample.txt"), QPair<qint64, qint64>{0, 99}},
                   nullptr, [&](const HttpResponse& r) {
                       out = r;
                       done = true;
                   });
        QTRY_VERIFY(done);
        QCOMPARE(out.status, 206);
        QCOMPARE(out.body.size(), 100);
        QVERIFY(!out.compressed); // a range travels plain
    }

    void errorStatusIsAnAnswerNotATransportError()
    {
        NetworkHttpClient client(m_settings);
        const HttpResponse r = fetch(client, QUrl("https://svc.gov/fail"));
        QCOMPARE(r.status, 503);
        QVERIFY(r.error.isEmpty());
        QCOMPARE(r.body, QByteArray("down"));
        QVERIFY(!r.ok());
        QCOMPARE(r.failure, tw::FetchFailure::HttpStatus);
        // A path with neither a route nor a fixture file gets a 404, which is also not ok().
        const HttpResponse missing = fetch(client, QUrl("https://svc.gov/none.txt"));
        QCOMPARE(missing.status, 404);
        QVERIFY(!missing.ok());
    }

    // A busy service that says when to come back is asked once more then;
    // a wait too long, a second refusal or no word of when is the answer.
    void aBusyServiceIsAskedAgainWhenItSays_data()
    {
        // In each row, refusals is how many busy answers the route gives. expectedRequests counts
        // what reached the server, and leastWaitMs is the shortest time the fetch may take.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("retryAfter");
        QTest::addColumn<int>("refusals");
        QTest::addColumn<int>("expectedStatus");
        QTest::addColumn<int>("expectedRequests");
        QTest::addColumn<int>("leastWaitMs");
        // One refusal with Retry-After 2 is retried after at least 1900 ms, and the second request
        // gets "fine".
        QTest::newRow("429, 2 s") << 429 << "2" << 1 << 200 << 2 << 1900;
        QTest::newRow("503, a date 1 s ahead")
            << 503 << QDateTime::currentDateTimeUtc().addSecs(2).toString(Qt::RFC2822Date) << 1 << 200 << 2 << 0;
        // Two refusals with a 1 s wait: the single retry meets the second 429, which is returned
        // after 2 requests.
        QTest::newRow("429 twice: one retry only") << 429 << "1" << 2 << 429 << 2 << 900;
        // Rows with a 120 s wait, no header or a non-numeric value are not retried. The first 429
        // is the answer and 1 request is made.
        QTest::newRow("429, too long to wait") << 429 << "120" << 1 << 429 << 1 << 0;
        QTest::newRow("429, no word of when") << 429 << "" << 1 << 429 << 1 << 0;
        QTest::newRow("429, not a number") << 429 << "soon" << 1 << 429 << 1 << 0;
    }
    void aBusyServiceIsAskedAgainWhenItSays()
    {
        QFETCH(int, status);
        QFETCH(QString, retryAfter);
        QFETCH(int, refusals);
        QFETCH(int, expectedStatus);
        QFETCH(int, expectedRequests);
        QFETCH(int, leastWaitMs);
        // After refusals answers, this route stops matching, and requests fall to the plain route
        // that answers "fine".
        QJsonObject busy{
            {"host", "busy.gov"}, {"path", "/data"}, {"status", status}, {"body", "busy"}, {"times", refusals}};
        if (!retryAfter.isEmpty()) busy["headers"] = QJsonObject{{"Retry-After", retryAfter}};
        QVERIFY(m_server.setRoutes(
            QJsonArray{busy, QJsonObject{{"host", "busy.gov"}, {"path", "/data"}, {"body", "fine"}}}));
        m_server.clearLog();
        NetworkHttpClient client(m_settings);
        QElapsedTimer t;
        t.start();
        const HttpResponse r = fetch(client, QUrl("https://busy.gov/data"));
        QCOMPARE(r.status, expectedStatus);
        QCOMPARE(r.ok(), expectedStatus == 200);
        if (r.ok()) QCOMPARE(r.body, QByteArray("fine"));
        QCOMPARE(m_server.log().size(), expectedRequests);
        // The elapsed time proves the client waited as told before asking again.
        QVERIFY2(t.elapsed() >= leastWaitMs, qPrintable(QString::number(t.elapsed())));
        QVERIFY(m_server.setRoutes(baseRoutes()));
    }

    // Past a small burst, one host is asked at the set pace; other hosts
    // are not held behind it.
    void oneHostIsAskedAtASteadyPace_data()
    {
        QTest::addColumn<int>("perSecond");
        QTest::addColumn<bool>("paced");
        // The offsets of requests 2..7 are given relative to the first. Three go at once with it,
        // a burst of four, then one per step: 1000 ms at one a second, 500 ms at two.
        QTest::addColumn<QList<int>>("offsetsMs"); // of each request to pace.gov after the first
        QTest::newRow("1 a second") << 1 << true << QList<int>{0, 0, 0, 1000, 2000, 3000};
        QTest::newRow("2 a second") << 2 << true << QList<int>{0, 0, 0, 500, 1000, 1500};
        QTest::newRow("no pace") << 0 << true << QList<int>{0, 0, 0, 0, 0, 0};
        // A request marked unpaced is exempt even when a pace is set.
        QTest::newRow("not a public service") << 1 << false << QList<int>{0, 0, 0, 0, 0, 0};
    }
    void oneHostIsAskedAtASteadyPace()
    {
        QFETCH(int, perSecond);
        QFETCH(bool, paced);
        QFETCH(QList<int>, offsetsMs);
        QVERIFY(m_server.setRoutes(QJsonArray{QJsonObject{{"host", "pace.gov"}, {"pathPattern", "/.*"}, {"body", "a"}},
                                              QJsonObject{{"host", "other.gov"}, {"path", "/x"}, {"body", "b"}}}));
        m_server.clearLog();
        tw::Settings s = m_settings;
        s.requestsPerHostPerSecond = perSecond;
        NetworkHttpClient client(s);
        int answered = 0;
        // i runs to offsetsMs.size() inclusive, so seven requests go to pace.gov: the first plus
        // six.
        for (int i = 0; i <= offsetsMs.size(); ++i) {
            HttpRequest request{QUrl(QStringLiteral("https://pace.gov/%1").arg(i)), {}};
            request.paced = paced;
            client.get(request, nullptr, [&](const HttpResponse& r) { answered += r.ok() ? 1 : 0; });
        }
        client.get(HttpRequest{QUrl("https://other.gov/x"), {}}, nullptr,
                   [&](const HttpResponse& r) { answered += r.ok() ? 1 : 0; });
        // Right after sending, seven requests minus a burst of four leave 3 held. With no pace, or
        // unpaced requests, nothing is held.
        QCOMPARE(client.held(), perSecond && paced ? 3 : 0);
        // The expected total of 8 answers is seven pace.gov requests plus the one to other.gov.
        QTRY_COMPARE_WITH_TIMEOUT(answered, int(offsetsMs.size()) + 2, 10000);
        QCOMPARE(client.held(), 0);

        QMap<QString, double> arrival;
        for (const QJsonValue& e : m_server.log()) arrival[e["path"].toString()] = e["arrival"].toDouble();
        const double first = arrival.value("/0");
        // other.gov must arrive within 0.5 s of the first pace.gov request, so it was not queued
        // behind that host.
        QVERIFY(arrival.value("/x") - first < 0.5);
        // (The first arrival lags its sending by the connection's set-up.)
        double previous = 0;
        for (int i = 0; i < offsetsMs.size(); ++i) {
            const double offsetMs = (arrival.value(QStringLiteral("/%1").arg(i + 1)) - first) * 1000;
            const QString at = QStringLiteral("request %1 went out at +%2 ms").arg(i + 1).arg(offsetMs);
            // Each arrival must fall between 250 ms early and 700 ms late. At one a second,
            // request 4 must arrive between 750 and 1700 ms after the first.
            QVERIFY2(offsetMs >= offsetsMs[i] - 250 && offsetsMs[i] + 700 > offsetMs, qPrintable(at));
            // Where the schedule steps forward, consecutive arrivals must be at least the step
            // minus 150 ms apart, for example 850 ms at one a second.
            if (i > 0 && offsetsMs[i] > offsetsMs[i - 1])
                QVERIFY2(offsetMs - previous >= offsetsMs[i] - offsetsMs[i - 1] - 150, qPrintable(at));
            previous = offsetMs;
        }
        QVERIFY(m_server.setRoutes(baseRoutes()));
    }

    // A busy service that does not say when to come back is left alone a
    // little longer at each busy answer, then asked as usual once it answers.
    void aBusyServiceIsLeftAlone()
    {
        QVERIFY(m_server.setRoutes(QJsonArray{
            QJsonObject{{"host", "busy.gov"}, {"path", "/data"}, {"status", 503}, {"body", "busy"}, {"times", 2}},
            QJsonObject{{"host", "busy.gov"}, {"path", "/data"}, {"body", "fine"}},
            QJsonObject{{"host", "other.gov"}, {"path", "/x"}, {"body", "b"}}}));
        m_server.clearLog();
        tw::Settings s = m_settings;
        // Pacing is turned off, so any gap measured below comes from the busy hold alone.
        s.requestsPerHostPerSecond = 0;
        NetworkHttpClient client(s);
        QElapsedTimer t;
        t.start();
        // The 503 is returned at once. The hold applies to the next busy.gov request, so the
        // second fetch to busy.gov takes about 2 s.
        QCOMPARE(fetch(client, QUrl("https://busy.gov/data")).status, 503);
        // other.gov is fetched during busy.gov's hold and must finish well inside a second.
        QVERIFY(fetch(client, QUrl("https://other.gov/x")).ok());
        QVERIFY2(t.elapsed() < 1000, "another host waited behind the busy one");
        QCOMPARE(fetch(client, QUrl("https://busy.gov/data")).status, 503);
        QVERIFY(fetch(client, QUrl("https://busy.gov/data")).ok());
        // Answered again: no more waiting.
        QVERIFY(fetch(client, QUrl("https://busy.gov/data")).ok());

        QList<double> arrivals;
        for (const QJsonValue& e : m_server.log())
            if (e["host"] == "busy.gov") arrivals << e["arrival"].toDouble() * 1000;
        QCOMPARE(arrivals.size(), 4);
        const QList<double> gaps{arrivals[1] - arrivals[0], arrivals[2] - arrivals[1], arrivals[3] - arrivals[2]};
        const QString seen = QStringLiteral("gaps %1, %2, %3 ms").arg(gaps[0]).arg(gaps[1]).arg(gaps[2]);
        // The first gap must be 1900–2700 ms and the second 3900–4700 ms: about 2 s, then 4 s.
        // Once answered, the next gap is under 700 ms.
        QVERIFY2(gaps[0] >= 1900 && gaps[0] < 2700, qPrintable(seen));
        QVERIFY2(gaps[1] >= 3900 && gaps[1] < 4700, qPrintable(seen));
        QVERIFY2(gaps[2] < 700, qPrintable(seen));
        QVERIFY(m_server.setRoutes(baseRoutes()));
    }

    // A held request nobody waits for any more never goes out.
    void aHeldRequestOfAGoneContextIsNeverSent()
    {
        QVERIFY(
            m_server.setRoutes(QJsonArray{QJsonObject{{"host", "pace.gov"}, {"pathPattern", "/.*"}, {"body", "a"}}}));
        m_server.clearLog();
        NetworkHttpClient client(m_settings);
        int answered = 0;
        auto* context = new QObject;
        // With the default settings, five requests to one host leave one held past the burst of
        // four.
        for (int i = 0; i < 5; ++i)
            client.get(HttpRequest{QUrl(QStringLiteral("https://pace.gov/%1").arg(i)), {}}, context,
                       [&](const HttpResponse&) { ++answered; });
        QCOMPARE(client.held(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(answered, 4, 5000);
        // Deleting the context must drop the held fifth request, so the server logs only the four
        // sent.
        delete context;
        QTRY_COMPARE_WITH_TIMEOUT(client.held(), 0, 3000);
        QTest::qWait(50);
        QCOMPARE(answered, 4);
        QCOMPARE(m_server.log().size(), 4);
        QVERIFY(m_server.setRoutes(baseRoutes()));
    }

    // Held requests go newest load first: a newer context's request leaves
    // at the host's next turn, before an older one's leftovers; and the held
    // requests of a context that is gone are dropped at once, never sent.
    void aNewerLoadGoesBeforeAnOlderOnesLeftovers_data()
    {
        QTest::addColumn<bool>("olderGone");
        QTest::newRow("the older load still waits") << false;
        QTest::newRow("the older load is gone") << true;
    }
    void aNewerLoadGoesBeforeAnOlderOnesLeftovers()
    {
        QFETCH(bool, olderGone);
        QVERIFY(
            m_server.setRoutes(QJsonArray{QJsonObject{{"host", "pace.gov"}, {"pathPattern", "/.*"}, {"body", "a"}}}));
        m_server.clearLog();
        // In the not-gone row, these default settings leave olderAnswered at 4 and five requests
        // still held when the newer one goes out.
        NetworkHttpClient client(m_settings); // one a second past a burst of four
        auto* older = new QObject;
        QObject newer;
        int olderAnswered = 0;
        bool newerAnswered = false;
        // Nine requests give a burst of four and five held.
        for (int i = 0; i < 9; ++i)
            client.get(HttpRequest{QUrl(QStringLiteral("https://pace.gov/icon%1").arg(i)), {}}, older,
                       [&](const HttpResponse&) { ++olderAnswered; });
        QCOMPARE(client.held(), 5);
        QTRY_COMPARE_WITH_TIMEOUT(olderAnswered, 4, 900); // the burst; the leftovers wait
        if (olderGone) {
            delete older;
            older = nullptr;
            // The older context's held requests are dropped as soon as it is deleted, not at the
            // host's next turn.
            QCOMPARE(client.held(), 0);
        }
        QElapsedTimer t;
        t.start();
        client.get(HttpRequest{QUrl("https://pace.gov/forecast"), {}}, &newer,
                   [&](const HttpResponse& r) { newerAnswered = r.ok(); });
        QTRY_VERIFY_WITH_TIMEOUT(newerAnswered, 8000);
        // The host's next turn comes about a second after the burst, so 1700 ms leaves room for
        // one turn but not two.
        QVERIFY2(t.elapsed() < 1700, qPrintable(QStringLiteral("the newer request took %1 ms").arg(t.elapsed())));
        QStringList paths;
        for (const QJsonValue& e : m_server.log()) paths << e["path"].toString();
        // The newer request is the fifth to reach the server, ahead of any of the older leftovers.
        QCOMPARE(paths.indexOf("/forecast"), 4); // right after the burst
        QCOMPARE(client.held(), olderGone ? 0 : 5);
        // In the not-gone row this drops the five held leftovers. The 1200 ms wait below confirms
        // none of them is sent.
        delete older;
        QCOMPARE(client.held(), 0);
        QTest::qWait(1200);
        QCOMPARE(olderAnswered, 4);
        QCOMPARE(m_server.log().size(), 5);
        QVERIFY(m_server.setRoutes(baseRoutes()));
    }

    // A redirect loop ends after the first request and five redirects, as
    // a bad redirect; each hop waits for its host's turn like a request.
    void aRedirectLoopEndsAndIsPaced_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("location"); // {prefix} is the server's
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("toSvc"); // requests that reached each host
        QTest::addColumn<int>("toOther");
        // A 302 to itself means the first request plus five redirects, so 6 reach svc.gov.
        QTest::newRow("302 to itself") << 302 << "{prefix}/svc.gov/loop"
                                       << "loop" << 6 << 0;
        // A relative "loop" resolves against /svc.gov/loop on the server, so it points back at
        // itself.
        QTest::newRow("301, relative, to itself") << 301 << "loop"
                                                  << "loop" << 6 << 0;
        QTest::newRow("307 to itself") << 307 << "/svc.gov/loop"
                                       << "loop" << 6 << 0;
        // In the two-host row, svc.gov/loop2 and other.gov/back point at each other, so 6 requests
        // split 3 and 3.
        QTest::newRow("308 round two hosts") << 308 << "{prefix}/other.gov/back"
                                             << "loop2" << 3 << 3;
    }
    void aRedirectLoopEndsAndIsPaced()
    {
        QFETCH(int, status);
        QFETCH(QString, location);
        QFETCH(QString, start);
        QFETCH(int, toSvc);
        QFETCH(int, toOther);
        // The copy is needed because replace changes the string in place.
        const QString to = QString(location).replace("{prefix}", m_server.prefix());
        QVERIFY(m_server.setRoutes(QJsonArray{
            QJsonObject{{"host", "svc.gov"},
                        {"path", "/loop"},
                        {"status", status},
                        {"body", ""},
                        {"headers", QJsonObject{{"Location", to}}}},
            QJsonObject{{"host", "svc.gov"},
                        {"path", "/loop2"},
                        {"status", status},
                        {"body", ""},
                        {"headers", QJsonObject{{"Location", to}}}},
            QJsonObject{{"host", "other.gov"},
                        {"path", "/back"},
                        {"status", status},
                        {"body", ""},
                        {"headers", QJsonObject{{"Location", m_server.prefix() + "/svc.gov/loop2"}}}},
        }));
        m_server.clearLog();
        NetworkHttpClient client(m_settings);
        const HttpResponse r = fetch(client, QUrl("https://svc.gov/" + start));
        QCOMPARE(tw::failureName(r.failure), QStringLiteral("badRedirect"));
        QVERIFY(r.body.isEmpty());
        QTest::qWait(300); // nothing more goes out
        QList<double> svc;
        int other = 0;
        for (const QJsonValue& e : m_server.log()) {
            if (e["host"] == "svc.gov") svc << e["arrival"].toDouble() * 1000;
            if (e["host"] == "other.gov") ++other;
        }
        QCOMPARE(svc.size(), toSvc);
        QCOMPARE(other, toOther);
        // Past the burst of four, one hop a second to the same host.
        for (qsizetype i = 4; i < svc.size(); ++i)
            QVERIFY2(svc[i] - svc[i - 1] >= 850,
                     qPrintable(QStringLiteral("hop %1 after %2 ms").arg(i).arg(svc[i] - svc[i - 1])));
        // The client's log has each hop as a request of the service.
        QCOMPARE(client.log().size(), toSvc + toOther);
        QCOMPARE(client.log().first().url.host(), QStringLiteral("svc.gov"));
        QVERIFY(m_server.setRoutes(baseRoutes()));
    }

    void retryAfterValues()
    {
        // A fixed now makes the HTTP-date cases exact.
        const QDateTime now = QDateTime::fromString("2026-12-17T10:00:00Z", Qt::ISODate);
        QCOMPARE(NetworkHttpClient::retryAfterSeconds("7", now), std::optional<qint64>(7));
        QCOMPARE(NetworkHttpClient::retryAfterSeconds(" 0 ", now), std::optional<qint64>(0));
        // A date 30 s after now gives 30. A date already past gives 0 rather than a negative
        // value.
        QCOMPARE(NetworkHttpClient::retryAfterSeconds("Thu, 17 Dec 2026 10:00:30 GMT", now), std::optional<qint64>(30));
        QCOMPARE(NetworkHttpClient::retryAfterSeconds("Thu, 17 Dec 2026 09:00:00 GMT", now), std::optional<qint64>(0));
        // Empty, negative, fractional, overlong and non-numeric values all give nullopt, which
        // means no retry.
        for (const QByteArray bad : {QByteArray(), QByteArray("-5"), QByteArray("1.5"), QByteArray("99999999999"),
                                     QByteArray("tomorrow"), QByteArray(200, '9')})
            QCOMPARE(NetworkHttpClient::retryAfterSeconds(bad, now), std::nullopt);
    }

    void stalledRequestTimesOut()
    {
        NetworkHttpClient client(m_settings);
        QElapsedTimer t;
        t.start();
        const HttpResponse r = fetch(client, QUrl("https://slow.gov/stall"));
        QVERIFY(r.timedOut);
        QCOMPARE(r.failure, tw::FetchFailure::TimedOut);
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(r.status, 0);
        QVERIFY2(t.elapsed() < 6000, "the timeout did not cut the stall short");
        QVERIFY(t.elapsed() >= 900);
    }

    void refusedConnectionIsATransportError()
    {
        // Listening and then closing takes a free local port on which nothing listens, so a prefix
        // pointing there has its connection refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        tw::Settings s = m_settings;
        s.servicePrefix = QStringLiteral("http://127.0.0.1:%1").arg(port);
        NetworkHttpClient client(s);
        const HttpResponse r = fetch(client, QUrl("https://svc.gov/x"));
        QCOMPARE(r.status, 0);
        QVERIFY(!r.error.isEmpty());
        QVERIFY(!r.timedOut);
        QCOMPARE(r.failure, tw::FetchFailure::NoConnection);
        QVERIFY(tw::isConnectionFailure(r.failure));
        // What a screen shows is plain words, never the transport's own text.
        QVERIFY(!tw::failureMessage(r.failure).contains(r.error));
    }

    // A redirect that cannot be followed (a loop, another scheme) fails as
    // such, not as an answer cut short; one that can be followed is.
    void redirectsThatCannotBeFollowed_data()
    {
        QTest::addColumn<QString>("location"); // {prefix} is the server's
        QTest::addColumn<QString>("failure");
        // The first two rows are loops. The file, ftp and data rows put those schemes in /loop's
        // Location. The last row redirects /loop to a real file.
        QTest::newRow("to itself") << "{prefix}/svc.gov/loop"
                                   << "badRedirect";
        QTest::newRow("round two hosts") << "{prefix}/svc.gov/loop2"
                                         << "badRedirect";
        QTest::newRow("to a file") << "file:///etc/passwd"
                                   << "badRedirect";
        QTest::newRow("to ftp") << "ftp://svc.gov/x.txt"
                                << "badRedirect";
        QTest::newRow("to data") << "data:text/plain,hello"
                                 << "badRedirect";
        QTest::newRow("followed") << "{prefix}/svc.gov/data/realtime2/sample.txt"
                                  << "none";
    }
    void redirectsThatCannotBeFollowed()
    {
        QFETCH(QString, location);
        QFETCH(QString, failure);
        const QString to = QString(location).replace("{prefix}", m_server.prefix());
        QVERIFY(m_server.setRoutes(QJsonArray{
            QJsonObject{{"host", "svc.gov"},
                        {"path", "/loop"},
                        {"status", 302},
                        {"body", ""},
                        {"headers", QJsonObject{{"Location", to}}}},
            QJsonObject{{"host", "svc.gov"},
                        {"path", "/loop2"},
                        {"status", 301},
                        {"body", ""},
                        {"headers", QJsonObject{{"Location", m_server.prefix() + "/other.gov/back"}}}},
            QJsonObject{{"host", "other.gov"},
                        {"path", "/back"},
                        {"status", 307},
                        {"body", ""},
                        {"headers", QJsonObject{{"Location", m_server.prefix() + "/svc.gov/loop2"}}}},
        }));
        NetworkHttpClient client(m_settings);
        const HttpResponse r =
            fetch(client, QUrl(QStringLiteral("https://svc.gov/") + (location.contains("loop2") ? "loop2" : "loop")));
        QCOMPARE(tw::failureName(r.failure), failure);
        QCOMPARE(r.ok(), failure == "none");
        if (failure != "none") {
            QVERIFY(r.body.isEmpty());
            // A failed redirect is not a connection failure, yet it still gives a screen non-empty
            // words.
            QVERIFY(!tw::isConnectionFailure(r.failure));
            QVERIFY(!tw::failureMessage(r.failure).isEmpty());
        }
    }

    void requestLogKeepsTheNewest()
    {
        RecordingHttpClient client;
        // 1500 requests with an empty completion go through RecordingHttpClient. Its log must stay
        // within kLogSize and end with the newest URL.
        for (int i = 0; i < 1500; ++i)
            client.get(HttpRequest{QUrl(QStringLiteral("https://svc.gov/%1").arg(i)), {}}, nullptr, {});
        QVERIFY(client.log().size() <= tw::HttpClient::kLogSize);
        QCOMPARE(client.log().last().url, QUrl("https://svc.gov/1499"));
        client.clearLog();
        QVERIFY(client.log().isEmpty());
    }

    // A transfer that nobody waits for any more is aborted, not read to its end.
    void aGoneContextAbortsItsTransfer()
    {
        QVERIFY(m_server.setRoutes(QJsonArray{
            QJsonObject{{"host", "slow.gov"}, {"path", "/stall"}, {"stall", true}, {"stallSeconds", 8}},
            QJsonObject{{"host", "svc.gov"}, {"path", "/fail"}, {"status", 503}, {"body", "down"}},
            QJsonObject{{"host", "svc.gov"}, {"path", "/late"}, {"body", "late"}, {"latencyMs", 3000}},
        }));
        NetworkHttpClient client(m_settings);
        bool called = false;
        auto* context = new QObject;
        QElapsedTimer t;
        t.start();
        // /late answers only after 3000 ms. The context is deleted 100 ms in, while the transfer
        // is still waiting.
        client.get(HttpRequest{QUrl("https://svc.gov/late"), {}}, context, [&](const HttpResponse&) { called = true; });
        QTest::qWait(100);
        delete context;
        // These tests take a non-negative elapsedMs on the last log entry as the mark that the
        // transfer has ended.
        QTRY_VERIFY_WITH_TIMEOUT(client.log().last().elapsedMs >= 0, 2000);
        QVERIFY2(t.elapsed() < 800, "the transfer ran on for nobody"); // the timeout would end it at 1 s
        // A transfer ended by its context's deletion is logged as Superseded, not as a timeout.
        QCOMPARE(client.log().last().failure, tw::FetchFailure::Superseded);
        QTest::qWait(50);
        QVERIFY(!called);
    }

    void completionIsDroppedWhenTheContextIsGone()
    {
        NetworkHttpClient client(m_settings);
        bool called = false;
        auto* context = new QObject;
        client.get(HttpRequest{QUrl("https://svc.gov/data/realtime2/sample.txt"), {}}, context,
                   [&](const HttpResponse&) { called = true; });
        // The context is deleted before the event loop runs at all. The transfer is still logged
        // as ended, but the completion never runs.
        delete context;
        QTRY_COMPARE_WITH_TIMEOUT(client.log().last().elapsedMs >= 0, true, 5000);
        QVERIFY(!called);
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
