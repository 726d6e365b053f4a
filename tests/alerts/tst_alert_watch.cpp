// The watch of the watched waters against the fixture server: one
// conditional request, notifications once, kept alerts offline, a bad
// answer keeping the last good alerts, nothing asked when nothing is
// watched, many alerts told of in a few notifications; and the alerts
// screen saying so, in plain text.
#include "FixtureServer.h"
#include "TestPlatform.h"
#include "alerts/AlertWatch.h"
#include "alerts/AlertsScreen.h"
#include "platform/HttpClient.h"
#include "platform/Scheduler.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace tw;

namespace {
// The instant every TestPlatform in this file starts at. With TZ set to America/New_York it is
// 10:00 AM EST on a Sunday. That is why the offline text reads "alerts as of 10:00 AM", and why
// the fixture's advisory, which ends 6:00 PM EST Monday, is in force.
const QString kNow = QStringLiteral("2026-11-08T15:00:00Z");

// A route for the fixture server: requests to api.weather.gov at /alerts/active are answered from
// the named file under nwsapi/. Setting "validators" to "both" is what lets the second poll in
// pollsConditionallyAndNotifiesOnce come back 304; the "cut short" row sets "none" instead.
QJsonObject alertsRoute(const QString& file)
{
    return QJsonObject{
        {"host", "api.weather.gov"}, {"path", "/alerts/active"}, {"file", "nwsapi/" + file}, {"validators", "both"}};
}

// Starts one poll and runs the event loop until its callback fires, then returns the flag the
// callback was given. A poll that never ends stops the whole run through qFatal after 20 s, so no
// test goes on with a result from an earlier poll.
bool pollAndWait(AlertWatch& watch)
{
    bool ended = false, read = false;
    // The callback holds both locals by reference, which holds up only because this function does
    // not return before the callback has run.
    watch.poll([&](bool ok) {
        ended = true;
        read = ok;
    });
    if (!QTest::qWaitFor([&] { return ended; }, 20000)) qFatal("the poll never ended");
    return read;
}

// An answer of `count` gale warnings for ANZ338, each its own event, in
// force at kNow; the texts of the first as given.
QByteArray gales(int count, const QString& event = QStringLiteral("Gale Warning"),
                 const QString& text = QStringLiteral("Seas 8 to 10 ft."))
{
    QJsonArray features;
    for (int i = 0; i < count; ++i) {
        // Numbers run from 1 and are zero-padded to at least four digits, so i = 0 gives "0001"
        // and i = 9999 gives "10000". Each number makes a distinct id and a distinct VTEC event
        // number.
        const QString number = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        // Only the first feature carries the given event and text, in its headline, description,
        // instruction and area. The others are plain gale warnings with an empty description, so a
        // test that varies the text sees it in exactly one alert.
        features.append(QJsonObject{
            {"type", "Feature"},
            {"properties",
             QJsonObject{{"id", "urn:oid:test." + number},
                         {"event", i == 0 ? event : QStringLiteral("Gale Warning")},
                         {"severity", "Moderate"},
                         {"headline", i == 0 ? text : QStringLiteral("Gale Warning issued")},
                         {"description", i == 0 ? "* WHAT..." + text + "\n\n* WHERE...New York Harbor." : ""},
                         {"instruction", i == 0 ? text : QString()},
                         {"areaDesc", i == 0 ? text : QStringLiteral("New York Harbor")},
                         {"sent", "2026-11-08T01:48:00-05:00"},
                         {"onset", "2026-11-08T01:48:00-05:00"},
                         // A minute apart, or they would be one event said twice.
                         {"ends", QDateTime::fromString(QStringLiteral("2026-11-09T23:00:00Z"), Qt::ISODate)
                                      .addSecs(60 * i)
                                      .toString(Qt::ISODate)},
                         {"messageType", "Alert"},
                         {"geocode", QJsonObject{{"UGC", QJsonArray{"ANZ338"}}}},
                         {"parameters", QJsonObject{{"VTEC", QJsonArray{"/O.NEW.KOKX.GL.W." + number +
                                                                        ".261108T0648Z-261109T2300Z/"}}}}}}});
    }
    // The features are wrapped in a FeatureCollection and serialised compactly; tests hand the
    // result to the server as a string body.
    return QJsonDocument(QJsonObject{{"type", "FeatureCollection"}, {"features", features}})
        .toJson(QJsonDocument::Compact);
}

// Picks the alert requests out of the fixture server's log, in logged order. Entries for any other
// path are dropped, so every count taken from this is a count of alert requests only.
QJsonArray alertRequests(FixtureServer& server)
{
    QJsonArray out;
    for (const QJsonValue& e : server.log())
        if (e[QLatin1String("path")].toString() == QLatin1String("/alerts/active")) out.append(e);
    return out;
}
} // namespace

