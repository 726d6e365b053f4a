/*
 * Tests WaveForecast: reading NOAA wave bulletins into rows and dated entries, choosing between
 * two sources by how fresh each cycle is, building source URLs from the clock, and choosing what
 * to ask each service for. `run` feeds canned answers through a RecordingHttpClient and counts
 * callbacks in an Outcome. `load` drives a real fetch of station 44097 against a FixtureServer,
 * whose request log `requestsOf` splits by model cycle. The parsed record is also compared with
 * stored golden JSON for each fixture.
 */
#include "FixtureServer.h"
#include "Golden.h"
#include "RecordingHttpClient.h"
#include "TestPlatform.h"
#include "platform/Scheduler.h"
#include "wavemodel/WaveForecast.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>
#include <algorithm>
#include <cmath>

using tw::WaveForecast;

namespace {

// The trailing Z in each ISO literal makes the result a UTC time, as the bulletins' times are.
QDateTime utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// completions and success are set by the completion callback that run passes; noForecast is set
// through the delegate, so a fetch can end through either path or through both.
struct Outcome : tw::WaveForecastDelegate {
    int completions = 0;
    bool success = false;
    int noForecast = 0;
    void noForecastAvailable() override { ++noForecast; }
};

// Runs a fetch where the first and second sources answer as given.
// Both sources asked at once (`atOnce`) or the second only when needed:
// the outcome is the same.
Outcome run(TestPlatform& p, WaveForecast& b, const tw::HttpResponse& first, const tw::HttpResponse& second,
            bool atOnce = false)
{
    // Set before any request is made, so the whole fetch runs in the chosen mode.
    b.setConcurrentSources(atOnce);
    // The URLs are computed exactly as WaveForecast would compute them, so the client can tell the
    // first source by comparing with urls[0]; any other request gets the second answer.
    const QList<QUrl> urls = WaveForecast::sourceUrls(p->settings().waveModelFirstUrl, p->settings().waveModelSecondUrl,
                                                      "45007", p->clock().now());
    // [=] gives the lambda its own copies of first, second and urls, so nothing it holds points
    // into this call's locals.
    p->setHttpClient(
        new RecordingHttpClient([=](const tw::HttpRequest& r) { return r.url == urls[0] ? first : second; }));
    Outcome o;
    // b keeps a plain pointer to the local o; it is cleared again before returning.
    b.delegate = &o;
    b.createArrays();
    b.collectDataFromNOAA("45007", [&](bool ok) {
        ++o.completions;
        o.success = ok;
    });
    // Waits up to 3 s for either callback; a timeout only warns, and the caller's compares then
    // report the failure.
    if (!QTest::qWaitFor([&] { return o.completions + o.noForecast > 0; }, 3000)) qWarning("the fetch never ended");
    // The extra 20 ms lets a late second callback be counted; the outcomes cases expect, for
    // example, exactly one completion and zero noForecast.
    QTest::qWait(20);
    b.delegate = nullptr;
    return o;
}

// A bulletin of the recorded one's header and `rows` data lines of `width`
// characters each, an hour apart from the cycle's start.
QByteArray wideBulletin(int rows, int width)
{
    // The header lines, up to kBulletinFirstLine, are taken from the recorded bulletin, so only
    // the rows differ from it.
    const QList<QByteArray> recorded = readFixture("wavemodel/gfswave.44097.bull").split('\n');
    QByteArray out;
    for (int i = 0; i < tw::kBulletinFirstLine; ++i) out += recorded.at(i) + '\n';
    for (int k = 0; k < rows; ++k) {
        // Row k is k hours after 06:00 on the 12th: k = 0 gives " 12  6  ", and k = 18 gives day
        // 12 + 24/24 = 13 at hour 0.
        const QByteArray cell = QByteArray::number(12 + (6 + k) / 24).rightJustified(3) +
                                QByteArray::number((6 + k) % 24).rightJustified(3) + "  ";
        // Padded to width - 1 and closed with "|", each line is width characters before its
        // newline; width 200 gives 199 + 1.
        out += (" |" + cell + "| 1.16  2   |").leftJustified(width - 1, ' ') + "|\n";
    }
    return out;
}

// Reads the bulletins of station 44097 both at once, and waits until every
// request has ended, those the record no longer waits for too.
struct Load {
    // Counts the completion callbacks; the wait below needs at least one.
    int completions = 0;
    WaveForecast::Source source = WaveForecast::Source::None;
    QList<tw::WaveForecastEntry> data;
};
Load load(TestPlatform& p)
{
    // Each load builds and destroys its own WaveForecast, so the 304s and head requests that later
    // loads expect rely on state kept outside b.
    WaveForecast b(*p);
    b.setConcurrentSources(true);
    b.createArrays();
    Load out;
    b.collectDataFromNOAA("44097", [&](bool) { ++out.completions; });
    // Waits both for the completion and for the platform's HTTP to go idle, so requests still
    // running after the completion are in the server log before the caller reads it; the limit is
    // 10 s.
    const bool ended = QTest::qWaitFor([&] { return out.completions > 0 && !p->http().busy(); }, 10000);
    if (!ended) qWarning("the fetch never ended");
    out.source = b.source();
    // Copied out before b goes out of scope on return.
    out.data = b.data;
    return out;
}

// The fixture server's log of one source's requests, by its model cycle.
QJsonArray requestsOf(const QJsonArray& log, const QString& cycle)
{
    QJsonArray out;
    for (const QJsonValue& e : log)
        if (e["path"].toString().contains(QStringLiteral("/%1/44097.bull").arg(cycle))) out.append(e);
    return out;
}

} // namespace

