#pragma once

#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPainterPath>
#include <QRectF>
#include <memory>

#include "LandBands.h"

namespace tw {

// The offline land of the map drawn: the tiles of LandBands decoded into
// paths only when a view needs them, and kept in a bounded cache. Paths are
// in Web Mercator metres (y north), filled even-odd. Safe to use from
// several threads.
class BaseMap {
public:
    using Band = LandBands::Band;
    static constexpr int kBands = LandBands::kBands;

    // The band at `index` (0 coarsest), loaded on first use; null when its
    // file cannot be read.
    [[nodiscard]] const Band* band(int index) const { return LandBands::shared().band(index); }

    // The band to draw at `metersPerPoint` (Web Mercator metres per point).
    [[nodiscard]] static int bandFor(double metersPerPoint) { return LandBands::bandFor(metersPerPoint); }

    // The land of one tile of a band in Mercator metres; empty for open
    // water (no tile) or a band that is not there. Decoded once, then cached.
    [[nodiscard]] QPainterPath tilePath(int band, int column, int row) const;

    // True when the band has data for the point (degrees).
    [[nodiscard]] bool covers(int band, double latitude, double longitude) const
    {
        return LandBands::shared().covers(band, latitude, longitude);
    }

    // True when the point is land in the band (even-odd over the tile's
    // rings); for tests and tools.
    [[nodiscard]] bool isLand(int band, double latitude, double longitude) const
    {
        return LandBands::shared().isLand(band, latitude, longitude);
    }

    // Reads one band file (the format tools/basemap writes). Total: a short
    // or malformed file gives nothing.
    [[nodiscard]] static std::unique_ptr<Band> parse(const QByteArray& bytes) { return LandBands::parse(bytes); }
    // Decodes one tile's rings into a path in Mercator metres; an empty path
    // for malformed bytes.
    [[nodiscard]] static QPainterPath decodeTile(const QByteArray& data, qsizetype offset, qsizetype length,
                                                 qsizetype* points = nullptr);

    // Points held by the decoded-tile cache, and its cap.
    [[nodiscard]] qsizetype cachedPoints() const
    {
        const QMutexLocker lock(&m_lock);
        return m_cache.totalCost();
    }
    static constexpr qsizetype kCachePoints = 1500000;

    static const BaseMap& shared();

private:
    BaseMap();
    // Any thread may draw the map: the lock guards the cache.
    mutable QMutex m_lock;
    mutable QCache<quint64, QPainterPath> m_cache;
};

} // namespace tw
