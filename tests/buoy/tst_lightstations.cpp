/*
 * Tests the lightstation bulletin page reader and the way BuoyObservations takes up its result. A
 * golden JSON is compared for each recorded page, along with titles and bulletins split from a
 * three-station page, shortening of compass words in titles, and the fetch path through a
 * recording HTTP client. The collect helper installs a client that returns one fixed answer to any
 * request, starts collectLightstations and waits for its callback. Pages that cannot be used must
 * leave the earlier fields as they were, yet still report true.
 */
#include "Golden.h"
#include "RecordingHttpClient.h"
#include "TestPlatform.h"
#include "buoy/BuoyObservations.h"
#include "buoy/LightstationParser.h"

#include <QtTest>

using tw::BuoyObservations;

namespace {

bool collect(TestPlatform& p, BuoyObservations& b, const tw::HttpResponse& answer)
{
    // The answer is captured by value, so every request the record makes gets the same response.
    p->setHttpClient(new RecordingHttpClient([answer](const tw::HttpRequest&) { return answer; }));
    bool done = false, ok = false;
    b.collectLightstations([&](bool r) {
        done = true;
        ok = r;
    });
    // qWaitFor runs the event loop, so the asynchronous completion can arrive. If it never comes
    // within five seconds, qFatal stops the whole run rather than one case.
    if (!QTest::qWaitFor([&] { return done; }, 5000)) qFatal("no completion");
    return ok;
}

} // namespace

class TestLightstations : public QObject {
    Q_OBJECT
private slots:
    void goldenRecords_data() { goldenFixtures("lightstation"); }
    void goldenRecords()
    {
        QFETCH(QString, fixture);
        TestPlatform p;
        BuoyObservations b(*p);
        const auto parsed = tw::parseLightstations(readFixture(fixture));
        // An unreadable page leaves the record empty. The golden file stores the readable flag
        // beside the record, so failed parses are pinned too.
        if (parsed) b.applyLightstations(*parsed);
        QVERIFY(matchesGolden(fixture, "record", QJsonObject{{"readable", bool(parsed)}, {"record", b.toJson()}}));
    }

    void threeBulletins()
    {
        const auto r = tw::parseLightstations(readFixture("lightstation/three_bulletins.html"));
        QVERIFY(r);
        QCOMPARE(r->count, 3);
        // Titles come back already shortened, with "&amp;" decoded and compass words abbreviated.
        QCOMPARE(r->titles, (QStringList{"W. Vancouver & N. Shore", "N.east Point", "Egg Island"}));
        QCOMPARE(r->bulletins.size(), 3);
        // Lines of "" and " " go; two spaces stay; the page's HTML after the
        // bulletin stays with it.
        QCOMPARE(r->bulletins[0], (QStringList{"Cloudy 15 NW3 2FT CHP LO W", "  two spaces stay", "</pre>",
                                               "<h3>Northeast Point</h3>"}));
        // The last bulletin runs to the end of the page, so the closing tags end up in it.
        QCOMPARE(r->bulletins[2], (QStringList{"Fog 10 CLM RPLD", "</pre>", "</body></html>"}));
    }

    void titleCleanUp_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("clean");
        QTest::newRow("unchanged") << "Egg Island"
                                   << "Egg Island";
        // The entity becomes "&", and "West" and "North" become "W." and "N.".
        QTest::newRow("entity and compass words") << "West Vancouver &amp; North Shore"
                                                  << "W. Vancouver & N. Shore";
        // Replacement is not limited to whole words: "Northeast" becomes "N.east".
        QTest::newRow("inside a word") << "Northeast Point"
                                       << "N.east Point";
        // Only the capitalised words are replaced, so lowercase "east" and "north" stay.
        QTest::newRow("case-sensitive") << "east of north"
                                        << "east of north";
        QTest::newRow("all four") << "North South East West"
                                  << "N. S. E. W.";
    }
    void titleCleanUp()
    {
        QFETCH(QString, raw);
        QFETCH(QString, clean);
        QCOMPARE(tw::cleanLightstationTitle(raw), clean);
    }

    void recordTakesThePage()
    {
        TestPlatform p;
        BuoyObservations b(*p);
        QVERIFY(collect(p, b, RecordingHttpClient::ok(readFixture("lightstation/three_bulletins.html"))));
        // After a good page, count, titles and bulletins all hold three entries.
        QCOMPARE(*b.lightstationCount, 3);
        QCOMPARE(b.lightstationTitles.size(), 3);
        QCOMPARE(b.lightstationBulletins.size(), 3);
    }

    void unusablePagesKeepTheFieldsAndReportTrue_data()
    {
        QTest::addColumn<tw::HttpResponse>("answer");
        QTest::newRow("no section heading") << RecordingHttpClient::ok(readFixture("lightstation/no_heading.html"));
        QTest::newRow("title line without h3")
            << RecordingHttpClient::ok(readFixture("lightstation/title_without_h3.html"));
        QTest::newRow("empty page") << RecordingHttpClient::ok("");
        QTest::newRow("no answer") << RecordingHttpClient::transportError();
        // Two non-ASCII bytes appended to an otherwise good page make the whole page unusable.
        QTest::newRow("not ASCII") << RecordingHttpClient::ok(readFixture("lightstation/three_bulletins.html") +
                                                              "\xc3\xa9");
        // A bulletin straight after the heading, with no h3 title before it, makes the page
        // unusable.
        QTest::newRow("bulletin right after the heading")
            << RecordingHttpClient::ok("<h2>Lightstation Reports</h2><pre class=\"bulletintext\">x\n");
    }
    void unusablePagesKeepTheFieldsAndReportTrue()
    {
        QFETCH(tw::HttpResponse, answer);
        TestPlatform p;
        BuoyObservations b(*p);
        // The fields are filled in first. Each unusable answer, including a transport error, must
        // leave them untouched while the callback still reports true.
        b.lightstationCount = 1;
        b.lightstationTitles = {"before"};
        b.lightstationBulletins = {{"line"}};
        QVERIFY(collect(p, b, answer));
        QCOMPARE(*b.lightstationCount, 1);
        QCOMPARE(b.lightstationTitles, QStringList{"before"});
        QCOMPARE(b.lightstationBulletins.size(), 1);
    }

    void headingWithoutBulletinsIsAnEmptyReport()
    {
        // A heading alone is enough for a readable report, which has a count of 0 and no titles.
        const auto r = tw::parseLightstations("<h2>Lightstation Reports</h2>\n<p>none today</p>\n");
        QVERIFY(r);
        QCOMPARE(r->count, 0);
        QVERIFY(r->titles.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLightstations)
#include "tst_lightstations.moc"
