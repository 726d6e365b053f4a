// Bytes of a station's two wave-model bulletins over a day of use: a first
// load, a refresh with nothing new, and the loads after the next two model
// cycles, each with its refresh, on one data directory. The record's way
// (the whole bulletin from a service that compresses it, else the head that
// holds the lines read) against the straightforward way: both bulletins
// asked for whole (gzip when the service gives it) and kept, refreshes
// asked with their validators. Each way runs against the fixture server
// twice: as a service that compresses when asked (ranges sent plain, as
// nginx does) and as one that sends the bulletin plain.
// "wire" counts request lines and headers sent, status lines and headers
// and bodies received; "read" the bytes of bulletin text received (inflated).
#include "FixtureServer.h"
#include "TestPlatform.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "wavemodel/WaveForecast.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <cstdio>

namespace {

using namespace tw;

struct Step {
    const char* name;
    const char* now;
};
const Step kSteps[] = {
    {"first load", "2022-09-12T12:00:00Z"},      {"refresh", "2022-09-12T12:15:00Z"},
    {"next cycle", "2022-09-12T18:00:00Z"},      {"refresh", "2022-09-12T18:15:00Z"},
    {"the cycle after", "2022-09-13T00:00:00Z"}, {"refresh", "2022-09-13T00:15:00Z"},
};

struct Cost {
    qint64 wire = 0;
    qint64 read = 0;
    QStringList statuses;
};

bool quiet(Platform& p)
{
    return QTest::qWaitFor(
        [&p] {
            const auto& log = p.http().log();
            return std::all_of(log.cbegin(), log.cend(), [](const HttpLogEntry& e) { return e.elapsedMs >= 0; });
        },
        20000);
}

// The record's way: both sources at once, as the Great Lakes screen asks.
bool recordWay(Platform& p)
{
    WaveForecast b(p);
    b.setConcurrentSources(true);
    b.createArrays();
    bool done = false;
    b.collectDataFromNOAA("44097", [&](bool) { done = true; });
    return QTest::qWaitFor([&] { return done; }, 20000) && quiet(p) && b.data.size() == 190;
}

// The straightforward way: both bulletins whole, kept.
bool wholeWay(Platform& p)
{
    const Settings& s = p.settings();
    int left = 2;
    for (const QUrl& url :
         WaveForecast::sourceUrls(s.waveModelFirstUrl, s.waveModelSecondUrl, "44097", p.clock().now())) {
        HttpRequest request{url, {}};
        request.keep = true;
        p.http().get(request, nullptr, [&p, &left](const HttpResponse& r) {
            p.http().keep(r);
            --left;
        });
    }
    return QTest::qWaitFor([&] { return left == 0; }, 20000) && quiet(p);
}

Cost costOf(const QJsonArray& serverLog, const Platform& p)
{
    Cost c;
    for (const QJsonValue& e : serverLog) {
        c.wire += e["bytesSent"].toInteger() + e["headerBytes"].toInteger() + e["requestBytes"].toInteger();
        c.statuses << QString::number(e["status"].toInt());
    }
    for (const HttpLogEntry& e : p.http().log()) c.read += e.bytes;
    return c;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    FixtureServer server(QStringLiteral(TIDEWREN_SOURCE_DIR "/tests/fixtures"));
    if (!server.start()) return 1;
    struct Service {
        const char* name;
        const char* gzip;
    };
    const Service services[] = {{"a service that compresses when asked", "auto"},
                                {"a service that sends the bulletin plain", "never"}};
    for (const Service& service : services) {
        if (!server.setRoutes(QJsonArray{QJsonObject{{"host", "nomads.ncep.noaa.gov"},
                                                     {"pathPattern", ".*/gfswave\\.44097\\.bull"},
                                                     {"file", "wavemodel/gfswave.44097.bull"},
                                                     {"gzip", service.gzip}}}))
            return 1;
        std::printf("%s\n  %-16s %-34s %-34s\n", service.name, "", "the record's way: wire / read",
                    "both whole: wire / read");
        TestPlatform mine(server.prefix(), kSteps[0].now), whole(server.prefix(), kSteps[0].now);
        Cost total[2];
        for (const Step& step : kSteps) {
            Cost cost[2];
            int i = 0;
            for (TestPlatform* p : {&mine, &whole}) {
                (*p)->clock().setFixedNow(QDateTime::fromString(QString::fromLatin1(step.now), Qt::ISODate));
                (*p)->http().clearLog();
                server.clearLog();
                if (!(i == 0 ? recordWay(**p) : wholeWay(**p))) {
                    std::fprintf(stderr, "%s: the bulletins were not read\n", step.name);
                    return 1;
                }
                cost[i] = costOf(server.log(), **p);
                total[i].wire += cost[i].wire;
                total[i].read += cost[i].read;
                ++i;
            }
            std::printf("  %-16s %6lld / %6lld B  (%-14s)   %6lld / %6lld B  (%s)\n", step.name,
                        static_cast<long long>(cost[0].wire), static_cast<long long>(cost[0].read),
                        qPrintable(cost[0].statuses.join(' ')), static_cast<long long>(cost[1].wire),
                        static_cast<long long>(cost[1].read), qPrintable(cost[1].statuses.join(' ')));
        }
        std::printf("  %-16s %6lld / %6lld B  %-16s   %6lld / %6lld B\n\n", "in all",
                    static_cast<long long>(total[0].wire), static_cast<long long>(total[0].read), "",
                    static_cast<long long>(total[1].wire), static_cast<long long>(total[1].read));
    }
    return 0;
}
