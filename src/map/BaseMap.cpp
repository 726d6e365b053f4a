/*
 * Decodes land-band tiles into Mercator paths on first use and caches them, costed by point count,
 * up to kCachePoints. A mutex guards only the cache, and one function-static instance serves every
 * caller.
 */
#include "BaseMap.h"

#include "MapModel.h"

#include <cmath>

namespace tw {

BaseMap::BaseMap()
{
    m_cache.setMaxCost(kCachePoints);
}

const BaseMap& BaseMap::shared()
{
    static BaseMap map;
    return map;
}

QPainterPath BaseMap::decodeTile(const QByteArray& data, qsizetype offset, qsizetype length, qsizetype* points)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    qsizetype total = 0;
    for (const LandBands::Ring& ring : LandBands::decodeRings(data, offset, length)) {
        for (qsizetype i = 0; i < ring.size(); ++i) {
            // Rings hold longitude in x and latitude in y.
            const QPointF m = Mercator::project(GeoPoint{ring[i].y(), ring[i].x()});
            if (i == 0)
                path.moveTo(m);
            else
                path.lineTo(m);
        }
        path.closeSubpath();
        total += ring.size();
    }
    if (points) *points = total;
    return path;
}

QPainterPath BaseMap::tilePath(int index, int column, int row) const
{
    const Band* b = band(index);
    if (!b) return {};
    const auto it = b->tiles.constFind(LandBands::tileKey(column, row));
    if (it == b->tiles.cend()) return {};
    // The band goes from bit 60, the column's low 30 bits from bit 30, and the row's low 30 bits
    // below.
    const quint64 key =
        quint64(index) << 60 | (quint64(quint32(column)) & 0x3fffffff) << 30 | (quint32(row) & 0x3fffffff);
    {
        const QMutexLocker lock(&m_lock);
        if (const QPainterPath* cached = m_cache.object(key)) return *cached;
    }
    // Decoded outside the lock: another thread may draw meanwhile.
    qsizetype points = 0;
    // Two threads missing the same tile may both decode it; the later insert replaces the entry.
    const QPainterPath path = decodeTile(b->data, it->first, it->second, &points);
    const QMutexLocker lock(&m_lock);
    // A tile larger than the whole cache is still drawn once (insert()
    // refuses it).
    (void)m_cache.insert(key, new QPainterPath(path), std::max<qsizetype>(1, points));
    return path;
}

} // namespace tw
