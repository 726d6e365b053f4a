// A stand-in for the desktop's notification service on a private session
// bus: it answers as org.freedesktop.Notifications does and writes each
// notification as a line of JSON to the file named first on its command
// line. Click(id) makes it say that the notification was clicked.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>
#include <cstdio>

// The object is exported on the session bus with all of its slots and signals. Each slot's name
// and arguments form one method of the interface named in the class info.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Only the path is kept. The file is opened again for each notification, so a test can read
    // the log between calls.
    explicit NotificationService(QString logPath) : m_logPath(std::move(logPath)) {}

public slots:
    QStringList GetCapabilities() { return {QStringLiteral("body"), QStringLiteral("actions")}; }
    // replacesId is ignored, so every written notification gets a fresh id. The counter is raised
    // inside the write branch, which numbers ids 1, 2, 3 and so on in the order lines are written.
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        Q_UNUSED(replacesId);
        Q_UNUSED(icon);
        Q_UNUSED(timeout);
        QFile f(m_logPath);
        if (f.open(QIODevice::Append)) {
            // When no desktop-entry hint is sent, the empty QVariant turns into an empty string,
            // so the key is always present.
            const QJsonObject line{{"id", int(++m_last)},
                                   {"app", appName},
                                   {"summary", summary},
                                   {"body", body},
                                   {"actions", QJsonArray::fromStringList(actions)},
                                   {"desktopEntry", hints.value(QStringLiteral("desktop-entry")).toString()}};
            // Writes compact JSON and a newline, which gives exactly one object per line of the
            // log.
            f.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
        }
        return m_last;
    }
    // The signal is emitted for any id, including one that was never issued.
    void CloseNotification(uint id) { emit NotificationClosed(id, 3); }
    // QtDBus turns the non-const reference parameters into output arguments and sends the return
    // value as the first output.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = QStringLiteral("tests");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("notification_service");
    }
    // Click is not a standard method of the interface. It is exported only because all slots are.
    // It emits the "default" action, the key that a click on the notification itself reports.
    void Click(uint id) { emit ActionInvoked(id, QStringLiteral("default")); }

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);

private:
    QString m_logPath;
    uint m_last = 0;
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Without a log path the program exits with 2 before touching the bus.
    if (argc < 2) return 2;
    NotificationService service(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is registered before the name is claimed, so a caller that sees the name already
    // finds the object. Either failure prints the bus error and exits with 1.
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "notification_service: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    return app.exec();
}

#include "notification_service.moc"
