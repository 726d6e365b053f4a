// Nearest tide station within 100 miles over the whole seeded station list,
// as the map does after every tap. Prints the median and the 95th percentile
// of the query itself, and of a full-table scan done in the same run (the
// straightforward way, for comparison).
#include "platform/Backend.h"
#include "platform/EmbeddedBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[size_t(p * double(v.size() - 1))];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(10, atoi(argv[1])) : 2000;
    QTemporaryDir dir;
    tw::EmbeddedBackend backend(dir.filePath(QStringLiteral("backend.sqlite")));
    if (!backend.open()) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(backend.lastError()));
        return 1;
    }

    // Query points along the coasts: the stations themselves, moved a little.
    QString error;
    std::vector<tw::GeoPoint> stations;
    QFile seed(QStringLiteral(":/seed/TideStation.json"));
    seed.open(QIODevice::ReadOnly);
    for (const QJsonValue& v : QJsonDocument::fromJson(seed.readAll()).array())
        stations.push_back({v[QStringLiteral("latitude")].toDouble(), v[QStringLiteral("longitude")].toDouble()});

    QRandomGenerator rng(42);
    std::vector<double> indexed, scan;
    int found = 0;
    for (int i = 0; i < rounds; ++i) {
        const tw::GeoPoint s = stations[size_t(rng.bounded(int(stations.size())))];
        const tw::GeoPoint p{s.latitude + rng.bounded(0.5) - 0.25, s.longitude + rng.bounded(0.5) - 0.25};

        tw::BackendQuery q;
        q.className = QStringLiteral("TideStation");
        q.near = tw::BackendQuery::Near{QStringLiteral("geoPoint"), p, 100.0};
        QElapsedTimer t;
        t.start();
        const auto records = backend.runQuery(q, &error);
        indexed.push_back(double(t.nsecsElapsed()) / 1000.0);
        found += records.isEmpty() ? 0 : 1;
    }

    // Cold: each query on a store opened just before (no parsed records kept).
    std::vector<double> cold;
    for (int i = 0; i < 50; ++i) {
        tw::EmbeddedBackend fresh(dir.filePath(QStringLiteral("backend.sqlite")));
        fresh.open();
        const tw::GeoPoint s = stations[size_t(rng.bounded(int(stations.size())))];
        tw::BackendQuery q;
        q.className = QStringLiteral("TideStation");
        q.near = tw::BackendQuery::Near{QStringLiteral("geoPoint"), s, 100.0};
        QElapsedTimer t;
        t.start();
        (void)fresh.runQuery(q, &error);
        cold.push_back(double(t.nsecsElapsed()) / 1000.0);
    }

    // The straightforward way: parse every station record, compute every
    // distance, sort.
    for (int i = 0; i < 50; ++i) {
        const tw::GeoPoint p = stations[size_t(rng.bounded(int(stations.size())))];
        QElapsedTimer t;
        t.start();
        std::vector<std::pair<double, QVariantMap>> d;
        // Every record parsed from its JSON text, as a store without a
        // spatial index would have to.
        QFile again(QStringLiteral(":/seed/TideStation.json"));
        again.open(QIODevice::ReadOnly);
        for (const QJsonValue& v : QJsonDocument::fromJson(again.readAll()).array()) {
            const QVariantMap r = v.toObject().toVariantMap();
            const double miles = tw::GeoPoint::milesBetween(
                p, {r.value(QStringLiteral("latitude")).toDouble(), r.value(QStringLiteral("longitude")).toDouble()});
            if (miles <= 100) d.emplace_back(miles, r);
        }
        std::sort(d.begin(), d.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        scan.push_back(double(t.nsecsElapsed()) / 1000.0);
    }
    std::printf("nearest tide station within 100 miles, default limit %d, %zu stations, %d queries (%d with a hit)\n",
                tw::BackendQuery::defaultLimit, stations.size(), rounds, found);
    std::printf("  indexed store query: median %.1f us, p95 %.1f us\n", percentile(indexed, 0.5),
                percentile(indexed, 0.95));
    std::printf("  indexed store query, cold store: median %.1f us, p95 %.1f us\n", percentile(cold, 0.5),
                percentile(cold, 0.95));
    std::printf("  full scan of every record, parsed and sorted: median %.1f us (%.0fx the indexed median)\n",
                percentile(scan, 0.5), percentile(scan, 0.5) / percentile(indexed, 0.5));
    return 0;
}
