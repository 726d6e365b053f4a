// Frame time of the map item, offscreen: the base map, 100 polygons and 50
// pins, at five zoom levels from the whole country to a harbour: the first
// frame after a zoom, a slow pan and a drag of a full view width. Beside
// it, in the same run, the straightforward way: every frame draws the
// base-map tiles in view (decoded once, as the item keeps them) and projects
// and draws every polygon, with no image cached. Then the resident size
// after panning across the whole US at every zoom. Exits 1 when at some
// zoom the item's first frame or p95 is slower than the straightforward
// way's.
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
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Takes the vector by copy and sorts it, then picks index floor(p × (n − 1)) with no
// interpolation: for 60 values, p = 0.95 gives 56.05, so index 56. The vector must not be empty.
double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[size_t(p * double(v.size() - 1))];
}

// The straightforward renderer: nothing cached, nothing culled.
void paintNaively(QPainter* p, const tw::MapModel& m, const QSizeF& size)
{
    // The whole view is filled first, so every naive frame repaints from scratch rather than
    // drawing over the previous frame.
    p->fillRect(QRectF(QPointF(0, 0), size), QColor(170, 211, 223));
    const double s = m.metersPerPoint();
    const QPointF c = tw::Mercator::project(m.region().center);
    // Maps projected metres to view points: x is divided by s, and y is divided by s and flipped.
    // The translation puts the projected centre c at the view centre: x = c.x/s + w/2 − c.x/s =
    // w/2, and likewise y = h/2.
    const QTransform toView(1 / s, 0, 0, -1 / s, size.width() / 2 - c.x() / s, size.height() / 2 + c.y() / s);
    // The same band index is passed to tilePath below, so the tiles drawn match the band picked
    // for this scale.
    const int index = tw::BaseMap::bandFor(s);
    const auto* band = tw::BaseMap::shared().band(index);
    // The visible rectangle in projected metres. Its top has the smaller y, which unprojects to
    // the south edge, so (left, top) gives sw and (right, bottom) gives ne.
    const QRectF view(c.x() - size.width() / 2 * s, c.y() - size.height() / 2 * s, size.width() * s, size.height() * s);
    const tw::GeoPoint sw = tw::Mercator::unproject(QPointF(view.left(), view.top()));
    const tw::GeoPoint ne = tw::Mercator::unproject(QPointF(view.right(), view.bottom()));
    p->save();
    p->setTransform(toView);
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(242, 239, 233));
    // Tile indices are degrees over the band's tile size, offset by 180 and 90 so they are not
    // negative. With a tile of 10, longitude −71.5 gives floor(108.5 / 10) = column 10. Both ends
    // are inclusive, and empty tile paths are skipped.
    for (int col = int(std::floor((sw.longitude + 180) / band->tile));
         col <= int(std::floor((ne.longitude + 180) / band->tile)); ++col)
        for (int row = int(std::floor((sw.latitude + 90) / band->tile));
             row <= int(std::floor((ne.latitude + 90) / band->tile)); ++row)
            if (const QPainterPath tile = tw::BaseMap::shared().tilePath(index, col, row); !tile.isEmpty())
                p->drawPath(tile);
    // Restoring drops the metre transform, so the overlays below are drawn in view points from
    // pointForCoordinate. Antialiasing is set again because restore also resets it.
    p->restore();
    p->setRenderHint(QPainter::Antialiasing, true);
    // Every polygon is projected and drawn with no culling. The pen and brush equal the
    // PolygonStyle that main gives each polygon, so both ways draw the same thing.
    for (const tw::MapPolygon& poly : m.overlays()) {
        QPolygonF points;
        for (const tw::GeoPoint& g : poly.points) points << m.pointForCoordinate(g);
        p->setPen(QPen(QColor(0, 0, 0, 84), 2));
        p->setBrush(QColor(50, 255, 200, 26));
        p->drawPolygon(points);
    }
    // Each pin is a 22 × 22 image centred on its coordinate, hence the 11-point offset.
    for (const tw::CustomAnnotation& a : m.annotations())
        tw::MapItem::paintPinImage(p, QStringLiteral("yellowButton"),
                                   QRectF(m.pointForCoordinate(a.coordinate) - QPointF(11, 11), QSizeF(22, 22)));
}

