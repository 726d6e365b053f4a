/*
 * Unit tests of BuoyObservations and its two static helpers. The helpers turn meter texts into
 * feet texts and build a UTC date from five texts. main runs the tests in a zone far from UTC, so
 * a date built in local time would show. Further tests check that a new record starts empty and
 * that its tides belong to it. A tides fetch emits the record's changed signal, is written by
 * toJson, and is dropped by the record's cancel.
 */
#include "RecordingHttpClient.h"
#include "TestPlatform.h"
#include "buoy/BuoyObservations.h"

#include <QtTest>
#include <ctime>

using tw::BuoyObservations;

class TestBuoyObservations : public QObject {
    Q_OBJECT
private slots:
    // The rows read a leading number and scale it by 3.28 to two decimals, e.g. 2.44 × 3.28 =
    // 8.0032 gives "8.00". Text with no number gives "0.00".
    void metersToFeet_data()
    {
        QTest::addColumn<QString>("meters");
        QTest::addColumn<QString>("feet");
        QTest::newRow("zero") << "0"
                              << "0.00";
        QTest::newRow("missing") << "MM"
                                 << "0.00";
        QTest::newRow("2.44 gives exactly 8.00") << "2.44"
                                                 << "8.00";
        QTest::newRow("1.5") << "1.5"
                             << "4.92";
        QTest::newRow("factor is 3.28, not 3.2808") << "10"
                                                    << "32.80";
        QTest::newRow("leading blanks and trailing text") << "  1.5m"
                                                          << "4.92";
        QTest::newRow("sign") << "-0.5"
                              << "-1.64";
        QTest::newRow("plus sign") << "+1.5"
                                   << "4.92";
        // 1.5e1 is 15, and 15 × 3.28 = 49.20.
        QTest::newRow("exponent") << "1.5e1"
                                  << "49.20";
        QTest::newRow("bare point") << "."
                                    << "0.00";
        QTest::newRow("N/A") << "N/A"
                             << "0.00";
        QTest::newRow("empty") << ""
                               << "0.00";
    }
    void metersToFeet()
    {
        QFETCH(QString, meters);
        QFETCH(QString, feet);
        QCOMPARE(BuoyObservations::convertMetersToFeet(meters), feet);
    }

    void utcDateFromFiveTexts_data()
    {
        // The texts come in the order day, hour, month, year, minute, as makeUTCDate takes them.
        QTest::addColumn<QStringList>("dayHourMonthYearMinute");
        QTest::addColumn<QString>("iso");
        QTest::newRow("new year's eve") << QStringList{"31", "23", "12", "2023", "50"} << "2023-12-31T23:50:00Z";
        QTest::newRow("two-digit texts") << QStringList{"05", "07", "03", "2024", "09"} << "2024-03-05T07:09:00Z";
        // Month 13 of 2023 becomes January 2024.
        QTest::newRow("month 13 rolls over") << QStringList{"1", "0", "13", "2023", "0"} << "2024-01-01T00:00:00Z";
        QTest::newRow("missing texts read as 0")
            << QStringList{"MM", "MM", "MM", "2024", "MM"} << "2023-11-30T00:00:00Z";
    }
    void utcDateFromFiveTexts()
    {
        QFETCH(QStringList, dayHourMonthYearMinute);
        QFETCH(QString, iso);
        const auto& p = dayHourMonthYearMinute;
        const QDateTime t = BuoyObservations::makeUTCDate(p[0], p[1], p[2], p[3], p[4]);
        // toUTC before formatting makes the text end in Z whatever zone the result carries.
        QCOMPARE(t.toUTC().toString(Qt::ISODate), iso);
    }

    void utcDateIgnoresTheDeviceZone()
    {
        // main() runs this whole test in Auckland (13 hours from UTC on New
        // Year's Eve), so a date built in local time would be 13 hours off.
        QCOMPARE(QDateTime::currentDateTime().offsetFromUtc() != 0, true);
        const QDateTime t = BuoyObservations::makeUTCDate("31", "23", "12", "2023", "50");
        QCOMPARE(t.toSecsSinceEpoch(), QDateTime::fromString("2023-12-31T23:50:00Z", Qt::ISODate).toSecsSinceEpoch());
    }

    void aNewRecordIsEmpty()
    {
        TestPlatform p;
        BuoyObservations b(*p);
        QVERIFY(b.year.isNull());
        QVERIFY(!b.tides().document);
        QVERIFY(b.tides().station.isNull());
        QVERIFY(!b.swellMax);
        QVERIFY(!b.lightstationCount);
        QVERIFY(b.waveHeightHistoryArray.isEmpty());
    }

    // The record's tides are part of it: they change the record, they are
    // written with it, and cancelling the record drops their fetch.
    void holdsItsTides()
    {
        TestPlatform p;
        // Every request, whatever it asks, is answered with the same fixture.
        p->setHttpClient(new RecordingHttpClient([](const tw::HttpRequest&) {
            return RecordingHttpClient::ok(readFixture("coops/predictions_h_8679598.json"));
        }));
        BuoyObservations b(*p);
        int changes = 0;
        connect(&b, &BuoyObservations::changed, this, [&] { ++changes; });
        b.tides().station = "8679598";
        int done = 0;
        // Station, begin and end dates; the callback's bool is ignored here.
        b.tides().collect("8679598", "20210101", "20210108", [&](bool) { ++done; });
        QTRY_COMPARE(done, 1);
        // One finished fetch gives exactly one changed signal.
        QCOMPARE(changes, 1);
        const QJsonObject json = b.toJson();
        QCOMPARE(json["tideStation"].toString(), QStringLiteral("8679598"));
        // The fixture holds 24 predictions, which toJson writes under tideDictionary.
        QCOMPARE(json["tideDictionary"]["predictions"].toArray().size(), 24);

        b.tides().collect("8679598", "20210101", "20210108", [&](bool) { ++done; });
        // Cancelling the record right after the second collect must keep its callback and any
        // change from happening.
        b.cancel();
        // Gives a fetch that was not dropped time to finish before the counts are checked.
        QTest::qWait(50);
        QCOMPARE(done, 1);
        QCOMPARE(changes, 1);
    }
};

// A hand-written main, not QTEST_MAIN, so TZ is set before QCoreApplication and the tests start.
int main(int argc, char* argv[])
{
    // Set before Qt reads the zone: a device far from UTC.
    qputenv("TZ", "Pacific/Auckland");
    // tzset makes the C library reread TZ, which was changed after the process started.
    tzset();
    QCoreApplication app(argc, argv);
    TestBuoyObservations t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_buoy_observations.moc"
