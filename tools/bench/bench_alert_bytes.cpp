// Bytes and requests per poll of the watched waters' alerts, with the demo's
// recorded answer (the Small Craft Advisory off Chincoteague) behind the
// fixture server. Three zones are watched: the demo point's and two
// offshore favourites. Twenty polls; the answer changes once, at poll 10
// (a new message of the event), as a real watch would see now and then.
// Two ways in the same run:
//   the watch's way: one request for every zone, asked whether it changed;
//   the straightforward way: one request per zone, each poll, whole.
// Body and header bytes both count (what a satellite link bills). Reports
// the first poll, then the median, p95 and max of the rest; and a poll of
// nothing watched. Exits 1 when an unchanged poll costs a body, or when
// nothing watched asks anything.
#include "BenchUtil.h"
#include "FixtureServer.h"
#include "TestPlatform.h"
#include "alerts/AlertWatch.h"
#include "platform/HttpClient.h"
#include "platform/Scheduler.h"
#include "platform/ServiceUrl.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <cstdio>

using bench::served;
using bench::spread;
using bench::waitFor;

namespace {
const QStringList kZones{QStringLiteral("ANZ650"), QStringLiteral("ANZ820"), QStringLiteral("ANZ825")};
constexpr int kPolls = 20;
constexpr int kChangeAt = 10;

QJsonArray routes(const QString& file)
{
    return {
        QJsonObject{{"host", "api.weather.gov"}, {"path", "/alerts/active"}, {"file", file}, {"validators", "both"}}};
}

struct PollCost {
    std::vector<double> bytes;
    std::vector<double> requests;
};

// Runs `poll` kPolls times, the answer changing at kChangeAt.
template <typename Poll> PollCost measure(FixtureServer& server, Poll poll)
{
    PollCost cost;
    server.setRoutes(routes(QStringLiteral("demo/alerts_ANZ650.geo.json")));
    for (int i = 0; i < kPolls; ++i) {
        if (i == kChangeAt) server.setRoutes(routes(QStringLiteral("nwsapi/alerts-active-zone-ANZ338.geo.json")));
        server.clearLog();
        poll();
        const bench::Served s = served(server.log());
        cost.bytes.push_back(double(s.body + s.headers));
        cost.requests.push_back(s.requests);
    }
    return cost;
}

void report(const char* name, const PollCost& c)
{
    const std::vector<double> rest(c.bytes.begin() + 1, c.bytes.end());
    const std::vector<double> restRequests(c.requests.begin() + 1, c.requests.end());
    double total = 0;
    for (double b : c.bytes) total += b;
    std::printf("%-22s first poll %6.0f B, %2.0f req; later polls %s, %s; all %d polls %.1f KB\n", name,
                c.bytes.front(), c.requests.front(), spread(rest, " B").constData(),
                spread(restRequests, " req").constData(), kPolls, total / 1024.0);
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    FixtureServer server;
    if (!server.start()) {
        std::fprintf(stderr, "bench_alert_bytes: the fixture server did not start\n");
        return 1;
    }
    TestPlatform p(server.prefix(), QStringLiteral("2018-11-03T12:00:00Z"));
    tw::AlertWatch watch(*p);
    auto pollOnce = [&] {
        bool done = false;
        watch.pollZones(kZones, [&](bool) { done = true; });
        waitFor([&] { return done; });
    };
    const PollCost ours = measure(server, pollOnce);

    // The straightforward way: each zone asked alone, whole, every poll.
    auto plainPoll = [&] {
        int left = int(kZones.size());
        for (const QString& zone : kZones) {
            tw::HttpRequest r{tw::serviceUrl(QStringLiteral("api.weather.gov"), QStringLiteral("/alerts/active"),
                                             QStringLiteral("zone=") + zone),
                              {},
                              tw::HttpRequest::kDefaultMaxBytes};
            r.paced = false;
            p->http().get(r, &app, [&](const tw::HttpResponse&) { --left; });
        }
        waitFor([&] { return left == 0; });
    };
    const PollCost plain = measure(server, plainPoll);

    std::printf("alerts of %d watched zones, %d polls, the answer changing at poll %d (bytes on the wire: bodies "
                "and headers)\n",
                int(kZones.size()), kPolls, kChangeAt + 1);
    report("the watch", ours);
    report("each zone, whole", plain);

    server.clearLog();
    bool done = false;
    watch.pollZones({}, [&](bool) { done = true; });
    waitFor([&] { return done; });
    const int nothingWatched = served(server.log()).requests;
    std::printf("nothing watched: %d requests\n", nothingWatched);

    // Every unchanged poll of the watch is a 304 without a body.
    bool ok = nothingWatched == 0;
    for (int i = 1; i < kPolls; ++i)
        if (i != kChangeAt && ours.bytes[size_t(i)] > 1024) ok = false;
    if (!ok) std::printf("bench_alert_bytes: FAILED\n");
    return ok ? 0 : 1;
}
