#include "MapItem.h"

#include "BaseMap.h"
#include "TileLayer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace tw {

namespace {
const QColor kWater(170, 211, 223);
const QColor kLand(242, 239, 233);
const QColor kCoast(190, 180, 160);
constexpr double kTapSlop = 8;   // points a tap may move
constexpr qint64 kTapMs = 600;   // longer presses are not taps
constexpr double kPin = 22;      // pin size, points

QColor fromArgb(quint32 v)
{
    return QColor(int(v >> 16 & 0xff), int(v >> 8 & 0xff), int(v & 0xff), int(v >> 24 & 0xff));
}
} // namespace

MapItem::MapItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setOpaquePainting(true);
}

void MapItem::setModelObject(QObject* object)
{
    auto* model = qobject_cast<MapModel*>(object);
    if (model == m_model) return;
    if (m_model) disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        connect(m_model, &MapModel::regionChanged, this, [this] { update(); });
        connect(m_model, &MapModel::annotationsChanged, this, [this] {
            m_selected = -1; // pins are replaced wholesale
            update();
        });
        connect(m_model, &MapModel::userLocationChanged, this, [this] { update(); });
        connect(m_model, &MapModel::overlaysChanged, this, [this] {
            rebuildOverlays();
            update();
        });
        if (width() > 0 && height() > 0) m_model->setViewSize(size());
    }
    rebuildOverlays();
    emit modelChanged();
    update();
}

void MapItem::rebuildOverlays()
{
    // Projected once per change of the overlays, not per frame.
    m_overlayCache.clear();
    if (!m_model) return;
    for (const MapPolygon& polygon : m_model->overlays()) {
        ProjectedPolygon p;
        for (qsizetype i = 0; i < polygon.points.size(); ++i) {
            const QPointF m = Mercator::project(polygon.points[i]);
            if (i == 0) p.path.moveTo(m);
            else p.path.lineTo(m);
        }
        p.path.closeSubpath();
        p.style = polygon.style;
        p.bounds = p.path.boundingRect();
        m_overlayCache.append(p);
    }
}

void MapItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (m_model && !newGeometry.size().isEmpty()) m_model->setViewSize(newGeometry.size());
}

void MapItem::paint(QPainter* painter)
{
    painter->fillRect(QRectF(0, 0, width(), height()), kWater);
    if (!m_model) return;
    const MapModel::Region region = m_model->region();
    const double s = m_model->metersPerPoint();
    const QPointF c = Mercator::project(region.center);
    // Mercator metres to item points (y up to y down).
    const QTransform toView(1 / s, 0, 0, -1 / s, width() / 2 - c.x() / s, height() / 2 + c.y() / s);
    const QRectF viewMerc(c.x() - width() / 2 * s, c.y() - height() / 2 * s, width() * s, height() * s);

    // Base map: only the tiles in view, land without anti-aliasing so that
    // neighbouring tiles meet without seams.
    m_lastBand = BaseMap::bandFor(s, region.center.latitude, region.center.longitude);
    if (const BaseMap::Band* band = BaseMap::shared().band(m_lastBand)) {
        const GeoPoint sw = Mercator::unproject(viewMerc.bottomLeft() - QPointF(0, viewMerc.height()));
        const GeoPoint ne = Mercator::unproject(viewMerc.topRight() + QPointF(0, viewMerc.height()));
        const double west = c.x() - width() / 2 * s < -Mercator::kHalfWorld ? -180 : sw.longitude;
        const double east = c.x() + width() / 2 * s > Mercator::kHalfWorld ? 180 : ne.longitude;
        const int c0 = int(std::floor((std::min(west, east) - band->west) / band->tile));
        const int c1 = int(std::floor((std::max(west, east) - band->west) / band->tile));
        const int r0 = int(std::floor((std::min(sw.latitude, ne.latitude) - band->south) / band->tile));
        const int r1 = int(std::floor((std::max(sw.latitude, ne.latitude) - band->south) / band->tile));
        painter->save();
        painter->setTransform(toView);
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(Qt::NoPen);
        painter->setBrush(kLand);
        for (int col = std::max(c0, 0); col <= c1 && col < 100000; ++col)
            for (int row = std::max(r0, 0); row <= r1 && row < 100000; ++row) {
                auto it = band->tiles.constFind(quint64(quint32(col)) << 32 | quint32(row));
                if (it != band->tiles.cend()) painter->drawPath(*it);
            }
        painter->restore();
    }

    if (m_tiles) paintTiles(painter, c, s);

    // Overlays, anti-aliased, with cosmetic outlines.
    painter->setRenderHint(QPainter::Antialiasing, true);
    for (const ProjectedPolygon& p : m_overlayCache) {
        if (!p.bounds.intersects(viewMerc)) continue;
        QPen pen(fromArgb(p.style.stroke), p.style.lineWidth);
        pen.setCosmetic(true);
        painter->save();
        painter->setTransform(toView);
        painter->setPen(pen);
        painter->setBrush(fromArgb(p.style.fill));
        painter->drawPath(p.path);
        painter->restore();
    }

    // Pins, in the order added: the newest on top.
    const auto& pins = m_model->annotations();
    for (const CustomAnnotation& a : pins) {
        const QPointF at = m_model->pointForCoordinate(a.coordinate);
        if (at.x() < -kPin || at.y() < -kPin || at.x() > width() + kPin || at.y() > height() + kPin) continue;
        const CustomAnnotationView v = viewFor(a);
        painter->setOpacity(v.alpha);
        paintPinImage(painter, v.image, QRectF(at.x() - kPin / 2, at.y() - kPin / 2, kPin, kPin));
        painter->setOpacity(1);
    }

    // The selected pin's callout: its title and its accessory.
    if (m_selected >= 0 && m_selected < pins.size()) {
        const CustomAnnotation& a = pins[m_selected];
        const CustomAnnotationView v = viewFor(a);
        const QRectF box = calloutRect(m_model->pointForCoordinate(a.coordinate), a.title);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(QColor(0, 0, 0, 50), 1));
        painter->setBrush(Qt::white);
        painter->drawRoundedRect(box, 8, 8);
        painter->setPen(Qt::black);
        painter->drawText(box.adjusted(10, 0, -(v.rightCalloutImage.isEmpty() ? 10 : 38), 0),
                          Qt::AlignVCenter | Qt::AlignLeft, a.title);
        if (!v.rightCalloutImage.isEmpty()) paintPinImage(painter, v.rightCalloutImage, accessoryRect(box));
    }

    if (const auto me = m_model->userLocation()) {
        const QPointF at = m_model->pointForCoordinate(*me);
        painter->setPen(QPen(Qt::white, 3));
        painter->setBrush(QColor(0, 122, 255));
        painter->drawEllipse(at, 8, 8);
    }
    emit painted();
}

