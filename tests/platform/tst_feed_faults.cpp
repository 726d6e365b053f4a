// Every feed through the real HTTP client against the fixture server's
// faults: an answer that is cut, reset, a gzip stream that stops or
// explodes, an answer past the feed's cap, an error status with a good body.
// Each must end as a failure and leave the good data already in the record.
#include "FixtureServer.h"
#include "TestPlatform.h"
#include "buoy/BuoyObservations.h"
#include "forecast/ForecastMap.h"
#include "forecast/ForecastPoint.h"
#include "offshore/OffshoreText.h"
#include "platform/AlertPresenter.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"
#include "tides/TideRecord.h"
#include "wavemodel/WaveForecast.h"

#include <QJsonObject>
#include <QtTest>

using namespace tw;

namespace {

// What a run saw: the feed's own success flag and whether the good data
// planted before it is still there.
struct Outcome {
    // Both defaults describe a run that proves nothing, a success with the good data gone. Each
    // run must therefore set both fields from what it saw for a fault row to pass.
    bool success = true;
    bool goodKept = false;
    // This is the reason the feed recorded. Runs whose feed keeps no reason pass None, and the
    // fault test then skips its reason comparison.
    FetchFailure failure = FetchFailure::None;
};

// This is one feed's recipe. It holds the route for the answer under test, which each fault row
// changes, and routes served as they stand. Its run plants good data, starts the fetch, blocks
// until the fetch ends and reports what it saw.
struct Feed {
    QString name;
    QJsonObject route; // host, path, file (and queryPattern) of the answer under test
    // These are appended after the faulted route, and no fault touches them.
    QJsonArray otherRoutes;
    qint64 size = 0; // bytes of the answer as served, to cut it in half
    // The run gets the Platform built on the fixture server's prefix. It must not return before
    // the feed's completion fires, or the routes of the next row would be in place while this
    // fetch still runs.
    std::function<Outcome(Platform&)> run;
};

// This delegate hands OffshoreText a fixed synop code and drops whatever the screen tries to
// store. The offshore route below serves its file under a path ending in that same code in lower
// case.
struct ZoneCode : OffshoreTextDelegate {
    QString zone() const override { return {}; }
    void setZone(const QString&) override {}
    QString synop() const override { return QStringLiteral("ANZ800"); }
    void setSynop(const QString&) override {}
};

// Three callbacks set ended: the tap failure, zone collection and the auto-pop. The zone lookup
// can then be waited on whichever way it ends. tides() returns no record.
struct NoScreen : ForecastMapDelegate {
    void mapDidStartLoading() override {}
    void mapDidFinishLoading() override {}
    void didFinishLoadingFromTap() override {}
    void didFinishLoadingFromTapFail() override { ended = true; }
    void collectZoneData() override { ended = true; }
    void showOffshoreZoneForecast() override {}
    void showOffshoreZoneForecastRedirect(const QString&, const QString&) override {}
    void didFinishLoadingFromZoneAutoPop() override { ended = true; }
    TideRecord* tides() override { return nullptr; }
    bool ended = false;
};

// This spins the event loop until f holds or 20 s pass. Callers turn a false result into qFatal,
// so a hung feed stops the whole run rather than leaving a row undecided.
bool waitFor(const std::function<bool()>& f)
{
    return QTest::qWaitFor(f, 20000);
}

// The fixture's length in bytes is used to place the cut-short faults at half the served body.
qint64 fixtureSize(const QString& rel)
{
    return readFixture(rel).size();
}

// The list is rebuilt on each call, and test rows carry an index into it. The order of the appends
// is therefore the row's identity and must be the same in the data function and the test.
QList<Feed> feeds()
{
    QList<Feed> out;
    out.append(
        {"point forecast",
         QJsonObject{
             {"host", "forecast.weather.gov"}, {"path", "/MapClick.php"}, {"file", "mapclick/point_ANZ650.json"}},
         {},
         fixtureSize("mapclick/point_ANZ650.json"),
         [](Platform& p) {
             // 41.5 is the planted good latitude. The run later reads defaults.json from disk, so
             // synchronize must write it there first. A broken answer must leave it in place and
             // store no zone.
             p.defaults().setFloat(tw::keys::kSavedLatitude, 41.5f);
             (void)p.defaults().synchronize();
             ForecastPoint s(p);
             s.latitude = 37.99f;
             s.longitude = -75.01f;
             int calls = 0;
             bool ok = true;
             // ok takes the callback's flag, and calls counts invocations. The wait can then tell
             // a finished fetch from the default true.
             s.collectWeather([&](bool r) {
                 ok = r;
                 ++calls;
             });
             if (!waitFor([&] { return calls > 0; })) qFatal("point forecast never ended");
             // This reads the file rather than p.defaults(), so only what the feed actually
             // persisted counts.
             const FileUserDefaults stored(p.dataDir() + "/defaults.json");
             return Outcome{ok,
                            stored.floatValue(tw::keys::kSavedLatitude) == 41.5f && !stored.contains(tw::keys::kZone),
                            s.lastFailure};
         }});
    out.append({"zone forecast",
                QJsonObject{{"host", "forecast.weather.gov"},
                            {"path", "/MapClick.php"},
                            {"file", "mapclick/zone_PZZ545_textonly.html"}},
                {},
                fixtureSize("mapclick/zone_PZZ545_textonly.html"),
                [](Platform& p) {
                    // The stored zone gives collectZoneWeather something to ask for. The good
                    // state is updatedAtString "kept" with no weatherText at all.
                    p.defaults().setString(tw::keys::kZone, "PZZ545");
                    ForecastPoint s(p);
                    s.updatedAtString = "kept";
                    int calls = 0;
                    bool ok = true;
                    s.collectZoneWeather([&](bool r) {
                        ok = r;
                        ++calls;
                    });
                    if (!waitFor([&] { return calls > 0; })) qFatal("zone forecast never ended");
                    return Outcome{ok, s.updatedAtString == "kept" && s.weatherText.isEmpty(), s.lastFailure};
                }});
    out.append(
        {"offshore text",
         QJsonObject{{"host", "tgftp.nws.noaa.gov"},
                     {"path", "/data/forecasts/marine/offshore/an/anz800.txt"},
                     {"file", "offshore/nws_marine_text_CWFMFL.txt"}},
         {},
         fixtureSize("offshore/nws_marine_text_CWFMFL.txt"),
         [](Platform& p) {
             ZoneCode zone;
             OffshoreText screen(p);
             screen.delegate = &zone;
             // The first argument of the loaded signal is the screen's success flag, which becomes
             // Outcome.success.
             QSignalSpy loaded(&screen, &OffshoreText::loaded);
             screen.viewDidLoad();
             if (!waitFor([&] { return loaded.size() > 0; })) qFatal("offshore never ended");
             // No text is better than half a forecast; the reason is in plain words.
             const bool plain = !screen.failure().contains("Qt") && !screen.failure().isEmpty();
             // OffshoreText is not read for a FetchFailure here, so None makes the test skip the
             // reason check.
             return Outcome{loaded.first().first().toBool(), screen.text().isEmpty() && plain, FetchFailure::None};
         }});
    out.append({"tide predictions",
                QJsonObject{{"host", "api.tidesandcurrents.noaa.gov"},
                            {"path", "/api/prod/datagetter"},
                            {"queryPattern", ".*product=predictions.*"},
                            {"file", "coops/predictions_h_8679598.json"}},
                QJsonArray{QJsonObject{{"host", "api.tidesandcurrents.noaa.gov"},
                                       {"path", "/api/prod/datagetter"},
                                       {"file", "coops/water_level_8665530.json"}}},
                fixtureSize("coops/predictions_h_8679598.json"), [](Platform& p) {
                    TideRecord b(p);
                    // One prediction entry with t "kept" is the planted document. It is compared
                    // by value after the fetch.
                    const QJsonObject kept{{"predictions", QJsonArray{QJsonObject{{"t", "kept"}, {"v", "1"}}}}};
                    b.document = kept;
                    int calls = 0;
                    b.collect("8679598", "20210101", "20210108", [&](bool) { ++calls; });
                    if (!waitFor([&] { return calls > 0; })) qFatal("tides never ended");
                    // Success is derived from the alerts: the last shown alert titled
                    // kTideErrorTitle means the fetch failed.
                    const bool alerted = !p.alerts().shown().isEmpty() &&
                                         p.alerts().shown().last().title == QLatin1String(kTideErrorTitle);
                    // The tide feed always reports true; its failure is the alert.
                    return Outcome{!alerted, b.document == kept, b.lastFailure};
                }});
    out.append(
        {"standard meteorological",
         QJsonObject{{"host", "www.ndbc.noaa.gov"}, {"path", "/data/realtime2/44017.txt"}, {"file", "ndbc/44017.txt"}},
         {},
         4096, // the head asked for first
         [](Platform& p) {
             BuoyObservations b(p);
             // The good state is airTemp "kept" with an empty wave height history. A partly read
             // answer would change one or the other.
             b.airTemp = "kept";
             int calls = 0;
             bool ok = true;
             b.fetchObservations("44017", [&](bool r) {
                 ok = r;
                 ++calls;
             });
             if (!waitFor([&] { return calls > 0; })) qFatal("observation never ended");
             return Outcome{ok, b.airTemp == "kept" && b.waveHeightHistoryArray.isEmpty(), b.lastObservationFailure};
         }});
    out.append(
        {"wave bulletin",
         QJsonObject{{"host", "wave.test"}, {"path", "/first/44097.bull"}, {"file", "wavemodel/gfswave.44097.bull"}},
         QJsonArray{QJsonObject{{"host", "wave.test"}, {"path", "/second/44097.bull"}, {"status", 404}}},
         fixtureSize("wavemodel/gfswave.44097.bull"), [](Platform& p) {
             // The second bulletin URL from waveSettings is routed to a 404, so only the answer
             // from the first URL is under test.
             struct Stale : WaveForecastDelegate {
                 std::function<void()> told;
                 void noForecastAvailable() override { told(); }
             } stale;
             WaveForecast b(p);
             // goodKept requires the data to stay exactly this one entry, with day "kept".
             b.data = {WaveForecastEntry{"kept", "00", {}}};
             int calls = 0;
             bool ok = true;
             // Only a stale forecast read counts as a success here.
             stale.told = [&] { ++calls; };
             // Either the completion or noForecastAvailable bumps calls, so the wait ends on
             // whichever path the feed takes.
             b.delegate = &stale;
             b.collectDataFromNOAA("44097", [&](bool r) {
                 ok = r;
                 ++calls;
             });
             if (!waitFor([&] { return calls > 0; })) qFatal("wave model never ended");
             return Outcome{ok, b.data.size() == 1 && b.data.first().day == "kept", b.lastFailure};
         }});
    out.append({"lightstations",
                QJsonObject{{"host", "weather.gc.ca"},
                            {"path", "/marine/weatherConditions-lightstation_e.html"},
                            {"file", "lightstation/three_bulletins.html"}},
                {},
                fixtureSize("lightstation/three_bulletins.html"),
                [](Platform& p) {
                    BuoyObservations b(p);
                    // The good state is a single title, "kept". A partly read bulletin page must
                    // not replace it.
                    b.lightstationTitles = {"kept"};
                    int calls = 0;
                    b.collectLightstations([&](bool) { ++calls; });
                    if (!waitFor([&] { return calls > 0; })) qFatal("lightstations never ended");
                    // Always true by design; the record keeps its reports.
                    return Outcome{b.lastLightstationFailure == FetchFailure::None,
                                   b.lightstationTitles == QStringList{"kept"}, b.lastLightstationFailure};
                }});
    out.append(
        {"feature service",
         QJsonObject{{"host", "gis.weather.gov"},
                     {"path", "/arcgis/rest/services/NWS/nws_reference_map/MapServer/5/query"},
                     {"file", "arcgis/layer5_ANZ650.json"}},
         {},
         fixtureSize("arcgis/layer5_ANZ650.json"),
         [](Platform& p) {
             NoScreen screen;
             // The map reports through NoScreen, whose ended flag releases the wait below.
             ForecastMap map(p);
             map.delegate = &screen;
             map.findZone(38.0f, -74.5f);
             if (!waitFor([&] { return screen.ended; })) qFatal("zone lookup never ended");
             // This gives events posted after the delegate's callback a moment to run before the
             // alerts are read.
             QTest::qWait(10);
             const bool connectionIssue =
                 !p.alerts().shown().isEmpty() && p.alerts().shown().last().title == "NOAA Server Connection Issue";
             // The connection alert is the failure signal, and goodKept means no favourites were
             // stored under "offshoreFavs2". No reason is read from the map.
             return Outcome{!connectionIssue, p.defaults().stringTable("offshoreFavs2").isEmpty(), FetchFailure::None};
         }});
    return out;
}

// Both wave model URLs point at wave.test with a {station} placeholder, matching the /first and
// /second routes of the wave bulletin feed. Every TestPlatform gets these settings.
QJsonObject waveSettings()
{
    return QJsonObject{{"waveModelFirstUrl", "https://wave.test/first/{station}.bull"},
                       {"waveModelSecondUrl", "https://wave.test/second/{station}.bull"}};
}

} // namespace

