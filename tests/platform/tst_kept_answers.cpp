// The last good answers kept on disk: whole or not at all, within their
// bound, asked about with conditional requests, given back when the service
// cannot be reached, and never replaced by a failure.
#include "FixtureServer.h"
#include "TestPlatform.h"
#include "platform/AnswerCache.h"
#include "platform/FeedState.h"
#include "platform/HttpClient.h"
#include "platform/Scheduler.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QtTest>
#include <csignal>

using namespace tw;

namespace {
KeptAnswer answer(const QByteArray& body, const QByteArray& etag = "\"e1\"")
{
    KeptAnswer a;
    a.body = body;
    a.etag = etag;
    a.lastModified = "Tue, 25 Sep 2018 01:00:00 GMT";
    a.fetchedAt = QDateTime::fromString("2018-09-25T01:30:00Z", Qt::ISODate);
    return a;
}

HttpResponse fetch(HttpClient& client, const HttpRequest& request)
{
    HttpResponse out;
    bool done = false;
    client.get(request, nullptr, [&](const HttpResponse& r) {
        out = r;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 20000)) qFatal("no answer");
    return out;
}

HttpRequest kept(const QString& path)
{
    HttpRequest r{QUrl(QStringLiteral("https://www.ndbc.noaa.gov") + path), {}};
    r.keep = true;
    return r;
}
} // namespace

class TestKeptAnswers : public QObject {
    Q_OBJECT
private slots:
    void anAnswerReadsBackAsWritten()
    {
        QTemporaryDir dir;
        AnswerCache cache(dir.path());
        QVERIFY(!cache.find("k"));
        KeptAnswer a = answer(QByteArray("line one\r\nbinary \0\xff bytes", 25));
        a.status = 206;
        a.totalSize = 1234;
        a.compressed = true;
        QVERIFY(cache.store("k", a));
        const auto back = cache.find("k");
        QVERIFY(back);
        QCOMPARE(back->body, a.body);
        QCOMPARE(back->status, 206);
        QCOMPARE(back->totalSize, 1234);
        QCOMPARE(back->compressed, true);
        QCOMPARE(back->etag, a.etag);
        QCOMPARE(back->lastModified, a.lastModified);
        QCOMPARE(back->fetchedAt, a.fetchedAt);
        // Another key of the same file name is not this answer.
        QVERIFY(!cache.find("other"));
        QVERIFY(!AnswerCache::decode("other", AnswerCache::encode("k", a)));
    }

    // A file cut anywhere, or with a byte changed, is no answer.
    void aDamagedFileIsNoAnswer()
    {
        const QByteArray whole = AnswerCache::encode("k", answer("the body of the answer"));
        QVERIFY(AnswerCache::decode("k", whole));
        for (qsizetype n = 0; n < whole.size(); ++n) QVERIFY(!AnswerCache::decode("k", whole.left(n)));
        QByteArray changed = whole;
        changed[changed.size() - 3] = 'X';
        QVERIFY(!AnswerCache::decode("k", changed));
        for (const QByteArray& junk : {QByteArray(), QByteArray("tidewren-kept 1\n{\"key\":\"k\"}\n"),
                                       QByteArray("tidewren-kept 1\n[1]\nbody"), QByteArray(100000, '\0')})
            QVERIFY(!AnswerCache::decode("k", junk));
    }

    // Every byte counts, those of the header (fetch time, validators,
    // status) as much as those of the body.
    void aChangeAnywhereIsNoAnswer()
    {
        KeptAnswer a = answer("the body");
        a.url = "https://www.ndbc.noaa.gov/data/realtime2/44017.txt";
        const QByteArray whole = AnswerCache::encode("k", a);
        QVERIFY(AnswerCache::decode("k", whole));
        for (qsizetype n = 0; n < whole.size(); ++n) {
            QByteArray changed = whole;
            changed[n] = char(changed[n] ^ 0x01);
            QVERIFY2(!AnswerCache::decode("k", changed), qPrintable(QStringLiteral("byte %1 changed").arg(n)));
        }
        // Say a fetch time moved a day on, whole digits only.
        QByteArray later = whole;
        later.replace("2018-09-25T01:30", "2018-09-26T01:30");
        QVERIFY(later != whole);
        QVERIFY(!AnswerCache::decode("k", later));
    }

