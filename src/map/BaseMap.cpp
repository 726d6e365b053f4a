#include "BaseMap.h"

#include "MapModel.h"

#include <QFile>
#include <QtEndian>

namespace tw {

const BaseMap& BaseMap::shared()
{
    static BaseMap map;
    return map;
}

const BaseMap::Band* BaseMap::band(int index) const
{
    if (index < 0 || index >= kBands) return nullptr;
    if (!m_tried[index]) {
        m_tried[index] = true;
        QFile f(QStringLiteral(":/basemap/band%1.bin").arg(index));
        if (f.open(QIODevice::ReadOnly)) m_bands[index] = parse(f.readAll());
    }
    return m_bands[index].get();
}

int BaseMap::bandFor(double metersPerPoint, double lat, double lon)
{
    if (metersPerPoint > 2500) return 0;
    // The finest band covers the contiguous states and their waters.
    if (metersPerPoint < 120 && lat > 23.5 && lat < 49.5 && lon > -125.5 && lon < -66.5) return 2;
    return 1;
}

namespace {

struct Reader {
    const QByteArray& bytes;
    qsizetype at = 0;
    bool ok = true;
    qint32 i32()
    {
        if (at + 4 > bytes.size()) {
            ok = false;
            return 0;
        }
        const qint32 v = qFromLittleEndian<qint32>(bytes.constData() + at);
        at += 4;
        return v;
    }
    quint32 u32() { return quint32(i32()); }
};

} // namespace

std::unique_ptr<BaseMap::Band> BaseMap::parse(const QByteArray& bytes)
{
    if (!bytes.startsWith("TWB2")) return nullptr;
    Reader r{bytes, 4};
    auto band = std::make_unique<Band>();
    band->west = r.i32() / 1e6;
    band->east = r.i32() / 1e6;
    band->south = r.i32() / 1e6;
    band->north = r.i32() / 1e6;
    band->tile = r.i32() / 1e6;
    const quint32 tiles = r.u32();
    if (!r.ok || !(band->tile > 0)) return nullptr;
    for (quint32 t = 0; t < tiles && r.ok; ++t) {
        const qint32 col = r.i32(), row = r.i32();
        const quint32 rings = r.u32();
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (quint32 k = 0; k < rings && r.ok; ++k) {
            const quint32 n = r.u32();
            // Each point takes 8 bytes: refuse counts the file cannot hold.
            if (!r.ok || qsizetype(n) > (bytes.size() - r.at) / 8) return nullptr;
            for (quint32 i = 0; i < n; ++i) {
                const double lon = r.i32() / 1e6, lat = r.i32() / 1e6;
                const QPointF m = Mercator::project(GeoPoint{lat, lon});
                if (i == 0) path.moveTo(m);
                else path.lineTo(m);
            }
            path.closeSubpath();
            band->points += n;
        }
        band->tiles.insert(quint64(quint32(col)) << 32 | quint32(row), path);
    }
    if (!r.ok) return nullptr;
    return band;
}

} // namespace tw