// Reads VmRSS, in kB, from the Linux proc file and converts it to MB: "VmRSS:   51200 kB" becomes
// "51200", which gives 50.0. Returns −1 when the file cannot be opened or has no such line.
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
    // Set before QGuiApplication is built, because the platform is chosen at construction. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // At least 5 pan frames, 60 by default. A non-numeric argument gives atoi 0, so 5.
    const int frames = argc > 1 ? std::max(5, atoi(argv[1])) : 60;
    const QSizeF size(390, 844);

    QElapsedTimer load;
    load.start();
    // Every band is loaded and timed before any frame. A missing band ends the run with 1 before
    // anything is measured.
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
        // Only stations inside this latitude/longitude box are kept, in the seed's order.
        if (g.latitude > 38 && g.latitude < 45 && g.longitude > -77 && g.longitude < -66) stations.push_back(g);
    }
    tw::MapModel model;
    model.setViewSize(size);
    // Up to 100 polygons, fewer when the box holds fewer stations. Each is a 24-vertex ring, 0.08°
    // of latitude by 0.1° of longitude around its station.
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
        // Pins sit on every other station. Types alternate, with even i giving "Buoy".
        a.coordinate = stations[i * 2];
        a.type = i % 2 ? QStringLiteral("Tide") : QStringLiteral("Buoy");
        model.addAnnotation(a);
    }
    tw::MapItem item;
    item.setSize(size);
    item.setModelObject(&model);

    // One image is reused as the target of every frame of both ways.
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    const double spans[] = {4828032, 800000, 160934.4, 30000, 6000};
    std::printf("map frames, %dx%d points, %lld polygons, %lld pins (base map load: %lld ms)\n"
                "  per zoom, from the previous zoom: the first frame, then %d frames of a slow pan (3 points a\n"
                "  frame), then a drag of a full view width in 24 frames; frames 16 ms apart, as a window\n"
                "  shows them. Paint times in ms: median / p95 / max. The base map's decoded tiles are warmed\n"
                "  for both ways first, so what is compared is the drawing. 'late' counts frames that showed a\n"
                "  tile not yet drawn at the new scale (the last zoom's, scaled); 'sharp after' is the time\n"
                "  from the zoom to the first frame with every tile at its own scale.\n",
                int(size.width()), int(size.height()), static_cast<long long>(model.overlays().size()),
                static_cast<long long>(model.annotations().size()), static_cast<long long>(loadMs), frames);
    bool ok = true;
    double worstFrame = 0, worstNaive = 0;
    std::vector<double> all, allNaive;
    for (double span : spans) {
        // Warm the decoded tiles of this zoom for both ways.
        model.setRegion({tw::GeoPoint{41.3, -71.5}, span, span}, false);
        {
            QPainter painter(&image);
            paintNaively(&painter, model, size);
        }
        // Per-way results for one zoom. sharpAfter stays −1 when no frame of the item ever had a
        // complete base map.
        struct Run {
            double first = 0;
            std::vector<double> pan, drag;
            int late = 0;
            double sharpAfter = -1;
        } run[2];
        for (int mode = 0; mode < 2; ++mode) {
            // Each way comes to this zoom from the previous one.
            const double from = &span == &spans[0] ? spans[1] : *(&span - 1);
            model.setRegion({tw::GeoPoint{41.3, -71.5}, from, from}, false);
            // Only for the item, before the zoom: it paints at the previous zoom until baseBusy()
            // clears, or at most 200 times. The first paint always runs. Events are processed and
            // the loop sleeps 5 ms between paints so background work can finish, and the item
            // starts from a settled state.
            if (mode == 0)
                for (int i = 0; i < 200 && (i == 0 || item.baseBusy()); ++i) {
                    QPainter painter(&image);
                    item.paint(&painter);
                    painter.end();
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                    QThread::msleep(5);
                }
            // The zoom itself. sinceZoom starts here, so sharpAfter includes every frame's pacing.
            model.setRegion({tw::GeoPoint{41.3, -71.5}, span, span}, false);
            QElapsedTimer sinceZoom;
            sinceZoom.start();
            Run& r = run[mode];
            // t times only the paint call. pace also covers painter setup and sets the 16 ms
            // cadence. A null target records the frame as r.first.
            auto frame = [&](std::vector<double>* into) {
                QElapsedTimer pace;
                pace.start();
                QPainter painter(&image);
                QElapsedTimer t;
                t.start();
                if (mode == 0)
                    item.paint(&painter);
                else
                    paintNaively(&painter, model, size);
                painter.end();
                const double ms = double(t.nsecsElapsed()) / 1e6;
                if (into)
                    into->push_back(ms);
                else
                    r.first = ms;
                // Only the item reports base-map completeness. Frames painted before it is
                // complete count as late, and the first complete frame fixes sharpAfter.
                if (mode == 0) {
                    if (!item.baseComplete())
                        ++r.late;
                    else if (r.sharpAfter < 0)
                        r.sharpAfter = double(sinceZoom.nsecsElapsed()) / 1e6;
                }
                // The rest of the 16 ms the window would wait for the next frame.
                while (pace.elapsed() < 16) QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            };
            // Order per way: the first frame after the zoom, then frames × (3, 1) point pans, then
            // 24 steps of 390 / 24 = 16.25 points, one full width in all.
            frame(nullptr);
            for (int f = 0; f < frames; ++f) {
                model.pan(QPointF(3, 1));
                frame(&r.pan);
            }
            for (int f = 0; f < 24; ++f) {
                model.pan(QPointF(size.width() / 24, 0));
                frame(&r.drag);
            }
        }
        const Run& ours = run[0];
        const Run& naive = run[1];
        // Per-zoom series join pan, drag and the first frame. They are also added to the totals
        // for all zooms.
        std::vector<double> oursAll = ours.pan, naiveAll = naive.pan;
        oursAll.insert(oursAll.end(), ours.drag.begin(), ours.drag.end());
        oursAll.push_back(ours.first);
        naiveAll.insert(naiveAll.end(), naive.drag.begin(), naive.drag.end());
        naiveAll.push_back(naive.first);
        all.insert(all.end(), oursAll.begin(), oursAll.end());
        allNaive.insert(allNaive.end(), naiveAll.begin(), naiveAll.end());
        // Safe to call on these series because pan has at least 5 frames and drag has 24.
        const auto maxOf = [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); };
        std::printf("  span %8.0f m (band %d)\n", span, tw::BaseMap::bandFor(model.metersPerPoint()));
        std::printf("    the item:          first %6.2f; pan %5.2f / %5.2f / %6.2f; drag %5.2f / %5.2f / %6.2f; "
                    "late %d of %d, sharp after %.0f ms\n",
                    ours.first, percentile(ours.pan, 0.5), percentile(ours.pan, 0.95), maxOf(ours.pan),
                    percentile(ours.drag, 0.5), percentile(ours.drag, 0.95), maxOf(ours.drag), ours.late,
                    int(oursAll.size()), ours.sharpAfter);
        std::printf("    straightforward:   first %6.2f; pan %5.2f / %5.2f / %6.2f; drag %5.2f / %5.2f / %6.2f\n",
                    naive.first, percentile(naive.pan, 0.5), percentile(naive.pan, 0.95), maxOf(naive.pan),
                    percentile(naive.drag, 0.5), percentile(naive.drag, 0.95), maxOf(naive.drag));
        // Once any zoom misses either comparison, ok stays false for the rest of the run.
        ok = ok && ours.first <= naive.first && percentile(oursAll, 0.95) <= percentile(naiveAll, 0.95);
        worstFrame = std::max(worstFrame, maxOf(oursAll));
        worstNaive = std::max(worstNaive, maxOf(naiveAll));
    }
    std::printf("  all zooms: the item median %.2f, p95 %.2f, max %.2f ms; straightforward median %.2f, p95 %.2f, "
                "max %.2f ms\n",
                percentile(all, 0.5), percentile(all, 0.95), worstFrame, percentile(allNaive, 0.5),
                percentile(allNaive, 0.95), worstNaive);
    std::printf("  targets: at every zoom the first frame and the p95 at most the straightforward way's: %s\n",
                ok ? "met" : "MISSED");

    // Across the whole US at every zoom, as a user panning for a while.
    for (double span : spans) {
        model.setRegion({tw::GeoPoint{37.0, -96.0}, span, span}, false);
        const double s = model.metersPerPoint();
        // A grid sized to sweep about 6,000 km by 3,000 km of projected distance in view-sized
        // steps, capped at 60 × 12. At s = 100, ceil(6e6 / 39000) = 154, so 60.
        const int stepsX = std::min(60, int(std::ceil(6.0e6 / (size.width() * s))));
        const int stepsY = std::min(12, int(std::ceil(3.0e6 / (size.height() * s))));
        for (int y = 0; y < stepsY; ++y)
            for (int x = 0; x < stepsX; ++x) {
                // Latitude runs 24 to 49 and longitude −125 to −67. A single step sits at the
                // middle, 36.5 and −96.
                const double lat = 24.0 + 25.0 * (stepsY > 1 ? double(y) / (stepsY - 1) : 0.5);
                const double lon = -125.0 + 58.0 * (stepsX > 1 ? double(x) / (stepsX - 1) : 0.5);
                model.setRegion({tw::GeoPoint{lat, lon}, span, span}, false);
                // One paint per grid position, with the painter closed at the end of each
                // iteration. This fills the base map's cache as a long pan would.
                QPainter painter(&image);
                item.paint(&painter);
            }
    }
    std::printf("resident size after panning across the US at every zoom: %.1f MB (base-map cache: %lld points)\n",
                residentMegabytes(), static_cast<long long>(tw::BaseMap::shared().cachedPoints()));
    // Only the frame-time comparison sets the exit status. Resident size and cache size are
    // reported, not tested.
    return ok ? 0 : 1;
}
