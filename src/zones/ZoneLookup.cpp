#include "ZoneLookup.h"

#include "FeatureAnswer.h"
#include "ZoneTables.h"
#include "platform/AnswerLimits.h"
#include "platform/FeedState.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"
#include "platform/ServiceBases.h"
#include "platform/Settings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>

namespace tw {

namespace {
void queueOn(QObject* context, std::function<void()> fn)
{
    // Queued on the context: deleting it drops the call.
    if (context) QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

// The offshore favourite of a zone code: the catalogue's entry when the
// zone is in the table, else the name the service gave.
QStringList favouriteOf(const QString& name, const QString& code)
{
    if (const auto zone = findOffshoreZone(code)) return {zone->name, zone->synopsisCode, zone->code};
    return {name, QString(), code};
}
} // namespace

QString ZoneLookup::webMercatorText(float latitude, float longitude)
{
    const double lat = double(latitude), lon = double(longitude);
    const float x = float(lon * 20037508.34 / 180.0);
    const float y = float(std::log(std::tan((90.0 + lat) * M_PI / 360.0)) / (M_PI / 180.0) * 20037508.34 / 180.0);
    return QString::asprintf("%f,%f", double(x), double(y));
}

QUrl ZoneLookup::featureQueryUrl(const ZoneLookupService& place, int layer, float latitude, float longitude)
{
    const QString query =
        QStringLiteral("geometryType=esriGeometryPoint&geometry=%1&inSR=102100&bboxSR=&spatialRel="
                       "esriSpatialRelIntersects&outFields=*&returnGeometry=true&outSR=&returnIdsOnly=false&"
                       "returnCountOnly=false&returnDistinctValues=false&f=json")
            .arg(webMercatorText(latitude, longitude));
    return QUrl::fromEncoded(QStringLiteral("%1/%2/query?%3").arg(place.url).arg(layer).arg(query).toUtf8(),
                             QUrl::StrictMode);
}

void ZoneLookup::runStage(const Stage& stage, QObject* context, Done done)
{
    const QList<ZoneLookupService>& places = m_platform.settings().zoneLookupServices;
    if (places.isEmpty()) return queueOn(context, [done] { done(Result{Result::Kind::NoConnection}); });
    const QList<int> order = m_platform.bases().order(QString::fromLatin1(kService), int(places.size()));
    auto at = std::make_shared<std::function<void(qsizetype)>>();
    *at = [this, stage, order, done, guard = QPointer<QObject>(context), weakAt = std::weak_ptr(at)](qsizetype i) {
        const int index = order.at(i);
        const bool last = i + 1 == order.size();
        auto self = weakAt.lock();
        stage(
            m_platform.settings().zoneLookupServices.at(index), last, guard,
            [this, index, done](const Result& r) {
                if (r.kind != Result::Kind::NoConnection)
                    m_platform.bases().answered(QString::fromLatin1(kService), index);
                done(r);
            },
            [self, i] {
                if (self) (*self)(i + 1);
            });
    };
    (*at)(0);
}

namespace {

// Whether an answer is a zone layer's query answer: UTF-8 JSON with a
// features list, and (when it names its fields) a field that names a zone.
bool isZoneLayerAnswer(const QByteArray& body)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)QString(utf8(body));
    if (utf8.hasError()) return false;
    const QJsonObject o = QJsonDocument::fromJson(body).object();
    if (!o.value(QLatin1String("features")).isArray()) return false;
    const QJsonArray fields = o.value(QLatin1String("fields")).toArray();
    if (fields.isEmpty()) return true;
    return std::any_of(fields.begin(), fields.end(), [](const QJsonValue& f) {
        const QString name = f[QLatin1String("name")].toString().toLower();
        return name == QLatin1String("id") || name == QLatin1String("zoneurl");
    });
}

} // namespace

void ZoneLookup::queryLayer(const ZoneLookupService& place, bool last, int layer, float lat, float lon,
                            QObject* context, std::function<void(const FeatureAnswer&)> next, Done failed,
                            std::function<void()> gaveWay)
{
    const QUrl url = featureQueryUrl(place, layer, lat, lon);
    QPointer<QObject> guard(context);
    HttpClient& http = m_platform.http();
    // Kept: out of reach, a point looked up before still finds its zone.
    HttpRequest request{url, {}, limits::kFeatureService};
    request.keep = true;
    http.get(request, context, [guard, next, failed, gaveWay, last, &http](const HttpResponse& answer) {
        FeedState read;
        const HttpResponse r = read.take(answer);
        if (read.failure != FetchFailure::None) {
            // A place that cannot be found or answers with an error
            // status gives way; a slow link does not wait twice.
            if (!last && ServiceBases::worthAnotherPlace(answer, http.offline())) return queueOn(guard, gaveWay);
            return queueOn(guard, [failed] { failed(Result{Result::Kind::NoConnection}); });
        }
        // Something other than a zone layer's answer (an error
        // document, a page, another layer, bytes that are not UTF-8): the
        // next place is asked; at the last, the service failed. It says
        // nothing of the point.
        if (!isZoneLayerAnswer(r.body)) {
            if (!last) return queueOn(guard, gaveWay);
            return queueOn(guard, [failed] { failed(Result{Result::Kind::NoConnection}); });
        }
        read.accept(http, r);
        const FeatureAnswer a = parseFeatureAnswer(r.body);
        queueOn(guard, [next, a] { next(a); });
    });
}

