// The Great Lakes screen: the station map, the collection sequence against
// the fixture server (asked at once or one after the other, with the same
// outcome), the page row and its reports, and the pages' contents.
#include "FixtureServer.h"
#include "TestPlatform.h"
#include "buoy/BuoyObservations.h"
#include "buoy/BuoyPageRow.h"
#include "buoy/BuoyScreen.h"
#include "buoy/BuoyStationPage.h"
#include "buoy/BuoySummary.h"
#include "buoy/BuoyTrendChart.h"
#include "buoy/StationMap.h"
#include "charts/ChartModel.h"
#include "platform/AlertPresenter.h"
#include "platform/EmbeddedBackend.h"
#include "platform/HttpClient.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QtTest>
#include <algorithm>
#include <ctime>

using tw::BuoyScreen;
using Mode = tw::BuoyScreen::Mode;

Q_DECLARE_METATYPE(tw::BuoyScreen::Mode)

namespace {

const QString kNow = QStringLiteral("2018-09-25T01:30:00Z");

// The demo's answers with `extra` routes in front of them.
QJsonArray routesWith(const QJsonArray& extra)
{
    QJsonArray routes = extra;
    for (const QJsonValue& v : FixtureServer::demoRoutes()) routes.append(v);
    return routes;
}

// Both bulletin sources of `station` unreadable, or the first stale and the
// second missing.
QJsonArray noBulletins(const QString& station)
{
    return {QJsonObject{{"host", "nomads.ncep.noaa.gov"},
                        {"pathPattern", QStringLiteral(".*/gfswave\\.%1\\.bull").arg(station)},
                        {"status", 404}}};
}
QJsonArray staleBulletin(const QString& station)
{
    return {QJsonObject{{"host", "nomads.ncep.noaa.gov"},
                        {"pathPattern", QStringLiteral(".*/18/wave/.*/gfswave\\.%1\\.bull").arg(station)},
                        {"file", "wavemodel/stale_45005_demo.bull"}},
            noBulletins(station).first()};
}

// `route` answering `ms` later.
QJsonObject late(QJsonObject route, int ms)
{
    route["latencyMs"] = ms;
    return route;
}
QJsonObject observationOf(const QString& number, const QString& file)
{
    return {
        {"host", "www.ndbc.noaa.gov"}, {"path", QStringLiteral("/data/realtime2/%1.txt").arg(number)}, {"file", file}};
}
const QJsonObject kLightstationPage{{"host", "weather.gc.ca"},
                                    {"path", "/marine/weatherConditions-lightstation_e.html"},
                                    {"file", "lightstation/three_bulletins.html"}};
QJsonArray joined(QJsonArray a, const QJsonArray& b)
{
    for (const QJsonValue& v : b) a.append(v);
    return a;
}

tw::Record station(const QString& number, const QString& name, const QString& dataType, const QString& tide = QString(),
                   const QVariant& lat = 42.674, const QVariant& lon = -87.026)
{
    return {{"greatLakes", true},  {"number", number}, {"name", name},    {"dataType", dataType},
            {"tideStation", tide}, {"latitude", lat},  {"longitude", lon}};
}

QStringList titles(const tw::AlertQueue& alerts)
{
    QStringList out;
    for (const tw::Alert& a : alerts.shown()) out << a.title;
    return out;
}

int requestsTo(tw::Platform& p, const QString& part)
{
    int n = 0;
    for (const tw::HttpLogEntry& e : p.http().log()) n += e.url.toString().contains(part) ? 1 : 0;
    return n;
}

// A screen on a fresh platform, loaded as the window loads it.
struct Screen {
    Screen(FixtureServer& server, Mode mode, const QList<tw::Record>& stations = {},
           const QVariantMap& installation = {}, const QJsonObject& settings = {})
        : p(server.prefix(), kNow, settings)
    {
        if (!p->embeddedBackend().open()) qFatal("no backend");
        QString error;
        if (!stations.isEmpty() && !p->embeddedBackend().replaceRecords("BritishBuoy", stations, &error))
            qFatal("stations: %s", qPrintable(error));
        for (auto it = installation.begin(); it != installation.end(); ++it)
            p->backend().setInstallationValue(it.key(), it.value());
        screen = std::make_unique<BuoyScreen>(*p);
        screen->setMode(mode);
        QObject::connect(screen.get(), &BuoyScreen::collectionFinished, screen.get(),
                         [this](bool withData) { finished << withData; });
        screen->attach();
        screen->setReady();
        settle();
    }
    void settle(int finishes = 1)
    {
        QTRY_VERIFY_WITH_TIMEOUT(finished.size() >= finishes && !screen->collecting(), 10000);
        QTest::qWait(30);
    }
    void pick(const QString& number)
    {
        const int before = int(finished.size());
        QVERIFY(screen->map().pickStation(number));
        settle(before + 1);
    }
    [[nodiscard]] tw::BuoyStationPage* page(int i) { return screen->pages()->pageAt(i); }
    QVariant installation(const char* key) { return p->backend().installationValue(key); }

    TestPlatform p;
    std::unique_ptr<BuoyScreen> screen;
    QList<bool> finished;
};

// What the map tells its screen.
struct MapDelegate : tw::StationMapDelegate {
    QStringList calls;
    QStringList picked;
    void mapDidStartLoading() override { calls << "mapDidStartLoading"; }
    void mapDidFinishLoading() override { calls << "mapDidFinishLoading"; }
    void didPickStation(const QString& number, const QString& name, const QString& dataType,
                        const QString& tideStation) override
    {
        calls << "didSelect";
        picked = {number, name, dataType, tideStation};
    }
};

// A parent for the buoy page row alone.
struct RowParent : tw::BuoyPageRowOwner {
    explicit RowParent(tw::Platform& p) : record(p) {}
    tw::BuoyObservations record;
    QStringList reports;
    tw::BuoyObservations* buoy() override { return &record; }
    void viewingLightstation(qint64 section) override { reports << QStringLiteral("section %1").arg(section); }
    void viewingBuoyData() override { reports << "buoy"; }
};

QVariantMap historyEntry(const QDateTime& date, float height, float period, float direction)
{
    return {{"date", date}, {"sigWvHt", height}, {"sigWvPer", period}, {"sigWvDir", direction}};
}

} // namespace

class TestBuoyScreen : public QObject {
    Q_OBJECT
    FixtureServer m_server{QStringLiteral(TIDEWREN_FIXTURES_DIR)};

    static void modes()
    {
        QTest::addColumn<Mode>("mode");
        QTest::newRow("asked at once") << Mode::Concurrent;
        QTest::newRow("one after the other") << Mode::Serial;
    }

private slots:
    void initTestCase()
    {
        // The device five hours behind UTC, as in the winter on the lakes.
        qputenv("TZ", "EST5");
        tzset();
        QVERIFY(m_server.start());
    }
    void init() { QVERIFY(m_server.setRoutes(FixtureServer::demoRoutes())); }

    // ---- the map

