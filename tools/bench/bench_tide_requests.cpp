// The two tide requests of a station (predictions and latest water level)
// against the fixture server with 200 ms of latency on each: as the feed
// runs them (at the same time) and the straightforward serial way, in the
// same run. Prints the median wall time of each and the server's count of
// requests and bytes.
#include "BenchUtil.h"
#include "FixtureServer.h"
#include "platform/HttpClient.h"
#include "platform/Openers.h"
#include "platform/Platform.h"
#include "tides/TideRecord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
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
    auto route = [&](const char* product, const char* file) {
        return QJsonObject{{"host", "tidesandcurrents.noaa.gov"},
                           {"path", "/api/datagetter"},
                           {"queryPattern", QStringLiteral(".*product=%1&.*").arg(QLatin1String(product))},
                           {"file", QLatin1String(file)},
                           {"latencyMs", latencyMs}};
    };
    server.setRoutes(QJsonArray{route("predictions", "coops/predictions_h_8679598.json"),
                                route("water_level", "coops/water_level_8665530.json")});

    QTemporaryDir dir;
    tw::PlatformOptions options;
    options.dataDir = dir.path();
    options.servicePrefix = server.prefix();
    QString error;
    auto platform = tw::Platform::create(options, new tw::RecordingOpeners, &error);
    if (!platform) return 1;

    tw::TideRecord tides(*platform);
    std::vector<double> together, serial;
    server.clearLog();
    for (int i = 0; i < rounds; ++i) {
        bool done = false;
        QElapsedTimer t;
        t.start();
        tides.collect(QStringLiteral("8679598"), QStringLiteral("20210101"), QStringLiteral("20210108"),
                      [&](bool) { done = true; });
        waitFor([&] { return done; });
        together.push_back(double(t.elapsed()));
    }
    const QJsonArray featureLog = server.log();
    qint64 bytes = 0;
    for (const QJsonValue& e : featureLog) bytes += e["bytesSent"].toInteger();

    const auto& log = platform->http().log();
    const QList<QUrl> urls{log.at(log.size() - 2).url, log.at(log.size() - 1).url};
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        bool first = false, second = false;
        platform->http().get(tw::HttpRequest{urls[0], {}}, nullptr, [&](const tw::HttpResponse&) {
            first = true;
            platform->http().get(tw::HttpRequest{urls[1], {}}, nullptr,
                                 [&](const tw::HttpResponse&) { second = true; });
        });
        waitFor([&] { return first && second; });
        serial.push_back(double(t.elapsed()));
    }

    std::printf("tide requests of one station, %d ms latency on each, %d rounds\n", latencyMs, rounds);
    std::printf("  as the feed runs them (together): median %.0f ms\n", median(together));
    std::printf("  one after the other:              median %.0f ms\n", median(serial));
    std::printf("  ratio serial / together: %.2f\n", median(serial) / median(together));
    std::printf("  server saw %lld requests, %lld body bytes for the feed's %d rounds\n",
                static_cast<long long>(featureLog.size()), static_cast<long long>(bytes), rounds);
    return 0;
}
