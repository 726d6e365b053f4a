/*
 * Checks the point-forecast path at three levels. parsePointForecast turns a body into an outcome
 * and optional fields; the body may be plain JSON or a page with its JSON after a closing script
 * tag. makeUTCDate and shownPeriods turn the creation time and the period starts into display
 * text. ForecastPoint::collectWeather requests the forecast, fills the record and stores the point
 * in the defaults only when the answer holds periods. Network answers come from a
 * RecordingHttpClient put on a TestPlatform, and golden files fix the parsed fields of each
 * fixture.
 */
#include "Golden.h"
#include "RecordingHttpClient.h"
#include "TestPlatform.h"
#include "forecast/ForecastPeriods.h"
#include "forecast/ForecastPoint.h"
#include "forecast/PointForecastParser.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using tw::ForecastPoint;
using tw::PointForecastResult;

namespace {

// An absent list becomes JSON null, so the golden can tell a missing key apart from an empty list.
QJsonValue listJson(const std::optional<QStringList>& l)
{
    return l ? QJsonValue(QJsonArray::fromStringList(*l)) : QJsonValue(QJsonValue::Null);
}
QJsonValue textJson(const std::optional<QString>& t)
{
    return t ? QJsonValue(*t) : QJsonValue(QJsonValue::Null);
}

// Flattens a result into the JSON compared with the goldens; hazards and hazard URLs appear under
// the names hazArray and hazUrlArray.
QJsonObject resultJson(const PointForecastResult& r)
{
    static const char* outcomes[] = {"Fields", "ServiceError", "Unreadable"};
    const auto& f = r.fields;
    return QJsonObject{{"outcome", outcomes[int(r.outcome)]},
                       {"iconLinks", listJson(f.iconLinks)},
                       {"zone", textJson(f.zone)},
                       {"weatherText", listJson(f.weatherText)},
                       {"weatherTimeArray", listJson(f.weatherTimeArray)},
                       {"periodStarts", listJson(f.periodStarts)},
                       {"areaDescription", textJson(f.areaDescription)},
                       {"hazArray", listJson(f.hazards)},
                       {"hazUrlArray", listJson(f.hazardUrls)},
                       {"creationDate", textJson(f.creationDate)}};
}

// Runs collectWeather against one answer; returns the completion's value.
bool fetchWith(TestPlatform& p, ForecastPoint& s, const tw::HttpResponse& answer, int* calls = nullptr)
{
    // Every request gets the same canned answer, and the client is installed on the platform
    // before the fetch starts.
    auto* http = new RecordingHttpClient([answer](const tw::HttpRequest&) { return answer; });
    p->setHttpClient(http);
    int n = 0;
    bool result = false;
    // Counts completions and keeps the last ok value.
    s.collectWeather([&](bool ok) {
        ++n;
        result = ok;
    });
    // If no completion arrives within 5 s, the whole run aborts instead of reading a result that
    // was never set.
    if (!QTest::qWaitFor([&] { return n > 0; }, 5000)) qFatal("no completion");
    // The extra 10 ms lets a second, unwanted completion arrive, so the caller's count can catch
    // it.
    QTest::qWait(10);
    if (calls) *calls = n;
    return result;
}

} // namespace

