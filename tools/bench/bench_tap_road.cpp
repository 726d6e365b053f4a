// A tap on the forecast map, from the tap to the finished screen, with the
// fixture server adding 200 ms to every answer: as the screen does it (the
// point forecast, the tide-station lookup and both tide requests at once)
// against the serial way, the sequence one request after the other in its
// own order (the point forecast; once it has arrived, the nearest tide
// station from the store; then the predictions; once they have arrived, the
// latest water level). Each way on a fresh data directory, in the same run;
// the taps move a little each time, so every point forecast is a new one.
// The screen's own short delays (which only let a window draw) are set to
// zero: what is measured is the network's part, in ms and in round trips of
// 200 ms. Prints the median, p95 and max of the taps, and the first (cold)
// tap. Exits 1 when the screen's way takes more than 1.3 round trips at the
// median.
#include "BenchUtil.h"
#include "FixtureServer.h"
#include "TestPlatform.h"
#include "forecast/ForecastScreen.h"
#include "platform/EmbeddedBackend.h"
#include "platform/HttpClient.h"
#include "platform/UserDefaults.h"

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
    server.setRoutes(bench::withLatency(FixtureServer::demoRoutes(), latencyMs));

    std::printf("tap road, %d ms added to every answer, %d taps each way (Chincoteague: point forecast, "
                "nearest tide station, predictions and water level)\n",
                latencyMs, rounds);
    double medians[2] = {0, 0};
    for (int mode = 0; mode < 2; ++mode) {
        TestPlatform p(server.prefix(), QStringLiteral("2018-11-03T12:00:00Z"));
        if (!p->embeddedBackend().open()) return 1;
        p->defaults().setBool(QStringLiteral("aagreeKZD2"), false); // no hazard alert in the way
        tw::ForecastScreen screen(*p);
        screen.attach();
        screen.setReady();
        waitFor([&] { return screen.state() != QLatin1String("loading"); });
        screen.setPointLoadMode(mode == 0 ? tw::PointLoad::Mode::Concurrent : tw::PointLoad::Mode::Serial);

        std::vector<double> times;
        int requests = 0;
        for (int i = 0; i < rounds; ++i) {
            p->http().clearLog();
            QElapsedTimer t;
            t.start();
            screen.map().handleMapTapAt(tw::GeoPoint{37.99, -75.01 + 0.001 * i});
            if (!waitFor([&] { return screen.state() == QLatin1String("point") && !screen.loadingVisible(); })) {
                std::fprintf(stderr, "the tap did not finish\n");
                return 1;
            }
            times.push_back(double(t.elapsed()));
            requests = std::max(requests, int(p->http().log().size()));
            if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                for (const tw::HttpLogEntry& e : p->http().log())
                    std::printf("    %s started +%lld ms, took %lld ms\n", qPrintable(e.url.host()),
                                qint64(p->http().log().first().started.msecsTo(e.started)), qint64(e.elapsedMs));
        }
        std::vector<double> trips;
        for (double ms : times) trips.push_back(ms / latencyMs);
        medians[mode] = bench::median(times);
        std::printf("  %s\n", mode == 0 ? "the screen's way:" : "serial way:");
        std::printf("    time: %s; first tap %.0f ms\n", spread(times, " ms").constData(), times.front());
        std::printf("    round trips: %s; first tap %.2f (at most %d requests a tap)\n",
                    spread(trips, "", 2).constData(), trips.front(), requests);
    }
    std::printf("  ratio of the medians %.2fx; target: at most 1.30 round trips at the median\n",
                medians[1] / medians[0]);
    return medians[0] <= 1.3 * latencyMs ? 0 : 1;
}