// One fixture server serves every test. It is started once in initTestCase, then given the ANZ338
// route and an empty log before each test in init, so neither routes nor request counts carry over
// between tests.
class TestAlertWatch : public QObject {
    Q_OBJECT
    FixtureServer m_server;

private slots:
    void initTestCase()
    {
        // Set before any test runs; the local-time texts compared below, such as "1:48AM EST" and
        // "until Mon 6 PM EST", hold only in this zone.
        qputenv("TZ", "America/New_York");
        QVERIFY(m_server.start());
    }
    void init()
    {
        // Tests that need another answer call setRoutes themselves after this. Clearing the log is
        // what makes alertRequests start from zero in each test.
        QVERIFY(m_server.setRoutes({alertsRoute(QStringLiteral("alerts-active-zone-ANZ338.geo.json"))}));
        m_server.clearLog();
    }

    // One request for every watched zone; then a 304; the alert notifies
    // once, across a restart too.
    void pollsConditionallyAndNotifiesOnce()
    {
        TestPlatform p(m_server.prefix(), kNow);
        // The last point's zone plus one added zone gives two watched codes, and the first request
        // must name both.
        p->defaults().setString(keys::kZone, QStringLiteral("ANZ338"));
        WatchedZones(p->defaults()).add(QStringLiteral("ANZ335"));
        AlertWatch watch(*p);
        // Turned on before the first poll, so the advisory in the first answer gets notified.
        watch.setNotifying(true);
        QVERIFY(pollAndWait(watch));
        QCOMPARE(watch.active().size(), 1);
        // There is exactly one notification, titled with the event. Its body starts with a zone
        // name and ends with the alert's headline, the same zones-then-headline order that
        // theTextsShownArePlain checks.
        QCOMPARE(p.notifier->shown().size(), 1);
        QCOMPARE(p.notifier->shown().first().title, QStringLiteral("Small Craft Advisory"));
        QVERIFY(p.notifier->shown().first().body.startsWith(QStringLiteral("Long Island Sound West of New Haven")));
        QVERIFY(p.notifier->shown().first().body.endsWith(
            QStringLiteral("Small Craft Advisory issued November 8 at 1:48AM EST until November 9 at 6:00PM EST by "
                           "NWS Upton NY")));

        // The second poll sends the validator from the first answer and gets 304. The alert stays
        // active, is not treated as kept (fromKept stays false) and is not notified again.
        QVERIFY(pollAndWait(watch));
        const QJsonArray requests = alertRequests(m_server);
        QCOMPARE(requests.size(), 2);
        // Both zones go in a single request with ANZ335 first, although the last point's zone was
        // the one set first.
        QCOMPARE(requests[0][QLatin1String("query")].toString(), QStringLiteral("zone=ANZ335,ANZ338"));
        QCOMPARE(requests[1][QLatin1String("status")].toInt(), 304);
        QVERIFY(!requests[1][QLatin1String("ifNoneMatch")].toString().isEmpty());
        QVERIFY(requests[0][QLatin1String("userAgent")].toString().contains(QLatin1String("Tidewren")));
        QCOMPARE(watch.active().size(), 1);
        QVERIFY(!watch.fromKept());
        QCOMPARE(p.notifier->shown().size(), 1);

        // A new watch on the same platform stands for a restart. The record of notified events
        // outlives the first watch, so polling the same advisory again still leaves one
        // notification in all.
        AlertWatch restarted(*p);
        restarted.setNotifying(true);
        QVERIFY(pollAndWait(restarted));
        QCOMPARE(restarted.active().size(), 1);
        QCOMPARE(p.notifier->shown().size(), 1);
    }

