/*
 * Draws a map from a MapModel and turns mouse and wheel input into pans, zooms and taps. Each
 * paint draws these layers in order: a water fill, the base map and overlays from BaseTiles, an
 * optional operator tile layer, the graticule, the pins and their counts, the selected pin's
 * callout, the user's location, the scale bar and the zoom-limit note. Painting and tap handling
 * both build their pin positions from pinPlaces, so a tap lands on what is drawn. m_selected is an
 * index into the model's annotations; model signals reset it, the open-sea cache and the projected
 * overlays whenever their sources change. Each zoom marks a gesture, and until kSettleMs have
 * passed the base map scales the tiles it already has.
 */
#include "MapItem.h"

#include "BaseMap.h"
#include "BaseTiles.h"
#include "PinViewProvider.h"
#include "TileLayer.h"
#include "platform/Palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <cmath>

namespace tw {

namespace {
// Also the colour that fills the whole item before anything else is drawn, so it shows wherever no
// tile covers the view.
const QColor kWater(170, 211, 223);
constexpr double kTapSlop = 8;     // points a tap may move
constexpr qint64 kTapMs = 600;     // longer presses are not taps
constexpr double kPin = 22;        // pin size, points
constexpr double kClusterZoom = 3; // a tap on a cluster zooms in this much
constexpr qint64 kSettleMs = 150;  // a zoom gesture rests after this long

// A pin drawn by its type alone: red for a tide station, yellow otherwise.
CustomAnnotationView viewByType(const CustomAnnotation& a)
{
    // Only the image is set; every other field keeps the CustomAnnotationView default.
    CustomAnnotationView v;
    v.image = a.type == QLatin1String("Tide") ? QStringLiteral("redButton") : QStringLiteral("yellowButton");
    return v;
}

} // namespace

// m_base has this item as its parent, so it is deleted with the item.
MapItem::MapItem(QQuickItem* parent) : QQuickPaintedItem(parent), m_base(new BaseTiles(this))
{
    // A worker finishing tiles only asks for a repaint; paint then picks the tiles up.
    connect(m_base, &BaseTiles::tilesReady, this, [this] { update(); });
    // Day or night: the tiles are drawn again in the scheme's colours.
    connect(Palette::notifier(), &PaletteNotifier::changed, this, [this] {
        m_base->setPalette(Palette::current());
        update();
    });
    // Set once here because the changed signal fires only on later switches of scheme.
    m_base->setPalette(Palette::current());
    // Without an accepted button, the press, move and release handlers below would never be
    // called.
    setAcceptedMouseButtons(Qt::LeftButton);
    // paint always fills the whole rectangle with water first, so nothing beneath the item needs
    // to show through.
    setOpaquePainting(true);
}

void MapItem::setModelObject(QObject* object)
{
    // Any object that is not a MapModel gives null, which detaches the item from its current
    // model.
    auto* model = qobject_cast<MapModel*>(object);
    // Returning early on the same model keeps each connection below from being made twice.
    if (model == m_model) return;
    // Drops every connection from the old model to this item, including the lambdas below.
    if (m_model) disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) {
        // The new model learns how close it may zoom, given whether a tile layer is set.
        applyZoomLimit();
        connect(m_model, &MapModel::regionChanged, this, [this] { update(); });
        connect(m_model, &MapModel::annotationsChanged, this, [this] {
            // The new pins may sit at other indices, so the selection, the open-sea cache and the
            // projected pins are all dropped.
            m_selected = -1; // pins are replaced wholesale
            m_openSeaView = QRectF();
            m_pinsMerc.clear();
            update();
        });
        connect(m_model, &MapModel::userLocationChanged, this, [this] { update(); });
        connect(m_model, &MapModel::deselectRequested, this, [this] {
            m_selected = -1;
            update();
        });
        connect(m_model, &MapModel::overlaysChanged, this, [this] {
            m_openSeaView = QRectF();
            rebuildOverlays();
            update();
        });
        // The model learns the size only if the item is already laid out; geometryChange reports
        // any later size.
        if (width() > 0 && height() > 0) m_model->setViewSize(size());
    }
    // Also runs with no model, which hands BaseTiles an empty overlay list.
    rebuildOverlays();
    emit modelChanged();
    update();
}

// Projects each overlay polygon's points to Mercator, joins them into one closed path and keeps
// the path's bounds. A polygon with no points gives an empty path.
void MapItem::rebuildOverlays()
{
    // Projected once per change of the overlays, not per frame.
    QList<BaseTiles::Overlay> overlays;
    for (const MapPolygon& polygon : m_model ? m_model->overlays() : QList<MapPolygon>()) {
        BaseTiles::Overlay p;
        for (qsizetype i = 0; i < polygon.points.size(); ++i) {
            const QPointF m = Mercator::project(polygon.points[i]);
            if (i == 0)
                p.path.moveTo(m);
            else
                p.path.lineTo(m);
        }
        p.path.closeSubpath();
        p.style = polygon.style;
        p.bounds = p.path.boundingRect();
        overlays.append(p);
    }
    // The bounds are kept in a second list here so openSea can test them without asking BaseTiles.
    m_overlayBounds.clear();
    for (const BaseTiles::Overlay& o : overlays) m_overlayBounds.append(o.bounds);
    m_base->setOverlays(overlays);
}

void MapItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // An empty size is never passed on, so the model always gets a real view size.
    if (m_model && !newGeometry.size().isEmpty()) m_model->setViewSize(newGeometry.size());
}

void MapItem::paint(QPainter* painter)
{
    const Palette pal = Palette::current();
    painter->fillRect(QRectF(0, 0, width(), height()), pal.pick(kWater, Palette::Role::Water));
    if (!m_model) return;
    // s is Mercator metres per view point, and c is the view's centre in Mercator metres.
    const MapModel::Region region = m_model->region();
    const double s = m_model->metersPerPoint();
    const QPointF c = Mercator::project(region.center);
    // Example: a 400 by 300 point view at s = 10 covers 4000 by 3000 Mercator metres around c.
    // Mercator y grows to the north, so the rect's top is the view's south edge.
    const QRectF viewMerc(c.x() - width() / 2 * s, c.y() - height() / 2 * s, width() * s, height() * s);
    m_lastBand = BaseMap::bandFor(s);

    // The base map and overlays, from tiles drawn by a worker; during a
    // pinch the tiles at hand are scaled until the fingers rest.
    const bool gesturing = m_gestureClock.isValid() && m_gestureClock.elapsed() < kSettleMs;
    // Falls back to 1 when the painter has no device.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    m_base->paint(painter, size(), viewMerc, s, dpr, !gesturing);

    // Operator tiles go over the base map and under everything else.
    if (m_tiles) paintTiles(painter, c, s);

    // Drawn when switched on, and also whenever openSea finds nothing but water in the view.
    if (m_graticule || openSea(viewMerc)) paintGraticule(painter, viewMerc, s);

    // Pins, by layer, then in the order added: the newest on top.
    const auto& pins = m_model->annotations();
    // Built once and used by both passes and by the callout below.
    const QList<PinPlace> places = pinPlaces();
    QPointF selectedAt;
    for (const PinPlace& pin : places) {
        // Recorded before the off-view culling, so the callout still points at a pin that sits
        // just outside the view. The selected pin never joins a cluster, so it has a place of its
        // own.
        if (pin.index == m_selected) selectedAt = pin.at;
        const QPointF at = pin.at;
        // Pins more than one pin size beyond any edge are skipped.
        if (at.x() < -kPin || at.y() < -kPin || at.x() > width() + kPin || at.y() > height() + kPin) continue;
        painter->setOpacity(pin.view.alpha);
        paintPin(painter, pin.view.image, QPointF(at.x() - kPin / 2, at.y() - kPin / 2));
        painter->setOpacity(1);
    }
    // The counts above every pin: a neighbour must not hide one.
    for (const PinPlace& pin : places)
        if (pin.count > 1) paintCount(painter, pin.at, pin.count);

    // The selected pin's callout: its title and its accessory.
    if (m_selected >= 0 && m_selected < pins.size()) {
        const CustomAnnotation& a = pins[m_selected];
        const CustomAnnotationView v = viewFor(a);
        const QRectF box = calloutRect(selectedAt, a.title);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(pal.pick(QColor(0, 0, 0, 50), Palette::Role::DimInk), 1));
        painter->setBrush(pal.pick(Qt::white, Palette::Role::Ground));
        painter->drawRoundedRect(box, 8, 8);
        painter->setPen(pal.pick(Qt::black, Palette::Role::Ink));
        // The title keeps 38 points clear on the right when there is an accessory, and 10
        // otherwise.
        painter->drawText(box.adjusted(10, 0, -(v.rightCalloutImage.isEmpty() ? 10 : 38), 0),
                          Qt::AlignVCenter | Qt::AlignLeft, a.title);
        if (!v.rightCalloutImage.isEmpty()) paintPinImage(painter, v.rightCalloutImage, accessoryRect(box));
    }

    if (const auto me = m_model->userLocation()) {
        const QPointF at = m_model->pointForCoordinate(*me);
        painter->setPen(QPen(pal.pick(Qt::white, Palette::Role::Halo), 3));
        painter->setBrush(pal.pick(QColor(0, 122, 255), Palette::Role::Mark));
        painter->drawEllipse(at, 8, 8);
    }
    if (m_scaleBar) paintScaleBar(painter, s, region.center.latitude);
    if (m_model->atFinestZoom()) paintZoomLimit(painter);
    // Sent after every frame, once all the layers are drawn.
    emit painted();
}

int MapItem::baseRenders() const
{
    return m_base->renders();
}

bool MapItem::baseComplete() const
{
    return m_base->complete();
}

bool MapItem::baseBusy() const
{
    return m_base->busy();
}

CustomAnnotationView MapItem::viewFor(const CustomAnnotation& a) const
{
    // The provider comes from setPinViews; without one, each pin is drawn by its type.
    return m_viewProvider ? m_viewProvider(a) : viewByType(a);
}

