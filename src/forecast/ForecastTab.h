#pragma once

#include "map/MapViewController.h"

#include <QObject>

namespace tw {

class Platform;
class BuoyNew;

// The forecast tab until its full screen lands: the map, and the title of
// the point whose forecast loaded.
class ForecastTab : public QObject, public MapViewControllerDelegate {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString updated READ updated NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // Lines of latitude and longitude over the map: the user default
    // "mapGraticule", off unless set.
    Q_PROPERTY(bool graticule READ graticule WRITE setGraticule NOTIFY changed)
    // What the map item draws, and how it draws the pins.
    Q_PROPERTY(QObject* mapModel READ mapModel CONSTANT)
    Q_PROPERTY(QObject* pinViews READ pinViews CONSTANT)
public:
    explicit ForecastTab(Platform& platform, QObject* parent = nullptr);

    // The map's view is there: the map loads once (with start-up done).
    Q_INVOKABLE void attach();
    [[nodiscard]] QObject* mapModel() { return m_map.mapView(); }
    [[nodiscard]] QObject* pinViews() { return &m_map; }
    Q_INVOKABLE void tap(double x, double y);
    // The map loads once it is attached and start-up has finished (it reads
    // the backend).
    void setReady();
    Q_INVOKABLE void whereAreYou() { m_map.whereAreYou(); }
    // A region shown first instead of the saved point's (--region).
    void setStartRegion(const MapModel::Region& r) { m_startRegion = r; }

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString updated() const { return m_updated; }
    [[nodiscard]] bool loading() const { return m_loading; }
    [[nodiscard]] bool graticule() const;
    void setGraticule(bool on);
    [[nodiscard]] MapViewController& controller() { return m_map; }

    void mapDidStartLoading() override { set(m_title, true); }
    void mapDidFinishLoading() override { set(m_title, false); }
    void didFinishLoadingFromTap() override;
    void didFinishLoadingFromTapFail() override;
    void collectZoneData() override;
    void showOffshoreZoneForecast() override;
    void showOffshoreZoneForecastRedirect(const QString& zoneText, const QString& offshoreZoneName) override;
    void didFinishLoadingFromZoneAutoPop() override { set(m_title, false); }
    BuoyNew* buoy() override { return m_buoy; }

signals:
    void changed();

private:
    void set(const QString& title, bool loading, const QString& updated = {});

    Platform& m_platform;
    MapViewController m_map;
    BuoyNew* m_buoy;
    QString m_title;
    QString m_updated;
    bool m_loading = false;
    void loadOnce();
    bool m_loaded = false;
    std::optional<MapModel::Region> m_startRegion;
    bool m_ready = false;
    bool m_attached = false;
};

} // namespace tw
