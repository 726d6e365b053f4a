// The nearest tide stations within 100 miles of a point (default limit: the
// 100 nearest, nearest first, as whole records), as the map asks after every
// tap, over the seeded station list. Compared, on the same query points in
// the same run:
// - the store's query (R*Tree box, exact distance, records parsed once and
//   kept), hot and on a store opened just before each query (cold);
// - the straightforward way: the same stations as rows of a plain SQLite
//   table (number, latitude, longitude) without any index, every row read
//   by one prepared SELECT, the distance of each computed, the hits sorted.
// Times are of the query alone, in microseconds, on one thread: median,
// p95 and max of each. The two ways must give the same stations.
#include "BenchUtil.h"
#include "platform/Backend.h"
#include "platform/EmbeddedBackend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using bench::spread;

namespace {

struct Station {
    QString number;
    tw::GeoPoint at;
};

double microseconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1000.0;
}

// The straightforward way over a plain table.
class TableScan {
public:
    explicit TableScan(const QString& path) : m_name(QStringLiteral("bench-scan-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
        m_select = QSqlQuery(db);
        m_select.setForwardOnly(true);
        m_select.prepare(QStringLiteral("SELECT number, latitude, longitude FROM station"));
    }
    ~TableScan()
    {
        m_select = QSqlQuery();
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }

    static bool create(const QString& path, const std::vector<Station>& stations)
    {
        TableScan t(path);
        QSqlDatabase db = QSqlDatabase::database(t.m_name);
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE TABLE station(number TEXT NOT NULL, latitude REAL NOT NULL, "
                                   "longitude REAL NOT NULL)")))
            return false;
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO station(number, latitude, longitude) VALUES(?, ?, ?)"));
        for (const Station& s : stations) {
            q.addBindValue(s.number);
            q.addBindValue(s.at.latitude);
            q.addBindValue(s.at.longitude);
            if (!q.exec()) return false;
        }
        return db.commit();
    }

    QList<tw::Record> nearest(const tw::GeoPoint& p, double miles, int limit)
    {
        struct Hit {
            double miles;
            QString number;
            tw::GeoPoint at;
        };
        std::vector<Hit> hits;
        if (!m_select.exec()) return {};
        while (m_select.next()) {
            const tw::GeoPoint at{m_select.value(1).toDouble(), m_select.value(2).toDouble()};
            const double d = tw::GeoPoint::milesBetween(p, at);
            if (d <= miles) hits.push_back({d, m_select.value(0).toString(), at});
        }
        std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.miles < b.miles; });
        if (int(hits.size()) > limit) hits.resize(size_t(limit));
        QList<tw::Record> out;
        for (const Hit& h : hits)
            out << tw::Record{{QStringLiteral("stationNumber"), h.number},
                              {QStringLiteral("latitude"), h.at.latitude},
                              {QStringLiteral("longitude"), h.at.longitude},
                              {QStringLiteral("geoPoint"), h.at.toVariant()}};
        return out;
    }

private:
    static inline int s_count = 0;
    QString m_name;
    QSqlQuery m_select;
};

QStringList numbers(const QList<tw::Record>& records)
{
    QStringList out;
    for (const tw::Record& r : records) out << r.value(QStringLiteral("stationNumber")).toString();
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(10, atoi(argv[1])) : 2000;
    const int coldRounds = 50;
    QTemporaryDir dir;
    const QString storePath = dir.filePath(QStringLiteral("backend.sqlite"));
    const QString tablePath = dir.filePath(QStringLiteral("stations.sqlite"));
    tw::EmbeddedBackend backend(storePath);
    if (!backend.open()) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(backend.lastError()));
        return 1;
    }

    // The seed's stations, in the seed's order (the order the store has them).
    std::vector<Station> stations;
    QFile seed(QStringLiteral(":/seed/TideStation.json"));
    if (!seed.open(QIODevice::ReadOnly)) return 1;
    for (const QJsonValue& v : QJsonDocument::fromJson(seed.readAll()).array())
        stations.push_back({v[QStringLiteral("stationNumber")].toString(),
                            {v[QStringLiteral("latitude")].toDouble(), v[QStringLiteral("longitude")].toDouble()}});
    if (!TableScan::create(tablePath, stations)) {
        std::fprintf(stderr, "could not make the plain table\n");
        return 1;
    }

    // Query points along the coasts: the stations themselves, moved a little.
    QRandomGenerator rng(42);
    std::vector<tw::GeoPoint> points;
    for (int i = 0; i < rounds; ++i) {
        const tw::GeoPoint s = stations[size_t(rng.bounded(int(stations.size())))].at;
        points.push_back({s.latitude + rng.bounded(0.5) - 0.25, s.longitude + rng.bounded(0.5) - 0.25});
    }
    auto storeQuery = [](const tw::GeoPoint& p) {
        tw::BackendQuery q;
        q.className = QStringLiteral("TideStation");
        q.near = tw::BackendQuery::Near{QStringLiteral("geoPoint"), p, 100.0};
        return q;
    };
    const int limit = tw::BackendQuery::defaultLimit;

    // Hot: each way on its own open connection, point by point, in turn.
    TableScan scan(tablePath);
    std::vector<double> indexed, scanned;
    int found = 0, agree = 0;
    QString error;
    for (const tw::GeoPoint& p : points) {
        QElapsedTimer t;
        t.start();
        const auto fromStore = backend.runQuery(storeQuery(p), &error);
        indexed.push_back(microseconds(t));
        t.restart();
        const auto fromScan = scan.nearest(p, 100.0, limit);
        scanned.push_back(microseconds(t));
        found += fromStore.isEmpty() ? 0 : 1;
        agree += numbers(fromStore) == numbers(fromScan) ? 1 : 0;
    }

    // Cold: each way on a connection opened just before the query (nothing
    // parsed or prepared yet; the file is in the page cache).
    std::vector<double> indexedCold, scannedCold;
    for (int i = 0; i < coldRounds; ++i) {
        const tw::GeoPoint& p = points[size_t(i)];
        {
            tw::EmbeddedBackend fresh(storePath);
            fresh.open();
            QElapsedTimer t;
            t.start();
            (void)fresh.runQuery(storeQuery(p), &error);
            indexedCold.push_back(microseconds(t));
        }
        TableScan fresh(tablePath);
        QElapsedTimer t;
        t.start();
        (void)fresh.nearest(p, 100.0, limit);
        scannedCold.push_back(microseconds(t));
    }

    std::printf("nearest tide stations within 100 miles, limit %d, %zu stations, %d query points (%d with a hit); "
                "same stations both ways for %d of %d\n",
                limit, stations.size(), rounds, found, agree, rounds);
    std::printf("  store query (R*Tree):           %s\n", spread(indexed, " us", 1).constData());
    std::printf("  unindexed table, full scan:     %s\n", spread(scanned, " us", 1).constData());
    std::printf("  scan / store: %.1fx at the median, %.1fx at p95, %.1fx at the max\n",
                bench::median(scanned) / bench::median(indexed),
                bench::percentile(scanned, 0.95) / bench::percentile(indexed, 0.95),
                bench::worst(scanned) / bench::worst(indexed));
    std::printf("  cold, %d queries each on a connection opened just before:\n", coldRounds);
    std::printf("    store query:                  %s\n", spread(indexedCold, " us", 1).constData());
    std::printf("    unindexed table, full scan:   %s\n", spread(scannedCold, " us", 1).constData());
    return agree == rounds ? 0 : 1;
}