class TestPointForecast : public QObject {
    Q_OBJECT
private slots:
    void goldenAnswers_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("raw server layout, land point") << "mapclick/point_ALZ023.json";
        QTest::newRow("marine point with hazard") << "mapclick/point_ANZ650.json";
        QTest::newRow("service error with data") << "mapclick/point_error_with_data.json";
        QTest::newRow("no hazard keys") << "mapclick/point_no_hazard.json";
        QTest::newRow("no creation date") << "mapclick/point_no_creation_date.json";
        QTest::newRow("page without data after its last script") << "mapclick/point_page_without_data.html";
        QTest::newRow("zone page is not a point forecast") << "mapclick/zone_PZZ545_graphical.html";
    }
    void goldenAnswers()
    {
        QFETCH(QString, fixture);
        // Each fixture's parsed result is compared with its own golden file under the "point" set.
        QVERIFY(matchesGolden(fixture, "point", resultJson(tw::parsePointForecast(readFixture(fixture)))));
    }

    // The same forecast served as plain JSON and inside a page must give equal fields.
    void pageWrappedJsonGivesTheSameFields()
    {
        const auto plain = tw::parsePointForecast(readFixture("mapclick/point_ANZ650.json"));
        const auto page = tw::parsePointForecast(readFixture("mapclick/point_ANZ650_in_page.html"));
        QCOMPARE(page.outcome, PointForecastResult::Outcome::Fields);
        QVERIFY(page.fields == plain.fields);
    }

    // Broad rule shown by the rows: empty input, text that is not JSON, a non-ASCII page and JSON
    // that is not an object are Unreadable; an object without at least one period text is
    // NoForecast; one period is enough for Fields.
    void oddBodiesAreHandled_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("outcome");
        const int fields = int(PointForecastResult::Outcome::Fields);
        const int unreadable = int(PointForecastResult::Outcome::Unreadable);
        const int noForecast = int(PointForecastResult::Outcome::NoForecast);
        QTest::newRow("empty") << QByteArray() << unreadable;
        QTest::newRow("one brace") << QByteArray("{") << unreadable;
        QTest::newRow("script tag only") << QByteArray("</script>") << unreadable;
        QTest::newRow("data but not JSON") << QByteArray("<html></script>data") << unreadable;
        QTest::newRow("page not 7-bit") << QByteArray("<p>\xc3\xa9</p></script>{\"data\":{}}") << unreadable;
        // Valid JSON that is not an object is no forecast.
        QTest::newRow("JSON array") << QByteArray("[1,2]") << unreadable;
        QTest::newRow("page with a JSON array") << QByteArray("<p></script>[\"data\"]") << unreadable;
        // A document without period texts is no forecast.
        QTest::newRow("empty object") << QByteArray("{}") << noForecast;
        QTest::newRow("message of another kind") << QByteArray(R"({"message":"ok"})") << noForecast;
        QTest::newRow("keys of the wrong type")
            << QByteArray(R"({"data":{"text":"x","hazard":5},"location":[]})") << noForecast;
        QTest::newRow("data null") << QByteArray(R"({"data":null})") << noForecast;
        QTest::newRow("text null") << QByteArray(R"({"data":{"text":null}})") << noForecast;
        QTest::newRow("no periods") << QByteArray(R"({"data":{"text":[],"hazard":["Gale Warning"]}})") << noForecast;
        QTest::newRow("error document of another kind")
            << QByteArray(R"({"status":500,"title":"Unexpected Problem"})") << noForecast;
        QTest::newRow("page with a document without periods")
            << QByteArray(R"(<p></script>{"data":{"iconLink":[]}})") << noForecast;
        QTest::newRow("one period") << QByteArray(R"({"data":{"text":["Calm."]}})") << fields;
        // The explicit length keeps the embedded NUL bytes, where the C-string constructor would
        // stop at the first one. The 17 also takes in the literal's closing NUL.
        QTest::newRow("NUL bytes") << QByteArray("\0\0</script>\0data", 17) << unreadable;
    }
    void oddBodiesAreHandled()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, outcome);
        const auto r = tw::parsePointForecast(body);
        QCOMPARE(int(r.outcome), outcome);
        // Fields rows must carry the single "Calm." period, and NoForecast rows must have no
        // period texts at all.
        if (r.outcome == PointForecastResult::Outcome::Fields) QCOMPARE(*r.fields.weatherText, QStringList{"Calm."});
        if (r.outcome == PointForecastResult::Outcome::NoForecast)
            QVERIFY(!r.fields.weatherText || r.fields.weatherText->isEmpty());
    }

    void nonStringListElementsKeepTheirText()
    {
        // Elements that are not strings keep a text form: null gives "", 7 gives "7", true gives
        // "true".
        const auto r = tw::parsePointForecast(R"({"data":{"iconLink":["a",null,7,true]}})");
        QCOMPARE(*r.fields.iconLinks, (QStringList{"a", "", "7", "true"}));
    }

    void creationTimeToDisplayText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("displayOffset");
        QTest::addColumn<QString>("expected");
        // The time is moved to UTC and then shifted by displayOffset seconds. For example,
        // 15:42-04:00 is 19:42Z, shown as 7:42 PM, or as 3:42 PM with an offset of -4 h.
        QTest::newRow("minus four hours adds four") << "2024-05-10T15:42:00-04:00" << 0 << "05/10 7:42 PM";
        QTest::newRow("rolls into the next day") << "2024-05-10T23:30:00-05:00" << 0 << "05/11 4:30 AM";
        QTest::newRow("shown in the device offset") << "2024-05-10T15:42:00-04:00" << -4 * 3600 << "05/10 3:42 PM";
        // 23:50+05:30 is 18:20Z, hence 6:20 PM.
        QTest::newRow("half-hour offsets") << "2024-12-31T23:50:00+05:30" << 0 << "12/31 6:20 PM";
        QTest::newRow("year rolls") << "2023-12-31T22:00:00-05:00" << 0 << "01/01 3:00 AM";
        // 06:43:03-04:00 is 10:43Z, plus 3600 s gives 11:43 AM; the seconds are dropped.
        QTest::newRow("midnight, no leading zero hour") << "2018-11-03T06:43:03-04:00" << 3600 << "11/03 11:43 AM";
    }
    void creationTimeToDisplayText()
    {
        QFETCH(QString, text);
        QFETCH(int, displayOffset);
        QFETCH(QString, expected);
        QCOMPARE(tw::makeUTCDate(text, displayOffset).value_or("<none>"), expected);
    }

    // A kept forecast's periods at a later time: the passed ones left out,
    // the rest by date in the forecast's own time (across the end of daylight
    // time too); the service's own answer as it came.
    void keptPeriodsByDate_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QStringList>("shown"); // "index name"
        // Not kept: the service's names come back unchanged, even long after the forecast's own
        // dates.
        QTest::newRow("the service's answer, whatever the time")
            << false << "2018-11-09T00:00:00Z" << QStringList{"0 Today", "1 Tonight", "2 Sunday", "3 Sunday Night"};
        // Kept: each name becomes a date in the start's own offset. For example,
        // 2018-11-03T18:00-04:00 becomes "Sat 11/3 night".
        QTest::newRow("kept, in its first period")
            << true << "2018-11-03T12:00:00Z"
            << QStringList{"0 Sat 11/3", "1 Sat 11/3 night", "2 Sun 11/4", "3 Sun 11/4 night"};
        QTest::newRow("kept, a day on") << true << "2018-11-04T12:00:00Z"
                                        << QStringList{"2 Sun 11/4", "3 Sun 11/4 night"};
        // Period 2 starts at 06:00-05:00, which is 11:00Z, so at exactly 11:00Z periods 0 and 1
        // count as passed.
        QTest::newRow("kept, at the end of a period")
            << true << "2018-11-04T11:00:00Z" << QStringList{"2 Sun 11/4", "3 Sun 11/4 night"};
        // Period 3 starts at 18:00-05:00, which is 23:00Z on 11/4. Twelve hours later is 11:00Z on
        // 11/5, so it still shows at 10:59 and is gone at 11:00.
        QTest::newRow("kept, the last period lasts twelve hours")
            << true << "2018-11-05T10:59:00Z" << QStringList{"3 Sun 11/4 night"};
        QTest::newRow("kept, all passed") << true << "2018-11-05T11:00:00Z" << QStringList{};
    }
    void keptPeriodsByDate()
    {
        QFETCH(bool, kept);
        QFETCH(QString, now);
        QFETCH(QStringList, shown);
        const QStringList names{"Today", "Tonight", "Sunday", "Sunday Night"};
        const QStringList starts{"2018-11-03T06:00:00-04:00", "2018-11-03T18:00:00-04:00", "2018-11-04T06:00:00-05:00",
                                 "2018-11-04T18:00:00-05:00"};
        QStringList actual;
        // 4 is the number of periods to show, taken as a separate argument from the lengths of the
        // lists.
        for (const tw::ShownPeriod& p :
             tw::shownPeriods(names, starts, 4, kept, QDateTime::fromString(now, Qt::ISODate)))
            actual << QStringLiteral("%1 %2").arg(p.index).arg(p.name);
        QCOMPARE(actual, shown);
    }

    // A start that cannot be read keeps its period under the service's name;
    // no list is read past its end.
    void keptPeriodsWithBadStarts()
    {
        const QDateTime now = QDateTime::fromString("2018-11-04T12:00:00Z", Qt::ISODate);
        const auto shown =
            tw::shownPeriods({"Today", "Tonight", "Sunday"}, {"yesterday", "2018-11-03T18:00:00-04:00"}, 5, true, now);
        // "yesterday" cannot be read, so period 0 keeps its service name. Period 1, the only
        // readable start, counts as passed at this time. Periods 3 and 4 lie beyond both lists and
        // come back with empty names.
        QCOMPARE(shown, (QList<tw::ShownPeriod>{{0, "Today"}, {2, "Sunday"}, {3, ""}, {4, ""}}));
    }

    void creationTimeOutOfLayout_data()
    {
        QTest::addColumn<QString>("text");
        // Only the full layout with a signed ±hh:mm offset is accepted. Rows cover a missing
        // offset, Z, a space for the sign, a two-digit year, month 13, hour 25, a letter in the
        // hour, another format and +24:00.
        for (const char* t :
             {"", "T", "2024-05-10", "2024-05-10T15:42:00", "2024-05-10T15:42:00Z", "2024-05-10T15:42:00 04:00",
              "24-05-10T15:42:00-04:00", "2024-13-10T15:42:00-04:00", "2024-05-10T25:42:00-04:00",
              "2024-05-10T1a:42:00-04:00", "Nov 3 2018 6:43", "2024-05-10T15:42:00+24:00"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void creationTimeOutOfLayout()
    {
        QFETCH(QString, text);
        // Every one of these gives no value rather than a guessed date.
        QVERIFY(!tw::makeUTCDate(text, 0));
    }

    void requestFollowsTheTemplate()
    {
        TestPlatform p;
        ForecastPoint s(*p);
        s.latitude = 38.0f;
        s.longitude = -75.01f;
        auto* http = new RecordingHttpClient;
        p->setHttpClient(http);
        bool done = false;
        s.collectWeather([&](bool) { done = true; });
        QTRY_VERIFY(done);
        // Coordinates are printed with six decimals from the float fields: -75.01f is not exact in
        // float, so it prints as -75.010002.
        QCOMPARE(http->urls(), QList<QByteArray>{"https://forecast.weather.gov/MapClick.php?lat=38.000000&lon="
                                                 "-75.010002&unit=0&lg=english&FcstType=json&TextType=1"});
    }

    void successFillsTheRecordAndPersistsThePoint()
    {
        TestPlatform p("", "2024-05-17T20:00:00Z");
        ForecastPoint s(*p);
        s.latitude = 37.99f;
        s.longitude = -75.01f;
        int calls = 0;
        // The completion must fire exactly once and report success.
        QVERIFY(fetchWith(p, s, RecordingHttpClient::ok(readFixture("mapclick/point_ANZ650.json")), &calls));
        QCOMPARE(calls, 1);
        QCOMPARE(s.isZone, false);
        QCOMPARE(s.stationIdString, QStringLiteral("17NM E Chincoteague VA"));
        QCOMPARE(s.zone, QStringLiteral("ANZ650"));
        QCOMPARE(s.weatherText.size(), 9);
        QCOMPARE(s.weatherTimeArray.first(), QStringLiteral("Today"));
        QCOMPARE(s.hazards, QStringList{"Small Craft Advisory"});
        QVERIFY(s.hazardUrls.first().contains("&amp;warncounty"));
        // Compared with the record's own formatting of the fixture's creation time, so the check
        // does not depend on the display offset.
        QCOMPARE(s.updatedAtString, *s.makeUTCDate("2018-11-03T06:43:03-04:00"));
        // The stored file is read again from disk, so the check covers what was written rather
        // than a copy held in memory.
        const tw::FileUserDefaults stored(p->dataDir() + "/defaults.json");
        QCOMPARE(stored.floatValue(tw::keys::kSavedLatitude), 37.99f);
        QCOMPARE(stored.floatValue(tw::keys::kSavedLongitude), -75.01f);
        QCOMPARE(stored.stringValue(tw::keys::kZone), QStringLiteral("ANZ650"));
    }

    void failuresLeaveThePersistedPoint_data()
    {
        QTest::addColumn<tw::HttpResponse>("answer");
        QTest::addColumn<QString>("zoneAfter");
        // Most failures clear the record's zone. Answers that parse as Unreadable, such as JSON
        // that is not an object or a page without readable data, leave the old zone ANZ999.
        QTest::newRow("service error with data")
            << RecordingHttpClient::ok(readFixture("mapclick/point_error_with_data.json")) << QString();
        QTest::newRow("no answer") << RecordingHttpClient::transportError() << QString();
        QTest::newRow("server error without body") << RecordingHttpClient::ok("", 503) << QString();
        // Answers cut short go through the real client: tst_feed_faults.
        QTest::newRow("JSON list") << RecordingHttpClient::ok("[1,2]") << "ANZ999";
        QTest::newRow("JSON text") << RecordingHttpClient::ok("\"x\"") << "ANZ999";
        QTest::newRow("JSON number") << RecordingHttpClient::ok("5") << "ANZ999";
        // Answers without forecast periods: nothing of them is kept.
        QTest::newRow("empty object") << RecordingHttpClient::ok("{}") << QString();
        QTest::newRow("data null") << RecordingHttpClient::ok(R"({"data":null})") << QString();
        QTest::newRow("error document of another kind")
            << RecordingHttpClient::ok(R"({"status":500,"title":"Unexpected Problem"})") << QString();
        QTest::newRow("zone and hazards without periods")
            << RecordingHttpClient::ok(
                   R"({"location":{"zone":"ANZ111","areaDescription":"x"},"data":{"text":[],"hazard":["Gale"]}})")
            << QString();
        // A 404 fails even though its body holds a full forecast, so the status is judged before
        // the body.
        QTest::newRow("error status with a forecast body")
            << RecordingHttpClient::ok(readFixture("mapclick/point_ANZ650.json"), 404) << QString();
        QTest::newRow("unreadable page keeps the zone")
            << RecordingHttpClient::ok(readFixture("mapclick/point_page_without_data.html")) << "ANZ999";
        QTest::newRow("non-ASCII page keeps the zone")
            << RecordingHttpClient::ok("<b>\xff</b></script>{\"data\":1}") << "ANZ999";
    }
    void failuresLeaveThePersistedPoint()
    {
        QFETCH(tw::HttpResponse, answer);
        QFETCH(QString, zoneAfter);
        TestPlatform p;
        // A persisted point is stored and synced first, so the checks at the end of this test can
        // see that the failure left it as it was.
        p->defaults().setFloat(tw::keys::kSavedLatitude, 41.5f);
        p->defaults().setFloat(tw::keys::kSavedLongitude, -70.7f);
        QVERIFY(p->defaults().synchronize());
        ForecastPoint s(*p);
        // Stale values are set, so the test shows which ones a failure clears and which ones it
        // keeps.
        s.latitude = 10;
        s.longitude = 10;
        s.zone = "ANZ999";
        s.stationIdString = "before";
        s.weatherText = {"old"};
        s.hazards = {"old"};
        QVERIFY(!fetchWith(p, s, answer));
        QCOMPARE(s.zone, zoneAfter);
        // A failure clears the periods and the hazards but keeps stationIdString, and the defaults
        // get no zone key.
        QVERIFY(s.weatherText.isEmpty());
        QVERIFY(s.hazards.isEmpty());
        QCOMPARE(s.stationIdString, QStringLiteral("before"));
        const tw::FileUserDefaults stored(p->dataDir() + "/defaults.json");
        QCOMPARE(stored.floatValue(tw::keys::kSavedLatitude), 41.5f);
        QCOMPARE(stored.floatValue(tw::keys::kSavedLongitude), -70.7f);
        QVERIFY(!stored.contains(tw::keys::kZone));
    }

    // One record is reused across three successful fetches. A missing or unreadable creation date
    // leaves updatedAtString as it was, while a missing hazard key empties both hazard lists.
    void missingKeysLeaveTheirFields()
    {
        TestPlatform p;
        ForecastPoint s(*p);
        s.updatedAtString = "earlier";
        s.hazards = {"stale"};
        QVERIFY(fetchWith(p, s, RecordingHttpClient::ok(readFixture("mapclick/point_no_creation_date.json"))));
        QCOMPARE(s.updatedAtString, QStringLiteral("earlier"));
        QVERIFY(fetchWith(p, s, RecordingHttpClient::ok(readFixture("mapclick/point_bad_creation_date.json"))));
        QCOMPARE(s.updatedAtString, QStringLiteral("earlier"));
        QVERIFY(fetchWith(p, s, RecordingHttpClient::ok(readFixture("mapclick/point_no_hazard.json"))));
        QVERIFY(s.hazards.isEmpty());
        QVERIFY(s.hazardUrls.isEmpty());
    }

    void aNewFetchSupersedesTheRunningOne()
    {
        TestPlatform p;
        auto* http = new RecordingHttpClient(
            [](const tw::HttpRequest&) { return RecordingHttpClient::ok(readFixture("mapclick/point_ANZ650.json")); });
        p->setHttpClient(http);
        ForecastPoint s(*p);
        int first = 0, second = 0;
        // Two fetches started back to back: only the second one completes.
        s.collectWeather([&](bool) { ++first; });
        s.collectWeather([&](bool) { ++second; });
        QTRY_COMPARE(second, 1);
        // The extra wait gives a late completion of the first fetch time to arrive, so the count
        // of zero is meaningful.
        QTest::qWait(20);
        QCOMPARE(first, 0);
    }
};

// No GUI application object is needed for parsing or fetching.
QTEST_GUILESS_MAIN(TestPointForecast)
#include "tst_point_forecast.moc"
