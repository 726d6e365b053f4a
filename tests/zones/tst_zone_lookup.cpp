/*
 * Tests ZoneLookup's two stages against a RecordingHttpClient that answers each feature-service
 * request by the layer number in its path. The helpers read the recorded requests back as layer
 * numbers or as "place/layer" strings, so each case checks both the result and which queries ran,
 * in order. findsTheZone drives findOffshoreZone or findForecastZone from a data table and checks
 * that the callback comes after the call returns, and only once. Other cases delete the callback's
 * context mid-lookup, make the current host fail so the old one is used, and check the Web
 * Mercator query URL.
 */
#include "RecordingHttpClient.h"
#include "TestPlatform.h"
#include "zones/ZoneLookup.h"

#include <QJsonObject>
#include <QtTest>
#include <optional>

using tw::ZoneLookup;
using Kind = ZoneLookup::Result::Kind;

// Registers Kind as a metatype so QTest::addColumn<Kind> and QFETCH can carry it in the data
// tables.
Q_DECLARE_METATYPE(Kind)

namespace {

using Layers = QMap<int, QString>;

// The answers of these tests are in the old feature service's layout.
const QJsonObject kOldPlaceOnly{{"featureServiceHost", "gis.weather.gov"}};

// What the place of a request is: "current" or "old".
QString placeOf(const tw::HttpRequest& r)
{
    // Any host other than gis.weather.gov counts as "current", so the split has exactly two
    // places.
    return r.url.host() == "gis.weather.gov" ? QStringLiteral("old") : QStringLiteral("current");
}

// Each entry is the place plus the second-to-last path segment, which is the layer number: a path
// ending ".../MapServer/8/query" on gis.weather.gov gives "old/8".
QStringList placesAsked(const RecordingHttpClient& http)
{
    QStringList out;
    // One entry per recorded request, in the order sent, repeats included.
    for (const tw::HttpRequest& r : http.requests())
        out << placeOf(r) + QLatin1Char('/') + r.url.path().section('/', -2, -2);
    return out;
}

// Answers with status 200 that are not a layer's: they say nothing of the point.
const QMap<QString, QByteArray> kNotALayersAnswer{
    {"page", "<html><body>This service is being updated</body></html>"},
    {"{}", "{}"},
    {"error 400",
     R"({"error":{"code":400,"message":"Unable to complete operation.","details":["Invalid query parameters"]}})"},
    {"not UTF-8", "{\"features\": [{\"attributes\": {\"id\": \"ANZ650\", \"name\": \"Bay \xc3\x28 \xff\xfe\"}}]}"},
};

// The layers' answers by layer number: a fixture of tests/fixtures/arcgis,
// "down" for no connection, "500" for an error status, or a name of
// kNotALayersAnswer; a layer not named answers with no feature.
RecordingHttpClient* featureService(const QMap<int, QString>& layers)
{
    // Each request is answered by its layer; the map is captured by value, so the handler stays
    // valid after the caller's map is gone.
    return new RecordingHttpClient([layers](const tw::HttpRequest& r) {
        const QStringList parts = r.url.path().split('/');
        // Splitting "/…/MapServer/6/query" puts "6" second to last; a path too short to have that
        // segment gives an empty string and so layer 0, which no case names.
        const int layer = parts.value(parts.size() - 2).toInt();
        // A layer missing from the map answers with the fixture that has no feature.
        const QString answer = layers.value(layer, "empty.json");
        // The reserved names "down" and "500" are checked before kNotALayersAnswer, and only then
        // is any other name read as a fixture file under arcgis/.
        if (answer == "down") return RecordingHttpClient::transportError();
        if (answer == "500") return RecordingHttpClient::ok("Internal Server Error", 500);
        if (kNotALayersAnswer.contains(answer)) return RecordingHttpClient::ok(kNotALayersAnswer.value(answer));
        return RecordingHttpClient::ok(readFixture("arcgis/" + answer));
    });
}

// Parses the layer the same way as featureService, so "asked" lists layer numbers in the order
// they were queried.
QList<int> layersAsked(const RecordingHttpClient& http)
{
    QList<int> out;
    for (const tw::HttpRequest& r : http.requests()) {
        const QStringList parts = r.url.path().split('/');
        out << parts.value(parts.size() - 2).toInt();
    }
    return out;
}

} // namespace

