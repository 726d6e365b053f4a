// `services`: asks each public service once, at each of its places, and
// says which answer.
#include "Cli.h"
#include "offshore/OffshoreText.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/ServiceUrl.h"
#include "platform/Settings.h"
#include "tides/TideRequests.h"
#include "zones/ZoneLookup.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace tw {

namespace {

// A small, cheap request of a service at one of its places.
struct Probe {
    // `service` groups probes: several places can belong to one service name.
    QString service;
    QUrl url;
};

// Builds the probe list from the settings. The count depends on how many zone-lookup services and
// tide bases are configured, plus five fixed probes.
QList<Probe> probes(const Settings& s)
{
    // A point off the Delmarva coast, in the waters every service covers.
    const float lat = 37.99f, lon = -75.01f;
    QList<Probe> out;
    // The query text repeats the same coordinates as lat and lon above, written to six decimals.
    out << Probe{QStringLiteral("pointForecast"),
                 serviceUrl(s.pointForecastHost, QStringLiteral("/MapClick.php"),
                            QStringLiteral("lat=37.990000&lon=-75.010000&unit=0&lg=english&FcstType=json&TextType=1"))};
    for (const ZoneLookupService& place : s.zoneLookupServices)
        out << Probe{QStringLiteral("zoneLookup"), ZoneLookup::featureQueryUrl(place, place.coastalLayer, lat, lon)};
    out << Probe{QStringLiteral("nwsApi"),
                 serviceUrl(s.nwsApiHost, QStringLiteral("/alerts/active"), QStringLiteral("zone=ANZ650"))};
    for (int i = 0; i < s.tidesBases.size(); ++i)
        out << Probe{QStringLiteral("tides"), tidePredictionUrls(s, QStringLiteral("8630308"), {}, {}, i).at(1)};
    out << Probe{QStringLiteral("offshoreText"), OffshoreText::textUrl(s.textProductHost, QStringLiteral("ANZ800"))};
    out << Probe{QStringLiteral("buoyObservations"),
                 serviceUrl(s.ndbcHost, QStringLiteral("/data/realtime2/45007.txt"))};
    out << Probe{QStringLiteral("lightstations"),
                 serviceUrl(s.lightstationHost, QStringLiteral("/marine/weatherConditions-lightstation_e.html"),
                            QStringLiteral("mapID=02&siteID=16200"))};
    return out;
}

// Sends every probe at once. One shared State, held by each callback through shared_ptr, gathers
// results after this function has returned; the last answer to arrive writes the output.
void servicesCommand(CliContext& ctx, const QStringList& args)
{
    if (!args.isEmpty()) return ctx.usage(QStringLiteral("services takes no arguments"));
    const QList<Probe> all = probes(ctx.platform.settings());
    struct State {
        QJsonArray places;
        QMap<QString, bool> up; // by service, in order of first mention
        // The QMap iterates in key order, so this list keeps the services in the order they were
        // first listed, for the summary.
        QStringList order;
        qsizetype left = 0;
    };
    auto state = std::make_shared<State>();
    state->left = all.size();
    for (const Probe& p : all) {
        if (!state->order.contains(p.service)) state->order << p.service;
        state->up.insert(p.service, false);
        // A null placeholder for each probe means each answer lands at its own index, whatever
        // order the answers come back in.
        state->places.append(QJsonValue());
    }
    for (qsizetype i = 0; i < all.size(); ++i) {
        const Probe p = all.at(i);
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        // Only the head of each answer: the check costs little on a slow link.
        HttpRequest request{p.url, QPair<qint64, qint64>{0, 4095}, 4 * 1024 * 1024};
        ctx.platform.http().get(request, &ctx.platform, [&ctx, state, p, i, clock](const HttpResponse& r) {
            const bool ok = r.ok();
            // A service counts as up if any one of its places answers ok.
            if (ok) state->up[p.service] = true;
            state->places[i] = QJsonObject{
                {"service", p.service}, {"url", QString::fromUtf8(p.url.toEncoded())}, {"ok", ok},
                {"status", r.status},   {"failure", failureName(r.failure)},           {"ms", clock->elapsed()}};
            // The left count drops by one per answer. The list always has at least five probes, so
            // the last callback always gets here and finishes.
            if (--state->left > 0) return;
            QStringList down;
            QJsonArray services;
            for (const QString& s : state->order) {
                services.append(QJsonObject{{"service", s}, {"ok", state->up.value(s)}});
                if (!state->up.value(s)) down << s;
            }
            // The exit code is 1 when any service had no place answer, and the message names those
            // services in list order.
            ctx.finish(QJsonObject{{"services", services}, {"places", state->places}}, down.isEmpty() ? 0 : 1,
                       down.isEmpty() ? QString()
                                      : QStringLiteral("not answering: %1").arg(down.join(QStringLiteral(", "))));
        });
    }
}

} // namespace

void addServicesCommand(std::map<QString, CommandInfo>& commands)
{
    commands[QStringLiteral("services")] = {QStringLiteral("services"), servicesCommand};
}

} // namespace tw
