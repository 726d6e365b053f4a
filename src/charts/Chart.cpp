/*
 * Lays out a chart without drawing it: ChartGeometry maps the chart's x and y value ranges onto a
 * plot rectangle inside padded margins. It also finds the touched record, places the selected
 * point's label, and places and thins the tick labels. ChartGeometry keeps a reference to the
 * Chart, so the chart must outlive it. The free functions produce label text, rounding-tolerant
 * range tests and nicely spaced ticks for the axes.
 */
#include "Chart.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace tw {

QString ChartColor::hex() const
{
    // Each channel becomes two upper-case hex digits, and alpha is not written, e.g. (220, 220,
    // 220) gives "#DCDCDC".
    return QStringLiteral("#%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toUpper();
}

namespace {
// A range a view can be mapped onto.
bool usable(const ChartRange& r)
{
    // A zero or negative length is rejected, which keeps the view mapping from dividing by zero.
    return std::isfinite(r.location) && std::isfinite(r.length) && r.length > 0;
}
// Every k-th of the labels (ordered along the axis), counted from the first
// or from the last, for the smallest k whose labels keep kLabelGap between
// them; `room` tells the distance between two boxes along the axis.
QList<PlacedLabel> thinned(const QList<PlacedLabel>& all, bool fromLast,
                           const std::function<double(const QRectF&, const QRectF&)>& room)
{
    const qsizetype n = all.size();
    // k = 1 keeps every label. At k = n only one label remains, which always fits, so an empty
    // result comes only from an empty input.
    for (qsizetype k = 1; k <= n; ++k) {
        QList<PlacedLabel> kept;
        for (qsizetype i = 0; i < n; ++i)
            if ((fromLast ? n - 1 - i : i) % k == 0) kept.append(all[i]);
        bool fits = true;
        for (qsizetype i = 0; fits && i + 1 < kept.size(); ++i)
            fits = room(kept[i].box, kept[i + 1].box) >= chartstyle::kLabelGap;
        if (fits) return kept;
    }
    return {};
}

} // namespace

QString pointLabel(const QDateTime& when, int offsetSeconds, double height, const QString& unit)
{
    // An invalid time or a non-finite height yields an empty label.
    if (!when.isValid() || !std::isfinite(height)) return {};
    const QDateTime local = when.toOffsetFromUtc(offsetSeconds);
    // A fixed US English locale keeps day names and AM/PM the same whatever the system locale.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString time = english.toString(local, local.time().minute() == 0 ? QStringLiteral("ddd h AP")
                                                                            : QStringLiteral("ddd h:mm AP"));
    // The height is written with one decimal, e.g. 4.34 becomes "4.3".
    return time + QStringLiteral(", ") + QString::number(height, 'f', 1) + QLatin1Char(' ') + unit;
}

bool nearlyContains(const ChartRange& r, double v)
{
    // The tolerance scales with the range's length and never drops below 1e-9.
    const double eps = std::max(1e-9, std::abs(r.length) * 1e-9);
    return v >= r.location - eps && v <= r.end() + eps;
}

ChartGeometry::ChartGeometry(const Chart& chart, QSizeF size) : m_chart(chart)
{
    using namespace chartstyle;
    // A non-finite or negative size counts as 0.
    const double w = std::isfinite(size.width()) ? std::max(0.0, size.width()) : 0;
    const double h = std::isfinite(size.height()) ? std::max(0.0, size.height()) : 0;
    // For a 320x200 view the frame is (20, 0, 296, 186) and the plot is (50, 10, 256, 146).
    m_frame = QRectF(kPadLeft, kPadTop, w - kPadLeft - kPadRight, h - kPadTop - kPadBottom);
    m_plot = m_frame.adjusted(kMarginLeft, kMarginTop, -kMarginRight, -kMarginBottom);
    // A view smaller than its paddings and margins still gets a plot at least one point wide and
    // high.
    if (m_plot.width() < 1) m_plot.setWidth(1);
    if (m_plot.height() < 1) m_plot.setHeight(1);
}

double ChartGeometry::xToView(double x) const
{
    const ChartRange& r = m_chart.x;
    if (!usable(r) || !std::isfinite(x)) return m_plot.left();
    // The map is linear: for an x range from 0 of length 10 on that 256-wide plot, x = 5 lands at
    // 178. An unusable range or value falls on the left edge.
    return m_plot.left() + (x - r.location) / r.length * m_plot.width();
}

double ChartGeometry::yToView(double y) const
{
    const ChartRange& r = m_chart.y;
    if (!usable(r) || !std::isfinite(y)) return m_plot.bottom();
    // View y grows downwards, so the range's start maps to the plot's bottom and larger values
    // move up.
    return m_plot.bottom() - (y - r.location) / r.length * m_plot.height();
}

QPointF ChartGeometry::toView(QPointF value) const
{
    return {xToView(value.x()), yToView(value.y())};
}

std::optional<int> ChartGeometry::recordAt(QPointF pos) const
{
    std::optional<int> best;
    double bestDistance = 0;
    for (qsizetype i = 0; i < m_chart.points.size(); ++i) {
        const QPointF p = m_chart.points[i];
        // Uses the strict range test, so points outside the x range, which are not drawn, cannot
        // be hit.
        if (!m_chart.x.contains(p.x()) || !std::isfinite(p.y())) continue;
        const QPointF v = toView(p);
        const double d = std::hypot(v.x() - pos.x(), v.y() - pos.y());
        // The reach is the hit margin plus the symbol's radius, e.g. 22 points for a 4-point
        // symbol.
        const double reach = chartstyle::kHitMargin + m_chart.symbol.size / 2;
        // On equal distances the strict comparison keeps the earlier record.
        if (d <= reach && (!best || d < bestDistance)) {
            best = int(i);
            bestDistance = d;
        }
    }
    return best;
}

