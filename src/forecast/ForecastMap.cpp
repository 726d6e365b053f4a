/*
 * Controller for the forecast map. It sets the opening region, pins the saved point, draws
 * forecast office areas from backend records, and turns a map tap into a forecast and tide load
 * for that point. Each tap gets a fresh context object, m_tap, and queued calls and load callbacks
 * check or ride on it, so replacing or deleting it drops an older tap's results. When a point's
 * forecast fails, the code falls back to an offshore zone lookup, then an ordinary forecast zone
 * lookup, and reports each outcome to the delegate and through platform alerts. It also shows a
 * service notice or a one-time promotion, and locates the user through a Qt position source with a
 * timeout and a fallback region.
 */
#include "ForecastMap.h"

#include "MapTexts.h"
#include "forecast/ForecastPoint.h"
#include "forecast/PointLoad.h"
#include "map/LandBands.h"
#include "map/MapRecords.h"
#include "offshore/OffshoreFavouritesStore.h"
#include "platform/AlertPresenter.h"
#include "platform/AnswerLimits.h"
#include "platform/Device.h"
#include "platform/HttpClient.h"
#include "platform/Openers.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/SettingsLookup.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"
#include "tides/TidePredictions.h"
#include "tides/TideRecord.h"
#include "tides/TideStationLookup.h"
#include "util/Text.h"

#include <QGeoPositionInfoSource>
#include <QTimer>
#include <cmath>

