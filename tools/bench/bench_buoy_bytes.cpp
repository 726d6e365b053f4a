// Bytes at sea: loading a station's newest observation through the fixture
// server (which honours Range) from the real hourly file and the real
// ten-minute file, against fetching the whole file (with and without gzip).
#include "FixtureServer.h"
#include "buoy/BuoyObservations.h"
#include "platform/HttpClient.h"
#include "platform/Openers.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void waitFor(const std::function<bool()>& cond)
{
    while (!cond()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

qint64 served(FixtureServer& server)
{
    qint64 n = 0;
    for (const QJsonValue& e : server.log()) n += e["bytesSent"].toInteger();
    return n;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    FixtureServer server(QStringLiteral(TIDEWREN_SOURCE_DIR "/tests/fixtures"));
    if (!server.start()) return 1;
    server.setRoutes(QJsonArray{
        QJsonObject{{"host", "www.ndbc.noaa.gov"}, {"path", "/data/realtime2/44017.txt"}, {"file", "ndbc/44017.txt"}},
        QJsonObject{{"host", "www.ndbc.noaa.gov"}, {"path", "/data/realtime2/41002.txt"}, {"file", "ndbc/41002.txt"}},
    });
    QTemporaryDir dir;
    tw::PlatformOptions options;
    options.dataDir = dir.path();
    options.servicePrefix = server.prefix();
    QString error;
    auto platform = tw::Platform::create(options, new tw::RecordingOpeners, &error);
    if (!platform) return 1;

    std::printf("standard meteorological file, newest report and twelve-report history\n");
    bool allWithinTarget = true;
    for (const char* station : {"44017", "41002"}) {
        const qint64 whole = QFileInfo(QStringLiteral(TIDEWREN_SOURCE_DIR "/tests/fixtures/ndbc/") +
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
        const qint64 feed = served(server);
        const int requests = int(server.log().size());

        server.clearLog();
        bool got = false;
        platform->http().get(tw::HttpRequest{platform->http().log().last().url, {}}, nullptr,
                             [&](const tw::HttpResponse&) { got = true; });
        waitFor([&] { return got; });
        const qint64 gzipped = served(server);

        std::printf("  %s (%s): whole file %lld bytes; whole file gzip %lld bytes; feed %lld bytes in %d request(s) "
                    "= 1/%.0f of the file%s\n",
                    station, ok ? "ok" : "FAILED", static_cast<long long>(whole), static_cast<long long>(gzipped),
                    static_cast<long long>(feed), requests, double(whole) / double(std::max<qint64>(feed, 1)),
                    feed * 20 <= whole ? "" : "  (above the 1/20 target)");
        allWithinTarget = allWithinTarget && ok && feed * 20 <= whole;
    }
    return allWithinTarget ? 0 : 1;
}