// Each case builds its own TestPlatform and ZoneLookup, so no state carries over between cases.
class TestZoneLookup : public QObject {
    Q_OBJECT
private slots:
    // What each stage finds from the layers' answers, and which layers it
    // asks, in order.
    void findsTheZone_data()
    {
        // True runs findForecastZone (layers 8, then 5); false runs findOffshoreZone (layers 5,
        // then 6).
        QTest::addColumn<bool>("secondStage");
        QTest::addColumn<Layers>("layers");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("favourite");
        QTest::addColumn<QString>("zoneText");
        QTest::addColumn<QString>("zoneCode");
        QTest::addColumn<QList<int>>("asked");
        using L = Layers;
        // A hit on layer 5 ends the first stage without asking layer 6; the favourite is a name
        // followed by two codes.
        QTest::newRow("coastal sent offshore") << false << L{{5, "layer5_AMZ372.json"}} << Kind::OffshoreRedirect
                                               << QStringList{"Cape Fear to 31N to 1000 FM", "ANZ899", "ANZ835"}
                                               << "Coastal waters from Surf City to Cape Fear NC out 20 nm - AMZ372"
                                               << "" << QList<int>{5};
        QTest::newRow("coastal, not sent offshore")
            << false << L{{5, "layer5_ANZ650.json"}} << Kind::NotOffshore << QStringList{} << ""
            << "" << QList<int>{5};
        // Layer 5 has no feature, so layer 6 is asked; the favourite's codes come back in lower
        // case ("gmz013").
        QTest::newRow("offshore, in the table")
            << false << L{{6, "layer6_GMZ013.json"}} << Kind::Offshore
            << QStringList{"N Central Gulf including Flower Garden Banks Marine Sanctuary", "gmz001", "gmz013"} << ""
            << "" << QList<int>{5, 6};
        // Layer 6 finds the point, but an answer without its link gives NoZone rather than
        // Offshore.
        QTest::newRow("offshore without its link")
            << false << L{{6, "layer6_null_url.json"}} << Kind::NoZone << QStringList{} << ""
            << "" << QList<int>{5, 6};
        // With no feature on either layer, the first stage reports NotOffshore; compare "no layer
        // has the point", where the second stage reports NoZone.
        QTest::newRow("neither") << false << L{} << Kind::NotOffshore << QStringList{} << ""
                                 << "" << QList<int>{5, 6};
        // A transport failure on layer 5 gives NoConnection, and layer 6 is never asked.
        QTest::newRow("first layer unreachable") << false << L{{5, "down"}} << Kind::NoConnection << QStringList{} << ""
                                                 << "" << QList<int>{5};
        QTest::newRow("offshore layer answers 500")
            << false << L{{6, "500"}} << Kind::NoConnection << QStringList{} << ""
            << "" << QList<int>{5, 6};
        // The second stage asks layer 8 first; a zone found there means layer 5 is never asked.
        QTest::newRow("zone-forecast layer")
            << true << L{{8, "layer8_PZZ545.json"}} << Kind::Zone << QStringList{} << ""
            << "PZZ545" << QList<int>{8};
        // With layer 8 empty, the zone comes from layer 5's answer (ANZ650).
        QTest::newRow("coastal layer's zone link")
            << true << L{{5, "layer5_ANZ650.json"}} << Kind::Zone << QStringList{} << ""
            << "ANZ650" << QList<int>{8, 5};
        QTest::newRow("link without a zone")
            << true << L{{8, "layer8_no_zoneid.json"}} << Kind::NoZone << QStringList{} << ""
            << "" << QList<int>{8};
        QTest::newRow("no layer has the point") << true << L{} << Kind::NoZone << QStringList{} << ""
                                                << "" << QList<int>{8, 5};
        // At the last place, an answer that is not a layer's is the
        // service's failure, not a point without a zone.
        QTest::newRow("service error document")
            << true << L{{8, "error.json"}, {5, "error.json"}} << Kind::NoConnection << QStringList{} << ""
            << "" << QList<int>{8};
        // An error document on layer 8 stops the lookup with NoConnection, and layer 5 is never
        // asked.
        QTest::newRow("error document of a bad query")
            << true << L{{8, "error 400"}} << Kind::NoConnection << QStringList{} << ""
            << "" << QList<int>{8};
        QTest::newRow("a page") << true << L{{8, "page"}} << Kind::NoConnection << QStringList{} << ""
                                << "" << QList<int>{8};
        // At the last layer asked, an empty object counts as a failure, not as an answer with no
        // feature.
        QTest::newRow("an empty object") << true << L{{5, "{}"}} << Kind::NoConnection << QStringList{} << ""
                                         << "" << QList<int>{8, 5};
        // Invalid UTF-8 bytes in the name make the whole answer a failure.
        QTest::newRow("not UTF-8") << true << L{{8, "not UTF-8"}} << Kind::NoConnection << QStringList{} << ""
                                   << "" << QList<int>{8};
        QTest::newRow("first stage, a page") << false << L{{5, "page"}} << Kind::NoConnection << QStringList{} << ""
                                             << "" << QList<int>{5};
        QTest::newRow("first stage, error document of the offshore layer")
            << false << L{{6, "error 400"}} << Kind::NoConnection << QStringList{} << ""
            << "" << QList<int>{5, 6};
        // A well-formed answer from a different layer is still a failure.
        QTest::newRow("another layer's answer")
            << true << L{{8, "other_layer.json"}} << Kind::NoConnection << QStringList{} << ""
            << "" << QList<int>{8};
        QTest::newRow("second layer unreachable") << true << L{{5, "down"}} << Kind::NoConnection << QStringList{} << ""
                                                  << "" << QList<int>{8, 5};
    }
    void findsTheZone()
    {
        QFETCH(bool, secondStage);
        QFETCH(Layers, layers);
        QFETCH(Kind, kind);
        // kOldPlaceOnly sends every request to gis.weather.gov, whose layout the layer fixtures
        // use.
        TestPlatform p({}, {}, kOldPlaceOnly);
        auto* http = featureService(layers);
        p->setHttpClient(http);
        ZoneLookup lookup(*p);
        // The context lives until the end of the case, so the callback is always allowed to run.
        QObject context;
        QList<ZoneLookup::Result> results;
        auto done = [&](const ZoneLookup::Result& r) { results << r; };
        if (secondStage)
            lookup.findForecastZone(34.0f, -76.5f, &context, done);
        else
            lookup.findOffshoreZone(34.0f, -76.5f, &context, done);
        // The result must not arrive during the call itself, only later from the event loop.
        QVERIFY(results.isEmpty()); // never inside the call
        QTRY_COMPARE(results.size(), 1);
        // A short wait after the first result gives a second delivery time to arrive, so the next
        // check catches a callback made twice.
        QTest::qWait(20);
        QCOMPARE(results.size(), 1); // once
        QCOMPARE(results[0].kind, kind);
        QTEST(results[0].favourite, "favourite");
        QTEST(results[0].zoneText, "zoneText");
        QTEST(results[0].zoneCode, "zoneCode");
        QTEST(layersAsked(*http), "asked");
    }

