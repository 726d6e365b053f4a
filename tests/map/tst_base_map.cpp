// The base map's data: the world at the widest band, US waters at the
// finest, lakes as water and islands in lakes as land (checked against
// points whose land or water GMT's own GSHHG test gives), and bytes that
// cannot be read.
#include "map/BaseMap.h"
#include "map/LandBands.h"
#include "map/LandForView.h"

#include <QJsonArray>

#include <QGuiApplication>
#include <QtTest>

using tw::BaseMap;

class TestBaseMap : public QObject {
    Q_OBJECT
private slots:
    void everyBandLoads()
    {
        for (int b = 0; b < BaseMap::kBands; ++b) QVERIFY2(BaseMap::shared().band(b), qPrintable(QString::number(b)));
        // The widest band covers the whole world.
        for (double lon : {-180.0, -50.0, 0.0, 179.9})
            for (double lat : {-89.0, 0.0, 89.0}) QVERIFY(BaseMap::shared().covers(0, lat, lon));
    }

    void landAndWater_data()
    {
        QTest::addColumn<int>("band");
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<bool>("land");
        // The widest band: no cut at the equator, at 50 W or at 180.
        QTest::newRow("Amazon north of the equator") << 0 << 0.5 << -60.0 << true;
        QTest::newRow("Amazon south of the equator") << 0 << -0.5 << -60.0 << true;
        QTest::newRow("Congo north") << 0 << 0.5 << 20.0 << true;
        QTest::newRow("Congo south") << 0 << -0.5 << 20.0 << true;
        QTest::newRow("Borneo north") << 0 << 0.5 << 114.0 << true;
        QTest::newRow("Borneo south") << 0 << -0.5 << 114.0 << true;
        QTest::newRow("Brazil west of 50 W") << 0 << -10.0 << -50.5 << true;
        QTest::newRow("Brazil east of 50 W") << 0 << -10.0 << -49.5 << true;
        QTest::newRow("Greenland west of 50 W") << 0 << 72.0 << -50.5 << true;
        QTest::newRow("Greenland east of 50 W") << 0 << 72.0 << -49.5 << true;
        QTest::newRow("Chukotka west of 180") << 0 << 67.5 << 179.5 << true;
        QTest::newRow("Chukotka east of 180") << 0 << 67.5 << -179.5 << true;
        QTest::newRow("Europe") << 0 << 48.0 << 2.0 << true;
        QTest::newRow("Antarctica") << 0 << -80.0 << 0.0 << true;
        QTest::newRow("Atlantic at the equator") << 0 << 0.0 << -30.0 << false;
        QTest::newRow("Pacific at the equator") << 0 << 0.0 << -170.0 << false;
        QTest::newRow("North Atlantic") << 0 << 30.0 << -40.0 << false;
        // Lakes are water, islands in lakes land, in every band.
        for (int b = 0; b < BaseMap::kBands; ++b) {
            const QByteArray n = " (band " + QByteArray::number(b) + ")";
            QTest::newRow("Lake Superior" + n) << b << 47.7 << -87.5 << false;
            QTest::newRow("Lake Michigan" + n) << b << 43.5 << -87.0 << false;
            QTest::newRow("Lake Huron" + n) << b << 44.8 << -82.5 << false;
            QTest::newRow("Lake Erie" + n) << b << 42.2 << -81.2 << false;
            QTest::newRow("Lake Ontario" + n) << b << 43.6 << -77.8 << false;
            QTest::newRow("Isle Royale, in Lake Superior" + n) << b << 48.1 << -88.6 << true;
            QTest::newRow("Manitoulin Island, in Lake Huron" + n) << b << 45.9 << -82.5 << true;
        }
        for (int b = 1; b < BaseMap::kBands; ++b)
            QTest::newRow("Lake Okeechobee (band " + QByteArray::number(b) + ")") << b << 26.95 << -80.83 << false;
        // Harbour scale.
        QTest::newRow("Boston Common") << 3 << 42.355 << -71.066 << true;
        QTest::newRow("Boston Harbor") << 3 << 42.345 << -70.99 << false;
        QTest::newRow("Honolulu") << 3 << 21.31 << -157.86 << true;
        QTest::newRow("off Honolulu") << 3 << 21.28 << -157.87 << false;
        QTest::newRow("San Juan") << 3 << 18.45 << -66.1 << true;
        QTest::newRow("San Juan Bay") << 3 << 18.48 << -66.12 << false;
        QTest::newRow("Guam") << 3 << 13.45 << 144.75 << true;
        QTest::newRow("off Guam") << 3 << 13.45 << 144.6 << false;
        QTest::newRow("Tutuila, American Samoa") << 3 << -14.32 << -170.75 << true;
        QTest::newRow("Pago Pago harbour") << 3 << -14.28 << -170.70 << false;
        QTest::newRow("Key West") << 3 << 24.555 << -81.78 << true;
        QTest::newRow("Anchorage") << 3 << 61.2 << -150.0 << true;
        QTest::newRow("Kiska, past the date line") << 3 << 52.03 << 177.55 << true;
        // On a tile's edge, and a rounding off it: the tile the point falls in.
        QTest::newRow("Kansas on a tile corner") << 3 << 38.5 << -98.0 << true;
        QTest::newRow("Kansas a rounding below a tile edge") << 3 << 38.49999999999999 << -98.0 << true;
        QTest::newRow("Kansas a rounding west of a tile edge") << 3 << 38.4 << -98.00000000000001 << true;
        QTest::newRow("the Atlantic on a tile corner") << 3 << 37.0 << -73.5 << false;
    }
    void landAndWater()
    {
        QFETCH(int, band);
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(bool, land);
        QVERIFY(BaseMap::shared().covers(band, lat, lon));
        QCOMPARE(BaseMap::shared().isLand(band, lat, lon), land);
    }

