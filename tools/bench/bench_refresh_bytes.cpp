// Bytes on the wire of a refresh with nothing new, against the first load,
// per feed and for each whole screen load: the command-line tool runs each
// load twice on one fresh data directory against the fixture server
// (recorded answers, gzip when asked, ETag and Last-Modified on every
// answer), and the whole is repeated (10 rounds unless told): a refresh that
// sometimes costs more shows in the max. Counted: request lines and headers
// sent, status lines and headers and bodies received. Prints the median and
// the max over the rounds (p95 is the max with this few). Exits 1 when a
// refresh of a whole tap or a whole buoy load costs more than 10 KB in any
// round.
#include "BenchUtil.h"
#include "FixtureServer.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

struct Bytes {
    qint64 total = 0;
    int requests = 0;
    int notModified = 0;
};

// Which feed a request belongs to, by host and path.
QString feedOf(const QJsonValue& e)
{
    const QString host = e["host"].toString(), path = e["path"].toString(), query = e["query"].toString();
    if (host == "forecast.weather.gov" && path == "/MapClick.php")
        return query.contains("zoneid=") ? "zone forecast" : "point forecast";
    if (host == "forecast.weather.gov") return "period icons";
    if (host == "tidesandcurrents.noaa.gov")
        return query.contains("product=predictions") ? "tide predictions" : "water level";
    if (host == "www.ndbc.noaa.gov") return "standard meteorological reports";
    if (host == "nomads.ncep.noaa.gov") return "wave bulletin";
    if (host == "weather.gc.ca") return "lightstation page";
    if (host == "tgftp.nws.noaa.gov") return "offshore text";
    return host + path;
}

QMap<QString, Bytes> byFeed(const QJsonArray& log)
{
    QMap<QString, Bytes> out;
    for (const QJsonValue& e : log) {
        Bytes& b = out[feedOf(e)];
        b.total += e["bytesSent"].toInteger() + e["headerBytes"].toInteger() + e["requestBytes"].toInteger();
        b.requests += 1;
        b.notModified += e["status"].toInt() == 304 ? 1 : 0;
    }
    return out;
}

qint64 sum(const QMap<QString, Bytes>& m)
{
    qint64 n = 0;
    for (const Bytes& b : m) n += b.total;
    return n;
}

bool run(const QString& dataDir, const QStringList& args, const QString& prefix)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TIDEWREN_SERVICE_PREFIX", prefix);
    env.insert("TZ", "UTC");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TIDEWREN_CLI), QStringList{"--data-dir", dataDir} + args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    FixtureServer server(QStringLiteral(TIDEWREN_SOURCE_DIR "/tests/fixtures"));
    if (!server.start() || !server.setRoutes(FixtureServer::demoRoutes())) return 1;

    struct Load {
        const char* name;
        QStringList first;
        QStringList refresh;
        qint64 target; // bytes a refresh may cost; 0: no target
    };
    const QStringList at{"--now", "2018-09-25T01:30:00Z"};
    const QStringList later{"--now", "2018-09-25T01:45:00Z"};
    const QList<Load> loads{
        {"a whole tap (point forecast, icons, tides)",
         at + QStringList{"screen", "forecast", "agree", "tap", "37.99", "-75.01"},
         later + QStringList{"screen", "forecast"}, 10 * 1024},
        {"a whole buoy load (reports, wave bulletin, lightstation page)", at + QStringList{"screen", "buoy"},
         later + QStringList{"screen", "buoy"}, 10 * 1024},
        {"the zone forecast", at + QStringList{"zone", "PZZ545"}, later + QStringList{"zone", "PZZ545"}, 0},
        {"the offshore text", at + QStringList{"offshore", "ANZ800"}, later + QStringList{"offshore", "ANZ800"}, 0},
    };
    bool within = true;
    // Per feed, per round: the most a load's first visit and its refresh cost.
    QMap<QString, QPair<std::vector<double>, std::vector<double>>> feeds;
    struct Totals {
        std::vector<double> first, refresh;
        int worstRequests = 0, worstNotModified = 0;
        double worst = -1;
    };
    QList<Totals> totals(loads.size());
    for (int round = 0; round < rounds; ++round) {
        QMap<QString, QPair<qint64, qint64>> thisRound;
        for (qsizetype l = 0; l < loads.size(); ++l) {
            const Load& load = loads[l];
            QTemporaryDir dir;
            server.clearLog();
            if (!run(dir.path(), load.first, server.prefix())) return 1;
            const auto first = byFeed(server.log());
            server.clearLog();
            if (!run(dir.path(), load.refresh, server.prefix())) return 1;
            const auto again = byFeed(server.log());
            int requests = 0, notModified = 0;
            for (const Bytes& b : again) {
                requests += b.requests;
                notModified += b.notModified;
            }
            Totals& t = totals[l];
            t.first.push_back(double(sum(first)));
            t.refresh.push_back(double(sum(again)));
            if (double(sum(again)) > t.worst) {
                t.worst = double(sum(again));
                t.worstRequests = requests;
                t.worstNotModified = notModified;
            }
            within = within && (load.target == 0 || sum(again) <= load.target);
            for (auto it = first.cbegin(); it != first.cend(); ++it) {
                auto& f = thisRound[it.key()];
                f.first = std::max(f.first, it.value().total);
                f.second = std::max(f.second, again.value(it.key()).total);
            }
        }
        for (auto it = thisRound.cbegin(); it != thisRound.cend(); ++it) {
            feeds[it.key()].first.push_back(double(it.value().first));
            feeds[it.key()].second.push_back(double(it.value().second));
        }
    }
    std::printf("%d rounds\n", rounds);
    for (qsizetype l = 0; l < loads.size(); ++l) {
        const Totals& t = totals[l];
        const bool ok = loads[l].target == 0 || bench::worst(t.refresh) <= double(loads[l].target);
        const double median = bench::median(t.refresh);
        const auto above = std::count_if(t.refresh.begin(), t.refresh.end(), [&](double b) { return b > median; });
        std::printf("%s\n  first load: median %.0f, max %.0f bytes\n  refresh with nothing new: median %.0f, max %.0f "
                    "bytes (the max: %d requests, %d answered 304; %lld of %d rounds above the median)%s\n",
                    loads[l].name, bench::median(t.first), bench::worst(t.first), median, bench::worst(t.refresh),
                    t.worstRequests, t.worstNotModified, static_cast<long long>(above), rounds,
                    ok ? "" : "  (above the target)");
    }
    std::printf("\nper feed, bytes (first load median / max; refresh with nothing new median / max)\n");
    for (auto it = feeds.cbegin(); it != feeds.cend(); ++it)
        std::printf("  %-34s %8.0f / %8.0f; %6.0f / %6.0f\n", qPrintable(it.key()), bench::median(it.value().first),
                    bench::worst(it.value().first), bench::median(it.value().second), bench::worst(it.value().second));
    return within ? 0 : 1;
}
