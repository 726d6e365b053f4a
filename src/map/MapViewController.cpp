/*
 * Drives the forecast map: it fills the MapModel with a saved point, forecast office polygons and
 * tap pins, and turns a tap into a forecast load. A tap goes from handleMapTapAt to weather and
 * PointLoad. When no forecast comes back, testingWrecks asks feature layers 5 and 6, and
 * testingWrecksForErrorZone asks layers 8 and 5; the chain ends in an offshore zone, a saved zone
 * code or a no-forecast alert. Each tap's steps are bound to a tap context that a newer tap
 * replaces or cancelTap deletes, so stale answers are dropped. The controller also shows a service
 * notice or a one-time promotion, and finds the user's position with a timeout and fallbacks.
 */
#include "MapViewController.h"
#include "platform/Log.h"

#include "FeatureAnswer.h"
#include "MapTexts.h"
#include "ZoneTables.h"
#include "app/AppDelegate.h"
#include "app/SettingsLookup.h"
#include "buoy/BuoyNew.h"
#include "forecast/AWCStation.h"
#include "forecast/PointLoad.h"
#include "offshore/OffshoreFavouritesStore.h"
#include "platform/AlertPresenter.h"
#include "platform/AnswerLimits.h"
#include "platform/Device.h"
#include "platform/HttpClient.h"
#include "platform/Openers.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/UserDefaults.h"
#include "tides/TidePredictions.h"
#include "tides/TideStationLookup.h"
#include "util/Text.h"

#include <QGeoPositionInfoSource>
#include <QRegularExpression>
#include <QTimer>
#include <cmath>