QRectF MapItem::calloutRect(const QPointF& pin, const QString& title) const
{
    // The title's width plus 56 points, at least 120 and at most the view's width less 16.
    // Example: a title 100 points wide gives 156.
    const double w =
        std::clamp(QFontMetricsF(QFont()).horizontalAdvance(title) + 56.0, 120.0, std::max(120.0, width() - 16));
    const double h = 40;
    // Keeps an 8-point margin on each side. Example: with w = 156 and a pin at x = 20, the left
    // edge would be at -58, so it is clamped to 8.
    const double x = std::clamp(pin.x() - w / 2, 8.0, std::max(8.0, width() - w - 8));
    // The box's bottom edge sits 6 points above the top of the pin.
    return QRectF(x, pin.y() - kPin / 2 - h - 6, w, h);
}

QRectF MapItem::accessoryRect(const QRectF& callout)
{
    // A 24-point square, 10 points in from the callout's right edge and centred on it vertically,
    // inside the 38 points the title leaves clear.
    return QRectF(callout.right() - 34, callout.center().y() - 12, 24, 24);
}

void MapItem::handleTap(const QPointF& at)
{
    // Tests run in this order: the accessory, then the callout body, then the pins from the top
    // down. A tap that hits none of them is a tap on the map.
    if (!m_model) return;
    const auto& pins = m_model->annotations();
    if (m_selected >= 0 && m_selected < pins.size()) {
        const CustomAnnotation& a = pins[m_selected];
        const QRectF box = calloutRect(pinAt(m_selected), a.title);
        // The accessory takes taps up to 6 points outside its square.
        if (!viewFor(a).rightCalloutImage.isEmpty() && accessoryRect(box).adjusted(-6, -6, 6, 6).contains(at)) {
            emit calloutAccessoryTapped(m_selected);
            return;
        }
        // A tap on the callout body does nothing, so it does not clear the selection.
        if (box.contains(at)) return;
    }
    // The topmost pin under the finger that shows a callout.
    const QList<PinPlace> places = pinPlaces();
    // Walks from the end because later places are drawn on top.
    for (qsizetype k = places.size() - 1; k >= 0; --k) {
        // Hit radius 15 points: half a pin plus 4.
        if (QLineF(places[k].at, at).length() > kPin / 2 + 4) continue;
        const CustomAnnotationView& v = places[k].view;
        // A cluster opens up: zoom in on it, unless the map is as close as
        // it goes (then its first pin answers).
        if (places[k].count > 1) {
            const double before = m_model->region().spanEastWestMeters;
            m_model->zoom(kClusterZoom, places[k].at);
            // If the span did not shrink, the map is at its limit and the tap goes on to select
            // the cluster's representative pin.
            if (m_model->region().spanEastWestMeters < before) return;
        }
        // The topmost hit pin decides: if it cannot show a callout, the tap goes to the map, not
        // to a pin beneath it.
        if (!v.canShowCallout || !v.enabled) break;
        m_selected = int(places[k].index);
        update();
        emit annotationSelected(m_selected);
        return;
    }
    if (m_selected != -1) {
        m_selected = -1;
        update();
    }
    // Reported as a map tap: the coordinate under the finger and the position text for lastTap.
    const GeoPoint g = m_model->coordinateForPoint(at);
    m_lastTapText = positionText(g.latitude, g.longitude);
    emit lastTapChanged();
    emit tapped(at.x(), at.y(), g.latitude, g.longitude);
}

QObject* MapItem::tileLayerObject() const
{
    return m_tiles;
}

void MapItem::setTileLayerObject(QObject* layer)
{
    setTileLayer(qobject_cast<TileLayer*>(layer));
}

void MapItem::setPinViews(QObject* provider)
{
    m_pinViews = provider;
    // A cross-cast, because the provider interface is reached through a QObject pointer.
    auto* views = dynamic_cast<PinViewProvider*>(provider);
    if (!views) {
        m_viewProvider = {};
    } else {
        // If the provider is destroyed, the QPointer becomes null and the lambda falls back to
        // viewByType instead of calling through a dead pointer.
        QPointer<QObject> guard(provider);
        m_viewProvider = [guard, views](const CustomAnnotation& a) {
            return guard ? views->viewForAnnotation(a) : viewByType(a);
        };
    }
    emit modelChanged();
    update();
}

void MapItem::setTileLayer(TileLayer* layer)
{
    // The old layer's arrivals no longer trigger repaints.
    if (m_tiles) disconnect(m_tiles, nullptr, this, nullptr);
    m_tiles = layer;
    if (m_tiles) connect(m_tiles, &TileLayer::tileArrived, this, [this] { update(); });
    // A tile layer changes how close the model may zoom.
    applyZoomLimit();
    update();
}

void MapItem::applyZoomLimit()
{
    // The offline shorelines set how close the map goes; a tile layer
    // brings its own detail.
    if (m_model) m_model->setFinestGroundMetersPerPoint(m_tiles ? 0 : LandBands::kFinestGroundMetersPerPoint);
}

