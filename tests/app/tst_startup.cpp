/*
 * Tests the application's start-up as AppDelegate runs it on a TestPlatform. Covered are the two
 * launch counters, the start-up pause, the damage check of the store, a broken store and the
 * settings lookup that falls back to the installation record. Each test seeds the local defaults
 * and the embedded backend's installation values first, then builds an AppDelegate and calls
 * didFinishLaunching. That call returns before start-up ends, so each test polls launched()
 * through the event loop. Results are checked both on the delegate and by rereading defaults.json
 * from disk.
 */
#include "TestPlatform.h"
#include "app/AppDelegate.h"
#include "platform/EmbeddedBackend.h"
#include "platform/Scheduler.h"
#include "platform/SettingsLookup.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"

#include <QElapsedTimer>
#include <QtTest>

using tw::AppDelegate;
using tw::UserDefaults;

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // The rows expect each counter to count on from its local value when that value is set and not
    // 0. Otherwise it counts on from a non-zero installation value, and otherwise it starts at 1.
    void launchCounters_data()
    {
        // -1 means absent.
        QTest::addColumn<int>("localA");
        QTest::addColumn<int>("localB");
        QTest::addColumn<int>("installA");
        QTest::addColumn<int>("installB");
        QTest::addColumn<int>("expectA");
        QTest::addColumn<int>("expectB");
        QTest::newRow("fresh store, empty installation") << -1 << -1 << -1 << -1 << 1 << 1;
        // localB is 0, so it counts as absent; installB is 7, so the prompt counter becomes 7 + 1
        // = 8, while the other counter has nothing anywhere and becomes 1.
        QTest::newRow("local opensKZD1 0, installation 7") << -1 << 0 << -1 << 7 << 1 << 8;
        QTest::newRow("local opensKZD 4, installation 9") << 4 << -1 << 9 << -1 << 5 << 1;
        QTest::newRow("installation 0 counts as absent") << 0 << 0 << 0 << 0 << 1 << 1;
        QTest::newRow("both local") << 12 << 30 << 2 << 3 << 13 << 31;
    }
    void launchCounters()
    {
        QFETCH(int, localA);
        QFETCH(int, localB);
        QFETCH(int, installA);
        QFETCH(int, installB);
        QFETCH(int, expectA);
        QFETCH(int, expectB);
        TestPlatform p;
        UserDefaults& d = p->defaults();
        if (localA >= 0) d.setInteger(tw::keys::kLaunchCount, localA);
        if (localB >= 0) d.setInteger(tw::keys::kPromptLaunchCount, localB);
        // The seeded local values must be written to the store before the delegate reads them.
        QVERIFY(d.synchronize());
        // The backend is opened here so that the installation values below can be set in it.
        QVERIFY(p->embeddedBackend().open());
        if (installA >= 0) p->embeddedBackend().setInstallationValue(tw::keys::kLaunchCount, installA);
        if (installB >= 0) p->embeddedBackend().setInstallationValue(tw::keys::kPromptLaunchCount, installB);

        AppDelegate app(*p);
        // didFinishLaunching only starts the launch, so launched() is polled by the next line.
        QVERIFY(app.didFinishLaunching());
        QTRY_VERIFY(app.launched());
        QVERIFY(app.windowVisible());
        QCOMPARE(app.launchCount(), expectA);
        QCOMPARE(app.promptLaunchCount(), expectB);
        // Stored durably, not only in memory.
        tw::FileUserDefaults reread(p->dataDir() + "/defaults.json");
        QCOMPARE(reread.integerValue(tw::keys::kLaunchCount), expectA);
        QCOMPARE(reread.integerValue(tw::keys::kPromptLaunchCount), expectB);
        // The installation record is only read.
        QCOMPARE(p->embeddedBackend().installationValue(tw::keys::kLaunchCount).isValid(), installA >= 0);
    }

    void secondLaunchCountsOnFromLocalValues()
    {
        TestPlatform p;
        // One platform serves all three delegates, so each launch reads what the one before
        // stored: 1, 2, 3.
        for (int launch = 1; launch <= 3; ++launch) {
            AppDelegate app(*p);
            app.didFinishLaunching();
            QTRY_VERIFY(app.launched());
            QCOMPARE(app.promptLaunchCount(), launch);
        }
    }

    void startupPauseKeepsTheEventLoopRunning()
    {
        TestPlatform p;
        // At scale 1 the start-up pause runs at full length, which the elapsed-time check below
        // relies on.
        p->scheduler().setScale(1);
        AppDelegate app(*p);
        QElapsedTimer t;
        t.start();
        app.didFinishLaunching();
        QVERIFY(!app.windowVisible());
        bool ticked = false;
        // Set to true only if the 50 ms timer fires while the window is still hidden, that is,
        // during the pause.
        QTimer::singleShot(50, [&] { ticked = app.windowVisible() ? false : true; });
        QTRY_VERIFY_WITH_TIMEOUT(app.launched(), 3000);
        QVERIFY2(ticked, "a timer could not run during the pause");
        QVERIFY(t.elapsed() >= 450);
    }

    // Every start of the application reads the store whole for damage, also
    // after a clean close (a command of the tool does not: tst_cli).
    void everyStartChecksTheStoreForDamage()
    {
        // The temporary directory outlives both loop passes, so the second start opens the store
        // the first one closed.
        QTemporaryDir dir;
        for (int start = 1; start <= 2; ++start) {
            tw::PlatformOptions options;
            options.dataDir = dir.path();
            QString error;
            // On failure, create returns null and fills error, which the next line prints.
            auto p = tw::Platform::create(options, new tw::RecordingOpeners, &error);
            QVERIFY2(p, qPrintable(error));
            p->scheduler().setScale(0);
            AppDelegate app(*p);
            app.didFinishLaunching();
            QTRY_VERIFY(app.launched());
            QVERIFY(p->embeddedBackend().damageChecked());
        }
    }

    void brokenBackendDoesNotStopStartup()
    {
        TestPlatform p;
        // Make the store's file unusable: a directory in its place.
        QDir(p->dataDir()).mkpath("backend.sqlite");
        AppDelegate app(*p);
        app.didFinishLaunching();
        QTRY_VERIFY(app.launched());
        // With no readable store, both counters start from nothing and come out as 1.
        QCOMPARE(app.launchCount(), 1);
        QCOMPARE(app.promptLaunchCount(), 1);
    }

    void settingsLookupFallsBackAndWritesBack_data()
    {
        QTest::addColumn<QVariant>("local");
        QTest::addColumn<QVariant>("installation");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<bool>("writtenLocally");
        QTest::newRow("local wins") << QVariant::fromValue(41.5f) << QVariant(30.25) << QVariant::fromValue(41.5f)
                                    << true;
        // The installation double 30.25 comes back as a float, so the expected value is built as
        // one.
        QTest::newRow("installation fills in") << QVariant() << QVariant(30.25) << QVariant::fromValue(30.25f) << true;
        QTest::newRow("installation text") << QVariant() << QVariant("KBOS") << QVariant("KBOS") << true;
        QTest::newRow("neither") << QVariant() << QVariant() << QVariant() << false;
    }
    void settingsLookupFallsBackAndWritesBack()
    {
        QFETCH(QVariant, local);
        QFETCH(QVariant, installation);
        QFETCH(QVariant, expected);
        QFETCH(bool, writtenLocally);
        TestPlatform p;
        QVERIFY(p->embeddedBackend().open());
        if (local.isValid()) p->defaults().setVariant("KZDLatitude", local);
        if (installation.isValid()) p->embeddedBackend().setInstallationValue("KZDLatitude", installation);
        // The local defaults are read first, then the backend's installation record, and a value
        // found there is written back locally.
        const QVariant got = tw::settingWithInstallationFallback(p->defaults(), p->backend(), "KZDLatitude");
        QCOMPARE(got, expected);
        tw::FileUserDefaults reread(p->dataDir() + "/defaults.json");
        // Only checked without a local value, since setVariant already stored one in that case.
        if (!local.isValid()) QCOMPARE(reread.contains("KZDLatitude"), writtenLocally);
        if (writtenLocally && !local.isValid()) QCOMPARE(reread.value("KZDLatitude"), expected);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
