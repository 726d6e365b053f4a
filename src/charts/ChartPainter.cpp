/*
 * Renders a Chart with QPainter in a fixed back-to-front order. The order is: the plot-area
 * background, the clipped area fill and line, the axes and ticks, the tick labels, the axis titles
 * beyond the labels, the record symbols, the touched record's ring and label box, an empty-chart
 * message, and last the chart title. All positions come from one ChartGeometry built for the size.
 * Colours pass through the Palette with a role, except the selection ring and label box, which use
 * fixed colours.
 */
#include "ChartPainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace tw {

namespace {

QColor qcolor(const ChartColor& c)
{
    QColor q(c.r, c.g, c.b);
    // Only alpha is clamped to 0..1; the red, green and blue channels are passed on as given.
    q.setAlphaF(float(std::clamp(c.a, 0.0, 1.0)));
    return q;
}

// Minor ticks between neighbouring major ones.
QList<double> minorTicks(const ChartAxis& axis)
{
    QList<double> out;
    const QList<double>& major = axis.majorTicks;
    // A count of zero or less per interval gives no minor ticks.
    if (axis.minorTicksPerInterval <= 0) return out;
    // The 5000 cap is checked only before each interval, so the list can end up to one interval's
    // ticks past it.
    for (qsizetype i = 0; i + 1 < major.size() && out.size() < 5000; ++i) {
        // For example, majors 0 and 10 with 4 ticks per interval give a step of 2 and minor ticks
        // at 2, 4, 6 and 8.
        const double step = (major[i + 1] - major[i]) / (axis.minorTicksPerInterval + 1);
        // The negated test also rejects NaN, so equal, descending or non-finite majors add
        // nothing.
        if (!(step > 0)) continue;
        for (int k = 1; k <= axis.minorTicksPerInterval; ++k) out.append(major[i] + k * step);
    }
    return out;
}

void drawSymbol(QPainter& p, QPointF at, const ChartSymbol& s, const Palette& pal)
{
    // The symbol is a circle with diameter s.size, centred on at.
    const QRectF box(at.x() - s.size / 2, at.y() - s.size / 2, s.size, s.size);
    // With a second colour, the fill fades radially from fill at the centre to gradientTo at the
    // rim.
    if (s.gradientTo) {
        QRadialGradient g(at, s.size / 2);
        g.setColorAt(0, pal.pick(qcolor(s.fill), Palette::Role::Mark));
        g.setColorAt(1, pal.pick(qcolor(*s.gradientTo), Palette::Role::Mark));
        p.setBrush(g);
    } else {
        p.setBrush(pal.pick(qcolor(s.fill), Palette::Role::Mark));
    }
    if (s.outline)
        p.setPen(QPen(pal.pick(qcolor(*s.outline), Palette::Role::Ink), 1));
    else
        p.setPen(Qt::NoPen);
    p.drawEllipse(box);
}

} // namespace

QFont chartFont(double size, bool bold)
{
    QFont f(QString::fromLatin1(chartstyle::kFontFamily));
    // In pixels like every text of the window; a point size would be scaled
    // by the screen's resolution.
    f.setPixelSize(std::max(1, int(std::lround(std::isfinite(size) ? std::min(size, 1000.0) : 1.0))));
    f.setBold(bold);
    return f;
}

TextMeasure tickLabelMeasure()
{
    const QFontMetricsF metrics(chartFont(chartstyle::kTickLabelPoints));
    // The lambda captures the metrics by value, so the returned measure stays usable after this
    // function returns.
    return [metrics](const QString& text) { return QSizeF(metrics.horizontalAdvance(text), metrics.height()); };
}