    // Offline the kept alerts show, marked; one past its end never does.
    void offlineTheKeptAlertsShow()
    {
        TestPlatform p(m_server.prefix(), kNow);
        p->defaults().setString(keys::kZone, QStringLiteral("ANZ338"));
        AlertsScreen screen(*p);
        QVERIFY(pollAndWait(screen.watch()));
        QCOMPARE(screen.count(), 1);
        QVERIFY(screen.checkedText().startsWith(QStringLiteral("Checked ")));

        // With the client offline the poll cannot reach the server. The screen still keeps the one
        // alert from the last answer and marks itself offline.
        p->http().setOffline(true);
        QVERIFY(pollAndWait(screen.watch()));
        QCOMPARE(screen.count(), 1);
        QVERIFY(screen.offline());
        // 10:00 AM is kNow, 15:00Z, in New York time: the time of the last answer that was read.
        QCOMPARE(screen.stateText(), QStringLiteral("Offline: alerts as of 10:00 AM. Ended ones are not shown."));
        // The advisory began before kNow, so only its end is said: 18:00 at offset -05:00 on the
        // next day is Monday 6 PM EST.
        QCOMPARE(screen.rows().first().toMap().value("times").toString(), QStringLiteral("until Mon 6 PM EST"));

        // 23:00Z is 18:00 EST, the advisory's own end. The kept alerts are filtered by the new
        // time even while offline, and an alert at exactly its end no longer shows.
        p->clock().setFixedNow(QDateTime::fromString(QStringLiteral("2026-11-09T23:00:00Z"), Qt::ISODate));
        QVERIFY(pollAndWait(screen.watch()));
        QCOMPARE(screen.count(), 0);
        // A zone is still watched, so the empty list says none are in force rather than that
        // nothing is watched.
        QCOMPARE(screen.emptyText(), QString::fromUtf8(AlertsScreen::kNoneInForce));
    }

