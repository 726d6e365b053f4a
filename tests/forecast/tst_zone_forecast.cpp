/*
 * Checks how zone forecast pages are parsed and how ForecastPoint fetches and fills in a zone
 * forecast. Recorded pages are turned into JSON and compared with stored goldens. Table rows pin
 * down how the update time and the bold-tagged periods are cut from a page, and which bodies give
 * no result at all. The request tests give a TestPlatform a RecordingHttpClient, build a
 * ForecastPoint on it, call collectZoneWeather and wait for its callback before checking the
 * recorded URLs and the fields it set.
 */
#include "Golden.h"
#include "RecordingHttpClient.h"
#include "TestPlatform.h"
#include "forecast/ForecastPoint.h"
#include "forecast/ZoneForecastParser.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using tw::ForecastPoint;

namespace {

// A missing result becomes just {"found": false}, so a page the parser rejects still has a golden
// to compare against.
QJsonValue zoneJson(const std::optional<tw::ZoneForecast>& z)
{
    if (!z) return QJsonObject{{"found", false}};
    return QJsonObject{
        {"found", true}, {"updatedAt", z->updatedAt}, {"entries", QJsonArray::fromStringList(z->entries)}};
}

} // namespace

class TestZoneForecast : public QObject {
    Q_OBJECT
private slots:
    void goldenPages_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("text-only page, 2016") << "mapclick/zone_PZZ545_textonly.html";
        QTest::newRow("text-only page, 2018") << "mapclick/zone_PZZ545_2018_textonly.html";
        QTest::newRow("graphical page lacks the marker") << "mapclick/zone_PZZ545_graphical.html";
    }
    void goldenPages()
    {
        QFETCH(QString, fixture);
        // The fixture path and the "zone" tag together pick the golden file that the JSON must
        // match.
        QVERIFY(matchesGolden(fixture, "zone", zoneJson(tw::parseZoneForecast(readFixture(fixture)))));
    }

    void periodsAreCutBetweenTheBoldTags_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("updatedAt");
        QTest::addColumn<QStringList>("entries");
        // Every row begins with this marker. The text after it, up to the first "</td>", is the
        // update time. Each "<b>Name</b>text" piece after that becomes "Name text", joined with
        // one space, so " NW wind 10 kt." after "Today" gives "Today  NW wind 10 kt." with two
        // spaces.
        const QByteArray m = "<a><b>Last Update: </b></a>";
        QTest::newRow("two periods, a last piece without text is not an entry")
            << m + "1015 AM EDT FRI MAY 17 2024</td><hr><b>Today</b> NW wind 10 kt.<br><br>"
                   "<b>Tonight</b>...W wind 5 kt.<br><b>tail</b> <br><hr></td>"
            << "1015 AM EDT FRI MAY 17 2024" << QStringList{"Today  NW wind 10 kt.", "Tonight ...W wind 5 kt."};
        // The last period sits in the piece after the last "<b>": kept, and
        // read only to the end of the forecast block.
        QTest::newRow("last piece with a name and a text is the last period")
            << m + "X</td><b>Thu</b>...a.<br><b>Fri</b>...b.<br><br> bar forecast<br><hr></td></tr>"
            << "X" << QStringList{"Thu ...a.", "Fri ...b."};
        // With no "<br>", the text stops at "</td>": " c. " gives "Sat  c. ".
        QTest::newRow("last period without a line break stops at the block end")
            << m + "X</td><b>Sat</b> c. </td></tr></table></body>"
            << "X" << QStringList{"Sat  c. "};
        // The last piece, "<b></td></tr>", holds only markup and no name, so it gives no entry.
        QTest::newRow("last piece of page markup only") << m + "X</td><b>A</b>a<br><b></td></tr>"
                                                        << "X" << QStringList{"A a"};
        QTest::newRow("one piece: the last, a period") << m + "X</td><b>Only</b> one"
                                                       << "X" << QStringList{"Only  one"};
        QTest::newRow("no bold at all") << m + "X</td> nothing"
                                        << "X" << QStringList{};
        // "<b>Broken piece" has no "</b>", so it is dropped. The trailing "end" piece has none
        // either.
        QTest::newRow("piece without its closing tag is skipped")
            << m + "X</td><b>Broken piece<b>Good</b>text<br><b>end"
            << "X" << QStringList{"Good text"};
        QTest::newRow("text ends at a further closing tag") << m + "X</td><b>A</b>one</b>two<br><b>end"
                                                            << "X" << QStringList{"A one"};
        QTest::newRow("text runs to the end of its piece") << m + "X</td><b>A</b>one<b>end"
                                                           << "X" << QStringList{"A one"};
        // With no "</td>" after the marker, the whole rest of the page is the update time and
        // there are no periods.
        QTest::newRow("no cell end: the whole tail") << m + "tail"
                                                     << "tail" << QStringList{};
        // A second marker ends the region read, so B, which comes after it, is never an entry.
        QTest::newRow("marker twice: up to the second") << m + "X</td><b>A</b>a<br>" + m + "<b>B</b>b<br><b>end"
                                                        << "X" << QStringList{"A a"};
        // A marker with nothing after it still gives a result, with an empty time and no entries.
        QTest::newRow("marker at the very end") << m << "" << QStringList{};
    }
    void periodsAreCutBetweenTheBoldTags()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, updatedAt);
        QFETCH(QStringList, entries);
        const auto z = tw::parseZoneForecast(page);
        QVERIFY(z);
        QCOMPARE(z->updatedAt, updatedAt);
        QCOMPARE(z->entries, entries);
    }

    // None of these bodies may give a result. "not 7-bit" has a full marker and is rejected only
    // for the byte 0xE9. "no marker" lacks the space before "</b>", and "half a marker" is cut off
    // inside the marker.
    void unusableBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("no marker") << QByteArray("<b>Last Update:</b></a> 256 AM");
        QTest::newRow("not 7-bit") << QByteArray("<b>Last Update: </b></a>X</td><b>\xe9</b>x<br><b>");
        QTest::newRow("half a marker") << QByteArray("Last Update: </b></");
    }
    void unusableBodies()
    {
        QFETCH(QByteArray, body);
        QVERIFY(!tw::parseZoneForecast(body));
    }

    // A stored zone wins over the record's zone. With none stored, the record's zone is used. The
    // stored text is percent-encoded, so "&", "=" and "#" stay inside the zoneid value.
    void requestUsesTheStoredZone_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("recordZone");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("stored zone")
            << "PZZ545"
            << "ANZ650"
            << QByteArray("https://forecast.weather.gov/MapClick.php?zoneid=PZZ545&TextType=1&FcstType=json");
        QTest::newRow("record's own zone")
            << QString() << "ANZ650"
            << QByteArray("https://forecast.weather.gov/MapClick.php?zoneid=ANZ650&TextType=1&FcstType=json");
        QTest::newRow("code cannot add keys")
            << "ANZ650&lat=1#x"
            << ""
            << QByteArray(
                   "https://forecast.weather.gov/MapClick.php?zoneid=ANZ650%26lat%3D1%23x&TextType=1&FcstType=json");
    }
    void requestUsesTheStoredZone()
    {
        QFETCH(QString, stored);
        QFETCH(QString, recordZone);
        QFETCH(QByteArray, expected);
        TestPlatform p;
        // An empty "stored" writes no key at all, so the default is left unset.
        if (!stored.isEmpty()) p->defaults().setString(tw::keys::kZone, stored);
        auto* http = new RecordingHttpClient;
        p->setHttpClient(http);
        ForecastPoint s(*p);
        s.zone = recordZone;
        bool done = false, ok = true;
        s.collectZoneWeather([&](bool r) {
            done = true;
            ok = r;
        });
        // The callback can arrive through the event loop, so this polls until it has run.
        QTRY_VERIFY(done);
        // Only the request matters here; with this client the callback reports failure.
        QVERIFY(!ok);
        // (The data service is asked next, for the zone's text product.)
        QCOMPARE(http->urls().value(0), expected);
        // The title is set from the zone that was chosen, even though the fetch failed.
        QCOMPARE(s.stationIdString, "Zone: " + (stored.isEmpty() ? recordZone : stored));
    }

    void zoneAfterPointHasNoIconsAndKeepsTheHazards()
    {
        TestPlatform p;
        ForecastPoint s(*p);
        // Queries starting with "zoneid" get the zone page; every other request gets the point
        // forecast JSON.
        auto* http = new RecordingHttpClient([](const tw::HttpRequest& r) {
            return RecordingHttpClient::ok(readFixture(r.url.query().startsWith("zoneid")
                                                           ? "mapclick/zone_PZZ545_textonly.html"
                                                           : "mapclick/point_ANZ650.json"));
        });
        p->setHttpClient(http);
        bool done = false;
        // The point forecast runs first and supplies the zone, the icons and the hazards that the
        // zone fetch then meets.
        s.collectWeather([&](bool ok) { done = ok; });
        QTRY_VERIFY(done);
        QCOMPARE(s.iconLinks.size(), 9);
        done = false;
        bool ok = false;
        s.collectZoneWeather([&](bool r) {
            done = true;
            ok = r;
        });
        QTRY_VERIFY(done);
        QVERIFY(ok);
        QCOMPARE(s.isZone, true);
        QCOMPARE(s.zone, QStringLiteral("ANZ650")); // stored by the point forecast
        QCOMPARE(s.stationIdString, QStringLiteral("Zone: ANZ650"));
        QCOMPARE(s.updatedAtString, QStringLiteral("256 AM PDT MON JUN 20 2016"));
        // A zone forecast has no times of its own, so the point's time list is cleared.
        QVERIFY(s.weatherTimeArray.isEmpty());
        QCOMPARE(s.weatherText.size(), 8); // with the last period, "Fri"
        QCOMPARE(
            s.weatherText.at(1),
            QStringLiteral("Today ...NW winds 10 to 20 kt. Wind waves 2 to 4 ft. NW swell 5 to 7 ft at 8 seconds."));
        // The zone has no icons of its own, and never shows the point's.
        QVERIFY(s.iconLinks.isEmpty());
        // The hazards from the point forecast survive the zone fetch.
        QCOMPARE(s.hazards, QStringList{"Small Craft Advisory"});
    }

    // The page is fetched but has no marker. The call still fails, yet it sets the title and
    // isZone and clears the old period text.
    void failedZoneKeepsTheTitleAndEmptyLists()
    {
        TestPlatform p;
        p->defaults().setString(tw::keys::kZone, "PZZ545");
        p->setHttpClient(new RecordingHttpClient([](const tw::HttpRequest&) {
            return RecordingHttpClient::ok(readFixture("mapclick/zone_PZZ545_graphical.html"));
        }));
        ForecastPoint s(*p);
        // Filled in beforehand, so the test can show that the failed fetch clears them.
        s.weatherText = {"old"};
        s.updatedAtString = "earlier";
        bool done = false, ok = true;
        s.collectZoneWeather([&](bool r) {
            done = true;
            ok = r;
        });
        QTRY_VERIFY(done);
        QVERIFY(!ok);
        QCOMPARE(s.stationIdString, QStringLiteral("Zone: PZZ545"));
        QVERIFY(s.weatherText.isEmpty());
        QCOMPARE(s.isZone, true);
    }
};

QTEST_GUILESS_MAIN(TestZoneForecast)
#include "tst_zone_forecast.moc"
