#pragma once

#include "LandBands.h"

#include <QJsonObject>
#include <QList>
#include <QRectF>
#include <QSizeF>

namespace tw {

// The offline land the map draws for one view, as polygons, and how its
// shoreline is made: for operators who check the data and for tests.
struct LandForView {
    // A polygon: its outer ring, then its holes (lakes; islands in lakes
    // are polygons of their own). Rings are closed: the last point is the
    // first.
    using Polygon = QList<LandBands::Ring>;

    struct Shoreline {
        int segments = 0;    // shore segments with an end in the view
        int axisAligned = 0; // of them, exactly east-west or north-south
        double medianMeters = 0;
    };

    double latitude = 0, longitude = 0;
    double spanMeters = 0; // east-west, after the map's zoom limit
    double groundMetersPerPoint = 0;
    bool finestZoom = false; // the map goes no closer here
    int band = 0;
    QRectF box; // degrees: x west, y south
    QList<Polygon> polygons;
    Shoreline shoreline;

    // The view centred on the point, `spanMeters` across the narrower
    // side of a view of `viewPoints`, as the map shows it.
    [[nodiscard]] static LandForView of(double latitude, double longitude, double spanMeters, QSizeF viewPoints);

    // The polygons of one tile's even-odd rings: each ring inside an even
    // number of others is an outer ring, the rest holes of the ring just
    // around them. Rings are closed and turned as GeoJSON asks (outer rings
    // counter-clockwise).
    [[nodiscard]] static QList<Polygon> polygonsOf(const QList<LandBands::Ring>& rings);

    // The figures of the shore segments with an end in `box`; segments
    // along the edges of the tiles (`tile` degrees) are cuts, not shore.
    [[nodiscard]] static Shoreline shorelineOf(const QList<LandBands::Ring>& rings, const QRectF& box, double tile);

    // A GeoJSON FeatureCollection: one feature a polygon, and the view and
    // shoreline figures beside them.
    [[nodiscard]] QJsonObject toGeoJson() const;
};

} // namespace tw
