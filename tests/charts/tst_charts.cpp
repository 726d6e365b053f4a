// The drawing every chart shares: automatic ticks, where a touch lands, and
// what the painter puts where.
#include "TestPlatform.h"
#include "buoy/BuoyTrendChart.h"
#include "charts/Chart.h"
#include "charts/ChartModel.h"
#include "charts/ChartPainter.h"
#include "tides/TideCharts.h"
#include "tides/TidePredictions.h"

#include <QImage>
#include <QPainter>
#include <QTimeZone>
#include <QtTest>
#include <algorithm>

using namespace tw;

namespace {

// A rising line over hours 0 to 23, heights 1 to 4.
Chart risingChart()
{
    Chart c;
    c.x = {0, 23};
    c.y = {0, 6};
    for (int i = 0; i < 30; ++i) c.points.append(QPointF(i, 1 + 3.0 * i / 29));
    c.areaFill = {211, 0, 69, 0.5};
    c.symbol = {4, {135, 206, 255, 1}, std::nullopt, std::nullopt};
    return c;
}

QColor over(const ChartColor& c, QColor under)
{
    const double a = c.a;
    return QColor(int(std::lround(c.r * a + under.red() * (1 - a))),
                  int(std::lround(c.g * a + under.green() * (1 - a))),
                  int(std::lround(c.b * a + under.blue() * (1 - a))));
}

bool near(QColor a, QColor b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// The chart painted on white.
QImage rendered(const Chart& c, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    paintChart(p, c, size);
    return image;
}

// Twelve reports ten minutes apart from 10:00: every label five characters
// wide ("10:00" ... "11:50"), the trend's widest.
QVariantList tenMinuteHistory()
{
    QVariantList history;
    const QDateTime first(QDate(2018, 9, 25), QTime(10, 0), QTimeZone::utc());
    for (int i = 0; i < 12; ++i)
        history.append(QVariantMap{{"date", first.addSecs(600 * i)},
                                   {"sigWvHt", 2.5f + float(i % 4)},
                                   {"sigWvPer", 7.0f},
                                   {"sigWvDir", 101.0f}});
    return history;
}

// The three charts of the window, as their screens build them.
QList<QPair<QString, Chart>> windowCharts()
{
    const QList<TidePrediction> day =
        predictionsOf(decodeTidePredictions(readFixture("coops/predictions_h_8679598.json")));
    const QList<TidePrediction> week =
        predictionsOf(decodeTidePredictions(readFixture("coops/predictions_h_week_demo.json")));
    QList<QPair<QString, Chart>> charts;
    charts.append({"trend", buoyTrendChart(tenMinuteHistory(), 13.56f, 4.0f, 0)});
    charts.append({"station tides", stationTideChart(day, "14")});
    for (int n = 1; n <= 7; ++n) charts.append({QStringLiteral("day %1").arg(n), dayTideChart(week, n)});
    return charts;
}

// The ink rows of a strip of an image: the first and last row with a pixel
// darker than light grey.
QPair<int, int> inkRows(const QImage& image, const QRect& strip)
{
    int first = -1, last = -1;
    for (int y = strip.top(); y <= strip.bottom(); ++y)
        for (int x = strip.left(); x <= strip.right(); ++x)
            if (image.pixelColor(x, y).lightness() < 160) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    return {first, last};
}

} // namespace

class TestCharts : public QObject {
    Q_OBJECT
private slots:
    void automaticTicks_data()
    {
        QTest::addColumn<double>("location");
        QTest::addColumn<double>("length");
        QTest::addColumn<QList<double>>("ticks");
        QTest::newRow("a day of hours") << 0.0 << 23.0 << QList<double>{0, 5, 10, 15, 20};
        QTest::newRow("heights -1.4 to 6.2") << -1.4 << 7.6 << QList<double>{0, 2, 4, 6};
        QTest::newRow("heights 0 to 6.1") << 0.0 << 6.1 << QList<double>{0, 2, 4, 6};
        QTest::newRow("a flat day: -1 to 1, whole numbers only") << -1.0 << 2.0 << QList<double>{-1, 0, 1};
        QTest::newRow("wide") << 0.0 << 400.0 << QList<double>{0, 100, 200, 300, 400};
        QTest::newRow("nothing") << 0.0 << 0.0 << QList<double>{};
        QTest::newRow("not a number") << qQNaN() << 3.0 << QList<double>{};
        QTest::newRow("infinite") << 0.0 << qInf() << QList<double>{};
    }
    void automaticTicks()
    {
        QFETCH(double, location);
        QFETCH(double, length);
        QFETCH(QList<double>, ticks);
        QCOMPARE(tw::automaticTicks(ChartRange{location, length}, 1), ticks);
    }