void MapItem::paintTiles(QPainter* painter, const QPointF& c, double s)
{
    // The tile zoom whose 256-pixel tiles are closest to the view's scale.
    const double world = 2 * Mercator::kHalfWorld;
    // Example: with a world about 40,075,016 m across and s = 100, the count is about 1565 tiles
    // across, log2 gives 10.6, and z = 11.
    const int z = std::clamp(int(std::lround(std::log2(world / (256.0 * s)))), 0, 19);
    const int n = 1 << z;
    // Example: at z = 11, n = 2048 and each tile is about 19,568 m, drawn about 196 points wide at
    // s = 100.
    const double tileMeters = world / n;
    const double left = c.x() - width() / 2 * s, right = c.x() + width() / 2 * s;
    const double top = c.y() + height() / 2 * s, bottom = c.y() - height() / 2 * s;
    // Columns are not clamped, because they are wrapped below; this lets the view cross the
    // antimeridian.
    const int x0 = int(std::floor((left + Mercator::kHalfWorld) / tileMeters));
    const int x1 = int(std::floor((right + Mercator::kHalfWorld) / tileMeters));
    // Rows count from the north edge and are clamped to 0..n-1, because no tiles lie beyond the
    // projection's top and bottom.
    const int y0 = std::max(0, int(std::floor((Mercator::kHalfWorld - top) / tileMeters)));
    const int y1 = std::min(n - 1, int(std::floor((Mercator::kHalfWorld - bottom) / tileMeters)));
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // At most 64 columns and 64 rows are drawn in one frame.
    for (int x = x0; x <= x1 && x - x0 < 64; ++x)
        for (int y = y0; y <= y1 && y - y0 < 64; ++y) {
            // A modulo that also works for negative columns: x = -1 with n = 4 gives 3.
            const int wrapped = ((x % n) + n) % n;
            const QImage* image = m_tiles->tile(z, wrapped, y);
            // A tile the layer does not have leaves the base map showing in its place.
            if (!image) continue;
            // The tile's north-west corner in Mercator, uses the unwrapped column so the tile
            // stays beside its neighbours on screen.
            const double mx = -Mercator::kHalfWorld + x * tileMeters, my = Mercator::kHalfWorld - y * tileMeters;
            const QRectF target(width() / 2 + (mx - c.x()) / s, height() / 2 - (my - c.y()) / s, tileMeters / s,
                                tileMeters / s);
            painter->drawImage(target, *image);
        }
    // An operator's tiles come in their own colours: at night they are
    // multiplied into red.
    if (Palette::current().night) {
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_Multiply);
        painter->fillRect(QRectF(0, 0, width(), height()), QColor(0x90, 0, 0));
        painter->restore();
    }
}

void MapItem::paintPin(QPainter* p, const QString& image, const QPointF& topLeft)
{
    // Drawn once per look and scale, then copied: a view of the whole
    // coast has dozens of pins in every frame.
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    // Day and night pins differ: a change of scheme must not find the other's.
    const QString key =
        image + QLatin1Char('@') + QString::number(dpr) + (Palette::current().night ? QStringLiteral("n") : QString());
    auto it = m_pinSprites.constFind(key);
    if (it == m_pinSprites.cend()) {
        // Room for the shadow below the pin.
        QImage sprite(QSize(int(std::ceil((kPin + 2) * dpr)), int(std::ceil((kPin + 4) * dpr))),
                      QImage::Format_ARGB32_Premultiplied);
        sprite.setDevicePixelRatio(dpr);
        sprite.fill(Qt::transparent);
        QPainter sp(&sprite);
        paintPinImage(&sp, image, QRectF(1, 1, kPin, kPin));
        sp.end();
        // The whole cache is dropped once it holds more than 32 sprites, which bounds its memory.
        if (m_pinSprites.size() > 32) m_pinSprites.clear();
        it = m_pinSprites.insert(key, sprite);
    }
    // Snapped to whole device pixels, less the 1-point inset. Example: at ratio 2, x = 10.3 gives
    // 9.3, which is 18.6 pixels, rounded to 19 and drawn at 9.5.
    p->drawImage(QPointF(std::round((topLeft.x() - 1) * dpr) / dpr, std::round((topLeft.y() - 1) * dpr) / dpr),
                 it.value());
}

void MapItem::paintCount(QPainter* p, const QPointF& pinCenter, int count)
{
    // Counts above 99 read "99+" so the badge stays small.
    const QString text = count > 99 ? QStringLiteral("99+") : QString::number(count);
    p->save();
    QFont f = p->font();
    f.setPixelSize(10);
    f.setBold(true);
    p->setFont(f);
    const double w = std::max(16.0, QFontMetricsF(f).horizontalAdvance(text) + 8);
    // Centred 2 points inside the pin's right edge, starting 8 points above the pin's top.
    const QRectF badge(pinCenter.x() + kPin / 2 - w / 2 - 2, pinCenter.y() - kPin / 2 - 8, w, 16);
    p->setRenderHint(QPainter::Antialiasing, true);
    const Palette pal = Palette::current();
    p->setPen(QPen(pal.pick(Qt::white, Palette::Role::Ink), 1.5));
    p->setBrush(pal.pick(QColor(30, 41, 59), Palette::Role::Ground));
    p->drawRoundedRect(badge, 8, 8);
    p->setPen(pal.pick(Qt::white, Palette::Role::Ink));
    p->drawText(badge, Qt::AlignCenter, text);
    p->restore();
}