    // A file of the layout before the checksum covered the header is taken
    // as damaged: no answer, no crash, and a new answer replaces it.
    void aFileOfTheEarlierLayoutIsIgnored()
    {
        QTemporaryDir dir;
        const QString key = "https://www.ndbc.noaa.gov/data/realtime2/44017.txt";
        const QByteArray body = "#YY  MM DD hh mm\n";
        const QJsonObject header{{"key", key},
                                 {"url", key},
                                 {"status", 200},
                                 {"totalSize", 17},
                                 {"etag", "\"e1\""},
                                 {"lastModified", ""},
                                 {"fetchedAt", "2018-09-25T01:30:00.000Z"},
                                 {"size", double(body.size())},
                                 {"crc", 1234.0}};
        const QByteArray old = "tidewren-kept 1\n" + QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n' + body;
        const QString name =
            QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
        QFile f(dir.filePath(name + ".kept"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(old);
        f.close();
        AnswerCache cache(dir.path());
        QVERIFY(!cache.find(key));
        QVERIFY(!AnswerCache::decode(key, old));
        QVERIFY(cache.store(key, answer(body)));
        QCOMPARE(cache.find(key)->body, body);
    }

    // Past the bound, the answers written longest ago go first; an answer
    // larger than the whole bound is not kept.
    void theFolderStaysWithinItsBound()
    {
        QTemporaryDir dir;
        const qint64 bound = 10 * 1024;
        AnswerCache cache(dir.path(), bound);
        for (int i = 0; i < 8; ++i) QVERIFY(cache.store(QString::number(i), answer(QByteArray(2000, char('a' + i)))));
        QVERIFY(cache.totalBytes() <= bound);
        QVERIFY(!cache.find("0"));
        QVERIFY(!cache.find("1"));
        QVERIFY(!cache.find("2"));
        QVERIFY(!cache.find("3"));
        QVERIFY(cache.find("7"));
        QVERIFY(cache.find("4"));
        QVERIFY(!cache.store("huge", answer(QByteArray(bound + 1, 'x'))));
        QVERIFY(cache.find("7"));
        // A new cache on the same folder sees the same total, and leftovers
        // of killed writes go.
        QFile stray(dir.filePath("abc.kept.XyZ123"));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write("half");
        stray.close();
        AnswerCache again(dir.path(), bound);
        QCOMPARE(again.totalBytes(), cache.totalBytes());
        QVERIFY(!stray.exists());
        for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files)) QVERIFY(f.size() < 3000);
    }

