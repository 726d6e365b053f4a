/*
 * Loads each band file lazily from the program's resources, checks its layout and keeps the raw
 * bytes, so a tile's rings are decoded only when asked for. Rings are stored as varint-coded
 * zigzag deltas in 1e-5 degree units and are read by a bounds-checked Reader that flags an overrun
 * instead of reading past the end. Point queries go from band to tile to rings to an even-odd
 * test. The mutex guards both band loading and the per-tile ring-bounds cache that mayHaveLandIn
 * uses to pass over open water without testing points.
 */
#include "LandBands.h"

#include <QFile>
#include <QResource>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace tw {

namespace {

constexpr double kUnit = 1e-5; // degrees per stored unit

// Reads from `bytes` between `at` and `end`. On an overrun it sets `ok` false and returns 0, so a
// caller can read a whole run and check `ok` once; nothing sets `ok` back to true.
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
    // Seven bits per byte, low bits first, with the high bit meaning more bytes follow: 0xAC 0x02
    // gives 0x2C | 2 << 7 = 300. If no byte ends the value by the tenth, the read fails.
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
    // Maps 0, 1, 2, 3 to 0, -1, 1, -2, so small deltas of either sign stay short.
    qint64 zigzag()
    {
        const quint64 v = varint();
        return qint64(v >> 1) ^ -qint64(v & 1);
    }
};

// A point a rounding off the tile's edge is asked at the edge: inside the
// tile, the same side of the shore.
bool insideTile(const QList<LandBands::Ring>& rings, double tile, int column, int row, double longitude,
                double latitude)
{
    const double west = column * tile - 180.0, south = row * tile - 90.0;
    // Clamped to just under the east and north edges, so a point rounded onto the next tile's
    // boundary is still tested against this tile's rings.
    const double x = std::clamp(longitude, west, west + tile * (1 - 1e-12));
    const double y = std::clamp(latitude, south, south + tile * (1 - 1e-12));
    return LandBands::inside(rings, x, y);
}

} // namespace

bool LandBands::inside(const QList<Ring>& rings, double x, double y)
{
    bool in = false;
    for (const Ring& ring : rings) {
        const qsizetype n = ring.size();
        // j trails i, so the edges are (ring[j], ring[i]) and include the closing edge from the
        // last point back to the first. The flag toggles across all rings, so a hole flips a point
        // back to outside.
        for (qsizetype i = 0, j = n - 1; i < n; j = i++) {
            const QPointF& a = ring[i];
            const QPointF& b = ring[j];
            // The half-open test counts a vertex lying exactly at y once and skips horizontal
            // edges, so the division never has a zero divisor.
            if ((a.y() > y) != (b.y() > y) && x < (b.x() - a.x()) * (y - a.y()) / (b.y() - a.y()) + a.x()) in = !in;
        }
    }
    return in;
}

int LandBands::bandFor(double metersPerPoint)
{
    // Each band is simplified to about one point at the finest zoom it is
    // drawn at (tools/basemap/make_basemap.py: the same limits).
    if (metersPerPoint >= 2500) return 0;
    // For example, 1000 m per point gives band 1 and 30 m gives band 3.
    if (metersPerPoint >= 400) return 1;
    if (metersPerPoint >= 60) return 2;
    return 3;
}

const LandBands& LandBands::shared()
{
    // A function-local static is built once, on the first call, and its construction is
    // thread-safe.
    static LandBands bands;
    return bands;
}

const LandBands::Band* LandBands::band(int index) const
{
    if (index < 0 || index >= kBands) return nullptr;
    const QMutexLocker lock(&m_lock);
    // A failed load is not retried: the band stays null for the rest of the run.
    if (!m_tried[index]) {
        m_tried[index] = true;
        // Built in uncompressed: the bytes stay in the program's mapped image.
        const QResource res(QStringLiteral(":/basemap/band%1.bin").arg(index));
        // fromRawData does not copy, so the band's bytes point into the resource's own memory. A
        // compressed resource is read through QFile instead, which gives an owned, decompressed
        // copy.
        if (res.isValid() && res.compressionAlgorithm() == QResource::NoCompression)
            m_bands[index] = parse(QByteArray::fromRawData(reinterpret_cast<const char*>(res.data()), res.size()));
        else if (QFile f(QStringLiteral(":/basemap/band%1.bin").arg(index)); f.open(QIODevice::ReadOnly))
            m_bands[index] = parse(f.readAll());
    }
    // The pointer stays valid after the lock is released, because each slot is filled at most
    // once.
    return m_bands[index].get();
}

