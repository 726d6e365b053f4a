/*
 * Checks the settings loader. loadFile gives back a problem that is absent on success and present
 * with text on refusal. A file overrides only the keys it names, over a default-built Settings. A
 * refused file leaves the target unchanged and gets a message that starts with the file path and
 * names the key and the problem. Further cases check that otherProducts print back through toJson
 * and loadText unchanged, that a storeLinks list still loads without becoming products, how
 * rewrite puts a service prefix in front of a URL, and that the environment variable wins over a
 * prefix already set.
 */
#include "platform/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using tw::Settings;

class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // The counter is static, so every call gives a new name (settings-0.json, settings-1.json and
    // so on) in the one temporary directory. Rows and test functions therefore never reuse
    // another's file.
    QString write(const QByteArray& content)
    {
        static int n = 0;
        const QString path = m_dir.filePath(QStringLiteral("settings-%1.json").arg(n++));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }

private slots:
    // Only two keys are named. tidesHost equal to a fresh Settings' value shows that unnamed keys
    // keep their defaults, and sourceFile records which file was read.
    void fileOverridesOnlyTheKeysItNames()
    {
        Settings s;
        const QString path = write(R"({"ndbcHost": "ndbc.example.org", "httpTimeoutSeconds": 5})");
        QVERIFY(!Settings::loadFile(path, &s));
        QCOMPARE(s.ndbcHost, QStringLiteral("ndbc.example.org"));
        QCOMPARE(s.httpTimeoutSeconds, 5);
        QCOMPARE(s.tidesHost, Settings().tidesHost);
        QCOMPARE(s.sourceFile, path);
    }

    // Each row pairs a file's content with a piece of the expected message, not the whole text.
    // For example, {"ndbcHost": 3} must produce a message containing "key 'ndbcHost': must be a
    // string".
    void badFilesAreRefusedWithFileKeyAndProblem_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");
        QTest::newRow("not JSON") << QByteArray("{\"ndbcHost\": ") << QStringLiteral("not valid JSON");
        QTest::newRow("not an object") << QByteArray("[1]") << QStringLiteral("must be a JSON object");
        QTest::newRow("wrong type") << QByteArray(R"({"ndbcHost": 3})")
                                    << QStringLiteral("key 'ndbcHost': must be a string");
        QTest::newRow("fractional timeout") << QByteArray(R"({"httpTimeoutSeconds": 2.5})")
                                            << QStringLiteral("key 'httpTimeoutSeconds': must be a whole number");
        // Zero is refused as out of range, but only the start of the range message is pinned here.
        QTest::newRow("zero timeout") << QByteArray(R"({"httpTimeoutSeconds": 0})")
                                      << QStringLiteral("key 'httpTimeoutSeconds': must be between");
        // For this pace key, 0 is inside the allowed range of 0 to 100, so -1 is the first value
        // below it. A fraction such as 0.5 is refused as not whole rather than as out of range.
        QTest::newRow("a pace below none")
            << QByteArray(R"({"requestsPerHostPerSecond": -1})")
            << QStringLiteral("key 'requestsPerHostPerSecond': must be between 0 and 100");
        QTest::newRow("a fractional pace") << QByteArray(R"({"requestsPerHostPerSecond": 0.5})")
                                           << QStringLiteral("key 'requestsPerHostPerSecond': must be a whole number");
        // A misspelt key is refused as unknown, not silently ignored.
        QTest::newRow("unknown key") << QByteArray(R"({"ndbcHots": "x"})")
                                     << QStringLiteral("key 'ndbcHots': unknown setting");
        QTest::newRow("list of non-strings") << QByteArray(R"({"staffUsers": ["a", 2]})")
                                             << QStringLiteral("key 'staffUsers': must be a list of strings");
        QTest::newRow("products not a list") << QByteArray("{\"otherProducts\": \"https://example.org/\"}")
                                             << QStringLiteral("key 'otherProducts': must be a list");
        // Entries are counted from 1. In the next row, "entry 2" is the second object, the one
        // without a name.
        QTest::newRow("a product that is a bare link")
            << QByteArray("{\"otherProducts\": [\"https://example.org/\"]}")
            << QStringLiteral("key 'otherProducts': entry 1: must be an object");
        QTest::newRow("a product without a name")
            << QByteArray("{\"otherProducts\": [{\"name\": \"A\", \"url\": \"https://a.example/\"}, "
                          "{\"url\": \"https://b.example/\"}]}")
            << QStringLiteral("key 'otherProducts': entry 2: \"name\" must be");
        QTest::newRow("a product name over two lines")
            << QByteArray("{\"otherProducts\": [{\"name\": \"A\\nB\", \"url\": \"https://a.example/\"}]}")
            << QStringLiteral("entry 1: \"name\" must be one line");
        QTest::newRow("a product that is not on the web")
            << QByteArray("{\"otherProducts\": [{\"name\": \"A\", \"url\": \"javascript:alert(1)\"}]}")
            << QStringLiteral("entry 1: \"url\" must be an http or https URL");
        // An entry may carry only the name and url fields; any other field is refused by name.
        QTest::newRow("a product with a field of its own")
            << QByteArray(
                   "{\"otherProducts\": [{\"name\": \"A\", \"url\": \"https://a.example/\", \"icon\": \"x.png\"}]}")
            << QStringLiteral("entry 1: unknown field 'icon'");
        QTest::newRow("former store links that are not text")
            << QByteArray(R"({"storeLinks": [1]})") << QStringLiteral("key 'storeLinks': must be a list of strings");
        // A host and port without a scheme is not accepted as a prefix.
        QTest::newRow("prefix not a URL")
            << QByteArray(R"({"servicePrefix": "127.0.0.1:8765"})") << QStringLiteral("key 'servicePrefix'");
        QTest::newRow("unknown backend") << QByteArray(R"({"backend": "mongo"})") << QStringLiteral("key 'backend'");
        // Choosing the hosted backend needs both the application id and the client key alongside
        // the server URL.
        QTest::newRow("hosted store without keys")
            << QByteArray("{\"backend\": \"parse\", \"backendServerUrl\": \"https://store.example.org/parse\"}")
            << QStringLiteral("'backendApplicationId' and 'backendClientKey' are needed");
        // Even with both keys present, the server URL must be a web address; a file URL is
        // refused.
        QTest::newRow("hosted store without a web address")
            << QByteArray("{\"backend\": \"parse\", \"backendServerUrl\": \"file:///etc\", "
                          "\"backendApplicationId\": \"a\", \"backendClientKey\": \"b\"}")
            << QStringLiteral("key 'backendServerUrl'");
    }
    void badFilesAreRefusedWithFileKeyAndProblem()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        const QString path = write(content);
        Settings s;
        // A marker value set before loading, checked at the end, shows that a refused file leaves
        // the Settings as they were.
        s.ndbcHost = QStringLiteral("unchanged");
        const auto problem = Settings::loadFile(path, &s);
        QVERIFY(problem);
        // QVERIFY2 prints the whole message on failure, so a mismatch shows the actual text.
        QVERIFY2(problem->startsWith(path), qPrintable(*problem));
        QVERIFY2(problem->contains(expected), qPrintable(*problem));
        QCOMPARE(s.ndbcHost, QStringLiteral("unchanged"));
    }

    void otherProductsAreTheOperatorsOnly()
    {
        QCOMPARE(Settings().otherProducts.size(), 0); // no placeholders
        Settings s;
        const QString path =
            write("{\"otherProducts\": [{\"name\": \"Tide Log\", \"url\": \"https://example.org/tidelog\"}, "
                  "{\"name\": \"Knots\", \"url\": \"http://example.org/knots\"}]}");
        // Entries load in file order, and both http and https links are accepted.
        QVERIFY(!Settings::loadFile(path, &s));
        QCOMPARE(s.otherProducts, (QList<tw::OtherProduct>{{"Tide Log", "https://example.org/tidelog"},
                                                           {"Knots", "http://example.org/knots"}}));
        // Printed back as read.
        Settings again;
        // The text from toJson, loaded again through loadText, must give an equal product list.
        QVERIFY(!Settings::loadText(s.toJson(), "printed", &again));
        QCOMPARE(again.otherProducts, s.otherProducts);
    }

    // A deployment's file from before named products still loads; its bare
    // links are not shown.
    void earlierStoreLinksStillLoadButShowNothing()
    {
        QStringList links;
        for (int i = 0; i < 11; ++i) links << QStringLiteral("https://example.org/app%1").arg(i);
        Settings s;
        const QString path =
            write(QJsonDocument(QJsonObject{{"storeLinks", QJsonArray::fromStringList(links)}}).toJson());
        const auto problem = Settings::loadFile(path, &s);
        QVERIFY2(!problem, problem ? qPrintable(*problem) : "");
        // The eleven links are kept as they were read, but none of them becomes an entry in
        // otherProducts.
        QCOMPARE(s.storeLinks, links);
        QCOMPARE(s.otherProducts.size(), 0);
    }

    void missingFileIsRefused()
    {
        Settings s;
        const auto problem = Settings::loadFile(m_dir.filePath("nope.json"), &s);
        // A path that was never written gives a problem containing "cannot be read" rather than an
        // empty result.
        QVERIFY(problem && problem->contains("cannot be read"));
    }

    void prefixRewriteKeepsHostPathAndQuery_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("no prefix") << QString() << QByteArray("https://a.gov/p?x=1")
                                   << QByteArray("https://a.gov/p?x=1");
        QTest::newRow("prefix")
            << QStringLiteral("http://127.0.0.1:8765")
            << QByteArray("https://forecast.weather.gov/MapClick.php?lat=41.500000&lon=-70.700000")
            << QByteArray("http://127.0.0.1:8765/forecast.weather.gov/MapClick.php?lat=41.500000&lon=-70.700000");
        QTest::newRow("trailing slash, encoded query")
            << QStringLiteral("http://cache.boat:3128/")
            << QByteArray("https://api.tidesandcurrents.noaa.gov/api/datagetter?station=94%2010840&x=a%26b")
            << QByteArray(
                   "http://cache.boat:3128/api.tidesandcurrents.noaa.gov/api/datagetter?station=94%2010840&x=a%26b");
        QTest::newRow("port kept") << QStringLiteral("http://127.0.0.1:1") << QByteArray("https://h.gov:8443/a")
                                   << QByteArray("http://127.0.0.1:1/h.gov:8443/a");
    }
    void prefixRewriteKeepsHostPathAndQuery()
    {
        QFETCH(QString, prefix);
        QFETCH(QByteArray, url);
        QFETCH(QByteArray, expected);
        Settings s;
        s.servicePrefix = prefix;
        // Parsing in StrictMode and comparing toEncoded bytes makes any change to the query's
        // encoding fail the test.
        QCOMPARE(s.rewrite(QUrl::fromEncoded(url, QUrl::StrictMode)).toEncoded(), expected);
    }

    void environmentPrefixWins()
    {
        qputenv("TIDEWREN_SERVICE_PREFIX", "http://127.0.0.1:9");
        Settings s;
        s.servicePrefix = QStringLiteral("http://other:1");
        // The variable is removed before the comparison, so a failing compare cannot leave it set
        // for later tests.
        s.applyEnvironment();
        qunsetenv("TIDEWREN_SERVICE_PREFIX");
        QCOMPARE(s.servicePrefix, QStringLiteral("http://127.0.0.1:9"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
