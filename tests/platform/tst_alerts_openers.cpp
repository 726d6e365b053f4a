/*
 * Tests the alert queue, the link openers, the scheduler and the clock, each on its own.
 * AlertQueue behaves as a stack: show() puts an alert on top and returns an id, respond() closes
 * the top alert and passes the button index to its callback, and dismiss() closes one alert by id
 * wherever it sits. RecordingOpeners records the links it accepts instead of opening them.
 * Scheduler runs jobs later from the event loop, so the tests spin it with QTRY_ macros.
 */
#include "platform/AlertPresenter.h"
#include "platform/Openers.h"
#include "platform/Scheduler.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using tw::Alert;
using tw::AlertQueue;

class TestAlertsOpeners : public QObject {
    Q_OBJECT
private slots:
    void secondAlertStacksOverTheFirst()
    {
        AlertQueue q;
        QList<QPair<QString, int>> pressed;
        // The alert that shows last is on top, and its title and buttons are the ones the queue
        // reports.
        q.show(Alert{"Tide Error", "msg", {"OK"}, 0, [&](int i) { pressed.append({"tide", i}); }});
        q.show(Alert{"NWS ALERT", "hazards", {"OK", "Gale Warning"}, 0, [&](int i) { pressed.append({"nws", i}); }});
        QCOMPARE(q.depth(), 2);
        QCOMPARE(q.title(), QStringLiteral("NWS ALERT"));
        QCOMPARE(q.buttons(), (QStringList{"OK", "Gale Warning"}));
        // Closes the top alert and calls its callback with 1. The first alert then shows again.
        q.respond(1);
        QCOMPARE(q.title(), QStringLiteral("Tide Error"));
        q.respond(0);
        QVERIFY(!q.showing());
        QCOMPARE(pressed, (QList<QPair<QString, int>>{{"nws", 1}, {"tide", 0}}));
        // shown() keeps every alert that was put on the queue, even after it closed.
        QCOMPARE(q.shown().size(), 2);
    }

    void waitNoticeIsDismissedById()
    {
        AlertQueue q;
        // show() returns an id. This notice has no buttons, so only dismiss() can close it.
        const int wait = q.show(Alert{"Please Wait...", {}, {}, -1, {}});
        q.show(Alert{"Error", "x", {"OK"}, 0, {}});
        // The notice is under the Error alert, yet it goes and the Error stays on top.
        q.dismiss(wait);
        QCOMPARE(q.depth(), 1);
        QCOMPARE(q.title(), QStringLiteral("Error"));
        q.respond(5); // no such button: closes without a callback
        QVERIFY(!q.showing());
    }

    void callbackMayShowTheNextAlert()
    {
        AlertQueue q;
        // The callback runs inside respond(). Afterwards only the new alert remains, so a callback
        // may show on the same queue.
        q.show(Alert{"Terms & Conditions", "", {"Agree", "View"}, -1, [&](int) {
                         q.show(Alert{"Thanks", "", {"OK"}, 0, {}});
                     }});
        q.respond(0);
        QCOMPARE(q.title(), QStringLiteral("Thanks"));
        QCOMPARE(q.depth(), 1);
    }

    void onlyWebLinksOpen_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        // The rows show the rule: http or https in any letter case, with a host. Other schemes, a
        // bare scheme, a relative path and an empty string are refused.
        QTest::newRow("https") << "https://forecast.weather.gov/showsigwx.php?warnzone=ANZ650&amp;x" << true;
        QTest::newRow("http") << "http://www.noaa.gov/" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://www.noaa.gov/" << true;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("custom scheme") << "tel:+15555555555" << false;
        QTest::newRow("no host") << "https://" << false;
        QTest::newRow("relative") << "/product.php" << false;
        QTest::newRow("empty") << "" << false;
    }
    void onlyWebLinksOpen()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        tw::RecordingOpeners o;
        // The return value tells whether the link was taken, and opened() grows by one only when
        // it was.
        QCOMPARE(o.openInBrowser(QUrl(link)), opens);
        QCOMPARE(o.opened().size(), opens ? 1 : 0);
        // openInStore() follows the same rule.
        QCOMPARE(o.openInStore(QUrl(link)), opens);
    }

    void schedulerRunsLaterAndRespectsItsContext()
    {
        tw::Scheduler s;
        QList<int> order;
        // Delays are in seconds. A delay of zero still runs later from the event loop, so order is
        // empty at the check below.
        s.after(0.05, nullptr, [&] { order << 2; });
        s.after(0.0, nullptr, [&] { order << 1; });
        auto* gone = new QObject;
        s.after(0.0, gone, [&] { order << 99; });
        // The context dies before its job is due, so the 99 job never runs.
        delete gone;
        QVERIFY(order.isEmpty());
        QTRY_COMPARE(order, (QList<int>{1, 2}));
    }

    void schedulerScaleZeroMakesDelaysImmediate()
    {
        tw::Scheduler s;
        // Scale 0 makes even a named delay such as kZoneStep run at once; the test allows 300 ms.
        s.setScale(0);
        bool ran = false;
        QElapsedTimer t;
        t.start();
        s.after(tw::Delay::kZoneStep, nullptr, [&] { ran = true; });
        QTRY_VERIFY(ran);
        QVERIFY(t.elapsed() < 300);
    }

    void clockHonoursAFixedNowAndReportsTheOffset()
    {
        tw::Clock c;
        const QDateTime fixed = tw::Clock::parseInstant("2024-05-17T20:00:00Z");
        QVERIFY(fixed.isValid());
        c.setFixedNow(fixed);
        QCOMPARE(c.now(), fixed);
        // nowInFixedOffset() is the same instant, given with the local UTC offset of that moment.
        QCOMPARE(c.nowInFixedOffset().toSecsSinceEpoch(), fixed.toSecsSinceEpoch());
        QCOMPARE(c.nowInFixedOffset().offsetFromUtc(), fixed.toLocalTime().offsetFromUtc());
        // Text that is not an instant gives an invalid QDateTime, not an error.
        QVERIFY(!tw::Clock::parseInstant("yesterday").isValid());
    }
};

QTEST_GUILESS_MAIN(TestAlertsOpeners)
#include "tst_alerts_openers.moc"
