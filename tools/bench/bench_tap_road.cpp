// A tap on the forecast map, from the tap to the finished screen, with the
// fixture server adding 200 ms to every request: as the screen does it (the
// point forecast, the tide-station lookup and the tide requests at once) and
// the serial way (tides only after the forecast), in the same run. The
// screen's own short delays (which only let a window draw) are set to zero,
// so what is measured is the network's part. Prints the medians in round
// trips; exits 1 when the screen's way takes more than 1.3 round trips.
#include "BenchUtil.h"
#include "FixtureServer.h"
#include "TestPlatform.h"
#include "forecast/ForecastScreen.h"
#include "platform/EmbeddedBackend.h"
#include "platform/HttpClient.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>

using bench::median;
using bench::waitFor;

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 10;
    const int latencyMs = 200;

    FixtureServer server(QStringLiteral(TIDEWREN_SOURCE_DIR "/tests/fixtures"));
    if (!server.start()) return 1;
    server.setRoutes(bench::withLatency(FixtureServer::demoRoutes(), latencyMs));

    TestPlatform p(server.prefix(), QStringLiteral("2018-11-03T12:00:00Z"));
    if (!p->embeddedBackend().open()) return 1;
    p->defaults().setBool(QStringLiteral("aagreeKZD2"), false); // no hazard alert in the way
    tw::ForecastScreen screen(*p);
    screen.attach();
    screen.setReady();
    waitFor([&] { return screen.state() != QLatin1String("loading"); });

    std::printf("tap road, %d ms added to every request, %d taps each way (Chincoteague: point forecast, "
                "nearest tide station, predictions and water level)\n",
                latencyMs, rounds);
    double results[2] = {0, 0};
    int requests[2] = {0, 0};
    for (int mode = 0; mode < 2; ++mode) {
        screen.setPointLoadMode(mode == 0 ? tw::PointLoad::Mode::Concurrent : tw::PointLoad::Mode::Serial);
        std::vector<double> times;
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
            requests[mode] = int(p->http().log().size());
            if (qEnvironmentVariableIsSet("BENCH_VERBOSE"))
                for (const tw::HttpLogEntry& e : p->http().log())
                    std::printf("    %s started +%lld ms, took %lld ms\n", qPrintable(e.url.host()),
                                qint64(p->http().log().first().started.msecsTo(e.started)), qint64(e.elapsedMs));
        }
        results[mode] = median(times);
    }
    std::printf("  the screen's way: median %.0f ms = %.2f round trips (%d requests)\n", results[0],
                results[0] / latencyMs, requests[0]);
    std::printf("  serial way:       median %.0f ms = %.2f round trips (%d requests)\n", results[1],
                results[1] / latencyMs, requests[1]);
    std::printf("  ratio %.2fx; target: at most 1.30 round trips\n", results[1] / results[0]);
    return results[0] <= 1.3 * latencyMs ? 0 : 1;
}
