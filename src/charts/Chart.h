#pragma once

#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>

namespace tw {

// What one chart shows, computed apart from the drawing: every chart of the
// application is one x/y graph with one scatter plot filled down to 0, drawn
// the same way (ChartPainter) from this description. Lengths and text sizes
// are in points as the design counts them: the window's logical pixels, as
// everywhere else in the window (never typographic points, which a desktop
// draws a third larger).
namespace chartstyle {
// Inner margins between the plot-area frame and the plot area.
inline constexpr double kMarginBottom = 30;
inline constexpr double kMarginLeft = 30;
inline constexpr double kMarginTop = 10;
inline constexpr double kMarginRight = 10;
// The graph's own padding around the frame: room for the y-axis title.
inline constexpr double kPadLeft = 20;
inline constexpr double kPadBottom = 14;
inline constexpr double kPadTop = 0;
inline constexpr double kPadRight = 4;
// Grey 0.859375 (220 of 256) at alpha 0.3 behind the plot.
inline constexpr int kBackgroundGrey = 220;
inline constexpr double kBackgroundAlpha = 0.3;
inline constexpr double kAxisTitlePoints = 7;
inline constexpr double kAxisTitleOffset = 17;
inline constexpr double kTickLabelPoints = 8;
inline constexpr double kLineWidth = 1;
// A touch within this distance of a symbol's edge touches it.
inline constexpr double kHitMargin = 20;
inline constexpr double kTouchedTitlePoints = 14;
// The touched point's label: its text size and its padding.
inline constexpr double kPointLabelPoints = 11;
inline constexpr double kPointLabelPad = 3;
// The least room between two tick labels of an axis; a label that would
// come closer is left out (its tick stays).
inline constexpr double kLabelGap = 4;
// Helvetica's metric-compatible free face on Debian (fonts-liberation2).
inline constexpr char kFontFamily[] = "Liberation Sans";
} // namespace chartstyle

struct ChartRange {
    double location = 0;
    double length = 0;
    [[nodiscard]] double end() const { return location + length; }
    [[nodiscard]] bool contains(double v) const { return v >= location && v <= end(); }
    bool operator==(const ChartRange&) const = default;
};

struct AxisLabel {
    double location = 0;
    QString text;
};

struct ChartAxis {
    QString title;
    double titleOffset = chartstyle::kAxisTitleOffset;
    double labelOffset = 0;
    QList<AxisLabel> labels;
    QList<double> majorTicks;
    int minorTicksPerInterval = 0; // between two neighbouring major ticks
    // Negative lengths point away from the plot (ticks on the negative side).
    double majorTickLength = -10;
    double minorTickLength = -5;
    // When labels must be left out, the last one stays (else the first).
    bool keepLastLabel = false;
};

// A colour as red, green, blue (0-255) and alpha (0-1).
struct ChartColor {
    int r = 0, g = 0, b = 0;
    double a = 1;
    [[nodiscard]] QString hex() const; // "#RRGGBB"
    bool operator==(const ChartColor&) const = default;
};

struct ChartSymbol {
    double size = 4; // an ellipse this wide and high
    ChartColor fill;
    // A radial gradient from `fill` at the centre to `gradientTo` at the edge.
    std::optional<ChartColor> gradientTo;
    std::optional<ChartColor> outline;
};

struct Chart {
    ChartRange x, y;
    ChartAxis xAxis, yAxis;
    // Record i at (i, value); every record of the series, also those outside
    // the x range (they are not drawn).
    QList<QPointF> points;
    ChartColor areaFill;
    ChartSymbol symbol;
    // Records drawn with `marker` in place of the plot's symbol.
    QList<int> markerRecords;
    ChartSymbol marker;
    QString title; // empty until a symbol is touched
    double titlePoints = 12;
    // How far below the top of the plot-area frame the title's top sits.
    double titleDrop = 0;
    // Shown in the plot area when no record lies inside the x range.
    QString emptyText;
    // The touched record, ringed, with its label beside it ("Tue 3 PM,
    // 4.3 ft"); nothing until a symbol with a label is touched.
    std::optional<int> selected;
    QString selectedLabel;
};

// What a touched point says: its local time and its height, "Tue 3 PM,
// 4.3 ft" ("Tue 1:05 PM, ..." off the hour); `when` is shown at
// `offsetSeconds` from UTC. Empty for an invalid time.
[[nodiscard]] QString pointLabel(const QDateTime& when, int offsetSeconds, double height, const QString& unit);

// A tick label where it is drawn: its text and its box in the view.
struct PlacedLabel {
    QString text;
    QRectF box;
};

// The size of a text in the tick labels' face.
using TextMeasure = std::function<QSizeF(const QString&)>;

// Whether v lies in the range, give or take rounding.
[[nodiscard]] bool nearlyContains(const ChartRange& r, double v);

// Where things go inside a chart of a given size.
struct ChartGeometry {
    explicit ChartGeometry(const Chart& chart, QSizeF size);
    [[nodiscard]] QRectF frame() const { return m_frame; }
    [[nodiscard]] QRectF plotArea() const { return m_plot; }
    [[nodiscard]] QPointF toView(QPointF value) const;
    [[nodiscard]] double xToView(double x) const;
    [[nodiscard]] double yToView(double y) const;
    // The record whose symbol is nearest to `pos` within the hit margin,
    // among those inside the x range.
    [[nodiscard]] std::optional<int> recordAt(QPointF pos) const;

    // The box of the touched record's label for a text of `textSize`:
    // above its symbol, or below where the plot has no room above, and
    // moved sideways to stay inside the plot area. Nothing without one.
    [[nodiscard]] std::optional<QRectF> selectedLabelBox(QSizeF textSize) const;

    // The tick labels drawn: the non-empty labels inside the range, below
    // the plot (x) or left of it (y). Where two would come closer than
    // kLabelGap, only every k-th label is drawn, with the smallest k that
    // leaves room between all of them, so that the labels stay evenly
    // spaced; the ticks of the others stay.
    [[nodiscard]] QList<PlacedLabel> xLabels(const TextMeasure& measure) const;
    [[nodiscard]] QList<PlacedLabel> yLabels(const TextMeasure& measure) const;

private:
    const Chart& m_chart;
    QRectF m_frame;
    QRectF m_plot;
};

// Nice major ticks for automatic labelling: about five ticks at a step of
// 1, 2 or 5 times a power of ten, never below `minStep`, inside `range`.
[[nodiscard]] QList<double> automaticTicks(const ChartRange& range, double minStep);

// A height axis of every chart: automatic whole-number labels 15 points out,
// ticks outwards (10 major, 5 minor, one minor between two majors).
[[nodiscard]] ChartAxis wholeNumberAxis(const QString& title, const ChartRange& range);

// A number as a formatter without decimal places writes it.
[[nodiscard]] QString wholeNumberText(double v);

} // namespace tw
