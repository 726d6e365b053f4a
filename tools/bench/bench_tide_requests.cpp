// The two tide requests of a station (the hourly predictions, then the
// latest water level) with the fixture server adding 200 ms to each answer:
// as the feed runs them (both at once) against the straightforward way (the
// water level asked only once the predictions have arrived, the order the
// requests are made in), by the same feed code, each way on its own data
// directory, in the same run. Times: from the call to the completion, in ms
// and in round trips of 200 ms; median, p95 and max of the rounds, and the
// first (cold) round. Bytes: body bytes the server sent, the first round
// apart from the later ones (asked again with the kept answer's validators,
// so answered 304).
#include "BenchUtil.h"
#include "FixtureServer.h"
#include "TestPlatform.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "tides/TideRecord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>

using bench::spread;
using bench::waitFor;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 10;
    const int latencyMs = 200;

    FixtureServer server(QStringLiteral(TIDEWREN_SOURCE_DIR "/tests/fixtures"));
    if (!server.start()) return 1;
    auto route = [&](const char* product, const char* file) {
        return QJsonObject{{"host", "api.tidesandcurrents.noaa.gov"},
                           {"path", "/api/prod/datagetter"},
                           {"queryPattern", QStringLiteral(".*product=%1&.*").arg(QLatin1String(product))},
                           {"file", QLatin1String(file)},
                           {"latencyMs", latencyMs}};
    };
    server.setRoutes(QJsonArray{route("predictions", "coops/predictions_h_8679598.json"),
                                route("water_level", "coops/water_level_8665530.json")});

    std::printf("tide requests of one station (predictions, water level), %d ms added to each answer, %d rounds "
                "each way\n",
                latencyMs, rounds);
    double medians[2] = {0, 0};
    for (const bool together : {true, false}) {
        // A fresh data directory: nothing kept from an earlier run.
        const TestPlatform platform(server.prefix());
        tw::TideRecord tides(*platform);
        tides.setConcurrentRequests(together);

        std::vector<double> times;
        std::vector<double> laterBytes;
        qint64 firstBytes = 0;
        int requests = 0;
        for (int i = 0; i < rounds; ++i) {
            server.clearLog();
            bool done = false;
            QElapsedTimer t;
            t.start();
            tides.collect(QStringLiteral("8679598"), QStringLiteral("20210101"), QStringLiteral("20210108"),
                          [&](bool) { done = true; });
            if (!waitFor([&] { return done; })) return 1;
            times.push_back(double(t.elapsed()));
            qint64 bytes = 0;
            const QJsonArray log = server.log();
            for (const QJsonValue& e : log) bytes += e["bytesSent"].toInteger();
            requests += int(log.size());
            if (i == 0)
                firstBytes = bytes;
            else
                laterBytes.push_back(double(bytes));
        }
        if (!tides.document || tides.source != QLatin1String("service")) {
            std::fprintf(stderr, "the tides did not arrive\n");
            return 1;
        }
        std::vector<double> trips;
        for (double ms : times) trips.push_back(ms / latencyMs);
        medians[together ? 0 : 1] = bench::median(times);
        std::printf("  %s\n", together ? "as the feed runs them (at once):" : "one after the other:");
        std::printf("    time: %s; first round %.0f ms\n", spread(times, " ms").constData(), times.front());
        std::printf("    round trips: %s\n", spread(trips, "", 2).constData());
        std::printf("    server: %d requests; first round %lld body bytes, later rounds %s\n", requests,
                    static_cast<long long>(firstBytes), spread(laterBytes, " bytes").constData());
    }
    std::printf("  ratio of the medians, one after the other / at once: %.2f\n", medians[1] / medians[0]);
    return 0;
}
