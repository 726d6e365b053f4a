#include "AlertPresenter.h"

#include "util/Text.h"

namespace tw {

int AlertQueue::show(Alert alert)
{
    const int id = m_nextId++;
    // Alerts carry names and texts from services and the store: nothing in
    // them may hide a word or turn the text around it. Titles may have lines
    // of their own; a button is one line.
    alert.title = plainText(alert.title, TextLines::Many);
    alert.message = plainText(alert.message, TextLines::Many);
    alert.buttons = plainTexts(alert.buttons);
    m_shown.append(alert);
    m_stack.append(Entry{id, std::move(alert)});
    emit alertShown(m_stack.last().alert.title, m_stack.last().alert.message);
    emit changed();
    return id;
}

void AlertQueue::dismiss(int id)
{
    for (qsizetype i = 0; i < m_stack.size(); ++i) {
        if (m_stack[i].id == id) {
            m_stack.removeAt(i);
            emit changed();
            return;
        }
    }
}

bool AlertQueue::respondTo(const QString& title, int index)
{
    for (qsizetype i = m_stack.size() - 1; i >= 0; --i) {
        if (m_stack[i].alert.title != title) continue;
        Entry e = m_stack.takeAt(i);
        emit changed();
        if (e.alert.onButton && index >= 0 && index < e.alert.buttons.size()) e.alert.onButton(index);
        return true;
    }
    return false;
}

void AlertQueue::respond(int index)
{
    if (m_stack.isEmpty()) return;
    Entry top = m_stack.takeLast();
    emit changed();
    // The callback may show a new alert; it then stacks over the older ones.
    if (top.alert.onButton && index >= 0 && index < top.alert.buttons.size()) top.alert.onButton(index);
}

} // namespace tw