void MapItem::paintPinImage(QPainter* p, const QString& image, const QRectF& r)
{
    QColor fill(150, 156, 160); // a pin without an image of its own
    if (image == QLatin1String("yellowButton"))
        fill = QColor(250, 204, 21);
    else if (image == QLatin1String("redButton"))
        fill = QColor(220, 38, 38);
    else if (image == QLatin1String("blueButton"))
        fill = QColor(37, 99, 235);
    else if (image == QLatin1String("greenButton"))
        fill = QColor(22, 163, 74);
    const Palette pal = Palette::current();
    // The chosen colour is passed through the palette in the Mark role.
    fill = pal.pick(fill, Palette::Role::Mark);
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    if (image == QLatin1String("rightArrow")) {
        // The callout accessory: a chevron in a circle.
        p->setPen(QPen(pal.pick(QColor(37, 99, 235), Palette::Role::Ink), r.width() / 10));
        p->setBrush(Qt::NoBrush);
        p->drawEllipse(r.adjusted(1, 1, -1, -1));
        QPainterPath chevron;
        chevron.moveTo(r.center() + QPointF(-r.width() * 0.1, -r.height() * 0.22));
        chevron.lineTo(r.center() + QPointF(r.width() * 0.15, 0));
        chevron.lineTo(r.center() + QPointF(-r.width() * 0.1, r.height() * 0.22));
        p->drawPath(chevron);
    } else if (pal.night && image == QLatin1String("redButton")) {
        // At night every pin is red: this one (a tide station, a station
        // offline) is a bright ring round a dark middle, told from the
        // filled pins by its shape.
        p->setPen(Qt::NoPen);
        p->setBrush(pal.pick(Qt::white, Palette::Role::Halo));
        p->drawEllipse(r);
        p->setPen(QPen(pal.pick(Qt::white, Palette::Role::Ink), 3));
        p->drawEllipse(r.adjusted(3.5, 3.5, -3.5, -3.5));
    } else {
        // A round button with a white rim and a soft shadow.
        p->setPen(Qt::NoPen);
        p->setBrush(pal.pick(QColor(0, 0, 0, 60), Palette::Role::Halo));
        p->drawEllipse(r.translated(0, 1.5));
        p->setBrush(pal.pick(Qt::white, Palette::Role::Halo));
        p->drawEllipse(r);
        p->setBrush(fill);
        p->drawEllipse(r.adjusted(3, 3, -3, -3));
        p->setBrush(pal.pick(QColor(255, 255, 255, 90), Palette::Role::Mark));
        p->drawEllipse(QRectF(r.x() + r.width() * 0.3, r.y() + r.height() * 0.22, r.width() * 0.3, r.height() * 0.2));
    }
    p->restore();
}

void MapItem::zoomBy(double factor, double x, double y)
{
    // Noted before the zoom, so the repaint it triggers already counts as gesturing.
    noteGesture();
    if (m_model) m_model->zoom(factor, QPointF(x, y));
}

void MapItem::panBy(double dx, double dy)
{
    if (m_model) m_model->pan(QPointF(dx, dy));
}

QVariantMap MapItem::coordinateAt(double x, double y) const
{
    // An empty map when there is no model.
    if (!m_model) return {};
    const GeoPoint g = m_model->coordinateForPoint(QPointF(x, y));
    return {{QStringLiteral("latitude"), g.latitude}, {QStringLiteral("longitude"), g.longitude}};
}

QPointF MapItem::pointAt(double latitude, double longitude) const
{
    return m_model ? m_model->pointForCoordinate(GeoPoint{latitude, longitude}) : QPointF();
}

QPointF MapItem::calloutAccessoryPoint() const
{
    // (-1, -1) means there is no accessory to tap. Otherwise the point comes from the same
    // rectangles handleTap tests.
    if (!m_model) return {-1, -1};
    const auto& pins = m_model->annotations();
    if (m_selected < 0 || m_selected >= pins.size()) return {-1, -1};
    const CustomAnnotation& a = pins[m_selected];
    if (viewFor(a).rightCalloutImage.isEmpty()) return {-1, -1};
    return accessoryRect(calloutRect(pinAt(m_selected), a.title)).center();
}

QList<MapItem::PinPlace> MapItem::pinPlaces() const
{
    QList<PinPlace> out;
    if (!m_model) return out;
    const auto& pins = m_model->annotations();
    // One place per annotation; index is the annotation's index in the model.
    out.reserve(pins.size());
    for (qsizetype i = 0; i < pins.size(); ++i)
        out.append({i, m_model->pointForCoordinate(pins[i].coordinate), viewFor(pins[i])});
    // A stable sort keeps the order added within each layer, so in each layer the newest pin draws
    // last.
    std::stable_sort(out.begin(), out.end(),
                     [](const PinPlace& a, const PinPlace& b) { return a.view.layer < b.view.layer; });
    // Clusters form before the push below, so only the cluster representatives are pushed apart.
    if (m_clusterPins) clusterPlaces(out, m_selected);
    // Pins of different layers (the tapped point and its tide station) are
    // set a pin apart when they would cover each other; pins of one layer
    // stay where they are (a map of one layer skips the pairs: every frame).
    if (out.isEmpty() || out.front().view.layer == out.back().view.layer) return out;
    // Each close pair of different layers moves apart by equal amounts until they are kPin apart.
    // Example: a gap of 10 moves each pin 6 points, giving 22. Pairs are handled in turn, so a
    // later pair can move a pin that was already pushed.
    for (qsizetype i = 0; i < out.size(); ++i)
        for (qsizetype j = i + 1; j < out.size(); ++j) {
            if (out[i].view.layer == out[j].view.layer) continue;
            const QPointF d = out[j].at - out[i].at;
            const double gap = std::hypot(d.x(), d.y());
            if (gap >= kPin) continue;
            // Pins within half a point of each other have no usable direction, so they are pushed
            // apart along x.
            const QPointF unit = gap > 0.5 ? d / gap : QPointF(1, 0);
            const QPointF push = unit * ((kPin - gap) / 2);
            out[i].at -= push;
            out[j].at += push;
        }
    return out;
}

