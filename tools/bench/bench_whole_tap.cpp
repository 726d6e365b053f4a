// A whole tap on the forecast map: from the tap until the screen shows the
// point forecast with its hazards, every period's icon and the tides, with
// the fixture server adding 300 ms to every request (icons included), the
// recorded answers of the offline demo (Chincoteague: nine periods, seven
// distinct icons). Two ways in the same run:
//   the screen's way: icons of known weather codes are drawn here, so the
//     tap is the forecast and the tide requests, at once;
//   the straightforward way: the same, then every icon fetched from the
//     service (all at once, the HTTP client's six connections per host),
//     kept on disk and asked again whether it changed after a restart.
// Round trips are the wall time over 300 ms (median and worst of the taps).
// Then a restart on the same data: how many icon requests the first tap
// costs each way. Exits 1 when the screen's way misses 1.3 round trips or
// asks for any icon after a restart.
#include "BenchUtil.h"
#include "FixtureServer.h"
#include "TestPlatform.h"
#include "forecast/ForecastPoint.h"
#include "forecast/ForecastScreen.h"
#include "platform/EmbeddedBackend.h"
#include "platform/HttpClient.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <cstdio>

using bench::median;
using bench::waitFor;

namespace {

constexpr int kLatencyMs = 300;

bool isIcon(const QUrl& url)
{
    return url.path().contains(QLatin1String("/images/")) || url.path().contains(QLatin1String("/newimages/")) ||
           url.path().contains(QLatin1String("DualImage"));
}

int iconRequests(const tw::HttpClient& http)
{
    int n = 0;
    for (const tw::HttpLogEntry& e : http.log()) n += isIcon(e.url) ? 1 : 0;
    return n;
}

struct Tapper {
    tw::Platform& platform;
    tw::ForecastScreen screen;
    explicit Tapper(tw::Platform& p) : platform(p), screen(p)
    {
        screen.attach();
        screen.setReady();
        waitFor([&] { return screen.state() != QLatin1String("loading"); });
    }

    // One tap; returns its wall time in ms, or -1 when it did not finish.
    double tap(int i, bool fetchIcons)
    {
        platform.http().clearLog();
        QElapsedTimer t;
        t.start();
        screen.map().handleMapTapAt(tw::GeoPoint{37.99, -75.01 + 0.001 * i});
        const auto shown = [&] { return screen.state() == QLatin1String("point") && !screen.loadingVisible(); };
        if (!waitFor(shown)) return -1;
        const QStringList links = screen.station() ? screen.station()->iconLinks : QStringList();
        if (fetchIcons) {
            // The straightforward way: each distinct icon from the service,
            // kept and asked again whether it changed.
            int pending = 0;
            for (const QString& link : QSet<QString>(links.begin(), links.end())) {
                tw::HttpRequest request{QUrl(link), {}, 256 * 1024};
                request.keep = true;
                ++pending;
                platform.http().get(request, &screen, [&pending, this](const tw::HttpResponse& r) {
                    platform.http().keep(r);
                    --pending;
                });
            }
            if (!waitFor([&] { return pending == 0; })) return -1;
        } else {
            tw::PeriodIcons& icons = screen.icons();
            for (const QString& link : links) icons.request(link);
            if (!waitFor([&] {
                    return std::all_of(links.begin(), links.end(), [&](const QString& l) {
                        return icons.state(l) == tw::PeriodIcons::State::Ready;
                    });
                }))
                return -1;
        }
        if (links.isEmpty()) return -1;
        return double(t.elapsed());
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 10;

    FixtureServer server(QStringLiteral(TIDEWREN_SOURCE_DIR "/tests/fixtures"));
    if (!server.start()) return 1;
    QJsonArray routes = FixtureServer::demoRoutes();
    // The icons as files of the fixtures, with validators, slow like the rest.
    routes.append(QJsonObject{
        {"host", "forecast.weather.gov"}, {"pathPattern", "/(images|newimages)/.*"}, {"validators", "both"}});
    server.setRoutes(bench::withLatency(routes, kLatencyMs));

    std::printf("whole tap, %d ms added to every request, %d taps each way (point forecast with hazards, "
                "period icons, nearest tide station, predictions and water level)\n",
                kLatencyMs, rounds);
    double screenMedian = 0;
    int screenRestartIcons = -1;
    for (int mode = 0; mode < 2; ++mode) {
        const bool straightforward = mode == 1;
        TestPlatform p(server.prefix(), QStringLiteral("2018-11-03T12:00:00Z"));
        if (!p->embeddedBackend().open()) return 1;
        p->defaults().setBool(QStringLiteral("aagreeKZD2"), false); // no hazard alert in the way
        std::vector<double> times;
        int requests = 0, icons = 0;
        {
            Tapper tapper(*p);
            for (int i = 0; i < rounds; ++i) {
                const double ms = tapper.tap(i, straightforward);
                if (ms < 0) {
                    std::fprintf(stderr, "the tap did not finish\n");
                    return 1;
                }
                times.push_back(ms);
                if (i == 0) {
                    requests = int(p->http().log().size());
                    icons = iconRequests(p->http());
                }
            }
        }
        // A restart on the same data: the first tap's icon requests.
        tw::PlatformOptions options;
        options.dataDir = p.dir.path();
        options.servicePrefix = server.prefix();
        options.now = QStringLiteral("2018-11-03T12:00:00Z");
        QString error;
        const auto restarted = tw::Platform::create(options, new tw::RecordingOpeners, &error);
        if (!restarted || !restarted->embeddedBackend().open()) return 1;
        restarted->scheduler().setScale(0);
        Tapper again(*restarted);
        if (again.tap(0, straightforward) < 0) return 1;
        const int restartIcons = iconRequests(restarted->http());

        std::sort(times.begin(), times.end());
        std::printf("  %s: median %.0f ms = %.2f round trips, worst %.0f ms = %.2f; first tap %d requests "
                    "(%d for icons); after a restart %d icon requests\n",
                    straightforward ? "straightforward" : "the screen's way", median(times), median(times) / kLatencyMs,
                    times.back(), times.back() / kLatencyMs, requests, icons, restartIcons);
        if (!straightforward) {
            screenMedian = median(times);
            screenRestartIcons = restartIcons;
        }
    }
    std::printf("  targets: at most 1.30 round trips; no icon request after a restart\n");
    return screenMedian <= 1.3 * kLatencyMs && screenRestartIcons == 0 ? 0 : 1;
}
