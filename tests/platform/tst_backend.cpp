/*
 * Tests the embedded backend on files in temporary directories. Queries answer through a callback
 * from the event loop and never inside query(). A callback is dropped when its context object is
 * gone. Installation values and the anonymous user survive a reopen. A damaged file is moved aside
 * and rebuilt from the seed. initTestCase fills one shared store that has no seed, and the tests
 * that need seed data, reopening or damage each open their own file. The helpers ask, makeStore
 * and spoil prepare those cases.
 */
#include "platform/EmbeddedBackend.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>

using tw::BackendQuery;
using tw::EmbeddedBackend;
using tw::GeoPoint;
using tw::Record;

namespace {

Record place(const QString& name, double lat, double lon, const QString& type = {})
{
    // geoPoint is kept as GeoPoint::toVariant(). The type key is added only when a type is given.
    Record r{{"name", name}, {"geoPoint", GeoPoint{lat, lon}.toVariant()}};
    if (!type.isEmpty()) r.insert("type", type);
    return r;
}

QStringList names(const QList<Record>& records)
{
    QStringList out;
    // Keeps the order of the result, which is how the nearest-first ordering is checked.
    for (const Record& r : records) out << r.value("name").toString();
    return out;
}

// Waits for the callback of a query; fails if it came inside the call.
struct Answer {
    QList<Record> records;
    QString error;
    bool arrived = false;
};

Answer ask(tw::Backend& b, const BackendQuery& q, QObject* context = nullptr)
{
    // The callback captures a by reference, so ask() must not return before the answer arrives.
    // qWaitFor spins the event loop for up to 5 s.
    Answer a;
    b.query(q, context, [&a](const QList<Record>& r, const QString& e) {
        a.records = r;
        a.error = e;
        a.arrived = true;
    });
    // If the answer arrives while query() is still running, the whole run stops here.
    if (a.arrived) qFatal("query answered inside the call");
    if (!QTest::qWaitFor([&] { return a.arrived; }, 5000)) qFatal("query never answered");
    return a;
}

// A store on `path` whose installation record holds opensKZD1 = 7, closed.
bool makeStore(const QString& path)
{
    // b is destroyed at the end of this function and closes the file. The store is therefore left
    // closed cleanly, with no -wal file, as damageCheckAfterUncleanClose asserts.
    EmbeddedBackend b(path);
    if (!b.open()) return false;
    b.setInstallationValue("opensKZD1", 7);
    // installationRecordIsSavedAndReread shows that nothing is pending after this call, so 7 is on
    // disk before the close.
    b.saveInstallationEventually();
    return true;
}

// Damages the store's file: "middle" overwrites 64 KB from its middle,
// "whole" every byte, "empty" cuts it to nothing.
bool spoil(const QString& path, const QString& damage)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    // The file stays but holds zero bytes.
    if (damage == "empty") return f.resize(0);
    const qint64 size = f.size();
    // For "whole" the filler is as long as the file and is written from offset 0. Otherwise 64 KB
    // is written starting at the middle.
    const QByteArray junk(damage == "whole" ? int(size) : 64 * 1024, '\x5a');
    // Returns true only if the seek worked and every filler byte was written.
    return f.seek(damage == "whole" ? 0 : size / 2) && f.write(junk) == junk.size();
}

// The store answers a query for the three tide stations nearest Woods Hole.
bool answersNearby(tw::Backend& b)
{
    // After a rebuild, three stations within 100 miles show that the seed records came back.
    BackendQuery q;
    q.className = "TideStation";
    q.near = BackendQuery::Near{"geoPoint", GeoPoint{41.5, -70.7}, 100};
    q.limit = 3;
    const Answer a = ask(b, q);
    if (!a.error.isEmpty()) qWarning("the query failed: %s", qPrintable(a.error));
    // Needs both no error and exactly three records; a failure is logged above first.
    return a.error.isEmpty() && a.records.size() == 3;
}

} // namespace

class TestBackend : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Created once in initTestCase and shared by the query tests.
    std::unique_ptr<EmbeddedBackend> m_b;

    // A store without seed records.
    std::unique_ptr<EmbeddedBackend> emptyStore(const QString& name)
    {
        // The second constructor argument is the seed directory. Pointing it at an empty one
        // leaves only the records the tests insert.
        QDir(m_dir.path()).mkpath("noseed");
        auto b = std::make_unique<EmbeddedBackend>(m_dir.filePath(name), m_dir.filePath("noseed"));
        // qFatal, because every later test that uses m_b depends on this store.
        if (!b->open()) qFatal("open: %s", qPrintable(b->lastError()));
        return b;
    }