    void stationsArePinnedInTheirColours()
    {
        TestPlatform p;
        QVERIFY(p->embeddedBackend().open());
        QString error;
        tw::Record hidden = station("H1", "Ocean", "Weather");
        hidden["greatLakes"] = false;
        QVERIFY(p->embeddedBackend().replaceRecords(
            "BritishBuoy",
            {station("A1", "Alpha", "Weather", "8", "42.674"), station("B1", "Bravo", "Buoy"),
             station("C1", "Charlie", "Lighthouse"), station("P1", "Picked", "Weather"),
             station("P2", "Picked", "Buoy"), hidden},
            &error));
        p->backend().setInstallationValue("glName", "Picked");
        tw::StationMap map(*p);
        MapDelegate d;
        map.delegate = &d;
        map.viewDidLoad();
        QTRY_VERIFY(d.calls.contains("mapDidFinishLoading"));
        QCOMPARE(d.calls.first(), QStringLiteral("mapDidStartLoading"));
        const auto& pins = map.mapView()->annotations();
        QCOMPARE(pins.size(), 5);
        QStringList images, types;
        for (const auto& pin : pins) {
            images << map.viewForAnnotation(pin).image;
            types << pin.type;
        }
        // Both stations named as the stored pick are green, whatever their type.
        QCOMPARE(images, (QStringList{"yellowButton", "redButton", "", "greenButton", "greenButton"}));
        // The picked ones are drawn above their neighbours.
        QCOMPARE(map.viewForAnnotation(pins.at(3)).layer, 1);
        QCOMPARE(map.viewForAnnotation(pins.at(0)).layer, 0);
        QCOMPARE(types, (QStringList{"Weather", "Weather", "Weather", "Weather", "Weather"}));
        QCOMPARE(pins.at(0).tideStation, QString(""));
        QVERIFY(!pins.at(0).tideStation.isNull());
        QCOMPARE(map.viewForAnnotation(pins.at(0)).rightCalloutImage, QStringLiteral("rightArrow"));
        QVERIFY(map.viewForAnnotation(pins.at(0)).canShowCallout);
    }

    // The first view shows every lake whole, on a phone, a small phone, the
    // narrow map beside a tablet's side pane and a landscape window.
    void theFirstViewShowsAllFiveLakes_data()
    {
        QTest::addColumn<QSizeF>("view");
        QTest::newRow("phone, pages up") << QSizeF(390, 360);
        QTest::newRow("small phone") << QSizeF(320, 300);
        QTest::newRow("tablet, beside the side pane") << QSizeF(440, 1086);
        QTest::newRow("landscape") << QSizeF(1180, 500);
    }
    void theFirstViewShowsAllFiveLakes()
    {
        QFETCH(QSizeF, view);
        TestPlatform p;
        QVERIFY(p->embeddedBackend().open());
        tw::StationMap map(*p);
        map.mapView()->setViewSize(view);
        map.viewDidLoad();
        // The far shores: Duluth (Superior), Nipigon Bay (Superior's north),
        // Chicago (Michigan), Toledo (Erie), Kingston (Ontario), Georgian Bay.
        const QList<tw::GeoPoint> shores{{46.78, -92.10}, {48.95, -88.25}, {41.65, -87.55},
                                         {41.70, -83.45}, {44.20, -76.30}, {45.95, -80.90}};
        for (const tw::GeoPoint& g : shores) {
            const QPointF at = map.mapView()->pointForCoordinate(g);
            QVERIFY2(at.x() >= 10 && at.y() >= 10 && at.x() <= view.width() - 10 && at.y() <= view.height() - 10,
                     qPrintable(
                         QStringLiteral("%1, %2 at %3, %4").arg(g.latitude).arg(g.longitude).arg(at.x()).arg(at.y())));
        }
        // And is not a continent: the lakes take most of the narrower side
        // (less the room left above them for what floats over the map).
        const QPointF sw = map.mapView()->pointForCoordinate({41.2, -92.4});
        const QPointF ne = map.mapView()->pointForCoordinate({49.2, -75.6});
        QVERIFY(std::max((ne.x() - sw.x()) / view.width(), (sw.y() - ne.y()) / view.height()) > 0.7);
    }

    void aPickIsSavedAndHandedOver()
    {
        TestPlatform p;
        QVERIFY(p->embeddedBackend().open());
        QString error;
        QVERIFY(p->embeddedBackend().replaceRecords(
            "BritishBuoy", {station("A1", "Alpha", "Weather", "8", "42.674"), station("C1", "Charlie", "Lighthouse")},
            &error));
        tw::StationMap map(*p);
        MapDelegate d;
        map.delegate = &d;
        map.viewDidLoad();
        QTRY_VERIFY(d.calls.contains("mapDidFinishLoading"));
        map.calloutAccessoryTapped(0);
        // Handed over at once; the position is kept in the installation record.
        QCOMPARE(d.picked, (QStringList{"A1", "Alpha", "Weather", ""}));
        QCOMPARE(p->backend().installationValue("glName").toString(), QStringLiteral("Alpha"));
        QCOMPARE(p->backend().installationValue("glNumber").toString(), QStringLiteral("A1"));
        QCOMPARE(p->backend().installationValue("glDataType").toString(), QStringLiteral("Weather"));
        QCOMPARE(p->backend().installationValue("latitudegl").toFloat(), 42.674f);
        QCOMPARE(p->backend().installationValue("loadsGL").toInt(), 1);
        // After the save the pins are made again: the pick is green, and a
        // type other than "Weather" becomes "Buoy".
        QSignalSpy repinned(map.mapView(), &tw::MapModel::annotationsChanged);
        QTRY_COMPARE(map.mapView()->annotations().at(1).type, QStringLiteral("Buoy"));
        QVERIFY(repinned.size() >= 2); // removed, then added again
        QCOMPARE(map.viewForAnnotation(map.mapView()->annotations().at(0)).image, QStringLiteral("greenButton"));
        // A type that is neither is picked like a station with data.
        map.calloutAccessoryTapped(1);
        QCOMPARE(d.picked.mid(0, 3), (QStringList{"C1", "Charlie", "Lighthouse"}));
        QCOMPARE(p->backend().installationValue("loadsGL").toInt(), 2);
        QCOMPARE(p->alerts().shown().size(), 0);
    }