void MapItem::clusterPlaces(QList<PinPlace>& places, qsizetype selected)
{
    // Greedy, in drawing order: a pin joins the first pin of its layer and
    // look that it would overlap. The selected pin stands alone: its
    // callout points at it.
    constexpr double kCover = kPin;
    // kept holds the representatives. Each keeps its own index and position and counts the pins it
    // absorbed.
    QList<PinPlace> kept;
    kept.reserve(places.size());
    for (const PinPlace& p : places) {
        bool joined = false;
        // The selected pin neither joins a cluster nor takes in other pins.
        if (p.index != selected) {
            for (PinPlace& k : kept) {
                if (k.index == selected || k.view.layer != p.view.layer || k.view.image != p.view.image) continue;
                // A cheap test on each axis before the distance is computed.
                if (std::abs(k.at.x() - p.at.x()) >= kCover || std::abs(k.at.y() - p.at.y()) >= kCover) continue;
                if (std::hypot(k.at.x() - p.at.x(), k.at.y() - p.at.y()) >= kCover) continue;
                ++k.count;
                joined = true;
                break;
            }
        }
        if (!joined) kept.append(p);
    }
    places = std::move(kept);
}

// Each place as index, x, y, count and image, in drawing order and after clustering and pushing.
QVariantList MapItem::drawnPins() const
{
    QVariantList out;
    for (const PinPlace& p : pinPlaces())
        out.append(QVariantMap{{QStringLiteral("index"), int(p.index)},
                               {QStringLiteral("x"), p.at.x()},
                               {QStringLiteral("y"), p.at.y()},
                               {QStringLiteral("count"), p.count},
                               {QStringLiteral("image"), p.view.image}});
    return out;
}

void MapItem::setClusterPins(bool on)
{
    if (on == m_clusterPins) return;
    m_clusterPins = on;
    emit clusterPinsChanged();
    update();
}

QPointF MapItem::pinAt(qsizetype index) const
{
    // Builds every place again to find one pin. Returns (0, 0) when the index is not among them.
    for (const PinPlace& p : pinPlaces())
        if (p.index == index) return p.at;
    return {};
}

void MapItem::mousePressEvent(QMouseEvent* e)
{
    // m_lastDrag is the point each move pans from.
    m_pressAt = m_lastDrag = e->position();
    m_dragging = false;
    m_pressClock.start();
    e->accept();
}

void MapItem::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF at = e->position();
    // Once the pointer has moved more than 8 points, the press is a drag until release. m_lastDrag
    // moves on every event, so the movement within the slop is never panned.
    if (!m_dragging && QLineF(at, m_pressAt).length() > kTapSlop) m_dragging = true;
    if (m_dragging && m_model) m_model->pan(at - m_lastDrag);
    m_lastDrag = at;
    e->accept();
}

void MapItem::mouseReleaseEvent(QMouseEvent* e)
{
    const QPointF at = e->position();
    // A tap needs no drag and a release within 600 ms of the press.
    if (!m_dragging && m_pressClock.elapsed() < kTapMs) handleTap(at);
    m_dragging = false;
    e->accept();
}

void MapItem::wheelEvent(QWheelEvent* e)
{
    // One notch is 120 units and zooms by 1.25. Example: two notches give 1.5625, and a negative
    // delta zooms out. A purely horizontal wheel gives 0 and is ignored.
    const double steps = e->angleDelta().y() / 120.0;
    if (steps != 0) zoomBy(std::pow(1.25, steps), e->position().x(), e->position().y());
    e->accept();
}

QString MapItem::positionText(double latitude, double longitude)
{
    // Example: 40.5 is 2,430,000 thousandths, giving 40 degrees and 30.000 minutes, shown as
    // 40°30.000′N.
    auto part = [](double v, int degreeDigits, QChar positive, QChar negative) {
        // Whole thousandths of a minute, so 59.9996' rounds up to the next degree.
        const qint64 thousandths = std::llround(std::abs(v) * 60000.0);
        const qint64 degrees = thousandths / 60000;
        const double minutes = double(thousandths % 60000) / 1000.0;
        return QStringLiteral("%1\u00b0%2\u2032%3")
            .arg(degrees, degreeDigits, 10, QLatin1Char('0'))
            .arg(minutes, 6, 'f', 3, QLatin1Char('0'))
            .arg(v < 0 ? negative : positive);
    };
    // Brings the longitude into -180..180. Example: 190 gives fmod(730, 360) - 180 = -170.
    double lon = std::fmod(longitude + 540.0, 360.0) - 180.0;
    return part(std::clamp(latitude, -90.0, 90.0), 2, QLatin1Char('N'), QLatin1Char('S')) + QLatin1Char(' ') +
           part(lon, 3, QLatin1Char('E'), QLatin1Char('W'));
}