    // A tile's even-odd rings become polygons with holes: an island in a
    // lake in an island is a polygon of its own; rings close and turn as
    // GeoJSON asks.
    void ringsBecomePolygons()
    {
        using Ring = tw::LandBands::Ring;
        const Ring island{{0, 0}, {0, 10}, {10, 10}, {10, 0}}; // clockwise as given
        const Ring lake{{2, 2}, {8, 2}, {8, 8}, {2, 8}};       // counter-clockwise as given
        const Ring islet{{4, 4}, {4, 6}, {6, 6}, {6, 4}};
        const Ring apart{{20, 0}, {21, 0}, {21, 1}};
        const auto polygons = tw::LandForView::polygonsOf({lake, islet, island, apart, Ring{{1, 1}, {2, 2}}});
        QCOMPARE(polygons.size(), 3);
        auto area = [](const Ring& r) {
            double sum = 0;
            for (qsizetype i = 0, j = r.size() - 1; i < r.size(); j = i++)
                sum += r[j].x() * r[i].y() - r[i].x() * r[j].y();
            return sum / 2;
        };
        for (const auto& polygon : polygons) {
            for (const Ring& ring : polygon) QCOMPARE(ring.first(), ring.last());
            QVERIFY(area(polygon.first()) > 0);
            for (qsizetype h = 1; h < polygon.size(); ++h) QVERIFY(area(polygon[h]) < 0);
        }
        // The island holds the lake as its hole; the islet and the far
        // triangle stand alone.
        QList<int> sizes;
        for (const auto& polygon : polygons) sizes.append(int(polygon.size()));
        std::sort(sizes.begin(), sizes.end());
        QCOMPARE(sizes, (QList<int>{1, 1, 2}));
        for (const auto& polygon : polygons)
            if (polygon.size() == 2) QCOMPARE(std::abs(area(polygon[1])), 36.0);
    }

