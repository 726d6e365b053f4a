/*
 * Qt Test cases for the tide code: building tide request URLs, storing tide answers in a
 * TideRecord, choosing where tides come from when the service fails, and turning high/low events
 * and chart points into the texts pages show. TideRecord is built on a TestPlatform and given a
 * RecordingHttpClient whose callback decides each answer from the request and logs every request,
 * so tests can check both the stored document and which requests went out. Most record tests go
 * through the local collect helper, which requires the completion to run later, not inside the
 * call. The remaining cases test nearest-station lookup against the embedded backend and the
 * station and date-window helpers.
 */
#include "Golden.h"
#include "RecordingHttpClient.h"
#include "TestPlatform.h"
#include "charts/ChartModel.h"
#include "forecast/ForecastPage.h"
#include "forecast/PeriodIcons.h"
#include "platform/AlertPresenter.h"
#include "platform/EmbeddedBackend.h"
#include "platform/Scheduler.h"
#include "tides/TideEvents.h"
#include "tides/TidePredictions.h"
#include "tides/TideRecord.h"
#include "tides/TideRequests.h"
#include "tides/TideStationLookup.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using tw::TideRecord;

namespace {

// Answers predictions and water level separately.
RecordingHttpClient* tideServer(const tw::HttpResponse& predictions, const tw::HttpResponse& waterLevel)
{
    // The lambda captures both responses by value, so the client stays valid after this function
    // returns. The hourly and hilo prediction requests both contain "product=predictions" and so
    // both get the predictions response. Every other request, such as water_level, gets
    // waterLevel.
    return new RecordingHttpClient([=](const tw::HttpRequest& r) {
        return r.url.query().contains("product=predictions") ? predictions : waterLevel;
    });
}

// Runs one collect over the fixed window 20240517 to 20240524 and returns how many times the
// completion ran. It aborts the whole run if the completion never runs within 5 s. If result is
// non-null it receives the ok flag of the last completion.
int collect(TideRecord& b, const QString& station, bool* result = nullptr)
{
    // Counts completions so the caller can catch a duplicate call, not just a missing one.
    int calls = 0;
    // Every test that uses this helper therefore asks for the same dates, whatever its fixed clock
    // says.
    b.collect(station, "20240517", "20240524", [&](bool ok) {
        ++calls;
        if (result) *result = ok;
    });
    // A completion that ran synchronously would fail here. Callers rely on it arriving later
    // through the event loop.
    if (calls) qFatal("completion ran inside the call");
    if (!QTest::qWaitFor([&] { return calls > 0; }, 5000)) qFatal("no completion");
    // The short extra wait lets a late second completion land before the count is returned, so a
    // double call shows up as 2.
    QTest::qWait(10);
    return calls;
}

} // namespace

// Each private slot is one test. A slot with a _data twin runs once per row added there, and
// QFETCH reads that row's columns.
class TestTides : public QObject {
    Q_OBJECT
private slots:
    // Supplies the fixture column that goldenRecords reads with QFETCH, from the "coops" fixtures.
    void goldenRecords_data() { goldenFixtures("coops"); }
    void goldenRecords()
    {
        QFETCH(QString, fixture);
        TestPlatform p;
        TideRecord b(*p);
        // Decodes the fixture straight into the record's document, with no HTTP involved, so only
        // decoding and predictionsOf are under test.
        b.document = tw::decodeTidePredictions(readFixture(fixture));
        QJsonArray predictions;
        // Flattens each prediction to its t and v strings, so the golden snapshot also pins what
        // predictionsOf extracts, not only the decoded dictionary.
        for (const tw::TidePrediction& e : tw::predictionsOf(*b.document))
            predictions.append(QJsonObject{{"t", e.t}, {"v", e.v}});
        // The snapshot holds both the whole decoded dictionary and the flattened list. A change in
        // either one breaks the match.
        QVERIFY(matchesGolden(fixture, "record",
                              QJsonObject{{"tideDictionary", *b.document}, {"predictions", predictions}}));
    }

    void requestsFollowTheTemplates()
    {
        tw::Settings s;
        // Default settings, station 9410840. The list order is hourly predictions, latest water
        // level, then hilo predictions.
        const QList<QUrl> urls = tw::tidePredictionUrls(s, "9410840", "20240517", "20240524");
        QCOMPARE(urls.size(), 3);
        // Only the hourly request carries begin and end dates with interval=h. Parameter order is
        // fixed, because the whole encoded URL is compared.
        QCOMPARE(urls[0].toEncoded(),
                 QByteArray("https://api.tidesandcurrents.noaa.gov/api/prod/datagetter?begin_date=20240517"
                            "&end_date=20240524&station=9410840&product=predictions&datum=MLLW&units=english"
                            "&time_zone=lst_ldt&interval=h&application=veltrisapp&format=json"));
        // The water-level request takes date=latest instead of a date range and has no interval.
        QCOMPARE(urls[1].toEncoded(),
                 QByteArray("https://api.tidesandcurrents.noaa.gov/api/prod/datagetter?date=latest&station=9410840"
                            "&product=water_level&datum=MLLW&units=english&time_zone=lst_ldt"
                            "&application=veltrisapp&format=json"));
        // Same as the first URL except interval=hilo.
        QCOMPARE(urls[2].toEncoded(),
                 QByteArray("https://api.tidesandcurrents.noaa.gov/api/prod/datagetter?begin_date=20240517"
                            "&end_date=20240524&station=9410840&product=predictions&datum=MLLW&units=english"
                            "&time_zone=lst_ldt&interval=hilo&application=veltrisapp&format=json"));
        // The old place takes the same requests.
        const QList<QUrl> old = tw::tidePredictionUrls(s, "9410840", "20240517", "20240524", 1);
        // With the trailing argument 1, the host drops "api." and the path becomes
        // /api/datagetter. The query string is identical to urls[0].
        QCOMPARE(old[0].toEncoded(),
                 QByteArray("https://tidesandcurrents.noaa.gov/api/datagetter?begin_date=20240517&end_date=20240524"
                            "&station=9410840&product=predictions&datum=MLLW&units=english&time_zone=lst_ldt"
                            "&interval=h&application=veltrisapp&format=json"));
    }

