#pragma once

#include <QHash>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

namespace tw {

// The offline land polygons of the map, in bands of detail, each cut into
// square tiles. Paths are in Web Mercator metres (y north), projected once
// when a band is first used.
class BaseMap {
public:
    struct Band {
        double west = 0, east = 0, south = 0, north = 0; // degrees covered
        double tile = 0;                                 // tile size, degrees
        QHash<quint64, QPainterPath> tiles;              // key: column << 32 | row
        qsizetype points = 0;
    };

    static constexpr int kBands = 3;

    // The band at `index` (0 coarsest), loaded on first use; null when the
    // file cannot be read.
    [[nodiscard]] const Band* band(int index) const;

    // The band to draw for a view of `metersPerPoint` centred at a point.
    [[nodiscard]] static int bandFor(double metersPerPoint, double centerLatitude, double centerLongitude);

    // Reads one band file (the format written by tools/basemap). Total: a
    // short or malformed file gives nothing.
    [[nodiscard]] static std::unique_ptr<Band> parse(const QByteArray& bytes);

    static const BaseMap& shared();

private:
    mutable std::unique_ptr<Band> m_bands[kBands];
    mutable bool m_tried[kBands] = {};
};

} // namespace tw
