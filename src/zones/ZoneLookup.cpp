#include "ZoneLookup.h"

#include "FeatureAnswer.h"
#include "ZoneTables.h"
#include "platform/AnswerLimits.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"

#include <QRegularExpression>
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

QUrl ZoneLookup::featureQueryUrl(int layer, float latitude, float longitude) const
{
    return serviceUrl(
        m_platform.settings().featureServiceHost,
        QStringLiteral("/arcgis/rest/services/NWS/nws_reference_map/MapServer/%1/query").arg(layer),
        QStringLiteral("geometryType=esriGeometryPoint&geometry=%1&inSR=102100&bboxSR=&spatialRel="
                       "esriSpatialRelIntersects&outFields=*&returnGeometry=true&outSR=&returnIdsOnly=false&"
                       "returnCountOnly=false&returnDistinctValues=false&f=json")
            .arg(webMercatorText(latitude, longitude)));
}

void ZoneLookup::queryLayer(int layer, float lat, float lon, QObject* context,
                            std::function<void(const FeatureAnswer&)> next, Done failed)
{
    const QUrl url = featureQueryUrl(layer, lat, lon);
    QPointer<QObject> guard(context);
    m_platform.http().get(HttpRequest{url, {}, limits::kFeatureService}, context,
                          [guard, next, failed](const HttpResponse& r) {
                              // No answer, or the server's own error status: a connection issue.
                              if (!r.ok())
                                  return queueOn(guard, [failed] { failed(Result{Result::Kind::NoConnection}); });
                              const FeatureAnswer a = parseFeatureAnswer(r.body);
                              queueOn(guard, [next, a] { next(a); });
                          });
}

void ZoneLookup::findOffshoreZone(float lat, float lon, QObject* context, Done done)
{
    queryLayer(
        5, lat, lon, context,
        [this, lat, lon, context = QPointer<QObject>(context), done](const FeatureAnswer& coastal) {
            if (coastal.hasFeature) {
                const QString name = coastal.text("name").value_or(QString());
                const QString id = coastal.text("id").value_or(QString());
                const auto redirect = findZoneRedirect(id);
                if (!redirect) return done(Result{Result::Kind::NotOffshore});
                Result r{Result::Kind::OffshoreRedirect};
                r.favourite = favouriteOf(name, redirect->zone);
                r.zoneText = QStringLiteral("%1 - %2").arg(name, id);
                return done(r);
            }
            queryLayer(
                6, lat, lon, context,
                [done](const FeatureAnswer& offshore) {
                    if (!offshore.hasFeature) return done(Result{Result::Kind::NotOffshore});
                    // An offshore zone without its forecast's link has nothing to show.
                    if (!offshore.text("url")) return done(Result{Result::Kind::NoZone});
                    Result r{Result::Kind::Offshore};
                    r.favourite =
                        favouriteOf(offshore.text("name").value_or(QString()), offshore.text("id").value_or(QString()));
                    done(r);
                },
                done);
        },
        done);
}

void ZoneLookup::findForecastZone(float lat, float lon, QObject* context, Done done)
{
    queryLayer(
        8, lat, lon, context,
        [this, lat, lon, context = QPointer<QObject>(context), done](const FeatureAnswer& a) {
            if (a.hasFeature) return done(forecastZoneOf(a));
            queryLayer(
                5, lat, lon, context,
                [done](const FeatureAnswer& b) {
                    if (b.hasFeature) return done(forecastZoneOf(b));
                    done(Result{Result::Kind::NoZone});
                },
                done);
        },
        done);
}

ZoneLookup::Result ZoneLookup::forecastZoneOf(const FeatureAnswer& a)
{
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
