#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <memory>

namespace tw {

// The offline land (GSHHG shorelines) as the program carries it: bands of
// detail, band 0 the whole world, the finer bands US waters only. Each band
// is cut into square tiles of rings; land is the even-odd inside of a
// tile's rings (lakes are holes, islands in lakes land again). This is the
// data alone, for asking what is land; BaseMap draws it. Safe to use from
// several threads.
class LandBands {
public:
    struct Band {
        double tile = 0;                                   // tile size, degrees
        QList<QRectF> regions;                             // covered boxes: x west, y south, width, height (degrees)
        QHash<quint64, QPair<qsizetype, qsizetype>> tiles; // key: column << 32 | row -> (offset, length)
        QByteArray data;                                   // the band file
    };
    // A ring of (longitude, latitude) points in degrees.
    using Ring = QList<QPointF>;

    static constexpr int kBands = 4;

    // The closest scale the shorelines support, in ground metres per point.
    // The finest band's US shore comes from a digitised raster: points about
    // 110 m apart in steps of the raster, drawn 60 to 90 m off the true
    // shore in harbours. Closer than this the steps show as blocks.
    static constexpr double kFinestGroundMetersPerPoint = 40;

    // The band drawn at `metersPerPoint` (Web Mercator metres per point);
    // where it has no data the map draws the next coarser band that has.
    [[nodiscard]] static int bandFor(double metersPerPoint);

    static const LandBands& shared();

    // The band at `index` (0 coarsest), loaded on first use; null when its
    // file cannot be read.
    [[nodiscard]] const Band* band(int index) const;

    // True when the band has data for the point (degrees).
    [[nodiscard]] bool covers(int band, double latitude, double longitude) const;
    // The finest band that has data for the point.
    [[nodiscard]] int finestBandAt(double latitude, double longitude) const;

    // The rings of one tile of a band; none for open water (no tile).
    [[nodiscard]] QList<Ring> tileRings(int band, int column, int row) const;

    // True when some land of the band may lie in `box` (degrees: x
    // longitude, y latitude, either side of the date line): a ring's bounds
    // meet the box. A box too big to check counts as land.
    [[nodiscard]] bool mayHaveLandIn(int band, const QRectF& box) const;

    // Even-odd: a ray to the east from (x, y) crosses the rings an odd
    // number of times.
    [[nodiscard]] static bool inside(const QList<Ring>& rings, double x, double y);

    // True when the point is land in the band.
    [[nodiscard]] bool isLand(int band, double latitude, double longitude) const;

    // True when the point is land in the finest band that covers it, and so
    // is every point within `shoreMeters` of it: a point that near the shore
    // counts as water (harbours, marinas, a shoreline drawn a little off).
    [[nodiscard]] bool isLandAwayFromShore(double latitude, double longitude, double shoreMeters) const;

    // Reads one band file (the format tools/basemap writes). Total: a short
    // or malformed file gives nothing.
    [[nodiscard]] static std::unique_ptr<Band> parse(const QByteArray& bytes);
    // Decodes one tile's rings; none for malformed bytes.
    [[nodiscard]] static QList<Ring> decodeRings(const QByteArray& data, qsizetype offset, qsizetype length);

    [[nodiscard]] static quint64 tileKey(int column, int row) { return quint64(quint32(column)) << 32 | quint32(row); }

private:
    LandBands() = default;
    // The bounds of a tile's rings (degrees), kept once worked out.
    [[nodiscard]] QList<QRectF> ringBounds(int band, int column, int row) const;
    mutable QMutex m_lock;
    mutable QHash<quint64, QList<QRectF>> m_ringBounds;
    mutable std::unique_ptr<Band> m_bands[kBands];
    mutable bool m_tried[kBands] = {};
};

} // namespace tw
