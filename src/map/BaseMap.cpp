#include "BaseMap.h"

#include "MapModel.h"

#include <QFile>
#include <QResource>
#include <QtEndian>
#include <cmath>

namespace tw {

namespace {

constexpr double kUnit = 1e-5; // degrees per stored unit

quint64 tileKey(int column, int row)
{
    return quint64(quint32(column)) << 32 | quint32(row);
}

struct Reader {
    const QByteArray& bytes;
    qsizetype at = 0;
    qsizetype end = 0;
    bool ok = true;
    qint32 i32()
    {
        if (at + 4 > end) {
            ok = false;
            return 0;
        }
        const qint32 v = qFromLittleEndian<qint32>(bytes.constData() + at);
        at += 4;
        return v;
    }
    quint32 u32() { return quint32(i32()); }
    quint64 varint()
    {
        quint64 v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at >= end) {
                ok = false;
                return 0;
            }
            const quint8 b = quint8(bytes[at++]);
            v |= quint64(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
    qint64 zigzag()
    {
        const quint64 v = varint();
        return qint64(v >> 1) ^ -qint64(v & 1);
    }
};

} // namespace

BaseMap::BaseMap()
{
    m_cache.setMaxCost(kCachePoints);
}

const BaseMap& BaseMap::shared()
{
    static BaseMap map;
    return map;
}

const BaseMap::Band* BaseMap::band(int index) const
{
    if (index < 0 || index >= kBands) return nullptr;
    const QMutexLocker lock(&m_lock);
    if (!m_tried[index]) {
        m_tried[index] = true;
        // Built in uncompressed: the bytes stay in the program's mapped image.
        const QResource res(QStringLiteral(":/basemap/band%1.bin").arg(index));
        if (res.isValid() && res.compressionAlgorithm() == QResource::NoCompression)
            m_bands[index] = parse(QByteArray::fromRawData(reinterpret_cast<const char*>(res.data()), res.size()));
        else if (QFile f(QStringLiteral(":/basemap/band%1.bin").arg(index)); f.open(QIODevice::ReadOnly))
            m_bands[index] = parse(f.readAll());
    }
    return m_bands[index].get();
}

int BaseMap::bandFor(double metersPerPoint)
{
    // Each band is simplified to about one point at the finest zoom it is
    // drawn at (tools/basemap/make_basemap.py: the same limits).
    if (metersPerPoint >= 2500) return 0;
    if (metersPerPoint >= 400) return 1;
    if (metersPerPoint >= 60) return 2;
    return 3;
}

std::unique_ptr<BaseMap::Band> BaseMap::parse(const QByteArray& bytes)
{
    if (!bytes.startsWith("TWB3")) return nullptr;
    Reader r{bytes, 4, bytes.size()};
    auto band = std::make_unique<Band>();
    band->tile = r.i32() / 1e6;
    const quint32 regions = r.u32();
    if (!r.ok || !(band->tile > 0) || regions > 10000) return nullptr;
    for (quint32 i = 0; i < regions && r.ok; ++i) {
        const double w = r.i32() / 1e6, e = r.i32() / 1e6, s = r.i32() / 1e6, n = r.i32() / 1e6;
        band->regions.append(QRectF(w, s, e - w, n - s));
    }
    const quint32 tiles = r.u32();
    for (quint32 t = 0; t < tiles && r.ok; ++t) {
        const qint32 col = r.i32(), row = r.i32();
        const quint32 length = r.u32();
        if (!r.ok || qsizetype(length) > r.end - r.at) return nullptr;
        band->tiles.insert(tileKey(col, row), {r.at, qsizetype(length)});
        r.at += length;
    }
    if (!r.ok) return nullptr;
    band->data = bytes;
    return band;
}

QPainterPath BaseMap::decodeTile(const QByteArray& data, qsizetype offset, qsizetype length, qsizetype* points)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    if (points) *points = 0;
    if (offset < 0 || length < 0 || offset > data.size() || length > data.size() - offset) return path;
    Reader r{data, offset, offset + length};
    const quint64 rings = r.varint();
    qsizetype total = 0;
    for (quint64 k = 0; k < rings && r.ok; ++k) {
        const quint64 n = r.varint();
        // Every point takes at least two bytes: refuse counts the tile cannot hold.
        if (!r.ok || n > quint64(r.end - r.at) / 2) return QPainterPath();
        qint64 x = 0, y = 0;
        for (quint64 i = 0; i < n && r.ok; ++i) {
            x += r.zigzag();
            y += r.zigzag();
            const double lon = double(x) * kUnit, lat = double(y) * kUnit;
            if (!std::isfinite(lon) || std::abs(lat) > 90.001 || std::abs(lon) > 720) return QPainterPath();
            const QPointF m = Mercator::project(GeoPoint{lat, lon});
            if (i == 0)
                path.moveTo(m);
            else
                path.lineTo(m);
        }
        path.closeSubpath();
        total += qsizetype(n);
    }
    if (!r.ok) return QPainterPath();
    if (points) *points = total;
    return path;
}

QPainterPath BaseMap::tilePath(int index, int column, int row) const
{
    const Band* b = band(index);
    if (!b) return {};
    const auto it = b->tiles.constFind(tileKey(column, row));
    if (it == b->tiles.cend()) return {};
    const quint64 key =
        quint64(index) << 60 | (quint64(quint32(column)) & 0x3fffffff) << 30 | (quint32(row) & 0x3fffffff);
    {
        const QMutexLocker lock(&m_lock);
        if (const QPainterPath* cached = m_cache.object(key)) return *cached;
    }
    // Decoded outside the lock: another thread may draw meanwhile.
    qsizetype points = 0;
    const QPainterPath path = decodeTile(b->data, it->first, it->second, &points);
    const QMutexLocker lock(&m_lock);
    // A tile larger than the whole cache is still drawn once (insert()
    // refuses it).
    (void)m_cache.insert(key, new QPainterPath(path), std::max<qsizetype>(1, points));
    return path;
}

bool BaseMap::covers(int index, double latitude, double longitude) const
{
    const Band* b = band(index);
    if (!b) return false;
    for (const QRectF& r : b->regions)
        if (longitude >= r.left() && longitude <= r.right() && latitude >= r.top() && latitude <= r.bottom())
            return true;
    return false;
}

bool BaseMap::isLand(int index, double latitude, double longitude) const
{
    const Band* b = band(index);
    if (!b) return false;
    const int column = int(std::floor((longitude + 180.0) / b->tile));
    const int row = int(std::floor((latitude + 90.0) / b->tile));
    return tilePath(index, column, row).contains(Mercator::project(GeoPoint{latitude, longitude}));
}

} // namespace tw
