// One contract, two stores: the embedded one and the hosted one (a real
// Parse Server that tools/parse-server/start runs; scripts/test names it in
// TIDEWREN_PARSE_CONFIG, the JSON line that start prints). The same queries,
// installation round trips, saves that wait for the server, and the
// anonymous user.
#include "TestPlatform.h"
#include "platform/EmbeddedBackend.h"
#include "platform/HttpClient.h"
#include "platform/RemoteBackend.h"
#include "platform/Settings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtMath>
#include <QtTest>
#include <algorithm>

using tw::BackendQuery;
using tw::GeoPoint;
using tw::Record;

namespace {

// An unset variable, an unreadable file or JSON that is not an object gives an empty object, which
// the tests read as no server.
QJsonObject parseConfig()
{
    const QString path = qEnvironmentVariable("TIDEWREN_PARSE_CONFIG");
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// A non-empty serverUrl replaces the configured one, which lets tests aim at a dead port. The 5 s
// timeout bounds offline waits.
tw::Settings remoteSettings(const QJsonObject& config, const QString& serverUrl = {})
{
    tw::Settings s;
    s.backend = QStringLiteral("parse");
    s.backendServerUrl = serverUrl.isEmpty() ? config.value("backendServerUrl").toString() : serverUrl;
    s.backendApplicationId = config.value("backendApplicationId").toString();
    s.backendClientKey = config.value("backendClientKey").toString();
    s.httpTimeoutSeconds = 5;
    return s;
}

// The tide stations of the seed within `miles` of a point, nearest first.
QStringList expectedNearest(const GeoPoint& at, double miles, int n)
{
    // Works out the expected answer directly from the seed file with GeoPoint::milesBetween, so
    // both stores are held to the same reference.
    QFile f(QStringLiteral(TIDEWREN_SOURCE_DIR "/data/seed/TideStation.json"));
    if (!f.open(QIODevice::ReadOnly)) qFatal("no seed");
    QList<QPair<double, QString>> found;
    for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array()) {
        const auto p = GeoPoint::fromVariant(v.toObject().value("geoPoint").toVariant());
        // Skips a seed entry whose geoPoint cannot be read.
        if (!p) continue;
        const double d = GeoPoint::milesBetween(at, *p);
        if (d <= miles) found.append({d, v.toObject().value("stationNumber").toString()});
    }
    // The pairs sort by distance, and by station number when distances are equal.
    std::sort(found.begin(), found.end());
    QStringList ids;
    // Keeps at most n ids, matching the limit of the query.
    for (qsizetype i = 0; i < found.size() && i < n; ++i) ids << found[i].second;
    return ids;
}

QList<Record> run(tw::Backend& b, const BackendQuery& q, QString* error = nullptr)
{
    QList<Record> out;
    bool done = false;
    // The context lives on this frame, and the callback writes to locals of the same frame. After
    // 15 s without an answer, run() warns and returns whatever out holds, usually an empty list.
    QObject context;
    b.query(q, &context, [&](const QList<Record>& records, const QString& e) {
        out = records;
        if (error) *error = e;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 15000)) qWarning("the query never ended");
    return out;
}

bool save(tw::Backend& b)
{
    // ok stays false if no answer comes within 15 s.
    bool done = false, ok = false;
    b.saveInstallationInBackground([&](bool result, const QString&) {
        ok = result;
        done = true;
    });
    QTest::qWaitFor([&] { return done; }, 15000);
    return ok;
}

// A port where nothing listens.
QString deadServer()
{
    // Listening on port 0 gets a free port number. s closes when the function returns, so the URL
    // points at a port where nothing listens.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return QStringLiteral("http://127.0.0.1:%1/parse").arg(s.serverPort());
}

} // namespace

class TestBackendContract : public QObject {
    Q_OBJECT
    QJsonObject m_config;
    std::unique_ptr<TestPlatform> m_platform; // the HTTP client of the remote store
    std::unique_ptr<tw::EmbeddedBackend> m_embedded;
    // Null unless TIDEWREN_PARSE_CONFIG gives a readable configuration.
    std::unique_ptr<tw::RemoteBackend> m_remote;
    tw::Settings m_settings;
    QTemporaryDir m_dir;