    // An answer that is not alerts keeps the last good ones, and says so.
    void aBadAnswerKeepsTheLastGoodAlerts_data()
    {
        QTest::addColumn<QJsonObject>("route");
        // An HTML page on the alerts path instead of JSON.
        QTest::newRow("a page") << QJsonObject{
            {"host", "api.weather.gov"}, {"path", "/alerts/active"}, {"file", "mapclick/point_page_without_data.html"}};
        // The good file with no validators, so the second poll cannot come back 304 from the first
        // answer's tag; resetAt 700 ends the answer part way.
        QTest::newRow("cut short") << QJsonObject{{"host", "api.weather.gov"},
                                                  {"path", "/alerts/active"},
                                                  {"file", "nwsapi/alerts-active-zone-ANZ338.geo.json"},
                                                  {"validators", "none"},
                                                  {"resetAt", 700}};
        // A 500 status and no file.
        QTest::newRow("a server error") << QJsonObject{
            {"host", "api.weather.gov"}, {"path", "/alerts/active"}, {"status", 500}};
        // Features that are not alerts are no all-clear.
        QTest::newRow("features that are not alerts")
            << QJsonObject{{"host", "api.weather.gov"}, {"path", "/alerts/active"}, {"body", R"({"features":[1]})"}};
        // A well-formed GeoJSON answer of another kind, whose features are zones rather than
        // alerts.
        QTest::newRow("another answer's features")
            << QJsonObject{{"host", "api.weather.gov"},
                           {"path", "/alerts/active"},
                           {"file", "nwsapi/zones-coastal-point-40.7033_-74.0170.geo.json"}};
    }
    // A good answer is read first so that there is a last good set to keep; only then is the route
    // swapped for the bad one.
    void aBadAnswerKeepsTheLastGoodAlerts()
    {
        QFETCH(QJsonObject, route);
        TestPlatform p(m_server.prefix(), kNow);
        p->defaults().setString(keys::kZone, QStringLiteral("ANZ338"));
        AlertsScreen screen(*p);
        QVERIFY(pollAndWait(screen.watch()));
        QCOMPARE(screen.count(), 1);
        QVERIFY(m_server.setRoutes({route}));
        // A kept answer standing in reads well; a broken one does not.
        pollAndWait(screen.watch());
        // Whatever the poll reported, the last good alert is still listed and the screen is marked
        // offline.
        QCOMPARE(screen.count(), 1);
        QVERIFY(screen.offline());
        // Two wordings are accepted: either the answer could not be read, or the request did not
        // get through.
        QVERIFY2(screen.stateText().startsWith(QStringLiteral("The latest alerts could not be read")) ||
                     screen.stateText().startsWith(QStringLiteral("Offline")),
                 qPrintable(screen.stateText()));

        // A new start with only the bad answer: the kept one from the disk.
        AlertsScreen fresh(*p);
        // The server still gives only the bad answer, yet the new screen lists one alert and is
        // offline from its first poll.
        pollAndWait(fresh.watch());
        QCOMPARE(fresh.count(), 1);
        QVERIFY(fresh.offline());
    }

    // With no zone set and none added, a poll succeeds without sending any alert request, and the
    // screen says nothing is watched.
    void nothingWatchedAsksNothing()
    {
        TestPlatform p(m_server.prefix(), kNow);
        AlertsScreen screen(*p);
        QVERIFY(pollAndWait(screen.watch()));
        QCOMPARE(alertRequests(m_server).size(), 0);
        QCOMPARE(screen.emptyText(), QString::fromUtf8(AlertsScreen::kNothingWatched));
        // Switched off is not watched either.
        p->defaults().setString(keys::kZone, QStringLiteral("ANZ338"));
        // The last point's zone, switched off through the screen, stays listed with "on" false but
        // is not asked for.
        screen.setZoneOn(QStringLiteral("ANZ338"), false);
        QVERIFY(pollAndWait(screen.watch()));
        QCOMPARE(alertRequests(m_server).size(), 0);
        QCOMPARE(screen.zones().first().toMap().value("on").toBool(), false);
    }