    void wholeNumbers()
    {
        QCOMPARE(wholeNumberText(2.0), QStringLiteral("2"));
        QCOMPARE(wholeNumberText(-1.0), QStringLiteral("-1"));
        QCOMPARE(wholeNumberText(-0.2), QStringLiteral("0"));
        QCOMPARE(wholeNumberText(2.6), QStringLiteral("3"));
        QCOMPARE(wholeNumberText(qInf()), QString());
    }

    void aTouchFindsTheNearestSymbolWithinTheMargin()
    {
        const Chart c = risingChart();
        const QSizeF size(400, 300);
        const ChartGeometry geo(c, size);
        const QPointF six = geo.toView(c.points[6]);
        QCOMPARE(geo.recordAt(six), std::optional<int>(6));
        // Up to the margin (20) plus half the symbol away still touches it.
        QCOMPARE(geo.recordAt(six + QPointF(0, 21.5)), std::optional<int>(6));
        QCOMPARE(geo.recordAt(six + QPointF(0, 23)), std::nullopt);
        // Between two symbols, the nearer one.
        const QPointF seven = geo.toView(c.points[7]);
        QCOMPARE(geo.recordAt(six * 0.4 + seven * 0.6), std::optional<int>(7));
        // Records past the x range are not on the chart and cannot be touched.
        QCOMPARE(geo.recordAt(geo.toView(c.points[28])), std::nullopt);
    }

    void theModelWritesTheTouchedTextIntoTheTitle()
    {
        ChartModel m;
        QSignalSpy changed(&m, &ChartModel::changed);
        Chart c = risingChart();
        QStringList texts;
        for (int i = 0; i < c.points.size(); ++i) texts << QStringLiteral("%1.234").arg(i);
        m.setChart(c, texts, QStringLiteral("%1 ft"));
        m.touch(6);
        QCOMPARE(m.title(), QStringLiteral("6.234 ft"));
        QCOMPARE(m.chart().titlePoints, 14.0);
        m.touch(99); // no such record: the title stays
        m.touch(-1);
        QCOMPARE(m.title(), QStringLiteral("6.234 ft"));
        const QPointF p = m.positionOf(3, 400, 300);
        QVERIFY(m.touchAt(p.x(), p.y(), 400, 300));
        QCOMPARE(m.title(), QStringLiteral("3.234 ft"));
        QVERIFY(!m.touchAt(2, 2, 400, 300));
        QCOMPARE(changed.size(), 3);
    }

    // A touch rings the dot and labels it with its time and height, drawn
    // inside the plot; the title, where the chart has one to write, too.
    void aTouchLabelsTheDotWithItsTimeAndHeight()
    {
        ChartModel m;
        Chart c = risingChart();
        QStringList labels;
        for (int i = 0; i < c.points.size(); ++i) labels << QStringLiteral("label %1").arg(i);
        m.setChart(c, {}, QString());
        m.setPointLabels(labels);
        QCOMPARE(m.selected(), -1);
        const QPointF p = m.positionOf(0, 400, 300);
        QVERIFY(m.touchAt(p.x(), p.y(), 400, 300));
        QCOMPARE(m.selected(), 0);
        QCOMPARE(m.selectedLabel(), QStringLiteral("label 0"));
        QVERIFY(m.title().isEmpty() || m.title() == c.title); // no title text to write
        // The label's box: inside the plot area, though the dot is on its left edge.
        const ChartGeometry geo(m.chart(), QSizeF(400, 300));
        const auto box = geo.selectedLabelBox(QSizeF(90, 14));
        QVERIFY(box);
        QVERIFY(geo.plotArea().contains(*box));
        QVERIFY(!box->contains(p)); // beside the dot, not over it
        // The label is drawn: the chart changes where the box is.
        Chart untouched = m.chart();
        untouched.selected.reset();
        const QImage before = rendered(untouched, QSize(400, 300));
        const QImage after = rendered(m.chart(), QSize(400, 300));
        QVERIFY(before.copy(box->toRect()) != after.copy(box->toRect()));
        m.touch(99);
        QCOMPARE(m.selected(), 0);
    }