std::unique_ptr<LandBands::Band> LandBands::parse(const QByteArray& bytes)
{
    // Layout: "TWB3", the tile size in millionths of a degree, a region count with four int32 per
    // region (west, east, south, north), then a tile count and, for each tile, its column, row,
    // byte length and ring bytes inline.
    if (!bytes.startsWith("TWB3")) return nullptr;
    Reader r{bytes, 4, bytes.size()};
    auto band = std::make_unique<Band>();
    band->tile = r.i32() / 1e6;
    const quint32 regions = r.u32();
    // Rejects a zero or negative tile size and more than 10000 regions.
    if (!r.ok || !(band->tile > 0) || regions > 10000) return nullptr;
    for (quint32 i = 0; i < regions && r.ok; ++i) {
        const double w = r.i32() / 1e6, e = r.i32() / 1e6, s = r.i32() / 1e6, n = r.i32() / 1e6;
        band->regions.append(QRectF(w, s, e - w, n - s));
    }
    const quint32 tiles = r.u32();
    for (quint32 t = 0; t < tiles && r.ok; ++t) {
        const qint32 col = r.i32(), row = r.i32();
        const quint32 length = r.u32();
        // The length is checked against the bytes left before it is skipped, so every stored
        // (offset, length) lies inside `data`. Offsets count from the start of the whole file.
        if (!r.ok || qsizetype(length) > r.end - r.at) return nullptr;
        band->tiles.insert(tileKey(col, row), {r.at, qsizetype(length)});
        r.at += length;
    }
    if (!r.ok) return nullptr;
    band->data = bytes;
    return band;
}

QList<LandBands::Ring> LandBands::decodeRings(const QByteArray& data, qsizetype offset, qsizetype length)
{
    // Written as `length > size - offset` so that the check cannot overflow.
    if (offset < 0 || length < 0 || offset > data.size() || length > data.size() - offset) return {};
    Reader r{data, offset, offset + length};
    const quint64 rings = r.varint();
    QList<Ring> out;
    for (quint64 k = 0; k < rings && r.ok; ++k) {
        const quint64 n = r.varint();
        // Every point takes at least two bytes: refuse counts the tile cannot hold.
        if (!r.ok || n > quint64(r.end - r.at) / 2) return {};
        Ring ring;
        ring.reserve(qsizetype(n));
        // The deltas restart at zero for each ring, so a ring's first delta is its absolute
        // position.
        qint64 x = 0, y = 0;
        for (quint64 i = 0; i < n && r.ok; ++i) {
            x += r.zigzag();
            y += r.zigzag();
            const double lon = double(x) * kUnit, lat = double(y) * kUnit;
            // Any non-finite or out-of-range point discards the whole tile, not just that ring.
            if (!std::isfinite(lon) || std::abs(lat) > 90.001 || std::abs(lon) > 720) return {};
            ring.append(QPointF(lon, lat));
        }
        out.append(ring);
    }
    if (!r.ok) return {};
    return out;
}

QList<LandBands::Ring> LandBands::tileRings(int index, int column, int row) const
{
    const Band* b = band(index);
    if (!b) return {};
    const auto it = b->tiles.constFind(tileKey(column, row));
    if (it == b->tiles.cend()) return {};
    return decodeRings(b->data, it->first, it->second);
}

QList<QRectF> LandBands::ringBounds(int index, int column, int row) const
{
    const quint64 key = quint64(index) << 60 | tileKey(column, row);
    {
        const QMutexLocker lock(&m_lock);
        // The lock is released while the tile is decoded. Two threads may then work out the same
        // entry, and the later insert replaces it with equal content.
        if (const auto it = m_ringBounds.constFind(key); it != m_ringBounds.cend()) return *it;
    }
    QList<QRectF> out;
    for (const Ring& ring : tileRings(index, column, row)) {
        if (ring.isEmpty()) continue;
        double w = ring[0].x(), e = w, s = ring[0].y(), n = s;
        for (const QPointF& pt : ring) {
            w = std::min(w, pt.x());
            e = std::max(e, pt.x());
            s = std::min(s, pt.y());
            n = std::max(n, pt.y());
        }
        out.append(QRectF(QPointF(w, s), QPointF(e, n)));
    }
    const QMutexLocker lock(&m_lock);
    // Bounded: the world band has 648 tiles; the finer bands are asked
    // only by a caller that names them.
    if (m_ringBounds.size() > 4096) m_ringBounds.clear();
    m_ringBounds.insert(key, out);
    return out;
}