    // A lookup whose context is gone ends without a word: gone at once, or
    // while its second query is under way.
    void endsSilentlyWithoutItsContext_data()
    {
        // 0 deletes the context right after the call returns; 5 deletes it inside the handler
        // while layer 5's request is being answered, after layer 8 was queried.
        QTest::addColumn<int>("goneAtLayer");
        QTest::addColumn<QList<int>>("asked");
        QTest::newRow("at once") << 0 << QList<int>{8};
        QTest::newRow("between the queries") << 5 << QList<int>{8, 5};
    }
    void endsSilentlyWithoutItsContext()
    {
        QFETCH(int, goneAtLayer);
        TestPlatform p({}, {}, kOldPlaceOnly);
        auto* context = new QObject;
        // The lambda captures the pointer by reference, so the pointer it deletes and nulls is the
        // one the test later deletes; deleting a null pointer does nothing.
        auto* http = new RecordingHttpClient([&context, goneAtLayer](const tw::HttpRequest& r) {
            if (goneAtLayer != 0 && r.url.path().contains(QStringLiteral("/%1/").arg(goneAtLayer))) {
                delete context;
                context = nullptr;
            }
            // Every layer answers with no feature, so while the context lives the lookup would go
            // on from layer 8 to layer 5.
            return RecordingHttpClient::ok(readFixture("arcgis/empty.json"));
        });
        p->setHttpClient(http);
        ZoneLookup lookup(*p);
        int calls = 0;
        lookup.findForecastZone(34.0f, -76.5f, context, [&](const ZoneLookup::Result&) { ++calls; });
        if (goneAtLayer == 0) {
            delete context;
            context = nullptr;
        }
        // Gives the lookup time to finish; the callback must still never have run.
        QTest::qWait(100);
        QCOMPARE(calls, 0);
        QTEST(layersAsked(*http), "asked");
        delete context;
    }