    void pointLabels_data()
    {
        QTest::addColumn<QString>("utc");
        QTest::addColumn<int>("offset");
        QTest::addColumn<double>("height");
        QTest::addColumn<QString>("label");
        QTest::newRow("on the hour") << "2026-12-15T20:00:00Z" << -5 * 3600 << 4.29 << "Tue 3 PM, 4.3 ft";
        QTest::newRow("off the hour") << "2018-09-25T00:50:00Z" << -5 * 3600 << 4.592 << "Mon 7:50 PM, 4.6 ft";
        QTest::newRow("midnight, UTC") << "2022-09-13T00:00:00Z" << 0 << 0.0 << "Tue 12 AM, 0.0 ft";
        QTest::newRow("no time") << "" << 0 << 1.0 << "";
    }
    void pointLabels()
    {
        QFETCH(QString, utc);
        QFETCH(int, offset);
        QFETCH(double, height);
        QFETCH(QString, label);
        QCOMPARE(tw::pointLabel(QDateTime::fromString(utc, Qt::ISODate), offset, height, "ft"), label);
    }

    // The trend's dots say their report's time and height.
    void theTrendLabelsItsReports()
    {
        QVariantList history;
        history << QVariantMap{{"date", QDateTime::fromString("2018-09-24T18:05:00Z", Qt::ISODate)},
                               {"sigWvHt", 4.92f},
                               {"sigWvPer", 8.0f},
                               {"sigWvDir", 270.0f}};
        QCOMPARE(tw::buoyTrendPointLabels(history, -5 * 3600), QStringList{"Mon 1:05 PM, 4.9 ft"});
    }

    // A screen reader reads the chart as the touches would: every record on
    // the chart (none past the x range), in order.
    void theChartReadsAsTheTextOfItsPoints()
    {
        ChartModel m;
        Chart c = risingChart(); // records 0 to 23 on the chart, 24 to 29 past it
        QStringList texts;
        for (int i = 0; i < c.points.size(); ++i) texts << QStringLiteral("%1.5").arg(i);
        m.setChart(c, texts, QStringLiteral("%1 ft"));
        const QStringList read = m.pointsText().split(QStringLiteral("; "));
        QCOMPARE(read.size(), 24);
        QCOMPARE(read.first(), QStringLiteral("0.5 ft"));
        QCOMPARE(read.last(), QStringLiteral("23.5 ft"));
        // Fewer texts than records: only records with a text are read.
        m.setChart(c, texts.mid(0, 3), QStringLiteral("%1"));
        QCOMPARE(m.pointsText(), QStringLiteral("0.5; 1.5; 2.5"));
        m.setChart(Chart{}, {}, QStringLiteral("%1"));
        QCOMPARE(m.pointsText(), QString());
    }

