#include "Golden.h"
#include "RecordingHttpClient.h"
#include "TestPlatform.h"
#include "platform/Scheduler.h"
#include "wavemodel/WaveForecast.h"

#include <QtTest>

using tw::WaveForecast;

namespace {

QDateTime utc(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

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
    b.setConcurrentSources(atOnce);
    const QList<QUrl> urls = WaveForecast::sourceUrls(p->settings().waveModelFirstUrl, p->settings().waveModelSecondUrl,
                                                      "45007", p->clock().now());
    p->setHttpClient(
        new RecordingHttpClient([=](const tw::HttpRequest& r) { return r.url == urls[0] ? first : second; }));
    Outcome o;
    b.delegate = &o;
    b.createArrays();
    b.collectDataFromNOAA("45007", [&](bool ok) {
        ++o.completions;
        o.success = ok;
    });
    if (!QTest::qWaitFor([&] { return o.completions + o.noForecast > 0; }, 3000)) qWarning("the fetch never ended");
    QTest::qWait(20);
    b.delegate = nullptr;
    return o;
}

} // namespace

class TestWaveModel : public QObject {
    Q_OBJECT
private slots:
    void goldenRecords_data() { goldenFixtures("wavemodel"); }
    void goldenRecords()
    {
        QFETCH(QString, fixture);
        TestPlatform p;
        WaveForecast b(*p);
        const auto parsed = tw::parseWaveBulletin(readFixture(fixture), tw::kFirstSourceLastLine);
        if (parsed) b.adopt(*parsed);
        QVERIFY(matchesGolden(fixture, "record", QJsonObject{{"readable", bool(parsed)}, {"record", b.toJson()}}));
    }

    void realBulletinFirstSourceRange()
    {
        const auto b = tw::parseWaveBulletin(readFixture("wavemodel/gfswave.44097.bull"), tw::kFirstSourceLastLine);
        QVERIFY(b);
        QCOMPARE(b->year, QStringLiteral("2022"));
        QCOMPARE(b->month, QStringLiteral("09"));
        QCOMPARE(b->runDay, QStringLiteral("12"));
        QCOMPARE(b->runHour, QStringLiteral("06")); // "20220912  6 UTC"
        QCOMPARE(b->rows.size(), 190);
        const auto entries = tw::datedWaveEntries(*b);
        QCOMPARE(entries.first().date, utc("2022-09-12T06:00:00Z"));
        QCOMPARE(entries.last().date, utc("2022-09-20T03:00:00Z"));
        const auto second =
            tw::parseWaveBulletin(readFixture("wavemodel/gfswave.44097.bull"), tw::kSecondSourceLastLine);
        QCOMPARE(second->rows.size(), 133);
    }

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
        for (qsizetype i = 1; i < e.size(); ++i) QVERIFY(e[i - 1].date <= e[i].date);
    }

    void lineInstantRule()
    {
        TestPlatform p;
        WaveForecast b(*p);
        b.year = "2024";
        b.month = "03";
        b.runDay = "02";
        QCOMPARE(b.lineInstant("28", "6"), utc("2024-02-28T06:00:00Z"));
        QCOMPARE(b.lineInstant("20", "6"), utc("2024-03-20T06:00:00Z"));
        b.runDay = "07";
        QCOMPARE(b.lineInstant("28", "6"), utc("2024-03-28T06:00:00Z"));
    }

    void oddBulletins_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rows");
        QTest::newRow("empty") << QByteArray() << -1;
        QTest::newRow("two lines") << QByteArray("a\nb") << -1;
        QTest::newRow("header without date") << QByteArray("a\nb\n  Cycle    : soon\n") << -1;
        QTest::newRow("header without colon") << QByteArray("a\nb\nCycle 20240517\n\n\n\n\n | 17  0 |") << -1;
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
        QCOMPARE(b ? int(b->rows.size()) : -1, rows);
    }

    void freshnessDecidesTheSource_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("atOnce");
        // may17_00 starts at 2024-05-17 00:00 UTC.
        for (bool atOnce : {false, true}) {
            const char* how = atOnce ? " (both asked at once)" : "";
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
        TestPlatform p("", now);
        WaveForecast b(*p);
        const auto o = run(p, b, RecordingHttpClient::ok(readFixture("wavemodel/may17_00.bull")),
                           RecordingHttpClient::ok(readFixture("wavemodel/may15_00.bull")), atOnce);
        QCOMPARE(o.completions, 1);
        QVERIFY(o.success);
        QCOMPARE(int(b.source()), source);
        if (source == int(WaveForecast::Source::Second)) {
            // The second bulletin alone, with its own cycle header, unchecked.
            QCOMPARE(b.data.size(), 24);
            QCOMPARE(b.runDay, QStringLiteral("15"));
            QCOMPARE(b.data.first().date, utc("2024-05-15T00:00:00Z"));
        } else {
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
        Q_UNUSED(t);
        QTest::newRow("just before 00z is out")
            << "2024-05-17T04:59:00Z" << QByteArray("https://h.gov/gfs.20240516/18/gfswave.45007.bull")
            << QByteArray("https://h.gov/gfs.20240516/12/gfswave.45007.bull");
        QTest::newRow("00z published") << "2024-05-17T05:00:00Z"
                                       << QByteArray("https://h.gov/gfs.20240517/00/gfswave.45007.bull")
                                       << QByteArray("https://h.gov/gfs.20240516/18/gfswave.45007.bull");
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
        QCOMPARE(urls[0].toEncoded(), QByteArray("https://h.gov/plots/multi_1...%2Fx%3Fy.bull"));
    }
};

QTEST_GUILESS_MAIN(TestWaveModel)
#include "tst_wave_model.moc"
