// How a time shown names its zone: the zone's letters, or its offset where
// the zone has none; and the zones in force over a span of days.
#include "util/Time.h"

#include <QtTest>

// Each `_data` slot fills rows that QtTest runs through the slot of the same name, one case per
// row, with the row's values fetched by column name.
class TestZoneNames : public QObject {
    Q_OBJECT
private slots:
    void aTimeNamesItsZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("utc");
        QTest::addColumn<QString>("name");
        // The winter and summer rows share a zone, so the expected name depends only on whether
        // daylight time is in force at that instant.
        QTest::newRow("New York in winter") << QByteArray("America/New_York") << "2018-11-05T12:00:00Z"
                                            << "EST";
        QTest::newRow("New York in summer") << QByteArray("America/New_York") << "2018-07-05T12:00:00Z"
                                            << "EDT";
        QTest::newRow("UTC") << QByteArray("UTC") << "2018-07-05T12:00:00Z"
                             << "UTC";
        // Zones whose tables hold only numbers ("-03", "+0530" and the like).
        QTest::newRow("Sao Paulo: no letters, the offset") << QByteArray("America/Sao_Paulo") << "2024-07-05T12:00:00Z"
                                                           << "UTC-3";
        // A fixed-offset zone id is expected to print without leading zeros or zero minutes:
        // "UTC-05:00" gives "UTC-5", but "UTC+05:30" keeps its minutes as "UTC+5:30".
        QTest::newRow("a fixed offset of -5") << QByteArray("UTC-05:00") << "2024-07-05T12:00:00Z"
                                              << "UTC-5";
        QTest::newRow("a fixed offset of +5:30") << QByteArray("UTC+05:30") << "2024-07-05T12:00:00Z"
                                                 << "UTC+5:30";
    }
    void aTimeNamesItsZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, utc);
        QFETCH(QString, name);
        const QTimeZone z(zone);
        // A zone missing from the system's database fails here, before any name is compared.
        QVERIFY(z.isValid());
        // The ISO text ends in Z, so it parses as a UTC instant, which is then shown in z; the
        // expected name is the one in force at that instant.
        QCOMPARE(tw::zoneAbbreviation(QDateTime::fromString(utc, Qt::ISODate).toTimeZone(z)), name);
    }

    void theZonesOfSomeDays_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<QStringList>("names");
        const QByteArray ny("America/New_York");
        // November 1 to 7 of 2018 covers the end of daylight time on the 4th, so both names are
        // expected, in the order they come into force.
        QTest::newRow("a week across the end of daylight time")
            << ny << QDate(2018, 11, 1) << QDate(2018, 11, 7) << QStringList{"EDT", "EST"};
        // A single day holding the switch is enough to give both names.
        QTest::newRow("the day it ends") << ny << QDate(2018, 11, 4) << QDate(2018, 11, 4) << QStringList{"EDT", "EST"};
        QTest::newRow("the day before") << ny << QDate(2018, 11, 3) << QDate(2018, 11, 3) << QStringList{"EDT"};
        QTest::newRow("the day after") << ny << QDate(2018, 11, 5) << QDate(2018, 11, 5) << QStringList{"EST"};
        QTest::newRow("the day it begins")
            << ny << QDate(2019, 3, 10) << QDate(2019, 3, 10) << QStringList{"EST", "EDT"};
        QTest::newRow("Honolulu keeps one")
            << QByteArray("Pacific/Honolulu") << QDate(2018, 11, 1) << QDate(2018, 11, 7) << QStringList{"HST"};
    }
    void theZonesOfSomeDays()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(QStringList, names);
        const QTimeZone z(zone);
        // The end is midnight at the start of the day after last, so all of last falls inside the
        // span; for the 4th the span is 2018-11-04 00:00 to 2018-11-05 00:00 New York time.
        QCOMPARE(tw::zoneAbbreviations(z, QDateTime(first, QTime(0, 0), z), QDateTime(last.addDays(1), QTime(0, 0), z)),
                 names);
        // An invalid zone is expected to give an empty list even over a span with days in it.
        QCOMPARE(tw::zoneAbbreviations(QTimeZone(), QDateTime(first, QTime(0, 0), Qt::UTC),
                                       QDateTime(last, QTime(0, 0), Qt::UTC)),
                 QStringList{});
    }
};

QTEST_GUILESS_MAIN(TestZoneNames)
#include "tst_zone_names.moc"