    // The current place first, in its own layout (one marine layer, field
    // names in capitals); a place that is gone, answers a page or another
    // layer, gives way to the old one, which is then asked first. A slow link
    // is not asked twice.
    void placesGiveWay_data()
    {
        QTest::addColumn<bool>("secondStage");
        QTest::addColumn<QString>("current"); // the current place's answer
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("zone"); // zone code, or the offshore favourite's code
        QTest::addColumn<QStringList>("asked");
        // The second lookup on the same ZoneLookup shows what it kept from the first: after a
        // fallback it asks only old/8.
        QTest::addColumn<QStringList>("askedNext"); // by the same lookup, once more
        // In the current layout one marine layer (5) answers both stages, so each lookup asks only
        // current/5.
        QTest::newRow("current place's zone") << true << "marine_ANZ338.json" << Kind::Zone << "ANZ338"
                                              << QStringList{"current/5"} << QStringList{"current/5"};
        QTest::newRow("offshore zone in the one layer") << false << "marine_GMZ013.json" << Kind::Offshore << "gmz013"
                                                        << QStringList{"current/5"} << QStringList{"current/5"};
        QTest::newRow("coastal zone in the one layer") << false << "marine_ANZ338.json" << Kind::NotOffshore << ""
                                                       << QStringList{"current/5"} << QStringList{"current/5"};
        // A 404 from the current place sends the lookup to old layer 8 (PZZ545), and the next
        // lookup starts there.
        QTest::newRow("current place gone")
            << true << "404" << Kind::Zone << "PZZ545" << QStringList{"current/5", "old/8"} << QStringList{"old/8"};
        QTest::newRow("current host not found")
            << true << "down" << Kind::Zone << "PZZ545" << QStringList{"current/5", "old/8"} << QStringList{"old/8"};
        QTest::newRow("a page instead") << true << "page" << Kind::Zone << "PZZ545" << QStringList{"current/5", "old/8"}
                                        << QStringList{"old/8"};
        QTest::newRow("an error document") << true << "error.json" << Kind::Zone << "PZZ545"
                                           << QStringList{"current/5", "old/8"} << QStringList{"old/8"};
        QTest::newRow("another layer") << true << "other_layer.json" << Kind::Zone << "PZZ545"
                                       << QStringList{"current/5", "old/8"} << QStringList{"old/8"};
        // A timeout gives NoConnection without trying the old place, and the next lookup asks the
        // current place again.
        QTest::newRow("slow link") << true << "timeout" << Kind::NoConnection << "" << QStringList{"current/5"}
                                   << QStringList{"current/5"};
    }
    void placesGiveWay()
    {
        QFETCH(bool, secondStage);
        QFETCH(QString, current);
        QFETCH(Kind, kind);
        QFETCH(QString, zone);
        // No kOldPlaceOnly here, so the lookup starts at the current place.
        TestPlatform p;
        auto* http = new RecordingHttpClient([current](const tw::HttpRequest& r) {
            // The old place answers PZZ545 on layer 8 and no feature on any other layer.
            if (placeOf(r) == "old") {
                const bool forecastLayer = r.url.path().contains("/8/");
                return RecordingHttpClient::ok(
                    readFixture(forecastLayer ? "arcgis/layer8_PZZ545.json" : "arcgis/empty.json"));
            }
            if (current == "404") return RecordingHttpClient::notFound();
            if (current == "down") return RecordingHttpClient::transportError();
            if (current == "page") return RecordingHttpClient::ok("<html><body>This service has moved</body></html>");
            if (current == "timeout") {
                // The only difference from "down" is the failure kind, TimedOut, which the lookup
                // treats differently.
                auto r = RecordingHttpClient::transportError();
                r.failure = tw::FetchFailure::TimedOut;
                return r;
            }
            return RecordingHttpClient::ok(readFixture("arcgis/" + current));
        });
        p->setHttpClient(http);
        ZoneLookup lookup(*p);
        QObject context;
        // The same lookup and client run twice; clearing the requests each time makes placesAsked
        // show only that round.
        for (const char* column : {"asked", "askedNext"}) {
            http->clearRequests();
            std::optional<ZoneLookup::Result> result;
            auto done = [&](const ZoneLookup::Result& r) { result = r; };
            if (secondStage)
                lookup.findForecastZone(40.6f, -74.05f, &context, done);
            else
                lookup.findOffshoreZone(40.6f, -74.05f, &context, done);
            QTRY_VERIFY(result.has_value());
            QCOMPARE(result->kind, kind);
            // For Offshore the third favourite entry is the code ("gmz013"); otherwise zoneCode,
            // which is empty for NotOffshore and NoConnection.
            QCOMPARE(kind == Kind::Offshore ? result->favourite.value(2) : result->zoneCode, zone);
            QTEST(placesAsked(*http), column);
        }
    }

    // The point in Web Mercator, as the service's query takes it.
    void queriesInWebMercator()
    {
        TestPlatform p;
        ZoneLookup lookup(*p);
        // Uses the last configured service, the one whose path is checked below, and asks for
        // layer 8.
        const QUrl url = ZoneLookup::featureQueryUrl(p->settings().zoneLookupServices.last(), 8, 37.5f, -122.5f);
        QVERIFY(url.path().endsWith("/arcgis/rest/services/NWS/nws_reference_map/MapServer/8/query"));
        // Single precision, six decimals: the text the service has always had.
        QCOMPARE(QUrlQuery(url).queryItemValue("geometry"), QStringLiteral("-13636638.000000,4509031.500000"));
        // inSR tells the service which spatial reference the geometry is in.
        QCOMPARE(QUrlQuery(url).queryItemValue("inSR"), QStringLiteral("102100"));
    }
};

// A QCoreApplication is enough for QTRY_* and qWait to run the event loop the lookup's callbacks
// need.
QTEST_GUILESS_MAIN(TestZoneLookup)
#include "tst_zone_lookup.moc"
