#pragma once

#include <QObject>
#include <QStringList>
#include <functional>

namespace tw {

struct Alert {
    QString title;
    QString message;
    QStringList buttons;               // in display order; may be empty (a wait notice)
    int cancelIndex = -1;              // which button is the cancel button, -1 for none
    std::function<void(int)> onButton; // called with the index of the pressed button
};

// Shows alerts. A second alert that arrives while one is shown stacks on
// top of it; when it is answered the one below shows again.
class AlertPresenter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Returns an id that dismiss() takes.
    virtual int show(Alert alert) = 0;
    virtual void dismiss(int id) = 0;
};

// The presenter the views bind to: the top alert's texts as properties.
// (Not final: the QML type registration wraps the class it names.)
class AlertQueue : public AlertPresenter {
    Q_OBJECT
    Q_PROPERTY(bool showing READ showing NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QStringList buttons READ buttons NOTIFY changed)
    Q_PROPERTY(int cancelIndex READ cancelIndex NOTIFY changed)
    Q_PROPERTY(int depth READ depth NOTIFY changed)
public:
    using AlertPresenter::AlertPresenter;

    int show(Alert alert) override;
    void dismiss(int id) override;
    // The user pressed button `index` of the top alert.
    Q_INVOKABLE void respond(int index);
    // The same for the topmost alert with this title, wherever it is in the
    // stack (a headless run answering a prompt under another alert). False
    // when no such alert is open.
    bool respondTo(const QString& title, int index);

    [[nodiscard]] bool showing() const { return !m_stack.isEmpty(); }
    [[nodiscard]] QString title() const { return showing() ? m_stack.last().alert.title : QString(); }
    [[nodiscard]] QString message() const { return showing() ? m_stack.last().alert.message : QString(); }
    [[nodiscard]] QStringList buttons() const { return showing() ? m_stack.last().alert.buttons : QStringList(); }
    [[nodiscard]] int cancelIndex() const { return showing() ? m_stack.last().alert.cancelIndex : -1; }
    [[nodiscard]] int depth() const { return int(m_stack.size()); }

    // Every alert shown so far, oldest first (tests and the CLI read it).
    [[nodiscard]] const QList<Alert>& shown() const { return m_shown; }

signals:
    void changed();
    void alertShown(const QString& title, const QString& message);

private:
    struct Entry {
        int id;
        Alert alert;
    };
    QList<Entry> m_stack;
    QList<Alert> m_shown;
    int m_nextId = 1;
};

} // namespace tw