class TestWaveModel : public QObject {
    Q_OBJECT
private slots:
    // Adds one row per fixture under wavemodel, fetched below as fixture.
    void goldenRecords_data() { goldenFixtures("wavemodel"); }
    void goldenRecords()
    {
        QFETCH(QString, fixture);
        TestPlatform p;
        WaveForecast b(*p);
        const auto parsed = tw::parseWaveBulletin(readFixture(fixture), tw::kFirstSourceLastLine);
        // Only a readable bulletin is adopted; otherwise the golden stores readable false along
        // with the record of a freshly built b.
        if (parsed) b.adopt(*parsed);
        QVERIFY(matchesGolden(fixture, "record", QJsonObject{{"readable", bool(parsed)}, {"record", b.toJson()}}));
    }

    void realBulletinFirstSourceRange()
    {
        // The first source's last line gives 190 rows here; the second source's smaller limit
        // gives 133 rows of the same file.
        const auto b = tw::parseWaveBulletin(readFixture("wavemodel/gfswave.44097.bull"), tw::kFirstSourceLastLine);
        QVERIFY(b);
        QCOMPARE(b->year, QStringLiteral("2022"));
        QCOMPARE(b->month, QStringLiteral("09"));
        QCOMPARE(b->runDay, QStringLiteral("12"));
        // The run hour is expected zero-padded to two digits even though the header prints it in
        // one.
        QCOMPARE(b->runHour, QStringLiteral("06")); // "20220912  6 UTC"
        QCOMPARE(b->rows.size(), 190);
        const auto entries = tw::datedWaveEntries(*b);
        QCOMPARE(entries.first().date, utc("2022-09-12T06:00:00Z"));
        // 06:00 on the 12th to 03:00 on the 20th is 189 hours, so the 190 rows are one an hour.
        QCOMPARE(entries.last().date, utc("2022-09-20T03:00:00Z"));
        const auto second =
            tw::parseWaveBulletin(readFixture("wavemodel/gfswave.44097.bull"), tw::kSecondSourceLastLine);
        // Uses -> unchecked, trusting the same file to parse under the second limit as well.
        QCOMPARE(second->rows.size(), 133);
    }

    // The part asked for holds the lines read of the recorded bulletin, with
    // room to spare, and reads as the whole bulletin does.
    void theHeadHoldsTheLinesRead_data()
    {
        QTest::addColumn<int>("lastLine");
        QTest::newRow("first source") << tw::kFirstSourceLastLine;
        QTest::newRow("second source") << tw::kSecondSourceLastLine;
    }
    void theHeadHoldsTheLinesRead()
    {
        QFETCH(int, lastLine);
        const QByteArray whole = readFixture("wavemodel/gfswave.44097.bull");
        // The head is exactly what a Range request of kHeadBytes bytes would return.
        QByteArray head = whole.left(WaveForecast::kHeadBytes);
        // Cut back to the last full line, so a partial final line is not read as a cut row.
        head.truncate(head.lastIndexOf('\n') + 1);
        // At least 20 spare lines beyond those read, so the head covers the recorded bulletin with
        // margin.
        QVERIFY(head.count('\n') > lastLine + 20);
        const auto fromHead = tw::parseWaveBulletin(head, lastLine);
        const auto fromWhole = tw::parseWaveBulletin(whole, lastLine);
        QVERIFY(fromHead && fromWhole);
        // Equal entries show that nothing after lastLine changes the result.
        QCOMPARE(tw::datedWaveEntries(*fromHead), tw::datedWaveEntries(*fromWhole));
    }

