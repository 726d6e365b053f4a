// Bytes on the wire of a refresh with nothing new, against the first load,
// per feed and for each whole screen load. Each load runs several times
// (--runs N, 24 unless told), each time on a fresh data directory: the
// command-line tool loads once, then refreshes (--refreshes M, once unless
// told) on the same directory, against the fixture server (recorded answers,
// gzip when asked, ETag and Last-Modified on every answer). Every refresh is
// printed, then per load the median and the worst of them: a race that loses
// a kept answer now and then shows in the worst, not in the median. A load
// meets its target only when its worst refresh does.
// Counted: request lines and headers sent, status lines and headers and
// bodies received.
//
//     bench_refresh_bytes [--runs N] [--refreshes M] [--only buoy]
//
// ("--only buoy" runs the loads whose key starts so: tap, buoy, buoy-plain,
// zone, offshore.)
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
    if (host == "api.tidesandcurrents.noaa.gov")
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

// "name 1234 (5 requests, 4 answered 304)" for each feed.
QString feedsText(const QMap<QString, Bytes>& m)
{
    QStringList parts;
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        parts << QStringLiteral("%1 %2 (%3/%4 304)")
                     .arg(it.key())
                     .arg(it.value().total)
                     .arg(it.value().notModified)
                     .arg(it.value().requests);
    return parts.join(QStringLiteral(", "));
}

int option(const QStringList& args, const QString& name, int fallback)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? std::max(1, args.at(i + 1).toInt()) : fallback;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = option(args, "--runs", 24);
    const int refreshes = option(args, "--refreshes", 1);
    const qsizetype onlyAt = args.indexOf("--only");
    const QString only = onlyAt >= 0 ? args.value(onlyAt + 1) : QString();

    FixtureServer server(QStringLiteral(TIDEWREN_SOURCE_DIR "/tests/fixtures"));
    if (!server.start() || !server.setRoutes(FixtureServer::demoRoutes())) return 1;

    struct Load {
        const char* key;
        const char* name;
        QStringList first;
        QStringList refresh;
        qint64 target;          // bytes a refresh may cost; 0: no target
        QJsonArray routes = {}; // in front of the recorded answers
    };
    const QStringList at{"--now", "2018-09-25T01:30:00Z"};
    const QStringList later{"--now", "2018-09-25T01:45:00Z"};
    const QList<Load> loads{
        {"tap", "a whole tap (point forecast, icons, tides)",
         at + QStringList{"screen", "forecast", "agree", "tap", "37.99", "-75.01"},
         later + QStringList{"screen", "forecast"}, 10 * 1024},
        {"buoy", "a whole buoy load (reports, wave bulletins, lightstation page)", at + QStringList{"screen", "buoy"},
         later + QStringList{"screen", "buoy"}, 2560},
        {"buoy-plain", "a whole buoy load, the wave bulletins sent uncompressed", at + QStringList{"screen", "buoy"},
         later + QStringList{"screen", "buoy"}, 2560,
         QJsonArray{QJsonObject{{"host", "nomads.ncep.noaa.gov"},
                                {"pathPattern", ".*/gfswave\\.45007\\.bull"},
                                {"file", "wavemodel/gfswave.44097.bull"},
                                {"gzip", "never"}}}},
        {"zone", "the zone forecast", at + QStringList{"zone", "PZZ545"}, later + QStringList{"zone", "PZZ545"}, 0},
        {"offshore", "the offshore text", at + QStringList{"offshore", "ANZ800"},
         later + QStringList{"offshore", "ANZ800"}, 0},
    };
    std::printf("%d runs per load, each a first load and %d refresh(es) with nothing new on a fresh data directory\n",
                runs, refreshes);
    bool within = true;
    QMap<QString, QPair<qint64, qint64>> feeds; // the worst first load and refresh of each feed
    for (const Load& load : loads) {
        if (!only.isEmpty() && !QString::fromLatin1(load.key).startsWith(only)) continue;
        QJsonArray routes = load.routes;
        for (const QJsonValue& r : FixtureServer::demoRoutes()) routes.append(r);
        if (!server.setRoutes(routes)) return 1;
        std::printf("\n%s\n", load.name);
        std::vector<double> firsts, agains;
        int overTarget = 0;
        for (int r = 0; r < runs; ++r) {
            QTemporaryDir dir;
            server.clearLog();
            if (!run(dir.path(), load.first, server.prefix())) return 1;
            const auto first = byFeed(server.log());
            firsts.push_back(double(sum(first)));
            for (auto it = first.cbegin(); it != first.cend(); ++it)
                feeds[it.key()].first = std::max(feeds[it.key()].first, it.value().total);
            for (int k = 0; k < refreshes; ++k) {
                server.clearLog();
                if (!run(dir.path(), load.refresh, server.prefix())) return 1;
                const auto again = byFeed(server.log());
                const qint64 bytes = sum(again);
                agains.push_back(double(bytes));
                const bool over = load.target > 0 && bytes > load.target;
                overTarget += over ? 1 : 0;
                for (auto it = again.cbegin(); it != again.cend(); ++it)
                    feeds[it.key()].second = std::max(feeds[it.key()].second, it.value().total);
                std::printf("  run %2d refresh %d: %6lld bytes%s  [%s]\n", r + 1, k + 1, static_cast<long long>(bytes),
                            over ? " (above the target)" : "", qPrintable(feedsText(again)));
            }
        }
        const double worst = *std::max_element(agains.begin(), agains.end());
        const double best = *std::min_element(agains.begin(), agains.end());
        const bool ok = load.target == 0 || overTarget == 0;
        within = within && ok;
        std::printf("  first load: median %.0f bytes, worst %.0f\n", bench::median(firsts),
                    *std::max_element(firsts.begin(), firsts.end()));
        std::printf("  refresh with nothing new (%zu): median %.0f bytes, best %.0f, worst %.0f", agains.size(),
                    bench::median(agains), best, worst);
        if (load.target > 0)
            std::printf("; target %lld: %d above it%s", static_cast<long long>(load.target), overTarget,
                        ok ? "" : "  (above the target)");
        std::printf("\n");
    }
    std::printf("\nper feed, the worst over all runs (first load / refresh with nothing new, bytes)\n");
    for (auto it = feeds.cbegin(); it != feeds.cend(); ++it)
        std::printf("  %-34s %8lld / %6lld\n", qPrintable(it.key()), static_cast<long long>(it.value().first),
                    static_cast<long long>(it.value().second));
    return within ? 0 : 1;
}
