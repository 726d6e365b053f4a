// Notifications through the desktop's notification service, faked on a
// private session bus (ctest runs this under dbus-run-session): what the
// service is sent, a click coming back, an absent service, and the
// command-line watch notifying once however often, or however many at
// once, it runs, and later when the service was away.
#include "CliRunner.h"
#include "FixtureServer.h"
#include "platform/Notifier.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
} // namespace

// Each test shares one fake notification service process, one fixture server and one temporary
// directory. The service is given the log path, and shown() reads that log back, so tests compare
// counts before and after a step rather than absolute counts.
class TestDesktopNotifications : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QProcess m_service;
    FixtureServer m_server;

    // This is the fake service's only argument and the file that shown() parses.
    QString logPath() const { return m_dir.filePath(QStringLiteral("notifications.jsonl")); }

    // Reads the log as one JSON object per non-empty line, in file order, so last() is the newest
    // notification. If the log does not exist yet (nothing shown), this returns an empty list
    // rather than failing.
    QList<QJsonObject> shown() const
    {
        QList<QJsonObject> out;
        QFile f(logPath());
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty()) out << QJsonDocument::fromJson(line).object();
        return out;
    }

    // A started process is not enough, because the bus name appears later. This waits up to 10 s
    // for kService to be registered before any test may call it. It returns false if the process
    // fails to start or the name never appears.
    bool startService()
    {
        // NOTIFICATION_SERVICE is a macro holding the path of the fake service program.
        m_service.start(QStringLiteral(NOTIFICATION_SERVICE), {logPath()});
        if (!m_service.waitForStarted()) return false;
        return QTest::qWaitFor(
            [] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value(); }, 10000);
    }

    // Kills the service and waits until the bus drops its name, so a notify that follows really
    // finds no service. A failing QVERIFY here returns from this helper only.
    void stopService()
    {
        m_service.kill();
        m_service.waitForFinished();
        QVERIFY(QTest::qWaitFor(
            [] { return !QDBusConnection::sessionBus().interface()->isServiceRegistered(kService).value(); }, 10000));
    }

    // The CLI gets a prefix that sends its service requests to the fixture server. It also gets a
    // fixed time for now, so every run sees the same clock.
    QProcessEnvironment cliEnvironment() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("TIDEWREN_SERVICE_PREFIX"), m_server.prefix());
        env.insert(QStringLiteral("TIDEWREN_NOW"), QStringLiteral("2026-11-08T15:00:00Z"));
        return env;
    }

