/*
 * Tests reading NDBC standard meteorological files into BuoyObservations. It checks golden records
 * for each fixture, the newest report's display texts, the history of up to twelve entries,
 * missing or short columns, dates across New Year, ranged downloads and what failures leave
 * behind. fileServer imitates a server, either answering byte ranges with 206 and the total size
 * or ignoring them and sending the whole file. collect starts fetchObservations for a station and
 * waits for its callback, and entry reads one history item as a map, with the oldest at index 0.
 */
#include "Golden.h"
#include "RecordingHttpClient.h"
#include "TestPlatform.h"
#include "buoy/BuoyObservations.h"
#include "buoy/StandardMetParser.h"

#include <QtTest>

using tw::BuoyObservations;

namespace {

// Serves a file as a server that honours Range would.
RecordingHttpClient* fileServer(const QByteArray& file, bool honourRange = true)
{
    return new RecordingHttpClient([file, honourRange](const tw::HttpRequest& r) {
        // With ranges ignored, or with no range asked for, the whole file comes back as a plain
        // answer.
        if (!honourRange || !r.range) return RecordingHttpClient::ok(file);
        const qint64 first = r.range->first;
        // A start at or past the end of the file gets an empty 416.
        if (first >= file.size()) return RecordingHttpClient::ok("", 416);
        // The range end is inclusive, so 0..99 yields mid(0, 100), which is 100 bytes. mid clamps
        // at the end of the file, so the last span may be shorter.
        auto answer = RecordingHttpClient::ok(file.mid(first, r.range->second - first + 1), 206);
        // totalSize tells the client how long the whole file is, beyond the span sent.
        answer.totalSize = file.size();
        return answer;
    });
}

bool collect(BuoyObservations& b, const QString& station = "44017")
{
    bool done = false, ok = false;
    b.fetchObservations(station, [&](bool r) {
        done = true;
        ok = r;
    });
    // As for lightstations: the event loop runs until the callback fires, and after five seconds
    // the whole run stops.
    if (!QTest::qWaitFor([&] { return done; }, 5000)) qFatal("no completion");
    return ok;
}

QVariantMap entry(const BuoyObservations& b, int i)
{
    return b.waveHeightHistoryArray.at(i).toMap();
}

} // namespace

class TestStandardMet : public QObject {
    Q_OBJECT
private slots:
    // Every recorded file into the record, against the JSON kept beside it.
    void goldenRecords_data() { goldenFixtures("ndbc"); }
    void goldenRecords()
    {
        QFETCH(QString, fixture);
        TestPlatform p;
        BuoyObservations b(*p);
        const auto parsed = tw::parseStandardMet(readFixture(fixture));
        // As with lightstations, the golden file pins unreadable files through the readable flag.
        if (parsed) b.applyObservation(*parsed);
        QVERIFY(matchesGolden(fixture, "record", QJsonObject{{"readable", bool(parsed)}, {"record", b.toJson()}}));
    }