CustomAnnotationView MapItem::viewFor(const CustomAnnotation& a) const
{
    if (m_viewProvider) return m_viewProvider(a);
    CustomAnnotationView v;
    v.image = a.type == QLatin1String("Tide") ? QStringLiteral("redButton") : QStringLiteral("yellowButton");
    return v;
}

QRectF MapItem::calloutRect(const QPointF& pin, const QString& title) const
{
    const double w = std::clamp(QFontMetricsF(QFont()).horizontalAdvance(title) + 56.0, 120.0, std::max(120.0, width() - 16));
    const double h = 40;
    const double x = std::clamp(pin.x() - w / 2, 8.0, std::max(8.0, width() - w - 8));
    return QRectF(x, pin.y() - kPin / 2 - h - 6, w, h);
}

QRectF MapItem::accessoryRect(const QRectF& callout)
{
    return QRectF(callout.right() - 34, callout.center().y() - 12, 24, 24);
}

void MapItem::handleTap(const QPointF& at)
{
    if (!m_model) return;
    const auto& pins = m_model->annotations();
    if (m_selected >= 0 && m_selected < pins.size()) {
        const CustomAnnotation& a = pins[m_selected];
        const QRectF box = calloutRect(m_model->pointForCoordinate(a.coordinate), a.title);
        if (!viewFor(a).rightCalloutImage.isEmpty() && accessoryRect(box).adjusted(-6, -6, 6, 6).contains(at)) {
            emit calloutAccessoryTapped(m_selected);
            return;
        }
        if (box.contains(at)) return;
    }
    // The topmost pin under the finger that shows a callout.
    for (qsizetype i = pins.size() - 1; i >= 0; --i) {
        const QPointF p = m_model->pointForCoordinate(pins[i].coordinate);
        if (QLineF(p, at).length() > kPin / 2 + 4) continue;
        const CustomAnnotationView v = viewFor(pins[i]);
        if (!v.canShowCallout || !v.enabled) break;
        m_selected = int(i);
        update();
        emit annotationSelected(m_selected);
        return;
    }
    if (m_selected != -1) {
        m_selected = -1;
        update();
    }
    const GeoPoint g = m_model->coordinateForPoint(at);
    emit tapped(at.x(), at.y(), g.latitude, g.longitude);
}

void MapItem::setTileLayer(TileLayer* layer)
{
    if (m_tiles) disconnect(m_tiles, nullptr, this, nullptr);
    m_tiles = layer;
    if (m_tiles) connect(m_tiles, &TileLayer::tileArrived, this, [this] { update(); });
    update();
}

