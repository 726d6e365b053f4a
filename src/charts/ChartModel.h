#pragma once

#include "Chart.h"

#include <QObject>
#include <QStringList>

namespace tw {

// A chart for a view: its description and its touch. Touching record i
// writes the record's text into the title ("%1" of `titleFormat`); the title
// stays until another symbol of the same chart is touched.
class ChartModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    // The touched record (-1: none) and the label drawn beside it.
    Q_PROPERTY(int selected READ selected NOTIFY changed)
    Q_PROPERTY(QString selectedLabel READ selectedLabel NOTIFY changed)
    // Every record the chart shows, as its touch says it, in order: what a
    // screen reader reads for the chart.
    Q_PROPERTY(QString pointsText READ pointsText NOTIFY changed)
public:
    explicit ChartModel(QObject* parent = nullptr) : QObject(parent) {}

    // `texts[i]` is record i's value as received.
    void setChart(Chart chart, QStringList texts, QString titleFormat);
    // `labels[i]`: what touching record i shows beside its symbol, its time
    // and height; a record without one is not ringed.
    void setPointLabels(QStringList labels);
    [[nodiscard]] const Chart& chart() const { return m_chart; }
    [[nodiscard]] QString title() const { return m_chart.title; }
    [[nodiscard]] int count() const { return int(m_chart.points.size()); }
    [[nodiscard]] int selected() const { return m_chart.selected.value_or(-1); }
    [[nodiscard]] QString selectedLabel() const { return m_chart.selectedLabel; }
    [[nodiscard]] const QStringList& pointLabels() const { return m_labels; }
    [[nodiscard]] QString pointsText() const;

    // Touching record i (ignored when there is no such record): its text
    // into the title, its label beside it.
    void touch(int record);
    // A touch at a point of a view of this size: the nearest symbol within
    // the hit margin, if any. Returns whether one was touched.
    Q_INVOKABLE bool touchAt(double x, double y, double width, double height);
    // Where record i's symbol sits in a view of this size.
    Q_INVOKABLE QPointF positionOf(int record, double width, double height) const;

signals:
    void changed();

private:
    Chart m_chart;
    QStringList m_texts;
    QString m_titleFormat;
    QStringList m_labels;
};

} // namespace tw