    void newestReportTexts()
    {
        TestPlatform p;
        p->setHttpClient(fileServer(readFixture("ndbc/newest_line.txt")));
        BuoyObservations b(*p);
        QVERIFY(collect(b));
        // The newest report's texts are metric with fixed formats: directions with "°", speeds to
        // one decimal, and the period with "s".
        QCOMPARE(b.windDirection, QStringLiteral("210\u00b0"));
        QCOMPARE(b.windSpeedString, QStringLiteral("5.0"));
        QCOMPARE(b.windGust, QStringLiteral("7.0"));
        QCOMPARE(b.sigWvHtNow, QStringLiteral("1.2"));
        QCOMPARE(b.sigWvPer, QStringLiteral("8s"));
        QCOMPARE(b.sigWvDir, QStringLiteral("215\u00b0"));
        QCOMPARE(b.pressure, QStringLiteral("1015.2"));
        QCOMPARE(b.airTemp, QStringLiteral("20.1"));
        QCOMPARE(b.waterTemp, QStringLiteral("18.9"));
        QCOMPARE(b.year, QStringLiteral("2024"));
        QCOMPARE(b.month, QStringLiteral("05"));
        QCOMPARE(b.day, QStringLiteral("17"));
        QCOMPARE(b.hour, QStringLiteral("20"));
        QCOMPARE(b.minute, QStringLiteral("00"));
        QCOMPARE(b.dateFromWater, QDateTime::fromString("2024-05-17T20:00:00Z", Qt::ISODate));
        QCOMPARE(b.waveHeightHistoryArray.size(), 12);
        const QVariantMap newest = entry(b, 11);
        // History heights are kept in feet: 1.2 m × 3.28 ≈ 3.94.
        QCOMPARE(newest.value("sigWvHt").toFloat(), 3.94f);
        QCOMPARE(newest.value("sigWvDir").toFloat(), 215.0f);
        QCOMPARE(newest.value("sigWvPer").toFloat(), 8.0f);
        // The newest history entry carries the same time as dateFromWater.
        QCOMPARE(newest.value("date").toDateTime(), b.dateFromWater);
        // Oldest first: the twelfth report back is 19:00 minus ten hours.
        QCOMPARE(entry(b, 0).value("date").toDateTime(), QDateTime::fromString("2024-05-17T09:00:00Z", Qt::ISODate));
        // The history heights: 1.0 m .. 1.9 m for 19:00 back to 09:00, and 1.2 m now.
        QCOMPARE(*b.swellMax, BuoyObservations::convertMetersToFeet("2.0").toFloat() + 4.0f);
        QCOMPARE(*b.windMax, 4.0f);
    }

    void missingWaveColumns()
    {
        TestPlatform p;
        p->setHttpClient(fileServer(readFixture("ndbc/mm_waves.txt")));
        BuoyObservations b(*p);
        QVERIFY(collect(b));
        // Missing wave columns read "--" for height and period, but an empty string for direction.
        QCOMPARE(b.sigWvHtNow, QStringLiteral("--"));
        QCOMPARE(b.sigWvPer, QStringLiteral("--"));
        QCOMPARE(b.sigWvDir, QStringLiteral(""));
        // QCOMPARE treats a null QString as equal to "", so this separately requires an empty,
        // non-null direction.
        QVERIFY(!b.sigWvDir.isNull());
        const QVariantMap newest = entry(b, 11);
        // A missing value becomes 0 in the history, and the entry is kept.
        QCOMPARE(newest.value("sigWvHt").toFloat(), 0.0f);
        QCOMPARE(newest.value("sigWvDir").toFloat(), 0.0f);
        QCOMPARE(newest.value("sigWvPer").toFloat(), 0.0f);
    }

    void weatherOnlyStation()
    {
        TestPlatform p;
        p->setHttpClient(fileServer(readFixture("ndbc/weather_only.txt")));
        BuoyObservations b(*p);
        QVERIFY(collect(b));
        QCOMPARE(b.waveHeightHistoryArray.size(), 12);
        for (const QVariant& e : b.waveHeightHistoryArray) QCOMPARE(e.toMap().value("sigWvHt").toFloat(), 0.0f);
        // With every height 0, swellMax is 4.0, the same +4 margin seen in newestReportTexts.
        QCOMPARE(*b.swellMax, 4.0f);
        QCOMPARE(b.windSpeedString, QStringLiteral("5.0"));
    }