    // Many new alerts at once: the strongest few singly, the rest in one
    // notification that opens the screen; all of them recorded.
    void manyAlertsNotifyTheWorstAndASummary_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("notifications");
        // The rows pass when kNotifiedSingly is 3. Four alerts then give three single
        // notifications plus a summary, and ten thousand give the same three plus one summary,
        // never one per alert.
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("three") << 3 << 3;
        QTest::newRow("four") << 4 << 4;
        QTest::newRow("ten thousand") << 10000 << 4;
    }
    void manyAlertsNotifyTheWorstAndASummary()
    {
        QFETCH(int, count);
        QFETCH(int, notifications);
        // The route is replaced before the platform is built, so the very first answer is the
        // generated one.
        QVERIFY(m_server.setRoutes({QJsonObject{
            {"host", "api.weather.gov"}, {"path", "/alerts/active"}, {"body", QString::fromUtf8(gales(count))}}}));
        TestPlatform p(m_server.prefix(), kNow);
        p->defaults().setString(keys::kZone, QStringLiteral("ANZ338"));
        AlertWatch watch(*p);
        watch.setNotifying(true);
        QVERIFY(pollAndWait(watch));
        // All count alerts are in force, because gales gives each its own event number and end.
        QCOMPARE(watch.active().size(), count);
        const QList<Notification>& shown = p.notifier->shown();
        QCOMPARE(shown.size(), notifications);
        // notified() counts every alert told of in this poll, including those that appear only in
        // the summary.
        QCOMPARE(watch.notified().size(), count);
        // Every notification, the summary included, carries the action that opens the alerts
        // screen.
        for (const Notification& n : shown) QCOMPARE(n.actionLabel, QStringLiteral("Show alerts"));
        if (count > AlertWatch::kNotifiedSingly) {
            // The summary counts what is left after the singles and is singular for one. With
            // kNotifiedSingly at 3, four alerts give "And 1 more alert in force" and 10000 give
            // "And 9997 more alerts in force".
            QCOMPARE(shown.last().title, QStringLiteral("And %1 more alert%2 in force")
                                             .arg(count - AlertWatch::kNotifiedSingly)
                                             .arg(count - AlertWatch::kNotifiedSingly == 1 ? "" : "s"));
            QCOMPARE(shown.first().title, QStringLiteral("Gale Warning"));
        }
        // All of them told of: none again.
        AlertWatch again(*p);
        // A restarted watch sees the same alerts but notifies none, which shows the alerts only
        // summarised were recorded as told of too.
        again.setNotifying(true);
        QVERIFY(pollAndWait(again));
        QCOMPARE(p.notifier->shown().size(), notifications);
        QCOMPARE(again.notified().size(), 0);
    }

    // The service's texts reach the screen and the notification plain:
    // no control character or mark that turns the text's direction; the
    // paragraphs of the description kept.
    void theTextsShownArePlain_data()
    {
        QTest::addColumn<QString>("mark");
        // Each row's mark goes into the event name, and between "Seas 8" and " ft" into every
        // other text of the first alert.
        QTest::newRow("bell") << QStringLiteral("\a");
        QTest::newRow("escape") << QStringLiteral("\x1b");
        QTest::newRow("CR LF") << QStringLiteral("\r\n");
        QTest::newRow("right-to-left override") << QStringLiteral("\u202E");
        QTest::newRow("isolates") << QStringLiteral("\u2066\u2067\u2068\u2069");
        QTest::newRow("NUL") << QString(QChar(0));
    }
    void theTextsShownArePlain()
    {
        QFETCH(QString, mark);
        const QString text = "Seas 8" + mark + " ft";
        QVERIFY(
            m_server.setRoutes({QJsonObject{{"host", "api.weather.gov"},
                                            {"path", "/alerts/active"},
                                            {"body", QString::fromUtf8(gales(1, "Gale" + mark + " Warning", text))}}}));
        TestPlatform p(m_server.prefix(), kNow);
        p->defaults().setString(keys::kZone, QStringLiteral("ANZ338"));
        AlertsScreen screen(*p);
        screen.watch().setNotifying(true);
        QVERIFY(pollAndWait(screen.watch()));
        QCOMPARE(screen.count(), 1);
        // A line break in a one-line text is a space; inside a paragraph it
        // joins the lines as the reflow does.
        const QString space = mark == QLatin1String("\r\n") ? QStringLiteral(" ") : QString();
        const QString oneLine = "Seas 8" + space + " ft";
        const QVariantMap row = screen.rows().first().toMap();
        QCOMPARE(row.value("event").toString(), "Gale" + space + " Warning");
        QCOMPARE(row.value("headline").toString(), oneLine);
        QCOMPARE(row.value("zones").toString(), oneLine);
        QCOMPARE(row.value("description").toString(),
                 QStringLiteral("* WHAT...Seas 8 ft\n\n* WHERE...New York Harbor."));
        QCOMPARE(row.value("instruction").toString(), QStringLiteral("Seas 8 ft"));
        QCOMPARE(p.notifier->shown().size(), 1);
        QCOMPARE(p.notifier->shown().first().title, "Gale" + space + " Warning");
        // The body is the zones line and the headline on two lines; both equal oneLine here
        // because gales gives the area and the headline the same text.
        QCOMPARE(p.notifier->shown().first().body, oneLine + '\n' + oneLine);
    }

    // The screen: rows as the list shows them; a zone typed in; a click on
    // a notification opens it.
    void theScreenSaysTheAlerts()
    {
        TestPlatform p(m_server.prefix(), kNow);
        AlertsScreen screen(*p);
        // The space inside "ANZ 338" is not taken out, so it is refused as not a zone at all.
        // "xyz999" reads as a code but is unknown, and the message names it upper-cased.
        QCOMPARE(screen.addZone(QStringLiteral("ANZ 338")), QString::fromUtf8(AlertsScreen::kNotAZone));
        QCOMPARE(screen.addZone(QStringLiteral("xyz999")), QStringLiteral("XYZ999 is not a marine zone."));
        QCOMPARE(screen.zones().size(), 0);
        // An accepted zone returns an empty message and starts a poll by itself, which the test
        // waits out instead of calling poll.
        QCOMPARE(screen.addZone(QStringLiteral("anz338")), QString());
        QVERIFY(QTest::qWaitFor([&] { return !screen.watch().polling() && screen.watch().hasAnswer(); }, 20000));
        QCOMPARE(screen.count(), 1);
        const QVariantMap row = screen.rows().first().toMap();
        QCOMPARE(row.value("level").toString(), QStringLiteral("advisory"));
        QCOMPARE(row.value("severity").toString(), QStringLiteral("Minor"));
        QCOMPARE(row.value("headline").toString(),
                 QStringLiteral("SMALL CRAFT ADVISORY NOW IN EFFECT UNTIL 6 PM EST MONDAY"));
        // The watched zone's name comes first in the row's zones text.
        QVERIFY(row.value("zones").toString().startsWith(QStringLiteral("New York Harbor; ")));
        QVERIFY(row.value("instruction").toString().startsWith(QStringLiteral("Inexperienced mariners")));
        QCOMPARE(screen.zones().first().toMap().value("name").toString(), QStringLiteral("New York Harbor"));

        // A zone stored that no one knows: listed as such, not asked for.
        p->defaults().setStringTable(keys::kWatchedZones,
                                     {{QStringLiteral("ANZ338"), {}, QStringLiteral("added"), QStringLiteral("on")},
                                      {QStringLiteral("XYZ999"), {}, QStringLiteral("added"), QStringLiteral("on")}});
        // The stored table was rewritten behind the screen, and zones() reflects it without any
        // call to the screen.
        QCOMPARE(screen.zones().size(), 2);
        const QVariantMap unknown = screen.zones().last().toMap();
        QCOMPARE(unknown.value("code").toString(), QStringLiteral("XYZ999"));
        QCOMPARE(unknown.value("known").toBool(), false);
        QCOMPARE(unknown.value("origin").toString(), QString::fromUtf8(AlertsScreen::kUnknownZone));
        // The log is cleared so that last() is this poll's request; its query names ANZ338 only
        // and leaves the unknown code out.
        m_server.clearLog();
        QVERIFY(pollAndWait(screen.watch()));
        QCOMPARE(alertRequests(m_server).last()[QLatin1String("query")].toString(), QStringLiteral("zone=ANZ338"));

        // The spy is taken before the click so that both changes, the show and the close, are
        // counted.
        QSignalSpy showing(&screen, &AlertsScreen::showingChanged);
        p.notifier->click();
        QVERIFY(screen.showing());
        // openAlert takes a row index: 0 opens the one row, 5 is past the end and leaves row 0
        // open. close then sets -1 and hides the screen.
        screen.openAlert(0);
        QCOMPARE(screen.opened(), 0);
        screen.openAlert(5);
        QCOMPARE(screen.opened(), 0);
        screen.close();
        QCOMPARE(screen.opened(), -1);
        QVERIFY(!screen.showing());
        QCOMPARE(showing.size(), 2);
    }
};

// No GUI application is created; qWaitFor spins a core application's event loop.
QTEST_GUILESS_MAIN(TestAlertWatch)
#include "tst_alert_watch.moc"