MapItem::ScaleBar MapItem::scaleBarFor(double metersPerPoint, double latitude, double targetPoints)
{
    // Ground metres per point at the latitude of the view's centre.
    const double ground = metersPerPoint * std::cos(std::clamp(latitude, -85.0, 85.0) * M_PI / 180.0);
    const double targetNm = targetPoints * ground / 1852.0;
    // A zero, negative, NaN or infinite target gives an empty bar, which paintScaleBar then skips.
    if (!(targetNm > 0) || !std::isfinite(targetNm)) return {};
    // The largest 1, 2 or 5 times a power of ten not above the target.
    const double p = std::pow(10.0, std::floor(std::log10(targetNm)));
    double nm = p;
    for (double f : {2.0, 5.0, 10.0})
        if (f * p <= targetNm) nm = f * p;
    const double points = nm * 1852.0 / ground;
    const QString text = nm >= 1 ? QStringLiteral("%1 nm").arg(nm, 0, 'g', 6)
                                 : QStringLiteral("%1 nm").arg(nm, 0, 'f', int(std::ceil(-std::log10(nm))));
    return {points, text};
}

void MapItem::paintScaleBar(QPainter* painter, double s, double latitude) const
{
    // Aims for 120 points, or a third of the view's width when that is smaller.
    const ScaleBar bar = scaleBarFor(s, latitude, std::min(120.0, width() / 3));
    if (!(bar.points > 0)) return;
    const double kmPerPoint = s * std::cos(latitude * M_PI / 180.0) / 1000.0;
    const double kmLength = bar.points * kmPerPoint;
    // Whole kilometres from 10 up, one decimal from 1 up, and two below 1.
    const QString km = QStringLiteral("%1 km").arg(kmLength, 0, 'f', kmLength >= 10 ? 0 : kmLength >= 1 ? 1 : 2);
    const QPointF at(10, 30);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QFont f = painter->font();
    f.setPixelSize(11);
    painter->setFont(f);
    const QString label = bar.text + QStringLiteral("  ") + km;
    // Wide enough for whichever is longer: the bar or its label.
    const QRectF box(at.x() - 4, at.y() - 18, std::max(bar.points, QFontMetricsF(f).horizontalAdvance(label)) + 8, 24);
    const Palette pal = Palette::current();
    painter->setPen(Qt::NoPen);
    painter->setBrush(pal.pick(QColor(255, 255, 255, 190), Palette::Role::Ground));
    painter->drawRoundedRect(box, 4, 4);
    painter->setPen(QPen(pal.pick(QColor(30, 30, 30), Palette::Role::Ink), 2, Qt::SolidLine, Qt::FlatCap));
    painter->drawLine(at, at + QPointF(bar.points, 0));
    painter->drawLine(at + QPointF(0, -4), at + QPointF(0, 2));
    painter->drawLine(at + QPointF(bar.points, -4), at + QPointF(bar.points, 2));
    painter->setPen(pal.pick(QColor(30, 30, 30), Palette::Role::Ink));
    painter->drawText(QPointF(at.x(), at.y() - 6), label);
    painter->restore();
}

double MapItem::graticuleStep(double metersPerPoint)
{
    // About one line every 150 points.
    const double degrees = 150.0 * metersPerPoint / 111319.49;
    for (double step : {1.0 / 60, 2.0 / 60, 5.0 / 60, 10.0 / 60, 0.5, 1.0, 2.0, 5.0, 10.0, 15.0, 30.0})
        if (step >= degrees) return step;
    // Views coarser than 30 degrees per 150 points get a line every 45 degrees.
    return 45.0;
}

QString MapItem::graticuleLabel(double degrees, QChar positive, QChar negative)
{
    // Whole degrees, or degrees and minutes as a chart is labelled: 40°30′N.
    const long minutes = std::lround(std::abs(degrees) * 60);
    const QChar hemisphere = minutes == 0 ? QChar() : degrees < 0 ? negative : positive;
    QString text = QString::number(minutes / 60) + QChar(0x00b0);
    if (minutes % 60) text += QStringLiteral("%1\u2032").arg(minutes % 60, 2, 10, QLatin1Char('0'));
    if (!hemisphere.isNull()) text += hemisphere;
    return text;
}

