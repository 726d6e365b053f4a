/*
 * Fetches and holds the forecast for one point or marine zone. collectWeather asks the
 * point-forecast service by latitude and longitude. collectZoneWeather asks it for a zone's page,
 * and when that yields nothing usable, collectZoneFromTextProduct finds the zone's office on the
 * data service and reads its text products. Results go into the public fields and are announced by
 * changed(), and done reports success. lastFailure, lastStatus and keptFrom tell why a load failed
 * or that a kept answer was used.
 */
#include "ForecastPoint.h"

#include "PointForecastParser.h"
#include "ZoneForecastParser.h"
#include "ZoneTextProduct.h"
#include "platform/AnswerCache.h"
#include "platform/AnswerLimits.h"
#include "platform/FeedState.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"
#include "util/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <memory>

#include <QUrlQuery>

namespace tw {

ForecastPoint::ForecastPoint(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

QObject* ForecastPoint::startRequest()
{
    return replaceFetchContext(m_request, this);
}

void ForecastPoint::cancel()
{
    // With no fetch running, cancel leaves lastFailure alone; otherwise the request object is
    // deleted and the fetch is marked Superseded.
    if (!m_request) return;
    delete m_request;
    lastFailure = FetchFailure::Superseded;
}

QUrl ForecastPoint::mapClickUrl(const QUrlQuery& query) const
{
    // The query is encoded in full before it joins the MapClick.php path on the configured
    // point-forecast host.
    return serviceUrl(m_platform.settings().pointForecastHost, QStringLiteral("/MapClick.php"),
                      query.toString(QUrl::FullyEncoded));
}

QJsonObject ForecastPoint::toJson() const
{
    QJsonObject o{
        {"latitude", floatJson(latitude)},
        {"longitude", floatJson(longitude)},
        {"stationIdString", stationIdString},
        {"updatedAtString", updatedAtString},
        {"weatherTimeArray", QJsonArray::fromStringList(weatherTimeArray)},
        {"periodStarts", QJsonArray::fromStringList(periodStarts)},
        {"weatherText", QJsonArray::fromStringList(weatherText)},
        {"iconLinks", QJsonArray::fromStringList(iconLinks)},
        {"hazArray", QJsonArray::fromStringList(hazards)},
        {"hazUrlArray", QJsonArray::fromStringList(hazardUrls)},
        {"zone", zone},
        {"isZone", isZone},
    };
    // sourceNote is written only when it is set, so JSON saved from a point or zone page carries
    // no such key.
    if (!sourceNote.isEmpty()) o.insert(QStringLiteral("sourceNote"), sourceNote);
    return o;
}

std::optional<QString> ForecastPoint::makeUTCDate(const QString& creationDate) const
{
    // Creation dates are shown at the device clock's offset from UTC; nullopt leaves
    // applyPointFields' update text unchanged.
    return tw::makeUTCDate(creationDate, m_platform.clock().offsetFromUtc());
}

void ForecastPoint::collectWeather(Completion done)
{
    // Every list the screen shows is emptied and announced before the request, so a failed load
    // never shows the previous point's periods; stationIdString, zone and updatedAtString wait for
    // the answer.
    isZone = false;
    sourceNote.clear();
    iconLinks.clear();
    weatherText.clear();
    weatherTimeArray.clear();
    periodStarts.clear();
    hazards.clear();
    hazardUrls.clear();
    emit changed();

    QUrlQuery query;
    // Each coordinate is sent with six decimal places, as in 37.808300.
    query.addQueryItem(QStringLiteral("lat"), QString::asprintf("%.6f", double(latitude)));
    query.addQueryItem(QStringLiteral("lon"), QString::asprintf("%.6f", double(longitude)));
    query.addQueryItem(QStringLiteral("unit"), QStringLiteral("0"));
    query.addQueryItem(QStringLiteral("lg"), QStringLiteral("english"));
    query.addQueryItem(QStringLiteral("FcstType"), QStringLiteral("json"));
    query.addQueryItem(QStringLiteral("TextType"), QStringLiteral("1"));
    const QUrl url = mapClickUrl(query);

    // keep marks the answer to be kept, which is what lets an offline load show the last good
    // forecast.
    HttpRequest request{url, {}, limits::kPointForecast};
    request.keep = true;
    m_platform.http().get(request, startRequest(), [this, done](const HttpResponse& answer) {
        // Offline, the forecast kept from the last good answer stands in.
        FeedState read;
        const HttpResponse r = read.take(answer);
        // No whole answer (no connection, cut short, an error status): as no
        // body. A partial body is never read.
        if (read.failure != FetchFailure::None || r.body.isEmpty()) {
            // Example: a completed request whose body is empty has no failure of its own, so it is
            // recorded as Unreadable.
            lastFailure = read.failure != FetchFailure::None ? read.failure : FetchFailure::Unreadable;
            lastStatus = read.status;
            // keptFrom and zone are cleared with a failed load, so neither is left over from the
            // previous point.
            keptFrom = {};
            zone.clear();
            emit changed();
            if (done) done(false);
            return;
        }
        const PointForecastResult parsed = parsePointForecast(r.body);
        switch (parsed.outcome) {
        // ServiceError falls through to NoForecast: both count as Unreadable and clear keptFrom
        // and zone.
        case PointForecastResult::Outcome::ServiceError:
        // An answer without periods is no forecast: it replaces neither the
        // kept answer nor the saved point.
        case PointForecastResult::Outcome::NoForecast:
            lastFailure = FetchFailure::Unreadable;
            keptFrom = {};
            zone.clear();
            emit changed();
            if (done) done(false);
            return;
        // An unreadable body only records the failure: zone and keptFrom stay as they were, and
        // changed is not emitted again.
        case PointForecastResult::Outcome::Unreadable:
            lastFailure = FetchFailure::Unreadable;
            if (done) done(false);
            return;
        case PointForecastResult::Outcome::Fields:
            break;
        }
        // The answer is accepted only here, after parsing gave fields; the earlier returns leave
        // the kept answer untouched.
        read.accept(m_platform.http(), r);
        applyPointFields(parsed.fields);
        UserDefaults& d = m_platform.defaults();
        // The point is saved only on success. The zone is saved only when it is set, so an answer
        // without a zone keeps the saved one.
        d.setFloat(keys::kSavedLatitude, latitude);
        d.setFloat(keys::kSavedLongitude, longitude);
        if (!zone.isEmpty()) d.setString(keys::kZone, zone);
        (void)d.synchronize();
        // Success can still carry the service's failure when a kept answer stood in; keptFrom then
        // gives that answer's time.
        lastFailure = read.serviceFailure;
        keptFrom = read.keptFrom;
        emit changed();
        if (done) done(true);
    });
}

void ForecastPoint::applyPointFields(const PointForecastFields& f)
{
    // Each field is copied only when the answer carried it. collectWeather emptied the lists
    // beforehand, so a missing list stays empty, while stationIdString, zone and the update time
    // keep their earlier values.
    if (f.iconLinks) iconLinks = *f.iconLinks;
    if (f.zone) zone = *f.zone;
    if (f.weatherText) weatherText = *f.weatherText;
    if (f.weatherTimeArray) weatherTimeArray = *f.weatherTimeArray;
    if (f.periodStarts) periodStarts = *f.periodStarts;
    if (f.areaDescription) stationIdString = *f.areaDescription;
    if (f.hazards) hazards = *f.hazards;
    if (f.hazardUrls) hazardUrls = *f.hazardUrls;
    // A creation time out of layout leaves the previous update text.
    if (f.creationDate)
        if (auto shown = makeUTCDate(*f.creationDate)) {
            updatedAtString = *shown;
            updatedZone = m_platform.clock().zoneAbbreviation();
            // issuedAt becomes an invalid QDateTime when the creation time gives no instant, while
            // the shown update text still changes.
            issuedAt = creationInstant(*f.creationDate).value_or(QDateTime());
        }
}

namespace {

// The office that writes a zone's forecast, from the data service's zones at
// a point: the zone's own entry, else the first.
QString officeOf(const QByteArray& zonesAnswer, const QString& zone)
{
    // A body that is not a JSON object yields no features, and so an empty office.
    const QJsonArray features =
        QJsonDocument::fromJson(zonesAnswer).object().value(QLatin1String("features")).toArray();
    QString first;
    for (const QJsonValue& f : features) {
        const QJsonObject p = f[QLatin1String("properties")].toObject();
        QString office = p.value(QLatin1String("cwa")).toArray().first().toString();
        // The office comes from cwa's first entry, then awipsLocationIdentifier, then the last
        // path segment of the forecastOffice link; a feature with none of these is skipped.
        if (office.isEmpty()) office = p.value(QLatin1String("awipsLocationIdentifier")).toString();
        if (office.isEmpty())
            office = p.value(QLatin1String("forecastOffice")).toString().section(QLatin1Char('/'), -1);
        if (office.isEmpty()) continue;
        // The feature whose id is the zone wins at once; otherwise the first feature with an
        // office is used, and no such feature gives an empty string.
        if (p.value(QLatin1String("id")).toString() == zone) return office;
        if (first.isEmpty()) first = office;
    }
    return first;
}

// The products that may hold a zone's forecast, in the order asked: the
// Great Lakes' nearshore forecast by office, then the open-lake forecast by
// lake; elsewhere the coastal waters forecast, then the nearshore one.
QList<QPair<QString, QString>> productsFor(const QString& zone, const QString& office)
{
    // A zone starting with "L" names its lake by its first two letters (a zone starting "LM" gives
    // "LM"), and one starting "SLZ" gives "SL"; any other zone is asked of its office's CWF, then
    // its NSH.
    if (zone.startsWith(QLatin1Char('L')) || zone.startsWith(QLatin1String("SLZ"))) {
        const QString lake = zone.startsWith(QLatin1String("SLZ")) ? QStringLiteral("SL") : zone.left(2);
        return {{QStringLiteral("NSH"), office}, {QStringLiteral("GLF"), lake}};
    }
    return {{QStringLiteral("CWF"), office}, {QStringLiteral("NSH"), office}};
}

} // namespace

void ForecastPoint::collectZoneFromTextProduct(QObject* running, Completion done)
{
    // host and zoneCode are copied now, so every request in the lookup uses the same values even
    // if zone changes meanwhile.
    const QString host = m_platform.settings().nwsApiHost;
    const QString zoneCode = zone;
    // The forecast shows once its product is there; the zone's alerts are an
    // extra that follows when it comes.
    struct Gathered {
        // ended lets finish act once; whichever comes first, a found forecast or the end of the
        // candidates, decides the result.
        bool ended = false; // the forecast was handed over, or failed
        std::optional<ZoneTextForecast> forecast;
        FetchFailure failure = FetchFailure::Unreadable;
        QDateTime keptFrom;
        QStringList hazards, hazardUrls;
    };
    // The alerts request and the product chain run side by side and may answer in either order;
    // both write into this shared record.
    auto gathered = std::make_shared<Gathered>();
    auto finish = [this, gathered, done] {
        if (gathered->ended) return;
        gathered->ended = true;
        // Without a forecast, weatherText stays as collectZoneWeather emptied it. The failure
        // reported is the last one a request recorded, else Unreadable.
        if (!gathered->forecast) {
            lastFailure = gathered->failure;
            keptFrom = {};
            if (done) done(false);
            return;
        }
        const ZoneTextForecast& f = *gathered->forecast;
        weatherText = f.periods;
        // Headlines are prepended in reverse so they keep their order above the periods: headlines
        // A and B give "...A...", "...B...", then the periods.
        for (auto it = f.headlines.rbegin(); it != f.headlines.rend(); ++it)
            weatherText.prepend(QStringLiteral("...%1...").arg(*it));
        updatedAtString = f.issued;
        // The issued text is shown as the product gives it, so no device zone abbreviation goes
        // with it.
        updatedZone.clear();
        sourceNote = QStringLiteral("Zone forecast from the NWS text product, issued %1").arg(f.issued);
        // These are the alerts that arrived before the forecast; any that arrive later are added
        // by the alerts callback.
        hazards = gathered->hazards;
        hazardUrls = gathered->hazardUrls;
        lastFailure = FetchFailure::None;
        keptFrom = gathered->keptFrom;
        emit changed();
        if (done) done(true);
    };

    // The zone's alerts, as its hazards: the event of each, once.
    HttpRequest alerts{
        serviceUrl(host, QStringLiteral("/alerts/active"), QStringLiteral("zone=") + pathSegment(zoneCode)),
        {},
        limits::kZoneForecast};
    alerts.keep = true;
    m_platform.http().get(alerts, running, [this, gathered, finish](const HttpResponse& answer) {
        FeedState read;
        const HttpResponse r = read.take(answer);
        if (read.failure == FetchFailure::None) {
            const QJsonValue features = QJsonDocument::fromJson(r.body).object().value(QLatin1String("features"));
            // Only an answer with a features array is accepted; any other answer gathers no
            // hazards.
            if (features.isArray()) {
                read.accept(m_platform.http(), r);
                const QDateTime now = m_platform.clock().now();
                for (const QJsonValue& f : features.toArray()) {
                    const QJsonObject p = f[QLatin1String("properties")].toObject();
                    const QString event = p.value(QLatin1String("event")).toString();
                    // Each event name counts once: two alerts of the same event give one hazard,
                    // with the first alert's link.
                    if (event.isEmpty() || gathered->hazards.contains(event)) continue;
                    // A kept answer may hold alerts that have ended since.
                    QString endText = p.value(QLatin1String("ends")).toString();
                    if (endText.isEmpty()) endText = p.value(QLatin1String("expires")).toString();
                    const QDateTime end = QDateTime::fromString(endText, Qt::ISODate);
                    // Ended alerts are dropped only from a kept answer; a fresh answer's alerts
                    // all stay.
                    if (read.fromKept() && end.isValid() && end <= now) continue;
                    gathered->hazards << event;
                    gathered->hazardUrls << p.value(QLatin1String("@id")).toString();
                }
            }
        }
        // After the forecast: its hazards fill in.
        if (!gathered->ended || !gathered->forecast || gathered->hazards.isEmpty()) return;
        hazards = gathered->hazards;
        hazardUrls = gathered->hazardUrls;
        emit changed();
        emit hazardsArrived();
    });

    // The zone's office, then its products in turn until one has the zone.
    HttpRequest zones{
        serviceUrl(host, QStringLiteral("/zones"),
                   QStringLiteral("type=coastal&point=%1,%2")
                       .arg(QString::number(double(latitude), 'f', 4), QString::number(double(longitude), 'f', 4))),
        {},
        limits::kZoneForecast};
    zones.keep = true;
    // Out of reach, the zone's office is known from any point of it.
    zones.keepAs = zoneOfficeKey(zoneCode);
    // guard turns null once running is destroyed. The chain checks it before each product and uses
    // it as each product request's context.
    QPointer<QObject> guard(running);
    m_platform.http().get(zones, running, [this, gathered, finish, zoneCode, host, guard](const HttpResponse& answer) {
        FeedState read;
        const HttpResponse r = read.take(answer);
        const QString office = read.failure == FetchFailure::None ? officeOf(r.body, zoneCode) : QString();
        // The lookup ends when no office is found, either because the request failed or because no
        // feature carries one; a request failure replaces the default Unreadable.
        if (office.isEmpty()) {
            if (read.failure != FetchFailure::None) gathered->failure = read.failure;
            return finish();
        }
        read.accept(m_platform.http(), r);
        // candidates is a shared queue, and each step takes its first product, so the list shrinks
        // by one per request.
        auto candidates = std::make_shared<QList<QPair<QString, QString>>>(productsFor(zoneCode, office));
        auto next = std::make_shared<std::function<void()>>();
        *next = [this, gathered, finish, zoneCode, host, guard, candidates, weakNext = std::weak_ptr(next)] {
            // An empty queue or a destroyed running object ends the lookup through finish, which
            // reports failure unless a forecast was already handed over.
            if (candidates->isEmpty() || !guard) return finish();
            const auto [type, location] = candidates->takeFirst();
            HttpRequest product{
                serviceUrl(host,
                           QStringLiteral("/products/types/%1/locations/%2/latest").arg(type, pathSegment(location))),
                {},
                limits::kZoneForecast};
            product.keep = true;
            auto self = weakNext.lock();
            m_platform.http().get(product, guard, [this, gathered, zoneCode, self, finish](const HttpResponse& answer) {
                FeedState read;
                const HttpResponse r = read.take(answer);
                // A failed product is recorded, and the next candidate is tried. An answered
                // product counts only when its text holds this zone's forecast.
                if (read.failure != FetchFailure::None) {
                    gathered->failure = read.failure;
                } else if (const auto text = productTextOf(r.body)) {
                    if (auto f = zoneTextForecast(*text, zoneCode)) {
                        // Only the product that held the zone is accepted, and its keptFrom goes
                        // with the forecast.
                        read.accept(m_platform.http(), r);
                        gathered->forecast = f;
                        gathered->keptFrom = read.keptFrom;
                        return finish();
                    }
                }
                // self is held by this callback, so the next candidate starts from here.
                if (self) (*self)();
            });
        };
        (*next)();
    });
}

QString ForecastPoint::zoneOfficeKey(const QString& zone)
{
    // The key holds only the zone, so the office answer kept for one point serves any point of the
    // same zone.
    return QStringLiteral("zone office %1").arg(zone);
}

bool ForecastPoint::textProductKept() const
{
    // Without an answer cache there is no kept text product, so an offline zone load fails instead
    // of trying the text product.
    const AnswerCache* cache = m_platform.http().answerCache();
    return cache && cache->find(zoneOfficeKey(zone));
}

void ForecastPoint::collectZoneWeather(Completion done)
{
    isZone = true;
    const UserDefaults& d = m_platform.defaults();
    // A saved zone replaces the current one; it is written only by a good point forecast.
    if (d.contains(keys::kZone)) zone = d.stringValue(keys::kZone);
    weatherText.clear();
    weatherTimeArray.clear();
    periodStarts.clear();
    // A zone forecast has no icons: rows must never show a point's.
    iconLinks.clear();
    stationIdString = QStringLiteral("Zone: %1").arg(zone);
    emit changed();

    // The zone code comes from a service or the user: percent-encoded so that
    // it cannot add keys or change the path.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("zoneid"), QString::fromLatin1(QUrl::toPercentEncoding(zone)));
    query.addQueryItem(QStringLiteral("TextType"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("FcstType"), QStringLiteral("json"));
    const QUrl url = mapClickUrl(query);

    HttpRequest request{url, {}, limits::kZoneForecast};
    request.keep = true;
    sourceNote.clear();
    // The same context goes to the text-product fallback, so cancel covers the whole lookup, and
    // the fallback's guard watches this object.
    QObject* running = startRequest();
    m_platform.http().get(request, running, [this, done, running](const HttpResponse& answer) {
        FeedState read;
        // The body is parsed with parseZoneForecast, and page is empty on any failure, with the
        // reason in read.failure.
        const auto page = read.read(m_platform.http(), answer, parseZoneForecast);
        // The service answered, but not with the zone's page (an error
        // status, another page, its error message): the data service's text
        // product takes its place. Out of reach, so does the text product
        // kept from an earlier load of this zone, if there is one.
        const bool answeredWithout =
            read.failure == FetchFailure::HttpStatus || read.failure == FetchFailure::Unreadable;
        // Example: with no connection, a kept office answer for this zone sends the load to the
        // text product; with no connection and none kept, the load fails just below with the
        // connection failure.
        if (!page && (answeredWithout || (isConnectionFailure(read.failure) && textProductKept()))) {
            collectZoneFromTextProduct(running, done);
            return;
        }
        if (!page) {
            lastFailure = read.failure;
            lastStatus = read.status;
            keptFrom = {};
            if (done) done(false);
            return;
        }
        // updatedAt is shown as the page gives it, so the device's zone abbreviation is cleared.
        updatedAtString = page->updatedAt;
        updatedZone.clear();
        weatherText = page->entries;
        lastFailure = read.serviceFailure;
        keptFrom = read.keptFrom;
        emit changed();
        if (done) done(true);
    });
}

} // namespace tw