    // The year is the newest report's, and every entry has its own line's
    // year: the reports across New Year stay apart and in order.
    void fileSpanningNewYear()
    {
        // The platform is given a time of 04:00 UTC on New Year's Day, just after the newest
        // report at 03:50.
        TestPlatform p("", "2025-01-01T04:00:00Z");
        p->setHttpClient(fileServer(readFixture("ndbc/new_year.txt")));
        BuoyObservations b(*p);
        // The preset year must be replaced by the newest report's year.
        b.year = "2024"; // a record made before New Year
        QVERIFY(collect(b));
        QCOMPARE(b.year, QStringLiteral("2025"));
        QCOMPARE(b.dateFromWater, QDateTime::fromString("2025-01-01T03:50:00Z", Qt::ISODate));
        // Twelve hourly reports end at 03:50. The oldest is eleven hours earlier, at 16:50 on 31
        // December, and keeps 2024.
        QCOMPARE(entry(b, 0).value("date").toDateTime(), QDateTime::fromString("2024-12-31T16:50:00Z", Qt::ISODate));
        // Strictly rising dates show that the December lines were not given 2025.
        for (int i = 1; i < 12; ++i)
            QVERIFY(entry(b, i - 1).value("date").toDateTime() < entry(b, i).value("date").toDateTime());
    }

    void fewerReportsGiveAShorterHistory()
    {
        TestPlatform p;
        p->setHttpClient(fileServer(readFixture("ndbc/five_reports.txt")));
        BuoyObservations b(*p);
        QVERIFY(collect(b));
        // Five report lines give five entries, not padding up to twelve.
        QCOMPARE(b.waveHeightHistoryArray.size(), 5);
    }

    void shortLinesReadAsMissing()
    {
        TestPlatform p;
        p->setHttpClient(fileServer(readFixture("ndbc/short_columns.txt")));
        BuoyObservations b(*p);
        QVERIFY(collect(b));
        QCOMPARE(b.windDirection, QStringLiteral("210\u00b0"));
        QCOMPARE(b.windSpeedString, QStringLiteral("5.0"));
        // Columns cut off before the gust read as missing, just as an "MM" would.
        QCOMPARE(b.windGust, QStringLiteral("--"));
        QCOMPARE(b.sigWvHtNow, QStringLiteral("--"));
        QCOMPARE(b.waterTemp, QStringLiteral("--"));
        QCOMPARE(b.sigWvDir, QStringLiteral(""));
        QCOMPARE(b.waveHeightHistoryArray.size(), 5);
        // 19:00 has a height but no direction or period columns.
        QCOMPARE(entry(b, 3).value("sigWvHt").toFloat(), BuoyObservations::convertMetersToFeet("1.1").toFloat());
        // The missing direction column is 0 in the history entry.
        QCOMPARE(entry(b, 3).value("sigWvDir").toFloat(), 0.0f);
    }

    void realHourlyFileReadsOnlyItsHead_data()
    {
        QTest::addColumn<bool>("honourRange");
        QTest::newRow("server honours Range") << true;
        QTest::newRow("server sends the whole file") << false;
    }
    void realHourlyFileReadsOnlyItsHead()
    {
        QFETCH(bool, honourRange);
        const QByteArray file = readFixture("ndbc/44017.txt");
        TestPlatform p;
        auto* http = fileServer(file, honourRange);
        p->setHttpClient(http);
        BuoyObservations b(*p);
        QVERIFY(collect(b));
        QCOMPARE(b.windDirection, QStringLiteral("80\u00b0"));
        QCOMPARE(b.sigWvHtNow, QStringLiteral("2.2"));
        QCOMPARE(b.sigWvPer, QStringLiteral("7s"));
        QCOMPARE(b.sigWvDir, QStringLiteral("101\u00b0"));
        QCOMPARE(b.pressure, QStringLiteral("1032.4"));
        QCOMPARE(b.waterTemp, QStringLiteral("19.4"));
        QCOMPARE(b.waveHeightHistoryArray.size(), 12);
        // The first request asks for a range even when the server ignores it.
        QVERIFY(http->requests().first().range);
        if (honourRange) {
            QCOMPARE(http->requests().size(), 1);
            // A single ranged request must bring at most one twentieth of the file: for example 5
            // kB of a 100 kB file.
            QVERIFY(http->bytesReceived() * 20 <= file.size());
        } else {
            // When the range is ignored the whole file arrives, and the texts above must still
            // come out the same.
            QCOMPARE(http->bytesReceived(), file.size());
        }
    }