bool LandBands::mayHaveLandIn(int index, const QRectF& box) const
{
    const Band* b = band(index);
    const QRectF area = box.normalized();
    if (!b || area.isEmpty() || !std::isfinite(area.left()) || !std::isfinite(area.right())) return false;
    const int columns = int(std::lround(360.0 / b->tile)), rows = int(std::lround(180.0 / b->tile));
    // Kept as doubles and left unclamped, so a box past ±180 gives columns outside the world,
    // which the loop wraps.
    const double c0 = std::floor((area.left() + 180.0) / b->tile), c1 = std::floor((area.right() + 180.0) / b->tile);
    const int r0 = std::max(0, int(std::floor((area.top() + 90.0) / b->tile)));
    const int r1 = std::min(rows - 1, int(std::floor((area.bottom() + 90.0) / b->tile)));
    // For example, with 10° tiles a box 90° wide and 80° tall spans 10 × 9 = 90 tiles, more than
    // 64, and so counts as land without a test.
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > 64) return true;
    for (int c = int(c0); c <= int(c1); ++c) {
        // With 36 columns, column -1 wraps to 35 with a shift of -360°, so that tile's ring bounds
        // are moved west to meet a box beyond -180.
        const int wrapped = ((c % columns) + columns) % columns;
        const double shift = (c - wrapped) * b->tile; // the copy of the world the box is in
        for (int r = r0; r <= r1; ++r)
            for (const QRectF& b : ringBounds(index, wrapped, r))
                if (b.left() + shift <= area.right() && b.right() + shift >= area.left() && b.top() <= area.bottom() &&
                    b.bottom() >= area.top())
                    return true;
    }
    return false;
}

bool LandBands::covers(int index, double latitude, double longitude) const
{
    const Band* b = band(index);
    if (!b) return false;
    // Region edges count as inside.
    for (const QRectF& r : b->regions)
        if (longitude >= r.left() && longitude <= r.right() && latitude >= r.top() && latitude <= r.bottom())
            return true;
    return false;
}

int LandBands::finestBandAt(double latitude, double longitude) const
{
    // Ends at band 0 even when band 0 does not cover the point; that case is not checked.
    int index = kBands - 1;
    while (index > 0 && !covers(index, latitude, longitude)) --index;
    return index;
}

bool LandBands::isLand(int index, double latitude, double longitude) const
{
    const Band* b = band(index);
    if (!b || !std::isfinite(latitude) || !std::isfinite(longitude)) return false;
    // The longitude is not wrapped here: outside -180..180 it names a column with no tile, which
    // reads as water.
    const int column = int(std::floor((longitude + 180.0) / b->tile));
    const int row = int(std::floor((latitude + 90.0) / b->tile));
    return insideTile(tileRings(index, column, row), b->tile, column, row, longitude, latitude);
}

bool LandBands::isLandAwayFromShore(double latitude, double longitude, double shoreMeters) const
{
    // Points beyond 85° latitude are answered as not land.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::abs(latitude) > 85) return false;
    const int index = finestBandAt(latitude, longitude);
    const Band* b = band(index);
    if (!b) return false;
    // The points asked lie in a tile or a few: each is decoded once.
    QHash<quint64, QList<Ring>> decoded;
    auto land = [&](double lat, double lon) {
        // Wrapped into -180..180, so probes across the date line fall into the right column.
        lon = std::remainder(lon, 360.0);
        const int column = int(std::floor((lon + 180.0) / b->tile));
        const int row = int(std::floor((lat + 90.0) / b->tile));
        const quint64 key = tileKey(column, row);
        auto it = decoded.constFind(key);
        if (it == decoded.cend()) it = decoded.insert(key, tileRings(index, column, row));
        return insideTile(*it, b->tile, column, row, lon, lat);
    };
    if (!land(latitude, longitude)) return false;
    constexpr double kMetersPerDegree = 111320.0;
    const double dLat = shoreMeters / kMetersPerDegree;
    // dLon is widened by 1/cos(latitude), with cos floored at 0.05 so it stays bounded near the
    // poles. At 60° with 500 m: dLat ≈ 0.00449° and dLon ≈ 0.00898°.
    const double dLon = dLat / std::max(0.05, std::cos(latitude * M_PI / 180.0));
    // Two rings of eight: a narrow channel is not stepped over.
    for (const double f : {0.5, 1.0})
        for (int k = 0; k < 8; ++k) {
            // Eight directions 45° apart, probed at half and at the full distance. Any water among
            // them answers false.
            const double a = k * M_PI / 4.0;
            if (!land(latitude + f * dLat * std::sin(a), longitude + f * dLon * std::cos(a))) return false;
        }
    return true;
}

} // namespace tw
