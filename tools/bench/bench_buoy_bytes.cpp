// Bytes at sea: what loading a station's newest report and twelve-report
// history costs through the fixture server (which honours Range, and gzips a
// whole answer when asked), from the real hourly file (44017) and the real
// ten-minute file (41002), against what a plain GET of the whole file costs:
// raw (the file's size) and gzipped (what the server sends to a client that
// sends Accept-Encoding: gzip, as any competent one does). Counted: body bytes
// as the server wrote them; the headers of both ways (request and answer) are
// printed beside them and included in the "with headers" ratios. One cold
// load of each station: the bytes do not vary from run to run. Exits 1 when
// the feed costs more than 1/20 of the raw file or more than 1/4 of the
// gzipped one.
#include "BenchUtil.h"
#include "FixtureServer.h"
#include "TestPlatform.h"
#include "buoy/BuoyObservations.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>

using bench::waitFor;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    FixtureServer server(QStringLiteral(TIDEWREN_SOURCE_DIR "/tests/fixtures"));
    if (!server.start()) return 1;
    server.setRoutes(QJsonArray{
        QJsonObject{{"host", "www.ndbc.noaa.gov"}, {"path", "/data/realtime2/44017.txt"}, {"file", "ndbc/44017.txt"}},
        QJsonObject{{"host", "www.ndbc.noaa.gov"}, {"path", "/data/realtime2/41002.txt"}, {"file", "ndbc/41002.txt"}},
    });
    // A fresh data directory: nothing kept from an earlier run.
    const TestPlatform platform(server.prefix());

    std::printf("standard meteorological file, newest report and twelve-report history, one cold load each\n");
    bool allWithinTarget = true;
    for (const char* station : {"44017", "41002"}) {
        const qint64 raw = QFileInfo(QStringLiteral(TIDEWREN_SOURCE_DIR "/tests/fixtures/ndbc/") +
                                     QLatin1String(station) + QStringLiteral(".txt"))
                               .size();
        tw::BuoyObservations buoy(*platform);
        server.clearLog();
        bool done = false, ok = false;
        buoy.fetchObservations(QLatin1String(station), [&](bool r) {
            done = true;
            ok = r;
        });
        waitFor([&] { return done; });
        const bench::Served feed = bench::served(server.log());

        // The whole file, as a plain GET asks for it (the client sends
        // Accept-Encoding: gzip on every request).
        server.clearLog();
        bool got = false;
        qint64 inflated = 0;
        platform->http().get(tw::HttpRequest{platform->http().log().last().url, {}}, nullptr,
                             [&](const tw::HttpResponse& r) {
                                 got = true;
                                 inflated = r.body.size();
                             });
        waitFor([&] { return got; });
        const bench::Served gzip = bench::served(server.log());
        if (inflated != raw || gzip.body >= raw) {
            std::fprintf(stderr, "%s: the whole file did not come gzipped and whole\n", station);
            return 1;
        }

        auto ratio = [](qint64 a, qint64 b) { return double(a) / double(std::max<qint64>(b, 1)); };
        const bool within = ok && feed.body * 20 <= raw && feed.body * 4 <= gzip.body;
        std::printf("  %s (%s)\n", station, ok ? "ok" : "FAILED");
        std::printf("    whole file:  raw %lld bytes; gzipped %lld bytes + %lld of headers\n",
                    static_cast<long long>(raw), static_cast<long long>(gzip.body),
                    static_cast<long long>(gzip.headers));
        std::printf("    the feed:    %lld bytes + %lld of headers in %d request(s)\n",
                    static_cast<long long>(feed.body), static_cast<long long>(feed.headers), feed.requests);
        std::printf("    whole / feed: raw %.1fx, gzipped %.1fx; with headers: gzipped %.1fx%s\n",
                    ratio(raw, feed.body), ratio(gzip.body, feed.body),
                    ratio(gzip.body + gzip.headers, feed.body + feed.headers),
                    within ? "" : "  (above a target: 1/20 of raw, 1/4 of gzipped)");
        allWithinTarget = allWithinTarget && within;
    }
    return allWithinTarget ? 0 : 1;
}
