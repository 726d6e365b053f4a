#include "CliRunner.h"
#include "platform/Backend.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

class TestCli : public QObject {
    Q_OBJECT
private slots:
    void defaultsRoundTripWithTypes_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("type");
        QTest::newRow("boolean") << "true" << "boolean";
        QTest::newRow("integer") << "4" << "integer";
        QTest::newRow("float") << "41.5" << "float";
        QTest::newRow("float written whole") << "41.0" << "float";
        QTest::newRow("string") << "\"ANZ650\"" << "string";
        QTest::newRow("bare word") << "ANZ650" << "string";
        QTest::newRow("table") << R"([["Gulf of Maine to the Hague Line","ANZ898","ANZ800"]])" << "stringTable";
    }
    void defaultsRoundTripWithTypes()
    {
        QFETCH(QString, json);
        QFETCH(QString, type);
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

    void defaultsRefuseValuesTheStoreCannotHold()
    {
        QTemporaryDir dir;
        const CliResult r = runCli(dir.path(), {"defaults", "set", "k", R"({"a": 1})"});
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(runCli(dir.path(), {"defaults", "set", "k", "[[1,2]]"}).exitCode, 2);
        QCOMPARE(runCli(dir.path(), {"defaults", "get", "k"}).value()["type"].toString(), QStringLiteral("absent"));
    }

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
        QList<QPair<double, QString>> all;
        for (const QJsonValue& v : QJsonDocument::fromJson(seed.readAll()).array())
            all.append({tw::GeoPoint::milesBetween({41.5, -70.7}, {v["latitude"].toDouble(), v["longitude"].toDouble()}),
                        v["stationNumber"].toString()});
        std::sort(all.begin(), all.end());
        for (int i = 0; i < 3; ++i) QCOMPARE(a[i]["stationNumber"].toString(), all[i].second);
    }

    void equalityQueryOnTexts()
    {
        QTemporaryDir dir;
        const CliResult r = runCli(dir.path(), {"backend", "query", "Text", "--equal", "type", "contactUsGL"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value().toArray().size(), 1);
        QVERIFY(r.value()[0]["extra"].toString().contains("@"));
    }

    void settingsErrorsExitWithTwo_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("not JSON") << QByteArray("{oops") << QStringLiteral("not valid JSON");
        QTest::newRow("wrong type") << QByteArray(R"({"tidesHost": false})") << QStringLiteral("'tidesHost'");
    }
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
    }
    void usageErrorsExitWithTwo()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        QCOMPARE(runCli(dir.path(), args).exitCode, 2);
    }

    void queryErrorExitsWithOne()
    {
        QTemporaryDir dir;
        const CliResult r = runCli(dir.path(), {"backend", "query", "Bad Class"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.out.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