    void stationTextIsPercentEncoded()
    {
        tw::Settings s;
        // The station text holds '/', '&', '=', ' ' and '#'. Each must be percent-encoded so it
        // stays inside the station value and cannot add parameters or cut off the query.
        const QUrl u = tw::tidePredictionUrls(s, "94/10840&product=x #", "20240517", "20240524").first();
        // The real product=predictions still follows the encoded station, which shows the station
        // did not end the parameter list.
        QVERIFY(u.toEncoded().contains("&station=94%2F10840%26product%3Dx%20%23&product=predictions"));
        // A '/' in the station must not leak into the path.
        QCOMPARE(u.path(), QStringLiteral("/api/prod/datagetter"));
    }

    void emptyStationMakesNoRequest()
    {
        TestPlatform p;
        // The client has no callback. The test only checks that its request log stays empty.
        auto* http = new RecordingHttpClient;
        p->setHttpClient(http);
        TideRecord b(*p);
        // A document is set up front so the test can prove an empty station clears it instead of
        // leaving stale tides.
        b.document = QJsonObject{{"predictions", QJsonArray{}}};
        bool ok = false;
        // With an empty station the completion still runs exactly once, and reports success.
        QCOMPARE(collect(b, "", &ok), 1);
        QVERIFY(ok);
        QVERIFY(!b.document);
        QVERIFY(http->requests().isEmpty());
        // Skipping the fetch for an empty station is not an error, so no alert is raised.
        QCOMPARE(p->alerts().depth(), 0);
    }

    void predictionsAreStoredWhole_data()
    {
        QTest::addColumn<QByteArray>("predictions");
        QTest::addColumn<QByteArray>("waterLevel");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expectedKey");
        // The same hourly fixture feeds the first two rows. A water-level failure must not affect
        // the stored predictions.
        const QByteArray real = readFixture("coops/predictions_h_8679598.json");
        QTest::newRow("real predictions")
            << real << readFixture("coops/water_level_8665530.json") << 24 << "predictions";
        QTest::newRow("prediction-only station")
            << real << readFixture("coops/error_water_level.json") << 24 << "predictions";
        // An error document from the service counts as ok at this level. It is stored as sent,
        // with no predictions, and keeps its "error" key.
        QTest::newRow("error document kept unchanged") << readFixture("coops/error_predictions.json")
                                                       << readFixture("coops/water_level_8665530.json") << 0 << "error";
        QTest::newRow("padded error document")
            << readFixture("coops/error_datum_padded.json") << QByteArray("{}") << 0 << "error";
        // Non-JSON text and a top-level JSON array both leave an empty but present dictionary, and
        // expectedKey "" selects the isEmpty check.
        QTest::newRow("not JSON gives an empty dictionary")
            << QByteArray("<html>busy</html>") << QByteArray("{}") << 0 << "";
        QTest::newRow("JSON array gives an empty dictionary") << QByteArray("[1]") << QByteArray("{}") << 0 << "";
    }
    void predictionsAreStoredWhole()
    {
        QFETCH(QByteArray, predictions);
        QFETCH(QByteArray, waterLevel);
        QFETCH(int, count);
        QFETCH(QString, expectedKey);
        TestPlatform p;
        // Predictions and water level get separate bodies, so each row can vary one of them alone.
        p->setHttpClient(tideServer(RecordingHttpClient::ok(predictions), RecordingHttpClient::ok(waterLevel)));
        TideRecord b(*p);
        bool ok = false;
        QCOMPARE(collect(b, "8679598", &ok), 1);
        QVERIFY(ok);
        QVERIFY(b.document);
        // predictionsOf yields 24 rows for the real fixture and none for error or empty documents.
        QCOMPARE(tw::predictionsOf(*b.document).size(), count);
        if (expectedKey.isEmpty())
            QVERIFY(b.document->isEmpty());
        else
            QVERIFY(b.document->contains(expectedKey));
        // For error rows the stored object must equal the body parsed on its own, which also shows
        // that padding in the body is harmless.
        if (expectedKey == "error") QCOMPARE(*b.document, QJsonDocument::fromJson(predictions).object());
        // The first hourly row of the fixture is midnight at 3.471. Checking it shows the order
        // and the string values are kept as sent.
        if (count) {
            const auto first = tw::predictionsOf(*b.document).first();
            QCOMPARE(first.t, QStringLiteral("2021-01-01 00:00"));
            QCOMPARE(first.v, QStringLiteral("3.471"));
        }
        // None of these rows raises an alert, including the error and non-JSON ones.
        QCOMPARE(p->alerts().depth(), 0);
    }

