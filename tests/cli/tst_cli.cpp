/*
 * Tests the command-line tool from outside: each test calls runCli with a fresh QTemporaryDir as
 * the data directory, then checks the exit code, the JSON read from stdout through value(), and
 * the text on stderr. Exit code 0 means an answer, 1 a fetch or query that failed, and 2 an
 * argument, settings file or environment value that was refused. A FixtureServer is started once
 * in initTestCase and serves recorded answers. Tests that want those answers point
 * TIDEWREN_SERVICE_PREFIX at its prefix; others point it at a port where nothing listens, so any
 * request fails. Several tests run commands one after another against the same directory, so later
 * runs see what earlier runs stored: defaults, launch counters and kept feed answers.
 */
#include "CliRunner.h"
#include "FixtureServer.h"
#include "TestPlatform.h"
#include "platform/Backend.h"
#include "platform/EmbeddedBackend.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

// The fixture server is the only state shared between test functions; everything else lives in
// each test's own temporary directory.
class TestCli : public QObject {
    Q_OBJECT
    FixtureServer m_server;

private slots:
    // Qt Test runs this once, before any test function. A failed QVERIFY here stops the whole run,
    // so no test uses a server that did not start or has no routes.
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QVERIFY(m_server.setRoutes(FixtureServer::demoRoutes()));
    }

    // Each row gives the raw text handed to "defaults set" and the type the tool should infer from
    // it. "41.0" stays a float even though it is whole. A bare word without quotes is taken as a
    // string. A nested array of strings becomes a stringTable.
    void defaultsRoundTripWithTypes_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("type");
        QTest::newRow("boolean") << "true"
                                 << "boolean";
        QTest::newRow("integer") << "4"
                                 << "integer";
        QTest::newRow("float") << "41.5"
                               << "float";
        QTest::newRow("float written whole") << "41.0"
                                             << "float";
        QTest::newRow("string") << "\"ANZ650\""
                                << "string";
        QTest::newRow("bare word") << "ANZ650"
                                   << "string";
        QTest::newRow("table") << R"([["Gulf of Maine to the Hague Line","ANZ898","ANZ800"]])"
                               << "stringTable";
    }
    // The value printed by set is compared, as JSON, with the value printed by get. This shows
    // that what set reports is what the store gives back, and list must agree on the type.
    void defaultsRoundTripWithTypes()
    {
        QFETCH(QString, json);
        QFETCH(QString, type);
        // A new directory for each row, so the key "k" stored by one row is absent in the next.
        QTemporaryDir dir;
        const CliResult set = runCli(dir.path(), {"defaults", "set", "k", json});
        QCOMPARE(set.exitCode, 0);
        const CliResult get = runCli(dir.path(), {"defaults", "get", "k"});
        QCOMPARE(get.exitCode, 0);
        QCOMPARE(get.value()["type"].toString(), type);
        QCOMPARE(get.value()["value"], set.value()["value"]);
        const CliResult list = runCli(dir.path(), {"defaults", "list"});
        QCOMPARE(list.value()["k"]["type"].toString(), type);
    }

    // The refused values with a fragment of the expected error text. 1e39 is above the largest
    // single-precision value, about 3.4e38. 3000000000 is above the largest 32-bit signed integer,
    // 2147483647.
    void defaultsRefuseValuesTheStoreCannotHold_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("why");
        QTest::newRow("an object") << R"({"a": 1})"
                                   << "is not a boolean, a number";
        QTest::newRow("a table of numbers") << "[[1,2]]"
                                            << "is not a boolean, a number";
        QTest::newRow("past a float") << "1e39"
                                      << "value '1e39' does not fit a single-precision number";
        QTest::newRow("past an integer") << "3000000000"
                                         << "value '3000000000' is outside the integer range";
    }
    void defaultsRefuseValuesTheStoreCannotHold()
    {
        QFETCH(QString, json);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const CliResult r = runCli(dir.path(), {"defaults", "set", "k", json});
        // A refused set must leave the key unstored, so the following get reports the type
        // "absent" rather than a partial value.
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.startsWith("error: ") && r.err.contains(why.toUtf8()), r.err.constData());
        QCOMPARE(runCli(dir.path(), {"defaults", "get", "k"}).value()["type"].toString(), QStringLiteral("absent"));
    }

    void badArgumentsSayWhichAndWhy_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("latitude out of range")
            << QStringList{"forecast", "999", "0"} << "error: latitude '999' is outside -90..90";
        QTest::newRow("not a number") << QStringList{"tap", "abc", "0"} << "error: latitude 'abc' is not a number";
        QTest::newRow("longitude out of range")
            << QStringList{"nearest-tide", "41", "-200"} << "error: longitude '-200' is outside -180..180";
        QTest::newRow("not a date") << QStringList{"tides", "9410840", "2024-05-17", "20240524"}
                                    << "error: date '2024-05-17' is not written yyyyMMdd";
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << "error: unknown command 'frobnicate'";
        QTest::newRow("no command") << QStringList{} << "error: no command given";
    }
    // The message must be the start of stderr, and stderr must hold exactly one newline. Each
    // refusal is therefore a single line, with stdout left empty.
    void badArgumentsSayWhichAndWhy()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const CliResult r = runCli(dir.path(), args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.startsWith(message.toUtf8()) && r.err.count('\n') == 1, r.err.constData());
    }

    // Both spellings print usage to stdout and exit 0, so help is not treated as an error.
    void helpGoesToStdout()
    {
        QTemporaryDir dir;
        for (const QString& flag : {"--help", "-h"}) {
            const CliResult r = runCli(dir.path(), {flag});
            QCOMPARE(r.exitCode, 0);
            QVERIFY(r.out.startsWith("usage: tidewren-cli"));
            QVERIFY(r.out.contains("tap LAT LON"));
            QVERIFY(r.err.isEmpty());
        }
    }

    // The expected text is built at compile time from TIDEWREN_PROJECT_VERSION. The directory
    // listing afterwards must be empty: printing the version creates no files in the data
    // directory.
    void versionIsTheProjectsVersion()
    {
        QTemporaryDir dir;
        const CliResult r = runCli(dir.path(), {"--version"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QByteArray("tidewren-cli " TIDEWREN_PROJECT_VERSION "\n"));
        QVERIFY(r.err.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }

    void servicePrefixFromTheEnvironmentIsChecked_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("no scheme") << "127.0.0.1:8765" << 2;
        QTest::newRow("a file") << "file:///etc" << 2;
        QTest::newRow("not a URL") << "http://" << 2;
        QTest::newRow("http") << "http://127.0.0.1:8765" << 0;
    }
    void servicePrefixFromTheEnvironmentIsChecked()
    {
        QFETCH(QString, prefix);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        QProcessEnvironment env;
        env.insert("TIDEWREN_SERVICE_PREFIX", prefix);
        const CliResult r = runCli(dir.path(), {"defaults", "list"}, env);
        QCOMPARE(r.exitCode, exitCode);
        if (exitCode == 2)
            QVERIFY2(r.err.contains("TIDEWREN_SERVICE_PREFIX: must be an http or https URL"), r.err.constData());
    }

    // The installation counter is set to 7. The first launch reports 8 and the second 9, so each
    // launch adds one and keeps the count between runs. opensKZD starts at 1 in this fresh
    // directory.
    void launchUsesTheInstallationFallbackOnce()
    {
        QTemporaryDir dir;
        QCOMPARE(runCli(dir.path(), {"installation", "set", "opensKZD1", "7"}).exitCode, 0);
        QCOMPARE(runCli(dir.path(), {"installation", "get", "opensKZD1"}).value()["value"].toInt(), 7);
        CliResult r = runCli(dir.path(), {"launch"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["opensKZD"].toInt(), 1);
        QCOMPARE(r.value()["opensKZD1"].toInt(), 8);
        r = runCli(dir.path(), {"launch"});
        QCOMPARE(r.value()["opensKZD1"].toInt(), 9);
    }

    // --near takes a latitude, a longitude and a third number (100 here). --limit 3 keeps only the
    // first three results.
    void nearestTideStationsNearestFirst()
    {
        QTemporaryDir dir;
        const CliResult r =
            runCli(dir.path(), {"backend", "query", "TideStation", "--near", "41.5", "-70.7", "100", "--limit", "3"});
        QCOMPARE(r.exitCode, 0);
        const QJsonArray a = r.value().toArray();
        QCOMPARE(a.size(), 3);
        // Against the seed itself: the three closest stations by distance.
        QFile seed(QStringLiteral(TIDEWREN_SOURCE_DIR "/data/seed/TideStation.json"));
        QVERIFY(seed.open(QIODevice::ReadOnly));
        // The expected order is recomputed from the seed file itself, using the same milesBetween
        // distance, so the test does not depend on hand-written station numbers.
        QList<QPair<double, QString>> all;
        for (const QJsonValue& v : QJsonDocument::fromJson(seed.readAll()).array())
            all.append(
                {tw::GeoPoint::milesBetween({41.5, -70.7}, {v["latitude"].toDouble(), v["longitude"].toDouble()}),
                 v["stationNumber"].toString()});
        // Sorting pairs orders by distance first and by station number on equal distances, which
        // fixes the order for ties.
        std::sort(all.begin(), all.end());
        for (int i = 0; i < 3; ++i) QCOMPARE(a[i]["stationNumber"].toString(), all[i].second);
    }

    // The land of a view, as the map draws it, in GeoJSON.
    void basemapGivesTheLandOfAView()
    {
        QTemporaryDir dir;
        // A 20000-metre span centred near Boston, drawn for a 390x700 view.
        const CliResult r = runCli(dir.path(), {"basemap", "42.34", "-71.0", "20000", "--view", "390x700"});
        QCOMPARE(r.exitCode, 0);
        const QJsonObject o = r.value().toObject();
        QCOMPARE(o["type"].toString(), QStringLiteral("FeatureCollection"));
        QVERIFY(o["features"].toArray().size() > 5);
        QCOMPARE(o["view"]["spanMeters"].toDouble(), 20000.0);
        QVERIFY(!o["view"]["finestZoom"].toBool());
        // The first polygon's outer ring must close on itself: first and last coordinates equal,
        // at least four positions.
        const QJsonArray ring = o["features"][0]["geometry"]["coordinates"][0].toArray();
        QVERIFY(ring.size() >= 4);
        QCOMPARE(ring.first(), ring.last());
    }

    // The view's box has its longitudes in -180..180, as GeoJSON has them:
    // a view across the date line has its west edge east of its east edge,
    // a view wider than the world is the whole world.
    void basemapBoxStaysWithinTheWorld_data()
    {
        // Each row gives the arguments after "basemap" and the expected west and east edges of the
        // bounding box. The three rows with a 2.918-degree width split it evenly about the centre,
        // 1.459 degrees each way.
        QTest::addColumn<QStringList>("view");
        QTest::addColumn<double>("west");
        QTest::addColumn<double>("east");
        // The widest square view is 359.326 degrees across.
        QTest::newRow("the world from 150 E") << QStringList{"0", "150", "40000000"} << -29.663 << -30.337;
        QTest::newRow("wider than the world")
            << QStringList{"20", "150", "40000000", "--view", "800x390"} << -180.0 << 180.0;
        // 200 km across at 52 N is 2.918 degrees of longitude.
        QTest::newRow("across the date line") << QStringList{"52", "179.5", "200000"} << 178.041 << -179.041;
        QTest::newRow("east of it") << QStringList{"52", "-179.5", "200000"} << 179.041 << -178.041;
        // 20000 m is 0.243 degrees of longitude here, so -71.0 ± 0.1215.
        QTest::newRow("Boston harbour") << QStringList{"42.34", "-71.0", "20000"} << -71.1215 << -70.8785;
    }
    void basemapBoxStaysWithinTheWorld()
    {
        QFETCH(QStringList, view);
        QFETCH(double, west);
        QFETCH(double, east);
        QTemporaryDir dir;
        const CliResult r = runCli(dir.path(), QStringList{"basemap"} + view);
        QCOMPARE(r.exitCode, 0);
        const QJsonArray box = r.value()["bbox"].toArray();
        QCOMPARE(box.size(), 4);
        const QString seen = QStringLiteral("bbox %1 %2 %3 %4")
                                 .arg(box[0].toDouble())
                                 .arg(box[1].toDouble())
                                 .arg(box[2].toDouble())
                                 .arg(box[3].toDouble());
        // Only the longitudes, at positions 0 and 2, are checked against -180..180. Positions 1
        // and 3 are the south and north latitudes, checked by order below.
        for (int i : {0, 2}) QVERIFY2(box[i].toDouble() >= -180 && box[i].toDouble() <= 180, qPrintable(seen));
        // The whole-world case must hit -180 and 180 exactly; the other cases allow 0.01 degrees
        // for rounding.
        const double slack = west == -180.0 ? 0.0 : 0.01;
        QVERIFY2(std::abs(box[0].toDouble() - west) <= slack, qPrintable(seen));
        QVERIFY2(std::abs(box[2].toDouble() - east) <= slack, qPrintable(seen));
        QVERIFY2(box[1].toDouble() < box[3].toDouble(), qPrintable(seen));
    }

    void equalityQueryOnTexts()
    {
        QTemporaryDir dir;
        // The Text class is queried by equality on its type field; exactly one record matches, and
        // its extra text holds an "@".
        const CliResult r = runCli(dir.path(), {"backend", "query", "Text", "--equal", "type", "contactUsGL"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value().toArray().size(), 1);
        QVERIFY(r.value()[0]["extra"].toString().contains("@"));
    }

    // Reading the whole store for damage is left to the application's start
    // (tst_startup): a command does it only when the store was left open,
    // here by another connection that has it open now.
    void commandsCheckTheStoreOnlyWhenLeftOpen()
    {
        QTemporaryDir dir;
        QProcessEnvironment env;
        // Turns on the backend's info logging, so a damage check shows up on stderr as a "for
        // damage" message.
        env.insert("QT_LOGGING_RULES", "tidewren.backend.info=true");
        const QStringList query{"backend", "query", "TideStation", "--limit", "1"};
        // The first run creates the store in the empty directory. The second run then opens a
        // store that was closed properly and must not check it.
        QCOMPARE(runCli(dir.path(), query, env).exitCode, 0);
        CliResult r = runCli(dir.path(), query, env);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(!r.err.contains("for damage"), r.err.constData());
        // This connection stays open until the test returns, so the third run finds the store
        // still open and must check it.
        tw::EmbeddedBackend other(dir.filePath("backend.sqlite"));
        QVERIFY(other.open());
        r = runCli(dir.path(), query, env);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains("for damage"), r.err.constData());
    }

    void settingsErrorsExitWithTwo_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("not JSON") << QByteArray("{oops") << QStringLiteral("not valid JSON");
        QTest::newRow("wrong type") << QByteArray(R"({"tidesHost": false})") << QStringLiteral("'tidesHost'");
    }
    // Each bad file must be refused with exit 2 and an error naming both the file's path and the
    // problem. The same file is tried twice: through the --settings option and through the
    // TIDEWREN_SETTINGS variable.
    void settingsErrorsExitWithTwo()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, mentions);
        QTemporaryDir dir;
        const QString path = dir.filePath("bad.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        CliResult r = runCli(dir.path(), {"--settings", path, "defaults", "list"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(path.toUtf8()) && r.err.contains(mentions.toUtf8()), r.err.constData());
        QProcessEnvironment env;
        env.insert("TIDEWREN_SETTINGS", path);
        r = runCli(dir.path(), {"defaults", "list"}, env);
        QCOMPARE(r.exitCode, 2);
    }

    // Only the exit code is checked here; the wording of these messages is left to other tests.
    void usageErrorsExitWithTwo_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no command") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"frobnicate"};
        QTest::newRow("defaults without key") << QStringList{"defaults", "get"};
        QTest::newRow("bad limit") << QStringList{"backend", "query", "Text", "--limit", "0"};
        QTest::newRow("bad near") << QStringList{"backend", "query", "Text", "--near", "a", "b", "c"};
        QTest::newRow("option without value") << QStringList{"--data-dir"};
        QTest::newRow("bad now") << QStringList{"--now", "soon", "launch"};
        QTest::newRow("basemap: no span") << QStringList{"basemap", "42", "-71"};
        QTest::newRow("basemap: span not a number") << QStringList{"basemap", "42", "-71", "far"};
        // A 9000-metre span at latitude 89 is refused as beyond the map.
        QTest::newRow("basemap: beyond the map") << QStringList{"basemap", "89", "-71", "9000"};
        QTest::newRow("basemap: bad view") << QStringList{"basemap", "42", "-71", "9000", "--view", "wide"};
    }
    void usageErrorsExitWithTwo()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        QCOMPARE(runCli(dir.path(), args).exitCode, 2);
    }

    // Every feed command says where its answer came from, as `tides` does:
    // fetched now from the service, or the kept answer with the time it was
    // fetched; nothing when there is no answer.
    void feedsSayWhereTheirAnswerCameFrom_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::newRow("forecast") << QStringList{"forecast", "37.99", "-75.01"};
        QTest::newRow("zone") << QStringList{"zone", "PZZ545"};
        QTest::newRow("offshore") << QStringList{"offshore", "ANZ800"};
        QTest::newRow("buoy") << QStringList{"buoy", "45007"};
        QTest::newRow("wavemodel") << QStringList{"wavemodel", "44097"};
        QTest::newRow("lightstations") << QStringList{"lightstations"};
    }
    // One sequence per feed in a single directory, so each step depends on what the steps before
    // it kept.
    void feedsSayWhereTheirAnswerCameFrom()
    {
        QFETCH(QStringList, command);
        QTemporaryDir dir;
        QProcessEnvironment served;
        served.insert("TIDEWREN_SERVICE_PREFIX", m_server.prefix());
        QProcessEnvironment unreachable;
        // Port 9 on the local host: requests fail, so the tool must fall back to its kept answer.
        unreachable.insert("TIDEWREN_SERVICE_PREFIX", "http://127.0.0.1:9");
        // The recordings are of late September 2018.
        const QString fetched = QStringLiteral("2018-09-25T01:30:00Z");
        // --now sets the tool's clock. fetchedAt reports that clock at the time of the fetch,
        // which is why it equals the value passed.
        const QStringList later{"--now", "2018-09-25T04:45:00Z"};
        auto source = [](const CliResult& r) { return r.value()["source"].toString(); };
        auto fetchedAt = [](const CliResult& r) { return r.value()["fetchedAt"].toString(); };

        // Nothing fetched yet, nothing kept: no answer, no source.
        CliResult r = runCli(dir.path(), QStringList{"--offline"} + later + command);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.value()["source"].isNull() && r.value()["fetchedAt"].isNull(), r.out.constData());

        r = runCli(dir.path(), QStringList{"--now", fetched} + command, served);
        QVERIFY2(!r.value()["source"].isNull(), r.out.constData());
        QCOMPARE(source(r), QStringLiteral("service"));
        QCOMPARE(fetchedAt(r), fetched);
        const QJsonValue fresh = r.value();

        // Offline, and with the service out of reach: the kept answer, marked.
        for (const auto& [options, env] :
             {std::pair{QStringList{"--offline"}, QProcessEnvironment()}, std::pair{QStringList{}, unreachable}}) {
            r = runCli(dir.path(), options + later + command, env);
            // The exit code follows the kept answer's own success flag, not the failed or skipped
            // fetch. A feed whose recorded answer was unsuccessful exits 1 even when it is shown.
            QCOMPARE(r.exitCode, fresh["success"].toBool() ? 0 : 1);
            QCOMPARE(source(r), QStringLiteral("kept"));
            QCOMPARE(fetchedAt(r), fetched);
            QCOMPARE(r.value()["success"], fresh["success"]);
        }

        // Fetched again: from the service, now.
        r = runCli(dir.path(), later + command, served);
        QCOMPARE(source(r), QStringLiteral("service"));
        QCOMPARE(fetchedAt(r), QStringLiteral("2018-09-25T04:45:00Z"));
    }

    // High and low tides in the service's own shape: the service's answer,
    // offline the kept one, for a station never fetched those computed here
    // (within 3 minutes and 0.05 ft of the service's), and with only the
    // service wanted, none.
    void tideEventsComeInTheServicesShape()
    {
        QTemporaryDir dir;
        QProcessEnvironment served;
        served.insert("TIDEWREN_SERVICE_PREFIX", m_server.prefix());
        // Station and date range of the recorded week fixture, asked first from the fixture
        // server.
        const QStringList week{"tide-events", "8630308", "20180925", "20181002"};
        const QJsonArray recorded =
            QJsonDocument::fromJson(readFixture("coops/predictions_hilo_week_demo.json"))["predictions"].toArray();

        CliResult r = runCli(dir.path(), week, served);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["source"].toString(), QStringLiteral("service"));
        QCOMPARE(r.value()["events"].toArray(), recorded);
        // The three requests of a tap's tides, the high/low one among them.
        const QJsonArray asked = r.value()["requests"].toArray();
        QCOMPARE(asked.size(), 3);
        QVERIFY(std::any_of(asked.cbegin(), asked.cend(),
                            [](const QJsonValue& u) { return u.toString().contains("interval=hilo"); }));

        // Offline, the kept answer must match the recorded events exactly.
        r = runCli(dir.path(), QStringList{"--offline"} + week);
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["source"].toString(), QStringLiteral("kept"));
        QCOMPARE(r.value()["events"].toArray(), recorded);

        // A station and day never fetched in this directory. Offline, the events must be computed
        // on the device and marked "device".
        r = runCli(dir.path(), {"--offline", "tide-events", "9447130", "20190830", "20190830"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["source"].toString(), QStringLiteral("device"));
        const QJsonArray computed = r.value()["events"].toArray();
        const QJsonArray seattle =
            QJsonDocument::fromJson(readFixture("coops/predictions_hilo_9447130_20190830.json"))["predictions"]
                .toArray();
        QCOMPARE(computed.size(), seattle.size());
        for (qsizetype i = 0; i < seattle.size(); ++i) {
            const QJsonObject got = computed.at(i).toObject(), want = seattle.at(i).toObject();
            // Each computed event carries exactly the service's three keys, so it can stand in for
            // a service answer.
            QCOMPARE(got.keys(), (QStringList{"t", "type", "v"}));
            QCOMPARE(got["type"], want["type"]);
            const auto at = [](const QJsonObject& o) {
                return QDateTime::fromString(o["t"].toString(), "yyyy-MM-dd HH:mm");
            };
            // The times are parsed in the service's "yyyy-MM-dd HH:mm" form and may differ by at
            // most 180 seconds.
            QVERIFY2(std::abs(at(got).secsTo(at(want))) <= 180, qPrintable(got["t"].toString()));
            QVERIFY(std::abs(got["v"].toString().toDouble() - want["v"].toString().toDouble()) <= 0.05);
            // The height is written with three decimals, as the service writes it. For example,
            // "3.456" yields "456", of size 3.
            QCOMPARE(got["v"].toString().section('.', 1).size(), 3);
        }

        // When --source service is given offline, the computed fallback is not used: exit 1, null
        // source and no events.
        r = runCli(dir.path(), {"--offline", "tide-events", "9447130", "20190830", "20190830", "--source", "service"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.value()["source"].isNull());
        QCOMPARE(r.value()["events"].toArray().size(), 0);
    }

    // A class the store keeps, a query it cannot run.
    void queryErrorExitsWithOne()
    {
        QTemporaryDir dir;
        // The class exists but the field name holds a space. The query is accepted as arguments
        // and then fails in the store, so the exit code is 1 rather than 2.
        const CliResult r = runCli(dir.path(), {"backend", "query", "Text", "--equal", "bad field", "x"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.startsWith("error: backend query: "), r.err.constData());
    }

    // Arguments that are not what they name are refused before anything is
    // asked: nothing on stdout, the argument named on stderr.
    void argumentsThatAreNotWhatTheyNameExitWithTwo_data()
    {
        // Each row pairs an argument with the exact start of the expected refusal. In the accepted
        // rows of the next test, offshore takes "pzz815" in small letters, while here zone refuses
        // "anz650". Class names are compared with their letter case.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("says");
        const QString notStation = QStringLiteral("error: station '%1' is not a station number");
        QTest::newRow("buoy: three letters") << QStringList{"buoy", "abc"} << notStation.arg("abc");
        QTest::newRow("buoy: six digits") << QStringList{"buoy", "450070"} << notStation.arg("450070");
        QTest::newRow("buoy: a path") << QStringList{"buoy", "../45"} << notStation.arg("../45");
        QTest::newRow("buoy: a blank") << QStringList{"buoy", "4500 "} << notStation.arg("4500 ");
        QTest::newRow("buoy: digits of another script")
            << QStringList{QStringLiteral("buoy"), QStringLiteral("٤٥٠٠٧")} << notStation.arg(QStringLiteral("٤٥٠٠٧"));
        QTest::newRow("wavemodel: three letters") << QStringList{"wavemodel", "abc"} << notStation.arg("abc");
        const QString notZone = QStringLiteral("error: zone '%1' is not an offshore zone code");
        QTest::newRow("offshore: no such family") << QStringList{"offshore", "XYZ999"} << notZone.arg("XYZ999");
        QTest::newRow("offshore: mixed case") << QStringList{"offshore", "Anz800"} << notZone.arg("Anz800");
        QTest::newRow("offshore: four digits") << QStringList{"offshore", "ANZ8000"} << notZone.arg("ANZ8000");
        QTest::newRow("offshore: a path") << QStringList{"offshore", "../../x"} << notZone.arg("../../x");
        const QString notMarineZone = QStringLiteral("error: zone '%1' is not a marine zone code");
        QTest::newRow("zone: a path") << QStringList{"zone", "ANZ/../x"} << notMarineZone.arg("ANZ/../x");
        QTest::newRow("zone: small letters") << QStringList{"zone", "anz650"} << notMarineZone.arg("anz650");
        QTest::newRow("zone: a land zone") << QStringList{"zone", "PAC001"} << notMarineZone.arg("PAC001");
        const QString notClass = QStringLiteral("error: class '%1' is not one the store keeps");
        QTest::newRow("backend: unknown class") << QStringList{"backend", "query", "Nope"} << notClass.arg("Nope");
        QTest::newRow("backend: another letter case")
            << QStringList{"backend", "query", "tidestation"} << notClass.arg("tidestation");
        QTest::newRow("backend: not a class name")
            << QStringList{"backend", "query", "Bad Class"} << notClass.arg("Bad Class");
    }
    void argumentsThatAreNotWhatTheyNameExitWithTwo()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, says);
        QTemporaryDir dir;
        QProcessEnvironment env;
        // Nothing listens there: a request that went out would fail at once.
        env.insert("TIDEWREN_SERVICE_PREFIX", "http://127.0.0.1:9");
        const CliResult r = runCli(dir.path(), args, env);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.out.isEmpty(), r.out.constData());
        QVERIFY2(r.err.startsWith(says.toUtf8()), r.err.constData());
        // Besides the wording, stderr must also pass CliResult::stderrIsOwn.
        QVERIFY(r.stderrIsOwn());
    }

    // Arguments of the right shape go on to the service or the store.
    void argumentsOfTheRightShapeAreTaken_data()
    {
        // The same commands given arguments of the accepted shape. Every feed row expects exit 1,
        // because the request reaches port 9 and fails. Each class from operatorClasses is queried
        // from the local store and expects 0.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // No service answers: the fetch is tried and fails.
        QTest::newRow("buoy 45007") << QStringList{"buoy", "45007"} << 1;
        QTest::newRow("buoy sfcn6") << QStringList{"buoy", "sfcn6"} << 1;
        QTest::newRow("buoy KP53") << QStringList{"buoy", "KP53"} << 1;
        QTest::newRow("wavemodel 44097") << QStringList{"wavemodel", "44097"} << 1;
        QTest::newRow("zone LMZ740") << QStringList{"zone", "LMZ740"} << 1;
        QTest::newRow("zone ANZ650") << QStringList{"zone", "ANZ650"} << 1;
        QTest::newRow("offshore ANZ800") << QStringList{"offshore", "ANZ800"} << 1;
        QTest::newRow("offshore pzz815") << QStringList{"offshore", "pzz815"} << 1;
        QTest::newRow("offshore PKZ351") << QStringList{"offshore", "PKZ351"} << 1;
        // One row per class the store keeps, so a class added to operatorClasses is tested without
        // editing this list.
        for (const QString& cls : tw::operatorClasses())
            QTest::newRow(qPrintable("backend query " + cls))
                << QStringList{"backend", "query", cls, "--limit", "1"} << 0;
    }
    void argumentsOfTheRightShapeAreTaken()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QTemporaryDir dir;
        QProcessEnvironment env;
        env.insert("TIDEWREN_SERVICE_PREFIX", "http://127.0.0.1:9");
        const CliResult r = runCli(dir.path(), args, env);
        QVERIFY2(r.exitCode == exitCode, r.err.constData());
        // Stdout is not empty even when the fetch failed: the tool still prints an answer object.
        QVERIFY(!r.out.isEmpty());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