namespace tw {

namespace {
const QString kAddToFavorites = QStringLiteral("Add to favorites");
// Packs four 0–255 channels into one 32-bit colour with alpha in the top byte; for example,
// argb(26, 50, 255, 200) is 0x1A32FFC8. Each channel must stay within 0–255, or it spills into the
// next byte.
constexpr quint32 argb(int a, int r, int g, int b)
{
    return quint32(a) << 24 | quint32(r) << 16 | quint32(g) << 8 | quint32(b);
}
} // namespace

// The factory defaults to the system's default source. A null factory or a null source makes
// locateUser take its no-service path.
ForecastMap::ForecastMap(Platform& platform, QObject* parent)
    : QObject(parent), m_platform(platform), m_map(this), m_zones(platform)
{
    m_positionFactory = [](QObject* p) { return QGeoPositionInfoSource::createDefaultSource(p); };
}

ForecastMap::~ForecastMap() = default;

// Created on first use with this map as parent, unless setStation supplied one.
ForecastPoint* ForecastMap::station()
{
    if (!m_station) m_station = new ForecastPoint(m_platform, this);
    return m_station;
}

void ForecastMap::setStation(ForecastPoint* s)
{
    m_station = s;
}

// Queues fn to run after the current call returns. Qt drops it if this object is destroyed first.
void ForecastMap::onMain(std::function<void()> fn)
{
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void ForecastMap::onTap(std::function<void()> fn)
{
    // Queued on the tap's context: deleting it drops the call.
    if (m_tap) QMetaObject::invokeMethod(m_tap.data(), std::move(fn), Qt::QueuedConnection);
}

void ForecastMap::newTapContext()
{
    replaceFetchContext(m_tap, this); // a newer tap drops the older one's results
}

void ForecastMap::cancelTap()
{
    // m_tap then reads null, so findZone and findForecastZone make a new context when next asked.
    delete m_tap;
}

std::optional<GeoPoint> ForecastMap::savedPoint()
{
    // Both coordinates use the installation fallback, and a point exists only when both are set.
    // The values pass through float, so they carry float precision.
    const QVariant lat =
        settingWithInstallationFallback(m_platform.defaults(), m_platform.backend(), keys::kSavedLatitude);
    const QVariant lon =
        settingWithInstallationFallback(m_platform.defaults(), m_platform.backend(), keys::kSavedLongitude);
    if (!lat.isValid() || !lon.isValid()) return std::nullopt;
    return GeoPoint{double(lat.toFloat()), double(lon.toFloat())};
}

PolygonStyle ForecastMap::forecastOfficeStyle()
{
    // Fill alpha is lround(25.5) = 26, about 10% opaque. The black stroke has alpha lround(84.15)
    // = 84, about 33% opaque, and a width of 2.
    return PolygonStyle{argb(int(std::lround(0.1 * 255)), 50, 255, 200), argb(int(std::lround(0.33 * 255)), 0, 0, 0),
                        2};
}

void ForecastMap::viewDidLoad()
{
    // The notice query starts and the delegate hears that loading began. The saved pin follows
    // after kShortStep and the office areas after kStep, while the region is set at once.
    showServiceNotice();
    if (delegate) delegate->mapDidStartLoading();
    m_map.removeAllOverlays();
    m_platform.scheduler().after(Delay::kShortStep, this, [this] { pinStuffOnMap(); });
    m_platform.scheduler().after(Delay::kStep, this, [this] { pinOverlaysOnMap(); });

    MapModel::Region r;
    if (const auto saved = savedPoint()) {
        r.center = *saved;
        r.spanNorthSouthMeters = r.spanEastWestMeters = kTapSpanMeters;
    } else {
        // Without a saved point, a fixed wide region is shown; it is wider on a 768-wide view
        // whose height is 1024 or 960.
        const QSizeF v = m_platform.device().viewSize();
        const bool bigTablet = v.width() == 768 && (v.height() == 1024 || v.height() == 960);
        r.center = GeoPoint{40.96, -95.5};
        r.spanNorthSouthMeters = r.spanEastWestMeters = bigTablet ? 8046720 : 4828032;
    }
    m_map.setRegion(r, false);
}

void ForecastMap::pinStuffOnMap()
{
    // Nothing is pinned when no point is saved. The pin has no name, so viewForAnnotation matches
    // it against the aviation station by an empty name.
    if (const auto saved = savedPoint()) {
        CustomAnnotation pin;
        pin.coordinate = *saved;
        pin.type = QStringLiteral("Buoy");
        m_map.addAnnotation(pin);
    }
}

void ForecastMap::pinOverlaysOnMap()
{
    if (delegate) delegate->mapDidStartLoading();
    BackendQuery q;
    q.className = keys::kForecastOfficeClass;
    // Up to 999 forecast office records are requested in one query.
    q.limit = 999;
    loadMapRecords(m_platform, q, this, QStringLiteral("forecast office areas"), [this](const QList<Record>& records) {
        for (const Record& r : records) {
            MapPolygon polygon;
            // Entries that fromVariant rejects are skipped point by point.
            for (const QVariant& v : r.value(keys::kForecastOfficePolygon).toList())
                if (const auto p = GeoPoint::fromVariant(v)) polygon.points.append(*p);
            polygon.style = forecastOfficeStyle();
            // Polygons with fewer than three points are not drawn, but every record is still kept
            // in m_officeRecords.
            if (polygon.points.size() >= 3) m_map.addOverlay(polygon);
        }
        m_officeRecords = records;
        if (delegate) delegate->mapDidFinishLoading();
    });
}

CustomAnnotationView ForecastMap::viewForAnnotation(const CustomAnnotation& a)
{
    // Tide pins are red on layer 0, and other pins yellow on layer 1. A pin whose name equals the
    // stored aviation station turns blue, whatever its type.
    CustomAnnotationView v;
    v.image = a.type == QLatin1String("Tide") ? QStringLiteral("redButton") : QStringLiteral("yellowButton");
    // The forecast point is what was tapped: its pin is never under the tide pin.
    v.layer = a.type == QLatin1String("Tide") ? 0 : 1;
    const QVariant aviation =
        settingWithInstallationFallback(m_platform.defaults(), m_platform.backend(), keys::kAviationStation);
    if (aviation.isValid() && a.name == aviation.toString()) v.image = QStringLiteral("blueButton");
    v.rightCalloutImage = QStringLiteral("rightArrow");
    v.canShowCallout = false;
    v.enabled = true;
    v.alpha = 1.0;
    return v;
}

void ForecastMap::handleMapTap(const QPointF& p)
{
    handleMapTapAt(m_map.coordinateForPoint(p));
}

// Returns false only for land away from shore, after showing the on-land notice for
// m_noticeLifetimeMs. Otherwise it clears the notice, starts a new tap context, stops the point's
// and the tides' loads, moves the point and adjusts the view. It then replaces every pin with the
// tap pin and schedules weather against the new context.
bool ForecastMap::handleMapTapAt(const GeoPoint& c)
{
    // Nothing is asked for a point on land; what is shown stays.
    if (LandBands::shared().isLandAwayFromShore(c.latitude, c.longitude, kShoreMeters)) {
        setNotice(QString::fromUtf8(maptexts::kOnLand), m_noticeLifetimeMs);
        return false;
    }
    setNotice({});
    newTapContext();
    ForecastPoint* s = station();
    // The older tap's answers must not reach the records this tap fills.
    s->cancel();
    if (delegate && delegate->tides()) delegate->tides()->cancel();
    s->latitude = float(c.latitude);
    s->longitude = float(c.longitude);
    // A view already closer than the tap's region stays as it is (moved
    // only to bring the point in); the tide pin may widen it later.
    const MapModel::Region view = m_map.region();
    // The view is kept only when its larger span is already under kTapSpanMeters. Then it is just
    // recentred if the point lies off it; otherwise the region becomes the tap span around the
    // point.
    m_keepView = std::max(view.spanNorthSouthMeters, view.spanEastWestMeters) < kTapSpanMeters;
    if (!m_keepView)
        m_map.setRegion(MapModel::Region{c, kTapSpanMeters, kTapSpanMeters}, false);
    else if (!inView(c, 0))
        m_map.setRegion(MapModel::Region{c, view.spanNorthSouthMeters, view.spanEastWestMeters}, false);
    // This also drops any earlier tide pin and the saved pin, leaving the tap pin as the only Buoy
    // for forecastPoint to find.
    m_map.removeAllAnnotations();
    CustomAnnotation pin;
    pin.coordinate = c;
    pin.type = QStringLiteral("Buoy");
    pin.name = pin.title = kAddToFavorites;
    m_map.addAnnotation(pin);
    if (delegate) delegate->mapDidStartLoading();
    m_platform.scheduler().after(Delay::kShortStep, m_tap, [this] { weather(); });
    return true;
}

void ForecastMap::weather()
{
    TideRecord* tides = delegate ? delegate->tides() : nullptr;
    if (tides) {
        // The tide record is emptied first, so nothing from the previous point shows while this
        // load runs.
        tides->document = QJsonObject();
        tides->station.clear();
        tides->events.reset();
        tides->stationName.clear();
        tides->distanceNm = -1;
    }
    ForecastPoint* s = station();
    // A copy in a QPointer lets both callbacks tell whether this tap was replaced or cancelled
    // before they ran.
    QPointer<QObject> tap = m_tap;
    PointLoad::start(
        m_platform, s, tides, m_tap, m_loadMode,
        [this, s, tides, tap](const PointLoad::Result& r) {
            if (!tap) return;
            if (!r.forecastOk) {
                // The coordinates are copied now, so the zone lookup queued on the tap context
                // uses this point even if it moves later.
                const float lat = s->latitude, lon = s->longitude;
                onTap([this, lat, lon] { findZone(lat, lon); });
                return;
            }
            // A failed query shows the point without tides rather than leaving
            // the screen loading.
            if (!r.lookupError.isEmpty() || !r.tideStation) {
                if (delegate) delegate->didFinishLoadingFromTap();
                return;
            }
            showTideStation(*r.tideStation);
            if (tides) PointLoad::applyTides(*tides, r);
            if (delegate) delegate->didFinishLoadingFromTap();
        },
        // Without its forecast the point keeps its tides (kept, or computed
        // here when the services are out of reach). Failed tides raise no
        // alert on this road: its own alert says what went wrong.
        [this, tides, tap](const PointLoad::Result& r) {
            // Tides are shown only when this tap is still current, a tide record exists, a station
            // was found, and its tides came without failure.
            if (!tap || !tides || !r.tideStation || !r.tides || r.tides->failure != FetchFailure::None) return;
            showTideStation(*r.tideStation);
            PointLoad::applyTides(*tides, r);
            emit tidesOfFailedForecast();
        });
}

void ForecastMap::showTideStation(const NearestTideStation& station)
{
    // One pin per station: a reload of the point must not add another.
    m_map.removeAnnotations(QStringLiteral("Tide"));
    CustomAnnotation pin;
    pin.coordinate = GeoPoint{station.latitude, station.longitude};
    pin.type = QStringLiteral("Tide");
    pin.name = pin.title = kAddToFavorites;
    m_map.addAnnotation(pin);
    const std::optional<GeoPoint> point = forecastPoint();
    // A kept view widens just enough to show both pins.
    if (m_keepView && point && !inView(pin.coordinate, kPinMarginPoints)) {
        // The midpoint is taken in Mercator space and unprojected. Multiplying by 1.5 centres both
        // pins a sixth in: for pins 10 km apart across, the span is 15 km and each pin sits 2.5 km
        // inside its edge. The max with the current spans means the view never shrinks.
        const QPointF a = Mercator::project(*point), b = Mercator::project(pin.coordinate);
        const GeoPoint middle = Mercator::unproject((a + b) / 2);
        const double k = std::cos(middle.latitude * M_PI / 180.0); // Mercator to ground metres
        // Both pins a sixth of the span in from its edges: a margin that
        // holds in whatever room the panel leaves the map.
        const double across = std::abs(a.x() - b.x()) * k * 1.5;
        const double along = std::abs(a.y() - b.y()) * k * 1.5;
        const MapModel::Region view = m_map.region();
        m_map.setRegion(MapModel::Region{middle, std::max(view.spanNorthSouthMeters, along),
                                         std::max(view.spanEastWestMeters, across)},
                        false);
    }
}

std::optional<GeoPoint> ForecastMap::forecastPoint() const
{
    // Returns the first Buoy pin's coordinate, or nullopt when none is on the map.
    for (const CustomAnnotation& a : m_map.annotations())
        if (a.type == QLatin1String("Buoy")) return a.coordinate;
    return std::nullopt;
}

bool ForecastMap::inView(const GeoPoint& c, double marginPoints) const
{
    // The region, not the whole view: the map fits the region into whatever
    // room it keeps once the forecast panel is up, but not what lies beyond.
    const MapModel::Region r = m_map.region();
    // Ground spans become Mercator metres by dividing by the cosine of the centre latitude,
    // floored at 1e-6 near the poles, then become points through metersPerPoint. Distances are
    // measured from the middle of the view. For example, at latitude 60 a 10 km span is 20 km in
    // Mercator; at 10 m per point that is 2000 points, so a pin passes within 1000 points of the
    // middle, less the margin.
    const double s = m_map.metersPerPoint();
    const double k = 1.0 / std::max(1e-6, std::cos(r.center.latitude * M_PI / 180.0)); // ground to Mercator
    const QPointF p = m_map.pointForCoordinate(c);
    const QSizeF size = m_map.viewSize();
    const double halfAcross = r.spanEastWestMeters * k / s / 2, halfAlong = r.spanNorthSouthMeters * k / s / 2;
    return std::abs(p.x() - size.width() / 2) <= halfAcross - marginPoints &&
           std::abs(p.y() - size.height() / 2) <= halfAlong - marginPoints;
}

// ---- service notice and promotion

void ForecastMap::showServiceNotice()
{
    BackendQuery q;
    q.className = keys::kTextClass;
    q.equalTo = {{keys::kTextType, keys::kServiceNoticeText}};
    // Only the first record is used, and an error or no record ends quietly. kTextExtra equal to
    // "YES" shows the notice through onMain; any other value falls through to the promotion.
    m_platform.backend().query(q, this, [this](const QList<Record>& records, const QString& error) {
        if (!error.isEmpty() || records.isEmpty()) return;
        const Record& r = records.first();
        if (r.value(keys::kTextExtra).toString() == QLatin1String("YES")) {
            onMain([this, r] {
                // The operator's title is one line, like its button.
                m_platform.alerts().show(Alert{plainText(r.value(keys::kTextTitle).toString()),
                                               QStringLiteral("\n%1").arg(r.value(keys::kTextBody).toString()),
                                               {"OK"},
                                               0,
                                               {}});
            });
            return;
        }
        const QStringList promo = r.value(keys::kTextPromotion).toStringList();
        // A promotion is five texts: flag key, title, message, link, button.
        if (promo.size() < 5 || promo.at(0).isEmpty()) return;
        UserDefaults& d = m_platform.defaults();
        // The promotion is skipped when its flag key is already set, when kPromptLaunchCount is 4
        // or less, or before the terms are agreed. Its flag is stored before the alert shows, so
        // it appears at most once per flag key, whichever button is pressed.
        if (d.boolValue(promo.at(0)) || d.integerValue(keys::kPromptLaunchCount) <= 4 ||
            !d.boolValue(keys::kAgreedToTerms))
            return;
        m_promoURL = promo.at(3);
        d.setBool(promo.at(0), true);
        (void)d.synchronize();
        // The alert may outlive this controller: its action holds what it needs.
        m_platform.alerts().show(Alert{plainText(promo.at(1)),
                                       QStringLiteral("\n%1").arg(promo.at(2)),
                                       {"Close", promo.at(4)},
                                       0,
                                       [&openers = m_platform.openers(), url = m_promoURL](int button) {
                                           // Button 1 is the promotion's own button, promo.at(4);
                                           // Close does nothing.
                                           if (button == 1) openers.openInBrowser(QUrl(url));
                                       }});
    });
}

// ---- zone lookup

void ForecastMap::findZone(float lat, float lon)
{
    // A lookup needs a context. One is made when none exists, for example after cancelTap.
    if (!m_tap) newTapContext();
    m_zones.findOffshoreZone(lat, lon, m_tap, [this](const ZoneLookup::Result& r) { zoneFound(r); });
}

void ForecastMap::findForecastZone(float lat, float lon)
{
    if (!m_tap) newTapContext();
    m_zones.findForecastZone(lat, lon, m_tap, [this](const ZoneLookup::Result& r) { zoneFound(r); });
}

void ForecastMap::zoneFound(const ZoneLookup::Result& r)
{
    // NotOffshore retries as an ordinary forecast zone lookup at the point's current coordinates.
    // Both offshore kinds store the favourite before the delegate opens its forecast. Zone stores
    // and synchronizes the zone code before the delegate collects zone data.
    switch (r.kind) {
    case ZoneLookup::Result::Kind::NoConnection:
        didHaveError();
        return;
    case ZoneLookup::Result::Kind::NoZone:
        didFail();
        return;
    case ZoneLookup::Result::Kind::NotOffshore: {
        ForecastPoint* s = station();
        findForecastZone(s->latitude, s->longitude);
        return;
    }
    case ZoneLookup::Result::Kind::OffshoreRedirect:
        appendOffshoreFavourite(m_platform.defaults(), r.favourite);
        if (delegate) delegate->showOffshoreZoneForecastRedirect(r.zoneText, r.favourite.value(0));
        if (delegate) delegate->didFinishLoadingFromZoneAutoPop();
        return;
    case ZoneLookup::Result::Kind::Offshore:
        appendOffshoreFavourite(m_platform.defaults(), r.favourite);
        if (delegate) delegate->showOffshoreZoneForecast();
        if (delegate) delegate->didFinishLoadingFromZoneAutoPop();
        return;
    case ZoneLookup::Result::Kind::Zone:
        m_platform.defaults().setString(keys::kZone, r.zoneCode);
        (void)m_platform.defaults().synchronize();
        if (delegate) delegate->collectZoneData();
        showZoneInsteadNotice();
        return;
    }
}

void ForecastMap::showZoneInsteadNotice()
{
    // Skipped once "don't show again" has been chosen. The returned alert id is kept in
    // m_zoneNoticeAlert and zeroed when any button closes it. The QPointer lets the action run
    // even after this map is gone. Button 0 is "don't show again".
    if (m_platform.defaults().boolValue(keys::kHideZoneInsteadNotice)) return;
    m_zoneNoticeAlert = m_platform.alerts().show(
        Alert{QString::fromUtf8(maptexts::kZoneInsteadTitle),
              QString::fromUtf8(maptexts::kZoneInsteadMessage),
              {QString::fromUtf8(maptexts::kDontShowAgain), QStringLiteral("OK")},
              1,
              [self = QPointer<ForecastMap>(this), &defaults = m_platform.defaults()](int button) {
                  if (self) self->m_zoneNoticeAlert = 0;
                  if (button != 0) return;
                  defaults.setBool(keys::kHideZoneInsteadNotice, true);
                  (void)defaults.synchronize();
              }});
}

void ForecastMap::lookUpZone()
{
    ForecastPoint* s = station();
    // The coordinates are copied before the context is replaced, so the queued lookup uses the
    // point as it is now.
    const float lat = s->latitude, lon = s->longitude;
    newTapContext();
    onTap([this, lat, lon] { findForecastZone(lat, lon); });
}

void ForecastMap::didHaveError()
{
    if (delegate) delegate->didFinishLoadingFromTapFail();
    showConnectionIssue();
}

void ForecastMap::showConnectionIssue()
{
    // The message wraps the configured support address. Button 1 opens a status page on the
    // forecast web host, and the action holds the host by value and the openers by reference, not
    // this map.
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

void ForecastMap::didFail()
{
    // Called when no zone is found: the delegate hears that loading failed, then an alert with
    // only OK is shown.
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

void ForecastMap::locateUser()
{
    // The source, its error handling and the timeout timer are built on the first call; later
    // calls only restart the timer and the updates. An access error alerts and moves to the
    // fallback region. Other errors and the timeout alert and pin the saved point without moving
    // the map.
    if (!m_locationManager) {
        m_locationManager = m_positionFactory ? m_positionFactory(this) : nullptr;
        if (!m_locationManager) {
            // No position service on this machine: say so, and fall back as
            // when access is denied.
            locationFailed(QString::fromUtf8(maptexts::kLocationUnknown));
            locationDenied();
            return;
        }
        connect(m_locationManager, &QGeoPositionInfoSource::positionUpdated, this, &ForecastMap::positionUpdated);
        connect(m_locationManager, &QGeoPositionInfoSource::errorOccurred, this,
                [this](QGeoPositionInfoSource::Error e) {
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
    setNotice(QString::fromUtf8(maptexts::kFindingPosition));
    // Each call restarts the timeout from m_locateTimeoutMs, and positionUpdated stops it when a
    // fix is usable.
    m_locateTimer->start(m_locateTimeoutMs);
    m_locationManager->startUpdates();
}

void ForecastMap::setNotice(const QString& notice, int lifetimeMs)
{
    if (!m_noticeTimer) {
        m_noticeTimer = new QTimer(this);
        m_noticeTimer->setSingleShot(true);
        connect(m_noticeTimer, &QTimer::timeout, this, [this] { setNotice({}); });
    }
    // The timer is always stopped, so a notice with no lifetime stays until it is replaced. The
    // timer restarts even for unchanged text, while noticeChanged fires only when the text
    // changes.
    m_noticeTimer->stop();
    if (lifetimeMs > 0) m_noticeTimer->start(lifetimeMs);
    if (notice == m_notice) return;
    m_notice = notice;
    emit noticeChanged();
}

QString ForecastMap::positionText(double latitude, double longitude, double accuracyMeters)
{
    // Prints degrees, then minutes to two decimals padded to five characters, then a hemisphere
    // letter taken from the sign. For example, -122.5 gives 122°30.00′ W. For 10.99999 the minutes
    // are 59.9994, which would print as 60.00, so the result becomes 11°00.00′.
    auto dm = [](double v, QChar positive, QChar negative) {
        const double a = std::abs(v);
        int degrees = int(a);
        double minutes = (a - degrees) * 60.0;
        if (minutes >= 59.995) { // would print as 60.00
            ++degrees;
            minutes = 0;
        }
        return QStringLiteral("%1°%2′ %3")
            .arg(degrees)
            .arg(minutes, 5, 'f', 2, QLatin1Char('0'))
            .arg(v < 0 ? negative : positive);
    };
    // Accuracy under 1000 m prints as whole metres, otherwise as km with one decimal; 1530 prints
    // as 1.5 km.
    const QString within = accuracyMeters < 1000 ? QStringLiteral("%1 m").arg(qRound(accuracyMeters))
                                                 : QStringLiteral("%1 km").arg(accuracyMeters / 1000.0, 0, 'f', 1);
    return QStringLiteral("Your position: %1 %2, within %3")
        .arg(dm(latitude, QLatin1Char('N'), QLatin1Char('S')), dm(longitude, QLatin1Char('E'), QLatin1Char('W')),
             within);
}

void ForecastMap::locationFailed(const QString& message)
{
    // The notice, the timeout and the updates are all stopped before the alert, so neither a
    // timeout nor further fixes follow it.
    setNotice({});
    if (m_locateTimer) m_locateTimer->stop();
    if (m_locationManager) m_locationManager->stopUpdates();
    m_platform.alerts().show(Alert{QStringLiteral("Error"), message, {"OK"}, 0, {}});
}

void ForecastMap::locationDenied()
{
    UserDefaults& d = m_platform.defaults();
    const Backend& b = m_platform.backend();
    const QVariant station = settingWithInstallationFallback(d, b, keys::kAviationStation);
    GeoPoint center{33.93, -118.38};
    if (station.isValid() && !station.toString().isEmpty()) {
        const QVariant lat = settingWithInstallationFallback(d, b, keys::kAviationLatitude);
        const QVariant lon = settingWithInstallationFallback(d, b, keys::kAviationLongitude);
        center = GeoPoint{lat.toDouble(), lon.toDouble()};
    }
    m_map.setRegion(MapModel::Region{center, kLocationSpanMeters, kLocationSpanMeters}, false);
    pinStuffOnMap();
}

void ForecastMap::positionUpdated(const QGeoPositionInfo& info)
{
    // The raw coordinates are stored on every update, even ones rejected below.
    latitude = float(info.coordinate().latitude());
    longitude = float(info.coordinate().longitude());
    const bool hasAccuracy = info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy);
    const double accuracy = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
    // A fix needs a reported horizontal accuracy under 15 km; writing it as !(accuracy < 15000)
    // also rejects NaN.
    if (!hasAccuracy || !(accuracy < 15000.0)) return;
    const qint64 age = std::abs(info.timestamp().secsTo(m_platform.clock().now()));
    // The fix also needs a valid timestamp within 15 s of the platform clock, either way.
    if (!info.timestamp().isValid() || age > 15) return; // a cached fix
    // A usable fix stops updates and the timeout, marks the user on the map, shows the position
    // notice for m_noticeLifetimeMs, and centres the map on it.
    m_locationManager->stopUpdates();
    if (m_locateTimer) m_locateTimer->stop();
    m_map.setUserLocation(GeoPoint{info.coordinate().latitude(), info.coordinate().longitude()});
    setNotice(positionText(info.coordinate().latitude(), info.coordinate().longitude(), accuracy), m_noticeLifetimeMs);
    m_map.setRegion(MapModel::Region{GeoPoint{info.coordinate().latitude(), info.coordinate().longitude()},
                                     kLocationSpanMeters, kLocationSpanMeters},
                    false);
}

} // namespace tw
