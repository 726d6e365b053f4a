// Frame time of the map item, offscreen: the base map, 100 polygons and 50
// pins, at five zoom levels from the whole country to a harbour, panning a
// little every frame. Beside it, in the same run, the straightforward way:
// every frame draws the base-map tiles in view (decoded once, as the item
// keeps them) and projects and draws every polygon, with no image cached.
// Then the resident size after panning across the whole US at every zoom.
#include "map/BaseMap.h"
#include "map/MapItem.h"
#include "map/MapModel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[size_t(p * double(v.size() - 1))];
}

// The straightforward renderer: nothing cached, nothing culled.
void paintNaively(QPainter* p, const tw::MapModel& m, const QSizeF& size)
{
    p->fillRect(QRectF(QPointF(0, 0), size), QColor(170, 211, 223));
    const double s = m.metersPerPoint();
    const QPointF c = tw::Mercator::project(m.region().center);
    const QTransform toView(1 / s, 0, 0, -1 / s, size.width() / 2 - c.x() / s, size.height() / 2 + c.y() / s);
    const int index = tw::BaseMap::bandFor(s);
    const auto* band = tw::BaseMap::shared().band(index);
    const QRectF view(c.x() - size.width() / 2 * s, c.y() - size.height() / 2 * s, size.width() * s, size.height() * s);
    const tw::GeoPoint sw = tw::Mercator::unproject(QPointF(view.left(), view.top()));
    const tw::GeoPoint ne = tw::Mercator::unproject(QPointF(view.right(), view.bottom()));
    p->save();
    p->setTransform(toView);
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(242, 239, 233));
    for (int col = int(std::floor((sw.longitude + 180) / band->tile));
         col <= int(std::floor((ne.longitude + 180) / band->tile)); ++col)
        for (int row = int(std::floor((sw.latitude + 90) / band->tile));
             row <= int(std::floor((ne.latitude + 90) / band->tile)); ++row)
            if (const QPainterPath tile = tw::BaseMap::shared().tilePath(index, col, row); !tile.isEmpty())
                p->drawPath(tile);
    p->restore();
    p->setRenderHint(QPainter::Antialiasing, true);
    for (const tw::MapPolygon& poly : m.overlays()) {
        QPolygonF points;
        for (const tw::GeoPoint& g : poly.points) points << m.pointForCoordinate(g);
        p->setPen(QPen(QColor(0, 0, 0, 84), 2));
        p->setBrush(QColor(50, 255, 200, 26));
        p->drawPolygon(points);
    }
    for (const tw::CustomAnnotation& a : m.annotations())
        tw::MapItem::paintPinImage(p, QStringLiteral("yellowButton"),
                                   QRectF(m.pointForCoordinate(a.coordinate) - QPointF(11, 11), QSizeF(22, 22)));
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(5, atoi(argv[1])) : 60;
    const QSizeF size(390, 844);

    QElapsedTimer load;
    load.start();
    for (int b = 0; b < tw::BaseMap::kBands; ++b)
        if (!tw::BaseMap::shared().band(b)) {
            std::fprintf(stderr, "base map band %d missing\n", b);
            return 1;
        }
    const qint64 loadMs = load.elapsed();

    // 100 polygons and 50 pins around real tide stations of the north-east.
    QFile seed(QStringLiteral(TIDEWREN_SOURCE_DIR "/data/seed/TideStation.json"));
    seed.open(QIODevice::ReadOnly);
    std::vector<tw::GeoPoint> stations;
    for (const QJsonValue& v : QJsonDocument::fromJson(seed.readAll()).array()) {
        const tw::GeoPoint g{v["latitude"].toDouble(), v["longitude"].toDouble()};
        if (g.latitude > 38 && g.latitude < 45 && g.longitude > -77 && g.longitude < -66) stations.push_back(g);
    }
    tw::MapModel model;
    model.setViewSize(size);
    for (size_t i = 0; i < 100 && i < stations.size(); ++i) {
        tw::MapPolygon poly;
        for (int k = 0; k < 24; ++k) {
            const double a = k * 2 * M_PI / 24;
            poly.points.append({stations[i].latitude + 0.08 * std::sin(a), stations[i].longitude + 0.1 * std::cos(a)});
        }
        poly.style = tw::PolygonStyle{0x1a32ffc8u, 0x54000000u, 2};
        model.addOverlay(poly);
    }
    for (size_t i = 0; i < 50 && i < stations.size(); ++i) {
        tw::CustomAnnotation a;
        a.coordinate = stations[i * 2];
        a.type = i % 2 ? QStringLiteral("Tide") : QStringLiteral("Buoy");
        model.addAnnotation(a);
    }
    tw::MapItem item;
    item.setSize(size);
    item.setModelObject(&model);

    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    const double spans[] = {4828032, 800000, 160934.4, 30000, 6000};
    std::printf("map frame, %dx%d points, %lld polygons, %lld pins, %d frames per zoom (base map load: %lld ms)\n",
                int(size.width()), int(size.height()), static_cast<long long>(model.overlays().size()),
                static_cast<long long>(model.annotations().size()), frames, static_cast<long long>(loadMs));
    std::vector<double> all, allNaive;
    double worst = 0, slowest = 0;
    for (double span : spans) {
        std::vector<double> times, naive;
        for (int mode = 0; mode < 2; ++mode) {
            model.setRegion({tw::GeoPoint{41.3, -71.5}, span, span}, false);
            for (int f = 0; f < frames; ++f) {
                model.pan(QPointF(3, 1)); // a drag: every frame differs
                QPainter painter(&image);
                QElapsedTimer t;
                t.start();
                if (mode == 0)
                    item.paint(&painter);
                else
                    paintNaively(&painter, model, size);
                painter.end();
                (mode == 0 ? times : naive).push_back(double(t.nsecsElapsed()) / 1e6);
            }
        }
        all.insert(all.end(), times.begin(), times.end());
        allNaive.insert(allNaive.end(), naive.begin(), naive.end());
        std::printf(
            "  span %8.0f m (band %d): median %.2f ms, p95 %.2f ms; straightforward median %.2f ms, p95 %.2f ms\n",
            span, tw::BaseMap::bandFor(model.metersPerPoint()), percentile(times, 0.5), percentile(times, 0.95),
            percentile(naive, 0.5), percentile(naive, 0.95));
        worst = std::max(worst, percentile(times, 0.5) / std::max(1e-9, percentile(naive, 0.5)));
        slowest = std::max(slowest, percentile(times, 0.5));
    }
    std::printf("  all zooms: median %.2f ms, p95 %.2f ms (target: median under 8 ms); straightforward median %.2f ms "
                "(%.1fx)\n",
                percentile(all, 0.5), percentile(all, 0.95), percentile(allNaive, 0.5),
                percentile(allNaive, 0.5) / percentile(all, 0.5));
    std::printf("  worst median against the straightforward way: %.2fx; slowest median %.2f ms (targets: 1x, 8 ms)\n",
                worst, slowest);

    // Across the whole US at every zoom, as a user panning for a while.
    for (double span : spans) {
        model.setRegion({tw::GeoPoint{37.0, -96.0}, span, span}, false);
        const double s = model.metersPerPoint();
        const int stepsX = std::min(60, int(std::ceil(6.0e6 / (size.width() * s))));
        const int stepsY = std::min(12, int(std::ceil(3.0e6 / (size.height() * s))));
        for (int y = 0; y < stepsY; ++y)
            for (int x = 0; x < stepsX; ++x) {
                const double lat = 24.0 + 25.0 * (stepsY > 1 ? double(y) / (stepsY - 1) : 0.5);
                const double lon = -125.0 + 58.0 * (stepsX > 1 ? double(x) / (stepsX - 1) : 0.5);
                model.setRegion({tw::GeoPoint{lat, lon}, span, span}, false);
                QPainter painter(&image);
                item.paint(&painter);
            }
    }
    std::printf("resident size after panning across the US at every zoom: %.1f MB (base-map cache: %lld points)\n",
                residentMegabytes(), static_cast<long long>(tw::BaseMap::shared().cachedPoints()));
    return slowest <= 8.0 && worst <= 1.0 ? 0 : 1;
}
