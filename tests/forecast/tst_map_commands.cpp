// The zone lookup and the tap road through the fixture server, as
// `tidewren-cli zone-lookup` and `tidewren-cli tap` run them.
#include "CliRunner.h"
#include "FixtureServer.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Query path of one numbered map layer; layer() fills %1, so the routes and the request URLs
// checked below differ only in that number.
const QString kLayerPath = QStringLiteral("/arcgis/rest/services/NWS/nws_reference_map/MapServer/%1/query");

// Builds one fixture-server route: a request to that host and layer's query path is answered with
// the named file from the fixture folder. For example, layer(5, "empty.json") serves
// arcgis/empty.json for layer 5.
QJsonObject layer(int n, const QString& file)
{
    return QJsonObject{{"host", "gis.weather.gov"}, {"path", kLayerPath.arg(n)}, {"file", "arcgis/" + file}};
}

// Reduces the recorded calls to their names in order, so a test compares the sequence of handler
// calls without their arguments; a value that is not an array gives an empty list.
QStringList callNames(const QJsonValue& calls)
{
    QStringList out;
    for (const QJsonValue& c : calls.toArray()) out << c["name"].toString();
    return out;
}

// Same reduction for alerts, keeping each title in order; messages and buttons are checked
// separately where they matter.
QStringList alertTitles(const QJsonValue& alerts)
{
    QStringList out;
    for (const QJsonValue& a : alerts.toArray()) out << a["title"].toString();
    return out;
}

} // namespace

// Runs the command-line tool as a child process against one fixture server shared by every test
// function. Each test replaces the server's routes before it runs the tool, and m_env points the
// child at the server and at the settings file.
class TestMapCommands : public QObject {
    Q_OBJECT
    FixtureServer m_server;
    // Environment given to each runCli that must reach the fixture server; it is filled once in
    // initTestCase, which QtTest runs before any test.
    QProcessEnvironment m_env;
    // Holds the settings file written in initTestCase. It lives as long as the test object because
    // the child reads that file by path on every run.
    QTemporaryDir m_settingsDir;

