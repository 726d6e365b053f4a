#include "BaseTiles.h"

#include "BaseMap.h"

#include <QPainter>
#include <cmath>

namespace tw {

namespace {

const QColor kWater(170, 211, 223);
const QColor kLand(242, 239, 233);

QColor fromArgb(quint32 v)
{
    return QColor(int(v >> 16 & 0xff), int(v >> 8 & 0xff), int(v & 0xff), int(v >> 24 & 0xff));
}

void paintBand(QPainter* painter, const QRectF& area, int band, const Palette& pal)
{
    const BaseMap& map = BaseMap::shared();
    const BaseMap::Band* b = map.band(band);
    if (band > 0) {
        // Where the finer band has no data, the coarser one shows.
        QPainterPath covered;
        if (b)
            for (const QRectF& r : b->regions) {
                const QPointF sw = Mercator::project(GeoPoint{r.top(), r.left()});
                const QPointF ne = Mercator::project(GeoPoint{r.bottom(), r.right()});
                const QRectF m = QRectF(QPointF(sw.x(), sw.y()), QPointF(ne.x(), ne.y())).normalized();
                if (m.intersects(area)) covered.addRect(m);
            }
        QPainterPath rest;
        rest.addRect(area);
        if (!covered.isEmpty()) rest = rest.subtracted(covered);
        if (!rest.isEmpty()) {
            painter->save();
            painter->setClipPath(rest, Qt::IntersectClip);
            paintBand(painter, area, band - 1, pal);
            painter->restore();
        }
    }
    if (!b) return;
    const double toDeg = 180.0 / M_PI / Mercator::kEarthRadius;
    const double west = area.left() * toDeg, east = area.right() * toDeg;
    const double south = Mercator::unproject(QPointF(0, area.top())).latitude;
    const double north = Mercator::unproject(QPointF(0, area.bottom())).latitude;
    const int columns = int(std::lround(360.0 / b->tile)), rows = int(std::lround(180.0 / b->tile));
    const int c0 = std::max(0, int(std::floor((west + 180.0) / b->tile)));
    const int c1 = std::min(columns - 1, int(std::floor((east + 180.0) / b->tile)));
    const int r0 = std::max(0, int(std::floor((south + 90.0) / b->tile)));
    const int r1 = std::min(rows - 1, int(std::floor((north + 90.0) / b->tile)));
    // One path for all the tiles in view: filled once, anti-aliased, the
    // tiles meet without seams.
    QPainterPath land;
    land.setFillRule(Qt::OddEvenFill);
    for (int col = c0; col <= c1; ++col)
        for (int row = r0; row <= r1; ++row)
            if (const QPainterPath tile = map.tilePath(band, col, row); !tile.isEmpty()) land.addPath(tile);
    if (land.isEmpty()) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(pal.pick(kLand, Palette::Role::Land));
    painter->drawPath(land);
    painter->restore();
}

void paintOverlays(QPainter* painter, const QRectF& area, const QList<BaseTiles::Overlay>& overlays, const Palette& pal)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    for (const BaseTiles::Overlay& p : overlays) {
        if (!p.bounds.intersects(area)) continue;
        QPen pen(pal.pick(fromArgb(p.style.stroke), Palette::Role::Mark), p.style.lineWidth);
        pen.setCosmetic(true);
        painter->setPen(pen);
        painter->setBrush(pal.pick(fromArgb(p.style.fill), Palette::Role::Mark));
        painter->drawPath(p.path);
    }
    painter->restore();
}

} // namespace

void BaseTiles::paintArea(QPainter* painter, const QRectF& area, int band, const QList<Overlay>& overlays,
                          const Palette& pal)
{
    // Past the map's top and bottom (85 degrees) there is no map.
    const QColor beyond = pal.pick(QColor(214, 219, 224), Palette::Role::Ground);
    if (area.bottom() > Mercator::kHalfWorld)
        painter->fillRect(QRectF(area.left(), Mercator::kHalfWorld, area.width(), area.bottom() - Mercator::kHalfWorld),
                          beyond);
    if (area.top() < -Mercator::kHalfWorld)
        painter->fillRect(QRectF(area.left(), area.top(), area.width(), -Mercator::kHalfWorld - area.top()), beyond);
    // Every turn of the world the area shows: across the date line the
    // map goes on.
    const double world = 2 * Mercator::kHalfWorld;
    const int k0 = int(std::floor((area.left() + Mercator::kHalfWorld) / world));
    const int k1 = int(std::floor((area.right() + Mercator::kHalfWorld) / world));
    for (int k = std::max(k0, -2); k <= std::min(k1, 2); ++k) {
        const double offset = k * world;
        const QRectF local =
            area.translated(-offset, 0).intersected(QRectF(-Mercator::kHalfWorld, -Mercator::kHalfWorld, world, world));
        if (local.isEmpty()) continue;
        painter->save();
        painter->translate(offset, 0);
        paintBand(painter, local, band, pal);
        paintOverlays(painter, local, overlays, pal);
        painter->restore();
    }
}