void MapItem::paintTiles(QPainter* painter, const QPointF& c, double s)
{
    // The tile zoom whose 256-pixel tiles are closest to the view's scale.
    const double world = 2 * Mercator::kHalfWorld;
    const int z = std::clamp(int(std::lround(std::log2(world / (256.0 * s)))), 0, 19);
    const int n = 1 << z;
    const double tileMeters = world / n;
    const double left = c.x() - width() / 2 * s, right = c.x() + width() / 2 * s;
    const double top = c.y() + height() / 2 * s, bottom = c.y() - height() / 2 * s;
    const int x0 = int(std::floor((left + Mercator::kHalfWorld) / tileMeters));
    const int x1 = int(std::floor((right + Mercator::kHalfWorld) / tileMeters));
    const int y0 = std::max(0, int(std::floor((Mercator::kHalfWorld - top) / tileMeters)));
    const int y1 = std::min(n - 1, int(std::floor((Mercator::kHalfWorld - bottom) / tileMeters)));
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (int x = x0; x <= x1 && x - x0 < 64; ++x)
        for (int y = y0; y <= y1 && y - y0 < 64; ++y) {
            const int wrapped = ((x % n) + n) % n;
            const QImage* image = m_tiles->tile(z, wrapped, y);
            if (!image) continue;
            const double mx = -Mercator::kHalfWorld + x * tileMeters, my = Mercator::kHalfWorld - y * tileMeters;
            const QRectF target(width() / 2 + (mx - c.x()) / s, height() / 2 - (my - c.y()) / s, tileMeters / s,
                                tileMeters / s);
            painter->drawImage(target, *image);
        }
}

void MapItem::paintPinImage(QPainter* p, const QString& image, const QRectF& r)
{
    QColor fill(250, 204, 21); // yellowButton
    if (image == QLatin1String("redButton")) fill = QColor(220, 38, 38);
    else if (image == QLatin1String("blueButton")) fill = QColor(37, 99, 235);
    else if (image == QLatin1String("greenButton")) fill = QColor(22, 163, 74);
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    if (image == QLatin1String("rightArrow")) {
        // The callout accessory: a chevron in a circle.
        p->setPen(QPen(QColor(37, 99, 235), r.width() / 10));
        p->setBrush(Qt::NoBrush);
        p->drawEllipse(r.adjusted(1, 1, -1, -1));
        QPainterPath chevron;
        chevron.moveTo(r.center() + QPointF(-r.width() * 0.1, -r.height() * 0.22));
        chevron.lineTo(r.center() + QPointF(r.width() * 0.15, 0));
        chevron.lineTo(r.center() + QPointF(-r.width() * 0.1, r.height() * 0.22));
        p->drawPath(chevron);
    } else {
        // A round button with a white rim and a soft shadow.
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0, 0, 0, 60));
        p->drawEllipse(r.translated(0, 1.5));
        p->setBrush(Qt::white);
        p->drawEllipse(r);
        p->setBrush(fill);
        p->drawEllipse(r.adjusted(3, 3, -3, -3));
        p->setBrush(QColor(255, 255, 255, 90));
        p->drawEllipse(QRectF(r.x() + r.width() * 0.3, r.y() + r.height() * 0.22, r.width() * 0.3, r.height() * 0.2));
    }
    p->restore();
}

void MapItem::zoomBy(double factor, double x, double y)
{
    if (m_model) m_model->zoom(factor, QPointF(x, y));
}

void MapItem::panBy(double dx, double dy)
{
    if (m_model) m_model->pan(QPointF(dx, dy));
}

QVariantMap MapItem::coordinateAt(double x, double y) const
{
    if (!m_model) return {};
    const GeoPoint g = m_model->coordinateForPoint(QPointF(x, y));
    return {{QStringLiteral("latitude"), g.latitude}, {QStringLiteral("longitude"), g.longitude}};
}

void MapItem::mousePressEvent(QMouseEvent* e)
{
    m_pressAt = m_lastDrag = e->position();
    m_dragging = false;
    m_pressClock.start();
    e->accept();
}

void MapItem::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF at = e->position();
    if (!m_dragging && QLineF(at, m_pressAt).length() > kTapSlop) m_dragging = true;
    if (m_dragging && m_model) m_model->pan(at - m_lastDrag);
    m_lastDrag = at;
    e->accept();
}

void MapItem::mouseReleaseEvent(QMouseEvent* e)
{
    const QPointF at = e->position();
    if (!m_dragging && m_pressClock.elapsed() < kTapMs) handleTap(at);
    m_dragging = false;
    e->accept();
}

void MapItem::wheelEvent(QWheelEvent* e)
{
    const double steps = e->angleDelta().y() / 120.0;
    if (steps != 0) zoomBy(std::pow(1.25, steps), e->position().x(), e->position().y());
    e->accept();
}

} // namespace tw
