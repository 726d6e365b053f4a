/*
 * Shows notifications through the freedesktop notification service on the session bus, using
 * blocking D-Bus calls. The first notify() subscribes to the service's ActionInvoked and
 * NotificationClosed signals and asks once whether it renders body markup. Ids returned by Notify
 * are recorded, so only actions on this object's own notifications emit activated(); closed ones
 * leave the record.
 */
#include "Notifier.h"

#include "Log.h"
#include "util/Text.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>

namespace tw {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// A busy or absent service must not hold the poll up for long.
constexpr int kCallTimeoutMs = 5000;
} // namespace

DesktopNotifier::DesktopNotifier(QString appName, QString desktopEntry, QObject* parent)
    : Notifier(parent), m_appName(std::move(appName)), m_desktopEntry(std::move(desktopEntry))
{
}

bool DesktopNotifier::notify(const Notification& n)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    // Done once per object, on the first call with a connected bus; a failed capability reply
    // counts as no markup.
    if (!m_listening) {
        bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(onActionInvoked(uint, QString)));
        bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                    SLOT(onClosed(uint, uint)));
        m_listening = true;
        const QDBusReply<QStringList> caps =
            bus.call(QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities")),
                     QDBus::Block, kCallTimeoutMs);
        m_markup = caps.isValid() && caps.value().contains(QStringLiteral("body-markup"));
    }
    QStringList actions;
    // "default" is the action key the service sends for a click on the notification itself;
    // without a label no action is offered.
    if (!n.actionLabel.isEmpty()) actions << QStringLiteral("default") << n.actionLabel;
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), m_desktopEntry);
    // Urgency 2 is critical, sent as a byte.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(2)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // Outside text made plain (a NUL would cut the call); the body is plain
    // text too for a service that reads markup, which would take "<" as a tag.
    const QString title = plainText(n.title);
    QString body = plainText(n.body, TextLines::Many);
    if (m_markup)
        body.replace('&', QStringLiteral("&amp;"))
            .replace('<', QStringLiteral("&lt;"))
            .replace('>', QStringLiteral("&gt;"));
    // Notify's arguments in order: app name, replaces id 0 for a new notice, no icon, summary,
    // body, actions, hints, and timeout -1, leaving the duration to the service.
    call << m_appName << uint(0) << QString() << title << body << actions << hints << int(-1);
    const QDBusReply<uint> reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    if (!reply.isValid()) {
        qCInfo(lcPlatform) << "no notification:" << reply.error().name();
        return false;
    }
    m_ours.append(reply.value());
    return true;
}

void DesktopNotifier::onActionInvoked(uint id, const QString& actionKey)
{
    Q_UNUSED(actionKey);
    if (m_ours.contains(id)) emit activated();
}

void DesktopNotifier::onClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    m_ours.removeAll(id);
}

} // namespace tw
