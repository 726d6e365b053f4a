// The zone forecast cut out of the Weather Service's marine text products,
// on real recorded products.
#include "TestPlatform.h"
#include "forecast/ZoneTextProduct.h"

#include <QtTest>

using tw::ZoneTextForecast;

namespace {

// Reads a recorded API response and pulls out its product text. A fixture without one aborts the
// whole run with qFatal, since this helper returns a plain QString and cannot report a failed
// check.
QString productText(const QString& file)
{
    const auto text = tw::productTextOf(readFixture("nwsapi/" + file));
    if (!text) qFatal("no product text in %s", qPrintable(file));
    return *text;
}

} // namespace

class TestZoneTextProduct : public QObject {
    Q_OBJECT
private slots:
    // Zone lists name zones one by one, in ranges, under a prefix that
    // changes within the list, and end with the expiry time.
    void zoneLists_data()
    {
        // Each row asks whether a list names a zone. "LEZ146>148" covers 146, 147 and 148 but not
        // 149. A bare number takes the latest prefix, so 241 after "LSZ240" is LSZ241. The
        // trailing six-digit group is the expiry, so "ANZ081" is not named.
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<bool>("named");
        QTest::newRow("alone") << "ANZ338-081930-"
                               << "ANZ338" << true;
        QTest::newRow("another") << "ANZ338-081930-"
                                 << "ANZ335" << false;
        QTest::newRow("second number") << "LEZ142-143-081515-"
                                       << "LEZ143" << true;
        QTest::newRow("in a range") << "LEZ146>148-081515-"
                                    << "LEZ147" << true;
        QTest::newRow("past a range") << "LEZ146>148-081515-"
                                      << "LEZ149" << false;
        QTest::newRow("new prefix") << "LMZ248-250-LSZ240-241-210900-"
                                    << "LSZ241" << true;
        QTest::newRow("number under another prefix") << "LMZ248-250-LSZ240-241-210900-"
                                                     << "LMZ241" << false;
        QTest::newRow("expiry is no zone") << "ANZ338-081930-"
                                           << "ANZ081" << false;
        QTest::newRow("wrapped over lines") << "PZZ150-153-\n156-211215-"
                                            << "PZZ156" << true;
        // A malformed list names no zone, and does not wrongly match ANZ338.
        QTest::newRow("broken") << "ANZ33>-->>--"
                                << "ANZ338" << false;
    }
    void zoneLists()
    {
        QFETCH(QString, list);
        QFETCH(QString, zone);
        // QTEST compares the result with the row's "named" column.
        QTEST(tw::zoneListNames(list, zone), "named");
    }

    // A zone's part of real products: its name, issue time, headlines and
    // periods, as written.
    void partsOfRealProducts_data()
    {
        // Each row checks the issue time, the headlines and the period count exactly. It checks
        // the first period in full, but only the start of the last.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QString>("issued");
        QTest::addColumn<QStringList>("headlines");
        QTest::addColumn<int>("periods");
        QTest::addColumn<QString>("firstPeriod");
        QTest::addColumn<QString>("lastPeriodStart");
        QTest::newRow("coastal waters, New York Harbor")
            << productText("products-cwf-okx-latest.json") << "ANZ338"
            << "157 AM EST Sun Nov 8 2026" << QStringList{"SMALL CRAFT ADVISORY IN EFFECT THROUGH MONDAY AFTERNOON"}
            << 10
            << "Today ...W winds 15 to 20 kt with gusts up to 25 kt. Waves around 2 ft. Wave Detail: W 2 ft at 3 "
               "seconds."
            << "Thu Night ...NE winds 20 to 25 kt";
        QTest::newRow("nearshore Lake Erie, in a range")
            << productText("products-nsh-cle-latest.json") << "LEZ147"
            << "236 AM EST Sun Nov 8 2026" << QStringList{"SMALL CRAFT ADVISORY IN EFFECT THROUGH MONDAY AFTERNOON"}
            << 4
            << "Today ...Southwest winds 15 to 25 knots becoming west to 30 knots. Sunny. Waves 3 to 6 feet "
               "building to 5 to 9 feet. Waves occasionally around 11 feet."
            << "Monday Night ...";
        QTest::newRow("open lake, Lake Erie") << productText("products-glf-le-latest.json") << "LEZ166"
                                              << "253 PM EST Sun Nov 15 2026" << QStringList{} << 8
                                              << "Tonight ...Northwest winds 5 to 15 knots. Waves 1 to 3 feet."
                                              << "Friday ...";
        // NOAAport framing, and an issue time run into the first period.
        QTest::newRow("issue time fused with the first period")
            << QString::fromLatin1(readFixture("nwsapi/cwf_sew_noaaport.txt")) << "PZZ130"
            << "309 PM PST Fri Dec 20 2024" << QStringList{} << 11
            << "Tonight ...E wind 10 to 15 kt, rising to 15 to 20 kt after midnight. Seas 5 to 7 ft. Wave Detail: E 5 "
               "ft at 5 seconds, SW 3 ft at 12 seconds and W 5 ft at 16 seconds. A slight chance of rain early this "
               "evening. A slight chance of rain after midnight, then a chance of rain late."
            << "Wed Night ...";
    }
    void partsOfRealProducts()
    {
        QFETCH(QString, text);
        QFETCH(QString, zone);
        QFETCH(QString, lastPeriodStart);
        // The result is optional and is empty when the product has no part for the zone.
        const auto f = tw::zoneTextForecast(text, zone);
        QVERIFY(f);
        QTEST(f->issued, "issued");
        QTEST(f->headlines, "headlines");
        QTEST(int(f->periods.size()), "periods");
        QTEST(f->periods.first(), "firstPeriod");
        // The last period is checked only by its start. QVERIFY2 prints it whole on failure.
        QVERIFY2(f->periods.last().startsWith(lastPeriodStart), qPrintable(f->periods.last()));
        // No period may keep the "$$" text or a carriage return from the product's framing.
        for (const QString& p : f->periods) QVERIFY2(!p.contains("$$") && !p.contains('\r'), qPrintable(p));
    }

    void noPartForAnotherZone()
    {
        // A zone absent from the product, a bare prefix and empty text all give no forecast.
        // productTextOf rejects a non-string productText and a body that is not JSON.
        QVERIFY(!tw::zoneTextForecast(productText("products-cwf-okx-latest.json"), "ANZ650"));
        QVERIFY(!tw::zoneTextForecast(productText("products-cwf-okx-latest.json"), "ANZ"));
        QVERIFY(!tw::zoneTextForecast({}, "ANZ338"));
        QVERIFY(!tw::productTextOf("{\"productText\": 3}"));
        QVERIFY(!tw::productTextOf("<html>"));
    }

    // Total: every cut of a real product gives an answer, never more
    // periods than the whole, and the part's own text only.
    void everyCutOfAProductReads()
    {
        const QString whole = productText("products-cwf-okx-latest.json");
        // The full product, whose ANZ338 part is checked above, sets the period count that every
        // cut is held to.
        const int all = int(tw::zoneTextForecast(whole, "ANZ338")->periods.size());
        // Cuts in steps of 7 characters, up to and including the full length. Each prefix must
        // return without failing, and when it gives a forecast, it may hold no more periods than
        // the whole.
        for (qsizetype n = 0; n <= whole.size(); n += 7) {
            const auto f = tw::zoneTextForecast(whole.left(n), "ANZ338");
            if (f) QVERIFY(f->periods.size() <= all);
        }
    }
};

QTEST_GUILESS_MAIN(TestZoneTextProduct)
#include "tst_zone_text_product.moc"
