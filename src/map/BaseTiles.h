#pragma once

#include "MapModel.h"
#include "platform/Palette.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QThreadPool>

class QPainter;

namespace tw {

// The base map and the polygon overlays, drawn in square tiles of the view's
// own scale by a worker thread. A frame only puts ready tiles on screen:
// where a tile is not drawn yet, the previous zoom's tiles show scaled until
// it is. Only the very first frame, with nothing at all to show, draws its
// tiles at once.
class BaseTiles : public QObject {
    Q_OBJECT
public:
    // A polygon in Mercator metres, projected once.
    struct Overlay {
        QPainterPath path;
        PolygonStyle style;
        QRectF bounds;
    };

    explicit BaseTiles(QObject* parent = nullptr);
    ~BaseTiles() override;

    // New overlays: every tile is drawn again (the old ones show meanwhile).
    void setOverlays(const QList<Overlay>& overlays);
    // New colours (day or night): every tile is drawn again.
    void setPalette(const Palette& palette);

    // Puts the map of `view` (Mercator metres, y north) at `s` metres per
    // point into a painter in item points. While `settled` is false (a zoom
    // gesture runs) the tiles at hand are scaled and no new zoom is drawn.
    void paint(QPainter* painter, const QSizeF& itemSize, const QRectF& view, double s, qreal dpr, bool settled);

    // Areas drawn so far (each one tile or a block of them).
    [[nodiscard]] int renders() const { return m_renders; }
    // Whether the last frame had every tile in view at its own scale.
    [[nodiscard]] bool complete() const { return m_complete; }
    // Whether a drawing is under way.
    [[nodiscard]] bool busy() const { return m_busy; }

    // Draws the land (band `band`, the coarser bands where it has no data)
    // and the overlays of `area` (Mercator metres) into a painter whose
    // transform maps Mercator metres to its device. Safe on any thread.
    static void paintArea(QPainter* painter, const QRectF& area, int band, const QList<Overlay>& overlays,
                          const Palette& palette = {});

    static constexpr int kTilePoints = 256;

signals:
    void tilesReady();

private:
    struct Layer {
        double scale = 0;
        qreal dpr = 1;
        int band = 0;
        quint64 generation = 0;
        QHash<QPoint, QImage> tiles;
    };
    struct Job {
        quint64 generation = 0;
        double scale = 0;
        qreal dpr = 1;
        int band = 0;
        QRect block; // tile indexes
        QList<Overlay> overlays;
        Palette palette;
    };

    [[nodiscard]] static QRect tilesOf(const QRectF& view, double s);
    [[nodiscard]] static QImage render(const Job& job);
    [[nodiscard]] static QList<QPair<QPoint, QImage>> slice(const Job& job, const QImage& image);
    void drawLayer(QPainter* painter, const Layer& layer, const QRectF& view, double s, qreal dpr, bool smooth) const;
    [[nodiscard]] std::optional<QRect> nextBlock(const Layer& layer, const QRect& visible) const;
    void start(const Job& job);
    void trim(Layer& layer, const QRect& keep);

    QList<Layer> m_layers; // the newest first; at most two
    QList<Overlay> m_overlays;
    Palette m_palette;
    quint64 m_generation = 0;
    QThreadPool m_pool;
    bool m_busy = false;
    bool m_complete = false;
    int m_renders = 0;
};

} // namespace tw