void MapItem::paintGraticule(QPainter* painter, const QRectF& viewMerc, double s) const
{
    const double step = graticuleStep(s);
    const double toDeg = 180.0 / M_PI / Mercator::kEarthRadius;
    // Mercator x is linear in longitude, so west and east are taken straight from x. Latitude
    // needs the unprojection.
    const double west = viewMerc.left() * toDeg, east = viewMerc.right() * toDeg;
    const double south = Mercator::unproject(QPointF(0, viewMerc.top())).latitude;
    const double north = Mercator::unproject(QPointF(0, viewMerc.bottom())).latitude;
    const auto toView = [&](double x, double y) {
        // viewMerc.bottom() is the north edge, so the view's y grows downward from it.
        return QPointF((x - viewMerc.left()) / s, (viewMerc.bottom() - y) / s);
    };
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    QFont f = painter->font();
    f.setPixelSize(11);
    painter->setFont(f);
    const Palette pal = Palette::current();
    const QPen line(pal.pick(QColor(40, 70, 110, 110), Palette::Role::DimInk), 1),
        label(pal.pick(QColor(25, 45, 75, 220), Palette::Role::Ink));
    // Longitudes labelled along the bottom, latitudes along the left; none
    // under the scale bar at the top left.
    for (double lon = std::ceil(west / step) * step; lon <= east && lon - west < 3 * 360; lon += step) {
        const double x = lon / toDeg;
        painter->setPen(line);
        painter->drawLine(toView(x, viewMerc.top()), toView(x, viewMerc.bottom()));
        // Lines stay unwrapped, but their labels read within -180..180.
        const double wrapped = std::fmod(lon + 540.0, 360.0) - 180.0;
        painter->setPen(label);
        // viewMerc.top() is the south edge, so these labels run along the bottom of the view.
        painter->drawText(toView(x, viewMerc.top()) + QPointF(3, -5),
                          graticuleLabel(wrapped, QLatin1Char('E'), QLatin1Char('W')));
    }
    for (double lat = std::ceil(south / step) * step; lat <= north; lat += step) {
        const double y = Mercator::project(GeoPoint{lat, 0}).y();
        const QPointF left = toView(viewMerc.left(), y);
        painter->setPen(line);
        painter->drawLine(left, toView(viewMerc.right(), y));
        // Labels less than 48 points from the top are skipped, so they stay clear of the scale
        // bar.
        if (left.y() < 48) continue;
        painter->setPen(label);
        painter->drawText(left + QPointF(3, -4), graticuleLabel(lat, QLatin1Char('N'), QLatin1Char('S')));
    }
    painter->restore();
}

void MapItem::paintZoomLimit(QPainter* painter) const
{
    // Under the scale bar and the position of the last tap: why a pinch
    // goes no closer.
    painter->save();
    QFont f = painter->font();
    f.setPixelSize(11);
    painter->setFont(f);
    const QString text = QString::fromUtf8(kZoomLimitText);
    // Placed at y 66, below the scale bar's box.
    const QRectF box(6, 66, QFontMetricsF(f).horizontalAdvance(text) + 12, 20);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    const Palette pal = Palette::current();
    painter->setBrush(pal.pick(QColor(255, 255, 255, 220), Palette::Role::Ground));
    painter->drawRoundedRect(box, 4, 4);
    painter->setPen(pal.pick(QColor(60, 60, 60), Palette::Role::Ink));
    painter->drawText(box, Qt::AlignCenter, text);
    painter->restore();
}

bool MapItem::openSea(const QRectF& viewMerc) const
{
    // Nothing but water: no pin, no overlay and no land of the world band.
    // Asked again only when the view moves; pins and overlays are projected
    // once per change, not per frame.
    if (viewMerc == m_openSeaView) return m_openSea;
    m_openSeaView = viewMerc;
    m_openSea = false;
    // Rebuilt when the count differs; annotationsChanged also clears the list.
    if (m_pinsMerc.size() != m_model->annotations().size()) {
        m_pinsMerc.clear();
        for (const CustomAnnotation& a : m_model->annotations()) m_pinsMerc.append(Mercator::project(a.coordinate));
    }
    for (const QPointF& p : m_pinsMerc)
        if (viewMerc.contains(p)) return false;
    for (const QRectF& b : m_overlayBounds)
        if (viewMerc.intersects(b)) return false;
    // The Mercator top-left is the south-west corner, because y grows to the north.
    const GeoPoint sw = Mercator::unproject(viewMerc.topLeft()), ne = Mercator::unproject(viewMerc.bottomRight());
    const double toDeg = 180.0 / M_PI / Mercator::kEarthRadius; // longitudes unwrapped
    // In degrees with x west and y south, and with longitudes unwrapped like the view.
    const QRectF box(viewMerc.left() * toDeg, sw.latitude, viewMerc.width() * toDeg, ne.latitude - sw.latitude);
    // Asks about band 0, the world band.
    m_openSea = !LandBands::shared().mayHaveLandIn(0, box);
    return m_openSea;
}

void MapItem::setGraticule(bool on)
{
    // Emits and repaints only on a change; the same holds for setScaleBar.
    if (on == m_graticule) return;
    m_graticule = on;
    emit graticuleChanged();
    update();
}

void MapItem::setScaleBar(bool on)
{
    if (on == m_scaleBar) return;
    m_scaleBar = on;
    emit scaleBarChanged();
    update();
}

void MapItem::noteGesture()
{
    m_gestureClock.start();
    if (!m_settle) {
        m_settle = new QTimer(this);
        m_settle->setSingleShot(true);
        connect(m_settle, &QTimer::timeout, this, [this] { update(); });
    }
    // Each gesture restarts the timer. It fires 20 ms after the settle time, so one last paint
    // finds the gesture over and lets the base map render fully.
    m_settle->start(int(kSettleMs) + 20);
}

} // namespace tw