void paintChart(QPainter& p, const Chart& chart, QSizeF size, const Palette& pal)
{
    using namespace chartstyle;
    const ChartGeometry geo(chart, size);
    const QRectF plot = geo.plotArea();
    // Saved here and restored at the very end, so the caller's painter state comes back unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    QColor background(kBackgroundGrey, kBackgroundGrey, kBackgroundGrey);
    background.setAlphaF(float(kBackgroundAlpha));
    p.fillRect(plot, pal.pick(background, Palette::Role::Ground));

    // The series: the area down to 0 and the line, inside the plot area.
    QList<QPointF> line;
    for (const QPointF& v : chart.points)
        if (std::isfinite(v.x()) && std::isfinite(v.y())) line.append(geo.toView(v));
    if (!line.isEmpty()) {
        p.save();
        p.setClipRect(plot);
        // The area is closed down to y = 0 in view space; the clip keeps it inside the plot when 0
        // lies outside the y range.
        const double base = geo.yToView(0);
        QPainterPath area;
        area.moveTo(line.first().x(), base);
        for (const QPointF& v : line) area.lineTo(v);
        area.lineTo(line.last().x(), base);
        area.closeSubpath();
        p.fillPath(area, pal.pick(qcolor(chart.areaFill), Palette::Role::Mark));
        p.setPen(QPen(pal.pick(Qt::black, Palette::Role::Ink), kLineWidth));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(line.constData(), int(line.size()));
        p.restore();
    }

    // The axes: x at the bottom of the plot area, y at its left edge, on
    // whole pixels so that a 1-point line stays crisp.
    const double axisY = std::floor(plot.bottom()) + 0.5;
    // For a left edge at 40.3, this gives 40.5, the centre of pixel column 40.
    const double axisX = std::floor(plot.left()) + 0.5;
    const QPen axisPen(pal.pick(Qt::black, Palette::Role::Ink), kLineWidth, Qt::SolidLine, Qt::FlatCap);
    p.setPen(axisPen);
    p.drawLine(QPointF(axisX, axisY), QPointF(plot.right(), axisY));
    p.drawLine(QPointF(axisX, plot.top()), QPointF(axisX, axisY));
    auto xTick = [&](double t, double length) {
        const double x = std::floor(geo.xToView(t)) + 0.5;
        // A positive length draws the tick up into the plot; a negative length draws it below the
        // axis.
        p.drawLine(QPointF(x, axisY), QPointF(x, axisY - length));
    };
    auto yTick = [&](double t, double length) {
        const double y = std::floor(geo.yToView(t)) + 0.5;
        // A positive length draws the tick rightward into the plot; a negative length draws it to
        // the left of the axis.
        p.drawLine(QPointF(axisX, y), QPointF(axisX + length, y));
    };
    for (double t : chart.xAxis.majorTicks)
        if (nearlyContains(chart.x, t)) xTick(t, chart.xAxis.majorTickLength);
    for (double t : minorTicks(chart.xAxis))
        if (nearlyContains(chart.x, t)) xTick(t, chart.xAxis.minorTickLength);
    for (double t : chart.yAxis.majorTicks)
        if (nearlyContains(chart.y, t)) yTick(t, chart.yAxis.majorTickLength);
    for (double t : minorTicks(chart.yAxis))
        if (nearlyContains(chart.y, t)) yTick(t, chart.yAxis.minorTickLength);

    // Tick labels, then the axis titles beyond them (never over them).
    p.setFont(chartFont(kTickLabelPoints));
    const TextMeasure measure = tickLabelMeasure();
    // A negative tick length points outward, so the labels move out by that much more; for
    // example, an offset of 4 with a length of -3 gives 7.
    const double xLabelOffset = chart.xAxis.labelOffset + std::max(0.0, -chart.xAxis.majorTickLength);
    const double yLabelOffset = chart.yAxis.labelOffset + std::max(0.0, -chart.yAxis.majorTickLength);
    double labelHeight = 0;
    for (const PlacedLabel& l : geo.xLabels(measure)) {
        p.drawText(l.box, Qt::AlignCenter, l.text);
        // Keeps the last x label's height; it stays 0 when no x label is drawn, and then the title
        // uses titleOffset alone.
        labelHeight = l.box.height();
    }
    double labelWidth = 0;
    for (const PlacedLabel& l : geo.yLabels(measure)) {
        p.drawText(l.box, Qt::AlignRight | Qt::AlignVCenter, l.text);
        // The widest y label decides how far left the y title must sit.
        labelWidth = std::max(labelWidth, l.box.width());
    }
    const QFont titleFont = chartFont(kAxisTitlePoints);
    const QFontMetricsF titleMetrics(titleFont);
    p.setFont(titleFont);
    if (!chart.xAxis.title.isEmpty()) {
        // The title drops by the larger of titleOffset and the space the labels take; for example,
        // titleOffset 20, label offset 7 and height 14 give 21.
        const double drop = std::max(chart.xAxis.titleOffset, labelHeight > 0 ? xLabelOffset + labelHeight : 0.0);
        p.drawText(QRectF(plot.left(), plot.bottom() + drop, plot.width(), titleMetrics.height()), Qt::AlignCenter,
                   chart.xAxis.title);
    }
    if (!chart.yAxis.title.isEmpty()) {
        // The extra 1 leaves a pixel between the widest label and the rotated title.
        const double reach = std::max(chart.yAxis.titleOffset, labelWidth > 0 ? yLabelOffset + labelWidth + 1 : 0.0);
        p.save();
        p.translate(plot.left() - reach, plot.center().y());
        // After the -90 degree turn, local y runs rightward on screen. The rect, whose y runs from
        // -height to 0, therefore lies just left of plot.left() - reach, centred on the plot's
        // middle, and its text reads bottom to top.
        p.rotate(-90);
        p.drawText(QRectF(-plot.height() / 2, -titleMetrics.height(), plot.height(), titleMetrics.height()),
                   Qt::AlignCenter, chart.yAxis.title);
        p.restore();
    }

    // The symbols of the records inside the x range.
    bool anyShown = false;
    for (qsizetype i = 0; i < chart.points.size(); ++i) {
        const QPointF v = chart.points[i];
        // Uses the same filter as pointsText, so the symbols drawn match the text that pointsText
        // gives.
        if (!nearlyContains(chart.x, v.x()) || !std::isfinite(v.y())) continue;
        // Records listed in markerRecords use the marker style instead of the usual symbol.
        drawSymbol(p, geo.toView(v), chart.markerRecords.contains(int(i)) ? chart.marker : chart.symbol, pal);
        anyShown = true;
    }
    // The touched record: ringed, and its label in a box beside it.
    if (const auto box = geo.selectedLabelBox(
            QFontMetricsF(chartFont(kPointLabelPoints, true)).size(Qt::TextSingleLine, chart.selectedLabel))) {
        // The box stands for a selection here: chart.selected is dereferenced without a check of
        // its own.
        const QPointF at = geo.toView(chart.points.at(*chart.selected));
        // The ring sits 3 pixels outside the regular symbol's radius; for example, a size of 8
        // gives r = 7.
        const double r = chart.symbol.size / 2 + 3;
        p.setBrush(Qt::NoBrush);
        // The ring, the box and the label text use fixed dark and near-white colours, not palette
        // picks.
        p.setPen(QPen(QColor(0x1F, 0x2A, 0x30), 1.5));
        p.drawEllipse(at, r, r);
        p.setPen(QPen(QColor(0x1F, 0x2A, 0x30), 1));
        p.setBrush(QColor(255, 255, 255, 235));
        p.drawRoundedRect(*box, 3, 3);
        p.setFont(chartFont(kPointLabelPoints, true));
        p.setPen(QColor(0x1F, 0x2A, 0x30));
        p.drawText(*box, Qt::AlignCenter, chart.selectedLabel);
    }
    // The empty text appears only when no record got a symbol; it is inset 6 pixels and wrapped at
    // word boundaries.
    if (!anyShown && !chart.emptyText.isEmpty()) {
        p.setFont(chartFont(kTickLabelPoints + 2));
        p.setPen(pal.pick(QColor(0x55, 0x5B, 0x60), Palette::Role::Ink));
        p.drawText(plot.adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, chart.emptyText);
    }

    // The title is drawn last, over everything else, titleDrop below the frame's top and centred
    // on the whole frame, not on the plot.
    if (!chart.title.isEmpty()) {
        const QFont f = chartFont(chart.titlePoints, true);
        p.setFont(f);
        p.setPen(pal.pick(Qt::black, Palette::Role::Ink));
        const QFontMetricsF m(f);
        p.drawText(QRectF(geo.frame().left(), geo.frame().top() + chart.titleDrop, geo.frame().width(), m.height()),
                   Qt::AlignHCenter | Qt::AlignTop, chart.title);
    }
    p.restore();
}

} // namespace tw