private slots:
    void initTestCase()
    {
        m_b = emptyStore("places.sqlite");
        // Distances from (41, -70), by hand with R = 3958.8 mi:
        // A 34.5 mi N, E 52.2 mi W, B 69.1 mi N, C 99.5 mi N, D 100.9 mi N.
        QString error;
        // insertRecords returns false and fills error on failure. D, B and C are inserted before
        // A, so a nearest-first answer cannot come from insertion order.
        QVERIFY(m_b->insertRecords("Place",
                                   {place("D", 42.4600, -70.0), place("B", 42.0, -70.0), place("C", 42.4400, -70.0),
                                    place("E", 41.0, -71.0), place("A", 41.5, -70.0), place("dateline", 52.0, -179.95)},
                                   &error));
        // Each Text carries n from 1 to 6, so the tests compare lists of n. Three share one type,
        // and two differ only in the boolean greatLakes.
        QVERIFY(
            m_b->insertRecords("Text",
                               {Record{{"type", "contactUsKZD"}, {"n", 1}}, Record{{"type", "appLinkKZD"}, {"n", 2}},
                                Record{{"type", "contactUsKZD"}, {"n", 3}}, Record{{"type", "contactUsKZD"}, {"n", 4}},
                                Record{{"type", "flag"}, {"greatLakes", true}, {"n", 5}},
                                Record{{"type", "flag"}, {"greatLakes", false}, {"n", 6}}},
                               &error));
    }

    void nearestFirstWithinTheRadius()
    {
        BackendQuery q;
        q.className = "Place";
        // A (34.5), E (52.2), B (69.1) and C (99.5) fall within 100 miles. D, at 100.9, is just
        // outside, and dateline is far away.
        q.near = BackendQuery::Near{"geoPoint", GeoPoint{41.0, -70.0}, 100.0};
        const Answer a = ask(*m_b, q);
        QVERIFY2(a.error.isEmpty(), qPrintable(a.error));
        QCOMPARE(names(a.records), (QStringList{"A", "E", "B", "C"}));
    }

    void radiusAndLimitCut()
    {
        BackendQuery q;
        q.className = "Place";
        q.near = BackendQuery::Near{"geoPoint", GeoPoint{41.0, -70.0}, 60.0};
        // At 60 miles B (69.1) drops out.
        QCOMPARE(names(ask(*m_b, q).records), (QStringList{"A", "E"}));
        q.near->withinMiles = 1000;
        // With 1000 miles all five nearby places qualify, and limit 3 keeps the nearest three
        // after sorting.
        q.limit = 3;
        QCOMPARE(names(ask(*m_b, q).records), (QStringList{"A", "E", "B"}));
        q.near->point = GeoPoint{0, 0};
        // Nothing lies within 1000 miles of (0, 0).
        QVERIFY(ask(*m_b, q).records.isEmpty());
    }

    void radiusAcrossTheDateline()
    {
        BackendQuery q;
        q.className = "Place";
        // The query is at +179.95 and the record at -179.95: 0.1° apart across the date line,
        // about 0.1 × 69.1 × cos 52° ≈ 4.3 miles. It is inside 10 miles only if the distance
        // wraps.
        q.near = BackendQuery::Near{"geoPoint", GeoPoint{52.0, 179.95}, 10.0};
        QCOMPARE(names(ask(*m_b, q).records), (QStringList{"dateline"}));
    }

    void equalityAndLimit_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<int>>("expected");
        // Matches come back in the order they were inserted (1, 3, 4), and limit 2 keeps the first
        // two.
        QTest::newRow("text") << "type" << QVariant("contactUsKZD") << 100 << QList<int>{1, 3, 4};
        QTest::newRow("limited") << "type" << QVariant("contactUsKZD") << 2 << QList<int>{1, 3};
        QTest::newRow("boolean") << "greatLakes" << QVariant(true) << 100 << QList<int>{5};
        QTest::newRow("no match") << "type" << QVariant("issueWithKZDX3") << 100 << QList<int>{};
        // A value containing quotes is compared as one whole string. It matches nothing and gives
        // no error.
        QTest::newRow("quote in value") << "type" << QVariant("x' OR '1'='1") << 100 << QList<int>{};
    }
    void equalityAndLimit()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(int, limit);
        QFETCH(QList<int>, expected);
        BackendQuery q;
        q.className = "Text";
        q.equalTo = {{field, value}};
        q.limit = limit;
        const Answer a = ask(*m_b, q);
        QVERIFY2(a.error.isEmpty(), qPrintable(a.error));
        QList<int> got;
        for (const Record& r : a.records) got << r.value("n").toInt();
        QCOMPARE(got, expected);
    }

    void badNamesAreErrorsNotSql_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("field");
        // A class name with spaces and a semicolon, and a field name with quotes and parentheses,
        // must both be refused.
        QTest::newRow("class") << "Text; DROP TABLE records"
                               << "type";
        QTest::newRow("field") << "Text"
                               << "type') = 1 OR ('";
    }
    void badNamesAreErrorsNotSql()
    {
        QFETCH(QString, className);
        QFETCH(QString, field);
        BackendQuery q;
        q.className = className;
        q.equalTo = {{field, "x"}};
        const Answer a = ask(*m_b, q);
        // The bad name gives an error and no records.
        QVERIFY(!a.error.isEmpty());
        QVERIFY(a.records.isEmpty());
        BackendQuery all;
        all.className = "Text";
        // Text still holds all six records afterwards, so the name had no effect on the store.
        QCOMPARE(ask(*m_b, all).records.size(), 6);
    }

    void resultIsDroppedWhenTheAskerIsGone()
    {
        bool called = false;
        auto* asker = new QObject;
        BackendQuery q;
        q.className = "Text";
        // The asker is deleted before the event loop runs. After 50 ms of events the callback
        // still must not have run.
        m_b->query(q, asker, [&](const QList<Record>&, const QString&) { called = true; });
        delete asker;
        QTest::qWait(50);
        QVERIFY(!called);
    }

    void seededTideStationsAnswerTheNearestStation()
    {
        // With no seed directory the default seed is loaded, and this test checks its contents.
        EmbeddedBackend b(m_dir.filePath("seeded.sqlite"));
        QVERIFY(b.open());
        BackendQuery q;
        q.className = "TideStation";
        q.near = BackendQuery::Near{"geoPoint", GeoPoint{41.5240, -70.6700}, 100.0};
        const Answer a = ask(b, q);
        QVERIFY(!a.records.isEmpty());
        // With no limit set, the answer has BackendQuery::defaultLimit records, nearest first.
        QCOMPARE(a.records.size(), BackendQuery::defaultLimit);
        QCOMPARE(a.records.first().value("stationNumber").toString(), QStringLiteral("8447930")); // Woods Hole
        QVERIFY(a.records.first().contains("latitude") && a.records.first().contains("longitude"));
        // Mid-Atlantic, far from any station.
        q.near->point = GeoPoint{35.0, -50.0};
        QVERIFY(ask(b, q).records.isEmpty());

        BackendQuery texts;
        texts.className = "Text";
        texts.equalTo = {{"type", "issueWithKZDX3"}};
        const Answer t = ask(b, texts);
        QCOMPARE(t.records.size(), 1);
        QVERIFY(t.records.first().value("extra").toString() != QStringLiteral("YES"));
        QVERIFY(t.records.first().value("promoArray").toList().isEmpty());

        BackendQuery lakes;
        lakes.className = "BritishBuoy";
        // Both equality terms must hold together.
        lakes.equalTo = {{"greatLakes", true}, {"number", "45007"}};
        const Answer l = ask(b, lakes);
        QCOMPARE(l.records.size(), 1);
        QCOMPARE(l.records.first().value("dataType").toString(), QStringLiteral("Weather"));
        // A field the record lacks reads back as an empty string.
        QCOMPARE(l.records.first().value("tideStation").toString(), QString());
    }

    void installationRecordIsSavedAndReread()
    {
        const QString path = m_dir.filePath("install.sqlite");
        {
            auto b = std::make_unique<EmbeddedBackend>(path, m_dir.filePath("noseed"));
            QVERIFY(b->open());
            // A key never set gives an invalid QVariant.
            QVERIFY(!b->installationValue("opensKZD1").isValid());
            b->setInstallationValue("opensKZD1", 7);
            b->setInstallationValue("KZDLatitude", 41.5);
            // A value reads back at once, before any save.
            QCOMPARE(b->installationValue("opensKZD1").toInt(), 7);
            bool saved = false;
            // The background save reports through its callback. QTRY_VERIFY spins events until it
            // succeeds.
            b->saveInstallationInBackground([&](bool ok, const QString&) { saved = ok; });
            QTRY_VERIFY(saved);
            b->setInstallationValue("aviationStation", "KBOS");
            b->saveInstallationEventually();
            // Nothing is pending once saveInstallationEventually() returns, so the value written
            // just before it also survives the close at the brace.
            QCOMPARE(b->pendingInstallationKeys(), 0);
        }
        // Reopening the same path must give back all three values.
        EmbeddedBackend b(path, m_dir.filePath("noseed"));
        QVERIFY(b.open());
        QCOMPARE(b.installationValue("opensKZD1").toInt(), 7);
        QCOMPARE(b.installationValue("KZDLatitude").toDouble(), 41.5);
        QCOMPARE(b.installationValue("aviationStation").toString(), QStringLiteral("KBOS"));
    }

    void currentUserIsAnonymousAndStable()
    {
        const QString path = m_dir.filePath("user.sqlite");
        QString id;
        {
            EmbeddedBackend b(path, m_dir.filePath("noseed"));
            QVERIFY(b.open());
            // A fresh store has an anonymous user with a non-empty objectId and no name.
            const Record user = b.currentUser();
            QVERIFY(!user.contains("name"));
            QCOMPARE(user.value("isAnonymous").toBool(), true);
            id = user.value("objectId").toString();
            QVERIFY(!id.isEmpty());
        }
        EmbeddedBackend b(path, m_dir.filePath("noseed"));
        QVERIFY(b.open());
        // The objectId is kept in the file, so a reopen gives the same user.
        QCOMPARE(b.currentUser().value("objectId").toString(), id);
    }

    // A damaged store is moved aside and rebuilt from the seed at open,
    // keeping what can be read of the installation record.
    void damagedStoreIsRebuilt_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("installationKept");
        QTest::newRow("pages in the middle overwritten") << "middle" << true;
        QTest::newRow("not a database at all") << "whole" << false;
        // What a full disk or a cut write can leave: lost, not a new store.
        QTest::newRow("zero bytes") << "empty" << false;
    }
    void damagedStoreIsRebuilt()
    {
        QFETCH(QString, damage);
        QFETCH(bool, installationKept);
        // Each row gets its own directory, so damaged files and their moved-aside copies stay
        // apart.
        QTemporaryDir dir;
        const QString path = dir.filePath("backend.sqlite");
        QVERIFY(makeStore(path));
        // Size before the damage. The moved-aside copy must keep it, except in the "empty" row,
        // where it is 0.
        const qint64 size = QFileInfo(path).size();
        QVERIFY(spoil(path, damage));

        // The open must log a warning matching this pattern. ignoreMessage fails the test if it
        // never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the backend store .* was damaged"));
        EmbeddedBackend b(path);
        // The open succeeds even though the file was damaged, because the store is rebuilt.
        QVERIFY2(b.open(), qPrintable(b.lastError()));
        // damagedCopy() names the file the damaged store was moved to.
        QVERIFY(QFile::exists(b.damagedCopy()));
        QCOMPARE(QFileInfo(b.damagedCopy()).size(), damage == "empty" ? 0 : size);
        QVERIFY(answersNearby(b));
        // Only the "middle" row can still read 7. When the record is lost, toInt() of a missing
        // value gives 0.
        QCOMPARE(b.installationValue("opensKZD1").toInt(), installationKept ? 7 : 0);
        // The next start finds a whole store and leaves it.
        b.setInstallationValue("x", 1);
        b.saveInstallationEventually();
    }

    // Reading the whole file for damage takes time in proportion to its size:
    // a command of the tool does it only when the store was left open (its
    // last process died, or another has it open now); the application at
    // every start. A damaged store found either way is rebuilt as above.
    void damageCheckAfterUncleanClose_data()
    {
        // before is how the store was left: closed, killed while open, or held by another
        // connection.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("damage");
        // everyOpen chooses the default check at every open; false switches to AfterUncleanClose.
        QTest::addColumn<bool>("everyOpen");
        // checked is what damageChecked() must report; rebuilt is whether a damaged copy was made.
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("closed cleanly") << "closed"
                                        << "none" << false << false << false;
        QTest::newRow("its process killed") << "killed"
                                            << "none" << false << true << false;
        QTest::newRow("its process killed, pages overwritten") << "killed"
                                                               << "middle" << false << true << true;
        QTest::newRow("open in another connection") << "held"
                                                    << "none" << false << true << false;
        QTest::newRow("closed cleanly, then pages overwritten, every open") << "closed"
                                                                            << "middle" << true << true << true;
        // No database at all fails as soon as the schema is read.
        QTest::newRow("closed cleanly, then not a database") << "closed"
                                                             << "whole" << false << false << true;
    }
    void damageCheckAfterUncleanClose()
    {
        QFETCH(QString, before);
        QFETCH(QString, damage);
        QFETCH(bool, everyOpen);
        QFETCH(bool, checked);
        QFETCH(bool, rebuilt);
        QTemporaryDir dir;
        const QString path = dir.filePath("backend.sqlite");
        QVERIFY(makeStore(path));
        // A clean close leaves no -wal file. After the kill below one remains, and that is the
        // mark of an unclean close.
        QVERIFY(!QFile::exists(path + "-wal"));
        int expected = 7;
        std::unique_ptr<EmbeddedBackend> other;
        if (before == "killed") {
            QProcess holder;
            // The holder opens the store, writes 8 and prints "open", then waits in its event
            // loop.
            holder.start(QStringLiteral(STORE_HOLDER), {path});
            QVERIFY(holder.waitForStarted());
            QVERIFY2(holder.waitForReadyRead(30000), "the store was never opened");
            QCOMPARE(holder.readAll(), QByteArray("open\n"));
            ::kill(pid_t(holder.processId()), SIGKILL);
            QVERIFY(holder.waitForFinished());
            QVERIFY(QFile::exists(path + "-wal"));
            // The holder wrote 8 before it was killed, and the reopen must still read it.
            expected = 8; // written before the kill
        } else if (before == "held") {
            // other stays open until the test ends, so b opens a store another connection holds.
            other = std::make_unique<EmbeddedBackend>(path);
            QVERIFY(other->open());
        }
        // The damage lands after the kill or while the other connection is open.
        if (damage != "none") QVERIFY(spoil(path, damage));

        // The warning is expected only in the rows that rebuild.
        if (rebuilt) QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the backend store .* was damaged"));
        EmbeddedBackend b(path);
        // Without this call the store checks at every open, which is what the everyOpen row uses.
        if (!everyOpen) b.setDamageCheck(EmbeddedBackend::DamageCheck::AfterUncleanClose);
        QVERIFY2(b.open(), qPrintable(b.lastError()));
        // The "not a database" row is rebuilt with checked false: the open fails on reading the
        // schema before any full check.
        QCOMPARE(b.damageChecked(), checked);
        QCOMPARE(!b.damagedCopy().isEmpty(), rebuilt);
        // A rebuilt store may have lost the value, so it is compared only when the store was not
        // rebuilt.
        if (!rebuilt) QCOMPARE(b.installationValue("opensKZD1").toInt(), expected);
        QVERIFY(answersNearby(b));
    }

    void unopenableStoreReportsErrors()
    {
        // The database path is a directory: nothing can be opened there.
        QDir(m_dir.path()).mkpath("adir.sqlite");
        // open() returns false, yet the calls below must still answer.
        EmbeddedBackend b(m_dir.filePath("adir.sqlite"));
        QVERIFY(!b.open());
        BackendQuery q;
        q.className = "Text";
        // The query still answers through its callback, with an error.
        QVERIFY(!ask(b, q).error.isEmpty());
        QVERIFY(!b.installationValue("opensKZD").isValid());
        bool done = false, ok = true;
        // Even on a store that never opened, the background save calls back, and it reports false.
        b.saveInstallationInBackground([&](bool saved, const QString&) {
            done = true;
            ok = saved;
        });
        QTRY_VERIFY(done);
        QVERIFY(!ok);
    }
};

QTEST_GUILESS_MAIN(TestBackend)
#include "tst_backend.moc"
