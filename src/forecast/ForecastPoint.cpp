#include "ForecastPoint.h"

#include "PointForecastParser.h"
#include "ZoneForecastParser.h"
#include "platform/AnswerLimits.h"
#include "platform/FeedState.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"
#include "util/Json.h"

#include <QJsonArray>

#include <QUrlQuery>

namespace tw {

ForecastPoint::ForecastPoint(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

QObject* ForecastPoint::startRequest()
{
    return replaceFetchContext(m_request, this);
}

void ForecastPoint::cancel()
{
    if (!m_request) return;
    delete m_request;
    lastFailure = FetchFailure::Superseded;
}

QUrl ForecastPoint::mapClickUrl(const QUrlQuery& query) const
{
    return serviceUrl(m_platform.settings().pointForecastHost, QStringLiteral("/MapClick.php"),
                      query.toString(QUrl::FullyEncoded));
}

QJsonObject ForecastPoint::toJson() const
{
    return QJsonObject{
        {"latitude", floatJson(latitude)},
        {"longitude", floatJson(longitude)},
        {"stationIdString", stationIdString},
        {"updatedAtString", updatedAtString},
        {"weatherTimeArray", QJsonArray::fromStringList(weatherTimeArray)},
        {"weatherText", QJsonArray::fromStringList(weatherText)},
        {"iconLinks", QJsonArray::fromStringList(iconLinks)},
        {"hazArray", QJsonArray::fromStringList(hazards)},
        {"hazUrlArray", QJsonArray::fromStringList(hazardUrls)},
        {"zone", zone},
        {"isZone", isZone},
    };
}

std::optional<QString> ForecastPoint::makeUTCDate(const QString& creationDate) const
{
    return tw::makeUTCDate(creationDate, m_platform.clock().offsetFromUtc());
}

void ForecastPoint::collectWeather(Completion done)
{
    isZone = false;
    iconLinks.clear();
    weatherText.clear();
    weatherTimeArray.clear();
    hazards.clear();
    hazardUrls.clear();
    emit changed();

    QUrlQuery query;
    query.addQueryItem(QStringLiteral("lat"), QString::asprintf("%.6f", double(latitude)));
    query.addQueryItem(QStringLiteral("lon"), QString::asprintf("%.6f", double(longitude)));
    query.addQueryItem(QStringLiteral("unit"), QStringLiteral("0"));
    query.addQueryItem(QStringLiteral("lg"), QStringLiteral("english"));
    query.addQueryItem(QStringLiteral("FcstType"), QStringLiteral("json"));
    query.addQueryItem(QStringLiteral("TextType"), QStringLiteral("1"));
    const QUrl url = mapClickUrl(query);

    HttpRequest request{url, {}, limits::kPointForecast};
    request.keep = true;
    m_platform.http().get(request, startRequest(), [this, done](const HttpResponse& answer) {
        // Offline, the forecast kept from the last good answer stands in.
        FeedState read;
        const HttpResponse r = read.take(answer);
        // No whole answer (no connection, cut short, an error status): as no
        // body. A partial body is never read.
        if (read.failure != FetchFailure::None || r.body.isEmpty()) {
            lastFailure = read.failure != FetchFailure::None ? read.failure : FetchFailure::Unreadable;
            lastStatus = read.status;
            keptFrom = {};
            zone.clear();
            emit changed();
            if (done) done(false);
            return;
        }
        const PointForecastResult parsed = parsePointForecast(r.body);
        switch (parsed.outcome) {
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
        case PointForecastResult::Outcome::Unreadable:
            lastFailure = FetchFailure::Unreadable;
            if (done) done(false);
            return;
        case PointForecastResult::Outcome::Fields:
            break;
        }
        read.accept(m_platform.http(), r);
        applyPointFields(parsed.fields);
        UserDefaults& d = m_platform.defaults();
        d.setFloat(keys::kSavedLatitude, latitude);
        d.setFloat(keys::kSavedLongitude, longitude);
        if (!zone.isEmpty()) d.setString(keys::kZone, zone);
        (void)d.synchronize();
        lastFailure = read.serviceFailure;
        keptFrom = read.keptFrom;
        emit changed();
        if (done) done(true);
    });
}

void ForecastPoint::applyPointFields(const PointForecastFields& f)
{
    if (f.iconLinks) iconLinks = *f.iconLinks;
    if (f.zone) zone = *f.zone;
    if (f.weatherText) weatherText = *f.weatherText;
    if (f.weatherTimeArray) weatherTimeArray = *f.weatherTimeArray;
    if (f.areaDescription) stationIdString = *f.areaDescription;
    if (f.hazards) hazards = *f.hazards;
    if (f.hazardUrls) hazardUrls = *f.hazardUrls;
    // A creation time out of layout leaves the previous update text.
    if (f.creationDate)
        if (auto shown = makeUTCDate(*f.creationDate)) {
            updatedAtString = *shown;
            issuedAt = creationInstant(*f.creationDate).value_or(QDateTime());
        }
}

void ForecastPoint::collectZoneWeather(Completion done)
{
    isZone = true;
    const UserDefaults& d = m_platform.defaults();
    if (d.contains(keys::kZone)) zone = d.stringValue(keys::kZone);
    weatherText.clear();
    weatherTimeArray.clear();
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
    m_platform.http().get(request, startRequest(), [this, done](const HttpResponse& answer) {
        FeedState read;
        const auto page = read.read(m_platform.http(), answer, parseZoneForecast);
        if (!page) {
            lastFailure = read.failure;
            lastStatus = read.status;
            keptFrom = {};
            if (done) done(false);
            return;
        }
        updatedAtString = page->updatedAt;
        weatherText = page->entries;
        lastFailure = read.serviceFailure;
        keptFrom = read.keptFrom;
        emit changed();
        if (done) done(true);
    });
}

} // namespace tw
