// A Great Lakes station's collection, from the pick to the finished screen,
// with the fixture server adding 200 ms to every answer: as the screen does
// it (observations, both bulletin sources and the lightstation page asked at
// once) against the serial way, the sequence one request after the other in
// its own order (the observations; once they are in, the multi_1 bulletin,
// the multi_2 one only when that is stale or missing; then the lightstation
// page, or after a stale bulletin the tide predictions and then the latest
// water level), in the same run. Two finishes: the regular one (a current
// bulletin, then the lightstation reports) and the stale one (a stale
// bulletin and no second: the tides of the station's tide station instead).
// The screen's short delays are set to zero. Times: from the pick to the
// finish, in ms and in round trips of 200 ms; median, p95 and max of the
// rounds, and the first round. Bytes: what the server sent (body bytes, and
// apart the status lines and headers both ways; aborted transfers included)
// for the first round, which starts with nothing kept (cold), and apart for
// the later rounds, which ask again with the kept answers' validators (so
// mostly 304s). Exits 1 when the screen's way takes more than 1.3 round
// trips (regular) or 2.3 (stale) at the median.
#include "BenchUtil.h"
#include "FixtureServer.h"
#include "TestPlatform.h"
#include "buoy/BuoyScreen.h"
#include "platform/AnswerCache.h"
#include "platform/EmbeddedBackend.h"
#include "platform/HttpClient.h"
#include "platform/Scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>

using bench::spread;
using bench::waitFor;
using Mode = tw::BuoyScreen::Mode;

namespace {

const QString kFixtures = QStringLiteral(TIDEWREN_SOURCE_DIR "/tests/fixtures");

qint64 fileSize(const QString& relative)
{
    return QFileInfo(kFixtures + QLatin1Char('/') + relative).size();
}

struct Case {
    const char* label;
    QString number;
    QString ndbcFile;
    QString tideStation; // null: no tides
    bool stale;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(3, atoi(argv[1])) : 10;
    const int latencyMs = 200;

    FixtureServer server(kFixtures);
    if (!server.start()) return 1;
    const QJsonArray demo = FixtureServer::demoRoutes();
    // Each station's own recorded file; the demo's answers for the rest.
    auto setRoutes = [&](const Case& c) {
        QJsonArray routes{QJsonObject{{"host", "www.ndbc.noaa.gov"},
                                      {"path", QStringLiteral("/data/realtime2/%1.txt").arg(c.number)},
                                      {"file", c.ndbcFile}}};
        if (c.stale)
            routes.append(
                QJsonObject{{"host", "nomads.ncep.noaa.gov"},
                            {"pathPattern", QStringLiteral(".*/18/wave/.*/gfswave\\.%1\\.bull").arg(c.number)},
                            {"file", "wavemodel/stale_45005_demo.bull"}});
        routes.append(QJsonObject{{"host", "nomads.ncep.noaa.gov"},
                                  {"pathPattern", QStringLiteral(".*/12/wave/.*/gfswave\\.%1\\.bull").arg(c.number)},
                                  {"status", 404}});
        for (const QJsonValue& v : demo) routes.append(v);
        server.setRoutes(bench::withLatency(routes, latencyMs));
    };

    TestPlatform p(server.prefix(), QStringLiteral("2018-09-25T01:30:00Z"));
    if (!p->embeddedBackend().open()) return 1;
    p->scheduler().setScale(0);
    tw::BuoyScreen screen(*p);
    int finished = 0;
    QObject::connect(&screen, &tw::BuoyScreen::collectionFinished, &screen, [&](bool) { ++finished; });
    setRoutes({"", "45007", "ndbc/44017.txt", {}, false});
    screen.attach();
    screen.setReady();
    if (!waitFor([&] { return finished > 0 && !screen.collecting(); })) return 1;

    const Case cases[] = {
        {"regular, 44017 (hourly file)", "44017", "ndbc/44017.txt", {}, false},
        {"regular, 41002 (ten-minute file)", "41002", "ndbc/41002.txt", {}, false},
        {"stale, 44017 with tides", "44017", "ndbc/44017.txt", "8638863", true},
    };
    std::printf("Great Lakes collection, %d ms added to every answer, %d collections each way\n", latencyMs, rounds);
    bool ok = true;
    for (const Case& c : cases) {
        setRoutes(c);
        const double target = c.stale ? 2.3 : 1.3;
        std::printf("  %s\n", c.label);
        for (int m = 0; m < 2; ++m) {
            screen.setMode(m == 0 ? Mode::Concurrent : Mode::Serial);
            // Nothing kept: the first round is a cold one.
            QTemporaryDir keptDir;
            tw::AnswerCache kept(keptDir.path());
            p->http().setAnswerCache(&kept, [&p] { return p->clock().now(); });
            std::vector<double> times, laterBytes;
            bench::Served first;
            int requests = 0;
            for (int i = 0; i < rounds; ++i) {
                server.clearLog();
                p->http().clearLog();
                const int before = finished;
                QElapsedTimer t;
                t.start();
                screen.didPickStation(c.number, QStringLiteral("Station"), QStringLiteral("Weather"), c.tideStation);
                if (!waitFor([&] { return finished > before && !screen.collecting(); })) {
                    std::fprintf(stderr, "the collection did not finish\n");
                    return 1;
                }
                times.push_back(double(t.elapsed()));
                // Let aborted transfers reach the server's log.
                waitFor([] { return false; }, 300);
                const bench::Served bytes = bench::served(server.log());
                if (i == 0) {
                    first = bytes;
                    requests = int(p->http().log().size());
                } else {
                    laterBytes.push_back(double(bytes.body + bytes.headers));
                }
                if (qEnvironmentVariableIsSet("BENCH_VERBOSE") && i < 2)
                    for (const tw::HttpLogEntry& e : p->http().log())
                        std::printf("    %s%s +%lld ms, %lld ms, status %d, %lld bytes\n", qPrintable(e.url.host()),
                                    qPrintable(e.url.path().right(30)),
                                    qint64(p->http().log().first().started.msecsTo(e.started)), qint64(e.elapsedMs),
                                    e.status, e.wireBytes);
            }
            std::vector<double> trips;
            for (double ms : times) trips.push_back(ms / latencyMs);
            std::printf("    %s\n", m == 0 ? "the screen's way:" : "serial way:");
            std::printf("      time: %s; first round %.0f ms\n", spread(times, " ms").constData(), times.front());
            std::printf("      round trips: %s; first round %.2f\n", spread(trips, "", 2).constData(), trips.front());
            std::printf("      first round (cold): %d requests, %lld body bytes + %lld of headers; later rounds, "
                        "bodies and headers: %s\n",
                        requests, static_cast<long long>(first.body), static_cast<long long>(first.headers),
                        spread(laterBytes, " bytes").constData());
            if (m == 0) ok = ok && bench::median(times) <= target * latencyMs;
            p->http().setAnswerCache(&p->answers(), [&p] { return p->clock().now(); });
        }
        std::printf("    target: the screen's way at most %.1f round trips at the median\n", target);
    }
    std::printf(
        "  whole files: 44017.txt %lld bytes, 41002.txt %lld bytes, bulletin %lld bytes, lightstation page %lld "
        "bytes (recorded: a small page), tides week %lld bytes\n",
        fileSize("ndbc/44017.txt"), fileSize("ndbc/41002.txt"), fileSize("wavemodel/gfswave.44097.bull"),
        fileSize("lightstation/three_bulletins.html"), fileSize("coops/predictions_h_week_demo.json"));
    return ok ? 0 : 1;
}