    void theFillLiesBelowTheCurveAndTheGreyAboveIt()
    {
        const Chart c = risingChart();
        const QSize size(400, 300);
        const QImage image = rendered(c, size);
        const ChartGeometry geo(c, size);
        const QColor white(Qt::white);
        const QColor grey = over(ChartColor{220, 220, 220, 0.3}, white);
        const QColor fill = over(c.areaFill, grey);
        // Hour 12 (height 2.24): below the curve, above it, and outside the plot.
        const double x = geo.xToView(12);
        const QColor below = image.pixelColor(int(x), int(geo.yToView(1.0)));
        const QColor above = image.pixelColor(int(x), int(geo.yToView(5.0)));
        QVERIFY2(near(below, fill), qPrintable(below.name()));
        QVERIFY2(near(above, grey), qPrintable(above.name()));
        QCOMPARE(image.pixelColor(2, 2), white);
        // Past the last hour of the range nothing of the series is drawn.
        const QRectF plot = geo.plotArea();
        QVERIFY(near(image.pixelColor(int(plot.right()) + 4, int(geo.yToView(1.0))), white));
        // The axes are black lines along the plot's left and bottom edges.
        QCOMPARE(image.pixelColor(int(plot.left()), int(plot.center().y())).lightness() < 60, true);
        QCOMPARE(image.pixelColor(int(plot.center().x()), int(plot.bottom())).lightness() < 60, true);
    }

    void aMarkerIsDrawnInPlaceOfTheSymbol()
    {
        Chart c = risingChart();
        c.marker = {10, {0, 0, 255, 0.4}, ChartColor{0, 0, 255, 1}, ChartColor{0, 0, 0, 1}};
        c.markerRecords = {14};
        const QSize size(400, 300);
        const QImage image = rendered(c, size);
        const ChartGeometry geo(c, size);
        // 3 points from the marker's centre: inside its 10-point disc, blue.
        const QPointF m = geo.toView(c.points[14]) + QPointF(3, 0);
        const QColor at = image.pixelColor(m.toPoint());
        QVERIFY2(at.blue() > 150 && at.red() < 120, qPrintable(at.name()));
        // The same offset from an ordinary symbol is outside its 4-point dot.
        const QColor beside = image.pixelColor((geo.toView(c.points[10]) + QPointF(3, 0)).toPoint());
        QVERIFY2(!(beside.blue() > 150 && beside.red() < 120), qPrintable(beside.name()));
    }

