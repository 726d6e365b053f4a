#pragma once

#include "MapModel.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QTimer;

namespace tw {

// Draws a MapModel: water, the offline base map, polygon overlays, pins and
// the user's position; turns drags, pinches and wheel turns into region
// changes and a single tap into `tapped`.
class MapItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* model READ modelObject WRITE setModelObject NOTIFY modelChanged)
    // Who says how pins are drawn (a PinViewProvider); by type when none.
    Q_PROPERTY(QObject* pinViews READ pinViews WRITE setPinViews NOTIFY modelChanged)
    // Raster tiles over the base map (a TileLayer); none by default.
    Q_PROPERTY(QObject* tileLayer READ tileLayerObject WRITE setTileLayerObject NOTIFY modelChanged)
    Q_PROPERTY(int baseMapBand READ baseMapBand NOTIFY painted)
    // Lines of latitude and longitude over the map; off by default, and
    // drawn anyway in a view of open sea (no land, pin or overlay in it).
    Q_PROPERTY(bool graticule READ graticule WRITE setGraticule NOTIFY graticuleChanged)
    // Pins of one look that would cover each other drawn as one with a
    // count; a tap on it zooms in. Off by default.
    Q_PROPERTY(bool clusterPins READ clusterPins WRITE setClusterPins NOTIFY clusterPinsChanged)
    // A scale bar in nautical miles and kilometres at the top left.
    Q_PROPERTY(bool scaleBar READ scaleBar WRITE setScaleBar NOTIFY scaleBarChanged)
    // The position of the last tap on the map, as a mariner reads it; empty
    // before the first tap.
    Q_PROPERTY(QString lastTapText READ lastTapText NOTIFY lastTapChanged)
public:
    using ViewProvider = std::function<CustomAnnotationView(const CustomAnnotation&)>;

    explicit MapItem(QQuickItem* parent = nullptr);

    // Said on the map when it is as close as the shorelines allow.
    static constexpr const char* kZoomLimitText = "Shoreline data too coarse to zoom closer";

    [[nodiscard]] QObject* modelObject() const { return m_model; }
    void setModelObject(QObject* model);
    [[nodiscard]] MapModel* model() const { return m_model; }
    // Raster tiles drawn over the base map; none by default.
    void setTileLayer(class TileLayer* layer);
    [[nodiscard]] QObject* tileLayerObject() const;
    void setTileLayerObject(QObject* layer);
    [[nodiscard]] QObject* pinViews() const { return m_pinViews; }
    void setPinViews(QObject* provider);
    // How each pin is drawn; by default by its type.
    void setViewProvider(ViewProvider p) { m_viewProvider = std::move(p); }

    void paint(QPainter* painter) override;

    // Zooms by `factor` about a point of the item (pinch handlers call it).
    Q_INVOKABLE void zoomBy(double factor, double x, double y);
    Q_INVOKABLE void panBy(double dx, double dy);
    // The coordinate under a point, for views and tests.
    Q_INVOKABLE QVariantMap coordinateAt(double x, double y) const;
    // Where a coordinate is in the view.
    Q_INVOKABLE QPointF pointAt(double latitude, double longitude) const;
    // The centre of the open callout's accessory; (-1, -1) when none shows.
    Q_INVOKABLE QPointF calloutAccessoryPoint() const;

    [[nodiscard]] int baseMapBand() const { return m_lastBand; }
    [[nodiscard]] bool graticule() const { return m_graticule; }
    void setGraticule(bool on);
    [[nodiscard]] bool scaleBar() const { return m_scaleBar; }
    [[nodiscard]] bool clusterPins() const { return m_clusterPins; }
    void setClusterPins(bool on);
    // The pins as drawn in the last layout: where each shows, how many pins
    // it stands for (more than one for a cluster) and its image; for tests.
    [[nodiscard]] Q_INVOKABLE QVariantList drawnPins() const;
    [[nodiscard]] QString lastTapText() const { return m_lastTapText; }
    // Degrees and decimal minutes: 41\u00b030.000\u2032N 070\u00b042.000\u2032W.
    [[nodiscard]] static QString positionText(double latitude, double longitude);
    void setScaleBar(bool on);

    // How many areas of the base map were drawn (not taken from tiles at
    // hand), and whether the last frame showed every tile at its own scale;
    // for tests and the benchmark.
    [[nodiscard]] int baseRenders() const;
    [[nodiscard]] bool baseComplete() const;
    [[nodiscard]] bool baseBusy() const;

    // The scale bar's length for a view of `metersPerPoint` at `latitude`: a
    // round number of nautical miles about `targetPoints` long, and its text.
    struct ScaleBar {
        double points = 0;
        QString text;
    };
    [[nodiscard]] static ScaleBar scaleBarFor(double metersPerPoint, double latitude, double targetPoints = 100);
    // The graticule spacing in degrees for a view of `metersPerPoint`.
    [[nodiscard]] static double graticuleStep(double metersPerPoint);

    // A single tap at a point of the item: on the callout accessory of the
    // selected pin, on a pin that shows a callout (selects it), or on the
    // map (clears the selection and reports `tapped`).
    void handleTap(const QPointF& at);
    [[nodiscard]] int selectedAnnotation() const { return m_selected; }

    // Draws one pin image of our own artwork into `rect`.
    static void paintPinImage(QPainter* p, const QString& image, const QRectF& rect);
    // The same at the pin size with its top left at `topLeft`, from a
    // sprite drawn once.
    void paintPin(QPainter* p, const QString& image, const QPointF& topLeft);

