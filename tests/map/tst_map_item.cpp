#include "FixtureServer.h"
#include "TestPlatform.h"
#include "map/LandBands.h"
#include "map/MapItem.h"
#include "map/TileLayer.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

// A map item of a phone's size on a model, drawn into an image as a
// window would.
struct PhoneMap {
    tw::MapModel model;
    tw::MapItem item;
    QImage image{390, 844, QImage::Format_ARGB32_Premultiplied};
    PhoneMap()
    {
        item.setSize(QSizeF(390, 844));
        item.setModelObject(&model);
        item.setScaleBar(false);
    }
    void draw()
    {
        QPainter painter(&image);
        item.paint(&painter);
    }
    // Frames until the worker has nothing left to draw.
    bool settle()
    {
        for (int i = 0; i < 200; ++i) {
            draw();
            if (!item.baseBusy()) return true;
            QTest::qWait(20);
        }
        return false;
    }
};

class TestMapItem : public QObject {
    Q_OBJECT
    FixtureServer m_server;
    const QString kTemplate = QStringLiteral("https://tiles.example.org/{z}/{x}/{y}.png");

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        QVERIFY(m_server.setRoutes(QJsonArray{
            QJsonObject{{"host", "tiles.example.org"}, {"path", "/3/2/3.png"}, {"file", "tiles/red.png"}},
        }));
    }

    void tilesAreFetchedOnceAndKeptOnDisk()
    {
        TestPlatform p(m_server.prefix());
        m_server.clearLog();
        {
            tw::TileLayer layer(*p, kTemplate);
            QSignalSpy arrived(&layer, &tw::TileLayer::tileArrived);
            QVERIFY(!layer.tile(3, 2, 3));
            QVERIFY(!layer.tile(3, 2, 3)); // asked for once while it travels
            QTRY_COMPARE(arrived.count(), 1);
            const QImage* image = layer.tile(3, 2, 3);
            QVERIFY(image);
            QCOMPARE(image->size(), QSize(256, 256));
            // A tile that is not there is not asked for again.
            QVERIFY(!layer.tile(3, 1, 1));
            QTest::qWait(200);
            QVERIFY(!layer.tile(3, 1, 1));
            // Out of range: nothing is asked.
            QVERIFY(!layer.tile(3, 8, 0));
            QVERIFY(!layer.tile(-1, 0, 0));
        }
        QCOMPARE(m_server.log().size(), 2);
        tw::TileLayer again(*p, kTemplate);
        QVERIFY(again.tile(3, 2, 3)); // from the disk cache
        QCOMPARE(m_server.log().size(), 2);
    }

    void theMapDrawsItsTiles()
    {
        TestPlatform p(m_server.prefix());
        tw::TileLayer layer(*p, kTemplate);
        tw::MapModel model;
        tw::MapItem item;
        item.setSize(QSizeF(256, 256));
        item.setModelObject(&model);
        item.setTileLayer(&layer);
        // Zoom 3: the centre of tile (2, 3) is at about 40.98 N, 90 W.
        const double span = 2 * tw::Mercator::kHalfWorld / 8 * std::cos(40.98 * M_PI / 180);
        model.setRegion({tw::GeoPoint{40.979898, -90.0}, span, span}, false);
        QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
        auto draw = [&] {
            QPainter painter(&image);
            item.paint(&painter);
        };
        draw();
        QSignalSpy arrived(&layer, &tw::TileLayer::tileArrived);
        QTRY_COMPARE(arrived.count(), 1);
        draw();
        QCOMPARE(image.pixelColor(128, 128), QColor(200, 30, 30));
    }

    // The base map comes in tiles drawn by a worker. The first frame draws
    // what it needs; panning shows tiles at hand; a new zoom shows the last
    // one's tiles scaled in its first frame and draws nothing itself. Land
    // and water land on the right pixels across the date line too.
    void theBaseMapIsDrawnInTilesOffTheFrame()
    {
        PhoneMap m;
        tw::MapModel& model = m.model;
        tw::MapItem& item = m.item;
        QImage& image = m.image;
        const auto draw = [&m] { m.draw(); };
        const auto settle = [&m] { return m.settle(); };
        const QColor land(242, 239, 233), water(170, 211, 223);
        // Block Island Sound: Montauk Point is land.
        model.setRegion({tw::GeoPoint{41.3, -71.5}, 160934.4, 160934.4}, false);
        draw();
        QCOMPARE(item.baseRenders(), 1);
        QVERIFY(item.baseComplete());
        const QPointF montauk = item.pointAt(41.06, -71.94);
        QCOMPARE(image.pixelColor(montauk.toPoint()), land);
        QVERIFY(settle());
        const int drawn = item.baseRenders();
        for (int i = 0; i < 20; ++i) {
            model.pan(QPointF(3, 1));
            draw();
            QVERIFY(item.baseComplete());
        }
        QCOMPARE(item.baseRenders(), drawn);

        model.zoom(1.5, QPointF(195, 422));
        draw();
        QCOMPARE(item.baseRenders(), drawn); // nothing drawn in the frame
        QVERIFY(!item.baseComplete());
        QCOMPARE(image.pixelColor(item.pointAt(41.06, -71.94).toPoint()), land); // the last zoom, scaled
        QVERIFY(settle());
        QVERIFY(item.baseComplete());
        QVERIFY(item.baseRenders() > drawn);

        // Chukotka on both sides of 180: land colour left and right of the middle.
        model.setRegion({tw::GeoPoint{67.5, 180.0}, 300000, 300000}, false);
        QVERIFY(settle());
        QCOMPARE(image.pixelColor(150, 422), land);
        QCOMPARE(image.pixelColor(240, 422), land);
        // Lake Superior is water, the shore north of it land.
        model.setRegion({tw::GeoPoint{47.7, -87.5}, 30000, 30000}, false);
        QVERIFY(settle());
        QCOMPARE(image.pixelColor(195, 422), water);
    }

    // Overlays drawn into the tiles: a new set shows once its tiles are
    // drawn, over the old picture meanwhile.
    void overlaysRedrawTheTiles()
    {
        PhoneMap m;
        tw::MapModel& model = m.model;
        QImage& image = m.image;
        const auto draw = [&m] { m.draw(); };
        // Open ocean, off the lines of the graticule an empty sea shows.
        model.setRegion({tw::GeoPoint{30.3, -60.3}, 500000, 500000}, false);
        draw();
        const QColor water(170, 211, 223);
        QCOMPARE(image.pixelColor(195, 422), water);
        tw::MapPolygon square;
        square.points = {{29.5, -60.5}, {30.5, -60.5}, {30.5, -59.5}, {29.5, -59.5}};
        square.style = tw::PolygonStyle{0xffff0000u, 0xff000000u, 1};
        model.addOverlay(square);
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                draw();
                return image.pixelColor(195, 422) == QColor(255, 0, 0);
            }(),
            5000);
    }

    void scaleBarAndPosition_data()
    {
        QTest::addColumn<double>("metersPerPoint");
        QTest::addColumn<double>("latitude");
        QTest::addColumn<QString>("text");
        QTest::newRow("harbour") << 20.0 << 42.0 << "0.5 nm";
        QTest::newRow("a hundred miles") << 550.0 << 41.3 << "20 nm";
        QTest::newRow("the country") << 16500.0 << 41.3 << "500 nm";
        QTest::newRow("at the equator") << 1852.0 << 0.0 << "100 nm";
    }
    void scaleBarAndPosition()
    {
        QFETCH(double, metersPerPoint);
        QFETCH(double, latitude);
        QFETCH(QString, text);
        const auto bar = tw::MapItem::scaleBarFor(metersPerPoint, latitude, 100);
        QCOMPARE(bar.text, text);
        // The bar is as long as its distance on the ground, and not longer than asked.
        const double ground = metersPerPoint * std::cos(latitude * M_PI / 180.0);
        QVERIFY(bar.points <= 100.0 + 1e-9 && bar.points > 40);
        QCOMPARE(qRound(bar.points * ground / 1852.0 * 1000), qRound(text.section(' ', 0, 0).toDouble() * 1000));
    }

    void positionsInDegreesAndMinutes_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<QString>("text");
        QTest::newRow("Woods Hole") << 41.5 << -70.7 << QStringLiteral("41\u00b030.000\u2032N 070\u00b042.000\u2032W");
        QTest::newRow("south and east") << -14.28 << 170.5
                                        << QStringLiteral("14\u00b016.800\u2032S 170\u00b030.000\u2032E");
        QTest::newRow("a minute that rounds up")
            << 10.99999999 << -0.00001 << QStringLiteral("11\u00b000.000\u2032N 000\u00b000.001\u2032W");
        QTest::newRow("past the date line")
            << 52.0 << 182.0 << QStringLiteral("52\u00b000.000\u2032N 178\u00b000.000\u2032W");
    }
    void positionsInDegreesAndMinutes()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(QString, text);
        QCOMPARE(tw::MapItem::positionText(lat, lon), text);
    }

    // A pin of a higher layer is drawn above a lower one added after it;
    // when the two would cover each other they are set a pin apart, and
    // pins of one layer stay where they are.
    void pinsOfTwoLayersNeverHideEachOther_data()
    {
        QTest::addColumn<double>("apartDegrees"); // west to east, of the tide pin from the forecast pin
        QTest::newRow("the same point") << 0.0;
        QTest::newRow("a few points apart") << 0.01;
    }
    void pinsOfTwoLayersNeverHideEachOther()
    {
        QFETCH(double, apartDegrees);
        tw::MapModel model;
        tw::MapItem item;
        item.setSize(QSizeF(390, 400));
        item.setModelObject(&model);
        item.setScaleBar(false);
        model.setRegion({tw::GeoPoint{45, -85}, 200000, 200000}, false);
        tw::CustomAnnotation forecast, tide, other;
        forecast.coordinate = {45, -85};
        forecast.type = "Buoy";
        tide.coordinate = {45, -85 + apartDegrees};
        tide.type = "Tide";
        other.coordinate = {45.3, -85.3};
        other.type = "Tide";
        item.setViewProvider([](const tw::CustomAnnotation& a) {
            tw::CustomAnnotationView v;
            v.image = a.type == "Tide" ? "redButton" : "yellowButton";
            v.layer = a.type == "Tide" ? 0 : 1;
            return v;
        });
        model.addAnnotation(forecast);
        model.addAnnotation(tide); // added last, yet below
        model.addAnnotation(other);
        QImage image(390, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            item.paint(&painter);
        }
        auto yellow = [](QRgb c) { return qRed(c) > 200 && qGreen(c) > 170 && qBlue(c) < 90; };
        auto red = [](QRgb c) { return qRed(c) > 180 && qGreen(c) < 80 && qBlue(c) < 80; };
        const QPointF f = model.pointForCoordinate(forecast.coordinate);
        const QPointF t = model.pointForCoordinate(tide.coordinate);
        // Both show, side by side, across the row through them.
        const QPointF middle = (f + t) / 2;
        int yellows = 0, reds = 0;
        for (int dx = -24; dx <= 24; ++dx) {
            const QRgb c = image.pixel(int(middle.x()) + dx, int(middle.y()));
            yellows += yellow(c) ? 1 : 0;
            reds += red(c) ? 1 : 0;
        }
        QVERIFY2(yellows >= 8 && reds >= 8, qPrintable(QStringLiteral("%1 %2").arg(yellows).arg(reds)));
        // A pin alone stays on its point.
        QVERIFY(red(image.pixel(model.pointForCoordinate(other.coordinate).toPoint())));
    }

    // Pins of one look that would overlap show as one with a count; a tap
    // on it zooms in until they stand apart. Another look, or the picked
    // pin on its higher layer, is never swallowed.
    void overlappingPinsShowAsOneUntilZoomedIn()
    {
        tw::MapModel model;
        tw::MapItem item;
        item.setSize(QSizeF(390, 400));
        item.setModelObject(&model);
        model.setRegion({tw::GeoPoint{45, -85}, 200000, 200000}, false);
        struct Pin {
            double lon;
            const char* image;
            int layer;
        };
        // About 7.7 points a 0.05 degrees at this scale.
        const QList<Pin> pins{{-85.0, "yellowButton", 0}, {-85.05, "yellowButton", 0}, {-85.1, "yellowButton", 0},
                              {-84.85, "redButton", 0},   {-85.25, "greenButton", 1},  {-84.0, "yellowButton", 0}};
        for (const Pin& p : pins) {
            tw::CustomAnnotation a;
            a.coordinate = {45, p.lon};
            a.name = p.image;
            a.title = "station";
            a.number = QString::number(p.layer);
            model.addAnnotation(a);
        }
        item.setViewProvider([](const tw::CustomAnnotation& a) {
            tw::CustomAnnotationView v;
            v.image = a.name;
            v.layer = a.number.toInt();
            v.canShowCallout = true;
            return v;
        });
        auto counts = [&item] {
            QList<int> out;
            for (const QVariant& p : item.drawnPins()) out.append(p.toMap().value("count").toInt());
            return out;
        };
        QCOMPARE(counts(), (QList<int>{1, 1, 1, 1, 1, 1})); // off by default
        item.setClusterPins(true);
        QCOMPARE(counts(), (QList<int>{3, 1, 1, 1}));
        // The picked pin is drawn last: on top.
        QCOMPARE(item.drawnPins().last().toMap().value("index").toInt(), 4);
        QSignalSpy selected(&item, &tw::MapItem::annotationSelected);
        item.handleTap(model.pointForCoordinate({45, -85.0}));
        QCOMPARE(selected.count(), 0);
        QCOMPARE(model.region().spanEastWestMeters, 200000.0 / 3);
        QCOMPARE(counts(), (QList<int>{1, 1, 1, 1, 1, 1}));
        // Zoomed in, a tap on a pin opens it as before.
        item.handleTap(model.pointForCoordinate({45, -85.1}));
        QCOMPARE(selected.count(), 1);
    }

    // A view of open sea gets lines of latitude and longitude; a pin in
    // view, or land, and it has none unless asked for.
    void openSeaShowsTheGraticule_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<bool>("pin");
        QTest::addColumn<bool>("lines");
        QTest::newRow("mid Atlantic") << 35.5 << -47.5 << false << true;
        QTest::newRow("mid Atlantic with a pin") << 35.5 << -47.5 << true << false;
        QTest::newRow("Cape Cod Bay") << 41.5 << -70.5 << false << false;
    }
    void openSeaShowsTheGraticule()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(bool, pin);
        QFETCH(bool, lines);
        tw::MapModel model;
        tw::MapItem item;
        item.setSize(QSizeF(390, 400));
        item.setModelObject(&model);
        item.setScaleBar(false);
        model.setRegion({tw::GeoPoint{latitude, longitude}, 200000, 200000}, false);
        if (pin) {
            tw::CustomAnnotation a;
            a.coordinate = {latitude + 0.2, longitude - 0.4};
            model.addAnnotation(a);
        }
        auto linePixels = [&] {
            QImage image(390, 400, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            item.paint(&painter);
            painter.end();
            // Along the meridian half a degree east of the centre, away
            // from the pin.
            const QPointF on = model.pointForCoordinate({latitude - 0.3, longitude + 0.5});
            int dark = 0;
            for (int dx = -1; dx <= 1; ++dx) dark += qBlue(image.pixel(int(on.x()) + dx, int(on.y()))) < 200 ? 1 : 0;
            return dark;
        };
        if (!lines)
            QCOMPARE(linePixels(), 0);
        else
            QVERIFY(linePixels() > 0);
        item.setGraticule(true);
        QVERIFY(linePixels() > 0);
    }

    // The map goes no closer than the shorelines support, and says so; a
    // tile layer lifts the limit.
    void noCloserThanTheShorelines()
    {
        tw::MapModel model;
        tw::MapItem item;
        item.setSize(QSizeF(390, 400));
        item.setModelObject(&model);
        const double finest = tw::LandBands::kFinestGroundMetersPerPoint;
        QCOMPARE(model.finestGroundMetersPerPoint(), finest);
        model.setRegion({tw::GeoPoint{37.8, -122.45}, 3000, 3000}, false);
        QCOMPARE(model.region().spanEastWestMeters, finest * 390);
        QCOMPARE(model.region().center.latitude, 37.8);
        QVERIFY(model.atFinestZoom());
        const double before = model.region().spanEastWestMeters;
        model.zoom(2, QPointF(100, 100));
        QCOMPARE(model.region().spanEastWestMeters, before);
        // A pan at the limit keeps the scale, north or south: no new scale
        // to draw in every frame.
        const double scale = model.metersPerPoint();
        model.pan(QPointF(0, 300));
        QCOMPARE(model.metersPerPoint(), scale);
        model.pan(QPointF(0, -600));
        QCOMPARE(model.metersPerPoint(), scale);
        model.zoom(0.5, QPointF(100, 100));
        QVERIFY(!model.atFinestZoom());
        // A wider view at the same spans would be closer: widened too.
        model.setRegion({tw::GeoPoint{37.8, -122.45}, finest * 100, finest * 390}, false);
        model.setViewSize(QSizeF(820, 400));
        QCOMPARE(model.region().spanEastWestMeters, finest * 820);
        TestPlatform p(m_server.prefix());
        tw::TileLayer layer(*p, kTemplate);
        item.setTileLayer(&layer);
        QCOMPARE(model.finestGroundMetersPerPoint(), 0.0);
        model.setRegion({tw::GeoPoint{37.8, -122.45}, 3000, 3000}, false);
        QCOMPARE(model.region().spanEastWestMeters, 3000.0);
        QVERIFY(!model.atFinestZoom());
    }

    void calloutsWhereAsked()
    {
        tw::MapModel model;
        tw::MapItem item;
        item.setSize(QSizeF(390, 400));
        item.setModelObject(&model);
        model.setRegion({tw::GeoPoint{45, -85}, 200000, 200000}, false);
        tw::CustomAnnotation plain, station;
        plain.coordinate = {45.3, -85.3};
        plain.type = "Buoy";
        station.coordinate = {45, -85};
        station.title = "45007 South Michigan";
        item.setViewProvider([](const tw::CustomAnnotation& a) {
            tw::CustomAnnotationView v;
            v.image = a.title.isEmpty() ? "yellowButton" : "greenButton";
            v.canShowCallout = !a.title.isEmpty();
            v.rightCalloutImage = "rightArrow";
            return v;
        });
        model.addAnnotation(plain);
        model.addAnnotation(station);
        QSignalSpy tapped(&item, &tw::MapItem::tapped);
        QSignalSpy selected(&item, &tw::MapItem::annotationSelected);
        QSignalSpy accessory(&item, &tw::MapItem::calloutAccessoryTapped);

        // A pin without a callout: the tap goes to the map.
        item.handleTap(model.pointForCoordinate(plain.coordinate));
        QCOMPARE(tapped.count(), 1);
        QCOMPARE(item.selectedAnnotation(), -1);

        // A pin with one: selected, its callout drawn above it.
        const QPointF pin = model.pointForCoordinate(station.coordinate);
        item.handleTap(pin);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(item.selectedAnnotation(), 1);
        QCOMPARE(tapped.count(), 1);
        QImage image(390, 400, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&image);
            item.paint(&painter);
        }
        QCOMPARE(image.pixelColor(int(pin.x()), int(pin.y()) - 40), QColor(Qt::white));

        // Its accessory, at the callout's right end.
        int hit = -1;
        for (int x = int(pin.x()); x < 390 && hit < 0; ++x) {
            item.handleTap(QPointF(x, pin.y() - 37));
            if (accessory.count()) hit = x;
        }
        QVERIFY(hit > pin.x());
        QCOMPARE(accessory.first().first().toInt(), 1);

        // Elsewhere: the callout closes and the map has its tap.
        item.handleTap(QPointF(10, 390));
        QCOMPARE(item.selectedAnnotation(), -1);
        QCOMPARE(tapped.count(), 2);
    }
};

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    TestMapItem t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_map_item.moc"