    // Shore figures count the shore in the view: not the cuts along the
    // tiles' edges, not a segment wholly outside.
    void shoreFiguresLeaveOutTheTileEdges()
    {
        using Ring = tw::LandBands::Ring;
        // A tile 0.125 degrees: its west edge at -71.0. A step, a slope, the
        // cut along the edge, and a segment far outside the box.
        const Ring ring{{-71.0, 42.30},  {-70.99, 42.30}, {-70.99, 42.31},
                        {-70.98, 42.32}, {-70.90, 42.40}, {-71.0, 42.40}};
        const auto s =
            tw::LandForView::shorelineOf({ring}, QRectF(QPointF(-71.0, 42.29), QPointF(-70.95, 42.33)), 0.125);
        // In the box: (-71,42.30)-(-70.99,42.30) flat, then up, then the
        // slope, then the slope out of the box; the closing cut is an edge.
        QCOMPARE(s.segments, 4);
        QCOMPARE(s.axisAligned, 2);
        QVERIFY(s.medianMeters > 800 && s.medianMeters < 1500);
    }

    // The land of a real view: Boston's land is in a polygon and not in its
    // holes, the harbour in none; a view closer than the map allows is the
    // closest it allows.
    void theLandOfAView()
    {
        const auto v = tw::LandForView::of(42.34, -71.0, 3000, QSizeF(390, 390));
        QVERIFY(v.finestZoom);
        QCOMPARE(v.band, 3);
        QCOMPARE(v.spanMeters, 390 * tw::LandBands::kFinestGroundMetersPerPoint);
        QVERIFY(v.shoreline.segments > 100);
        QVERIFY(v.shoreline.axisAligned <= v.shoreline.segments);
        auto land = [&v](double lat, double lon) {
            int in = 0;
            for (const auto& polygon : v.polygons) {
                bool inside = false;
                for (qsizetype r = 0; r < polygon.size(); ++r) {
                    bool here = false;
                    const auto& ring = polygon[r];
                    for (qsizetype i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
                        if ((ring[i].y() > lat) != (ring[j].y() > lat) &&
                            lon < (ring[j].x() - ring[i].x()) * (lat - ring[i].y()) / (ring[j].y() - ring[i].y()) +
                                      ring[i].x())
                            here = !here;
                    if (r == 0)
                        inside = here;
                    else if (here)
                        inside = false;
                }
                in += inside ? 1 : 0;
            }
            return in;
        };
        QCOMPARE(land(42.3550, -71.0656), 1); // Boston Common
        QCOMPARE(land(42.3380, -70.9800), 0); // President Roads
        const QJsonObject json = v.toGeoJson();
        QCOMPARE(json["type"].toString(), QStringLiteral("FeatureCollection"));
        QCOMPARE(json["features"].toArray().size(), v.polygons.size());
        QCOMPARE(json["features"].toArray().first()["geometry"]["type"].toString(), QStringLiteral("Polygon"));
        QVERIFY(json["view"]["finestZoom"].toBool());
    }

    // Whether a view may show land, from the world band: open sea, coasts,
    // the date line, and a view too big to check.
    void landInAView_data()
    {
        QTest::addColumn<QRectF>("box"); // degrees: west, south, width, height
        QTest::addColumn<bool>("land");
        QTest::newRow("mid Atlantic") << QRectF(-50, 35, 5, 3) << false;
        QTest::newRow("mid Pacific") << QRectF(-150, 25, 6, 4) << false;
        QTest::newRow("Massachusetts Bay") << QRectF(-71, 42, 1, 1) << true;
        QTest::newRow("the Aleutians across the date line") << QRectF(178, 51, 5, 2) << true;
        QTest::newRow("the same, west of it") << QRectF(-182, 51, 5, 2) << true;
        QTest::newRow("the world") << QRectF(-180, -80, 360, 160) << true;
        QTest::newRow("empty") << QRectF(-50, 35, 0, 0) << false;
    }
    void landInAView()
    {
        QFETCH(QRectF, box);
        QFETCH(bool, land);
        QCOMPARE(tw::LandBands::shared().mayHaveLandIn(0, box), land);
    }

    // Far from the water is land; near the shore counts as water, on both
    // sides of the drawn shoreline.
    void nearTheShoreCountsAsWater()
    {
        const tw::LandBands& bands = tw::LandBands::shared();
        constexpr double shore = 463.0;
        QVERIFY(bands.isLandAwayFromShore(38.5, -98.0, shore));
        QVERIFY(bands.isLandAwayFromShore(40.5, -77.5, shore)); // Pennsylvania
        QVERIFY(!bands.isLandAwayFromShore(37.0, -73.5, shore));
        QVERIFY(!bands.isLandAwayFromShore(47.7, -87.5, shore)); // Lake Superior
        QVERIFY(bands.isLandAwayFromShore(48.1, -88.6, shore));  // inside Isle Royale
        QVERIFY(!bands.isLandAwayFromShore(std::nan(""), -98.0, shore));
        QVERIFY(!bands.isLandAwayFromShore(89.9, 0.0, shore));
        // Westward from Lake Michigan into Chicago: the first land, then
        // 200 m and 2 km on.
        const double lat = 41.85;
        const double metresPerDegree = 111320.0 * std::cos(lat * M_PI / 180.0);
        double lon = -87.55;
        QVERIFY(!bands.isLand(3, lat, lon));
        while (!bands.isLand(3, lat, lon) && lon > -87.8) lon -= 10.0 / metresPerDegree;
        QVERIFY2(lon > -87.8, "no shore found");
        QVERIFY(!bands.isLandAwayFromShore(lat, lon, shore));
        QVERIFY(!bands.isLandAwayFromShore(lat, lon - 200.0 / metresPerDegree, shore));
        QVERIFY(bands.isLandAwayFromShore(lat, lon - 2000.0 / metresPerDegree, shore));
        // A wider allowance reaches further in.
        QVERIFY(!bands.isLandAwayFromShore(lat, lon - 2000.0 / metresPerDegree, 2500.0));
    }

    void finestBandCoversUsWatersOnly_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lon");
        QTest::addColumn<bool>("covered");
        QTest::newRow("Boston") << 42.33 << -70.98 << true;
        QTest::newRow("Duluth") << 46.75 << -92.1 << true;
        QTest::newRow("Seattle") << 47.6 << -122.4 << true;
        QTest::newRow("Key West") << 24.55 << -81.8 << true;
        QTest::newRow("Honolulu") << 21.3 << -157.85 << true;
        QTest::newRow("Kodiak") << 57.8 << -152.4 << true;
        QTest::newRow("Attu, western Aleutians") << 52.9 << 173.1 << true;
        QTest::newRow("San Juan") << 18.47 << -66.1 << true;
        QTest::newRow("Guam") << 13.45 << 144.75 << true;
        QTest::newRow("Pago Pago") << -14.28 << -170.7 << true;
        QTest::newRow("Europe") << 48.0 << 2.0 << false;
        QTest::newRow("Rio de Janeiro") << -22.9 << -43.2 << false;
    }
    void finestBandCoversUsWatersOnly()
    {
        QFETCH(double, lat);
        QFETCH(double, lon);
        QFETCH(bool, covered);
        QCOMPARE(BaseMap::shared().covers(BaseMap::kBands - 1, lat, lon), covered);
    }

    void unreadableBytesGiveNothing()
    {
        QFile f(":/basemap/band1.bin");
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll();
        QVERIFY(BaseMap::parse(whole));
        for (qsizetype cut : {qsizetype(0), qsizetype(3), qsizetype(10), whole.size() / 2, whole.size() - 1})
            QVERIFY(!BaseMap::parse(whole.left(cut)));
        QVERIFY(!BaseMap::parse(QByteArray("TWB2") + whole.mid(4)));
        // A tile's bytes cut or filled with junk decode to nothing, never past the end.
        const QByteArray junk(64, '\xff');
        QVERIFY(BaseMap::decodeTile(junk, 0, junk.size()).isEmpty());
        QVERIFY(BaseMap::decodeTile(junk, 60, 100).isEmpty());
        QVERIFY(BaseMap::decodeTile(QByteArray("\x01\x05\x02", 3), 0, 3).isEmpty());
    }
};

QTEST_MAIN(TestBaseMap)
#include "tst_base_map.moc"