signals:
    void modelChanged();
    void graticuleChanged();
    void lastTapChanged();
    void scaleBarChanged();
    void clusterPinsChanged();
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
    // Where each pin is drawn, bottom to top: by layer, then as added.
    // Pins of different layers that would overlap are set apart.
    struct PinPlace {
        qsizetype index = 0;
        QPointF at;
        CustomAnnotationView view;
        int count = 1; // pins it stands for
    };
    [[nodiscard]] QList<PinPlace> pinPlaces() const;
    [[nodiscard]] bool openSea(const QRectF& viewMerc) const;
    void applyZoomLimit();
    void paintZoomLimit(QPainter* painter) const;
    // A line's label: 40°N, 40°30′N, 0°.
    [[nodiscard]] static QString graticuleLabel(double degrees, QChar positive, QChar negative);
    static void clusterPlaces(QList<PinPlace>& places, qsizetype selected);
    static void paintCount(QPainter* p, const QPointF& pinCenter, int count);
    [[nodiscard]] QPointF pinAt(qsizetype index) const;
    [[nodiscard]] QRectF calloutRect(const QPointF& pinCenter, const QString& title) const;
    [[nodiscard]] static QRectF accessoryRect(const QRectF& callout);
    int m_selected = -1;

    void paintTiles(QPainter* painter, const QPointF& center, double metersPerPoint);
    void paintScaleBar(QPainter* painter, double s, double latitude) const;
    void paintGraticule(QPainter* painter, const QRectF& viewMerc, double s) const;
    void noteGesture();

    class BaseTiles* m_base;
    bool m_graticule = false;
    mutable QRectF m_openSeaView;
    mutable QList<QPointF> m_pinsMerc; // the pins projected, for the open-sea check
    QList<QRectF> m_overlayBounds;
    mutable bool m_openSea = false;
    bool m_scaleBar = true;
    bool m_clusterPins = false;
    QString m_lastTapText;
    QElapsedTimer m_gestureClock; // since the last zoom gesture step
    QTimer* m_settle = nullptr;
    QPointer<MapModel> m_model;
    QPointer<class TileLayer> m_tiles;
    ViewProvider m_viewProvider;
    QPointer<QObject> m_pinViews;
    QPointF m_pressAt;
    QPointF m_lastDrag;
    bool m_dragging = false;
    QElapsedTimer m_pressClock;
    int m_lastBand = -1;
    QHash<QString, QImage> m_pinSprites; // by image, pixel ratio and scheme
};

} // namespace tw