BaseTiles::BaseTiles(QObject* parent) : QObject(parent)
{
    // One worker: the GUI thread keeps the other core.
    m_pool.setMaxThreadCount(1);
}

BaseTiles::~BaseTiles()
{
    // A drawing under way posts to this object: let it finish first.
    m_pool.waitForDone();
}

void BaseTiles::setOverlays(const QList<Overlay>& overlays)
{
    m_overlays = overlays;
    // The tiles drawn so far stay as the picture below until the new
    // ones are drawn.
    for (Layer& layer : m_layers) layer.generation = 0;
    if (!m_layers.isEmpty()) {
        Layer fresh = m_layers.first();
        fresh.tiles.clear();
        fresh.generation = ++m_generation;
        m_layers.prepend(fresh);
        while (m_layers.size() > 2) m_layers.removeLast();
    }
}

void BaseTiles::setPalette(const Palette& palette)
{
    if (palette.night == m_palette.night) return;
    m_palette = palette;
    // Old colours must not show for a moment: drop every tile.
    m_layers.clear();
    ++m_generation;
}

QRect BaseTiles::tilesOf(const QRectF& view, double s)
{
    const double tile = kTilePoints * s;
    const double h = Mercator::kHalfWorld;
    const int left = int(std::floor((view.left() + h) / tile));
    const int right = int(std::floor((view.right() + h) / tile));
    const int top = int(std::floor((h - view.bottom()) / tile));
    const int bottom = int(std::floor((h - view.top()) / tile));
    // A view is a few dozen tiles at most; anything larger is a bad size.
    return QRect(QPoint(left, top), QPoint(std::min(right, left + 63), std::min(bottom, top + 63)));
}

QImage BaseTiles::render(const Job& job)
{
    const double tile = kTilePoints * job.scale;
    const double h = Mercator::kHalfWorld;
    const QRectF area(-h + job.block.left() * tile, h - (job.block.bottom() + 1) * tile, job.block.width() * tile,
                      job.block.height() * tile);
    const int side = int(std::lround(kTilePoints * job.dpr));
    QImage image(job.block.width() * side, job.block.height() * side, QImage::Format_RGB32);
    if (image.isNull()) return image;
    image.fill(job.palette.pick(kWater, Palette::Role::Water));
    QPainter p(&image);
    const double k = job.dpr / job.scale;
    p.setTransform(QTransform(k, 0, 0, -k, -area.left() * k, area.bottom() * k));
    paintArea(&p, area, job.band, job.overlays, job.palette);
    return image;
}

QList<QPair<QPoint, QImage>> BaseTiles::slice(const Job& job, const QImage& image)
{
    QList<QPair<QPoint, QImage>> tiles;
    const int side = int(std::lround(kTilePoints * job.dpr));
    if (image.width() != job.block.width() * side || image.height() != job.block.height() * side) return tiles;
    for (int j = job.block.top(); j <= job.block.bottom(); ++j)
        for (int i = job.block.left(); i <= job.block.right(); ++i)
            tiles.append(
                {QPoint(i, j), image.copy((i - job.block.left()) * side, (j - job.block.top()) * side, side, side)});
    return tiles;
}

