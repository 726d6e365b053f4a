// How old things read on screen.
#include "util/Age.h"

#include <QTimeZone>
#include <QtTest>

using tw::ageLevel;
using tw::ageText;
using tw::agoText;

class TestAge : public QObject {
    Q_OBJECT
private slots:
    void ages_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // Each row gives how far the shown time lies before now and the text expected: up to a
        // minute in the future still reads just now, an hour in the future gives an empty text,
        // and leftover seconds are dropped, so 2910 s reads 48 min.
        QTest::newRow("now") << qint64(0) << "just now";
        QTest::newRow("a clock a minute behind") << qint64(-60) << "just now";
        QTest::newRow("in the future") << qint64(-3600) << "";
        QTest::newRow("59 s") << qint64(59) << "just now";
        QTest::newRow("48 min") << qint64(48 * 60 + 30) << "48 min";
        QTest::newRow("2 h") << qint64(2 * 3600) << "2 h";
        QTest::newRow("2 h 10 min") << qint64(2 * 3600 + 10 * 60) << "2 h 10 min";
        // Below 48 h the text shows hours and minutes; from 48 h it shows days and hours, so 76 h
        // and 59 s reads 3 d 4 h.
        QTest::newRow("47 h 59 min") << qint64(48 * 3600 - 60) << "47 h 59 min";
        QTest::newRow("2 d") << qint64(48 * 3600) << "2 d";
        QTest::newRow("3 d 4 h") << qint64(76 * 3600 + 59) << "3 d 4 h";
    }
    void ages()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        const QDateTime now(QDate(2024, 12, 30), QTime(15, 0), QTimeZone::utc());
        // The shown time is stepped back from a fixed UTC instant, so no row depends on the real
        // clock.
        QCOMPARE(ageText(now.addSecs(-seconds), now), text);
    }

    void sentencesAndLevels()
    {
        const QDateTime now(QDate(2024, 12, 30), QTime(15, 0), QTimeZone::utc());
        QCOMPARE(agoText("observed", now.addSecs(-48 * 60), now), QStringLiteral("observed 48 min ago"));
        QCOMPARE(agoText("issued", now, now), QStringLiteral("issued just now"));
        QCOMPARE(agoText("issued", QDateTime(), now), QString());
        // Exactly 7200 s is still normal, one second more is amber, and one second past 21600 is
        // red; a time that never arrived stays normal, while its sentence is empty.
        QCOMPARE(ageLevel(now.addSecs(-7200), now, 7200, 21600), QStringLiteral("normal"));
        QCOMPARE(ageLevel(now.addSecs(-7201), now, 7200, 21600), QStringLiteral("amber"));
        QCOMPARE(ageLevel(now.addSecs(-21601), now, 7200, 21600), QStringLiteral("red"));
        QCOMPARE(ageLevel(QDateTime(), now, 7200, 21600), QStringLiteral("normal"));
        // Offsets do not matter: instants are compared.
        QCOMPARE(ageText(now.toOffsetFromUtc(-5 * 3600).addSecs(-600), now), QStringLiteral("10 min"));
    }
};

QTEST_GUILESS_MAIN(TestAge)
#include "tst_age.moc"
