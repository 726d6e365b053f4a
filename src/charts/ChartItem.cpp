/*
 * Connects a ChartModel to Qt Quick. The item repaints whenever its model or the palette signals a
 * change, and it paints the model's chart with paintChart at the item's size. It hands each
 * left-button press to the model's touchAt, which decides whether the press hit a symbol.
 */
#include "ChartItem.h"

#include "ChartModel.h"
#include "ChartPainter.h"

#include <QMouseEvent>
#include <QPainter>

namespace tw {

ChartItem::ChartItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
    // Repaints on every palette change, so colours follow the palette even while the model stays
    // the same.
    connect(Palette::notifier(), &PaletteNotifier::changed, this, [this] { update(); });
}

void ChartItem::setModel(ChartModel* model)
{
    if (m_model == model) return;
    // Drops every connection from the old model to this item, so that model's changes no longer
    // cause repaints.
    if (m_model) disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model) connect(m_model, &ChartModel::changed, this, [this] { update(); });
    update();
    emit modelChanged();
}

void ChartItem::paint(QPainter* painter)
{
    if (m_model) paintChart(*painter, m_model->chart(), size(), Palette::current());
}

void ChartItem::mousePressEvent(QMouseEvent* event)
{
    // A press away from every symbol goes on to what is below (a swipe).
    if (!m_model || !m_model->touchAt(event->position().x(), event->position().y(), width(), height())) {
        event->ignore();
        return;
    }
    // Accepting keeps the press here; touchAt has already updated the model, and its changed
    // signal repaints the item.
    event->accept();
}

} // namespace tw