void BaseTiles::drawLayer(QPainter* painter, const Layer& layer, const QRectF& view, double s, qreal dpr,
                          bool smooth) const
{
    const double tile = kTilePoints * layer.scale;
    const double h = Mercator::kHalfWorld;
    const bool exact = std::abs(layer.scale - s) <= 1e-9 * s;
    // A pinch shows a soft map, not blocks; a jump to a new zoom shows the
    // scaled layer for a few frames only and keeps them cheap.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth && !exact);
    for (auto it = layer.tiles.cbegin(); it != layer.tiles.cend(); ++it) {
        const double left = -h + it.key().x() * tile;
        const double top = h - it.key().y() * tile;
        QRectF target((left - view.left()) / s, (view.bottom() - top) / s, tile / s, tile / s);
        if (target.right() < 0 || target.bottom() < 0 || target.left() > view.width() / s ||
            target.top() > view.height() / s)
            continue;
        if (exact) {
            // Whole device pixels: a plain copy, and neighbours meet exactly.
            target.moveTopLeft(QPointF(std::round(target.left() * dpr) / dpr, std::round(target.top() * dpr) / dpr));
            target.setSize(QSizeF(kTilePoints, kTilePoints));
        }
        painter->drawImage(target, it.value());
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
}

std::optional<QRect> BaseTiles::nextBlock(const Layer& layer, const QRect& visible) const
{
    const auto missingIn = [&layer](const QRect& r) -> std::optional<QRect> {
        QRect box;
        for (int j = r.top(); j <= r.bottom(); ++j)
            for (int i = r.left(); i <= r.right(); ++i)
                if (!layer.tiles.contains(QPoint(i, j))) box |= QRect(i, j, 1, 1);
        return box.isEmpty() ? std::nullopt : std::optional<QRect>(box);
    };
    if (const auto view = missingIn(visible)) return view;
    // Then one tile round the view, a side at a time, for the next pan.
    const QRect ring = visible.adjusted(-1, -1, 1, 1);
    for (const QRect& side : {QRect(ring.topLeft(), QPoint(ring.right(), ring.top())),
                              QRect(QPoint(ring.left(), ring.bottom()), ring.bottomRight()),
                              QRect(QPoint(ring.left(), visible.top()), QPoint(ring.left(), visible.bottom())),
                              QRect(QPoint(ring.right(), visible.top()), QPoint(ring.right(), visible.bottom()))})
        if (const auto missing = missingIn(side)) return missing;
    return std::nullopt;
}

void BaseTiles::start(const Job& job)
{
    m_busy = true;
    m_pool.start([this, job] {
        // Cut on the worker too: the GUI thread only files the tiles.
        const QList<QPair<QPoint, QImage>> tiles = slice(job, render(job));
        QMetaObject::invokeMethod(
            this,
            [this, generation = job.generation, tiles] {
                m_busy = false;
                ++m_renders;
                for (Layer& layer : m_layers)
                    if (layer.generation == generation)
                        for (const auto& [at, image] : tiles) layer.tiles.insert(at, image);
                emit tilesReady();
            },
            Qt::QueuedConnection);
    });
}

void BaseTiles::trim(Layer& layer, const QRect& keep)
{
    // The view and the tile round it; what the user panned away from goes.
    const QRect kept = keep.adjusted(-1, -1, 1, 1);
    for (auto it = layer.tiles.begin(); it != layer.tiles.end();)
        it = kept.contains(it.key()) ? std::next(it) : layer.tiles.erase(it);
}

void BaseTiles::paint(QPainter* painter, const QSizeF& itemSize, const QRectF& view, double s, qreal dpr, bool settled)
{
    m_complete = false;
    if (itemSize.isEmpty() || !(s > 0) || !std::isfinite(s)) return;
    const auto sameScale = [s, dpr](const Layer& l) { return std::abs(l.scale - s) <= 1e-9 * s && l.dpr == dpr; };
    if (m_layers.isEmpty() || (!sameScale(m_layers.first()) && settled)) {
        // A new zoom: the last one stays below until this one is drawn.
        Layer layer;
        layer.scale = s;
        layer.dpr = dpr;
        layer.band = BaseMap::bandFor(s);
        layer.generation = ++m_generation;
        if (!m_layers.isEmpty() && m_layers.first().tiles.isEmpty()) m_layers.removeFirst();
        m_layers.prepend(layer);
        while (m_layers.size() > 2) m_layers.removeLast();
    }
    Layer& current = m_layers.first();
    const QRect visible = tilesOf(view, s);
    const bool atScale = sameScale(current);

    if (atScale && m_layers.size() == 1 && current.tiles.isEmpty() && !m_busy) {
        // Nothing at all to show yet: this frame draws what it needs.
        const Job job{current.generation, s, dpr, current.band, visible, m_overlays, m_palette};
        for (const auto& [at, image] : slice(job, render(job))) current.tiles.insert(at, image);
        ++m_renders;
    }
    for (qsizetype i = m_layers.size() - 1; i >= 0; --i) drawLayer(painter, m_layers.at(i), view, s, dpr, !settled);

    if (!atScale) return; // a gesture: drawn when the fingers rest
    const auto next = nextBlock(current, visible);
    m_complete = !next || !next->intersects(visible);
    if (m_complete && m_layers.size() > 1) m_layers.removeLast(); // no longer needed below
    trim(current, visible);
    if (next && !m_busy) start(Job{current.generation, s, dpr, current.band, *next, m_overlays, m_palette});
}

} // namespace tw