private slots:
    void initTestCase()
    {
        // Without a session bus none of these tests can run, so the whole class is skipped rather
        // than failed.
        if (!QDBusConnection::sessionBus().isConnected())
            QSKIP("no session bus: run under dbus-run-session (ctest does)");
        QVERIFY(m_dir.isValid());
        QVERIFY(startService());
        QVERIFY(m_server.start());
        // There is one route: requests for /alerts/active on that host are answered from the zone
        // ANZ338 fixture. The watch tests expect that fixture to hold exactly one alert, a Small
        // Craft Advisory.
        QVERIFY(m_server.setRoutes({QJsonObject{{"host", "api.weather.gov"},
                                                {"path", "/alerts/active"},
                                                {"file", "nwsapi/alerts-active-zone-ANZ338.geo.json"},
                                                {"validators", "both"}}}));
    }
    // Only the service process needs stopping; m_server and m_dir end with the object.
    void cleanupTestCase()
    {
        m_service.kill();
        m_service.waitForFinished();
    }

    void theServiceIsToldAndAClickComesBack()
    {
        DesktopNotifier notifier(QStringLiteral("Tidewren"), QStringLiteral("app.tidewren.Tidewren"));
        QSignalSpy clicked(&notifier, &Notifier::activated);
        // The body holds <, > and & so that the check below can prove they reach the service
        // unescaped.
        QVERIFY(notifier.notify({QStringLiteral("Gale Warning"), QStringLiteral("New York Harbor\nSeas <8> ft & more"),
                                 QStringLiteral("Show alerts")}));
        const QList<QJsonObject> log = shown();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0]["app"].toString(), QStringLiteral("Tidewren"));
        QCOMPARE(log[0]["summary"].toString(), QStringLiteral("Gale Warning"));
        // This service reads no markup: the body goes as written.
        QCOMPARE(log[0]["body"].toString(), QStringLiteral("New York Harbor\nSeas <8> ft & more"));
        // The third notify field becomes the label of the "default" action.
        QCOMPARE(log[0]["actions"].toArray(), (QJsonArray{"default", "Show alerts"}));
        QCOMPARE(log[0]["desktopEntry"].toString(), QStringLiteral("app.tidewren.Tidewren"));

        // A click on another application's notification is not ours.
        for (uint id : {uint(log[0]["id"].toInt()) + 100, uint(log[0]["id"].toInt())}) {
            // Click is a method the fake service offers, to act as a user's click on a given id.
            QDBusMessage click = QDBusMessage::createMethodCall(
                kService, QStringLiteral("/org/freedesktop/Notifications"), kService, QStringLiteral("Click"));
            click << id;
            QDBusConnection::sessionBus().call(click);
        }
        // The call returns synchronously, but activated arrives later over the bus, so this waits
        // on the event loop for up to 5 s.
        QVERIFY(clicked.wait(5000));
        QCOMPARE(clicked.size(), 1);
    }

    // The command-line watch: notifies the new alert once, however often
    // it runs; the listing alone notifies nothing.
    void theWatchNotifiesOnce()
    {
        QTemporaryDir data;
        const QProcessEnvironment env = cliEnvironment();
        QCOMPARE(runCli(data.path(), {"defaults", "set", "zone", "ANZ338"}, env).exitCode, 0);
        // This baseline is needed because earlier tests have already written to the shared log.
        const qsizetype before = shown().size();

        const CliResult listing = runCli(data.path(), {"alerts"}, env);
        QCOMPARE(listing.exitCode, 0);
        QCOMPARE(listing.value()["alerts"].toArray().size(), 1);
        QCOMPARE(shown().size(), before);

        // With --watch --once, the CLI polls one time and reports the ids it notified. The
        // notified id must be the id of the first alert it lists.
        const CliResult first = runCli(data.path(), {"alerts", "--watch", "--once"}, env);
        QCOMPARE(first.exitCode, 0);
        QVERIFY2(first.stderrIsOwn(), first.err.constData());
        const QJsonArray notified = first.value()["notified"].toArray();
        QCOMPARE(notified.size(), 1);
        QCOMPARE(notified[0].toString(), first.value()["alerts"][0]["id"].toString());
        QCOMPARE(shown().size(), before + 1);
        QCOMPARE(shown().last()["summary"].toString(), QStringLiteral("Small Craft Advisory"));

        // This run uses the same data directory, so the record kept there from the first run makes
        // it notify nothing, though the alert is still listed.
        const CliResult second = runCli(data.path(), {"alerts", "--watch", "--once"}, env);
        QCOMPARE(second.exitCode, 0);
        QCOMPARE(second.value()["notified"].toArray().size(), 0);
        QCOMPARE(second.value()["alerts"].toArray().size(), 1);
        QCOMPARE(shown().size(), before + 1);
    }

    // Outside text reaches the service plain; a NUL does not cut the body.
    void theTextsGoPlain()
    {
        DesktopNotifier notifier(QStringLiteral("Tidewren"), QStringLiteral("app.tidewren.Tidewren"));
        QString body = QStringLiteral("New York Harbor\nSeas 8 ft");
        body += QChar(0);
        body += QStringLiteral(" and building \x1b[31m\u202Eevil");
        QVERIFY(notifier.notify({QStringLiteral("Gale\aWarning\r\n"), body, {}}));
        // Worked example: the BEL is dropped and the trailing \r\n ends as one space, keeping the
        // summary on one line.
        QCOMPARE(shown().last()["summary"].toString(), QStringLiteral("GaleWarning "));
        // In the body the newline stays, while the NUL, the ESC and U+202E are removed. The
        // printable [31m after the ESC remains as text.
        QCOMPARE(shown().last()["body"].toString(), QStringLiteral("New York Harbor\nSeas 8 ft and building [31mevil"));
    }

    // Two watches polling at once (the window and the timer at login):
    // the alert is notified once, by one of them.
    void twoWatchesAtOnceNotifyOnce()
    {
        const QProcessEnvironment env = cliEnvironment();
        // A race may not show in one round, so this repeats twelve times. Each round gets a fresh
        // data directory, so no record carries over.
        for (int round = 0; round < 12; ++round) {
            QTemporaryDir data;
            QCOMPARE(runCli(data.path(), {"defaults", "set", "zone", "ANZ338"}, env).exitCode, 0);
            const qsizetype before = shown().size();
            // The two processes are started by hand here, not through runCli, so that they
            // overlap. The system environment supplies TIDEWREN_CLI and the bus address, and
            // TIDEWREN_DATA_DIR gives both processes the round's directory.
            QProcessEnvironment both = QProcessEnvironment::systemEnvironment();
            both.insert(env);
            both.insert(QStringLiteral("TIDEWREN_DATA_DIR"), data.path());
            QProcess first, second;
            for (QProcess* p : {&first, &second}) {
                p->setProcessEnvironment(both);
                // Both processes start before either is waited on.
                p->start(both.value(QStringLiteral("TIDEWREN_CLI")), {"alerts", "--watch", "--once"});
            }
            qsizetype told = 0;
            for (QProcess* p : {&first, &second}) {
                QVERIFY(p->waitForFinished(60000));
                QCOMPARE(p->exitCode(), 0);
                const QJsonObject out = QJsonDocument::fromJson(p->readAllStandardOutput()).object();
                // Either process may be the one to notify; only the total across both must be 1.
                told += out["notified"].toArray().size();
            }
            QVERIFY2(shown().size() == before + 1,
                     qPrintable(QStringLiteral("round %1: %2 notifications").arg(round).arg(shown().size() - before)));
            QCOMPARE(told, 1);
        }
    }

    // A watch killed while it held the record leaves its lock file: the
    // next one takes it over at once and notifies what was not recorded.
    void aLockLeftByAKilledWatchIsTakenOver()
    {
        QTemporaryDir data;
        const QProcessEnvironment env = cliEnvironment();
        QCOMPARE(runCli(data.path(), {"defaults", "set", "zone", "ANZ338"}, env).exitCode, 0);
        // Starting and killing sleep yields the pid of a process known to be gone.
        QProcess killed;
        killed.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(killed.waitForStarted());
        const qint64 pid = killed.processId();
        killed.kill();
        QVERIFY(killed.waitForFinished());
        // The lock file as a watch writes it, of the process now gone.
        const QString lockPath = data.filePath(QStringLiteral("alerts-notified.json.lock"));
        {
            // QLockFile writes a pid on the first line and an application name on the second. A
            // real lock is taken here to copy that layout. The copy written to the watch's lock
            // path then names the dead pid and the CLI.
            QLockFile mine(data.filePath(QStringLiteral("probe.lock")));
            QVERIFY(mine.tryLock(0));
            QFile f(data.filePath(QStringLiteral("probe.lock")));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QList<QByteArray> lines = f.readAll().split('\n');
            lines[0] = QByteArray::number(pid);
            lines[1] = "tidewren-cli";
            QFile left(lockPath);
            QVERIFY(left.open(QIODevice::WriteOnly));
            left.write(lines.join('\n'));
        }
        const qsizetype before = shown().size();
        QElapsedTimer t;
        t.start();
        const CliResult r = runCli(data.path(), {"alerts", "--watch", "--once"}, env);
        // Finishing under 10 s shows the watch takes the lock over at once, instead of waiting for
        // it to age.
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.value()["notified"].toArray().size(), 1);
        QCOMPARE(shown().size(), before + 1);
        // The watch removes the lock when it finishes.
        QVERIFY(!QFile::exists(lockPath));
    }

    // Without a notification service, or without a session bus, the alert
    // stays owed: the watch says so and fails, and notifies it once the
    // service is back.
    void anUndeliveredAlertStaysOwed_data()
    {
        // These are two ways for delivery to fail: the service is stopped, or the bus address
        // points nowhere.
        QTest::addColumn<bool>("noBus");
        QTest::newRow("no notification service") << false;
        QTest::newRow("no session bus") << true;
    }
    void anUndeliveredAlertStaysOwed()
    {
        QFETCH(bool, noBus);
        QTemporaryDir data;
        const QProcessEnvironment env = cliEnvironment();
        QCOMPARE(runCli(data.path(), {"defaults", "set", "zone", "ANZ338"}, env).exitCode, 0);
        QProcessEnvironment away = env;
        // The socket path lies in the empty temporary directory, so connecting to the bus fails.
        if (noBus)
            away.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), "unix:path=" + data.filePath("no-bus"));
        else
            stopService();
        const CliResult missed = runCli(data.path(), {"alerts", "--watch", "--once"}, away);
        // The service is restarted before the checks, so a failing QCOMPARE below still leaves it
        // running for the tests that follow.
        if (!noBus) QVERIFY(startService());
        QCOMPARE(missed.exitCode, 1);
        QVERIFY2(missed.err.startsWith("error: 1 alert could not be notified"), missed.err.constData());
        QVERIFY2(missed.stderrIsOwn(), missed.err.constData());
        QCOMPARE(missed.value()["notified"].toArray().size(), 0);
        QCOMPARE(missed.value()["owed"].toArray().size(), 1);
        QCOMPARE(missed.value()["alerts"].toArray().size(), 1);

        const qsizetype before = shown().size();
        // The same data directory with the normal environment: the owed alert is notified now and
        // "owed" empties.
        const CliResult back = runCli(data.path(), {"alerts", "--watch", "--once"}, env);
        QCOMPARE(back.exitCode, 0);
        QCOMPARE(back.value()["notified"].toArray().size(), 1);
        QCOMPARE(back.value()["owed"].toArray().size(), 0);
        QCOMPARE(shown().size(), before + 1);
        // A third run finds nothing owed and notifies nothing.
        QCOMPARE(runCli(data.path(), {"alerts", "--watch", "--once"}, env).value()["notified"].toArray().size(), 0);
        QCOMPARE(shown().size(), before + 1);
    }

    // No service on the bus: the notification fails at once, nothing hangs.
    void noServiceFailsQuickly()
    {
        stopService();
        DesktopNotifier notifier(QStringLiteral("Tidewren"), QStringLiteral("app.tidewren.Tidewren"));
        QElapsedTimer t;
        t.start();
        QVERIFY(!notifier.notify({QStringLiteral("Gale Warning"), QStringLiteral("x"), {}}));
        // Under 6 s shows notify neither waits out a long D-Bus timeout nor tries to start the
        // service.
        QVERIFY2(t.elapsed() < 6000, qPrintable(QString::number(t.elapsed())));
        // This brings the service back for whatever runs after.
        QVERIFY(startService());
    }
};

// A QCoreApplication is enough here; it supplies the event loop that the bus replies and
// QSignalSpy::wait need.
QTEST_GUILESS_MAIN(TestDesktopNotifications)
#include "tst_desktop_notifications.moc"
