#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace tw {

struct Notification {
    QString title;
    QString body;
    // What a click on it does, said on the button where the desktop shows
    // one; empty: nothing.
    QString actionLabel;
};

// Notices the desktop shows outside the window.
class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Shows `n`; false when the desktop has no notification service or it
    // refused.
    virtual bool notify(const Notification& n) = 0;

signals:
    // A notification of this process was clicked.
    void activated();
};

// Remembers what it was asked to show; headless runs and tests.
class RecordingNotifier final : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;
    bool notify(const Notification& n) override
    {
        m_shown.append(n);
        return true;
    }
    [[nodiscard]] const QList<Notification>& shown() const { return m_shown; }
    void click() { emit activated(); }

private:
    QList<Notification> m_shown;
};

// The freedesktop notification service on the session bus
// (org.freedesktop.Notifications).
class DesktopNotifier final : public Notifier {
    Q_OBJECT
public:
    // `appName` and `desktopEntry` name the application to the service.
    DesktopNotifier(QString appName, QString desktopEntry, QObject* parent = nullptr);
    bool notify(const Notification& n) override;

private slots:
    void onActionInvoked(uint id, const QString& actionKey);
    void onClosed(uint id, uint reason);

private:
    QString m_appName;
    QString m_desktopEntry;
    QList<uint> m_ours; // the ids of the notifications still shown
    bool m_listening = false;
    bool m_markup = false;
};

} // namespace tw