    void aSmallHeadAsksForMore()
    {
        // Long header lines push the reports past the first range.
        QByteArray file = "#" + QByteArray(5000, 'x') + "\n" + readFixture("ndbc/newest_line.txt");
        TestPlatform p;
        auto* http = fileServer(file);
        p->setHttpClient(http);
        BuoyObservations b(*p);
        QVERIFY(collect(b));
        // The 5000-character header fills the first span, so at least one more request follows.
        QVERIFY(http->requests().size() >= 2);
        // The second range starts on the byte right after the first one ended, so no bytes are
        // skipped or fetched twice.
        QCOMPARE(http->requests().at(1).range->first, http->requests().at(0).range->second + 1);
        QCOMPARE(b.waveHeightHistoryArray.size(), 12);
        QCOMPARE(b.sigWvDir, QStringLiteral("215\u00b0"));
    }

    void failuresChangeNothingButTheYear_data()
    {
        QTest::addColumn<tw::HttpResponse>("answer");
        QTest::newRow("no answer") << RecordingHttpClient::transportError();
        QTest::newRow("not found") << RecordingHttpClient::ok("<html>404</html>", 404);
        QTest::newRow("empty body") << RecordingHttpClient::ok("");
        QTest::newRow("not ASCII") << RecordingHttpClient::ok(readFixture("ndbc/newest_line.txt") + "\xe9\n");
        // Header lines alone hold no report.
        QTest::newRow("no report line") << RecordingHttpClient::ok("#YY  MM DD\n#yr  mo dy\n");
    }
    void failuresChangeNothingButTheYear()
    {
        QFETCH(tw::HttpResponse, answer);
        TestPlatform p("", "2024-06-01T12:00:00Z");
        p->setHttpClient(new RecordingHttpClient([answer](const tw::HttpRequest&) { return answer; }));
        BuoyObservations b(*p);
        b.airTemp = "old";
        // Each failure reports false and leaves the earlier texts and the empty history in place.
        QVERIFY(!collect(b));
        QCOMPARE(b.airTemp, QStringLiteral("old"));
        QVERIFY(b.waveHeightHistoryArray.isEmpty());
        // Even so, the year is set, and it matches the platform's 2024 time.
        QCOMPARE(b.year, QStringLiteral("2024"));
    }

    void stationCannotChangeThePath()
    {
        TestPlatform p;
        auto* http = new RecordingHttpClient;
        p->setHttpClient(http);
        BuoyObservations b(*p);
        // The station text is percent-encoded into the file name, so "/" and "?" cannot leave the
        // realtime2 directory or start a query. Only the URLs matter here, since the bare client
        // gives no usable answer.
        QVERIFY(!collect(b, "../../etc/x?y"));
        QCOMPARE(http->urls().first(),
                 QByteArray("https://www.ndbc.noaa.gov/data/realtime2/..%2F..%2Fetc%2Fx%3Fy.txt"));
        QVERIFY(!collect(b, "45007"));
        QCOMPARE(http->urls().last(), QByteArray("https://www.ndbc.noaa.gov/data/realtime2/45007.txt"));
    }

    void reportLinesAreWholeLinesOnly()
    {
        // The second line has no newline after it.
        const QByteArray head = "2024 05 17 20 00 1 2 3 4\n2024 05 17 19 00 1 2";
        // The unterminated second line counts as a report only when the third argument is true.
        QCOMPARE(tw::standardMetReports(head, 13, false).size(), 1);
        QCOMPARE(tw::standardMetReports(head, 13, true).size(), 2);
        // None of these three lines is read as a report.
        QCOMPARE(tw::standardMetReports("garbage\n20 05 17\n2024 05\n", 13).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestStandardMet)
#include "tst_standard_met.moc"
