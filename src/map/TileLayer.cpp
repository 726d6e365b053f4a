/*
 * Serves map tiles from memory, then from PNG files under the data directory, then by an HTTP
 * fetch built from the URL template. A miss starts one fetch per key and returns null. A decoded
 * answer is saved to disk and cached, and tileArrived tells the view to ask again. Keys in flight
 * and keys that failed are remembered, so neither is requested twice.
 */
#include "TileLayer.h"

#include "platform/AnswerLimits.h"
#include "platform/HttpClient.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tw {

TileLayer::TileLayer(Platform& platform, QString urlTemplate, QObject* parent)
    : QObject(parent), m_platform(platform), m_template(std::move(urlTemplate)),
      m_dir(platform.dataDir() + QStringLiteral("/tiles"))
{
}

// For example z=3, x=5, y=2 gives "3/5/2", which serves as the cache key and as the tail of the
// disk path.
QString TileLayer::key(int z, int x, int y)
{
    return QStringLiteral("%1/%2/%3").arg(z).arg(x).arg(y);
}

QString TileLayer::diskPath(int z, int x, int y) const
{
    // The template is part of the path, so another tile source gets its own.
    return QStringLiteral("%1/%2/%3.png").arg(m_dir, QString::number(qHash(m_template), 16), key(z, x, y));
}

QUrl TileLayer::urlFor(int z, int x, int y) const
{
    QString url = m_template;
    url.replace(QLatin1String("{z}"), QString::number(z));
    url.replace(QLatin1String("{x}"), QString::number(x));
    url.replace(QLatin1String("{y}"), QString::number(y));
    return QUrl(url);
}

const QImage* TileLayer::tile(int z, int x, int y)
{
    // The clamp keeps the shift defined before the test rejects an out-of-range z; z=3 gives n=8,
    // so x and y must lie in 0..7.
    const int n = 1 << std::clamp(z, 0, 22);
    if (z < 0 || z > 22 || x < 0 || y < 0 || x >= n || y >= n) return nullptr;
    const QString k = key(z, x, y);
    if (const QImage* image = m_memory.object(k)) return image;
    if (m_pending.contains(k) || m_failed.contains(k)) return nullptr;
    QImage fromDisk(diskPath(z, x, y));
    if (!fromDisk.isNull()) {
        m_memory.insert(k, new QImage(std::move(fromDisk)));
        return m_memory.object(k);
    }
    m_pending.insert(k);
    HttpRequest tile{urlFor(z, x, y), {}, limits::kMapTile};
    tile.paced = false; // a view asks dozens at once of the operator's tile server
    m_platform.http().get(tile, this, [this, k, z, x, y](const HttpResponse& r) {
        m_pending.remove(k);
        QImage image;
        if (!r.ok() || !image.loadFromData(r.body)) {
            m_failed.insert(k);
            return;
        }
        const QString path = diskPath(z, x, y);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // QSaveFile replaces the file only on commit, so a failed write leaves no partial tile
        // behind.
        QSaveFile f(path);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(r.body);
            f.commit();
        }
        m_memory.insert(k, new QImage(std::move(image)));
        emit tileArrived();
    });
    return nullptr;
}

} // namespace tw