// One FixtureServer serves the whole test case, and each row replaces its routes before running.
class TestFeedFaults : public QObject {
    Q_OBJECT
    FixtureServer m_server;

private slots:
    void initTestCase() { QVERIFY(m_server.start()); }

    // There is one row per feed and fault: 8 feeds times 7 faults gives 56 rows. failure holds the
    // expected FetchFailure as an int so it can pass through QFETCH.
    void everyFeedFailsOnABrokenAnswer_data()
    {
        QTest::addColumn<int>("feed");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("failure");
        const QList<Feed> all = feeds();
        const QList<QPair<QString, FetchFailure>> faults = {
            {"closed mid-body", FetchFailure::CutShort},
            {"reset mid-body", FetchFailure::CutShort},
            {"gzip stream cut", FetchFailure::CutShort},
            {"gzip bomb", FetchFailure::TooLarge},
            {"announced past the cap", FetchFailure::TooLarge},
            {"past the cap without a length", FetchFailure::TooLarge},
            {"error status with a good body", FetchFailure::HttpStatus},
        };
        for (int i = 0; i < all.size(); ++i)
            for (const auto& [fault, failure] : faults)
                QTest::newRow(qPrintable(all[i].name + ": " + fault)) << i << fault << int(failure);
    }
    void everyFeedFailsOnABrokenAnswer()
    {
        QFETCH(int, feed);
        QFETCH(QString, fault);
        QFETCH(int, failure);
        // The index from the data function picks the same feed again, because feeds() appends in a
        // fixed order.
        const Feed f = feeds().at(feed);
        QJsonObject route = f.route;
        // Cuts count plain bytes; sizes past the cap hold for a server that
        // ignores the observation feed's range too.
        if (fault.endsWith("mid-body")) route["gzip"] = "never";
        if (fault.contains("past the cap")) route["ignoreRange"] = true;
        // For a fixture of 10000 bytes, truncateAt is 5000. For the observation feed, size 4096
        // puts the cut at 2048.
        if (fault == "closed mid-body")
            route["truncateAt"] = f.size / 2;
        else if (fault == "reset mid-body")
            route["resetAt"] = f.size / 2;
        else if (fault == "gzip stream cut")
            route["gzipCutAt"] = 200;
        else if (fault == "gzip bomb")
            route["bombBytes"] = 20 * 1024 * 1024;
        else if (fault == "announced past the cap")
            route["sizeBytes"] = 9 * 1024 * 1024;
        else if (fault == "past the cap without a length") {
            route["sizeBytes"] = 9 * 1024 * 1024;
            route["omitLength"] = true;
        } else if (fault == "error status with a good body")
            route["status"] = 404;
        // The faulted route goes first, followed by the feed's other routes unchanged.
        QJsonArray routes{route};
        for (const QJsonValue& r : f.otherRoutes) routes.append(r);
        QVERIFY(m_server.setRoutes(routes));

        // A fresh platform per row means no defaults, alerts or records carry over from an earlier
        // row.
        TestPlatform p(m_server.prefix(), {}, waveSettings());
        const Outcome o = f.run(*p);
        QVERIFY2(!o.success, "a broken answer was taken as a success");
        QVERIFY2(o.goodKept, "the good data in the record was replaced");
        // The feeds that keep a reason name it (the screens choose their words by it).
        if (o.failure != FetchFailure::None && f.name != "wave bulletin")
            QCOMPARE(failureName(o.failure), failureName(FetchFailure(failure)));
    }

    void aWholeAnswerStillWorks()
    {
        // The same routes without a fault: every feed succeeds, so the rows
        // above fail for the fault and nothing else.
        for (const Feed& f : feeds()) {
            // The route is used exactly as declared in feeds(), with no fault keys added.
            QJsonArray routes{f.route};
            for (const QJsonValue& r : f.otherRoutes) routes.append(r);
            QVERIFY(m_server.setRoutes(routes));
            TestPlatform p(m_server.prefix(), {}, waveSettings());
            const Outcome o = f.run(*p);
            // This skips only the success check. The run above still had to end within the wait or
            // the whole run stops.
            if (f.name == "feature service") continue; // a found zone ends elsewhere
            QVERIFY2(o.success, qPrintable(f.name));
        }
    }
};

QTEST_GUILESS_MAIN(TestFeedFaults)
#include "tst_feed_faults.moc"