    void transportFailureKeepsThePreviousTides_data()
    {
        QTest::addColumn<bool>("predictionsFail");
        QTest::addColumn<bool>("waterLevelFails");
        QTest::newRow("water level fails") << false << true;
        QTest::newRow("predictions fail") << true << false;
        QTest::newRow("both fail: one alert") << true << true;
    }
    void transportFailureKeepsThePreviousTides()
    {
        QFETCH(bool, predictionsFail);
        QFETCH(bool, waterLevelFails);
        // (Never computed here, and nothing kept yet.)
        TestPlatform p({}, {}, QJsonObject{{"tideSource", "service"}});
        const auto good = RecordingHttpClient::ok(readFixture("coops/predictions_h_8679598.json"));
        // Each failing leg gets a transport error, and the other leg gets the good hourly body.
        p->setHttpClient(tideServer(predictionsFail ? RecordingHttpClient::transportError() : good,
                                    waterLevelFails ? RecordingHttpClient::transportError() : good));
        TideRecord b(*p);
        // A recognisable document that no fetch could produce, so an overwrite would be detected.
        const QJsonObject previous{{"predictions", QJsonArray{QJsonObject{{"t", "x"}, {"v", "1"}}}}};
        b.document = previous;
        bool ok = false;
        // Transport failure still completes once with ok true. The failure is reported only
        // through the alert.
        QCOMPARE(collect(b, "9410840", &ok), 1);
        QVERIFY(ok);
        // The earlier tides stay in place when either request fails.
        QCOMPARE(*b.document, previous);
        // Depth 1 in the "both fail" row means two failed requests raise one alert, not two.
        QCOMPARE(p->alerts().depth(), 1);
        QCOMPARE(p->alerts().title(), QStringLiteral("Tide Error"));
        // Title, message and a single OK button are all checked exactly, so any change to the
        // alert text breaks this test.
        QCOMPARE(p->alerts().message(),
                 QStringLiteral("This station is having trouble reporting tides right now. Please try again later"));
        QCOMPARE(p->alerts().buttons(), QStringList{"OK"});
    }

    // One after the other (the screens' serial way, for comparison): the
    // water level and the highs and lows are asked only once the
    // predictions have arrived, also failed ones, and the outcome is the
    // same as with all at once.
    void requestsAtOnceOrInTurn_data()
    {
        QTest::addColumn<bool>("together");
        QTest::addColumn<bool>("predictionsFail");
        QTest::newRow("at once") << true << false;
        QTest::newRow("in turn") << false << false;
        QTest::newRow("at once, predictions fail") << true << true;
        QTest::newRow("in turn, predictions fail") << false << true;
    }
    void requestsAtOnceOrInTurn()
    {
        QFETCH(bool, together);
        QFETCH(bool, predictionsFail);
        // One place: a failure is not asked again elsewhere.
        TestPlatform p({}, {},
                       QJsonObject{{"tideSource", "service"},
                                   {"tidesBases", QJsonArray{"https://api.tidesandcurrents.noaa.gov/api/prod/"}}});
        const QByteArray body = readFixture("coops/predictions_h_8679598.json");
        const auto good = RecordingHttpClient::ok(body);
        // Only the predictions leg can fail. Water level and hilo always get the good hourly body.
        auto* http = tideServer(predictionsFail ? RecordingHttpClient::transportError() : good, good);
        p->setHttpClient(http);
        TideRecord b(*p);
        // true asks all three requests at once; false asks them in turn.
        b.setConcurrentRequests(together);
        // Asking for events adds the hilo request, which brings the count to three.
        b.setWantsEvents(true);
        int calls = 0;
        // The completion ignores ok and only counts calls.
        b.collect("9410840", "20240517", "20240524", [&](bool) { ++calls; });
        // Asked before any answer is in: the tap stays one round trip.
        QCOMPARE(http->requests().size(), together ? 3 : 1);
        QTRY_COMPARE(calls, 1);
        // Even when predictions fail, the serial path still sends water level and hilo afterwards,
        // so three requests are made in both modes.
        QCOMPARE(http->requests().size(), 3);
        // The trailing "&" keeps "product=predictions" from matching a longer value, and the
        // interval check tells hourly from hilo.
        QVERIFY(http->requests().at(0).url.query().contains("product=predictions&"));
        QVERIFY(http->requests().at(0).url.query().contains("interval=h&"));
        QVERIFY(http->requests().at(1).url.query().contains("product=water_level"));
        QVERIFY(http->requests().at(2).url.query().contains("product=predictions&"));
        QVERIFY(http->requests().at(2).url.query().contains("interval=hilo&"));
        // One alert comes from the failed predictions; the successful water level and hilo add
        // none.
        QCOMPARE(p->alerts().depth(), predictionsFail ? 1 : 0);
        // On success the stored document is exactly the hourly body, whichever order was used.
        if (!predictionsFail) QCOMPARE(*b.document, QJsonDocument::fromJson(body).object());
    }