    // The bulletin is asked for whole while nothing is known of the service
    // and while it compresses (gzipped, the whole bulletin is smaller than
    // its head plain); a service that sends it plain is asked for the head
    // of each new bulletin from then on, and for the whole bulletin when the
    // head falls short. A bulletin is asked about again as it was kept, so
    // the one read as the first source is the second's kept answer six
    // hours on, and every refresh is a 304.
    void eachServiceIsAskedForWhatCostsLeast_data()
    {
        // A FixtureServer route; the keys used here are file or body for the content, plus gzip,
        // ignoreRange, host and pathPattern.
        QTest::addColumn<QJsonObject>("route");
        QTest::addColumn<bool>("head");        // the head asked for after the first load
        QTest::addColumn<int>("firstAnswers"); // the first source's requests at a new cycle
        QTest::addColumn<int>("bodyAtMost");   // bytes of each first-source body at a new cycle
        const QJsonObject recorded{{"file", "wavemodel/gfswave.44097.bull"}};
        auto with = [](QJsonObject r, const char* key, const QJsonValue& v) {
            r[key] = v;
            return r;
        };
        // Gzipped, the whole bulletin stays within 8 KiB, so no head is ever asked for.
        QTest::newRow("compressed") << recorded << false << 1 << 8 * 1024;
        QTest::newRow("plain") << with(recorded, "gzip", "never") << true << 1 << int(WaveForecast::kHeadBytes);
        QTest::newRow("plain, ranges ignored")
            << with(with(recorded, "gzip", "never"), "ignoreRange", true) << true << 1 << 52062;
        // 399 rows of 200 characters put the lines read beyond the head, so the first source takes
        // two requests: the head, then the whole bulletin.
        const QByteArray long200 = wideBulletin(399, 200);
        const QJsonObject wide{{"body", QString::fromLatin1(long200)}, {"gzip", "never"}};
        QTest::newRow("plain, lines too long for the head") << wide << true << 2 << int(long200.size());
    }
    void eachServiceIsAskedForWhatCostsLeast()
    {
        QFETCH(QJsonObject, route);
        QFETCH(bool, head);
        QFETCH(int, firstAnswers);
        QFETCH(int, bodyAtMost);
        FixtureServer server;
        QVERIFY(server.start());
        route["host"] = "wave.test";
        // One route for any date and cycle, so every cycle serves the same file.
        route["pathPattern"] = "/[0-9]+/[0-9]+/44097\\.bull";
        QVERIFY(server.setRoutes({route}));
        // Both sources share one template and differ only in their {date} and {cycle}; at 12:00Z
        // the first is the 06z run.
        const QString t = "https://wave.test/{date}/{cycle}/{station}.bull";
        TestPlatform p(server.prefix(), "2022-09-12T12:00:00Z",
                       QJsonObject{{"waveModelFirstUrl", t}, {"waveModelSecondUrl", t}});
        // A refresh with nothing new: 304s only, and the same forecast.
        auto refresh = [&](const Load& loaded) {
            server.clearLog();
            QCOMPARE(load(p).data, loaded.data);
            QVERIFY(!server.log().isEmpty());
            for (const QJsonValue& e : server.log()) QCOMPARE(e["status"].toInt(), 304);
        };
        const Load whole = load(p);
        QCOMPARE(whole.source, WaveForecast::Source::First);
        QCOMPARE(whole.data.size(), 190);
        // The first load has nothing known of the service, so every request asks for the whole
        // bulletin and gets a 200.
        for (const QJsonValue& e : server.log()) {
            QVERIFY(e["range"].isNull());
            QCOMPARE(e["status"].toInt(), 200);
        }
        refresh(whole);

        // Six hours on: the first source is the new 12z run, the second the
        // 06z run read before.
        p->clock().setFixedNow(QDateTime::fromString("2022-09-12T18:00:00Z", Qt::ISODate));
        server.clearLog();
        const Load next = load(p);
        QCOMPARE(next.data, whole.data); // (the same file at every cycle)
        const QJsonArray first = requestsOf(server.log(), "12");
        QCOMPARE(first.size(), firstAnswers);
        // An inclusive range of 0 to kHeadBytes - 1 asks for exactly kHeadBytes bytes; without a
        // head the range is null, which reads as an empty string here.
        QCOMPARE(first.at(0)["range"].toString(),
                 head ? QStringLiteral("bytes=0-%1").arg(WaveForecast::kHeadBytes - 1) : QString());
        // Bounds each first-source body by bytesSent, the byte count the server logs for that
        // response.
        for (const QJsonValue& e : first) QVERIFY(e["bytesSent"].toInt() <= bodyAtMost);
        // A head that fell short is followed by the whole bulletin.
        if (firstAnswers > 1) QVERIFY(first.at(1)["range"].isNull());
        // Asked as it was kept, the second source's answer is current.
        const QJsonArray second = requestsOf(server.log(), "06");
        // The 06z run was read as the first source six hours earlier and is asked for once, with
        // what was kept then, so the server answers 304.
        QCOMPARE(second.size(), 1);
        QCOMPARE(second.at(0)["status"].toInt(), 304);
        refresh(next);

        // Another six hours: the second source is the one read as the first.
        p->clock().setFixedNow(QDateTime::fromString("2022-09-13T00:00:00Z", Qt::ISODate));
        server.clearLog();
        const Load after = load(p);
        QCOMPARE(after.data, whole.data);
        // At 00:00 on the 13th the 12z run is the second source, kept from the previous load, so
        // its single request is a 304.
        const QJsonArray again = requestsOf(server.log(), "12");
        QCOMPARE(again.size(), 1);
        for (const QJsonValue& e : again) QCOMPARE(e["status"].toInt(), 304);
        refresh(after);
    }

