/*
 * Declares the painted item, registered with QML, that shows a ChartModel through a notifying
 * model property.
 */
#pragma once

#include "ChartModel.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tw {

// Draws a ChartModel and passes touches on to it.
class ChartItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tw::ChartModel* model READ model WRITE setModel NOTIFY modelChanged)
public:
    explicit ChartItem(QQuickItem* parent = nullptr);

    [[nodiscard]] ChartModel* model() const { return m_model; }
    void setModel(ChartModel* model);

    void paint(QPainter* painter) override;

signals:
    void modelChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // QPointer turns null when the model is destroyed elsewhere, so paint and mousePressEvent then
    // act as if there were no model.
    QPointer<ChartModel> m_model;
};

} // namespace tw