    // A writer killed at any moment leaves the previous answer or the new
    // one, whole.
    void aKillWhileWritingNeverLeavesHalfAnAnswer()
    {
        QTemporaryDir dir;
        QRandomGenerator rng(7);
        int lastSeen = 0;
        for (int round = 0; round < 8; ++round) {
            QProcess writer;
            writer.start(QStringLiteral(ANSWERS_WRITER), {dir.path()});
            QVERIFY(writer.waitForStarted());
            QVERIFY2(writer.waitForReadyRead(30000), "the writer never completed a write");
            QTest::qWait(int(rng.bounded(40)));
            ::kill(pid_t(writer.processId()), SIGKILL);
            QVERIFY(writer.waitForFinished());
            AnswerCache cache(dir.path());
            const auto a = cache.find("https://svc.gov/big");
            QVERIFY(a);
            QCOMPARE(a->body.size(), 8 * 50 * 1024);
            const QByteArray counter = a->body.left(8);
            QCOMPARE(a->body, counter.repeated(50 * 1024));
            QCOMPARE(a->etag, QByteArray::number(counter.toInt()));
            QVERIFY(counter.toInt() >= 1);
            lastSeen = counter.toInt();
        }
        QVERIFY(lastSeen > 0);
        // Nothing but whole answers is left beside it.
        for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files))
            QVERIFY2(f.fileName().endsWith(".kept"), qPrintable(f.fileName()));
    }

    // Through the real client and the fixture server: a refresh with
    // nothing new is a 304 and costs no body; the service out of reach
    // gives the kept answer back, marked; an error answer replaces nothing.
    void conditionalRefreshesAndTheServiceOutOfReach()
    {
        auto server = std::make_unique<FixtureServer>();
        QVERIFY(server->start());
        QVERIFY(server->setRoutes(QJsonArray{QJsonObject{
            {"host", "www.ndbc.noaa.gov"}, {"path", "/data/realtime2/44017.txt"}, {"file", "ndbc/44017.txt"}}}));
        TestPlatform p(server->prefix(), "2018-09-25T01:30:00Z");
        HttpClient& http = p->http();
        const HttpRequest request = kept("/data/realtime2/44017.txt");

        const HttpResponse first = fetch(http, request);
        QVERIFY(first.ok());
        QVERIFY(!first.etag.isEmpty());
        QVERIFY(!first.notModified);
        // Not kept until the feed says it read well.
        QVERIFY(!p->answers().find(first.keepKey));
        http.keep(first);
        QVERIFY(p->answers().find(first.keepKey));

        server->clearLog();
        const HttpResponse second = fetch(http, request);
        QVERIFY(second.ok());
        QVERIFY(second.notModified);
        QCOMPARE(second.body, first.body);
        QJsonArray log = server->log();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.at(0)["status"].toInt(), 304);
        QCOMPARE(log.at(0)["bytesSent"].toInt(), 0);
        QCOMPARE(log.at(0)["ifNoneMatch"].toString().toLatin1(), first.etag);

        // An error answer: a failure, and the kept answer stays.
        QVERIFY(server->setRoutes(QJsonArray{QJsonObject{
            {"host", "www.ndbc.noaa.gov"}, {"path", "/data/realtime2/44017.txt"}, {"status", 500}, {"body", "busy"}}}));
        const HttpResponse bad = fetch(http, request);
        QVERIFY(!bad.ok());
        QVERIFY(!bad.kept);
        QVERIFY(!bad.orKept().fromKept);
        http.keep(bad);
        QCOMPARE(p->answers().find(first.keepKey)->body, first.body);

        // A changed answer is whole again, and kept once read.
        QVERIFY(server->setRoutes(QJsonArray{QJsonObject{{"host", "www.ndbc.noaa.gov"},
                                                         {"path", "/data/realtime2/44017.txt"},
                                                         {"body", "#YY  MM DD hh mm\n2018 09 25 01 00\n"}}}));
        const HttpResponse changed = fetch(http, request);
        QVERIFY(changed.ok() && !changed.notModified);
        QVERIFY(changed.body.startsWith("#YY"));
        http.keep(changed);

        // The service out of reach: the failure, with the kept answer.
        const QString key = changed.keepKey;
        p->clock().setFixedNow(QDateTime::fromString("2018-09-25T04:45:00Z", Qt::ISODate));
        server.reset();
        const HttpResponse away = fetch(p->http(), request);
        QCOMPARE(away.failure, FetchFailure::NoConnection);
        QVERIFY(away.kept);
        const HttpResponse shown = away.orKept();
        QVERIFY(shown.ok() && shown.fromKept);
        QCOMPARE(shown.body, changed.body);
        QCOMPARE(shown.keptAt, QDateTime::fromString("2018-09-25T01:30:00Z", Qt::ISODate));
        // Keeping the kept answer again changes nothing.
        p->http().keep(shown);
        QCOMPARE(p->answers().find(key)->fetchedAt, shown.keptAt);
    }

    // HTTP lets a 304 carry the Content-Length of the answer it stands
    // for; no body follows, and the kept answer is still current.
    // A feed reads the service's answer, or the kept one while the service
    // is out of reach; only an answer it reads replaces the kept one.
    void aFeedKeepsOnlyWhatItReads_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<FetchFailure>("failure");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("somethingKept");
        QTest::addColumn<FetchFailure>("wantFailure");
        QTest::addColumn<FetchFailure>("wantServiceFailure");
        QTest::addColumn<QByteArray>("wantRead");
        QTest::addColumn<QByteArray>("wantKept");
        using F = FetchFailure;
        QTest::newRow("read") << 200 << F::None << QByteArray("ok new") << true << F::None << F::None
                              << QByteArray("ok new") << QByteArray("ok new");
        QTest::newRow("unreadable") << 200 << F::None << QByteArray("<html>") << true << F::Unreadable << F::None
                                    << QByteArray() << QByteArray("ok old");
        QTest::newRow("error status") << 500 << F::HttpStatus << QByteArray("ok but 500") << true << F::HttpStatus
                                      << F::None << QByteArray() << QByteArray("ok old");
        QTest::newRow("cut short") << 200 << F::CutShort << QByteArray("ok ha") << true << F::CutShort << F::None
                                   << QByteArray() << QByteArray("ok old");
        QTest::newRow("out of reach") << 0 << F::TimedOut << QByteArray() << true << F::None << F::TimedOut
                                      << QByteArray("ok old") << QByteArray("ok old");
        QTest::newRow("out of reach, nothing kept") << 0 << F::NoConnection << QByteArray() << false << F::NoConnection
                                                    << F::None << QByteArray() << QByteArray();
    }
    void aFeedKeepsOnlyWhatItReads()
    {
        QFETCH(int, status);
        QFETCH(FetchFailure, failure);
        QFETCH(QByteArray, body);
        QFETCH(bool, somethingKept);
        QFETCH(FetchFailure, wantFailure);
        QFETCH(FetchFailure, wantServiceFailure);
        QFETCH(QByteArray, wantRead);
        QFETCH(QByteArray, wantKept);
        TestPlatform p({}, "2018-09-25T03:00:00Z");
        HttpClient& http = p->http();
        QVERIFY(http.answerCache());
        AnswerCache& cache = *http.answerCache();
        const QString key = QStringLiteral("k");
        const KeptAnswer old = answer("ok old");
        if (somethingKept) QVERIFY(cache.store(key, old));

        HttpResponse received;
        received.status = status;
        received.failure = failure;
        received.body = body;
        received.keepKey = key;
        if (somethingKept && isConnectionFailure(failure)) received.kept = old;
        FeedState state;
        state.failure = FetchFailure::Superseded; // a read starts afresh
        const auto read = state.read(http, received, [](const QByteArray& b) {
            return b.startsWith("ok") ? std::optional<QByteArray>(b) : std::nullopt;
        });

        QCOMPARE(read.value_or(QByteArray()), wantRead);
        QCOMPARE(state.failure, wantFailure);
        QCOMPARE(state.serviceFailure, wantServiceFailure);
        if (!state.fromKept()) QCOMPARE(state.status, status);
        // The kept answer's date shows only when the kept answer was read.
        QCOMPARE(state.fromKept(), wantServiceFailure != FetchFailure::None);
        if (state.fromKept()) QCOMPARE(state.keptFrom, old.fetchedAt);
        const auto kept = cache.find(key);
        QCOMPARE(kept ? kept->body : QByteArray(), wantKept);
        // The kept answer keeps its date when it stood in.
        if (kept && wantServiceFailure != FetchFailure::None) QCOMPARE(kept->fetchedAt, old.fetchedAt);
    }

    void aNotModifiedWithALengthGivesTheKeptAnswer()
    {
        FixtureServer server;
        QVERIFY(server.start());
        QVERIFY(server.setRoutes(QJsonArray{QJsonObject{{"host", "www.ndbc.noaa.gov"},
                                                        {"path", "/data/realtime2/44017.txt"},
                                                        {"file", "ndbc/44017.txt"},
                                                        {"gzip", "never"},
                                                        {"lengthOn304", true}}}));
        TestPlatform p(server.prefix(), "2018-09-25T01:30:00Z");
        const HttpRequest request = kept("/data/realtime2/44017.txt");
        const HttpResponse first = fetch(p->http(), request);
        QVERIFY(first.ok());
        p->http().keep(first);

        p->clock().setFixedNow(QDateTime::fromString("2018-09-25T02:00:00Z", Qt::ISODate));
        server.clearLog();
        const HttpResponse again = fetch(p->http(), request);
        QCOMPARE(server.log().at(0)["status"].toInt(), 304);
        QCOMPARE(failureName(again.failure), failureName(FetchFailure::None));
        QVERIFY(again.ok());
        QVERIFY(again.notModified);
        QCOMPARE(again.body, first.body);
        QCOMPARE(p->answers().find(again.keepKey)->fetchedAt, p->clock().now());
        // The connection is still good for the next request.
        const HttpResponse third = fetch(p->http(), request);
        QVERIFY(third.ok() && third.notModified);
    }

    void offlineNothingGoesOut()
    {
        FixtureServer server;
        QVERIFY(server.start());
        TestPlatform p(server.prefix());
        p->http().setOffline(true);
        const HttpResponse r = fetch(p->http(), kept("/data/realtime2/44017.txt"));
        QCOMPARE(r.failure, FetchFailure::NoConnection);
        QVERIFY(!r.kept);
        QVERIFY(server.log().isEmpty());
        QCOMPARE(p->http().log().size(), 1);
    }

    // Ranged requests are kept apart: the head of a file is not the file.
    void rangesAreKeptApart()
    {
        HttpRequest head = kept("/data/realtime2/44017.txt");
        head.range = QPair<qint64, qint64>{0, 4095};
        HttpRequest next = head;
        next.range = QPair<qint64, qint64>{4096, 8191};
        const HttpRequest whole = kept("/data/realtime2/44017.txt");
        QVERIFY(HttpClient::keepKey(head) != HttpClient::keepKey(next));
        QVERIFY(HttpClient::keepKey(head) != HttpClient::keepKey(whole));
    }
};

QTEST_GUILESS_MAIN(TestKeptAnswers)
#include "tst_kept_answers.moc"
