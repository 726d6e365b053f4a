/*
 * Tests the forecast map's handling of taps, first load, saved points, promotions, alerts and
 * locating the user. Each test builds its own TestPlatform and opens the embedded backend when the
 * map needs stored data. HTTP comes either from a FixtureServer with routes set per test or from a
 * RecordingHttpClient set on the platform. A Delegate records the map's callbacks by name and
 * lends it a TideRecord, and fake or NMEA position sources stand in for the device. Asynchronous
 * results are awaited with QTRY macros or short waits before the checks.
 */
#include "FixtureServer.h"
#include "RecordingHttpClient.h"
#include "TestPlatform.h"
#include "forecast/ForecastMap.h"
#include "forecast/ForecastPoint.h"
#include "platform/AlertPresenter.h"
#include "platform/Device.h"
#include "platform/EmbeddedBackend.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"
#include "tides/TideRecord.h"

#include <QFile>
#include <QNmeaPositionInfoSource>
#include <QTimer>
#include <QtTest>

using tw::CustomAnnotation;
using tw::ForecastMap;
using tw::GeoPoint;

namespace {

// Records each callback's name in call order, so tests can compare whole sequences. tides() hands
// the map this delegate's TideRecord, which tests then inspect for tide data that landed.
struct Delegate : tw::ForecastMapDelegate {
    explicit Delegate(tw::Platform& p) : tideRecord(p) {}
    QStringList calls;
    tw::TideRecord tideRecord;
    void mapDidStartLoading() override { calls << "mapDidStartLoading"; }
    void mapDidFinishLoading() override { calls << "mapDidFinishLoading"; }
    void didFinishLoadingFromTap() override { calls << "didFinishLoadingFromTap"; }
    void didFinishLoadingFromTapFail() override { calls << "didFinishLoadingFromTapFail"; }
    void collectZoneData() override { calls << "collectZoneData"; }
    void showOffshoreZoneForecast() override { calls << "showOffshoreZoneForecast"; }
    void showOffshoreZoneForecastRedirect(const QString&, const QString&) override
    {
        calls << "showOffshoreZoneForecastRedirect";
    }
    void didFinishLoadingFromZoneAutoPop() override { calls << "didFinishLoadingFromZoneAutoPop"; }
    tw::TideRecord* tides() override { return &tideRecord; }
};

// Puts text into the backend's Text records through replaceRecords; a failure is reported through
// QVERIFY.
void setIssueText(TestPlatform& p, const tw::Record& text)
{
    QString error;
    QVERIFY(p->embeddedBackend().replaceRecords("Text", {text}, &error));
}

// promoArray holds, as the promotion tests read it, the flag key stored in defaults once shown,
// the alert title, the message, the link and the label of the second button.
tw::Record promotionText(const QString& link = "https://example.org/boat-show")
{
    return {{"type", "issueWithKZDX3"},
            {"extra", "NO"},
            {"promoArray", QStringList{"promoBoatShow", "Boat show", "See us there", link, "Tickets"}}};
}

// A point forecast that succeeds, and a tide service that answers.
// A position source that either refuses access or never reports anything.
class FakePositionSource : public QGeoPositionInfoSource {
public:
    // With deny set, each start emits an access error on the next event-loop turn. Otherwise the
    // source stays silent, and only the map's own timeout ends the wait. starts and stops count
    // the calls, so tests can check that the source was stopped.
    FakePositionSource(bool deny, QObject* parent) : QGeoPositionInfoSource(parent), m_deny(deny) {}
    void startUpdates() override
    {
        ++starts;
        if (m_deny) QTimer::singleShot(0, this, [this] { emit errorOccurred(AccessError); });
    }
    void stopUpdates() override { ++stops; }
    void requestUpdate(int) override {}
    QGeoPositionInfo lastKnownPosition(bool) const override { return {}; }
    PositioningMethods supportedPositioningMethods() const override { return AllPositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return NoError; }
    int starts = 0;
    int stops = 0;

private:
    bool m_deny;
};

// MapClick requests get the point forecast fixture and every other request gets the tide
// predictions fixture, so a tap near a station yields both pins.
RecordingHttpClient* goodServices()
{
    return new RecordingHttpClient([](const tw::HttpRequest& r) {
        if (r.url.path() == "/MapClick.php") return RecordingHttpClient::ok(readFixture("mapclick/point_ANZ650.json"));
        return RecordingHttpClient::ok(readFixture("coops/predictions_h_8679598.json"));
    });
}

} // namespace

