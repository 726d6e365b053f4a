// The nearest-tide-station query as the map runs it after a tap (within 100
// miles, nearest first), against the embedded store and against a hosted one
// (a Parse Server that tools/parse-server/start runs on loopback, named by
// TIDEWREN_PARSE_CONFIG), on the same random coastal points in the same run,
// with the default result limit (100) and with a limit of 1. Times: from the
// call to the answer on the main thread, in ms, median, p95 and max (on
// loopback: a real network adds its round trip to every hosted query).
// Bytes: the hosted answers' bodies on the wire and decoded, per query.
// No target: exits 1 only when a query failed.
#include "BenchUtil.h"
#include "TestPlatform.h"
#include "platform/EmbeddedBackend.h"
#include "platform/HttpClient.h"
#include "platform/RemoteBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

using bench::spread;
using bench::waitFor;

namespace {

double timeQuery(tw::Backend& b, const tw::BackendQuery& q, bool* ok)
{
    bool done = false;
    QElapsedTimer t;
    t.start();
    b.query(q, nullptr, [&](const QList<tw::Record>&, const QString& error) {
        *ok = error.isEmpty();
        done = true;
    });
    waitFor([&] { return done; });
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(10, atoi(argv[1])) : 200;
    QFile configFile(qEnvironmentVariable("TIDEWREN_PARSE_CONFIG"));
    if (!configFile.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "TIDEWREN_PARSE_CONFIG must name the JSON line of tools/parse-server/start\n");
        return 1;
    }
    const QJsonObject config = QJsonDocument::fromJson(configFile.readAll()).object();
    TestPlatform p;
    tw::Settings settings;
    settings.backend = QStringLiteral("parse");
    settings.backendServerUrl = config.value("backendServerUrl").toString();
    settings.backendApplicationId = config.value("backendApplicationId").toString();
    settings.backendClientKey = config.value("backendClientKey").toString();
    QTemporaryDir dir;
    tw::RemoteBackend remote(settings, p->http(), dir.path());
    tw::EmbeddedBackend embedded(dir.filePath("store.sqlite"));
    if (!embedded.open()) return 1;

    // The stations, loaded into the hosted store first.
    QFile seed(QStringLiteral(":/seed/TideStation.json"));
    seed.open(QIODevice::ReadOnly);
    QList<tw::Record> records;
    std::vector<tw::GeoPoint> stations;
    for (const QJsonValue& v : QJsonDocument::fromJson(seed.readAll()).array()) {
        records.append(v.toObject().toVariantMap());
        stations.push_back({v["latitude"].toDouble(), v["longitude"].toDouble()});
    }
    bool pushed = false, pushOk = false;
    remote.replaceClass(config.value("masterKey").toString(), "TideStation", records, [&](bool ok, const QString& e) {
        pushOk = ok;
        pushed = true;
        if (!ok) std::fprintf(stderr, "push: %s\n", qPrintable(e));
    });
    waitFor([&] { return pushed; }, 300000);
    if (!pushOk) return 1;
    remote.open();
    waitFor([] { return false; }, 500);

    std::printf("nearest tide station within 100 miles, %d random coastal points, loopback\n", rounds);
    bool allOk = true;
    for (int limit : {tw::BackendQuery::defaultLimit, 1}) {
        QRandomGenerator rng(42);
        std::vector<double> tEmbedded, tRemote;
        qint64 wire = 0, decoded = 0;
        bool ok = true;
        for (int i = 0; i < rounds; ++i) {
            const tw::GeoPoint s = stations[size_t(rng.bounded(int(stations.size())))];
            tw::BackendQuery q;
            q.className = QStringLiteral("TideStation");
            q.near =
                tw::BackendQuery::Near{QStringLiteral("geoPoint"),
                                       {s.latitude + rng.bounded(0.5) - 0.25, s.longitude + rng.bounded(0.5) - 0.25},
                                       100.0};
            q.limit = limit;
            bool good = true;
            tEmbedded.push_back(timeQuery(embedded, q, &good));
            ok = ok && good;
            p->http().clearLog();
            tRemote.push_back(timeQuery(remote, q, &good));
            ok = ok && good;
            for (const tw::HttpLogEntry& e : p->http().log()) {
                wire += e.wireBytes;
                decoded += e.bytes;
            }
        }
        if (!ok) std::fprintf(stderr, "some queries failed\n");
        allOk = allOk && ok;
        std::printf("  limit %d\n", limit);
        std::printf("    embedded: %s\n", spread(tEmbedded, " ms", 3).constData());
        std::printf("    hosted:   %s; %lld bytes on the wire a query (%lld decoded)\n",
                    spread(tRemote, " ms", 3).constData(), wire / rounds, decoded / rounds);
    }
    return allOk ? 0 : 1;
}
