/*
 * Implements the map's geometry: the spherical Web Mercator projection, the region with its clamps
 * and zoom limit, and the conversions between view points and coordinates. Each region set goes
 * through place, which clamps the latitude and spans and, unless told not to, widens the region
 * through limited to the finest allowed scale. setViewSize and setFinestGroundMetersPerPoint apply
 * that limit again when its inputs change. A zoom is a setRegion followed by a pan that puts the
 * anchor's coordinate back under the anchor, and a pan rescales the spans so the metres per point
 * stay the same. The overlay, pin and user-location setters emit their own signals.
 */
#include "MapModel.h"

#include <algorithm>
#include <cmath>

namespace tw {

QPointF Mercator::project(const GeoPoint& p)
{
    // Clamped at the latitude where the square Web Mercator world ends; at ±90 the tangent's
    // logarithm would be infinite.
    const double lat = std::clamp(p.latitude, -85.05112878, 85.05112878);
    const double x = kEarthRadius * p.longitude * M_PI / 180.0;
    const double y = kEarthRadius * std::log(std::tan(M_PI / 4 + lat * M_PI / 360.0));
    return {x, y};
}

GeoPoint Mercator::unproject(const QPointF& m)
{
    const double lon = m.x() / kEarthRadius * 180.0 / M_PI;
    // Inverts the y formula of project; the result always falls strictly inside ±90 degrees, so it
    // needs no clamp.
    const double lat = (2 * std::atan(std::exp(m.y() / kEarthRadius)) - M_PI / 2) * 180.0 / M_PI;
    // Longitudes wrap around the world.
    double wrapped = std::fmod(lon + 180.0, 360.0);
    // fmod keeps the sign of its dividend, so a negative remainder is moved into 0..360. Example:
    // longitude -190 gives fmod(-10, 360) = -10, then 350, returned as 170.
    if (wrapped < 0) wrapped += 360.0;
    return {lat, wrapped - 180.0};
}

void MapModel::setRegion(const Region& r, bool animated)
{
    place(r, animated, true);
}

void MapModel::place(const Region& r, bool animated, bool limit)
{
    Region clean = r;
    // The centre stays just inside the projection's limit, and the spans stay between 200 m and
    // 40,000 km, so metersPerPoint never reaches zero.
    clean.center.latitude = std::clamp(r.center.latitude, -85.0, 85.0);
    clean.spanNorthSouthMeters = std::clamp(r.spanNorthSouthMeters, 200.0, 40000000.0);
    clean.spanEastWestMeters = std::clamp(r.spanEastWestMeters, 200.0, 40000000.0);
    // limit is false only for a pan, which must keep the scale it was given.
    m_region = limit ? limited(clean) : clean;
    m_animated = animated;
    emit regionChanged();
}

void MapModel::setViewSize(const QSizeF& size)
{
    // An empty size, as before layout, is ignored, and an unchanged size emits nothing.
    if (size == m_viewSize || size.isEmpty()) return;
    m_viewSize = size;
    m_region = limited(m_region);
    emit regionChanged();
}

void MapModel::setFinestGroundMetersPerPoint(double meters)
{
    // NaN, infinities and negatives all become 0, which turns the limit off.
    m_finest = std::isfinite(meters) ? std::max(0.0, meters) : 0.0;
    const Region before = m_region;
    m_region = limited(m_region);
    // Only the east-west span is compared, because limited scales both spans by the same factor.
    if (m_region.spanEastWestMeters != before.spanEastWestMeters) emit regionChanged();
}

MapModel::Region MapModel::limited(Region r) const
{
    // Written as !(m_finest > 0), so both a zero and a NaN finest turn the limit off.
    if (!(m_finest > 0)) return r;
    const double w = std::max(1.0, m_viewSize.width()), h = std::max(1.0, m_viewSize.height());
    // The coarser axis decides the scale. Example: a 390×400 view with spans of 39,000 m east-west
    // and 20,000 m north-south gives max(100, 50) = 100 ground metres per point.
    const double ground = std::max(r.spanEastWestMeters / w, r.spanNorthSouthMeters / h);
    if (ground >= m_finest) return r;
    // Both spans grow by the same factor, so the aspect is kept. With a finest of 250 and a ground
    // of 100, widen is 2.5, and the spans become 97,500 m and 50,000 m.
    const double widen = m_finest / std::max(1e-9, ground);
    r.spanEastWestMeters *= widen;
    r.spanNorthSouthMeters *= widen;
    return r;
}

bool MapModel::atFinestZoom() const
{
    if (!(m_finest > 0)) return false;
    const double w = std::max(1.0, m_viewSize.width()), h = std::max(1.0, m_viewSize.height());
    // The 0.1% tolerance absorbs rounding after limited has widened a region to exactly the finest
    // value.
    return std::max(m_region.spanEastWestMeters / w, m_region.spanNorthSouthMeters / h) <= m_finest * 1.001;
}

double MapModel::metersPerPoint() const
{
    // Ground metres become Mercator metres divided by the cosine of the
    // latitude; the region's both spans fit into the view.
    const double k = 1.0 / std::max(1e-6, std::cos(m_region.center.latitude * M_PI / 180.0));
    const double w = std::max(1.0, m_viewSize.width()), h = std::max(1.0, m_viewSize.height());
    // Both spans must fit, so the larger per-point value wins. Example: at 60° latitude k is 2, so
    // a 4,000 m east-west span in a 400-point-wide view gives 20 Mercator metres per point.
    return std::max(m_region.spanEastWestMeters * k / w, m_region.spanNorthSouthMeters * k / h);
}

GeoPoint MapModel::coordinateForPoint(const QPointF& p) const
{
    const QPointF c = Mercator::project(m_region.center);
    const double s = metersPerPoint();
    // View y grows downward while Mercator y grows north, hence the minus on the y offset.
    return Mercator::unproject(
        {c.x() + (p.x() - m_viewSize.width() / 2) * s, c.y() - (p.y() - m_viewSize.height() / 2) * s});
}

QPointF MapModel::pointForCoordinate(const GeoPoint& g) const
{
    const QPointF c = Mercator::project(m_region.center);
    QPointF m = Mercator::project(g);
    // The copy of the world nearest to the centre.
    const double world = 2 * Mercator::kHalfWorld;
    while (m.x() - c.x() > Mercator::kHalfWorld) m.rx() -= world;
    while (c.x() - m.x() > Mercator::kHalfWorld) m.rx() += world;
    const double s = metersPerPoint();
    return {m_viewSize.width() / 2 + (m.x() - c.x()) / s, m_viewSize.height() / 2 - (m.y() - c.y()) / s};
}

void MapModel::pan(const QPointF& delta)
{
    Region r = m_region;
    // The new centre is the coordinate that lay delta points back from the view's centre, so the
    // map follows the finger.
    r.center = coordinateForPoint(QPointF(m_viewSize.width() / 2, m_viewSize.height() / 2) - delta);
    // Keep the ground spans: the same metres per point at the new latitude.
    const double ratio =
        std::cos(r.center.latitude * M_PI / 180.0) / std::max(1e-6, std::cos(m_region.center.latitude * M_PI / 180.0));
    r.spanEastWestMeters *= ratio;
    r.spanNorthSouthMeters *= ratio;
    // A pan keeps the scale: at the zoom limit a pan north must not widen
    // the view a little in every frame (each a new scale to draw).
    place(r, false, false);
}

void MapModel::zoom(double factor, const QPointF& anchor)
{
    // Zero, negative, NaN and infinite factors are ignored; a factor of 2 halves both spans.
    if (!(factor > 0) || !std::isfinite(factor)) return;
    const GeoPoint fixed = coordinateForPoint(anchor);
    Region r = m_region;
    r.spanEastWestMeters /= factor;
    r.spanNorthSouthMeters /= factor;
    // setRegion applies the zoom limit, so at the limit the spans may shrink by less than the
    // factor.
    setRegion(r, false);
    // Keep the point under the anchor in place.
    const QPointF moved = pointForCoordinate(fixed);
    // The correcting pan is skipped when the fixed coordinate no longer maps to a finite point.
    if (std::isfinite(moved.x()) && std::isfinite(moved.y())) pan(anchor - moved);
}

void MapModel::addOverlay(const MapPolygon& p)
{
    m_overlays.append(p);
    emit overlaysChanged();
}

void MapModel::removeAllOverlays()
{
    m_overlays.clear();
    emit overlaysChanged();
}

void MapModel::addAnnotation(const CustomAnnotation& a)
{
    m_annotations.append(a);
    emit annotationsChanged();
}

void MapModel::removeAllAnnotations()
{
    m_annotations.clear();
    emit annotationsChanged();
}

void MapModel::removeAnnotations(const QString& type)
{
    // removeIf returns how many pins it removed; when none matched the type, no signal is emitted.
    if (m_annotations.removeIf([&type](const CustomAnnotation& a) { return a.type == type; }) > 0)
        emit annotationsChanged();
}

void MapModel::setUserLocation(std::optional<GeoPoint> p)
{
    m_userLocation = p;
    emit userLocationChanged();
}

} // namespace tw