    // Returns null for the hosted store when there is no server, which makes STORE() skip. With
    // TIDEWREN_REQUIRE_PARSE set, a missing server aborts the run instead.
    tw::Backend* store(const QString& name)
    {
        if (name == QLatin1String("embedded")) return m_embedded.get();
        if (!m_remote) {
            if (qEnvironmentVariableIsSet("TIDEWREN_REQUIRE_PARSE"))
                qFatal("TIDEWREN_PARSE_CONFIG names no running Parse Server");
            return nullptr;
        }
        return m_remote.get();
    }
    // Adds one row per store, for the _data functions of tests that take no other columns.
    static void stores()
    {
        QTest::addColumn<QString>("store");
        QTest::newRow("embedded") << "embedded";
        QTest::newRow("hosted") << "hosted";
    }
// Declares b for the current row. It needs a "store" column in the test's data.
#define STORE()                                                                                                        \
    QFETCH(QString, store);                                                                                            \
    tw::Backend* b = this->store(store);                                                                               \
    if (!b) QSKIP("no Parse Server: tools/parse-server/start, then TIDEWREN_PARSE_CONFIG (scripts/test does both)");

private slots:
    void initTestCase()
    {
        m_platform = std::make_unique<TestPlatform>();
        // equalityWithALimit expects this store to hold the seeded BritishBuoy and Text records.
        m_embedded = std::make_unique<tw::EmbeddedBackend>(m_dir.filePath("store.sqlite"), QString());
        QVERIFY(m_embedded->open());
        m_config = parseConfig();
        // Without a configuration only the embedded rows run.
        if (m_config.isEmpty()) return;
        m_settings = remoteSettings(m_config);
        QDir().mkpath(m_dir.filePath("remote"));
        // The remote store keeps installation.json and backend-session.json in this directory, as
        // later tests read.
        m_remote = std::make_unique<tw::RemoteBackend>(m_settings, (*m_platform)->http(), m_dir.filePath("remote"));
        // The operator's data, as `backend push` loads it.
        for (const QString cls : {"TideStation", "BritishBuoy", "Text"}) {
            QFile f(QStringLiteral(TIDEWREN_SOURCE_DIR "/data/seed/") + cls + ".json");
            QVERIFY(f.open(QIODevice::ReadOnly));
            QList<Record> records;
            for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array())
                records.append(v.toObject().toVariantMap());
            bool done = false, ok = false;
            QString error;
            m_remote->replaceClass(m_config.value("masterKey").toString(), cls, records, [&](bool r, const QString& e) {
                ok = r;
                error = e;
                done = true;
            });
            QVERIFY(QTest::qWaitFor([&] { return done; }, 120000));
            QVERIFY2(ok, qPrintable(error));
        }
        // Opened only after the data is loaded.
        m_remote->open();
    }

    void nearestTideStations_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("miles");
        // Each place becomes one row per store, named "store: place".
        for (const char* s : {"embedded", "hosted"}) {
            QTest::addRow("%s: Buzzards Bay", s) << s << 41.5 << -70.7 << 100.0;
            QTest::addRow("%s: off Chincoteague", s) << s << 37.99 << -75.01 << 100.0;
            QTest::addRow("%s: Honolulu, 10 miles", s) << s << 21.3 << -157.9 << 10.0;
            QTest::addRow("%s: mid Pacific, none", s) << s << 30.0 << -140.0 << 100.0;
            // The two date-line rows sit within 100 miles of stations on the other side of ±180°.
            QTest::addRow("%s: Aleutians, across the date line", s) << s << 51.6 << 179.5 << 100.0;
            QTest::addRow("%s: Fiji, across the date line", s) << s << -18.0 << -179.9 << 100.0;
        }
    }
    void nearestTideStations()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, miles);
        STORE();
        BackendQuery q;
        q.className = "TideStation";
        q.near = BackendQuery::Near{"geoPoint", GeoPoint{latitude, longitude}, miles};
        // expectedNearest is capped at 5 as well, so the two lists compare directly.
        q.limit = 5;
        QString error;
        const QList<Record> got = run(*b, q, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList ids;
        for (const Record& r : got) ids << r.value("stationNumber").toString();
        // Both stores measure on a sphere: the same stations, nearest first.
        QCOMPARE(ids, expectedNearest({latitude, longitude}, miles, 5));
    }

    void equalityWithALimit_data()
    {
        stores();
    }
    void equalityWithALimit()
    {
        STORE();
        BackendQuery q;
        q.className = "BritishBuoy";
        // The seed holds 172 Great Lakes buoys. Limit 5 cuts them, and limit 999 returns them all.
        q.equalTo = {{"greatLakes", true}};
        q.limit = 5;
        QCOMPARE(run(*b, q).size(), 5);
        q.limit = 999;
        QCOMPARE(run(*b, q).size(), 172);
        q.className = "Text";
        q.equalTo = {{"type", "contactUsGL"}};
        const QList<Record> text = run(*b, q);
        QCOMPARE(text.size(), 1);
        QCOMPARE(text.first().value("title").toString(), QStringLiteral("Great Lakes buoy question"));
        q.equalTo = {{"type", "noSuchText"}};
        QString error;
        // No match gives an empty list and no error.
        QVERIFY(run(*b, q, &error).isEmpty());
        QVERIFY(error.isEmpty());
    }

    void hostileValuesAreOnlyValues_data()
    {
        stores();
    }
    void hostileValuesAreOnlyValues()
    {
        STORE();
        // Strings shaped like JSON operators or SQL are compared as plain values and match no Text
        // record.
        for (const QVariant& hostile :
             {QVariant("\"}, \"type\": {\"$ne\": \"x\"}, \"a\": {\""), QVariant("{\"$ne\": null}"), QVariant("$ne"),
              QVariant("'; DROP TABLE records; --")}) {
            BackendQuery q;
            q.className = "Text";
            q.equalTo = {{"type", hostile}};
            QString error;
            QCOMPARE(run(*b, q, &error).size(), 0);
        }
        // Only the hosted store has a map check. The embedded store ends the test here.
        if (store == QLatin1String("embedded")) return;
        // A map would be an operator on the server: refused, never sent.
        BackendQuery q;
        q.className = "Text";
        // A map value in equalTo gives this exact error and no records.
        q.equalTo = {{"type", QVariantMap{{"$ne", "x"}}}};
        QString error;
        QVERIFY(run(*b, q, &error).isEmpty());
        QCOMPARE(error, QStringLiteral("The value of 'type' cannot be compared."));
    }

    void installationRoundTrip_data()
    {
        stores();
    }
    void installationRoundTrip()
    {
        STORE();
        b->setInstallationValue("glName", "WEST ERIE");
        b->setInstallationValue("loadsGL", 3);
        b->setInstallationValue("latitudegl", 41.677f);
        b->setInstallationValue("agreeTCC", true);
        // save() waits for the callback. For the hosted store, true means the server accepted the
        // change.
        QVERIFY(save(*b));
        QCOMPARE(b->installationValue("glName").toString(), QStringLiteral("WEST ERIE"));
        QCOMPARE(b->installationValue("loadsGL").toInt(), 3);
        QCOMPARE(b->installationValue("agreeTCC").toBool(), true);
        if (store == QLatin1String("embedded")) return;
        // The server holds them too.
        QVERIFY(!m_remote->hasPendingChanges());
        // The objectId comes from the installation file the remote store keeps on disk.
        const QJsonObject kept = QJsonDocument::fromJson([&] {
                                     QFile f(m_dir.filePath("remote/installation.json"));
                                     return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                                 }())
                                     .object();
        const QString objectId = kept.value("objectId").toString();
        QVERIFY(!objectId.isEmpty());
        QNetworkAccessManager nam;
        // Reads the installation straight from the server with the master key, not through the
        // store under test.
        QNetworkRequest r(QUrl(m_settings.backendServerUrl + "/installations/" + objectId));
        r.setRawHeader("X-Parse-Application-Id", m_settings.backendApplicationId.toUtf8());
        r.setRawHeader("X-Parse-Master-Key", m_config.value("masterKey").toString().toUtf8());
        QNetworkReply* reply = nam.get(r);
        QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
        const QJsonObject onServer = QJsonDocument::fromJson(reply->readAll()).object();
        QCOMPARE(onServer.value("glName").toString(), QStringLiteral("WEST ERIE"));
        QCOMPARE(onServer.value("loadsGL").toInt(), 3);
        QCOMPARE(onServer.value("agreeTCC").toBool(), true);
        // The remote store also sends deviceType "embedded".
        QCOMPARE(onServer.value("deviceType").toString(), QStringLiteral("embedded"));
    }

    void anonymousUser_data()
    {
        stores();
    }
    void anonymousUser()
    {
        STORE();
        // The hosted store may get its anonymous user later, so this polls for up to 10 s.
        QTRY_VERIFY_WITH_TIMEOUT(!b->currentUser().value("objectId").toString().isEmpty(), 10000);
        QCOMPARE(b->currentUser().value("isAnonymous").toBool(), true);
        QVERIFY(!b->currentUser().contains("name"));
        if (store == QLatin1String("embedded")) return;
        // The session is kept where only its owner reads it, and reused.
        const QString session = m_dir.filePath("remote/backend-session.json");
        // The session file must have no read bit for group or others.
        QCOMPARE(QFile::permissions(session) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        // A second instance on the same directory must reuse the session and give the same user.
        tw::RemoteBackend again(m_settings, (*m_platform)->http(), m_dir.filePath("remote"));
        again.open();
        QCOMPARE(again.currentUser().value("objectId"), b->currentUser().value("objectId"));
    }

    void savedEventuallyOnceTheServerAnswers()
    {
        // Needs the server, even though part of the test uses a dead port.
        if (m_config.isEmpty()) {
            if (qEnvironmentVariableIsSet("TIDEWREN_REQUIRE_PARSE")) QFAIL("no Parse Server");
            QSKIP("no Parse Server: tools/parse-server/start, then TIDEWREN_PARSE_CONFIG (scripts/test does both)");
        }
        QTemporaryDir dir;
        // The server is away: the change waits on disk.
        const tw::Settings away = remoteSettings(m_config, deadServer());
        {
            // offline is destroyed at the brace with the change still pending in dir.
            tw::RemoteBackend offline(away, (*m_platform)->http(), dir.path());
            offline.open();
            offline.setInstallationValue("loadsbc", 7);
            offline.saveInstallationEventually();
            // Gives the failing send time to happen.
            QTest::qWait(300);
            QVERIFY(offline.hasPendingChanges());
        }
        // A restart with the server back: it is sent without being asked.
        tw::RemoteBackend online(m_settings, (*m_platform)->http(), dir.path());
        online.open();
        QCOMPARE(online.installationValue("loadsbc").toInt(), 7);
        QTRY_VERIFY_WITH_TIMEOUT(!online.hasPendingChanges(), 10000);
        // A save in the background that fails keeps the change for later.
        tw::RemoteBackend again(away, (*m_platform)->http(), dir.path());
        again.open();
        again.setInstallationValue("loadsbc", 8);
        QVERIFY(!save(again));
        QVERIFY(again.hasPendingChanges());
    }

    void queriesFailWhenTheServerIsAway()
    {
        QTemporaryDir dir;
        // No server is needed: the configuration is built here, and only errors and URLs are
        // checked.
        tw::Settings away =
            remoteSettings(QJsonObject{{"backendApplicationId", "a"}, {"backendClientKey", "b"}}, deadServer());
        tw::RemoteBackend offline(away, (*m_platform)->http(), dir.path());
        BackendQuery q;
        q.className = "Text";
        QString error;
        QVERIFY(run(offline, q, &error).isEmpty());
        QCOMPARE(error, QStringLiteral("The backend server could not be reached."));
        // The query as it travels: equality and a radius in radians.
        q.className = "TideStation";
        q.equalTo = {{"type", "a\"b"}};
        q.near = BackendQuery::Near{"geoPoint", GeoPoint{41.5, -70.7}, 100};
        // A limit of 5000 travels as 1000, as checked below.
        q.limit = 5000;
        const QUrl u = offline.queryUrl(q);
        QCOMPARE(u.path(), QStringLiteral("/parse/classes/TideStation"));
        const QJsonObject where =
            QJsonDocument::fromJson(QUrlQuery(u).queryItemValue("where", QUrl::FullyDecoded).toUtf8()).object();
        QCOMPARE(where.value("type").toString(), QStringLiteral("a\"b"));
        // The radius travels in radians: 100 / 3958.8 ≈ 0.02526.
        QCOMPARE(where.value("geoPoint").toObject().value("$maxDistance").toDouble(), 100 / 3958.8);
        QCOMPARE(QUrlQuery(u).queryItemValue("limit"), QStringLiteral("1000"));
    }

    // The store's geometry index answers a box, not a distance: the query
    // carries the box around its circle, so that the index picks the few
    // candidates and the distance decides among them. Where no box can hold
    // the circle (a pole inside it, the date line across it) there is none,
    // and the distance alone decides.
    void nearQueryCarriesTheBoxOfItsCircle_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<double>("miles");
        QTest::addColumn<bool>("boxed");
        QTest::newRow("Buzzards Bay") << 41.5 << -70.7 << 100.0 << true;
        QTest::newRow("Honolulu, 10 miles") << 21.3 << -157.9 << 10.0 << true;
        QTest::newRow("south of the equator") << -14.28 << -170.69 << 100.0 << true;
        QTest::newRow("near the pole, the pole outside") << 88.0 << 10.0 << 100.0 << true;
        QTest::newRow("no distance") << 41.5 << -70.7 << 0.0 << true;
        QTest::newRow("the pole inside") << 89.5 << 0.0 << 100.0 << false;
        QTest::newRow("the south pole inside") << -89.0 << 120.0 << 100.0 << false;
        QTest::newRow("across the date line, east") << 51.6 << 179.5 << 100.0 << false;
        QTest::newRow("across the date line, west") << -18.0 << -179.9 << 100.0 << false;
    }
    void nearQueryCarriesTheBoxOfItsCircle()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(double, miles);
        QFETCH(bool, boxed);
        QTemporaryDir dir;
        const tw::Settings settings =
            remoteSettings(QJsonObject{{"backendApplicationId", "a"}, {"backendClientKey", "b"}},
                           QStringLiteral("http://127.0.0.1:9/parse"));
        tw::RemoteBackend remote(settings, (*m_platform)->http(), dir.path());
        BackendQuery q;
        q.className = "TideStation";
        q.near = BackendQuery::Near{"geoPoint", GeoPoint{latitude, longitude}, miles};
        const QUrl u = remote.queryUrl(q);
        const QJsonObject near =
            QJsonDocument::fromJson(QUrlQuery(u).queryItemValue("where", QUrl::FullyDecoded).toUtf8())
                .object()
                .value("geoPoint")
                .toObject();
        // The distance still decides.
        QCOMPARE(near.value("$maxDistance").toDouble(), miles / 3958.8);
        // $nearSphere carries the centre of the circle.
        QCOMPARE(near.value("$nearSphere").toObject().value("latitude").toDouble(), latitude);
        // $box is two points, southwest then northeast.
        const QJsonArray box = near.value("$within").toObject().value("$box").toArray();
        if (!boxed) {
            QVERIFY2(!near.contains("$within"), qPrintable(QString::fromUtf8(QJsonDocument(near).toJson())));
            return;
        }
        QCOMPARE(box.size(), 2);
        const auto sw = GeoPoint::fromVariant(box[0].toObject().toVariantMap());
        const auto ne = GeoPoint::fromVariant(box[1].toObject().toVariantMap());
        QVERIFY(sw && ne);
        // Both corners stay in valid ranges, and southwest is strictly below and left of
        // northeast. That is why a circle across ±180° or around a pole has no box.
        QVERIFY(sw->latitude >= -90 && ne->latitude <= 90 && sw->longitude >= -180 && ne->longitude <= 180);
        QVERIFY(sw->latitude < ne->latitude && sw->longitude < ne->longitude);
        // Every point of the circle inside the box...
        const double r = miles / 3958.8, lat1 = qDegreesToRadians(latitude), lon1 = qDegreesToRadians(longitude);
        // For each whole bearing, the point at angular distance r from the centre is computed on
        // the sphere and must lie in the box.
        for (int bearing = 0; bearing < 360; ++bearing) {
            const double b = qDegreesToRadians(double(bearing));
            const double lat2 = std::asin(std::sin(lat1) * std::cos(r) + std::cos(lat1) * std::sin(r) * std::cos(b));
            const double lon2 = lon1 + std::atan2(std::sin(b) * std::sin(r) * std::cos(lat1),
                                                  std::cos(r) - std::sin(lat1) * std::sin(lat2));
            const double la = qRadiansToDegrees(lat2), lo = qRadiansToDegrees(lon2);
            QVERIFY2(la >= sw->latitude && la <= ne->latitude && lo >= sw->longitude && lo <= ne->longitude,
                     qPrintable(QStringLiteral("bearing %1: %2 %3 outside").arg(bearing).arg(la).arg(lo)));
        }
        // ...and the box no wider than it needs: its north and south edges
        // touch the circle.
        QVERIFY(ne->latitude - latitude <= qRadiansToDegrees(r) + 0.01);
        // Both edges are allowed 0.01° of slack. Buzzards Bay at 41.5° with r ≈ 1.447° gives a box
        // from about 40.05° to 42.95°.
        QVERIFY(latitude - sw->latitude <= qRadiansToDegrees(r) + 0.01);
    }
};

QTEST_MAIN(TestBackendContract)
#include "tst_backend_contract.moc"