    // Out of the service's reach: the last good answer of the window, else
    // tides computed here; a service that answers badly gets neither.
    void whereTidesComeFrom_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("station");
        // earlier is the answer to a first fetch made before the one under test; "" skips that
        // fetch.
        QTest::addColumn<QString>("earlier"); // "", "good", "garbage"
        // Besides the listed values, "errorBody" is also used: a status 200 answer carrying the
        // service's error document.
        QTest::addColumn<QString>("now");     // "offline", "status500", "good"
        // "kept" means the earlier service answer, "device" means tides computed here, and
        // "service" means the current answer.
        QTest::addColumn<QString>("source");  // expected; "" for none (Tide Error)
        QTest::newRow("offline, nothing kept: computed") << "auto"
                                                         << "9410840"
                                                         << ""
                                                         << "offline"
                                                         << "device";
        QTest::newRow("offline, kept: the kept answer") << "auto"
                                                        << "9410840"
                                                        << "good"
                                                        << "offline"
                                                        << "kept";
        QTest::newRow("offline, garbage earlier: computed") << "auto"
                                                            << "9410840"
                                                            << "garbage"
                                                            << "offline"
                                                            << "device";
        // Station 8679598 has no local computation, so with nothing kept the expected result is an
        // error alert.
        QTest::newRow("offline, not in the harmonics file") << "auto"
                                                            << "8679598"
                                                            << ""
                                                            << "offline"
                                                            << "";
        // A 500 reply goes straight to the error alert even with a good answer kept, unlike a
        // transport failure.
        QTest::newRow("service answers 500: no stand-in") << "auto"
                                                          << "9410840"
                                                          << "good"
                                                          << "status500"
                                                          << "";
        QTest::newRow("service setting, offline, kept") << "service"
                                                        << "9410840"
                                                        << "good"
                                                        << "offline"
                                                        << "kept";
        QTest::newRow("service setting, offline, nothing kept") << "service"
                                                                << "9410840"
                                                                << ""
                                                                << "offline"
                                                                << "";
        // The server would answer well, but with the device setting no request may be sent at all,
        // which the test checks at the request count.
        QTest::newRow("device setting: never asks") << "device"
                                                    << "9410840"
                                                    << ""
                                                    << "good"
                                                    << "device";
        // The service's error document (status 200) is its failure.
        QTest::newRow("error document, kept: the kept answer") << "auto"
                                                               << "9410840"
                                                               << "good"
                                                               << "errorBody"
                                                               << "kept";
        QTest::newRow("error document, nothing kept: computed") << "auto"
                                                                << "9410840"
                                                                << ""
                                                                << "errorBody"
                                                                << "device";
        QTest::newRow("error document, service setting: as it came") << "service"
                                                                     << "9410840"
                                                                     << "good"
                                                                     << "errorBody"
                                                                     << "service";
        QTest::newRow("online: the service") << "auto"
                                             << "9410840"
                                             << "good"
                                             << "good"
                                             << "service";
    }
    void whereTidesComeFrom()
    {
        QFETCH(QString, setting);
        QFETCH(QString, station);
        QFETCH(QString, earlier);
        QFETCH(QString, now);
        QFETCH(QString, source);
        // The clock is fixed at noon UTC on the window's first day, and tideSource comes from the
        // row.
        TestPlatform p({}, "2024-05-17T12:00:00Z", QJsonObject{{"tideSource", setting}});
        const QByteArray good = readFixture("coops/predictions_h_8679598.json");
        // mode is captured by reference, so one server can answer the first fetch as "earlier" and
        // the second as "now".
        QString mode = earlier;
        auto* server = new RecordingHttpClient([&mode, good](const tw::HttpRequest&) {
            if (mode == "offline") return RecordingHttpClient::transportError();
            if (mode == "errorBody") return RecordingHttpClient::ok(readFixture("coops/error_predictions.json"));
            if (mode == "status500") return RecordingHttpClient::ok("busy", 500);
            // "good" and "garbage" both return status 200; only the body differs.
            return RecordingHttpClient::ok(mode == "garbage" ? QByteArray("<html>not json</html>") : good);
        });
        p->setHttpClient(server);
        TideRecord b(*p);
        if (!earlier.isEmpty()) {
            // The first fetch fills whatever the record keeps for later offline use. Its own
            // result is not checked.
            collect(b, station);
            while (p->alerts().showing()) p->alerts().respond(0);
            // Moves the clock three hours on, so the kept answer's age text can be checked.
            p->clock().setFixedNow(QDateTime::fromString("2024-05-17T15:00:00Z", Qt::ISODate));
        }
        const QJsonObject previous{{"predictions", QJsonArray{QJsonObject{{"t", "x"}, {"v", "1"}}}}};
        // Overwrites the visible document and source, so the later checks prove the second collect
        // set them.
        b.document = previous;
        b.source = "service";
        mode = now;
        // Snapshot of the request count, used to prove the device setting sends nothing new.
        const qsizetype asked = server->requests().size();
        collect(b, station);
        if (setting == "device") QCOMPARE(server->requests().size(), asked);
        // An empty expected source means failure: the visible tides stay the ones set at 328, and
        // one Tide Error alert is shown.
        if (source.isEmpty()) {
            QCOMPARE(*b.document, previous);
            QCOMPARE(p->alerts().depth(), 1);
            QCOMPARE(p->alerts().title(), QStringLiteral("Tide Error"));
            return;
        }
        QCOMPARE(p->alerts().depth(), 0);
        QCOMPARE(b.source, source);
        const auto predictions = tw::predictionsOf(*b.document);
        const QDateTime at = p->clock().now();
        if (source == "device") {
            // 8 days from 20240517 to 20240524 inclusive, times 24 hourly rows, gives 192 computed
            // predictions starting at local midnight.
            QCOMPARE(predictions.size(), 8 * 24);
            QCOMPARE(predictions.first().t, QString("2024-05-17 00:00"));
            QCOMPARE(b.ageText(at), QString("tides computed on this device"));
        } else if (now == "errorBody" && source == "service") {
            QVERIFY(b.document->contains("error"));
        } else {
            // The kept and current service answers are both the good hourly body.
            QCOMPARE(*b.document, QJsonDocument::fromJson(good).object());
        }
        if (source == "kept" && now == "offline") {
            // A kept answer reports when it was fetched: noon, from the first fetch, not the 15:00
            // now.
            QCOMPARE(b.fetchedAt, QDateTime::fromString("2024-05-17T12:00:00Z", Qt::ISODate));
            // Fetched at 12:00 and read at 15:00 gives "3 h ago". The middle of the text is left
            // unchecked.
            QVERIFY2(b.ageText(at).startsWith(QString::fromUtf8("Offline \u2014 showing data from ")) &&
                         b.ageText(at).endsWith(", 3 h ago"),
                     qPrintable(b.ageText(at)));
        }
        // For a fresh service answer fetchedAt matches now, so the age reads "just now".
        if (source == "service") QCOMPARE(b.ageText(at), QString("tides fetched just now"));
    }

    // The highs and lows come with the hourly tides: the service's answer
    // (kept like the hourly one), offline the kept one, and where the service
    // sends none this device's, unless only the service is wanted.
    void highsAndLowsComeWithTheTides_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("earlier"); // the high/low answer of a first fetch: "", "good"
        QTest::addColumn<QString>("now");     // "good", "offline", "fails", "errorBody", "hourlyShape"
        QTest::addColumn<QString>("source");  // expected events source; "" for none
        QTest::newRow("online: the service's") << "auto"
                                               << ""
                                               << "good"
                                               << "service";
        QTest::newRow("offline: the kept ones") << "auto"
                                                << "good"
                                                << "offline"
                                                << "kept";
        QTest::newRow("offline, nothing kept: computed") << "auto"
                                                         << ""
                                                         << "offline"
                                                         << "device";
        QTest::newRow("high/low request fails: computed") << "auto"
                                                          << ""
                                                          << "fails"
                                                          << "device";
        QTest::newRow("error document, kept: the kept ones") << "auto"
                                                             << "good"
                                                             << "errorBody"
                                                             << "kept";
        QTest::newRow("error document, nothing kept: computed") << "auto"
                                                                << ""
                                                                << "errorBody"
                                                                << "device";
        QTest::newRow("hourly answer in their place: computed") << "auto"
                                                                << ""
                                                                << "hourlyShape"
                                                                << "device";
        QTest::newRow("service setting, error document: none") << "service"
                                                               << ""
                                                               << "errorBody"
                                                               << "";
        QTest::newRow("service setting, fails: none") << "service"
                                                      << ""
                                                      << "fails"
                                                      << "";
        QTest::newRow("device setting: computed") << "device"
                                                  << ""
                                                  << "good"
                                                  << "device";
    }
    void highsAndLowsComeWithTheTides()
    {
        QFETCH(QString, setting);
        QFETCH(QString, earlier);
        QFETCH(QString, now);
        QFETCH(QString, source);
        // The clock date matches the hilo fixture's day. The window asked for is still the fixed
        // 2024 one from collect.
        TestPlatform p({}, "2019-08-30T12:00:00Z", QJsonObject{{"tideSource", setting}});
        const QByteArray hourly = readFixture("coops/predictions_h_8679598.json");
        const QByteArray hilo = readFixture("coops/predictions_hilo_9447130_20190830.json");
        QString mode = earlier;
        // Offline fails everything, non-hilo requests always get the hourly body, and mode then
        // decides only the hilo answer.
        auto* server = new RecordingHttpClient([&mode, hourly, hilo](const tw::HttpRequest& r) {
            if (mode == "offline") return RecordingHttpClient::transportError();
            if (!r.url.query().contains("interval=hilo")) return RecordingHttpClient::ok(hourly);
            if (mode == "fails") return RecordingHttpClient::transportError();
            if (mode == "errorBody") return RecordingHttpClient::ok(readFixture("coops/error_predictions.json"));
            // "hourlyShape" answers the hilo request with hourly rows, which must not be accepted
            // as highs and lows.
            return RecordingHttpClient::ok(mode == "hourlyShape" ? hourly : hilo);
        });
        p->setHttpClient(server);
        TideRecord b(*p);
        b.setWantsEvents(true);
        if (!earlier.isEmpty()) {
            // A first fetch with a good hilo answer, so there is an event answer to keep.
            collect(b, "9447130");
            // Proves the first fetch really stored service events before the second one is tested.
            QCOMPARE(b.eventsSource, QString("service"));
            p->clock().setFixedNow(QDateTime::fromString("2019-08-30T15:00:00Z", Qt::ISODate));
        }
        mode = now;
        collect(b, "9447130");
        while (p->alerts().showing()) p->alerts().respond(0);
        if (source.isEmpty()) {
            // With the service setting and no usable hilo answer, events stay unset instead of
            // being computed.
            QVERIFY(!b.events);
            return;
        }
        QVERIFY(b.events);
        QCOMPARE(b.eventsSource, source);
        if (source == "device") {
            // Seattle's highs and lows over the window, on its own clock.
            const QList<tw::TidePrediction> events = tw::predictionsOf(*b.events);
            // Computed events are checked against a range, not an exact count.
            QVERIFY2(events.size() >= 25 && events.size() <= 32, qPrintable(QString::number(events.size())));
            // Computed events follow the requested 2024 window, not the 2019 clock.
            QCOMPARE(events.first().t.left(10), QString("2024-05-17"));
            for (const tw::TidePrediction& e : events) QVERIFY(e.type == "H" || e.type == "L");
        } else {
            // A kept or service source must be the hilo fixture exactly as parsed.
            QCOMPARE(*b.events, QJsonDocument::fromJson(hilo).object());
        }
    }

    // What the tides page says of the events: the next one after now on the
    // station's clock, a day's list, and texts that never invent a value.
    void eventsAsThePageSaysThem_data()
    {
        // Parsed below without a zone, so it stands for the wall time at the station.
        QTest::addColumn<QString>("stationNow"); // wall time on the station's clock
        QTest::addColumn<QString>("next");
        QTest::addColumn<QStringList>("today");
        // Before the first event of the day, the next event is the day's first high.
        QTest::newRow("before the first")
            << "2019-08-30 00:10"
            << "Next high 4:39 AM PDT, 11.1 ft"
            << QStringList{"High 4:39 AM, 11.1 ft", "Low 11:23 AM, -2.1 ft", "High 6:18 PM, 11.9 ft"};
        // An event exactly at now is not "next"; the following one is chosen.
        QTest::newRow("on an event: the one after")
            << "2019-08-30 11:23"
            << "Next high 6:18 PM PDT, 11.9 ft"
            << QStringList{"High 4:39 AM, 11.1 ft", "Low 11:23 AM, -2.1 ft", "High 6:18 PM, 11.9 ft"};
        // The next event falls on the following day, so its weekday "Sat" is named, and the day
        // list still shows only the 30th.
        QTest::newRow("after the last of the day: the next day's, named")
            << "2019-08-30 23:00"
            << "Next low Sat 12:03 AM PDT, 4.1 ft"
            << QStringList{"High 4:39 AM, 11.1 ft", "Low 11:23 AM, -2.1 ft", "High 6:18 PM, 11.9 ft"};
        // After every event there is no next event, giving "", and the day has no rows.
        QTest::newRow("after them all") << "2019-09-02 00:00"
                                        << "" << QStringList{};
    }
    void eventsAsThePageSaysThem()
    {
        QFETCH(QString, stationNow);
        QFETCH(QString, next);
        QFETCH(QStringList, today);
        // Seattle's answer, a next-day low added, and entries no page may show.
        QJsonObject doc = tw::decodeTidePredictions(readFixture("coops/predictions_hilo_9447130_20190830.json"));
        QJsonArray events = doc.value("predictions").toArray();
        // A valid low just after midnight on the next day. It is the only added entry expected to
        // survive.
        events.append(QJsonObject{{"t", "2019-08-31 00:03"}, {"v", "4.08"}, {"type", "L"}});
        // An hour of 25, a date without a time, an unknown type X, an entry without t, and a bare
        // number are all expected to be dropped.
        events.append(QJsonObject{{"t", "2019-08-30 25:00"}, {"v", "1"}, {"type", "H"}});
        events.append(QJsonObject{{"t", "2019-08-30"}, {"v", "1"}, {"type", "L"}});
        events.append(QJsonObject{{"t", "2019-08-30 12:00"}, {"v", "1"}, {"type", "X"}});
        events.append(QJsonObject{{"v", "1"}});
        events.append(QJsonValue(7));
        doc["predictions"] = events;
        const QList<tw::TidePrediction> read = tw::tideEventsOf(doc);
        // The fixture's three events on the 30th plus the added next-day low give 4.
        QCOMPARE(read.size(), 4);
        const QDateTime now = QDateTime::fromString(stationNow, "yyyy-MM-dd HH:mm");
        const auto found = tw::nextTideEvent(read, now);
        // Seattle's clock names its zone at the event's time.
        const QTimeZone seattle("America/Los_Angeles");
        // The zone name is taken at the event's own time, giving PDT for these late-August dates.
        QCOMPARE(found ? tw::nextTideText(*found, now, tw::tideEventZone(found->t, seattle)) : QString(), next);
        QStringList texts;
        // Day filtering compares the event date with now formatted as yyyy-MM-dd.
        for (const QVariant& row : tw::tideEventRows(tw::tideEventsOfDay(read, now.toString("yyyy-MM-dd"))))
            texts << row.toMap().value("text").toString();
        QCOMPARE(texts, today);
    }

    void eventTextsKeepWhatCannotBeRead_data()
    {
        QTest::addColumn<QString>("t");
        QTest::addColumn<QString>("v");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("height");
        // -0.049 rounds to one decimal and is shown as "0.0 ft", without a minus sign.
        QTest::newRow("as sent") << "2021-11-27 00:05"
                                 << "-0.049"
                                 << "12:05 AM"
                                 << "0.0 ft";
        // Noon is shown as 12:00 PM, not 12:00 AM.
        QTest::newRow("noon") << "2021-11-27 12:00"
                              << "4.5"
                              << "12:00 PM"
                              << "4.5 ft";
        // Text that cannot be read as a time or a number is returned unchanged instead of being
        // replaced.
        QTest::newRow("not a time, not a number") << "soon"
                                                  << "high"
                                                  << "soon"
                                                  << "high";
        QTest::newRow("empty") << ""
                               << ""
                               << ""
                               << "";
        // A single-digit hour does not match the expected format, so the whole string is kept.
        // "nan" is kept as well.
        QTest::newRow("not finite") << "2021-11-27 1:05"
                                    << "nan"
                                    << "2021-11-27 1:05"
                                    << "nan";
        // The time is formatted as written, with no zone conversion, so an hour skipped by
        // daylight saving still shows as 2:30 AM.
        QTest::newRow("a DST gap hour stays as written") << "2026-03-08 02:30"
                                                         << "3"
                                                         << "2:30 AM"
                                                         << "3.0 ft";
    }
    void eventTextsKeepWhatCannotBeRead()
    {
        QFETCH(QString, t);
        QFETCH(QString, v);
        QFETCH(QString, time);
        QFETCH(QString, height);
        QCOMPARE(tw::tideEventTime(t), time);
        QCOMPARE(tw::tideEventHeight(v), height);
    }

    // A touch on a tide chart's dot says its time with its height, and the
    // page's chart reads the same to a screen reader.
    void aTideDotSaysItsTime()
    {
        // Two readable points, then an hour of 25 and an empty entry, which must give empty labels
        // instead of made-up ones.
        const QList<tw::TidePrediction> hours{
            {"2018-09-25 15:00", "4.612", {}}, {"2018-09-25 15:30", "4.6", {}}, {"25:00", "1", {}}, {"", "", {}}};
        // 4.612 is shown as 4.6. A whole hour drops its minutes ("3 PM"), while a half hour keeps
        // them ("3:30 PM").
        QCOMPARE(tw::tidePointLabels(hours),
                 (QStringList{"Tue 3 PM, 4.6 ft", "Tue 3:30 PM, 4.6 ft", QString(), QString()}));

        TestPlatform p({}, "2018-09-25T12:00:00Z");
        TideRecord record(*p);
        record.document = tw::decodeTidePredictions(readFixture("coops/predictions_h_week_demo.json"));
        // A page built around the record, so its tide chart reads the same document.
        tw::ForecastPage page(*p, *new tw::PeriodIcons(*p, &record), nullptr, &record, 1);
        page.viewDidLoad();
        tw::ChartModel* chart = page.tideChart();
        QVERIFY(chart);
        // In the week fixture index 15 is 3 PM on the first Tuesday: 15 hours after the 12 AM
        // first point that 567 checks.
        chart->touch(15);
        QCOMPARE(chart->selectedLabel(), QStringLiteral("Tue 3 PM, 4.6 ft"));
        // The title shows the touched point's height to three decimals, while the label rounds it
        // to one.
        QCOMPARE(chart->title(), QStringLiteral("4.591 ft"));
        QVERIFY(chart->pointsText().startsWith("Tue 12 AM, "));
    }

    // The current place gone (an error status, a host that is not found):
    // the old place answers, and is asked first from then on. The kept
    // answer is found offline whichever place gave it.
    void theOldPlaceStandsInForTheCurrent_data()
    {
        QTest::addColumn<bool>("hostNotFound");
        QTest::newRow("404") << false;
        QTest::newRow("host not found") << true;
    }
    void theOldPlaceStandsInForTheCurrent()
    {
        QFETCH(bool, hostNotFound);
        // The service setting rules out computed tides, so any success must come from one of the
        // two hosts.
        TestPlatform p({}, "2024-05-17T12:00:00Z", QJsonObject{{"tideSource", "service"}});
        const QByteArray good = readFixture("coops/predictions_h_8679598.json");
        bool offline = false;
        // Captures by reference, so offline can be switched on later. The current host fails with
        // 404 or a transport error, and the old host succeeds.
        auto* server = new RecordingHttpClient([&](const tw::HttpRequest& r) {
            if (offline) return RecordingHttpClient::transportError();
            if (r.url.host() == "api.tidesandcurrents.noaa.gov")
                return hostNotFound ? RecordingHttpClient::transportError() : RecordingHttpClient::notFound();
            return RecordingHttpClient::ok(good);
        });
        p->setHttpClient(server);
        // Returns the hosts asked since the last call and clears the log, so each check sees only
        // one collect.
        auto hosts = [&] {
            QStringList out;
            for (const tw::HttpRequest& r : server->requests()) out << r.url.host();
            server->clearRequests();
            return out;
        };
        TideRecord b(*p);
        b.setWantsEvents(true);
        collect(b, "9410840");
        QCOMPARE(b.source, QStringLiteral("service"));
        QCOMPARE(*b.document, QJsonDocument::fromJson(good).object());
        // Three requests to the current host fail, then the same three go to the old host.
        QCOMPARE(hosts(), (QStringList{"api.tidesandcurrents.noaa.gov", "api.tidesandcurrents.noaa.gov",
                                       "api.tidesandcurrents.noaa.gov", "tidesandcurrents.noaa.gov",
                                       "tidesandcurrents.noaa.gov", "tidesandcurrents.noaa.gov"}));
        collect(b, "9410840");
        // The second collect asks only the old host, which has been remembered as answering.
        QCOMPARE(hosts(),
                 (QStringList{"tidesandcurrents.noaa.gov", "tidesandcurrents.noaa.gov", "tidesandcurrents.noaa.gov"}));

        // A new session starts at the current place; offline, the old
        // place's answer stands in.
        TideRecord fresh(*p);
        // Points the "tides" bases back at index 0 for the fresh record, so the offline lookup
        // must still find the answer given by the old host.
        p->bases().answered(QStringLiteral("tides"), 0);
        offline = true;
        collect(fresh, "9410840");
        // Offline, the fresh record shows the answer kept from the old host, marked "kept".
        QCOMPARE(fresh.source, QStringLiteral("kept"));
        QCOMPARE(*fresh.document, QJsonDocument::fromJson(good).object());
    }

    void aNewFetchSupersedesTheRunningOne()
    {
        TestPlatform p;
        p->setHttpClient(tideServer(RecordingHttpClient::ok(readFixture("coops/predictions_h_8679598.json")),
                                    RecordingHttpClient::ok("{}")));
        TideRecord b(*p);
        int first = 0, second = 0;
        // Both collects are started before either can finish, so the second replaces the first.
        b.collect("1", "20240517", "20240524", [&](bool) { ++first; });
        b.collect("2", "20240517", "20240524", [&](bool) { ++second; });
        // QTRY_ waits for the newer completion to arrive.
        QTRY_COMPARE(second, 1);
        // Gives a superseded completion time to appear before asserting that it never ran.
        QTest::qWait(20);
        QCOMPARE(first, 0);
        // The last requests are the newer fetch's.
        QVERIFY(p->http().log().last().url.toEncoded().contains("station=2&"));
    }

    void dateWindow_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::newRow("ordinary day") << "2024-05-17T20:00:00Z" << 0 << "20240517"
                                      << "20240524";
        // 03:00 UTC minus 5 h is 22:00 local on 31 December, so the window begins 20241231 and
        // ends seven days later, on 20250107, across the year change.
        QTest::newRow("31 December 22:00 local") << "2025-01-01T03:00:00Z" << -5 * 3600 << "20241231"
                                                 << "20250107";
        // 02:00 UTC at -7 h is 19:00 the day before, so the window starts on the 16th.
        QTest::newRow("local date differs from UTC") << "2024-05-17T02:00:00Z" << -7 * 3600 << "20240516"
                                                     << "20240523";
        // 20:00 UTC at +10 h is 06:00 the next day, so the window starts on the 18th.
        QTest::newRow("east of UTC") << "2024-05-17T20:00:00Z" << 10 * 3600 << "20240518"
                                     << "20240525";
    }
    void dateWindow()
    {
        QFETCH(QString, now);
        QFETCH(int, offset);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        const auto w = tw::tideDateWindow(QDateTime::fromString(now, Qt::ISODate), offset);
        QCOMPARE(w.begin, begin);
        QCOMPARE(w.end, end);
    }

    void nearestStationLookup_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("title");
        QTest::newRow("beside Woods Hole") << 41.5240 << -70.6700 << "8447930"
                                           << "OCEANOGRAPHIC INSTITUTION, MA";
        QTest::newRow("La Jolla") << 32.8669 << -117.2571 << "9410230"
                                  << "La Jolla (Scripps Institution Wharf), CA";
        // A point in open ocean far from any station yields no station and no error.
        QTest::newRow("mid-ocean") << 35.0 << -50.0 << ""
                                   << "";
    }
    void nearestStationLookup()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QString, station);
        QFETCH(QString, title);
        TestPlatform p;
        // The embedded backend must open before the lookup can query stations.
        QVERIFY(p->embeddedBackend().open());
        bool done = false;
        std::optional<tw::NearestTideStation> found;
        tw::findNearestTideStation(p->backend(), tw::GeoPoint{lat, lon}, nullptr,
                                   [&](std::optional<tw::NearestTideStation> s, const QString& error) {
                                       // A successful lookup reports an empty error string even
                                       // when no station is found.
                                       QVERIFY(error.isEmpty());
                                       found = s;
                                       done = true;
                                   });
        QTRY_VERIFY(done);
        QCOMPARE(found.has_value(), !station.isEmpty());
        if (found) {
            QCOMPARE(found->stationNumber, station);
            // The station's latitude is stored as float, so it is compared within 0.1 of the query
            // point.
            QVERIFY(std::abs(found->latitude - float(lat)) < 0.1f);
            QCOMPARE(tw::tideStationTitle(*found), title);
        }
    }

    // The station the tides page names: a store without names still says
    // which station, and a distance only where it is known.
    void theTidesSayWhichStation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("state");
        QTest::addColumn<double>("distanceNm");
        QTest::addColumn<QString>("text");
        // 6.24 nm is shown as 6.2, with state and station number in the text.
        QTest::newRow("named") << "Chincoteague Channel (south end)"
                               << "VA" << 6.24
                               << "Tides at Chincoteague Channel (south end), VA (8630308), 6.2 nm away";
        // Without a state the ", VA" part is left out, and a distance of zero is still shown.
        QTest::newRow("no state") << "Apra Harbor"
                                  << "" << 0.0 << "Tides at Apra Harbor (8630308), 0.0 nm away";
        // With no name the text falls back to "station" and the number. 12.06 rounds to 12.1.
        QTest::newRow("no name in the store") << ""
                                              << "VA" << 12.06 << "Tides at station 8630308, 12.1 nm away";
        // A negative distance means unknown, so the distance clause is left out.
        QTest::newRow("distance not known") << "Lewes"
                                            << "DE" << -1.0 << "Tides at Lewes, DE (8630308)";
    }
    void theTidesSayWhichStation()
    {
        QFETCH(QString, name);
        QFETCH(QString, state);
        QFETCH(double, distanceNm);
        QFETCH(QString, text);
        // Latitude and longitude are zero; only the number, name and state affect the text.
        const tw::NearestTideStation s{"8630308", 0, 0, name, state};
        QCOMPARE(tw::tidesAtText(s.stationNumber, tw::tideStationTitle(s), distanceNm), text);
    }

    void nearestStationReportsBackendErrors()
    {
        TestPlatform p; // never opened
        // A directory named backend.sqlite sits where the database would be, so opening fails, as
        // the next line asserts.
        QDir(p->dataDir()).mkpath("backend.sqlite");
        QVERIFY(!p->embeddedBackend().open());
        QString error;
        bool done = false;
        tw::findNearestTideStation(p->backend(), tw::GeoPoint{41.5, -70.7}, nullptr,
                                   [&](std::optional<tw::NearestTideStation> s, const QString& e) {
                                       // The callback must report no station and a non-empty
                                       // error.
                                       QVERIFY(!s);
                                       error = e;
                                       done = true;
                                   });
        QTRY_VERIFY(done);
        QVERIFY(!error.isEmpty());
    }
};

// Runs the tests with a QCoreApplication event loop, which the QTRY_ and qWaitFor waits need.
QTEST_GUILESS_MAIN(TestTides)
#include "tst_tides.moc"