    // Replaces the routes with the given layers and runs zone-lookup for the fixed point 41.5,
    // -70.7 in dir. Extra arguments such as --second-stage go after the coordinates.
    CliResult lookup(const QString& dir, const QJsonArray& layers, const QStringList& extra = {})
    {
        m_server.setRoutes(layers);
        return runCli(dir, QStringList{"zone-lookup", "41.5", "-70.7"} + extra, m_env);
    }

private slots:
    void initTestCase()
    {
        // Every later test needs the server running; its prefix is then handed to the child
        // through the environment.
        QVERIFY(m_server.start());
        m_env.insert("TIDEWREN_SERVICE_PREFIX", m_server.prefix());
        // Fixes the child's time zone, so nothing it prints depends on the zone of the machine
        // running the tests.
        m_env.insert("TZ", "UTC");
        // These answers are in the old feature service's layout: only it is asked.
        const QString settings = m_settingsDir.filePath("settings.json");
        QFile f(settings);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"featureServiceHost": "gis.weather.gov"})");
        f.close();
        // The child finds the settings file written above through this variable.
        m_env.insert("TIDEWREN_SETTINGS", settings);
    }

    // All three layers answer empty, so the lookup walks its whole chain of layers and fails. The
    // test checks the exact text of the first query and the order in which the layers are asked.
    void webMercatorQueryText()
    {
        QTemporaryDir dir;
        const CliResult r =
            lookup(dir.path(), {layer(5, "empty.json"), layer(6, "empty.json"), layer(8, "empty.json")});
        // Ends in "Error - No Forecast Found": a failure, said on stderr.
        QCOMPARE(r.exitCode, 1);
        // Passing stderr as the message shows the child's output when this check fails.
        QVERIFY2(r.err.contains("error: the road ended in the alert 'Error - No Forecast Found'"), r.err.constData());
        // requests lists every URL the child asked, in order, so index 0 is the first layer-5
        // query.
        const QString first = r.value()["requests"][0].toString();
        // Compared as one literal: the six-decimal coordinates, every parameter including the
        // empty ones, and their order are all part of the expected text, so any change to how the
        // query is built fails here.
        QCOMPARE(first, QStringLiteral("https://gis.weather.gov/arcgis/rest/services/NWS/nws_reference_map/MapServer/5/"
                                       "query?geometryType=esriGeometryPoint&geometry=-7870287.500000,5086373.500000"
                                       "&inSR=102100&bboxSR=&spatialRel=esriSpatialRelIntersects&outFields=*"
                                       "&returnGeometry=true&outSR=&returnIdsOnly=false&returnCountOnly=false"
                                       "&returnDistinctValues=false&f=json"));
        // Inland or abroad: layers 5, 6, then 8 and 5 again, then the error.
        QStringList layers;
        // Keeps the text between /MapServer/ and the next slash; for example,
        // ".../MapServer/8/query?..." gives "8".
        for (const QJsonValue& u : r.value()["requests"].toArray())
            layers << u.toString().section("/MapServer/", 1).section('/', 0, 0);
        QCOMPARE(layers, (QStringList{"5", "6", "8", "5"}));
        // A failed lookup reports only the tap-fail call and no forecast call.
        QCOMPARE(callNames(r.value()["calls"]), QStringList{"didFinishLoadingFromTapFail"});
        QCOMPARE(alertTitles(r.value()["alerts"]), QStringList{"Error - No Forecast Found"});
        // Only a fragment of the alert body is checked, so the rest of its wording can change.
        QVERIFY(r.value()["alerts"][0]["message"].toString().contains("support@tidewren.app and I will submit"));
    }

    // Runs the same lookup twice in one data directory. This shows the offshore favourites list is
    // deduplicated across runs: after the second run it still holds one entry.
    void coastalZoneServedByAnOffshoreZone()
    {
        QTemporaryDir dir;
        const QJsonArray routes{layer(5, "layer5_AMZ372.json")};
        // The second pass reuses dir, so the favourites stored by the first run are present when
        // the same zone is added again.
        for (int run = 0; run < 2; ++run) {
            const CliResult r = lookup(dir.path(), routes);
            QCOMPARE(r.exitCode, 0);
            const QJsonArray calls = r.value()["calls"].toArray();
            QCOMPARE(callNames(calls),
                     (QStringList{"showOffshoreZoneForecastRedirect", "didFinishLoadingFromZoneAutoPop"}));
            // The redirect receives the coastal zone's name first, then the name of the offshore
            // zone it hands over to.
            QCOMPARE(calls[0]["arguments"].toArray(),
                     (QJsonArray{"Coastal waters from Surf City to Cape Fear NC out 20 nm - AMZ372",
                                 "Cape Fear to 31N to 1000 FM"}));
            // The same tap again adds no second entry.
            QCOMPARE(r.value()["offshoreFavs2"].toArray(),
                     (QJsonArray{QJsonArray{"Cape Fear to 31N to 1000 FM", "ANZ899", "ANZ835"}}));
        }
    }

    // Layer 5 is empty and layer 6 holds an offshore zone, so the lookup hands over straight to
    // showOffshoreZoneForecast with no redirect step. The stored zone codes come out in lower case
    // here.
    void offshoreZoneFoundInEitherCase()
    {
        QTemporaryDir dir;
        const CliResult r = lookup(dir.path(), {layer(5, "empty.json"), layer(6, "layer6_GMZ013.json")});
        QCOMPARE(r.exitCode, 0); // the offshore hand-over
        QCOMPARE(callNames(r.value()["calls"]),
                 (QStringList{"showOffshoreZoneForecast", "didFinishLoadingFromZoneAutoPop"}));
        QCOMPARE(r.value()["offshoreFavs2"].toArray(),
                 (QJsonArray{
                     QJsonArray{"N Central Gulf including Flower Garden Banks Marine Sanctuary", "gmz001", "gmz013"}}));
    }

    // An offshore feature whose link is null counts as no forecast: there is no hand-over, nothing
    // is stored in the favourites, and the run exits 1.
    void offshoreFeatureWithoutLink()
    {
        QTemporaryDir dir;
        const CliResult r = lookup(dir.path(), {layer(5, "empty.json"), layer(6, "layer6_null_url.json")});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(callNames(r.value()["calls"]), QStringList{"didFinishLoadingFromTapFail"});
        QCOMPARE(alertTitles(r.value()["alerts"]), QStringList{"Error - No Forecast Found"});
        QCOMPARE(r.value()["offshoreFavs2"].toArray().size(), 0);
    }

    // Layers 5 and 6 are empty and layer 8 holds a zone link. The tool loads the zone forecast for
    // PZZ545 and shows a single notice that the point forecast was unavailable.
    void zoneLinkOfLayer8LoadsTheZone()
    {
        QTemporaryDir dir;
        const CliResult r =
            lookup(dir.path(), {layer(5, "empty.json"), layer(6, "empty.json"), layer(8, "layer8_PZZ545.json")});
        QCOMPARE(r.exitCode, 0); // the zone forecast
        QCOMPARE(callNames(r.value()["calls"]), QStringList{"collectZoneData"});
        QCOMPARE(r.value()["zone"].toString(), QStringLiteral("PZZ545"));
        QCOMPARE(alertTitles(r.value()["alerts"]),
                 QStringList{"'Point' Forecast\nUnavailable\n\nDisplaying 'Zone' Forecast Instead"});
        // Button order is part of the contract: the opt-out button comes first, OK second.
        QCOMPARE(r.value()["alerts"][0]["buttons"].toArray(), (QJsonArray{"Don't show this message again", "OK"}));
        // One stderr line per alert, its line breaks written as \n.
        QVERIFY2(r.err.contains("alert: 'Point' Forecast\\nUnavailable\\n\\nDisplaying 'Zone' Forecast Instead\n"),
                 r.err.constData());

        // Told not to show it again, the zone loads without the notice.
        QCOMPARE(runCli(dir.path(), {"defaults", "set", "dontshowpointzone", "true"}).exitCode, 0);
        // --second-stage starts at the layer-8 step, so only that route is given. The run shows
        // that the stored flag suppresses the notice.
        const CliResult quiet = lookup(dir.path(), {layer(8, "layer8_PZZ545.json")}, {"--second-stage"});
        QCOMPARE(callNames(quiet.value()["calls"]), QStringList{"collectZoneData"});
        QCOMPARE(quiet.value()["alerts"].toArray().size(), 0);
    }

    // The zone comes out as ANZ650 even though layer 8 is routed empty, which shows the code was
    // taken from the layer-5 answer.
    void coastalZoneWithoutRedirectGoesToTheSecondStage()
    {
        QTemporaryDir dir;
        // Layer 5 answers for both stages: its zone link carries the code.
        const CliResult r = lookup(dir.path(), {layer(5, "layer5_ANZ650.json"), layer(8, "empty.json")});
        QCOMPARE(callNames(r.value()["calls"]), QStringList{"collectZoneData"});
        QCOMPARE(r.value()["zone"].toString(), QStringLiteral("ANZ650"));
    }

    // A layer-8 feature with no zone ID ends like an empty answer, and the zone in the output
    // stays null.
    void zoneLinkWithoutZoneEndsAsNoForecast()
    {
        QTemporaryDir dir;
        const CliResult r = lookup(dir.path(), {layer(8, "layer8_no_zoneid.json")}, {"--second-stage"});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(callNames(r.value()["calls"]), QStringList{"didFinishLoadingFromTapFail"});
        QCOMPARE(alertTitles(r.value()["alerts"]), QStringList{"Error - No Forecast Found"});
        QVERIFY(r.value()["zone"].isNull());
    }

    // Two kinds of server failure both end in the connection-issue alert, not in the no-forecast
    // alert: a 503 with no body, and a 200 whose body is an error document.
    void serverTroubleIsAConnectionIssue()
    {
        QTemporaryDir dir;
        // status and noBody make this route answer 503 with an empty body.
        QJsonObject down = layer(5, "empty.json");
        down["status"] = 503;
        down["noBody"] = true;
        // Only layer 5 is routed, and it is the one asked first.
        const CliResult r = lookup(dir.path(), {down});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(callNames(r.value()["calls"]), QStringList{"didFinishLoadingFromTapFail"});
        QCOMPARE(alertTitles(r.value()["alerts"]), QStringList{"NOAA Server Connection Issue"});
        QCOMPARE(r.value()["alerts"][0]["buttons"].toArray(), (QJsonArray{"OK", "Check NOAA Issue Status Page"}));
        // An error document with status 200 is the service's failure too:
        // it says nothing of the point.
        const CliResult e =
            lookup(dir.path(), {layer(5, "error.json"), layer(6, "error.json"), layer(8, "error.json")});
        QCOMPARE(e.exitCode, 1);
        QCOMPARE(alertTitles(e.value()["alerts"]), QStringList{"NOAA Server Connection Issue"});
    }

    // Three routes are set up: the point forecast, matched on the query starting with lat=41.5; a
    // data request whose query names the predictions product; and a data route with no query
    // pattern that serves a water-level file. The tap then yields a buoy pin, a tide pin and 24
    // predictions.
    void tapNearATideStation()
    {
        QTemporaryDir dir;
        m_server.setRoutes({
            QJsonObject{{"host", "forecast.weather.gov"},
                        {"path", "/MapClick.php"},
                        {"queryPattern", "lat=41\\.5.*"},
                        {"file", "mapclick/point_ANZ650.json"}},
            QJsonObject{{"host", "api.tidesandcurrents.noaa.gov"},
                        {"path", "/api/prod/datagetter"},
                        {"queryPattern", ".*product=predictions.*"},
                        {"file", "coops/predictions_h_8679598.json"}},
            QJsonObject{{"host", "api.tidesandcurrents.noaa.gov"},
                        {"path", "/api/prod/datagetter"},
                        {"file", "coops/water_level_8665530.json"}},
        });
        // tap asks for the point forecast first; requests[1], checked at the end of this test,
        // must name a station.
        const CliResult r = runCli(dir.path(), {"tap", "41.5", "-70.7"}, m_env);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(callNames(r.value()["calls"]), (QStringList{"mapDidStartLoading", "didFinishLoadingFromTap"}));
        const QJsonArray pins = r.value()["pins"].toArray();
        QCOMPARE(pins.size(), 2);
        // The pin order is fixed: the buoy comes first with the yellow button and the
        // add-to-favourites title, the tide pin second with the red button.
        QCOMPARE(pins[0]["type"].toString(), QStringLiteral("Buoy"));
        QCOMPARE(pins[0]["image"].toString(), QStringLiteral("yellowButton"));
        QCOMPARE(pins[0]["title"].toString(), QStringLiteral("Add to favorites"));
        QCOMPARE(pins[1]["type"].toString(), QStringLiteral("Tide"));
        QCOMPARE(pins[1]["image"].toString(), QStringLiteral("redButton"));
        // The tide table keeps exactly the 24 predictions in the fixture answer.
        QCOMPARE(r.value()["tideDictionary"]["predictions"].toArray().size(), 24);
        QCOMPARE(r.value()["station"]["stationIdString"].toString(), QStringLiteral("17NM E Chincoteague VA"));
        QVERIFY(r.value()["requests"][1].toString().contains("station="));
    }

    // Only the point forecast is routed. At this point the tap still succeeds, but it returns a
    // single pin and an empty tide table.
    void tapFarFromTideStations()
    {
        QTemporaryDir dir;
        m_server.setRoutes({QJsonObject{
            {"host", "forecast.weather.gov"}, {"path", "/MapClick.php"}, {"file", "mapclick/point_ANZ650.json"}}});
        const CliResult r = runCli(dir.path(), {"tap", "35", "-50"}, m_env);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(callNames(r.value()["calls"]), (QStringList{"mapDidStartLoading", "didFinishLoadingFromTap"}));
        QCOMPARE(r.value()["pins"].toArray().size(), 1);
        QCOMPARE(r.value()["tideDictionary"].toObject(), QJsonObject());
    }

    // The point-forecast route answers with an error message, so the tap falls back to the zone
    // lookup, which finds the layer-5 redirect. mapDidStartLoading comes before the lookup's own
    // calls.
    void tapWithoutPointForecastRunsTheLookup()
    {
        QTemporaryDir dir;
        m_server.setRoutes({QJsonObject{{"host", "forecast.weather.gov"},
                                        {"path", "/MapClick.php"},
                                        {"body", R"({"message":"There was an error with your request"})"}},
                            layer(5, "layer5_AMZ372.json")});
        const CliResult r = runCli(dir.path(), {"tap", "33.5", "-77.5"}, m_env);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(callNames(r.value()["calls"]), (QStringList{"mapDidStartLoading", "showOffshoreZoneForecastRedirect",
                                                             "didFinishLoadingFromZoneAutoPop"}));
        QCOMPARE(r.value()["offshoreFavs2"].toArray().size(), 1);
    }

    // The tide data answers 503. The forecast still fills the station, but the run ends in the
    // Tide Error alert and exits 1.
    void tapWhoseTidesFailEndsInFailure()
    {
        QTemporaryDir dir;
        m_server.setRoutes({
            QJsonObject{
                {"host", "forecast.weather.gov"}, {"path", "/MapClick.php"}, {"file", "mapclick/point_ANZ650.json"}},
            QJsonObject{{"host", "api.tidesandcurrents.noaa.gov"},
                        {"path", "/api/prod/datagetter"},
                        {"status", 503},
                        {"noBody", true}},
        });
        const CliResult r = runCli(dir.path(), {"tap", "41.5", "-70.7"}, m_env);
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(alertTitles(r.value()["alerts"]), QStringList{"Tide Error"});
        QVERIFY2(r.err.contains("error: the road ended in the alert 'Tide Error'"), r.err.constData());
        QVERIFY2(r.stderrIsOwn(), r.err.constData());
        // The forecast itself was shown.
        QCOMPARE(r.value()["station"]["stationIdString"].toString(), QStringLiteral("17NM E Chincoteague VA"));
    }

    // A tap on land is refused: it ends at once with the land notice, asks
    // nothing and fails.
    void aTapOnLandEndsAtOnce()
    {
        // The log is cleared first, so the zero counts below cover only this test's two runs.
        QTemporaryDir dir;
        m_server.clearLog();
        QElapsedTimer t;
        t.start();
        const CliResult r = runCli(dir.path(), {"tap", "40.0", "-100.0"}, m_env);
        // "At once" is checked loosely: any run under 20 seconds passes, and the elapsed time is
        // printed if it does not.
        QVERIFY2(t.elapsed() < 20000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.value()["notice"].toString(),
                 QStringLiteral("That point is on land \u2014 tap a point in the water"));
        QVERIFY2(r.err.contains("error: the tap was refused: That point is on land"), r.err.constData());
        // Refused before anything starts: no handler calls, no requests recorded by the tool, and
        // none seen by the server.
        QCOMPARE(r.value()["calls"].toArray(), QJsonArray());
        QCOMPARE(r.value()["requests"].toArray(), QJsonArray());
        QCOMPARE(m_server.log().size(), 0);
        // The forecast screen's tap on land asks nothing either, and ends.
        const CliResult s = runCli(dir.path(), {"screen", "forecast", "agree", "tap", "40.0", "-100.0"}, m_env);
        QCOMPARE(s.exitCode, 1); // first use: no forecast shows
        QCOMPARE(s.value()["mapNotice"].toString(), r.value()["notice"].toString());
        // Still zero since clearLog, so the screen path asked nothing either.
        QCOMPARE(m_server.log().size(), 0);
    }

    // A point the map cannot show is refused before anything is asked,
    // naming the argument, with the bounds `basemap` takes.
    void pointsBeyondTheMapAreRefused_data()
    {
        // Each row gives the arguments and the error text expected after "error: ". Latitude is
        // bounded to -85..85 and longitude to -180..180, so 89.9 is refused just as 90 is.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("says");
        QTest::newRow("zone-lookup at the pole")
            << QStringList{"zone-lookup", "90", "-70"} << "latitude '90' is outside -85..85";
        QTest::newRow("zone-lookup past the map")
            << QStringList{"zone-lookup", "-85.5", "-70", "--second-stage"} << "latitude '-85.5' is outside -85..85";
        QTest::newRow("tap at the south pole") << QStringList{"tap", "-90", "0"} << "latitude '-90' is outside -85..85";
        QTest::newRow("tap past the date line")
            << QStringList{"tap", "40", "180.5"} << "longitude '180.5' is outside -180..180";
        QTest::newRow("the screen's tap at the pole")
            << QStringList{"screen", "forecast", "tap", "89.9", "0"} << "latitude '89.9' is outside -85..85";
    }
    // A point out of range exits 2, the same code the usage test gets for bad argument counts,
    // rather than 1, and nothing reaches the server.
    void pointsBeyondTheMapAreRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, says);
        QTemporaryDir dir;
        m_server.clearLog();
        const CliResult r = runCli(dir.path(), args, m_env);
        QCOMPARE(r.exitCode, 2);
        // The expected text is encoded as UTF-8 because r.err is searched as bytes.
        QVERIFY2(r.err.contains(("error: " + says).toUtf8()), r.err.constData());
        QCOMPARE(m_server.log().size(), 0);
    }

    // Run without m_env: too few coordinates, an unknown option, and latitude 100 each exit 2.
    void usage()
    {
        QTemporaryDir dir;
        QCOMPARE(runCli(dir.path(), {"zone-lookup", "1"}).exitCode, 2);
        QCOMPARE(runCli(dir.path(), {"zone-lookup", "1", "2", "--first"}).exitCode, 2);
        QCOMPARE(runCli(dir.path(), {"tap", "100", "0"}).exitCode, 2);
    }
};

// No GUI application object is needed, since the tests only start child processes and read their
// output.
QTEST_GUILESS_MAIN(TestMapCommands)
#include "tst_map_commands.moc"
