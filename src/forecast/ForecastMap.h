#pragma once

#include "forecast/PointLoad.h"
#include "map/MapModel.h"
#include "map/PinViewProvider.h"
#include "zones/ZoneLookup.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QGeoPositionInfoSource;
class QTimer;
class QGeoPositionInfo;

namespace tw {

class Platform;
class ForecastPoint;
class TideRecord;

// What the map tells the screen that embeds it. Calls arrive on the main
// thread, each in its own turn of the event loop.
class ForecastMapDelegate {
public:
    virtual ~ForecastMapDelegate() = default;
    virtual void mapDidStartLoading() = 0;
    virtual void mapDidFinishLoading() = 0;
    virtual void didFinishLoadingFromTap() = 0;
    virtual void didFinishLoadingFromTapFail() = 0;
    virtual void collectZoneData() = 0;
    virtual void showOffshoreZoneForecast() = 0;
    virtual void showOffshoreZoneForecastRedirect(const QString& zoneText, const QString& offshoreZoneName) = 0;
    virtual void didFinishLoadingFromZoneAutoPop() = 0;
    // The tides of the point shown.
    virtual TideRecord* tides() = 0;
};

// The forecast map: forecast-office areas, the forecast point and its tide
// station as pins, a tap turned into a forecast, and the marine-zone lookup
// when a point has no point forecast.
class ForecastMap : public QObject, public PinViewProvider {
    Q_OBJECT
public:
    using PositionSourceFactory = std::function<QGeoPositionInfoSource*(QObject* parent)>;

    explicit ForecastMap(Platform& platform, QObject* parent = nullptr);
    ~ForecastMap() override;

    ForecastMapDelegate* delegate = nullptr; // not owned
    [[nodiscard]] MapModel* mapView() { return &m_map; }
    [[nodiscard]] ForecastPoint* station();
    void setStation(ForecastPoint* station);
    [[nodiscard]] const QList<Record>& officeRecords() const { return m_officeRecords; }
    [[nodiscard]] QString promoURL() const { return m_promoURL; }
    [[nodiscard]] int zoneNoticeAlert() const { return m_zoneNoticeAlert; }
    float latitude = 0;
    float longitude = 0;

    // Loading the screen: notice check, overlays, start-up pin, region.
    void viewDidLoad();
    // A short word on the map, shown without a dialog (a tap on land, the
    // position being found or found); empty when there is none.
    [[nodiscard]] QString notice() const { return m_notice; }
    // A tap farther than this from the water is on land.
    static constexpr double kShoreMeters = 463.0; // a quarter of a nautical mile
    static constexpr int kNoticeLifetimeMs = 6000;
    static constexpr double kPinMarginPoints = 24; // a pin and a little room

    // A single tap on the map at view point `p`.
    void handleMapTap(const QPointF& p);
    // False when the tap is refused (on land): the notice says so, nothing
    // is asked and the delegate is told nothing.
    bool handleMapTapAt(const GeoPoint& coordinate);
    // Drops the running tap, or the zone lookup of the saved point: its point
    // forecast, tide-station query, tides, lookup requests and queued steps
    // end without touching a record or telling the screen. The records' own
    // fetches are their owners' to cancel.
    void cancelTap();
    // Centres the map on the user's position.
    void locateUser();
    // Pins the tide station of the point shown, in place of any earlier
    // tide pin.
    void showTideStation(const NearestTideStation& station);

    // The marine-zone lookup: first stage for a tapped point, second stage
    // for a point that is not offshore; lookUpZone runs the second for
    // the station's point.
    void findZone(float latitude, float longitude);
    void findForecastZone(float latitude, float longitude);
    void lookUpZone();
    void didHaveError();
    // The connection alert alone, for a screen showing kept data.
    void showConnectionIssue();
    void didFail();

    // How a pin is drawn.
    [[nodiscard]] CustomAnnotationView viewForAnnotation(const CustomAnnotation& a) override;
    [[nodiscard]] static PolygonStyle forecastOfficeStyle();

    // Tests replace where positions come from, and how long a locate waits.
    void setPositionSourceFactory(PositionSourceFactory f) { m_positionFactory = std::move(f); }
    void setLocateTimeoutMs(int ms) { m_locateTimeoutMs = ms; }
    void setNoticeLifetimeMs(int ms) { m_noticeLifetimeMs = ms; }
    // How a tap loads its point and tides (the benchmark compares both).
    void setPointLoadMode(PointLoad::Mode mode) { m_loadMode = mode; }
    static constexpr int kLocateTimeoutMs = 30000;

    static constexpr double kTapSpanMeters = 160934.4;      // 100 miles
    static constexpr double kLocationSpanMeters = 321868.8; // 200 miles

    // "Your position: 37°48.50′ N 122°24.94′ W, within 30 m"
    [[nodiscard]] static QString positionText(double latitude, double longitude, double accuracyMeters);

signals:
    void noticeChanged();
    // A tapped point whose forecast failed has its tides in the screen's
    // tide record (and its tide station pinned).
    void tidesOfFailedForecast();

private:
    void pinStuffOnMap();
    void pinOverlaysOnMap();
    void showServiceNotice();
    void weather();
    // What the screen is told of the zone the lookup found.
    void zoneFound(const ZoneLookup::Result& r);
    void showZoneInsteadNotice();
    void onMain(std::function<void()> fn);
    // As onMain, but dropped when the running tap is.
    void onTap(std::function<void()> fn);
    void newTapContext();
    void positionUpdated(const QGeoPositionInfo& info);
    void locationDenied();
    void locationFailed(const QString& message);
    std::optional<GeoPoint> savedPoint();
    // Where the forecast pin is, if there is one.
    [[nodiscard]] std::optional<GeoPoint> forecastPoint() const;
    // The point is in the region the map keeps in view (at least
    // `marginPoints` inside it), whatever room the panel leaves.
    [[nodiscard]] bool inView(const GeoPoint& c, double marginPoints) const;
    // A notice with a lifetime goes by itself (a word, not a state).
    void setNotice(const QString& notice, int lifetimeMs = 0);

    Platform& m_platform;
    QString m_notice;
    bool m_keepView = false; // the running tap kept the view the user chose
    QTimer* m_noticeTimer = nullptr;
    int m_noticeLifetimeMs = kNoticeLifetimeMs;
    MapModel m_map;
    ZoneLookup m_zones;
    QPointer<ForecastPoint> m_station;
    QList<Record> m_officeRecords;
    QString m_promoURL;
    int m_zoneNoticeAlert = 0;
    QPointer<QObject> m_tap; // owns the running tap's callbacks
    QGeoPositionInfoSource* m_locationManager = nullptr;
    QTimer* m_locateTimer = nullptr;
    int m_locateTimeoutMs = kLocateTimeoutMs;
    PointLoad::Mode m_loadMode = PointLoad::Mode::Concurrent;
    PositionSourceFactory m_positionFactory;
};

} // namespace tw