std::optional<QRectF> ChartGeometry::selectedLabelBox(QSizeF textSize) const
{
    if (!m_chart.selected || m_chart.selectedLabel.isEmpty()) return std::nullopt;
    const int i = *m_chart.selected;
    if (i < 0 || i >= m_chart.points.size()) return std::nullopt;
    const QPointF p = m_chart.points.at(i);
    if (!std::isfinite(p.y()) || !nearlyContains(m_chart.x, p.x())) return std::nullopt;
    using namespace chartstyle;
    const QPointF at = toView(p);
    // The box is never wider than the plot area.
    const double w = std::min(textSize.width() + 2 * kPointLabelPad, m_plot.width());
    const double h = textSize.height() + 2 * kPointLabelPad;
    const double gap = m_chart.symbol.size / 2 + 4;
    double top = at.y() - gap - h;
    if (top < m_plot.top()) top = at.y() + gap; // no room above: below the symbol
    // The max() keeps the upper bound from falling below the lower when the label is taller than
    // the plot. The box then sits at the plot's top.
    top = std::clamp(top, m_plot.top(), std::max(m_plot.top(), m_plot.bottom() - h));
    const double left = std::clamp(at.x() - w / 2, m_plot.left(), std::max(m_plot.left(), m_plot.right() - w));
    return QRectF(left, top, w, h);
}

QList<PlacedLabel> ChartGeometry::xLabels(const TextMeasure& measure) const
{
    const ChartAxis& axis = m_chart.xAxis;
    // Labels sit their offset beyond the ends of ticks drawn outwards.
    const double top = m_plot.bottom() + axis.labelOffset + std::max(0.0, -axis.majorTickLength);
    QList<PlacedLabel> all;
    for (const AxisLabel& l : axis.labels) {
        if (l.text.isEmpty() || !std::isfinite(l.location) || !nearlyContains(m_chart.x, l.location)) continue;
        const QSizeF size = measure(l.text);
        all.append({l.text, QRectF(xToView(l.location) - size.width() / 2, top, size.width(), size.height())});
    }
    // Labels are ordered along the axis before thinning. Equal centres keep their input order.
    std::stable_sort(all.begin(), all.end(), [](const PlacedLabel& a, const PlacedLabel& b) {
        return a.box.center().x() < b.box.center().x();
    });
    // The room between two neighbours is the horizontal gap from one box's right edge to the next
    // box's left edge.
    return thinned(all, axis.keepLastLabel, [](const QRectF& a, const QRectF& b) { return b.left() - a.right(); });
}

QList<PlacedLabel> ChartGeometry::yLabels(const TextMeasure& measure) const
{
    const ChartAxis& axis = m_chart.yAxis;
    // The right edge of the y labels, pushed left past any outward tick in the same way as the x
    // labels.
    const double right = m_plot.left() - axis.labelOffset - std::max(0.0, -axis.majorTickLength);
    QList<PlacedLabel> all;
    for (const AxisLabel& l : axis.labels) {
        if (l.text.isEmpty() || !std::isfinite(l.location) || !nearlyContains(m_chart.y, l.location)) continue;
        const QSizeF size = measure(l.text);
        all.append({l.text, QRectF(right - size.width(), yToView(l.location) - size.height() / 2, size.width(),
                                   size.height())});
    }
    // From the bottom of the view up, as the values rise.
    std::stable_sort(all.begin(), all.end(), [](const PlacedLabel& a, const PlacedLabel& b) {
        return a.box.center().y() > b.box.center().y();
    });
    // The earlier label is the lower one, so the room is its top minus the next label's bottom.
    return thinned(all, axis.keepLastLabel, [](const QRectF& a, const QRectF& b) { return a.top() - b.bottom(); });
}

QList<double> automaticTicks(const ChartRange& range, double minStep)
{
    QList<double> ticks;
    if (!std::isfinite(range.location) || !std::isfinite(range.length) || range.length <= 0) return ticks;
    // Aims at about four intervals. For a length of 10, raw is 2.5, the magnitude is 1 and the
    // step becomes 2, which gives ticks 0, 2, 4, 6, 8, 10 from location 0.
    const double raw = range.length / 4;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double f = raw / magnitude;
    double step = (f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10) * magnitude;
    step = std::max(step, minStep);
    // Within a hair of the ends, so a tick at the very end is not lost to rounding.
    const double eps = step * 1e-9;
    // The loop starts at the first multiple of the step at or after the range's start. It is
    // capped at 1000 ticks.
    for (double t = std::ceil((range.location - eps) / step) * step; t <= range.end() + eps && ticks.size() < 1000;
         t += step)
        ticks.append(std::abs(t) < eps ? 0.0 : t);
    return ticks;
}

QString wholeNumberText(double v)
{
    if (!std::isfinite(v)) return {};
    const double rounded = std::round(v);
    // Treating any zero result as 0.0 keeps values such as -0.4 from printing as "-0".
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 0);
}

ChartAxis wholeNumberAxis(const QString& title, const ChartRange& range)
{
    ChartAxis axis;
    axis.title = title;
    axis.labelOffset = 15;
    axis.majorTickLength = -10;
    axis.minorTickLength = -5;
    axis.minorTicksPerInterval = 1;
    // A least step of 1 keeps every tick a whole number, since each tick is then a multiple of a
    // step of 1, 2 or 5 times a power of ten.
    axis.majorTicks = automaticTicks(range, 1);
    for (double t : axis.majorTicks) axis.labels.append({t, wholeNumberText(t)});
    return axis;
}

} // namespace tw
