/*
 * Builds a land report for one map view. A MapModel set up with the map's zoom limit gives the
 * view's centre, span and scale, and from these the view's box in degrees. The band the map would
 * draw is then chosen, falling back to coarser bands until one covers the centre. Every tile under
 * the box is decoded, its rings are grouped into polygons with holes, and the shoreline segments
 * touching the box are measured. toGeoJson writes the polygons, the view and the shoreline figures
 * as one GeoJSON FeatureCollection.
 */
#include "LandForView.h"

#include "MapModel.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace tw {

namespace {

constexpr double kUnitsPerDegree = 1e5; // as the bands store points

qint64 units(double degrees)
{
    // Rounds onto the bands' integer grid, so 12.345678° becomes 1234568.
    return qint64(std::llround(degrees * kUnitsPerDegree));
}

bool contains(const LandBands::Ring& ring, const QPointF& p)
{
    return LandBands::inside({ring}, p.x(), p.y());
}

// Twice the signed area; positive for a counter-clockwise ring.
double signedArea(const LandBands::Ring& ring)
{
    // Shoelace sum. The square (0,0), (1,0), (1,1), (0,1) gives +2.
    double sum = 0;
    for (qsizetype i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        sum += (ring[j].x() * ring[i].y()) - (ring[i].x() * ring[j].y());
    return sum;
}

LandBands::Ring closedAndTurned(LandBands::Ring ring, bool counterClockwise)
{
    // Callers pass rings of at least three points. The first point is repeated at the end because
    // GeoJSON rings must close.
    if (ring.first() != ring.last()) ring.append(ring.first());
    // Outer rings are turned counter-clockwise and holes clockwise.
    if ((signedArea(ring) > 0) != counterClockwise) std::reverse(ring.begin(), ring.end());
    return ring;
}

double groundMeters(const QPointF& a, const QPointF& b)
{
    // Equirectangular approximation: the longitude difference is shrunk by the cosine of the mean
    // latitude, then converted to metres.
    const double k = std::cos((a.y() + b.y()) / 2 * M_PI / 180.0);
    return std::hypot((b.x() - a.x()) * k, b.y() - a.y()) * 111319.49;
}

// A longitude in -180..180: `east` keeps 180 (an edge on the date line).
double wrappedLongitude(double x, bool east)
{
    // For example, 190 becomes -170, and 180 becomes -180 unless `east` keeps it at 180.
    double w = x - 360.0 * std::floor((x + 180.0) / 360.0); // -180 <= w < 180
    if (east && w == -180.0 && x > -180.0) w = 180.0;
    return w;
}

QJsonArray position(const QPointF& p)
{
    // Rounded to the 1e-5 grid, so the output carries no more digits than the data holds.
    return QJsonArray{double(units(p.x())) / kUnitsPerDegree, double(units(p.y())) / kUnitsPerDegree};
}

} // namespace

QList<LandForView::Polygon> LandForView::polygonsOf(const QList<LandBands::Ring>& rings)
{
    QList<LandBands::Ring> usable;
    for (const LandBands::Ring& r : rings)
        if (r.size() >= 3) usable.append(r);
    const qsizetype n = usable.size();
    // How many rings hold each ring (by its first point).
    QList<int> depth(n, 0);
    for (qsizetype i = 0; i < n; ++i)
        for (qsizetype j = 0; j < n; ++j)
            if (i != j && contains(usable[j], usable[i].first())) ++depth[i];
    QList<Polygon> out;
    QList<qsizetype> polygonOf(n, -1);
    for (qsizetype i = 0; i < n; ++i) {
        if (depth[i] % 2 != 0) continue;
        polygonOf[i] = out.size();
        out.append(Polygon{closedAndTurned(usable[i], true)});
    }
    for (qsizetype i = 0; i < n; ++i) {
        if (depth[i] % 2 == 0) continue;
        // The outer ring just around the hole: one level up.
        for (qsizetype j = 0; j < n; ++j) {
            // The hole goes to the first containing ring one level up. A hole with no such ring is
            // dropped.
            if (depth[j] != depth[i] - 1 || polygonOf[j] < 0 || !contains(usable[j], usable[i].first())) continue;
            out[polygonOf[j]].append(closedAndTurned(usable[i], false));
            break;
        }
    }
    return out;
}

LandForView::Shoreline LandForView::shorelineOf(const QList<LandBands::Ring>& rings, const QRectF& box, double tile)
{
    // At least 1, so the modulo never divides by zero.
    const qint64 tileUnits = std::max<qint64>(1, units(tile));
    // A segment that runs along a tile boundary (both ends on the same multiple of the tile,
    // counted from -180 or -90) is a cut, not shore. With 1° tiles, -122° gives -12200000 +
    // 18000000, a multiple of 100000.
    const auto onTileEdge = [tileUnits](qint64 a, qint64 b, qint64 origin) {
        return a == b && (a + origin) % tileUnits == 0;
    };
    Shoreline s;
    QList<double> lengths;
    for (const LandBands::Ring& ring : rings) {
        for (qsizetype i = 0; i < ring.size(); ++i) {
            const QPointF& a = ring[i];
            const QPointF& b = ring[(i + 1) % ring.size()];
            if (!box.contains(a) && !box.contains(b)) continue;
            const qint64 ax = units(a.x()), ay = units(a.y()), bx = units(b.x()), by = units(b.y());
            if (ax == bx && ay == by) continue;
            if (onTileEdge(ax, bx, units(180)) || onTileEdge(ay, by, units(90))) continue;
            ++s.segments;
            // A high share of axis-aligned segments marks a shore traced from raster steps.
            if (ax == bx || ay == by) ++s.axisAligned;
            lengths.append(groundMeters(a, b));
        }
    }
    if (!lengths.isEmpty()) {
        // For an even count this takes the upper of the two middle values.
        const auto middle = lengths.begin() + lengths.size() / 2;
        std::nth_element(lengths.begin(), middle, lengths.end());
        s.medianMeters = *middle;
    }
    return s;
}

LandForView LandForView::of(double latitude, double longitude, double spanMeters, QSizeF viewPoints)
{
    // The map's own arithmetic: the same model, zoom limit and band.
    MapModel model;
    model.setViewSize(viewPoints);
    model.setFinestGroundMetersPerPoint(LandBands::kFinestGroundMetersPerPoint);
    // The centre, span and scale are read back from the model rather than taken from the
    // arguments.
    model.setRegion(MapModel::Region{GeoPoint{latitude, longitude}, spanMeters, spanMeters}, false);
    const MapModel::Region region = model.region();
    const double s = model.metersPerPoint();
    const QPointF c = Mercator::project(region.center);
    const double halfW = viewPoints.width() / 2 * s, halfH = viewPoints.height() / 2 * s;
    const GeoPoint sw = Mercator::unproject(QPointF(c.x() - halfW, c.y() - halfH));
    const GeoPoint ne = Mercator::unproject(QPointF(c.x() + halfW, c.y() + halfH));
    // Converts Mercator x metres to degrees of longitude (x / R in radians).
    const double toDeg = 180.0 / M_PI / Mercator::kEarthRadius;

    LandForView v;
    v.latitude = region.center.latitude;
    v.longitude = region.center.longitude;
    v.spanMeters = region.spanEastWestMeters;
    v.groundMetersPerPoint = s * std::cos(region.center.latitude * M_PI / 180.0);
    v.finestZoom = model.atFinestZoom();
    // Longitudes as the view has them; a view across the date line keeps
    // the side of its centre.
    v.box = QRectF(QPointF((c.x() - halfW) * toDeg, sw.latitude), QPointF((c.x() + halfW) * toDeg, ne.latitude));

    const LandBands& bands = LandBands::shared();
    v.band = LandBands::bandFor(s);
    while (v.band > 0 && !bands.covers(v.band, v.latitude, v.longitude)) --v.band;
    const LandBands::Band* b = bands.band(v.band);
    if (!b) return v;
    const int columns = int(std::lround(360.0 / b->tile)), rows = int(std::lround(180.0 / b->tile));
    // Clamped, so a box past the date line reads only the tiles inside -180..180.
    const int c0 = std::max(0, int(std::floor((v.box.left() + 180.0) / b->tile)));
    const int c1 = std::min(columns - 1, int(std::floor((v.box.right() + 180.0) / b->tile)));
    const int r0 = std::max(0, int(std::floor((v.box.top() + 90.0) / b->tile)));
    const int r1 = std::min(rows - 1, int(std::floor((v.box.bottom() + 90.0) / b->tile)));
    QList<LandBands::Ring> all;
    for (int col = c0; col <= c1; ++col)
        for (int row = r0; row <= r1; ++row) {
            const QList<LandBands::Ring> rings = bands.tileRings(v.band, col, row);
            // Polygons are formed tile by tile, so land that spans several tiles yields several
            // polygons.
            v.polygons += polygonsOf(rings);
            all += rings;
        }
    v.shoreline = shorelineOf(all, v.box, b->tile);
    return v;
}

QJsonObject LandForView::toGeoJson() const
{
    QJsonArray features;
    for (const Polygon& polygon : polygons) {
        QJsonArray rings;
        for (const LandBands::Ring& ring : polygon) {
            QJsonArray points;
            for (const QPointF& p : ring) points.append(position(p));
            rings.append(points);
        }
        features.append(QJsonObject{{"type", "Feature"},
                                    {"properties", QJsonObject{{"band", band}}},
                                    {"geometry", QJsonObject{{"type", "Polygon"}, {"coordinates", rings}}}});
    }
    // The share is 0 when there are no segments.
    const double share = shoreline.segments > 0 ? double(shoreline.axisAligned) / shoreline.segments : 0;
    // Longitudes in -180..180 as GeoJSON has them: a view across the date
    // line has its west edge east of its east edge, and a view of more than
    // the world's width is the whole world.
    const bool wholeWorld = box.width() >= 360.0;
    const double west = wholeWorld ? -180.0 : wrappedLongitude(box.left(), false);
    const double east = wholeWorld ? 180.0 : wrappedLongitude(box.right(), true);
    return QJsonObject{
        {"type", "FeatureCollection"},
        {"bbox", QJsonArray{west, box.top(), east, box.bottom()}},
        {"view", QJsonObject{{"center", QJsonArray{longitude, latitude}},
                             {"spanMeters", std::round(spanMeters)},
                             {"groundMetersPerPoint", std::round(groundMetersPerPoint * 10) / 10},
                             {"finestZoom", finestZoom},
                             {"band", band}}},
        {"shoreline", QJsonObject{{"segments", shoreline.segments},
                                  {"axisAligned", shoreline.axisAligned},
                                  {"axisAlignedShare", std::round(share * 1000) / 1000},
                                  {"medianSegmentMeters", std::round(shoreline.medianMeters)}}},
        {"features", features},
    };
}

} // namespace tw