namespace tw {

namespace {
// Settings key naming the chosen aviation station; a pin with that name is drawn blue.
const QString kAviationStationKey = QStringLiteral("aviationStation");
const QString kDontShowPointZoneKey = QStringLiteral("dontshowpointzone");
// Name and title of every pin that a tap or a tide station puts on the map.
const QString kAddToFavorites = QStringLiteral("Add to favorites");
// Packs channels of 0 to 255 into the ARGB word that PolygonStyle holds; argb(255, 0, 0, 0) is
// 0xFF000000.
constexpr quint32 argb(int a, int r, int g, int b)
{
    return quint32(a) << 24 | quint32(r) << 16 | quint32(g) << 8 | quint32(b);
}
} // namespace

MapViewController::MapViewController(Platform& platform, QObject* parent)
    : QObject(parent), m_platform(platform), m_map(this)
{
    // The source is made through a member factory, so whereAreYou can build it lazily; a null
    // result is handled there.
    m_positionFactory = [](QObject* p) { return QGeoPositionInfoSource::createDefaultSource(p); };
}

MapViewController::~MapViewController() = default;

AWCStation* MapViewController::station()
{
    // Created lazily and parented to the controller unless setStation supplied one.
    if (!m_station) m_station = new AWCStation(m_platform, this);
    return m_station;
}

void MapViewController::setStation(AWCStation* s)
{
    m_station = s;
}

void MapViewController::onMain(std::function<void()> fn)
{
    // Queued on this controller, so fn runs on a later pass of the event loop and is dropped if
    // the controller is deleted first.
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void MapViewController::onTap(std::function<void()> fn)
{
    // Queued on the tap's context: deleting it drops the call.
    if (m_tap) QMetaObject::invokeMethod(m_tap.data(), std::move(fn), Qt::QueuedConnection);
}

void MapViewController::newTapContext()
{
    replaceFetchContext(m_tap, this); // a newer tap drops the older one's results
}

void MapViewController::cancelTap()
{
    // Queued onTap calls bound to the context are dropped with it, and later onTap calls do
    // nothing until newTapContext makes another.
    delete m_tap;
}

std::optional<GeoPoint> MapViewController::savedPoint()
{
    const QVariant lat =
        settingWithInstallationFallback(m_platform.defaults(), m_platform.backend(), kSavedLatitudeKey);
    const QVariant lon =
        settingWithInstallationFallback(m_platform.defaults(), m_platform.backend(), kSavedLongitudeKey);
    // Both coordinates must be present; one without the other counts as no saved point.
    if (!lat.isValid() || !lon.isValid()) return std::nullopt;
    // The settings are read as float, so the point carries only float precision.
    return GeoPoint{double(lat.toFloat()), double(lon.toFloat())};
}

PolygonStyle MapViewController::forecastOfficeStyle()
{
    // The fill is teal-green at alpha 26 (10%), and the stroke is black at alpha 84 (33%) and 2
    // points wide.
    return PolygonStyle{argb(int(std::lround(0.1 * 255)), 50, 255, 200), argb(int(std::lround(0.33 * 255)), 0, 0, 0),
                        2};
}

void MapViewController::viewDidLoad()
{
    check4Error();
    if (delegate) delegate->mapDidStartLoading();
    m_map.removeAllOverlays();
    // The saved pin and the office overlays are added on later scheduler steps, after the region
    // below has been set.
    m_platform.scheduler().after(Delay::kShortStep, this, [this] { pinStuffOnMap(); });
    m_platform.scheduler().after(Delay::kStep, this, [this] { pinOverlaysOnMap(); });

    MapModel::Region r;
    if (const auto saved = savedPoint()) {
        r.center = *saved;
        r.spanNorthSouthMeters = r.spanEastWestMeters = kTapSpanMeters;
    } else {
        const QSizeF v = m_platform.device().viewSize();
        // Only these two screen sizes get the wider starting span.
        const bool bigTablet = v.width() == 768 && (v.height() == 1024 || v.height() == 960);
        r.center = GeoPoint{40.96, -95.5};
        r.spanNorthSouthMeters = r.spanEastWestMeters = bigTablet ? 8046720 : 4828032;
    }
    // setRegion widens the span if it is closer than the model's zoom limit.
    m_map.setRegion(r, false);
}

void MapViewController::pinStuffOnMap()
{
    if (const auto saved = savedPoint()) {
        CustomAnnotation pin;
        pin.coordinate = *saved;
        pin.type = QStringLiteral("Buoy");
        m_map.addAnnotation(pin);
    }
}

void MapViewController::pinOverlaysOnMap()
{
    if (delegate) delegate->mapDidStartLoading();
    BackendQuery q;
    q.className = QStringLiteral("ForecastOffice");
    q.limit = 999;
    m_platform.backend().query(q, this, [this](const QList<Record>& records, const QString& error) {
        if (!error.isEmpty()) {
            qCWarning(lcBackend) << "forecast office areas:" << error;
            m_platform.alerts().show(
                Alert{QStringLiteral("Error"), QStringLiteral("Please try again..."), {"OK"}, 0, {}});
            return;
        }
        for (const Record& r : records) {
            MapPolygon polygon;
            // Entries that do not parse as a point are skipped rather than failing the whole
            // polygon.
            for (const QVariant& v : r.value(QStringLiteral("polygonArray")).toList())
                if (const auto p = GeoPoint::fromVariant(v)) polygon.points.append(*p);
            polygon.style = forecastOfficeStyle();
            // A polygon needs at least three points to enclose an area, so shorter ones are
            // dropped.
            if (polygon.points.size() >= 3) m_map.addOverlay(polygon);
        }
        m_buoyArray = records;
        // Loading is reported as finished only on success; after an error the delegate hears
        // nothing and only the alert shows.
        if (delegate) delegate->mapDidFinishLoading();
    });
}

CustomAnnotationView MapViewController::viewForAnnotation(const CustomAnnotation& a)
{
    CustomAnnotationView v;
    v.reuseIdentifier = QStringLiteral("whatever");
    // Tide pins are red and all others yellow, unless the pin's name matches the saved aviation
    // station, which makes the pin blue.
    v.image = a.type == QLatin1String("Tide") ? QStringLiteral("redButton") : QStringLiteral("yellowButton");
    const QVariant aviation =
        settingWithInstallationFallback(m_platform.defaults(), m_platform.backend(), kAviationStationKey);
    if (aviation.isValid() && a.name == aviation.toString()) v.image = QStringLiteral("blueButton");
    v.rightCalloutImage = QStringLiteral("rightArrow");
    // With canShowCallout false, a tap on these pins does not select them for a callout.
    v.canShowCallout = false;
    v.enabled = true;
    v.alpha = 1.0;
    return v;
}

void MapViewController::handleMapTap(const QPointF& p)
{
    handleMapTapAt(m_map.coordinateForPoint(p));
}

void MapViewController::handleMapTapAt(const GeoPoint& c)
{
    // A fresh context comes first, so answers to the previous tap are dropped before anything new
    // starts.
    newTapContext();
    AWCStation* s = station();
    // The older tap's answers must not reach the records this tap fills.
    s->cancel();
    if (delegate && delegate->buoy()) delegate->buoy()->cancel();
    s->latitude = float(c.latitude);
    s->longitude = float(c.longitude);
    // The view centres on the tap at kTapSpanMeters, and every earlier pin gives way to one Buoy
    // pin.
    m_map.setRegion(MapModel::Region{c, kTapSpanMeters, kTapSpanMeters}, false);
    m_map.removeAllAnnotations();
    CustomAnnotation pin;
    pin.coordinate = c;
    pin.type = QStringLiteral("Buoy");
    pin.name = pin.title = kAddToFavorites;
    m_map.addAnnotation(pin);
    if (delegate) delegate->mapDidStartLoading();
    // Bound to this tap's context rather than to the controller.
    m_platform.scheduler().after(Delay::kShortStep, m_tap, [this] { weather(); });
}

void MapViewController::weather()
{
    BuoyNew* buoy = delegate ? delegate->buoy() : nullptr;
    if (buoy) {
        // Tide data from the previous point is cleared before the new load starts.
        buoy->tideDictionary = QJsonObject();
        buoy->tideStation.clear();
    }
    AWCStation* s = station();
    // A copy of the context as it is now; the callback returns early once that object is gone.
    QPointer<QObject> tap = m_tap;
    PointLoad::start(m_platform, s, buoy, m_tap, m_loadMode, [this, s, buoy, tap](const PointLoad::Result& r) {
        if (!tap) return;
        if (!r.forecastOk) {
            // Without a point forecast, the tap falls back to the zone lookups at the station's
            // float position, starting with layer 5.
            const float lat = s->latitude, lon = s->longitude;
            onTap([this, lat, lon] { testingWrecks(lat, lon); });
            return;
        }
        // A failed query shows the point without tides rather than leaving
        // the screen loading.
        if (!r.lookupError.isEmpty() || !r.tideStation) {
            if (delegate) delegate->didFinishLoadingFromTap();
            return;
        }
        // The station's pin is placed first, then the buoy takes its tides from the same result.
        showTideStation(*r.tideStation);
        if (buoy) PointLoad::applyTides(*buoy, r);
        if (delegate) delegate->didFinishLoadingFromTap();
    });
}

void MapViewController::didClickAPin(double, double) {}

void MapViewController::showTideStation(const NearestTideStation& station)
{
    // One pin per station: a reload of the point must not add another.
    m_map.removeAnnotations(QStringLiteral("Tide"));
    CustomAnnotation pin;
    pin.coordinate = GeoPoint{station.latitude, station.longitude};
    pin.type = QStringLiteral("Tide");
    pin.name = pin.title = kAddToFavorites;
    m_map.addAnnotation(pin);
}

// ---- service notice and promotion

void MapViewController::check4Error()
{
    BackendQuery q;
    q.className = QStringLiteral("Text");
    // Looks up Text records of one fixed type; only the first record is read.
    q.equalTo = {{QStringLiteral("type"), QStringLiteral("issueWithKZDX3")}};
    m_platform.backend().query(q, this, [this](const QList<Record>& records, const QString& error) {
        // Errors and empty answers stay silent.
        if (!error.isEmpty() || records.isEmpty()) return;
        const Record& r = records.first();
        // When extra is YES, the record is a service notice, and no promotion is considered.
        if (r.value(QStringLiteral("extra")).toString() == QLatin1String("YES")) {
            onMain([this, r] {
                // The operator's title is one line, like its button.
                m_platform.alerts().show(Alert{plainText(r.value(QStringLiteral("title")).toString()),
                                               QStringLiteral("\n%1").arg(r.value(QStringLiteral("text")).toString()),
                                               {"OK"},
                                               0,
                                               {}});
            });
            return;
        }
        const QStringList promo = r.value(QStringLiteral("promoArray")).toStringList();
        // A promotion is five texts: flag key, title, message, link, button.
        if (promo.size() < 5 || promo.at(0).isEmpty()) return;
        UserDefaults& d = m_platform.defaults();
        // A promotion shows once per flag key, and only after more than four opens and after the
        // user has agreed; the flag is set and saved before the alert.
        if (d.boolValue(promo.at(0)) || d.integerValue(kOpens1Key) <= 4 || !d.boolValue(kAgreedKey)) return;
        m_promoURL = promo.at(3);
        d.setBool(promo.at(0), true);
        (void)d.synchronize();
        // The alert may outlive this controller: its action holds what it needs.
        m_platform.alerts().show(Alert{plainText(promo.at(1)),
                                       QStringLiteral("\n%1").arg(promo.at(2)),
                                       {"Close", promo.at(4)},
                                       0,
                                       [&openers = m_platform.openers(), url = m_promoURL](int button) {
                                           // Button 1 is the promotion's own button (promo.at(4));
                                           // Close is button 0.
                                           if (button == 1) openers.openInBrowser(QUrl(url));
                                       }});
    });
}

// ---- zone lookup

QString MapViewController::webMercatorText(float latitude, float longitude)
{
    const double lat = double(latitude), lon = double(longitude);
    // The same projection as Mercator::project, with the half-world in metres written out and the
    // result cut to float; longitude 180 gives x = 20037508.34.
    const float x = float(lon * 20037508.34 / 180.0);
    const float y = float(std::log(std::tan((90.0 + lat) * M_PI / 360.0)) / (M_PI / 180.0) * 20037508.34 / 180.0);
    // Printed as "x,y" with six decimals for the query's geometry parameter.
    return QString::asprintf("%f,%f", double(x), double(y));
}

QUrl MapViewController::featureQueryUrl(int layer, float latitude, float longitude) const
{
    // Asks one layer of the feature service for features that intersect the point, with every
    // field and the geometry, as JSON.
    return serviceUrl(
        m_platform.settings().featureServiceHost,
        QStringLiteral("/arcgis/rest/services/NWS/nws_reference_map/MapServer/%1/query").arg(layer),
        QStringLiteral("geometryType=esriGeometryPoint&geometry=%1&inSR=102100&bboxSR=&spatialRel="
                       "esriSpatialRelIntersects&outFields=*&returnGeometry=true&outSR=&returnIdsOnly=false&"
                       "returnCountOnly=false&returnDistinctValues=false&f=json")
            .arg(webMercatorText(latitude, longitude)));
}

void MapViewController::queryLayer(int layer, float lat, float lon, std::function<void(const FeatureAnswer&)> next)
{
    const QUrl url = featureQueryUrl(layer, lat, lon);
    // A lookup that starts while no tap context exists gets one, so the request always has an
    // owner.
    if (!m_tap) newTapContext();
    m_platform.http().get(HttpRequest{url, {}, limits::kFeatureService}, m_tap, [this, next](const HttpResponse& r) {
        // No answer, or the server's own error status: a connection issue.
        if (!r.ok()) return onTap([this] { didHaveError(); });
        const FeatureAnswer a = parseFeatureAnswer(r.body);
        // Both outcomes go through onTap, so they are dropped if the tap's context is deleted in
        // the meantime.
        onTap([next, a] { next(a); });
    });
}

void MapViewController::testingWrecks(float lat, float lon)
{
    // Layer 5 is asked first. A hit with a known redirect ends at that offshore zone, a hit
    // without one moves to the error-zone lookups, and no hit tries layer 6.
    queryLayer(5, lat, lon, [this, lat, lon](const FeatureAnswer& coastal) {
        if (coastal.hasFeature) {
            const QString name = coastal.text("name").value_or(QString());
            const QString id = coastal.text("id").value_or(QString());
            const auto redirect = findZoneRedirect(id);
            if (!redirect) {
                AWCStation* s = station();
                testingWrecksForErrorZone(s->latitude, s->longitude);
                return;
            }
            // Without a known offshore zone, the favourite keeps the feature's name, an empty
            // second field and the redirect's zone code.
            QStringList entry{name, QString(), redirect->zone};
            if (const auto zone = findOffshoreZone(redirect->zone))
                entry = {zone->name, zone->synopsisCode, zone->code};
            appendOffshoreFavourite(m_platform.defaults(), entry);
            const QString zoneText = QStringLiteral("%1 - %2").arg(name, id);
            const QString offshoreName = entry.at(0);
            if (delegate) delegate->showOffshoreZoneForecastRedirect(zoneText, offshoreName);
            if (delegate) delegate->didFinishLoadingFromZoneAutoPop();
            return;
        }
        queryLayer(6, lat, lon, [this](const FeatureAnswer& offshore) {
            if (!offshore.hasFeature) {
                AWCStation* s = station();
                testingWrecksForErrorZone(s->latitude, s->longitude);
                return;
            }
            const QString id = offshore.text("id").value_or(QString());
            QStringList entry{offshore.text("name").value_or(QString()), QString(), id};
            if (const auto zone = findOffshoreZone(id)) entry = {zone->name, zone->synopsisCode, zone->code};
            // A layer 6 feature without a url field ends as no forecast and is not saved as a
            // favourite.
            if (!offshore.text("url")) {
                didFail();
                return;
            }
            appendOffshoreFavourite(m_platform.defaults(), entry);
            if (delegate) delegate->showOffshoreZoneForecast();
            if (delegate) delegate->didFinishLoadingFromZoneAutoPop();
        });
    });
}

void MapViewController::testingWrecksForErrorZone(float lat, float lon)
{
    queryLayer(8, lat, lon, [this, lat, lon](const FeatureAnswer& a) {
        // Layer 8 is asked before layer 5; the last argument is true only for an answer from layer
        // 5.
        if (a.hasFeature) return secondStageAnswer(a, lat, lon, false);
        queryLayer(5, lat, lon, [this, lat, lon](const FeatureAnswer& b) {
            if (b.hasFeature) return secondStageAnswer(b, lat, lon, true);
            didFail();
        });
    });
}

void MapViewController::secondStageAnswer(const FeatureAnswer& a, float, float, bool)
{
    const QString zoneUrl = a.text("zoneurl").value_or(QString());
    // Example: a zoneurl ending in "?zoneid=ABZ001&x=1" splits so that the second piece is
    // "ABZ001&x=1", which is cut at the & to "ABZ001".
    const QStringList pieces = zoneUrl.split(QStringLiteral("zoneid="));
    QString code = pieces.value(1);
    // The code ends where the link's next query key or fragment begins.
    const qsizetype end = code.indexOf(QRegularExpression(QStringLiteral("[&#]")));
    if (end >= 0) code.truncate(end);
    if (pieces.size() < 2 || code.isEmpty()) {
        // Without a zone there is nothing to show: end as no forecast rather
        // than leaving the screen loading.
        didFail();
        return;
    }
    // The code is saved and synced before the delegate is asked to collect the zone data.
    m_platform.defaults().setString(kZoneKey, code);
    (void)m_platform.defaults().synchronize();
    if (delegate) delegate->collectZoneData();
    showZoneInsteadNotice();
}

void MapViewController::showZoneInsteadNotice()
{
    // Once the user has chosen not to see it again, the notice is skipped.
    if (m_platform.defaults().boolValue(kDontShowPointZoneKey)) return;
    // m_myAlertC holds the shown alert's handle; the action sets it back to 0 once the alert is
    // answered.
    m_myAlertC = m_platform.alerts().show(
        Alert{QString::fromUtf8(maptexts::kZoneInsteadTitle),
              QString::fromUtf8(maptexts::kZoneInsteadMessage),
              {QString::fromUtf8(maptexts::kDontShowAgain), QStringLiteral("OK")},
              1,
              [self = QPointer<MapViewController>(this), &defaults = m_platform.defaults()](int button) {
                  if (self) self->m_myAlertC = 0;
                  if (button != 0) return;
                  defaults.setBool(kDontShowPointZoneKey, true);
                  (void)defaults.synchronize();
              }});
}

void MapViewController::testDasWrecks()
{
    AWCStation* s = station();
    const float lat = s->latitude, lon = s->longitude;
    newTapContext();
    // Goes straight to the error-zone lookups for the station's last position, queued on a fresh
    // tap context.
    onTap([this, lat, lon] { testingWrecksForErrorZone(lat, lon); });
}

void MapViewController::didHaveError()
{
    if (delegate) delegate->didFinishLoadingFromTapFail();
    showConnectionIssue();
}

void MapViewController::showConnectionIssue()
{
    const QString support = m_platform.settings().supportAddress;
    m_platform.alerts().show(
        Alert{QString::fromUtf8(maptexts::kConnectionIssueTitle),
              QString::fromUtf8(maptexts::kConnectionIssueBeforeAddress) + support +
                  QString::fromUtf8(maptexts::kConnectionIssueAfterAddress),
              {QStringLiteral("OK"), QString::fromUtf8(maptexts::kCheckStatusPage)},
              0,
              [&openers = m_platform.openers(), host = m_platform.settings().forecastWebHost](int button) {
                  if (button != 1) return;
                  openers.openInBrowser(serviceUrl(host, QStringLiteral("/product.php"),
                                                   QStringLiteral("site=NWS&product=ADA&issuedby=SDM")));
              }});
}

void MapViewController::didFail()
{
    // Loading ends as failed before the alert shows, as in didHaveError.
    if (delegate) delegate->didFinishLoadingFromTapFail();
    const QString support = m_platform.settings().supportAddress;
    m_platform.alerts().show(Alert{QString::fromUtf8(maptexts::kNoForecastTitle),
                                   QString::fromUtf8(maptexts::kNoForecastBeforeAddress) + support +
                                       QString::fromUtf8(maptexts::kNoForecastAfterAddress),
                                   {QStringLiteral("OK")},
                                   0,
                                   {}});
}

// ---- the user's position

void MapViewController::whereAreYou()
{
    // The source, its error handlers and the timeout timer are made only once; later calls only
    // restart the timer and the updates.
    if (!m_locationManager) {
        m_locationManager = m_positionFactory ? m_positionFactory(this) : nullptr;
        if (!m_locationManager) {
            // No position service on this machine: say so, and fall back as
            // when access is denied.
            locationFailed(QString::fromUtf8(maptexts::kLocationUnknown));
            locationDenied();
            return;
        }
        connect(m_locationManager, &QGeoPositionInfoSource::positionUpdated, this, &MapViewController::positionUpdated);
        connect(m_locationManager, &QGeoPositionInfoSource::errorOccurred, this,
                [this](QGeoPositionInfoSource::Error e) {
                    // An access error falls back to the aviation station's area or a fixed
                    // default; the other errors only put the saved pin back.
                    switch (e) {
                    case QGeoPositionInfoSource::AccessError:
                        locationFailed(QString::fromUtf8(maptexts::kLocationDenied));
                        locationDenied();
                        break;
                    case QGeoPositionInfoSource::ClosedError:
                    case QGeoPositionInfoSource::UnknownSourceError:
                    case QGeoPositionInfoSource::UpdateTimeoutError:
                        locationFailed(QString::fromUtf8(maptexts::kLocationUnknown));
                        pinStuffOnMap();
                        break;
                    case QGeoPositionInfoSource::NoError:
                        break;
                    }
                });
        m_locateTimer = new QTimer(this);
        m_locateTimer->setSingleShot(true);
        // A position that never comes ends as one that cannot be determined.
        connect(m_locateTimer, &QTimer::timeout, this, [this] {
            locationFailed(QString::fromUtf8(maptexts::kLocationUnknown));
            pinStuffOnMap();
        });
    }
    // Each call restarts the full timeout.
    m_locateTimer->start(m_locateTimeoutMs);
    m_locationManager->startUpdates();
}

void MapViewController::locationFailed(const QString& message)
{
    // Both are stopped before the alert, so a late timeout or fix does not follow it.
    if (m_locateTimer) m_locateTimer->stop();
    if (m_locationManager) m_locationManager->stopUpdates();
    m_platform.alerts().show(Alert{QStringLiteral("Error"), message, {"OK"}, 0, {}});
}

void MapViewController::locationDenied()
{
    UserDefaults& d = m_platform.defaults();
    const Backend& b = m_platform.backend();
    const QVariant station = settingWithInstallationFallback(d, b, kAviationStationKey);
    // The default centre, used when no aviation station is saved.
    GeoPoint center{33.93, -118.38};
    if (station.isValid() && !station.toString().isEmpty()) {
        const QVariant lat = settingWithInstallationFallback(d, b, QStringLiteral("alatitude"));
        const QVariant lon = settingWithInstallationFallback(d, b, QStringLiteral("alongitude"));
        // The station's coordinates come from separate settings; a missing one reads as 0.
        center = GeoPoint{lat.toDouble(), lon.toDouble()};
    }
    m_map.setRegion(MapModel::Region{center, kLocationSpanMeters, kLocationSpanMeters}, false);
    pinStuffOnMap();
}

void MapViewController::positionUpdated(const QGeoPositionInfo& info)
{
    // The public latitude and longitude take every fix, even one rejected below.
    latitude = float(info.coordinate().latitude());
    longitude = float(info.coordinate().longitude());
    const bool hasAccuracy = info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy);
    const double accuracy = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
    // A fix without a horizontal accuracy, or with 15 km or worse, keeps the updates running; a
    // NaN accuracy fails the test too.
    if (!hasAccuracy || !(accuracy < 15000.0)) return;
    // The age counts whole seconds in either direction, so a clock that is ahead of the fix counts
    // the same; an invalid timestamp is rejected on the next line.
    const qint64 age = std::abs(info.timestamp().secsTo(m_platform.clock().now()));
    if (!info.timestamp().isValid() || age > 15) return; // a cached fix
    // An accepted fix ends the search: updates and timer stop, the user's position is set and the
    // view centres on it.
    m_locationManager->stopUpdates();
    if (m_locateTimer) m_locateTimer->stop();
    m_map.setUserLocation(GeoPoint{info.coordinate().latitude(), info.coordinate().longitude()});
    m_map.setRegion(MapModel::Region{GeoPoint{info.coordinate().latitude(), info.coordinate().longitude()},
                                     kLocationSpanMeters, kLocationSpanMeters},
                    false);
}

} // namespace tw