    // The station list is rebuilt by its view at every change: a pinning of
    // all stations is one change, never one per pin (172 list rebuilds per
    // pick held some 60 MB of the window).
    void thePinsChangeTheStationListOncePerPinning()
    {
        TestPlatform p(m_server.prefix(), kNow);
        QVERIFY(p->embeddedBackend().open());
        BuoyScreen screen(*p);
        QSignalSpy listChanged(&screen, &BuoyScreen::stationsChanged);
        QSignalSpy finished(&screen, &BuoyScreen::collectionFinished);
        screen.attach();
        screen.setReady();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(screen.stations().size(), 172);
        QCOMPARE(listChanged.size(), 1);

        QVERIFY(screen.map().pickStation("45005"));
        // Pinned again once the pick is saved: the picked station turns green.
        const auto image = [&screen](const QString& number) {
            for (const QVariant& row : screen.stations())
                if (row.toMap().value("number") == number) return row.toMap().value("image").toString();
            return QString();
        };
        QTRY_COMPARE(image("45005"), QStringLiteral("greenButton"));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 10000);
        QTest::qWait(50);
        QCOMPARE(listChanged.size(), 2);
        QCOMPARE(screen.stations().size(), 172);
    }

    void anOfflineStationCannotBePicked()
    {
        TestPlatform p;
        QVERIFY(p->embeddedBackend().open());
        QString error;
        QVERIFY(p->embeddedBackend().replaceRecords("BritishBuoy", {station("B1", "Bravo", "Buoy")}, &error));
        tw::StationMap map(*p);
        MapDelegate d;
        map.delegate = &d;
        map.viewDidLoad();
        QTRY_VERIFY(d.calls.contains("mapDidFinishLoading"));
        map.calloutAccessoryTapped(0);
        QCOMPARE(p->alerts().title(), QStringLiteral("Buoy Offline"));
        QVERIFY(p->alerts().message().startsWith("Sorry, this buoy appears to be offline."));
        QVERIFY(!d.calls.contains("didSelect"));
        QVERIFY(!p->backend().installationValue("glName").isValid());
        map.calloutAccessoryTapped(7); // no such pin: nothing
    }

    void stationsFailToLoad()
    {
        TestPlatform p; // the store is never opened: queries fail
        QDir(p->dataDir()).mkpath("backend.sqlite");
        tw::StationMap map(*p);
        MapDelegate d;
        map.delegate = &d;
        map.viewDidLoad();
        QTRY_COMPARE(p->alerts().title(), QStringLiteral("Error"));
        QCOMPARE(p->alerts().message(), QStringLiteral("Please try again..."));
        QVERIFY(!d.calls.contains("mapDidFinishLoading"));
    }

    // ---- the collection sequence

    void firstStartShowsTheExampleStation_data() { modes(); }
    void firstStartShowsTheExampleStation()
    {
        QFETCH(Mode, mode);
        Screen s(m_server, mode);
        QCOMPARE(s.finished, QList<bool>{true});
        QCOMPARE(s.screen->title(), QStringLiteral("SOUTH MICHIGAN (EXAMPLE) - 45007"));
        // 00:50 UTC, five hours behind.
        QCOMPARE(s.screen->updated(), QStringLiteral("Last Updated: 09/24/18 7:50 PM EST"));
        QVERIFY(!s.screen->loadingVisible() && s.screen->swipeVisible() && s.screen->titleVisible());
        QCOMPARE(s.screen->contentAlpha(), 1.0);
        QCOMPARE(s.screen->pages()->numberOfPages(), 4); // with the wave forecast's page
        QCOMPARE(s.installation("loadsbc").toInt(), 1);
        QCOMPARE(s.screen->buoy()->lightstationTitles.size(), 3);
        QCOMPARE(s.screen->waveForecast()->source(), tw::WaveForecast::Source::First);
        QCOMPARE(requestsTo(*s.p, "datagetter"), 0);
        const QVariantMap summary = s.page(0)->summary();
        QCOMPARE(summary.value("weatherTempLabel").toString(), QStringLiteral("66.9"));
        QCOMPARE(summary.value("windSwellLabel").toString(), QStringLiteral("30.49"));
        QCOMPARE(s.page(1)->trendChart()->count(), 12);
        QCOMPARE(s.p->alerts().shown().size(), 0);
        // 00:50 UTC seen at 01:30; the bulletin's run is dated after the clock.
        QCOMPARE(s.screen->observedAge(), QStringLiteral("observed 40 min ago"));
        QCOMPARE(s.screen->observedLevel(), QStringLiteral("normal"));
    }

    void aStoredPickWithAStaleForecastSkipsTheTides_data() { modes(); }
    void aStoredPickWithAStaleForecastSkipsTheTides()
    {
        QFETCH(Mode, mode);
        Screen s(m_server, mode, {}, {{"glName", "WEST ERIE"}, {"glNumber", "45005"}, {"glDataType", "Weather"}});
        QCOMPARE(s.screen->title(), QStringLiteral("WEST ERIE - 45005"));
        QVERIFY(s.screen->buoy()->tides().station.isNull());
        // The stale run read: 2018-09-15 00Z, ten days before the clock.
        QCOMPARE(s.screen->forecastAge(), QStringLiteral("00Z wave-model run, 10 d 1 h old"));
        QCOMPARE(requestsTo(*s.p, "datagetter"), 0);
        // No lightstation reports were read: the three pages and the last.
        QVERIFY(!s.screen->buoy()->lightstationCount);
        QCOMPARE(s.screen->pages()->numberOfPages(), 4);
        QCOMPARE(s.page(3)->noteText(), QString::fromUtf8(tw::BuoyStationPage::kNoCurrentForecast));
        // A stale forecast has no page: the rate panel stays page 2.
        QVERIFY(!s.screen->pages()->waveOutlook());
        for (int i = 0; i < 4; ++i) QVERIFY(!s.page(i)->waveForecastVisible());
        QCOMPARE(s.page(2)->panel(), QStringLiteral("rate"));
        // The title tells the time of the newest report in the history.
        QCOMPARE(s.screen->updated(), QStringLiteral("Last Updated: 09/24/18 7:50 PM EST"));
        QCOMPARE(s.installation("loadsbc").toInt(), 1);
        QVERIFY(!s.screen->loadingVisible());
    }

    void aStaleForecastFetchesTheTidesOfAPickedStation_data() { modes(); }
    void aStaleForecastFetchesTheTidesOfAPickedStation()
    {
        QFETCH(Mode, mode);
        // Late predictions: the serial way asks for the water level only
        // once they are there.
        const QJsonObject predictions{{"host", "api.tidesandcurrents.noaa.gov"},
                                      {"path", "/api/prod/datagetter"},
                                      {"queryPattern", ".*product=predictions.*"},
                                      {"file", "coops/predictions_h_week_demo.json"}};
        QVERIFY(m_server.setRoutes(routesWith(joined(staleBulletin("S1"), {late(predictions, 200)}))));
        Screen s(m_server, mode, {station("45007", "South", "Weather"), station("S1", "Stale", "Weather", "8638863")});
        // The first collection (45007) reads the lightstation reports.
        QCOMPARE(s.screen->pages()->numberOfPages(), 4); // with the wave forecast's page
        s.pick("S1");
        QCOMPARE(requestsTo(*s.p, "product=predictions"), 1);
        QDateTime predictionsDone, waterLevelAsked;
        for (const tw::HttpLogEntry& e : s.p->http().log()) {
            if (e.url.query().contains("product=predictions")) predictionsDone = e.started.addMSecs(e.elapsedMs);
            if (e.url.query().contains("product=water_level")) waterLevelAsked = e.started;
        }
        QVERIFY(predictionsDone.isValid() && waterLevelAsked.isValid());
        QCOMPARE(waterLevelAsked >= predictionsDone, mode == Mode::Serial);
        QCOMPARE(s.screen->buoy()->tides().document->value("predictions").toArray().size(), 192);
        // The reports read before give one page a section, then the last.
        QCOMPARE(s.screen->pages()->numberOfPages(), 3 + 4);
        QCOMPARE(s.page(3)->lightstationTitle(), QStringLiteral("W. Vancouver & N. Shore"));
        QCOMPARE(s.page(3)->lightstationLines(), (QStringList{"Cloudy 15 NW3 2FT CHP LO W", "  two spaces stay"}));
        QCOMPARE(s.page(6)->noteText(), QString::fromUtf8(tw::BuoyStationPage::kNoCurrentForecast));
        QCOMPARE(s.installation("loadsbc").toInt(), 2);
        QCOMPARE(s.screen->title(), QStringLiteral("Stale - S1"));
    }

    // Today's tides place is gone: a stale pick's tides come from the old
    // place, which is then asked first for the rest of the session.
    void theOldTidesPlaceServesWhenTheCurrentIsGone()
    {
        const QJsonObject gone{{"host", "api.tidesandcurrents.noaa.gov"}, {"pathPattern", ".*"}, {"status", 404}};
        const QJsonObject predictions{{"host", "tidesandcurrents.noaa.gov"},
                                      {"path", "/api/datagetter"},
                                      {"queryPattern", ".*product=predictions.*"},
                                      {"file", "coops/predictions_h_week_demo.json"}};
        const QJsonObject waterLevel{{"host", "tidesandcurrents.noaa.gov"},
                                     {"path", "/api/datagetter"},
                                     {"file", "coops/water_level_8665530.json"}};
        QVERIFY(m_server.setRoutes(
            routesWith(joined(joined(staleBulletin("S1"), staleBulletin("S2")), {gone, predictions, waterLevel}))));
        Screen s(m_server, Mode::Concurrent,
                 {station("45007", "South", "Weather"), station("S1", "Stale", "Weather", "8638863"),
                  station("S2", "Staler", "Weather", "8665530")});
        m_server.clearLog();
        s.pick("S1");
        QCOMPARE(s.screen->buoy()->tides().document->value("predictions").toArray().size(), 192);
        auto tidesAsked = [this] {
            QStringList out;
            for (const QJsonValue& e : m_server.log())
                if (e["query"].toString().contains("product="))
                    out << e["host"].toString() + e["path"].toString() + " " + e["status"].toVariant().toString();
            out.sort();
            return out;
        };
        QCOMPARE(tidesAsked(), (QStringList{"api.tidesandcurrents.noaa.gov/api/prod/datagetter 404",
                                            "api.tidesandcurrents.noaa.gov/api/prod/datagetter 404",
                                            "tidesandcurrents.noaa.gov/api/datagetter 200",
                                            "tidesandcurrents.noaa.gov/api/datagetter 200"}));
        m_server.clearLog();
        s.pick("S2");
        QCOMPARE(s.screen->title(), QStringLiteral("Staler - S2"));
        QCOMPARE(s.screen->buoy()->tides().document->value("predictions").toArray().size(), 192);
        QCOMPARE(tidesAsked(), (QStringList{"tidesandcurrents.noaa.gov/api/datagetter 200",
                                            "tidesandcurrents.noaa.gov/api/datagetter 200"}));
    }

    // A current forecast's page after the trend: the recorded bulletin
    // (2022-09-12 06Z, all ahead of the test's clock) every three hours from
    // the first local hour of three, in feet, with period and direction at
    // local midnight and noon; the rate panel moves to page 3.
    void theCurrentForecastHasItsPage_data() { modes(); }
    void theCurrentForecastHasItsPage()
    {
        QFETCH(Mode, mode);
        Screen s(m_server, mode);
        QCOMPARE(s.screen->pages()->numberOfPages(), 4);
        tw::BuoyStationPage* page = s.page(2);
        QCOMPARE(page->panel(), QStringLiteral("waveForecast"));
        QVERIFY(page->waveForecastVisible() && !page->summaryVisible() && !page->ratePanelVisible());
        QCOMPARE(s.page(3)->panel(), QStringLiteral("rate"));
        QVERIFY(s.page(3)->ratePanelVisible());
        QCOMPARE(page->waveRun(), QStringLiteral("Wave model run 2022-09-12 06:00 UTC"));
        const tw::Chart& c = page->waveChart()->chart();
        // 190 hourly rows from 06Z: 08Z (03:00 local) on, every third.
        QCOMPARE(c.points.size(), 63);
        // | 12  8 | 1.10 ... and | 12 11 | 1.07 ...: metres to feet.
        QCOMPARE(c.points.at(0), QPointF(0, 1.10 * 3.28084));
        QCOMPARE(c.points.at(1), QPointF(3, 1.07 * 3.28084));
        QCOMPARE(page->waveChart()->pointLabels().at(0), QStringLiteral("Mon 3 AM, 3.6 ft"));
        QCOMPARE(c.yAxis.title, QStringLiteral("Wave Height (ft)"));
        QCOMPARE(c.xAxis.labels.first().text, QStringLiteral("Tue"));
        const QVariantMap mark = page->waveMarks().first().toMap();
        // | 12 17 | 1.06  2   |   0.93 13.2 291 | * 0.51  3.7   6 |: noon local.
        QCOMPARE(mark.value("time").toString(), QStringLiteral("Mon 12 PM"));
        QCOMPARE(mark.value("period").toString(), QStringLiteral("13.2 s"));
        QCOMPARE(mark.value("direction").toString(), QStringLiteral("W"));
        QCOMPARE(mark.value("towards").toDouble(), 111.0);
        QCOMPARE(page->waveMarks().size(), 15); // Mon noon to the next Mon noon
        // Swiping onto the forecast's page and the rate panel is the station's own data.
        s.screen->pages()->setCurrentIndex(3);
        QCOMPARE(s.screen->updatedColor(), QStringLiteral("lightGray"));
    }

    void noForecastAtAllIsTheRegularFinish_data() { modes(); }
    void noForecastAtAllIsTheRegularFinish()
    {
        QFETCH(Mode, mode);
        QVERIFY(m_server.setRoutes(routesWith(noBulletins("45007"))));
        Screen s(m_server, mode);
        QCOMPARE(s.finished, QList<bool>{true});
        QCOMPARE(s.screen->waveForecast()->source(), tw::WaveForecast::Source::None);
        QCOMPARE(s.screen->pages()->numberOfPages(), 3);
        QCOMPARE(s.screen->buoy()->lightstationTitles.size(), 3);
        QCOMPARE(s.page(2)->panel(), QStringLiteral("rate"));
        QVERIFY(!s.page(2)->waveForecastVisible());
    }

    void anObservationFailureKeepsWhatWasShown_data() { modes(); }
    void anObservationFailureKeepsWhatWasShown()
    {
        QFETCH(Mode, mode);
        Screen s(m_server, mode, {station("45007", "South", "Weather"), station("X1", "Gone", "Weather")});
        const QString shown = s.page(0)->summary().value("weatherTempLabel").toString();
        QVERIFY(m_server.setRoutes(routesWith(
            {QJsonObject{{"host", "www.ndbc.noaa.gov"}, {"path", "/data/realtime2/X1.txt"}, {"status", 404}}})));
        m_server.clearLog();
        s.pick("X1");
        QCOMPARE(s.finished.last(), false);
        QCOMPARE(titles(s.p->alerts()), QStringList{"Error Loading Buoy Data"});
        QCOMPARE(s.p->alerts().message(), QStringLiteral("This buoy may be offline. Please try a different buoy"));
        QVERIFY(!s.screen->loadingVisible() && s.screen->swipeVisible() && s.screen->titleVisible());
        QCOMPARE(s.page(0)->summary().value("weatherTempLabel").toString(), shown);
        QCOMPARE(s.installation("loadsbc").toInt(), 1);
        // Nothing after the observations is asked for once they failed.
        if (mode == Mode::Serial) QCOMPARE(requestsTo(*s.p, "gfswave.X1"), 0);
    }

    void aStationWithoutDataKeepsLoading()
    {
        Screen s(m_server, Mode::Concurrent,
                 {station("45007", "South", "Weather"), station("C1", "Odd", "Lighthouse")});
        QVERIFY(s.screen->map().pickStation("C1"));
        QTest::qWait(200);
        QVERIFY(s.screen->loadingVisible());
        QCOMPARE(s.finished.size(), 1);
        QCOMPARE(requestsTo(*s.p, "C1"), 0);
    }

    void theLastOfTwoQuickPicksIsShown()
    {
        Screen s(m_server, Mode::Concurrent,
                 {station("45007", "South", "Weather"), station("A1", "Alpha", "Weather"),
                  station("B1", "Bravo", "Weather")});
        QVERIFY(s.screen->map().pickStation("A1"));
        QVERIFY(s.screen->map().pickStation("B1"));
        QTRY_VERIFY_WITH_TIMEOUT(s.finished.size() >= 2 && !s.screen->collecting(), 10000);
        QTest::qWait(100);
        QCOMPARE(s.screen->title(), QStringLiteral("Bravo - B1"));
        QCOMPARE(s.screen->buoy()->number, QStringLiteral("B1"));
        QCOMPARE(s.finished, (QList<bool>{true, true}));
        QVERIFY(!s.screen->loadingVisible());
    }

    // A pick while the collection of the pick before is still waiting for
    // an answer: that answer, when it comes, changes nothing.
    void aSupersededPicksLateAnswersTouchNothing_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("underWay"); // the request still on its way at the second pick
        QTest::addColumn<QJsonArray>("routes");
        const QJsonObject failingTides{{"host", "api.tidesandcurrents.noaa.gov"},
                                       {"path", "/api/prod/datagetter"},
                                       {"queryPattern", ".*station=8638863.*"},
                                       {"status", 500}};
        QTest::newRow("failing tides after a stale forecast")
            << "S1"
            << "product=predictions" << joined(staleBulletin("S1"), {late(failingTides, 800)});
        QTest::newRow("an observation") << "A1"
                                        << "A1.txt" << QJsonArray{late(observationOf("A1", "ndbc/41002.txt"), 800)};
        QTest::newRow("a bulletin") << "A1"
                                    << "gfswave.A1"
                                    << QJsonArray{late(QJsonObject{{"host", "nomads.ncep.noaa.gov"},
                                                                   {"pathPattern", ".*/gfswave\\.A1\\.bull"},
                                                                   {"file", "wavemodel/gfswave.44097.bull"}},
                                                       800)};
    }
    void aSupersededPicksLateAnswersTouchNothing()
    {
        QFETCH(QString, first);
        QFETCH(QString, underWay);
        QFETCH(QJsonArray, routes);
        QVERIFY(m_server.setRoutes(routesWith(routes)));
        Screen s(m_server, Mode::Concurrent,
                 {station("45007", "South", "Weather"), station("A1", "Alpha", "Weather"),
                  station("S1", "Stale", "Weather", "8638863")});
        QVERIFY(s.screen->map().pickStation(first));
        QTRY_VERIFY(requestsTo(*s.p, underWay) > 0);
        s.pick("45007");
        QTest::qWait(1200); // the late answer has come and gone
        QCOMPARE(titles(s.p->alerts()), QStringList());
        QCOMPARE(s.finished, (QList<bool>{true, true}));
        QCOMPARE(s.screen->title(), QStringLiteral("South - 45007"));
        QCOMPARE(s.screen->buoy()->number, QStringLiteral("45007"));
        QCOMPARE(s.screen->buoy()->dateFromWater, QDateTime(QDate(2018, 9, 25), QTime(0, 50), QTimeZone::utc()));
        QVERIFY(!s.screen->buoy()->tides().document);
        QCOMPARE(s.screen->buoy()->tides().lastFailure, tw::FetchFailure::None);
        QCOMPARE(s.screen->waveForecast()->source(), tw::WaveForecast::Source::First);
        QCOMPARE(s.screen->pages()->numberOfPages(), 4); // with the wave forecast's page
        QVERIFY(!s.screen->loadingVisible() && !s.screen->collecting());
    }

    // A station of a type without data, picked while another station's
    // collection runs: that collection stops, and the screen keeps loading
    // over what it showed before.
    void aStationWithoutDataStopsTheCollectionUnderWay()
    {
        QVERIFY(m_server.setRoutes(routesWith({late(observationOf("A1", "ndbc/41002.txt"), 600)})));
        Screen s(m_server, Mode::Concurrent,
                 {station("45007", "South", "Weather"), station("A1", "Alpha", "Weather"),
                  station("C1", "Odd", "Lighthouse")});
        const QString title = s.screen->title();
        const QDateTime shown = s.screen->buoy()->dateFromWater;
        const int generation = s.screen->pages()->generation();
        QVERIFY(s.screen->map().pickStation("A1"));
        QTRY_VERIFY(requestsTo(*s.p, "A1.txt") > 0);
        QVERIFY(s.screen->map().pickStation("C1"));
        QTest::qWait(1200);
        QVERIFY(!s.screen->collecting());
        QVERIFY(s.screen->loadingVisible());
        QCOMPARE(s.finished, QList<bool>{true});
        QCOMPARE(s.screen->title(), title);
        QCOMPARE(s.screen->buoy()->dateFromWater, shown);
        QCOMPARE(s.screen->pages()->generation(), generation);
        QCOMPARE(titles(s.p->alerts()), QStringList());
        QCOMPARE(requestsTo(*s.p, "C1"), 0);
    }

    // The lightstation page comes late: until it is there, the title, the
    // update line, the ages and the pages stay the previous station's, under
    // the loading overlay; then they all change at once.
    void theNewStationShowsWhole_data() { modes(); }
    void theNewStationShowsWhole()
    {
        QFETCH(Mode, mode);
        Screen s(m_server, mode, {station("45007", "South", "Weather"), station("A1", "Alpha", "Weather")});
        QVERIFY(m_server.setRoutes(routesWith(
            {observationOf("A1", "ndbc/41002.txt"), late(kLightstationPage, mode == Mode::Serial ? 1000 : 1500)})));
        const QString title = s.screen->title();
        const QString updated = s.screen->updated();
        const QString observedAge = s.screen->observedAge();
        const QString forecastAge = s.screen->forecastAge();
        const int generation = s.screen->pages()->generation();
        QVERIFY(s.screen->map().pickStation("A1"));
        // Alpha's report and bulletin are in; the lightstation page is not.
        QTRY_VERIFY(s.screen->buoy()->dateFromWater.date() == QDate(2018, 8, 1));
        QTRY_VERIFY(s.screen->waveForecast() && s.screen->waveForecast()->source() != tw::WaveForecast::Source::None);
        QTest::qWait(200);
        QVERIFY(s.screen->collecting());
        // A swipe meanwhile does not rename what is shown.
        s.screen->pages()->setCurrentIndex(1);
        QCOMPARE(s.screen->title(), title);
        QCOMPARE(s.screen->updated(), updated);
        QCOMPARE(s.screen->observedAge(), observedAge);
        QCOMPARE(s.screen->forecastAge(), forecastAge);
        QCOMPARE(s.screen->pages()->generation(), generation);
        QVERIFY(s.screen->loadingVisible());
        s.settle(2);
        QCOMPARE(s.screen->title(), QStringLiteral("Alpha - A1"));
        QCOMPARE(s.screen->updated(), QStringLiteral("Last Updated: 08/01/18 10:10 AM EST"));
        QVERIFY(s.screen->observedAge() != observedAge);
        QCOMPARE(s.screen->pages()->generation(), generation + 1);
        QVERIFY(!s.screen->loadingVisible());
    }

    // Every request failing for want of a connection is said so; a station
    // that fails on its own keeps its own message (anObservationFailure...).
    void noConnectionIsSaidSo_data() { modes(); }
    void noConnectionIsSaidSo()
    {
        QFETCH(Mode, mode);
        const QJsonArray away{QJsonObject{{"hangUp", true}}};
        // Nothing kept: the screen has nothing to show.
        {
            QVERIFY(m_server.setRoutes(away));
            Screen s(m_server, mode);
            QCOMPARE(s.finished, QList<bool>{false});
            QCOMPARE(titles(s.p->alerts()), QStringList{BuoyScreen::kNoConnectionTitle});
            QCOMPARE(s.p->alerts().message(), QString::fromUtf8(BuoyScreen::kNoConnectionMessage));
        }
        // Kept reports: shown, marked, and the same title once.
        QVERIFY(m_server.setRoutes(FixtureServer::demoRoutes()));
        Screen s(m_server, mode);
        QVERIFY(m_server.setRoutes(away));
        s.screen->refreshButton();
        s.settle(2);
        QCOMPARE(s.finished, (QList<bool>{true, true}));
        QVERIFY(s.screen->offline().startsWith(QStringLiteral("Offline")));
        QCOMPARE(titles(s.p->alerts()), QStringList{BuoyScreen::kNoConnectionTitle});
        QCOMPARE(s.p->alerts().message(), QString::fromUtf8(BuoyScreen::kNoConnectionKeptMessage));
    }

    // A station none of whose reports was ever read is named, said to have
    // no report, and shows no value as a reading: whether its service is out
    // of reach (marked offline) or it fails on its own.
    void aStationNeverReadShowsNoReading_data()
    {
        QTest::addColumn<QJsonArray>("routes");
        QTest::addColumn<QString>("alert");
        QTest::addColumn<QString>("offline");
        QTest::newRow("no connection") << QJsonArray{QJsonObject{{"hangUp", true}}}
                                       << QString::fromUtf8(BuoyScreen::kNoConnectionTitle)
                                       << QString::fromUtf8(BuoyScreen::kNoReportKept);
        QTest::newRow("the station fails")
            << routesWith(
                   {QJsonObject{{"host", "www.ndbc.noaa.gov"}, {"pathPattern", "/data/realtime2/.*"}, {"status", 404}}})
            << QString::fromUtf8(BuoyScreen::kErrorTitle) << QString();
    }
    void aStationNeverReadShowsNoReading()
    {
        QFETCH(QJsonArray, routes);
        QFETCH(QString, alert);
        QFETCH(QString, offline);
        QVERIFY(m_server.setRoutes(routes));
        Screen s(m_server, Mode::Concurrent);
        QCOMPARE(s.finished, QList<bool>{false});
        QCOMPARE(titles(s.p->alerts()), QStringList{alert});
        QCOMPARE(s.screen->title(), QStringLiteral("SOUTH MICHIGAN (EXAMPLE) - 45007"));
        QCOMPARE(s.screen->updated(), QString::fromUtf8(BuoyScreen::kNoReportYet));
        QCOMPARE(s.screen->offline(), offline);
        QVERIFY(s.screen->observedAge().isEmpty());
        const QVariantMap summary = s.page(0)->summary();
        for (const char* value : {"weatherTempLabel", "surfSpotLabel", "sigWvHLabel", "windSwellLabel",
                                  "totalEnergyLabel", "maxEnergy1Label", "maxEnergy2Label"})
            QCOMPARE(summary.value(value).toString(), QStringLiteral("--"));
        QVERIFY(!summary.value("noReportLabel").toString().isEmpty());
        // The first report read puts the readings and their time in place.
        QVERIFY(m_server.setRoutes(FixtureServer::demoRoutes()));
        s.screen->refreshButton();
        s.settle(2);
        QCOMPARE(s.finished.last(), true);
        QVERIFY(s.screen->updated().startsWith(QStringLiteral("Last Updated: ")));
        QVERIFY(s.screen->offline().isEmpty());
        QVERIFY(s.page(0)->summary().value("noReportLabel").toString().isEmpty());
        QVERIFY(s.page(0)->summary().value("windSwellLabel").toString() != QStringLiteral("--"));
    }

    // A collection that ends while another tab is in front keeps its alert
    // until this screen is shown again.
    void alertsWaitUntilTheScreenIsShown()
    {
        Screen s(m_server, Mode::Concurrent);
        QVERIFY(m_server.setRoutes(QJsonArray{QJsonObject{{"hangUp", true}}}));
        s.screen->viewDidDisappear();
        s.screen->refreshButton();
        s.settle(2);
        QVERIFY(titles(s.p->alerts()).isEmpty());
        s.screen->viewDidAppear();
        QCOMPARE(titles(s.p->alerts()), QStringList{BuoyScreen::kNoConnectionTitle});
        QCOMPARE(s.p->alerts().message(), QString::fromUtf8(BuoyScreen::kNoConnectionKeptMessage));
        s.screen->viewDidAppear();
        QCOMPARE(s.p->alerts().shown().size(), 1); // once
    }

    // Both bulletins answer 200 once; every answer is kept, whichever
    // bulletin comes first, so refreshes with nothing new are all 304s.
    void refreshesWithNothingNewAreAllNotModified_data()
    {
        QTest::addColumn<int>("firstMs");
        QTest::addColumn<int>("secondMs");
        QTest::newRow("the second bulletin answers last") << 0 << 400;
        QTest::newRow("the first bulletin answers last") << 400 << 0;
        QTest::newRow("together") << 0 << 0;
    }
    void refreshesWithNothingNewAreAllNotModified()
    {
        QFETCH(int, firstMs);
        QFETCH(int, secondMs);
        // At the test's clock the first source is the 18z run, the second the 12z.
        auto bulletin = [](const char* cycle, int ms) {
            return late(QJsonObject{{"host", "nomads.ncep.noaa.gov"},
                                    {"pathPattern", QStringLiteral(".*/%1/wave/.*/gfswave\\.45007\\.bull").arg(cycle)},
                                    {"file", "wavemodel/gfswave.44097.bull"}},
                        ms);
        };
        QVERIFY(m_server.setRoutes(routesWith({bulletin("18", firstMs), bulletin("12", secondMs)})));
        m_server.clearLog();
        // Ten refreshes at test speed; the pace of requests is not what is tested here.
        Screen s(m_server, Mode::Concurrent, {}, {}, QJsonObject{{"requestsPerHostPerSecond", 0}});
        // Until every request has ended, also those the screen no longer waits for.
        auto quiet = [&s] { return QTest::qWaitFor([&s] { return !s.p->http().busy(); }, 10000); };
        QVERIFY(quiet());
        QCOMPARE(s.screen->waveForecast()->source(), tw::WaveForecast::Source::First);
        int bulletins = 0;
        for (const QJsonValue& e : m_server.log()) bulletins += e["host"] == "nomads.ncep.noaa.gov" ? 1 : 0;
        QCOMPARE(bulletins, 2);

        for (int i = 0; i < 10; ++i) {
            m_server.clearLog();
            s.screen->refreshButton();
            s.settle(i + 2);
            QVERIFY(quiet());
            QCOMPARE(s.finished.last(), true);
            const QJsonArray log = m_server.log();
            QStringList notNotModified;
            bulletins = 0;
            for (const QJsonValue& e : log) {
                bulletins += e["host"] == "nomads.ncep.noaa.gov" ? 1 : 0;
                if (e["status"].toInt() != 304)
                    notNotModified << QStringLiteral("%1 %2").arg(e["status"].toInt()).arg(e["path"].toString());
            }
            QVERIFY2(notNotModified.isEmpty(),
                     qPrintable(QStringLiteral("refresh %1: %2").arg(i + 1).arg(notNotModified.join(", "))));
            QCOMPARE(bulletins, 2);
            QVERIFY(log.size() >= 4); // the reports, two bulletins, the lightstation page
        }
    }

    void theTitleShowsTheCalendarYear()
    {
        QVERIFY(m_server.setRoutes(routesWith({QJsonObject{
            {"host", "www.ndbc.noaa.gov"},
            {"path", "/data/realtime2/45007.txt"},
            {"body", "#YY  MM DD hh mm WDIR WSPD GST  WVHT   DPD   APD MWD   PRES  ATMP  WTMP  DEWP  VIS PTDY  TIDE\n"
                     "#yr  mo dy hr mn degT m/s  m/s     m   sec   sec degT   hPa  degC  degC  degC  nmi  hPa    ft\n"
                     "2024 12 30 15 00 210 5.1 7.0 1.2 8 6.2 270 1013.2 -1.5 12.3 15.1 MM -1.3 MM\n"}}})));
        Screen s(m_server, Mode::Concurrent);
        QCOMPARE(s.screen->updated(), QStringLiteral("Last Updated: 12/30/24 10:00 AM EST"));
        // Seen at the test's clock (2018): a report from the future has no age.
        QCOMPARE(s.screen->observedAge(), QString());
        const QVariantMap summary = s.page(0)->summary();
        QCOMPARE(summary.value("weatherTempLabel").toString(), QStringLiteral("54.1"));
        QCOMPARE(summary.value("surfSpotLabel").toString(), QStringLiteral("29.3"));
        QCOMPARE(summary.value("windSwellLabel").toString(), QStringLiteral("29.92"));
        QCOMPARE(summary.value("totalEnergyLabel").toString(), QStringLiteral("10"));
        QCOMPARE(summary.value("maxEnergy2Label").toString(), QStringLiteral("Gusting to 14 kts"));
    }

    void viewingTheStationPagesGreysTheTitle()
    {
        Screen s(m_server, Mode::Concurrent);
        QCOMPARE(s.screen->updatedColor(), QStringLiteral("darkGray"));
        s.screen->pages()->setCurrentIndex(1);
        QCOMPARE(s.screen->updatedColor(), QStringLiteral("lightGray"));
        QCOMPARE(s.screen->title(), QStringLiteral("SOUTH MICHIGAN (EXAMPLE) - 45007"));
    }

    void flipAndTerms()
    {
        Screen s(m_server, Mode::Concurrent);
        QCOMPARE(s.screen->flipImage(), QStringLiteral("hamburger"));
        QVERIFY(!s.screen->isList() && !s.screen->isMap());
        s.screen->flip();
        QVERIFY(s.screen->isList() && !s.screen->isMap());
        QCOMPARE(s.screen->flipImage(), QStringLiteral("bluemapicon"));
        QCOMPARE(s.screen->stations().size(), 172);
        s.screen->flip();
        QVERIFY(!s.screen->isList() && s.screen->isMap());
        QCOMPARE(s.screen->flipImage(), QStringLiteral("hamburger"));
        // A row of the list picks like the pin's arrow.
        const QVariantList rows = s.screen->stations();
        const int row = int(std::find_if(rows.cbegin(), rows.cend(),
                                         [](const QVariant& v) { return v.toMap().value("number") == "45005"; }) -
                            rows.cbegin());
        QVERIFY(row < rows.size());
        s.screen->pickRow(row);
        QTRY_COMPARE(s.finished.size(), 2);
        QCOMPARE(s.installation("glNumber").toString(), QStringLiteral("45005"));
        QSignalSpy dismissed(s.screen.get(), &BuoyScreen::dismiss);
        s.screen->termsScreenDidAgree();
        QCOMPARE(s.installation("agreeTCC").toBool(), true);
        QCOMPARE(dismissed.size(), 1);
    }

    // The screen asks for the terms each time it comes to the front until
    // they are agreed; agreeing on the forecast screen counts too.
    void theTermsAreAskedForUntilAgreed_data()
    {
        QTest::addColumn<QVariant>("agreeTCC");
        QTest::addColumn<bool>("aagreeKZD2");
        QTest::addColumn<bool>("asked");
        QTest::newRow("nothing agreed") << QVariant() << false << true;
        QTest::newRow("agreed here") << QVariant(true) << false << false;
        QTest::newRow("agreed on the forecast screen") << QVariant() << true << false;
        QTest::newRow("here false, forecast screen true") << QVariant(false) << true << false;
    }
    void theTermsAreAskedForUntilAgreed()
    {
        QFETCH(QVariant, agreeTCC);
        QFETCH(bool, aagreeKZD2);
        QFETCH(bool, asked);
        QVariantMap installation;
        if (agreeTCC.isValid()) installation["agreeTCC"] = agreeTCC;
        Screen s(m_server, Mode::Concurrent, {}, installation);
        if (aagreeKZD2) s.p->defaults().setBool("aagreeKZD2", true);
        QSignalSpy segues(s.screen.get(), &BuoyScreen::performSegue);
        QSignalSpy dismissed(s.screen.get(), &BuoyScreen::dismiss);
        s.screen->viewDidAppear();
        QCOMPARE(segues.size(), asked ? 1 : 0);
        if (!asked) return;
        QCOMPARE(segues.first().first().toString(), QStringLiteral("showTC"));
        s.screen->viewDidAppear(); // back after a look at the other tab: asked again
        QCOMPARE(segues.size(), 2);
        s.screen->terms()->agreeAction();
        QCOMPARE(dismissed.size(), 1);
        QCOMPARE(s.installation("agreeTCC"), QVariant(true));
        // The forecast screen's own agreement stays its own.
        QVERIFY(!s.p->defaults().boolValue("aagreeKZD2"));
        s.screen->viewDidAppear();
        QCOMPARE(segues.size(), 2);
    }

    void shownBeforeStartUpTheTermsWaitForIt()
    {
        TestPlatform p(m_server.prefix(), kNow);
        BuoyScreen screen(*p);
        QSignalSpy segues(&screen, &BuoyScreen::performSegue);
        screen.attach();
        screen.viewDidAppear();
        QCOMPARE(segues.size(), 0);
        QVERIFY(p->embeddedBackend().open());
        screen.setReady();
        QCOMPARE(segues.size(), 1);
        QCOMPARE(segues.first().first().toString(), QStringLiteral("showTC"));
    }

    // ---- the page row

    void resetsAndPageReports()
    {
        TestPlatform p;
        RowParent parent(*p);
        parent.record.lightstationTitles = {"One", "Two"};
        tw::BuoyPageRow row(*p, parent);
        row.viewDidLoad();
        QCOMPARE(row.numberOfPages(), 3);
        QCOMPARE(row.indexBefore(0), -1);
        QCOMPARE(row.indexAfter(2), -1);
        row.backToInitialView(0);
        QCOMPARE(row.numberOfPages(), 4);
        row.backToInitialView(std::nullopt);
        QCOMPARE(row.numberOfPages(), 4);
        row.backToInitialView(2);
        QCOMPARE(row.numberOfPages(), 6);
        for (int i : {3, 4, 5, 1, 0}) row.setCurrentIndex(i);
        QCOMPARE(parent.reports, (QStringList{"section 0", "section 1", "buoy", "buoy", "buoy"}));
        // A reset goes back to page 0 without a report.
        row.setCurrentIndex(5);
        parent.reports.clear();
        row.showingWeatherOnly(2);
        QCOMPARE(row.numberOfPages(), 3);
        QCOMPARE(row.currentIndex(), 0);
        QVERIFY(parent.reports.isEmpty());
        // Every request makes a new page.
        QVERIFY(row.pageAt(1) != row.pageAt(1));
        QVERIFY(!row.pageAt(3));
    }

    void pagesShowTheirPanel()
    {
        TestPlatform p;
        tw::BuoyObservations record(*p);
        record.lightstationTitles = {"Egg Island"};
        record.lightstationBulletins = {{"Fog 10 CLM RPLD", "</pre>", "<h3>Next</h3>"}};
        auto page = [&](int index, int count) {
            auto* pg = new tw::BuoyStationPage(*p, &record, index, count, &record);
            pg->viewDidLoad();
            return pg;
        };
        auto* summary = page(0, 3);
        QCOMPARE(summary->panel(), QStringLiteral("summary"));
        QVERIFY(!summary->staffLabelsVisible()); // the anonymous user has no name
        QVERIFY(!summary->weatherButtonVisible());
        // An empty record: no value reads as a reading, and the page says why.
        const QVariantMap s = summary->summary();
        for (const char* value : {"weatherTempLabel", "surfSpotLabel", "sigWvHLabel", "windSwellLabel",
                                  "totalEnergyLabel", "maxEnergy1Label", "maxEnergy2Label"})
            QCOMPARE(s.value(value).toString(), QStringLiteral("--"));
        QCOMPARE(s.value("noReportLabel").toString(), QString::fromUtf8(tw::BuoyStationPage::kNoReport));
        QCOMPARE(s.value("airTempLabel").toString(), QStringLiteral("Swipe me ->"));
        QCOMPARE(s.value("currentWindLabel").toString(), QStringLiteral("Water Temp (\u2109)"));
        // The trend of an empty record: nothing plotted.
        auto* trend = page(1, 3);
        QVERIFY(trend->trendVisible() && !trend->summaryVisible());
        QCOMPARE(trend->trendChart()->count(), 0);
        QCOMPARE(trend->trendChart()->chart().y.length, 0.0);
        QVERIFY(page(2, 3)->ratePanelVisible());
        auto* light = page(3, 5);
        QCOMPARE(light->lightstationTitle(), QStringLiteral("Egg Island"));
        QCOMPARE(light->lightstationLines(), QStringList{"Fog 10 CLM RPLD"});
        QVERIFY(page(4, 5)->noteText().startsWith("The wave model has no current forecast"));
        // A page past the sections and before the last touches nothing.
        auto* empty = page(5, 7);
        QVERIFY(empty->lightstationTitle().isEmpty() && empty->noteText().isEmpty() && !empty->summaryVisible());
    }

    // ---- the summary and the trend

    void summaryTexts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        namespace s = tw::buoysummary;
        QTest::newRow("water 12.3") << s::fahrenheit("12.3") << "54.1";
        QTest::newRow("water 0.0") << s::fahrenheit("0.0") << "--";
        QTest::newRow("water --") << s::fahrenheit("--") << "--";
        QTest::newRow("air -1.5") << s::fahrenheit("-1.5") << "29.3";
        QTest::newRow("waves") << s::waveHeight("1.2", "8s", "270\u00B0") << "3.9 @ 8s 270\u00B0";
        QTest::newRow("waves without direction") << s::waveHeight("1.2", "8s", "") << "3.9 @ 8s ";
        QTest::newRow("waves 0.0") << s::waveHeight("0.0", "8s", "270") << "--";
        QTest::newRow("waves --") << s::waveHeight("--", "--", "") << "--";
        QTest::newRow("pressure") << s::pressure("1013.2") << "29.92";
        QTest::newRow("pressure --") << s::pressure("--") << "--";
        QTest::newRow("wind") << s::windSpeed("5.1") << "10";
        QTest::newRow("wind --") << s::windSpeed("--") << "--";
        QTest::newRow("gust") << s::gust("7.0") << "Gusting to 14 kts";
        QTest::newRow("gust --") << s::gust("--") << "--";
        QTest::newRow("huge") << s::windSpeed("1e300") << "0";
    }
    void summaryTexts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    void trendChart()
    {
        const QDateTime t0(QDate(2024, 5, 17), QTime(18, 5), QTimeZone::utc());
        QVariantList history;
        for (int i = 0; i < 12; ++i) history.append(historyEntry(t0.addSecs(3600 * i), 0.5f + i * 0.01f, 8, 270));
        // Below 1 foot: swellMax 4.x does not reach above windMax 4.0.
        tw::Chart c = tw::buoyTrendChart(history, 4.61f, 4.0f, -5 * 3600);
        QCOMPARE(c.y, (tw::ChartRange{0, 4.0}));
        QCOMPARE(c.x, (tw::ChartRange{0, 12}));
        QCOMPARE(c.points.size(), 12);
        QCOMPARE(c.title, QStringLiteral("Swell Height Trend"));
        // 13:05 and 00:05 local on a twelve-hour clock, with AM or PM.
        QCOMPARE(c.xAxis.labels.at(0).text, QStringLiteral("1:05 PM"));
        QCOMPARE(c.xAxis.labels.at(11).text, QStringLiteral("12:05 AM"));
        QCOMPARE(c.xAxis.majorTicks.size(), 12);
        history[1] = historyEntry(QDateTime(QDate(2024, 5, 18), QTime(5, 50), QTimeZone::utc()), 6.56f, 8, 270);
        c = tw::buoyTrendChart(history, 6.56f + 4.0f, 4.0f, -5 * 3600);
        QCOMPARE(c.xAxis.labels.at(1).text, QStringLiteral("12:50 AM"));
        QCOMPARE(float(c.y.length), 10.56f);
        QCOMPARE(c.yAxis.title, QStringLiteral("Wave Height (ft)"));
        QCOMPARE(c.xAxis.title, QStringLiteral("Time"));
    }

    void trendTouchTitles()
    {
        const QDateTime t(QDate(2024, 5, 17), QTime(18, 5), QTimeZone::utc());
        const QStringList t1 = tw::buoyTrendTitles(
            {historyEntry(t, 4.92f, 8, 270), historyEntry(t, 4.92f, 8, 0), historyEntry(t, 0, 0, 0)});
        QCOMPARE(t1, (QStringList{"4.92ft @ 8s 270\u00BA", "4.92ft @ 8s", "0ft @ 0s"}));
        tw::ChartModel m;
        m.setChart(tw::buoyTrendChart({historyEntry(t, 4.92f, 8, 270)}, 8.92f, 4.0f, 0), t1.mid(0, 1), "%1");
        m.touch(0);
        QCOMPARE(m.title(), QStringLiteral("4.92ft @ 8s 270\u00BA"));
        QCOMPARE(m.chart().titlePoints, 14.0);
        // Odd values draw without trouble.
        QCOMPARE(tw::buoyTrendTop(std::nanf(""), 4.0f), 4.0);
        QCOMPARE(tw::buoyTrendTop(std::nullopt, std::nullopt), 0.0);
        QCOMPARE(tw::buoyTrendTitles({QVariant(), QVariant(5)}).size(), 2);
    }
};

QTEST_MAIN(TestBuoyScreen)
#include "tst_buoy_screen.moc"
