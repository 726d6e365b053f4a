#pragma once

#include "MapModel.h"

#include <QElapsedTimer>
#include <QPainterPath>
#include <QPointer>
#include <QQuickPaintedItem>
#include <functional>

namespace tw {

// Draws a MapModel: water, the offline base map, polygon overlays, pins and
// the user's position; turns drags, pinches and wheel turns into region
// changes and a single tap into `tapped`.
class MapItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY modelChanged)
    Q_PROPERTY(int baseMapBand READ baseMapBand NOTIFY painted)
public:
    using ViewProvider = std::function<CustomAnnotationView(const CustomAnnotation&)>;

    explicit MapItem(QQuickItem* parent = nullptr);

    [[nodiscard]] QObject* modelObject() const { return m_model; }
    void setModelObject(QObject* model);
    [[nodiscard]] MapModel* model() const { return m_model; }
    // Raster tiles drawn over the base map; none by default.
    void setTileLayer(class TileLayer* layer);
    // How each pin is drawn; by default by its type.
    void setViewProvider(ViewProvider p) { m_viewProvider = std::move(p); }

    void paint(QPainter* painter) override;

    // Zooms by `factor` about a point of the item (pinch handlers call it).
    Q_INVOKABLE void zoomBy(double factor, double x, double y);
    Q_INVOKABLE void panBy(double dx, double dy);
    // The coordinate under a point, for views and tests.
    Q_INVOKABLE QVariantMap coordinateAt(double x, double y) const;

    [[nodiscard]] int baseMapBand() const { return m_lastBand; }

    // A single tap at a point of the item: on the callout accessory of the
    // selected pin, on a pin that shows a callout (selects it), or on the
    // map (clears the selection and reports `tapped`).
    void handleTap(const QPointF& at);
    [[nodiscard]] int selectedAnnotation() const { return m_selected; }

    // Draws one pin image of our own artwork into `rect`.
    static void paintPinImage(QPainter* p, const QString& image, const QRectF& rect);

signals:
    void modelChanged();
    void tapped(double x, double y, double latitude, double longitude);
    void annotationSelected(int index);
    void calloutAccessoryTapped(int index);
    void painted();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void rebuildOverlays();
    [[nodiscard]] CustomAnnotationView viewFor(const CustomAnnotation& a) const;
    [[nodiscard]] QRectF calloutRect(const QPointF& pinCenter, const QString& title) const;
    [[nodiscard]] static QRectF accessoryRect(const QRectF& callout);
    int m_selected = -1;

    void paintTiles(QPainter* painter, const QPointF& center, double metersPerPoint);
    QPointer<MapModel> m_model;
    QPointer<class TileLayer> m_tiles;
    ViewProvider m_viewProvider;
    struct ProjectedPolygon {
        QPainterPath path; // Mercator metres
        PolygonStyle style;
        QRectF bounds;
    };
    QList<ProjectedPolygon> m_overlayCache;
    QPointF m_pressAt;
    QPointF m_lastDrag;
    bool m_dragging = false;
    QElapsedTimer m_pressClock;
    int m_lastBand = -1;
};

} // namespace tw
