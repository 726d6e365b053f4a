#pragma once

#include "platform/Backend.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace tw {

// Spherical Web Mercator (EPSG:3857), in metres.
struct Mercator {
    static constexpr double kEarthRadius = 6378137.0;
    static constexpr double kHalfWorld = 20037508.342789244;
    [[nodiscard]] static QPointF project(const GeoPoint& p); // x east, y north
    [[nodiscard]] static GeoPoint unproject(const QPointF& m);
};

// A map pin. The forecast map uses type "Buoy" (the forecast point) and
// "Tide" (a tide station); the buoy map its station kinds.
struct CustomAnnotation {
    GeoPoint coordinate;
    QString type;
    QString name;
    QString title;
    QString number;
    QString tideStation;
    QString dataType;

    bool operator==(const CustomAnnotation&) const = default;
};

// How a pin is drawn: its image and callout.
struct CustomAnnotationView {
    QString image; // "yellowButton", "redButton", "blueButton", "greenButton"
    bool canShowCallout = false;
    QString rightCalloutImage; // the accessory, e.g. "rightArrow"
    bool enabled = true;
    double alpha = 1.0;
    // Pins of a higher layer are drawn above (and tapped before) lower
    // ones; within a layer, the newest on top.
    int layer = 0;
};

struct PolygonStyle {
    quint32 fill = 0;   // ARGB
    quint32 stroke = 0; // ARGB
    double lineWidth = 1;
};

struct MapPolygon {
    QList<GeoPoint> points; // closed: the last point joins the first
    PolygonStyle style;
};

// What a map shows, independent of how it is drawn: the region, polygon
// overlays, pins and the user's position, and the conversions between
// points of the view and coordinates.
class MapModel : public QObject {
    Q_OBJECT
public:
    struct Region {
        GeoPoint center{40.96, -95.5};
        double spanNorthSouthMeters = 4828032;
        double spanEastWestMeters = 4828032;
    };

    using QObject::QObject;

    [[nodiscard]] Region region() const { return m_region; }
    void setRegion(const Region& r, bool animated);
    [[nodiscard]] bool lastRegionAnimated() const { return m_animated; }

    // The closest view the map allows, in ground metres per point; 0 for
    // none. A region closer than that is widened about its centre.
    void setFinestGroundMetersPerPoint(double meters);
    [[nodiscard]] double finestGroundMetersPerPoint() const { return m_finest; }
    // True when the view is as close as the map allows.
    [[nodiscard]] bool atFinestZoom() const;

    [[nodiscard]] QSizeF viewSize() const { return m_viewSize; }
    void setViewSize(const QSizeF& size);

    // Mercator metres per view point at the current region, fitting both
    // spans into the view.
    [[nodiscard]] double metersPerPoint() const;
    [[nodiscard]] GeoPoint coordinateForPoint(const QPointF& p) const;
    [[nodiscard]] QPointF pointForCoordinate(const GeoPoint& c) const;
    // Moves the region by a drag of `delta` points; scales it about `anchor`.
    void pan(const QPointF& delta);
    void zoom(double factor, const QPointF& anchor);

    [[nodiscard]] const QList<MapPolygon>& overlays() const { return m_overlays; }
    void addOverlay(const MapPolygon& p);
    void removeAllOverlays();

    [[nodiscard]] const QList<CustomAnnotation>& annotations() const { return m_annotations; }
    void addAnnotation(const CustomAnnotation& a);
    void removeAllAnnotations();
    void removeAnnotations(const QString& type);
    // Closes the callout of whichever pin is selected.
    void deselectAnnotations() { emit deselectRequested(); }

    [[nodiscard]] std::optional<GeoPoint> userLocation() const { return m_userLocation; }
    void setUserLocation(std::optional<GeoPoint> p);

signals:
    void regionChanged();
    void overlaysChanged();
    void annotationsChanged();
    void deselectRequested();
    void userLocationChanged();

private:
    [[nodiscard]] Region limited(Region r) const;
    void place(const Region& r, bool animated, bool limit);

    Region m_region;
    bool m_animated = false;
    double m_finest = 0;
    QSizeF m_viewSize{390, 400};
    QList<MapPolygon> m_overlays;
    QList<CustomAnnotation> m_annotations;
    std::optional<GeoPoint> m_userLocation;
};

} // namespace tw