class TestForecastMap : public QObject {
    Q_OBJECT
private slots:
    // Tap A near a tide station, then tap B far from any before A's answers
    // arrive: nothing of A may reach the records B fills.
    void anOlderTapsAnswersNeverLand_data()
    {
        QTest::addColumn<QString>("slow");
        QTest::newRow("slow tides") << "tides";
        QTest::newRow("slow point forecast") << "point";
    }
    void anOlderTapsAnswersNeverLand()
    {
        QFETCH(QString, slow);
        FixtureServer server;
        QVERIFY(server.start());
        // The delay in ms given to the slow answers; the wait below runs longer than this.
        const int latency = 1200;
        // Tap A at 41.5 matches the first route, whose point answer is delayed in the point row.
        // Tap B falls to the second route and gets another point's forecast. Tide predictions are
        // always delayed, and other tide-service requests get water-level data.
        QVERIFY(server.setRoutes(QJsonArray{
            QJsonObject{{"host", "forecast.weather.gov"},
                        {"queryPattern", "lat=41\\.5.*"},
                        {"file", "mapclick/point_ANZ650.json"},
                        {"latencyMs", slow == "point" ? latency : 0}},
            QJsonObject{{"host", "forecast.weather.gov"}, {"file", "mapclick/point_ALZ023.json"}},
            QJsonObject{{"host", "api.tidesandcurrents.noaa.gov"},
                        {"queryPattern", ".*product=predictions.*"},
                        {"file", "coops/predictions_h_8679598.json"},
                        {"latencyMs", latency}},
            QJsonObject{{"host", "api.tidesandcurrents.noaa.gov"}, {"file", "coops/water_level_8665530.json"}},
        }));
        TestPlatform p(server.prefix());
        QVERIFY(p->embeddedBackend().open());
        ForecastMap map(*p);
        Delegate d(*p);
        map.delegate = &d;

        map.handleMapTapAt(GeoPoint{41.5, -70.7}); // Woods Hole: tide stations near
        // Wait until A's slow request is on its way.
        const QString slowPath = slow == "point" ? "/MapClick.php" : "/api/prod/datagetter";
        // Polls the server's request log until A's slow request has reached it, so B's tap comes
        // while A's answer is still held back.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QJsonValue& e : server.log())
                    if (e["path"].toString() == slowPath &&
                        (slow == "point" || e["query"].toString().contains("predictions")))
                        return true;
                return false;
            }(),
            5000);
        // Cleared so that only B's callbacks are counted below.
        d.calls.clear();
        map.handleMapTapAt(GeoPoint{30.0, -50.0}); // mid-Atlantic: no tide station within 100 miles
        QTRY_VERIFY_WITH_TIMEOUT(d.calls.contains("didFinishLoadingFromTap"), 5000);
        // 1200 + 500 ms is past A's delay, so any late answer from A would have been handled by
        // now.
        QTest::qWait(latency + 500); // A's answers would have arrived by now
        // A single finish, B's; a late finish from A would make two.
        QCOMPARE(d.calls.count("didFinishLoadingFromTap"), 1);
        QVERIFY2(!d.tideRecord.document || d.tideRecord.document->isEmpty(), "A's tides landed after B");
        QCOMPARE(map.station()->stationIdString, QStringLiteral("2 Miles S Tuscaloosa AL"));
        QCOMPARE(p->defaults().floatValue(tw::keys::kSavedLatitude), 30.0f);
        QVERIFY(p->alerts().shown().isEmpty());
        // The dropped transfer was aborted, not read to its end for nobody.
        const auto log = p->http().log();
        // At least one transfer in the platform's log ended as superseded, the mark of A's dropped
        // request.
        const bool aborted = std::any_of(log.begin(), log.end(), [](const tw::HttpLogEntry& e) {
            return e.failure == tw::FetchFailure::Superseded;
        });
        QVERIFY(aborted);
    }

    void firstLoadShowsTheUnitedStates_data()
    {
        QTest::addColumn<QSizeF>("view");
        QTest::addColumn<double>("span");
        // Spans in metres: 3000 miles is 3000 × 1609.344 = 4828032 m, and 5000 miles is 8046720 m.
        // The 390-point-wide view gets the first, and both 768-point-wide views get the second
        // whatever their height.
        QTest::newRow("phone: 3000 miles") << QSizeF(390, 844) << 4828032.0;
        QTest::newRow("768-point tablet: 5000 miles") << QSizeF(768, 1024) << 8046720.0;
        QTest::newRow("768 x 960") << QSizeF(768, 960) << 8046720.0;
    }
    void firstLoadShowsTheUnitedStates()
    {
        QFETCH(QSizeF, view);
        QFETCH(double, span);
        TestPlatform p;
        QVERIFY(p->embeddedBackend().open());
        p->device().setViewSize(view);
        ForecastMap map(*p);
        Delegate d(*p);
        map.delegate = &d;
        map.viewDidLoad();
        // Two starts and then one finish, in that order; QTRY waits for the asynchronous load to
        // end.
        QTRY_COMPARE(d.calls, (QStringList{"mapDidStartLoading", "mapDidStartLoading", "mapDidFinishLoading"}));
        const auto r = map.mapView()->region();
        QCOMPARE(r.center.latitude, 40.96);
        QCOMPARE(r.center.longitude, -95.5);
        QCOMPARE(r.spanNorthSouthMeters, span);
        QVERIFY(!map.mapView()->lastRegionAnimated());
        QVERIFY(map.mapView()->annotations().isEmpty());
        // The seeded forecast-office areas, in the area style.
        QCOMPARE(map.mapView()->overlays().size(), 12);
        // One overlay for each office record: the seeded areas.
        QCOMPARE(map.officeRecords().size(), 12);
        const auto style = map.mapView()->overlays().first().style;
        QCOMPARE(style.fill, 0x1a32ffc8u);
        QCOMPARE(style.stroke, 0x54000000u);
        QCOMPARE(style.lineWidth, 2.0);
    }

    void savedPointGetsItsPinAndRegion()
    {
        TestPlatform p;
        QVERIFY(p->embeddedBackend().open());
        // Only the installation record knows the point.
        p->embeddedBackend().setInstallationValue("KZDLatitude", 41.5);
        p->embeddedBackend().setInstallationValue("KZDLongitude", -70.7);
        ForecastMap map(*p);
        map.viewDidLoad();
        // 100 miles (160934.4 m) across, set at once on load; the pin comes later.
        QCOMPARE(map.mapView()->region().spanEastWestMeters, 160934.4);
        QCOMPARE(map.mapView()->region().center.latitude, double(41.5f));
        // The pin arrives asynchronously, hence the QTRY.
        QTRY_COMPARE(map.mapView()->annotations().size(), 1);
        const CustomAnnotation pin = map.mapView()->annotations().first();
        QCOMPARE(pin.type, QStringLiteral("Buoy"));
        QVERIFY(pin.name.isEmpty() && pin.title.isEmpty());
        // The point read from the installation record is copied into the local defaults as a
        // float.
        QCOMPARE(p->defaults().floatValue("KZDLatitude"), 41.5f); // written back locally
    }

    void areasFailToLoad()
    {
        TestPlatform p; // the store is never opened: queries fail
        // A directory at this name means no file of that name can be created there either, so
        // store access fails.
        QDir(p->dataDir()).mkpath("backend.sqlite");
        ForecastMap map(*p);
        Delegate d(*p);
        map.delegate = &d;
        map.viewDidLoad();
        QTRY_COMPARE(p->alerts().title(), QStringLiteral("Error"));
        QCOMPARE(p->alerts().message(), QStringLiteral("Please try again..."));
        // A failed area load ends in the error alert and never in mapDidFinishLoading.
        QVERIFY(!d.calls.contains("mapDidFinishLoading"));
    }

    void pinImages_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("image");
        // Tide pins are red and forecast pins yellow; a Buoy pin named like the installation's
        // aviation station, set below, is blue.
        QTest::newRow("tide") << "Tide"
                              << "Add to favorites"
                              << "redButton";
        QTest::newRow("forecast point") << "Buoy"
                                        << "Add to favorites"
                                        << "yellowButton";
        QTest::newRow("aviation station") << "Buoy"
                                          << "KBOS"
                                          << "blueButton";
    }
    void pinImages()
    {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(QString, image);
        TestPlatform p;
        QVERIFY(p->embeddedBackend().open());
        p->embeddedBackend().setInstallationValue("aviationStation", "KBOS");
        ForecastMap map(*p);
        CustomAnnotation a;
        a.type = type;
        a.name = name;
        // Only type and name are set. The callout image and the disabled callout are the same in
        // every row.
        const auto v = map.viewForAnnotation(a);
        QCOMPARE(v.image, image);
        QCOMPARE(v.rightCalloutImage, QStringLiteral("rightArrow"));
        QVERIFY(!v.canShowCallout);
    }

    void aSecondTapReplacesThePins()
    {
        TestPlatform p;
        QVERIFY(p->embeddedBackend().open());
        p->setHttpClient(goodServices());
        ForecastMap map(*p);
        Delegate d(*p);
        map.delegate = &d;
        map.handleMapTapAt(GeoPoint{41.5, -70.7});
        QTRY_VERIFY(d.calls.contains("didFinishLoadingFromTap"));
        // The forecast pin and the tide station's pin, with the view centred on the tap.
        QCOMPARE(map.mapView()->annotations().size(), 2);
        QCOMPARE(map.mapView()->region().center.latitude, 41.5);
        d.calls.clear();
        map.handleMapTapAt(GeoPoint{35.0, -50.0}); // far from any tide station
        // The pins are replaced at once: before any answer arrives, the new forecast pin stands
        // alone.
        QCOMPARE(map.mapView()->annotations().size(), 1);
        QTRY_VERIFY(d.calls.contains("didFinishLoadingFromTap"));
        // No tide pin follows, as no station is near.
        QCOMPARE(map.mapView()->annotations().size(), 1);
        QCOMPARE(map.mapView()->annotations().first().coordinate.latitude, 35.0);
        QVERIFY(d.tideRecord.document->isEmpty()); // cleared at the tap
    }

    // Closer than the tap's region, a tap keeps the view; it widens only as
    // far as showing the tide pin takes. The forecast pin is drawn above it.
    void aTapKeepsACloseView_data()
    {
        QTest::addColumn<double>("span"); // of the view before the tap, metres
        QTest::addColumn<double>("viewHeight");
        QTest::addColumn<double>("centreLatitude");
        QTest::addColumn<bool>("widened");
        // Rows give the start span in metres, the view height in points, the start centre
        // latitude, and whether the tap's answers must widen the view. At 1500 m the tide station
        // lies outside the view; at 40000 m it lies inside.
        QTest::newRow("harbour scale, the station out of view") << 1500.0 << 400.0 << 41.503 << true;
        QTest::newRow("bay scale, the station in view") << 40000.0 << 400.0 << 41.503 << false;
        // On a tall map the station shows below the region, where the panel
        // will cover it.
        QTest::newRow("tall map, the station where the panel goes") << 2000.0 << 1000.0 << 41.5 << true;
    }
    void aTapKeepsACloseView()
    {
        QFETCH(double, span);
        QFETCH(double, viewHeight);
        QFETCH(double, centreLatitude);
        QFETCH(bool, widened);
        TestPlatform p;
        QVERIFY(p->embeddedBackend().open());
        p->setHttpClient(goodServices());
        ForecastMap map(*p);
        Delegate d(*p);
        map.delegate = &d;
        map.mapView()->setViewSize(QSizeF(390, viewHeight));
        // The start region is centred near the tap, with equal spans and no animation.
        map.mapView()->setRegion({GeoPoint{centreLatitude, -70.699}, span, span}, false);
        map.handleMapTapAt(GeoPoint{41.5, -70.7});
        // Right after the tap the view is unchanged; any widening waits for the answers.
        QCOMPARE(map.mapView()->region().spanEastWestMeters, span);
        QCOMPARE(map.mapView()->region().center.latitude, centreLatitude);
        QTRY_VERIFY(d.calls.contains("didFinishLoadingFromTap"));
        const auto& pins = map.mapView()->annotations();
        QCOMPARE(pins.size(), 2);
        // The forecast pin is on a higher layer: drawn on top.
        for (const auto& pin : pins)
            QCOMPARE(map.viewForAnnotation(pin).layer, pin.type == QLatin1String("Tide") ? 0 : 1);
        const auto r = map.mapView()->region();
        // A widening may show in either span, and is checked against the row.
        QCOMPARE(r.spanEastWestMeters > span || r.spanNorthSouthMeters > span, widened);
        // Even when widened, the view stays narrower than the region a tap from a wide view sets.
        QVERIFY(r.spanEastWestMeters < ForecastMap::kTapSpanMeters);
        // The forecast panel comes up and leaves the map 300 points.
        map.mapView()->setViewSize(QSizeF(390, 300));
        const QSizeF size = map.mapView()->viewSize();
        // Each pin must sit at least 20 points inside every edge of the shortened map.
        for (const auto& pin : pins) {
            const QPointF at = map.mapView()->pointForCoordinate(pin.coordinate);
            QVERIFY2(at.x() >= 20 && at.y() >= 20 && at.x() <= size.width() - 20 && at.y() <= size.height() - 20,
                     qPrintable(QStringLiteral("%1 at %2, %3").arg(pin.type).arg(at.x()).arg(at.y())));
        }
    }

    // A tap from a wide view shows the tap's region around the point.
    void aTapFromAWideViewShowsItsRegion()
    {
        TestPlatform p;
        QVERIFY(p->embeddedBackend().open());
        p->setHttpClient(goodServices());
        ForecastMap map(*p);
        // A 3000-mile span, far wider than a tap's region.
        map.mapView()->setRegion({GeoPoint{40.0, -95.0}, 4828032, 4828032}, false);
        map.handleMapTapAt(GeoPoint{41.5, -70.7});
        // Set at once by the tap, not after the answers.
        QCOMPARE(map.mapView()->region().center.latitude, 41.5);
        QCOMPARE(map.mapView()->region().spanEastWestMeters, ForecastMap::kTapSpanMeters);
    }

    void tideStationQueryErrorStillShowsThePoint()
    {
        TestPlatform p; // backend not opened: the tide-station query fails
        // As in areasFailToLoad, the directory keeps the store from opening, so the tide-station
        // query fails.
        QDir(p->dataDir()).mkpath("backend.sqlite");
        p->setHttpClient(goodServices());
        ForecastMap map(*p);
        Delegate d(*p);
        map.delegate = &d;
        map.handleMapTapAt(GeoPoint{41.5, -70.7});
        // Exactly these two calls: the failed station query adds no other callback, and the point
        // still finishes.
        QTRY_COMPARE(d.calls, (QStringList{"mapDidStartLoading", "didFinishLoadingFromTap"}));
        // The point forecast fixture's station, shown despite the failed query.
        QCOMPARE(map.station()->stationIdString, QStringLiteral("17NM E Chincoteague VA"));
    }

    void promotion_data()
    {
        QTest::addColumn<int>("opens");
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<bool>("shown");
        // Rows give the launch count, whether the terms were agreed, and whether the promotion
        // shows. 4 launches fall short and 5 are enough; without agreement, even 9 show nothing.
        QTest::newRow("fourth launch") << 4 << true << false;
        QTest::newRow("fifth launch") << 5 << true << true;
        QTest::newRow("terms not agreed") << 9 << false << false;
    }
    void promotion()
    {
        QFETCH(int, opens);
        QFETCH(bool, agreed);
        QFETCH(bool, shown);
        TestPlatform p;
        QVERIFY(p->embeddedBackend().open());
        setIssueText(p, promotionText());
        p->defaults().setInteger("opensKZD1", opens);
        p->defaults().setBool("aagreeKZD2", agreed);
        // Two map loads on one platform: the second must not show the promotion again, because its
        // flag key is already set.
        for (int load = 0; load < 2; ++load) {
            ForecastMap map(*p);
            map.viewDidLoad();
            // Gives the queued load time to show any alert.
            QTest::qWait(30);
            // Shown once per flag key, never again.
            QCOMPARE(p->alerts().shown().size(), shown ? 1 : 0);
        }
        if (!shown) return;
        QCOMPARE(p->alerts().title(), QStringLiteral("Boat show"));
        QCOMPARE(p->alerts().message(), QStringLiteral("\nSee us there"));
        QCOMPARE(p->alerts().buttons(), (QStringList{"Close", "Tickets"}));
        // Close is the cancel button at index 0; respond(1) below picks Tickets.
        QCOMPARE(p->alerts().cancelIndex(), 0);
        QVERIFY(p->defaults().boolValue("promoBoatShow"));
        p->alerts().respond(1);
        // The link from promoArray is opened through the recording openers.
        QCOMPARE(p.openers->opened(), QList<QUrl>{QUrl("https://example.org/boat-show")});
    }

    void promotionLinkMustBeAWebLink()
    {
        TestPlatform p;
        QVERIFY(p->embeddedBackend().open());
        // A link that is not a web link: the alert still shows, but its button opens nothing.
        setIssueText(p, promotionText("javascript:alert(1)"));
        p->defaults().setInteger("opensKZD1", 6);
        p->defaults().setBool("aagreeKZD2", true);
        ForecastMap map(*p);
        map.viewDidLoad();
        QTRY_VERIFY(p->alerts().showing());
        p->alerts().respond(1);
        QVERIFY(p.openers->opened().isEmpty());
    }

    void serviceNoticeWinsOverPromotion()
    {
        TestPlatform p;
        QVERIFY(p->embeddedBackend().open());
        tw::Record notice = promotionText();
        // Setting extra to YES turns the issue record into a service notice with its own title and
        // text.
        notice["extra"] = "YES";
        notice["title"] = "Point forecasts down";
        notice["text"] = "NOAA is working on it.";
        setIssueText(p, notice);
        p->defaults().setInteger("opensKZD1", 6);
        p->defaults().setBool("aagreeKZD2", true);
        ForecastMap map(*p);
        map.viewDidLoad();
        QTRY_VERIFY(p->alerts().showing());
        QTest::qWait(30);
        // Only the notice is shown, even after the wait; the promotion does not follow it.
        QCOMPARE(p->alerts().shown().size(), 1);
        QCOMPARE(p->alerts().title(), QStringLiteral("Point forecasts down"));
        QCOMPARE(p->alerts().message(), QStringLiteral("\nNOAA is working on it."));
        // The promotion's flag key was never written.
        QVERIFY(!p->defaults().contains("promoBoatShow"));
    }

    void shortPromotionIsIgnored()
    {
        TestPlatform p;
        QVERIFY(p->embeddedBackend().open());
        // A promoArray of two entries is too short for a promotion.
        setIssueText(p, {{"type", "issueWithKZDX3"}, {"extra", "NO"}, {"promoArray", QStringList{"flag", "t"}}});
        p->defaults().setInteger("opensKZD1", 6);
        p->defaults().setBool("aagreeKZD2", true);
        ForecastMap map(*p);
        map.viewDidLoad();
        // Gives any alert time to appear before checking that none did.
        QTest::qWait(50);
        QVERIFY(!p->alerts().showing());
    }

    void alertActions()
    {
        TestPlatform p;
        ForecastMap map(*p);
        map.didHaveError();
        // The second button opens the forecast service's issue status page through the openers.
        QCOMPARE(p->alerts().buttons(), (QStringList{"OK", "Check NOAA Issue Status Page"}));
        p->alerts().respond(1);
        QCOMPARE(p.openers->opened(),
                 QList<QUrl>{QUrl("https://forecast.weather.gov/product.php?site=NWS&product=ADA&issuedby=SDM")});
    }

    void locationFixesAreFiltered()
    {
        // A fixed current time lets the age filter judge the recorded fixes the same way on every
        // run.
        TestPlatform p("", "2024-05-17T20:00:10Z");
        ForecastMap map(*p);
        // The map owns the file, so the file is freed with it.
        QFile* file = new QFile(QStringLiteral(TIDEWREN_FIXTURES_DIR "/nmea/fixes.nmea"), &map);
        QVERIFY(file->open(QIODevice::ReadOnly));
        QNmeaPositionInfoSource* source = nullptr;
        // The map creates its source through this factory; the NMEA source replays the file in
        // simulation mode.
        map.setPositionSourceFactory([&](QObject* parent) {
            source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, parent);
            source->setUserEquivalentRangeError(2.5); // accuracy = 2 x HDOP x UERE = HDOP x 5 m
            source->setDevice(file);
            return source;
        });
        const auto before = map.mapView()->region();
        map.locateUser();
        QCOMPARE(map.notice(), QStringLiteral("Finding your position…"));
        // The region becomes 200 miles (321868.8 m) across once a fix passes; the simulated fixes
        // get up to 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(map.mapView()->region().spanEastWestMeters == 321868.8, 10000);
        QVERIFY2(map.notice().startsWith(QStringLiteral("Your position: 41°30.00′ N 70°42.00′ W, within ")),
                 qPrintable(map.notice()));
        // Only the third fix passes: the first is 16 s old, the second 15000 m.
        QCOMPARE(map.mapView()->region().center.latitude, 41.5);
        QCOMPARE(map.mapView()->region().center.longitude, -70.7);
        // The region really moved; it was not already at the fix.
        QVERIFY(before.center.latitude != 41.5);
    }

    void noPositionServiceFallsBack_data()
    {
        QTest::addColumn<QString>("aviation");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        // With no station the default place is used; otherwise the installation's station
        // coordinates are used.
        QTest::newRow("default place") << "" << 33.93 << -118.38;
        QTest::newRow("the installation's station") << "KBOS" << 42.36 << -71.0;
    }
    void noPositionServiceFallsBack()
    {
        QFETCH(QString, aviation);
        QFETCH(double, lat);
        QFETCH(double, lon);
        TestPlatform p;
        QVERIFY(p->embeddedBackend().open());
        if (!aviation.isEmpty()) {
            p->embeddedBackend().setInstallationValue("aviationStation", aviation);
            p->embeddedBackend().setInstallationValue("alatitude", lat);
            p->embeddedBackend().setInstallationValue("alongitude", lon);
        }
        ForecastMap map(*p);
        // A factory that returns null stands for a device without a position service.
        map.setPositionSourceFactory([](QObject*) { return nullptr; });
        map.locateUser();
        // The installation's numbers pass through the single-precision defaults.
        QCOMPARE(map.mapView()->region().center.latitude, aviation.isEmpty() ? lat : double(float(lat)));
        QCOMPARE(map.mapView()->region().center.longitude, aviation.isEmpty() ? lon : double(float(lon)));
        // The fallback region is 200 miles across.
        QCOMPARE(map.mapView()->region().spanNorthSouthMeters, 321868.8);
        // The installation's station is copied into the defaults.
        if (!aviation.isEmpty()) QCOMPARE(p->defaults().stringValue("aviationStation"), aviation);
    }

    void locateAlwaysEndsInAnAnswer_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("fallbackRegion");
        // Rows give how the fake source behaves, the expected alert message, and whether the
        // region falls back to the default place.
        QTest::newRow("access denied") << "deny"
                                       << "Failed to Get Your Location. Turn on Location Services in your "
                                          "desktop's privacy settings"
                                       << true;
        QTest::newRow("no fix in time") << "silent"
                                        << "Flying? Your gps failed to recognize your location within 10 miles..."
                                        << false;
        QTest::newRow("no position service")
            << "none"
            << "Flying? Your gps failed to recognize your location within 10 miles..." << true;
    }
    void locateAlwaysEndsInAnAnswer()
    {
        QFETCH(QString, source);
        QFETCH(QString, message);
        QFETCH(bool, fallbackRegion);
        TestPlatform p;
        QVERIFY(p->embeddedBackend().open());
        p->defaults().setFloat("KZDLatitude", 41.5f);
        p->defaults().setFloat("KZDLongitude", -70.7f);
        ForecastMap map(*p);
        // 300 ms, so the silent row times out quickly.
        map.setLocateTimeoutMs(300);
        FakePositionSource* fake = nullptr;
        map.setPositionSourceFactory([&](QObject* parent) -> QGeoPositionInfoSource* {
            if (source == "none") return nullptr;
            fake = new FakePositionSource(source == "deny", parent);
            return fake;
        });
        map.locateUser();
        QTRY_COMPARE_WITH_TIMEOUT(p->alerts().shown().size(), 1, 3000);
        QCOMPARE(p->alerts().shown().first().title, QStringLiteral("Error"));
        QCOMPARE(p->alerts().shown().first().message, message);
        // Denied and missing: the 200-mile region around the default place,
        // and the start-up pin.
        const auto r = map.mapView()->region();
        // Compared with the row: only the silent source leaves the region away from the 200-mile
        // fallback at the default place.
        QCOMPARE(r.spanNorthSouthMeters == 321868.8 && r.center.latitude == 33.93, fallbackRegion);
        QTRY_COMPARE(map.mapView()->annotations().size(), 1);
        // When a fake source was made, the map must have stopped it.
        if (fake) QVERIFY(fake->stops >= 1);
        // Past the 300 ms timeout, so a denied start could also have timed out by now.
        QTest::qWait(400);
        QCOMPARE(p->alerts().shown().size(), 1); // one answer, not one per cause
        QCOMPARE(map.notice(), QString());
    }

    // A tap on land asks nothing, keeps the view, and says so for a while.
    void aTapOnLandIsAWordThatGoes()
    {
        TestPlatform p;
        // Every request would get a 404, but none should be made.
        auto* http = new RecordingHttpClient([](const tw::HttpRequest&) { return RecordingHttpClient::notFound(); });
        p->setHttpClient(http);
        ForecastMap map(*p);
        // 300 ms, so the notice's clearing can be awaited within the 2 s below.
        map.setNoticeLifetimeMs(300);
        const auto before = map.mapView()->region();
        map.handleMapTapAt(tw::GeoPoint{40.5, -77.5});
        QCOMPARE(map.notice(), QStringLiteral("That point is on land — tap a point in the water"));
        QCOMPARE(map.mapView()->region().center.latitude, before.center.latitude);
        QCOMPARE(map.mapView()->region().spanEastWestMeters, before.spanEastWestMeters);
        QVERIFY(map.mapView()->annotations().isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(map.notice(), QString(), 2000);
        // Lets any queued request go out before checking that none did.
        QTest::qWait(50);
        QVERIFY(http->requests().isEmpty());
        QVERIFY(!p->alerts().showing());
    }

    void positionTexts_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<double>("accuracy");
        QTest::addColumn<QString>("text");
        // Degrees and minutes to two places, with hemisphere letters. 41.5 gives 41°30.00′, and
        // 12.4 m reads as 12 m. -14.28 gives 0.28 × 60 = 16.80′ S, and 1500 m reads as 1.5 km.
        QTest::newRow("Buzzards Bay") << 41.5 << -70.7 << 12.4 << "Your position: 41°30.00′ N 70°42.00′ W, within 12 m";
        QTest::newRow("south and far") << -14.28 << -170.7 << 1500.0
                                       << "Your position: 14°16.80′ S 170°42.00′ W, within 1.5 km";
        // 0.99999999° is 59.9999994′, which rounds to 60.00′ and must carry into 1°00.00′ rather
        // than show 0°60.00′.
        QTest::newRow("minutes that round up")
            << 0.99999999 << 10.0 << 5.0 << "Your position: 1°00.00′ N 10°00.00′ E, within 5 m";
    }
    void positionTexts()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(double, accuracy);
        QFETCH(QString, text);
        QCOMPARE(ForecastMap::positionText(lat, lon, accuracy), text);
    }

    void mapConversionsRoundTrip()
    {
        // A bare MapModel, with no map or platform.
        tw::MapModel m;
        m.setViewSize(QSizeF(390, 400));
        m.setRegion({GeoPoint{41.5, -70.7}, 160934.4, 160934.4}, false);
        // The middle of the 390 × 400 view maps to the region's centre.
        const QPointF center(195, 200);
        const GeoPoint c = m.coordinateForPoint(center);
        QVERIFY(std::abs(c.latitude - 41.5) < 1e-9);
        // Coordinate to point and back gives the same coordinate within 1e-9 degrees.
        const QPointF back = m.pointForCoordinate(GeoPoint{41.6, -70.5});
        const GeoPoint again = m.coordinateForPoint(back);
        QVERIFY(std::abs(again.latitude - 41.6) < 1e-9 && std::abs(again.longitude + 70.5) < 1e-9);
        // 100 miles fit across the 390-point width.
        const double west = m.coordinateForPoint(QPointF(0, 200)).longitude;
        const double east = m.coordinateForPoint(QPointF(390, 200)).longitude;
        // The region was set 160934.4 m, or 100 miles, across; the edge-to-edge distance must be
        // within half a mile of that.
        QVERIFY(std::abs(tw::GeoPoint::milesBetween({41.5, west}, {41.5, east}) - 100.0) < 0.5);
    }
};

QTEST_GUILESS_MAIN(TestForecastMap)
#include "tst_forecast_map.moc"