    // No two tick labels of any chart overlap at any width the window takes,
    // measured in the face the painter draws them in.
    void labelsNeverOverlap_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        for (double w : {320.0, 390.0, 820.0})
            for (double h : {160.0, 260.0, 420.0}) QTest::addRow("%gx%g", w, h) << w << h;
        for (double w = 280; w <= 900; w += 9) QTest::addRow("sweep %g", w) << w << 200.0;
    }
    void labelsNeverOverlap()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        const TextMeasure measure = tickLabelMeasure();
        for (const auto& [name, chart] : windowCharts()) {
            const ChartGeometry geo(chart, QSizeF(width, height));
            for (const QList<PlacedLabel>& labels : {geo.xLabels(measure), geo.yLabels(measure)}) {
                QVERIFY2(!labels.isEmpty(), qPrintable(name));
                for (qsizetype i = 0; i < labels.size(); ++i) {
                    QVERIFY2(labels[i].box.left() >= 0 && labels[i].box.right() <= width,
                             qPrintable(name + ": " + labels[i].text + " leaves the view"));
                    for (qsizetype j = i + 1; j < labels.size(); ++j)
                        QVERIFY2(!labels[i].box.adjusted(-1, 0, 1, 0).intersects(labels[j].box),
                                 qPrintable(QStringLiteral("%1 at %2: '%3' over '%4'")
                                                .arg(name)
                                                .arg(width)
                                                .arg(labels[i].text, labels[j].text)));
                }
            }
        }
    }

    void labelsAreLeftOutEvenlyAndOnlyWhenNeeded()
    {
        const TextMeasure measure = tickLabelMeasure();
        const Chart trend = buoyTrendChart(tenMinuteHistory(), 13.56f, 4.0f, 0);
        // A tablet's width has room for all twelve times.
        QCOMPARE(ChartGeometry(trend, QSizeF(820, 300)).xLabels(measure).size(), 12);
        // A narrow phone keeps every other one, the newest among them.
        const QList<PlacedLabel> narrow = ChartGeometry(trend, QSizeF(300, 300)).xLabels(measure);
        QVERIFY(narrow.size() < 12 && narrow.size() >= 3);
        QCOMPARE(narrow.last().text, QStringLiteral("11:50 AM"));
        const double step = narrow[1].box.center().x() - narrow[0].box.center().x();
        for (qsizetype i = 1; i < narrow.size(); ++i)
            QVERIFY(std::abs(narrow[i].box.center().x() - narrow[i - 1].box.center().x() - step) < 0.01);
        // The tide charts' labels fit at 320 as they are.
        const QList<TidePrediction> day =
            predictionsOf(decodeTidePredictions(readFixture("coops/predictions_h_8679598.json")));
        QCOMPARE(ChartGeometry(stationTideChart(day, "14"), QSizeF(320, 200)).xLabels(measure).size(), 5);
    }

    void aLeftOutLabelKeepsItsTickAndLeavesNoInk()
    {
        const Chart trend = buoyTrendChart(tenMinuteHistory(), 13.56f, 4.0f, 0);
        const QSize size(300, 240);
        const QImage image = rendered(trend, size);
        const ChartGeometry geo(trend, size);
        const QList<PlacedLabel> shown = geo.xLabels(tickLabelMeasure());
        QCOMPARE(shown.size(), 6); // 11:50, 11:30, ... every other one
        const QRectF band = shown.first().box;
        for (int record = 0; record < 12; ++record) {
            const int x = int(std::floor(geo.xToView(record)));
            const bool labelled = std::any_of(
                shown.begin(), shown.end(), [&](const PlacedLabel& l) { return std::abs(l.box.center().x() - x) < 1; });
            // The tick, below the axis.
            QVERIFY2(image.pixelColor(x, int(geo.plotArea().bottom()) + 5).lightness() < 160,
                     qPrintable(QString::number(record)));
            // Text under it only where its label is drawn (below the tick's end).
            const auto [top, bottom] = inkRows(image, QRect(x - 1, int(band.top()) + 2, 3, int(band.height()) - 2));
            QVERIFY2((top >= 0) == labelled, qPrintable(QString::number(record)));
        }
    }

    void chartTextIsSizedInTheWindowsPixels()
    {
        // A tick label's digits are about 0.72 of the face's pixel size high:
        // 8-pixel labels have digits 6 pixels high; 8 typographic points at
        // the screen's 96 dots per inch would be 10.7 pixels, digits 8 high.
        Chart c = risingChart();
        c.yAxis = wholeNumberAxis("", c.y);
        const QSize size(400, 300);
        const QImage image = rendered(c, size);
        const ChartGeometry geo(c, size);
        const QList<PlacedLabel> labels = geo.yLabels(tickLabelMeasure());
        QVERIFY(!labels.isEmpty());
        const QRect box = labels.last().box.toAlignedRect();
        const auto [top, bottom] = inkRows(image, box);
        QVERIFY(top >= 0);
        const int digitHeight = bottom - top + 1;
        QVERIFY2(digitHeight >= 5 && digitHeight <= 7, qPrintable(QString::number(digitHeight)));
    }

    void hostileChartsDrawWithoutTrouble()
    {
        // Empty, degenerate and non-finite descriptions draw and touch safely.
        QList<Chart> charts;
        charts.append(Chart{});
        Chart nan = risingChart();
        nan.points[3] = QPointF(3, qQNaN());
        nan.y = {qQNaN(), 2};
        charts.append(nan);
        Chart tiny = risingChart();
        tiny.emptyText = QStringLiteral("No predictions for this day");
        tiny.x = {1000, 23};
        charts.append(tiny);
        for (const Chart& c : charts) {
            for (QSize size : {QSize(400, 300), QSize(10, 10), QSize(0, 0)}) {
                QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
                QPainter p(&image);
                paintChart(p, c, size);
                p.end();
                (void)ChartGeometry(c, size).recordAt(QPointF(5, 5));
            }
        }
    }
};

QTEST_MAIN(TestCharts)
#include "tst_charts.moc"
