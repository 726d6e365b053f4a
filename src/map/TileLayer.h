#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

namespace tw {

class Platform;

// Raster map tiles from a URL template ({z}, {x}, {y}), kept in memory and
// on disk in the data directory. Only tiles a view asks for are fetched:
// no prefetching, as tile servers' usage rules ask.
class TileLayer : public QObject {
    Q_OBJECT
public:
    TileLayer(Platform& platform, QString urlTemplate, QObject* parent = nullptr);

    // The tile, if it is here; otherwise it is fetched and `tileArrived`
    // follows. A tile that failed is not asked for again in this run.
    [[nodiscard]] const QImage* tile(int z, int x, int y);

    [[nodiscard]] static QString key(int z, int x, int y);
    [[nodiscard]] QUrl urlFor(int z, int x, int y) const;

signals:
    void tileArrived();

private:
    [[nodiscard]] QString diskPath(int z, int x, int y) const;

    Platform& m_platform;
    QString m_template;
    QString m_dir;
    QCache<QString, QImage> m_memory{256};
    QSet<QString> m_pending;
    QSet<QString> m_failed;
};

} // namespace tw