    // Bulletin rows carry only a day number, so the month and year are worked out from the cycle
    // header; these cases cross month and year ends.
    void monthRules_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<int>("count");
        QTest::newRow("29th of a 30-day month runs into the next") << "cycle_29th_september.bull"
                                                                   << "2024-09-29T00:00:00Z"
                                                                   << "2024-10-07T12:00:00Z" << 18;
        QTest::newRow("29 December runs into January") << "cycle_29th_december.bull"
                                                       << "2024-12-29T00:00:00Z"
                                                       << "2025-01-07T12:00:00Z" << 20;
        QTest::newRow("3rd with lines of the 30th") << "cycle_3rd_lines_of_30th.bull"
                                                    << "2024-04-30T00:00:00Z"
                                                    << "2024-05-04T12:00:00Z" << 10;
        QTest::newRow("3 January with lines of the 31st") << "cycle_3rd_january.bull"
                                                          << "2023-12-31T00:00:00Z"
                                                          << "2024-01-03T12:00:00Z" << 8;
        QTest::newRow("10th: no repair, sorted") << "cycle_10th_days_decrease.bull"
                                                 << "2024-05-05T00:00:00Z"
                                                 << "2024-05-12T06:00:00Z" << 4;
    }
    void monthRules()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(int, count);
        const auto b = tw::parseWaveBulletin(readFixture("wavemodel/" + fixture), tw::kFirstSourceLastLine);
        QVERIFY(b);
        const auto e = tw::datedWaveEntries(*b);
        QCOMPARE(e.size(), count);
        QCOMPARE(e.first().date, QDateTime::fromString(first, Qt::ISODate));
        QCOMPARE(e.last().date, QDateTime::fromString(last, Qt::ISODate));
        // Entries must come out in non-decreasing time order, including the case whose row days
        // decrease.
        for (qsizetype i = 1; i < e.size(); ++i) QVERIFY(e[i - 1].date <= e[i].date);
    }

    // A line's day that is larger than the run day can belong to the previous month, depending on
    // the run day.
    void lineInstantRule()
    {
        TestPlatform p;
        WaveForecast b(*p);
        b.year = "2024";
        b.month = "03";
        b.runDay = "02";
        // With run day 02, day 28 goes back to February 2024, while day 20 stays in March.
        QCOMPARE(b.lineInstant("28", "6"), utc("2024-02-28T06:00:00Z"));
        QCOMPARE(b.lineInstant("20", "6"), utc("2024-03-20T06:00:00Z"));
        b.runDay = "07";
        // With run day 07, day 28 stays in March.
        QCOMPARE(b.lineInstant("28", "6"), utc("2024-03-28T06:00:00Z"));
    }

    void oddBulletins_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rows");
        // -1 stands for no bulletin returned at all.
        QTest::newRow("empty") << QByteArray() << -1;
        QTest::newRow("two lines") << QByteArray("a\nb") << -1;
        QTest::newRow("header without date") << QByteArray("a\nb\n  Cycle    : soon\n") << -1;
        QTest::newRow("header without colon") << QByteArray("a\nb\nCycle 20240517\n\n\n\n\n | 17  0 |") << -1;
        // The complete row " | 17  0 |" is read; the cut line after it is not counted as a row.
        QTest::newRow("rows cut short") << QByteArray("a\nb\nCycle : 20240517  0 UTC\n\n\n\n\n | 17  0 |\n | 17") << 1;
        QTest::newRow("bars without day and hour")
            << QByteArray("a\nb\nC : 20240517  0 UTC\n\n\n\n\n | x y |\n |  |\n|") << -1;
        // A byte 0xFF then '0': written apart, as "\xff0" would be one escape out of range.
        QTest::newRow("not ASCII") << QByteArray("a\nb\nC : 20240517  0 UTC\n\n\n\n\n | 17 \xff"
                                                 "0 |")
                                   << -1;
    }
    void oddBulletins()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, rows);
        const auto b = tw::parseWaveBulletin(body, tw::kFirstSourceLastLine);
        // A missing result maps to -1 to match the rows column.
        QCOMPARE(b ? int(b->rows.size()) : -1, rows);
    }

    // The cells after day and hour: the combined height with its counts,
    // then the systems, each as received; rows from the recorded bulletin
    // and cut or garbled ones.
    void rowCells_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("hst");
        QTest::addColumn<double>("hstValue");     // -1: none
        QTest::addColumn<QString>("counts");      // "n x"
        QTest::addColumn<QStringList>("systems"); // "[*]Hs Tp dir" each
        QTest::addColumn<QString>("dominant");    // its Tp and dir; empty: none
        // counts is systemCount, a space, then hiddenCount, which is empty here, hence "2 ".
        QTest::newRow("one system") << " | 15  0 | 1.16  2   |   1.13 13.6 291 |"
                                    << "1.16" << 1.16 << "2 " << QStringList{"1.13 13.6 291"} << "13.6 291";
        QTest::newRow("two systems, four empty")
            << " | 12  6 | 1.16  2   |   1.13 13.6 291 |   0.27  8.5 356 |                 |                 |"
               "                 |                 |"
            << "1.16" << 1.16 << "2 " << QStringList{"1.13 13.6 291", "0.27 8.5 356"} << "13.6 291";
        // The dominant system is the tallest by height, not the starred wind sea: "wind sea third"
        // expects its first system, 0.61, over the starred 0.16.
        QTest::newRow("wind sea first")
            << " | 13 20 | 0.84  2   | * 0.69  5.3   5 |   0.47 10.9 286 |                 |                 |"
               "                 |                 |"
            << "0.84" << 0.84 << "2 " << QStringList{"*0.69 5.3 5", "0.47 10.9 286"} << "5.3 5";
        QTest::newRow("wind sea third")
            << " | 13 13 | 0.84  3   |   0.61  5.5   6 |   0.56 11.5 285 | * 0.16  1.9 333 |                 |"
               "                 |                 |"
            << "0.84" << 0.84 << "3 " << QStringList{"0.61 5.5 6", "0.56 11.5 285", "*0.16 1.9 333"} << "5.5 6";
        QTest::newRow("six systems, the largest not first")
            << " | 16  2 | 1.00  5 1 |   0.27  6.8 328 | * 0.91  4.2 134 |   0.20  5.7   8 |   0.18 10.1 317 |"
               "   0.17  9.0 273 |   0.11  3.0  90 |"
            << "1.00" << 1.0 << "5 1" << QStringList{"0.27 6.8 328",  "*0.91 4.2 134", "0.20 5.7 8",
                                                     "0.18 10.1 317", "0.17 9.0 273",  "0.11 3.0 90"}
            << "4.2 134";
        QTest::newRow("no systems") << " | 17  0 | 0.05  0   |                 |                 |"
                                    << "0.05" << 0.05 << "0 " << QStringList{} << "";
        // The height is read, but the system cut mid-number is dropped.
        QTest::newRow("cut inside a system") << " | 17  0 | 1.16  2   |   1.13 13.6 29"
                                             << "1.16" << 1.16 << "2 " << QStringList{} << "";
        // A height cut off before its cell closes is not kept, so hst is empty and has no value.
        QTest::newRow("cut inside the height") << " | 17  0 | 1.1"
                                               << "" << -1.0 << " " << QStringList{} << "";
        QTest::newRow("day and hour only") << " | 17  0 |"
                                           << "" << -1.0 << " " << QStringList{} << "";
        // "0.3 x" and "1 2 3 4" are dropped, and the rest are kept as received; no dominant system
        // is expected, as one height has no number and the other is -0.5.
        QTest::newRow("overflowed and garbled values")
            << " | 17  0 | ****  2   | * **** 13.6 291 |   0.3 x |  1 2 3 4 |   -0.5  7.1 -10 |"
            << "****" << -1.0 << "2 " << QStringList{"***** 13.6 291", "-0.5 7.1 -10"} << "";
        // Only six systems are read, so the 0.9 seventh is ignored and the first of the six equal
        // heights is dominant.
        QTest::newRow("a seventh system is not read")
            << " | 17  0 | 1.0  7   | 0.1 1 1 | 0.1 1 1 | 0.1 1 1 | 0.1 1 1 | 0.1 1 1 | 0.1 1 1 | 0.9 9 9 |"
            << "1.0" << 1.0 << "7 " << QStringList(6, "0.1 1 1") << "1 1";
    }
    void rowCells()
    {
        QFETCH(QString, line);
        QFETCH(QString, hst);
        QFETCH(double, hstValue);
        QFETCH(QString, counts);
        QFETCH(QStringList, systems);
        QFETCH(QString, dominant);
        // A minimal header with the cycle on the third line and four blank lines, so the row under
        // test is the eighth line.
        const QByteArray body = "  Location : 45007\n  Model\n  Cycle    : 20240517  0 UTC\n\n\n\n\n" + line.toLatin1();
        const auto b = tw::parseWaveBulletin(body, tw::kFirstSourceLastLine);
        QVERIFY(b);
        QCOMPARE(b->rows.size(), 1);
        const tw::WaveBulletinRow& row = b->rows.first();
        QCOMPARE(row.hst, hst);
        // value_or(-1) maps a missing number to the -1 the data column uses.
        QCOMPARE(row.hstValue.value_or(-1), hstValue);
        QCOMPARE(row.systemCount + ' ' + row.hiddenCount, counts);
        QStringList got;
        for (const tw::WaveSystem& s : row.systems)
            got.append(QString(s.windSea ? "*" : "") + s.height + ' ' + s.period + ' ' + s.direction);
        // The overflowed height is kept as received, with no number.
        if (QByteArray(QTest::currentDataTag()).startsWith("overflowed")) {
            QCOMPARE(row.systems.size(), 2);
            QCOMPARE(row.systems.first().height, QStringLiteral("****"));
            QVERIFY(!row.systems.first().heightValue);
            QCOMPARE(row.systems.first().periodValue.value_or(0), 13.6);
        }
        QCOMPARE(got, systems);
        const auto d = tw::dominantSystem(row.systems);
        QCOMPARE(d ? d->period + ' ' + d->direction : QString(), dominant);
        // The dated entry carries the same cells.
        const QList<tw::WaveForecastEntry> entries = tw::datedWaveEntries(*b);
        QCOMPARE(entries.first().hst, hst);
        QCOMPARE(entries.first().systems, row.systems);
    }

    // Every row of the recorded bulletin has its height and at least one
    // system; the table's cells are read in place.
    void recordedRowsAllRead()
    {
        const auto b = tw::parseWaveBulletin(readFixture("wavemodel/gfswave.44097.bull"), tw::kFirstSourceLastLine);
        QVERIFY(b);
        int windSeas = 0;
        for (const tw::WaveBulletinRow& r : b->rows) {
            QVERIFY2(r.hstValue && *r.hstValue > 0 && *r.hstValue < 20, qPrintable(r.day + ' ' + r.hour));
            QVERIFY2(!r.systems.isEmpty() && r.systems.size() <= 6, qPrintable(r.day + ' ' + r.hour));
            // The reported count may exceed the systems read, but never be smaller.
            QCOMPARE(qsizetype(r.systemCount.toInt()) >= r.systems.size(), true);
            for (const tw::WaveSystem& s : r.systems) {
                QVERIFY(s.heightValue && s.periodValue && s.directionValue);
                windSeas += s.windSea;
            }
        }
        QCOMPARE(windSeas, 106); // the rows marked "*" in the recording
        // | 16  2 | 1.00  5   | * 0.91  4.2 134 |   0.27  6.8 328 |   0.20  5.7   8 |   0.18 10.1 317 |   0.17  9.0 273
        // |
        const auto row = std::find_if(b->rows.begin(), b->rows.end(),
                                      [](const tw::WaveBulletinRow& r) { return r.day == "16" && r.hour == "2"; });
        // If the row is missing, stop here, so row is never dereferenced at end().
        QVERIFY(row != b->rows.end());
        QCOMPARE(row->systems.size(), 5);
        QCOMPARE(row->systems.at(4).direction, QStringLiteral("273"));
        QCOMPARE(row->systems.at(0).windSea, true);
    }

    void bulletinNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value"); // NaN: none
        // NaN marks "no number", as NaN never compares equal; it is checked with isnan below.
        const double none = std::nan("");
        QTest::newRow("plain") << "13.6" << 13.6;
        QTest::newRow("whole") << "291" << 291.0;
        QTest::newRow("negative") << "-0.5" << -0.5;
        QTest::newRow("overflow") << "****" << none;
        QTest::newRow("two points") << "1.2.3" << none;
        // An exponent and "inf" are rejected, so only plain signed decimals are read.
        QTest::newRow("exponent") << "1e5" << none;
        QTest::newRow("infinity") << "inf" << none;
        QTest::newRow("minus only") << "-" << none;
        QTest::newRow("point only") << "." << none;
        QTest::newRow("empty") << "" << none;
    }
    void bulletinNumbers()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        const auto v = tw::bulletinNumber(text);
        if (std::isnan(value))
            QVERIFY(!v);
        else
            QCOMPARE(v.value_or(-999), value);
    }

    void freshnessDecidesTheSource_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("atOnce");
        // may17_00 starts at 2024-05-17 00:00 UTC.
        for (bool atOnce : {false, true}) {
            const char* how = atOnce ? " (both asked at once)" : "";
            // The stale limit lies between 47 and 49 hours of cycle age, and the chosen source
            // must not depend on atOnce.
            QTest::addRow("47 hours old stays%s", how)
                << "2024-05-18T23:00:00Z" << int(WaveForecast::Source::First) << atOnce;
            QTest::addRow("49 hours old is replaced%s", how)
                << "2024-05-19T01:00:00Z" << int(WaveForecast::Source::Second) << atOnce;
        }
    }
    void freshnessDecidesTheSource()
    {
        QFETCH(QString, now);
        QFETCH(int, source);
        QFETCH(bool, atOnce);
        // The empty first argument sets no server prefix; every request goes to the client
        // installed by run.
        TestPlatform p("", now);
        WaveForecast b(*p);
        const auto o = run(p, b, RecordingHttpClient::ok(readFixture("wavemodel/may17_00.bull")),
                           RecordingHttpClient::ok(readFixture("wavemodel/may15_00.bull")), atOnce);
        QCOMPARE(o.completions, 1);
        QVERIFY(o.success);
        // Source is compared as int, as the data column stores it.
        QCOMPARE(int(b.source()), source);
        if (source == int(WaveForecast::Source::Second)) {
            // The second bulletin alone, with its own cycle header, unchecked.
            QCOMPARE(b.data.size(), 24);
            QCOMPARE(b.runDay, QStringLiteral("15"));
            QCOMPARE(b.data.first().date, utc("2024-05-15T00:00:00Z"));
        } else {
            // A fresh first source gives may17_00's 48 entries.
            QCOMPARE(b.data.size(), 48);
        }
    }

    void outcomes_data()
    {
        QTest::addColumn<bool>("firstReadable");
        QTest::addColumn<bool>("secondReadable");
        QTest::addColumn<int>("completions");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("noForecast");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("atOnce");
        // The first is stale at this clock whenever it is readable.
        for (bool atOnce : {false, true}) {
            const char* how = atOnce ? " (both asked at once)" : "";
            QTest::addRow("unreadable first, readable second%s", how)
                << false << true << 1 << true << 0 << 24 << atOnce;
            QTest::addRow("both unreadable%s", how) << false << false << 1 << false << 0 << 0 << atOnce;
            // A stale first with a failed second never completes, calls noForecastAvailable once,
            // and leaves the stale first's 48 entries.
            QTest::addRow("stale first, no second%s", how) << true << false << 0 << false << 1 << 48 << atOnce;
        }
    }
    void outcomes()
    {
        QFETCH(bool, firstReadable);
        QFETCH(bool, secondReadable);
        QFETCH(int, completions);
        QFETCH(bool, success);
        QFETCH(int, noForecast);
        QFETCH(int, entries);
        QFETCH(bool, atOnce);
        // On 30 June the May 17 cycle is far beyond the freshness limit.
        TestPlatform p("", "2024-06-30T00:00:00Z");
        WaveForecast b(*p);
        const auto o = run(p, b,
                           firstReadable ? RecordingHttpClient::ok(readFixture("wavemodel/may17_00.bull"))
                                         : RecordingHttpClient::notFound(),
                           secondReadable ? RecordingHttpClient::ok(readFixture("wavemodel/may15_00.bull"))
                                          : RecordingHttpClient::transportError(),
                           atOnce);
        QCOMPARE(o.completions, completions);
        QCOMPARE(o.success, success);
        QCOMPARE(o.noForecast, noForecast);
        QCOMPARE(b.data.size(), entries);
    }

    void sourcesFollowTheCycles_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        const char* t = "https://h.gov/gfs.{date}/{cycle}/gfswave.{station}.bull";
        // The template is kept only as a reference for reading the rows; Q_UNUSED silences the
        // warning.
        Q_UNUSED(t);
        // A cycle counts as published five hours after it starts: at 04:59 the first source is
        // still the 18z run of the day before.
        QTest::newRow("just before 00z is out")
            << "2024-05-17T04:59:00Z" << QByteArray("https://h.gov/gfs.20240516/18/gfswave.45007.bull")
            << QByteArray("https://h.gov/gfs.20240516/12/gfswave.45007.bull");
        QTest::newRow("00z published") << "2024-05-17T05:00:00Z"
                                       << QByteArray("https://h.gov/gfs.20240517/00/gfswave.45007.bull")
                                       << QByteArray("https://h.gov/gfs.20240516/18/gfswave.45007.bull");
        // At 02:00 on 1 January the 00z run is not yet out, so both sources fall on 31 December.
        QTest::newRow("new year") << "2025-01-01T02:00:00Z"
                                  << QByteArray("https://h.gov/gfs.20241231/18/gfswave.45007.bull")
                                  << QByteArray("https://h.gov/gfs.20241231/12/gfswave.45007.bull");
    }
    void sourcesFollowTheCycles()
    {
        QFETCH(QString, now);
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        const QString t = "https://h.gov/gfs.{date}/{cycle}/gfswave.{station}.bull";
        const auto urls = WaveForecast::sourceUrls(t, t, "45007", QDateTime::fromString(now, Qt::ISODate));
        QCOMPARE(urls[0].toEncoded(), first);
        QCOMPARE(urls[1].toEncoded(), second);
    }

    void stationIsOneEncodedSegment()
    {
        const QString t = "https://h.gov/plots/multi_1.{station}.bull";
        const auto urls =
            WaveForecast::sourceUrls(t, t, "../x?y", QDateTime::fromString("2024-05-17T12:00:00Z", Qt::ISODate));
        // The station is percent-encoded as one segment: "/" becomes %2F and "?" becomes %3F, so
        // "../x?y" cannot change the path or begin a query.
        QCOMPARE(urls[0].toEncoded(), QByteArray("https://h.gov/plots/multi_1...%2Fx%3Fy.bull"));
    }
};

QTEST_GUILESS_MAIN(TestWaveModel)
#include "tst_wave_model.moc"
