/*
 * Holds a chart description with per-record texts and labels, and turns a touch on record i into a
 * new title and selection. Every mutation emits changed so views repaint. touchAt and positionOf
 * convert between view coordinates and records through a ChartGeometry, built from the current
 * chart and the view size given.
 */
#include "ChartModel.h"

#include <cmath>

namespace tw {

void ChartModel::setChart(Chart chart, QStringList texts, QString titleFormat)
{
    m_chart = std::move(chart);
    m_texts = std::move(texts);
    m_titleFormat = std::move(titleFormat);
    emit changed();
}

void ChartModel::setPointLabels(QStringList labels)
{
    m_labels = std::move(labels);
    // New labels drop the previous selection, since its label came from the old list.
    m_chart.selected.reset();
    m_chart.selectedLabel.clear();
    emit changed();
}

void ChartModel::touch(int record)
{
    const bool titled = record >= 0 && record < m_texts.size();
    const bool labelled = record >= 0 && record < m_labels.size() && !m_labels.at(record).isEmpty();
    // A record with neither a text nor a non-empty label leaves the chart as it is and emits
    // nothing.
    if (!titled && !labelled) return;
    if (titled) {
        // For example, the format "Height %1" with the text "4.2" gives the title "Height 4.2". A
        // record that has a text but no label keeps any earlier selection.
        m_chart.title = m_titleFormat.arg(m_texts.at(record));
        m_chart.titlePoints = chartstyle::kTouchedTitlePoints;
    }
    if (labelled) {
        m_chart.selected = record;
        m_chart.selectedLabel = m_labels.at(record);
    }
    emit changed();
}

QString ChartModel::pointsText() const
{
    QStringList out;
    for (qsizetype i = 0; i < m_chart.points.size(); ++i) {
        const QPointF v = m_chart.points.at(i);
        // Skips the same records that paintChart draws no symbol for: x outside the chart's x
        // range, or y not finite.
        if (!nearlyContains(m_chart.x, v.x()) || !std::isfinite(v.y())) continue;
        // A point's label says its time too; else the touch's text.
        if (i < m_labels.size() && !m_labels.at(i).isEmpty())
            out << m_labels.at(i);
        else if (i < m_texts.size())
            out << m_titleFormat.arg(m_texts.at(i));
    }
    return out.join(QStringLiteral("; "));
}

bool ChartModel::touchAt(double x, double y, double width, double height)
{
    const auto record = ChartGeometry(m_chart, QSizeF(width, height)).recordAt(QPointF(x, y));
    if (!record) return false;
    touch(*record);
    return true;
}

QPointF ChartModel::positionOf(int record, double width, double height) const
{
    // A record out of range gives a default-constructed point, (0, 0).
    if (record < 0 || record >= m_chart.points.size()) return {};
    return ChartGeometry(m_chart, QSizeF(width, height)).toView(m_chart.points.at(record));
}

} // namespace tw