void ZoneLookup::findOffshoreZone(float lat, float lon, QObject* context, Done done)
{
    runStage(
        [this, lat, lon](const ZoneLookupService& place, bool last, QObject* context, Done done,
                         std::function<void()> gaveWay) {
            queryLayer(
                place, last, place.coastalLayer, lat, lon, context,
                [this, place, last, lat, lon, context = QPointer<QObject>(context), done,
                 gaveWay](const FeatureAnswer& coastal) {
                    if (coastal.hasFeature) {
                        const QString name = coastal.text("name").value_or(QString());
                        const QString id = coastal.text("id").value_or(QString());
                        // One layer for both: the catalogue knows the offshore zones.
                        if (place.offshoreLayer == place.coastalLayer && tw::findOffshoreZone(id)) {
                            Result r{Result::Kind::Offshore};
                            r.favourite = favouriteOf(name, id);
                            return done(r);
                        }
                        const auto redirect = findZoneRedirect(id);
                        if (!redirect) return done(Result{Result::Kind::NotOffshore});
                        Result r{Result::Kind::OffshoreRedirect};
                        r.favourite = favouriteOf(name, redirect->zone);
                        r.zoneText = QStringLiteral("%1 - %2").arg(name, id);
                        return done(r);
                    }
                    if (place.offshoreLayer == place.coastalLayer) return done(Result{Result::Kind::NotOffshore});
                    queryLayer(
                        place, last, place.offshoreLayer, lat, lon, context,
                        [done](const FeatureAnswer& offshore) {
                            if (!offshore.hasFeature) return done(Result{Result::Kind::NotOffshore});
                            // An offshore zone without its forecast's link has nothing to show.
                            if (!offshore.text("url")) return done(Result{Result::Kind::NoZone});
                            Result r{Result::Kind::Offshore};
                            r.favourite = favouriteOf(offshore.text("name").value_or(QString()),
                                                      offshore.text("id").value_or(QString()));
                            done(r);
                        },
                        done, gaveWay);
                },
                done, gaveWay);
        },
        context, std::move(done));
}

void ZoneLookup::askForecastLayers(const ZoneLookupService& place, bool last, qsizetype from, float lat, float lon,
                                   QObject* context, Done done, std::function<void()> gaveWay)
{
    if (from >= place.forecastLayers.size()) return done(Result{Result::Kind::NoZone});
    queryLayer(
        place, last, place.forecastLayers.at(from), lat, lon, context,
        [this, place, last, from, lat, lon, context = QPointer<QObject>(context), done,
         gaveWay](const FeatureAnswer& a) {
            if (a.hasFeature) return done(forecastZoneOf(a));
            askForecastLayers(place, last, from + 1, lat, lon, context, done, gaveWay);
        },
        done, gaveWay);
}

void ZoneLookup::findForecastZone(float lat, float lon, QObject* context, Done done)
{
    runStage(
        [this, lat, lon](const ZoneLookupService& place, bool last, QObject* context, Done done,
                         std::function<void()> gaveWay) {
            askForecastLayers(place, last, 0, lat, lon, context, done, gaveWay);
        },
        context, std::move(done));
}

ZoneLookup::Result ZoneLookup::forecastZoneOf(const FeatureAnswer& a)
{
    // A layer without zone links names the zone by its id.
    if (!a.text("zoneurl")) {
        const QString id = a.text("id").value_or(QString());
        if (!QRegularExpression(QStringLiteral("^[A-Z]{2}Z[0-9]{3}$")).match(id).hasMatch())
            return Result{Result::Kind::NoZone};
        Result r{Result::Kind::Zone};
        r.zoneCode = id;
        return r;
    }
    const QString zoneUrl = a.text("zoneurl").value_or(QString());
    const QStringList pieces = zoneUrl.split(QStringLiteral("zoneid="));
    QString code = pieces.value(1);
    // The code ends where the link's next query key or fragment begins.
    const qsizetype end = code.indexOf(QRegularExpression(QStringLiteral("[&#]")));
    if (end >= 0) code.truncate(end);
    // Without a zone there is nothing to show.
    if (pieces.size() < 2 || code.isEmpty()) return Result{Result::Kind::NoZone};
    Result r{Result::Kind::Zone};
    r.zoneCode = code;
    return r;
}

} // namespace tw
