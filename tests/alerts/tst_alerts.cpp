// The alerts of watched waters: reading the service's answer, which alerts
// are in force, how they are said, what notifies, and the watched zones.
#include "TestPlatform.h"
#include "alerts/ActiveAlerts.h"
#include "alerts/AlertsAnswer.h"
#include "alerts/NotifiedAlerts.h"
#include "alerts/WatchedZones.h"
#include "offshore/OffshoreFavouritesStore.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tw;

namespace {
// Reads a recorded fixture through parseAlertsAnswer. A refused fixture stops the run with qFatal
// instead of yielding an empty list, which could let rows that expect no alerts, such as "a zone
// with none", pass.
QList<CapAlert> alertsOf(const QString& fixture)
{
    const auto answer = parseAlertsAnswer(readFixture(QStringLiteral("nwsapi/") + fixture));
    if (!answer) qFatal("unreadable fixture %s", qPrintable(fixture));
    return answer->alerts;
}

QDateTime at(const char* iso)
{
    // Text Qt cannot read as ISO 8601 gives an invalid QDateTime, so every "now" in the rows must
    // be well formed.
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// The last part of an id, enough to tell the recorded alerts apart.
QStringList tails(const QList<CapAlert>& alerts)
{
    QStringList out;
    // right(12) keeps the last twelve characters of an id, such as "f20136.001.1" from a national
    // id, and leaves a shorter id whole, so "a1" stays "a1".
    for (const CapAlert& a : alerts) out << a.id.right(12);
    return out;
}

// An advisory for ANZ338 from 1:48 AM EST on one day to 6 PM EST the next, which is in force at
// the 15:00Z used as now. Only the id, the VTEC and the references vary between calls, and those
// decide which event it belongs to.
CapAlert advisory(const QString& id, const QString& vtec, const QStringList& references = {})
{
    CapAlert a;
    a.id = id;
    a.event = QStringLiteral("Small Craft Advisory");
    a.severity = QStringLiteral("Minor");
    a.onset = QStringLiteral("2026-11-08T01:48:00-05:00");
    a.ends = QStringLiteral("2026-11-09T18:00:00-05:00");
    a.zones = {QStringLiteral("ANZ338")};
    a.vtec = {vtec};
    a.references = references;
    return a;
}
} // namespace

class TestAlerts : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Local times below are the east coast's.
        qputenv("TZ", "America/New_York");
    }

    // A recorded answer is read whole; anything else is no answer, and no
    // input crashes or reads past its end.
    void theAnswerIsReadOrRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("alerts"); // -1: no answer
        // The recorded national answer gives all 118 of its alerts.
        QTest::newRow("national, 2025") << readFixture("nwsapi/alerts-active-national-2025-08-21.geo.json") << 118;
        QTest::newRow("one zone, an update") << readFixture("nwsapi/alerts-active-zone-ANZ338.geo.json") << 1;
        QTest::newRow("none in force") << readFixture(
                                              "nwsapi/alerts-active-zone-ANZ338-event-gale-warning-empty.geo.json")
                                       << 0;
        QTest::newRow("a problem document") << readFixture("nwsapi/zone-forecast-LEZ146-not-found.problem.json") << -1;
        QTest::newRow("empty") << QByteArray() << -1;
        // The first 900 bytes of a good answer are not valid JSON, so the whole answer is refused
        // rather than read in part.
        QTest::newRow("cut short") << readFixture("nwsapi/alerts-active-zone-ANZ338.geo.json").left(900) << -1;
        QTest::newRow("features not a list") << QByteArray(R"({"features": {"a": 1}})") << -1;
        // Only the last of the nine features has both a string id and an event, and it is read
        // despite its wrongly typed members. The other eight are skipped without refusing the
        // answer, so the count is 1.
        QTest::newRow("features of every wrong kind")
            << QByteArray(R"({"features": [1, "x", null, {}, {"properties": []}, {"properties": {"id": 7}},
                             {"properties": {"id": "b"}}, {"properties": {"event": "Gale Warning"}},
                             {"properties": {"id": "a", "event": "Gale Warning", "geocode": {"UGC": [1, "ANZ650"]},
                              "references": [7, {}], "parameters": {"VTEC": "x", "NWSheadline": [null]}}}]})")
            << 1;
        QTest::newRow("an html page") << QByteArray("<html><body>Service Unavailable</body></html>") << -1;
        // Features, none of them an alert: not "no alerts in force".
        QTest::newRow("features that are numbers") << QByteArray(R"({"features":[1]})") << -1;
        QTest::newRow("another answer's features")
            << readFixture("nwsapi/zones-coastal-point-40.7033_-74.0170.geo.json") << -1;
        // A feature with an id but no event is not an alert, and an answer whose features yield no
        // alert is refused.
        QTest::newRow("alerts without their event")
            << QByteArray(R"({"type":"FeatureCollection","features":[{"properties":{"id":"urn:oid:1"}}]})") << -1;
        // An empty list of features is a real answer with nothing in force: 0, not refused.
        QTest::newRow("honestly empty") << QByteArray(R"({"type":"FeatureCollection","features":[]})") << 0;
        // The statement is read as an alert like the other message.
        QTest::newRow("two messages, one a statement")
            << readFixture("nwsapi/alerts-active-anz355-update-2020.geo.json") << 2;
    }
    void theAnswerIsReadOrRefused()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, alerts);
        const auto answer = parseAlertsAnswer(body);
        // A refused answer is written as -1, so one column holds both outcomes.
        QCOMPARE(answer ? int(answer->alerts.size()) : -1, alerts);
    }

    // The update is kept as sent: its end as the original text with its offset, its zones in the
    // geocode's order, the message it updates among its references, and its VTEC string.
    void fieldsAreKeptAsReceived()
    {
        const QList<CapAlert> all = alertsOf(QStringLiteral("alerts-active-zone-ANZ338.geo.json"));
        const CapAlert& a = all.first();
        QCOMPARE(a.event, QStringLiteral("Small Craft Advisory"));
        QCOMPARE(a.messageType, QStringLiteral("Update"));
        QCOMPARE(a.ends, QStringLiteral("2026-11-09T18:00:00-05:00"));
        QCOMPARE(a.zones, (QStringList{"ANZ331", "ANZ332", "ANZ335", "ANZ338", "ANZ340", "ANZ345"}));
        QCOMPARE(a.references,
                 QStringList{QStringLiteral("urn:oid:2.49.0.1.840.0.b39e0248f58c1d9335a95e7dc76428c2032f9f3b.003.1")});
        QCOMPARE(a.nwsHeadline, QStringLiteral("SMALL CRAFT ADVISORY NOW IN EFFECT UNTIL 6 PM EST MONDAY"));
        QCOMPARE(a.vtec, QStringList{QStringLiteral("/O.EXT.KOKX.SC.Y.0100.000000T0000Z-261109T2300Z/")});
    }

    // Which alerts are in force, and in what order.
    void theAlertsInForce_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("zones");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QStringList>("expected"); // id tails, in order
        const QStringList national{"AMZ650", "PKZ411", "PKZ785", "AMZ150", "AMZ152"};
        // A warning first; two gale warnings by their end; the advisories by
        // onset, the one said twice (events 6544 and 2878) once, the newer; the
        // advisory whose VTEC cancels it gone although its type is "Alert".
        QTest::newRow("several zones, several alerts")
            << "alerts-active-national-2025-08-21.geo.json" << national << "2025-08-21T18:11:15Z"
            << QStringList{"f20136.001.1", "c11d7b.002.1", "f36b0b.002.1",
                           "f11fae.026.1", "704d8d.026.1", "3ef049.026.1"};
        // By 19:00Z the AMZ650 warning has ended, so the same answer gives nothing for that zone.
        QTest::newRow("the warning's end has passed")
            << "alerts-active-national-2025-08-21.geo.json" << QStringList{"AMZ650"} << "2025-08-21T19:00:00Z"
            << QStringList{};
        // The national answer has no alert for ANZ650.
        QTest::newRow("a zone with none") << "alerts-active-national-2025-08-21.geo.json" << QStringList{"ANZ650"}
                                          << "2025-08-21T18:11:15Z" << QStringList{};
        // The fixture holds an update and the message it updates, and only the update remains.
        QTest::newRow("an update replaces its original")
            << "derived-alerts-anz338-update-and-original.geo.json" << QStringList{"ANZ338"} << "2026-11-08T15:00:00Z"
            << QStringList{"7085a29588b.003.1"};
        QTest::newRow("a cancel removes what it cancels")
            << "derived-alerts-anz338-cancelled.geo.json" << QStringList{"ANZ338"} << "2026-11-08T15:00:00Z"
            << QStringList{};
        // 23:00Z is 18:00 EST, the advisory's end, so an alert at its end instant is out, while at
        // 22:59Z in the next row it is still in.
        QTest::newRow("past its end") << "alerts-active-zone-ANZ338.geo.json" << QStringList{"ANZ338"}
                                      << "2026-11-09T23:00:00Z" << QStringList{};
        // ANZ345 is the last of the advisory's six zones; any listed zone counts, not only the
        // first.
        QTest::newRow("a minute before its end") << "alerts-active-zone-ANZ338.geo.json" << QStringList{"ANZ345"}
                                                 << "2026-11-09T22:59:00Z" << QStringList{"7085a29588b.003.1"};
        QTest::newRow("another zone's") << "alerts-active-zone-ANZ338.geo.json" << QStringList{"ANZ350"}
                                        << "2026-11-08T15:00:00Z" << QStringList{};
    }
    void theAlertsInForce()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, zones);
        QFETCH(QString, now);
        QFETCH(QStringList, expected);
        QStringList want;
        // The expected tails are cut the same way tails() cuts ids: "7085a29588b.003.1" becomes
        // "29588b.003.1".
        for (const QString& e : expected) want << e.right(12);
        QCOMPARE(tails(activeAlerts(alertsOf(fixture), zones, at(qPrintable(now)))), want);
    }

    void levelsAndEvents_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("vtec");
        QTest::addColumn<int>("level");
        // The level comes from the VTEC's significance letter where one can be read: Y after SC
        // here is an advisory, and W after GL below is a warning.
        QTest::newRow("advisory by VTEC")
            << "Small Craft Advisory"
            << "/O.NEW.KAKQ.SC.Y.0093.181103T1200Z-181104T0000Z/" << int(AlertLevel::Advisory);
        QTest::newRow("warning by VTEC") << "Gale Warning"
                                         << "/O.NEW.PAFC.GL.W.9392.250822T0100Z-250823T0100Z/"
                                         << int(AlertLevel::Warning);
        // An upgrade's message ends the advisory and begins the warning.
        QTest::newRow("upgrade") << "Gale Warning"
                                 << "/O.UPG.KAKQ.SC.Y.0093.000000T0000Z-181104T0000Z/" << int(AlertLevel::Warning);
        // With no VTEC the level is taken from the event's name.
        QTest::newRow("watch by its name") << "Flood Watch"
                                           << "" << int(AlertLevel::Watch);
        QTest::newRow("statement") << "Marine Weather Statement"
                                   << "" << int(AlertLevel::Statement);
        // A VTEC cut off too early to read falls back to the event's name, so a Gale Warning is
        // still a warning.
        QTest::newRow("VTEC unreadable") << "Gale Warning"
                                         << "/O.NEW.K" << int(AlertLevel::Warning);
    }
    void levelsAndEvents()
    {
        QFETCH(QString, event);
        QFETCH(QString, vtec);
        QFETCH(int, level);
        CapAlert a;
        a.event = event;
        if (!vtec.isEmpty()) a.vtec << vtec;
        // The table has room for one VTEC, so the upgrade row also gets the NEW gale warning here.
        // The level comes out as the warning's, not that of the advisory being upgraded.
        if (QTest::currentDataTag() == QLatin1String("upgrade"))
            a.vtec << QStringLiteral("/O.NEW.KAKQ.GL.W.0012.181103T1500Z-181104T0600Z/");
        QCOMPARE(int(alertLevel(a)), level);
    }

    // Start and end in local time, as the list says them.
    void timesInLocalTime_data()
    {
        QTest::addColumn<QString>("onset");
        QTest::addColumn<QString>("ends");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("text");
        // The onset, 17:00 at -08:00, is 9 PM EDT Thursday, and the end, 05:00 at -08:00, is 9 AM
        // EDT Friday. Now is before the onset, so both are said, with the zone abbreviation given
        // once, at the end.
        QTest::newRow("not yet begun") << "2025-08-21T17:00:00-08:00"
                                       << "2025-08-22T05:00:00-08:00"
                                       << "2025-08-21T18:11:15Z"
                                       << "from Thu 9 PM until Fri 9 AM EDT";
        // The onset has passed by now, so only the end is said.
        QTest::newRow("begun") << "2026-11-08T01:48:00-05:00"
                               << "2026-11-09T18:00:00-05:00"
                               << "2026-11-08T15:00:00Z"
                               << "until Mon 6 PM EST";
        // Times off the hour keep their minutes, as in 1:48 AM and 6:30 PM, and a day ahead both
        // ends are said.
        QTest::newRow("minutes shown") << "2026-11-08T01:48:00-05:00"
                                       << "2026-11-09T18:30:00-05:00"
                                       << "2026-11-07T15:00:00Z"
                                       << "from Sun 1:48 AM until Mon 6:30 PM EST";
        // An alert with no end is said to last until further notice.
        QTest::newRow("no end") << "2026-11-08T01:48:00-05:00"
                                << ""
                                << "2026-11-08T15:00:00Z"
                                << "until further notice";
        // Twelve days ahead, so the month and day join the weekdays.
        QTest::newRow("over a week away") << "2026-11-20T01:00:00-05:00"
                                          << "2026-11-21T01:00:00-05:00"
                                          << "2026-11-08T15:00:00Z"
                                          << "from Fri Nov 20 1 AM until Sat Nov 21 1 AM EST";
        // The clocks go back between onset and end, so each end carries its own abbreviation: EDT,
        // then EST.
        QTest::newRow("across the change to standard time") << "2026-10-31T20:00:00-04:00"
                                                            << "2026-11-01T06:00:00-05:00"
                                                            << "2026-10-31T12:00:00Z"
                                                            << "from Sat 8 PM EDT until Sun 6 AM EST";
        // Times that do not parse are said just as they came.
        QTest::newRow("unreadable times said as received") << "soon"
                                                           << "later"
                                                           << "2026-11-08T15:00:00Z"
                                                           << "from soon until later";
    }
    void timesInLocalTime()
    {
        QFETCH(QString, onset);
        QFETCH(QString, ends);
        QFETCH(QString, now);
        QFETCH(QString, text);
        CapAlert a;
        a.onset = onset;
        a.ends = ends;
        // The time zone is passed in, so the text does not depend on TZ.
        QCOMPARE(alertTimesText(a, at(qPrintable(now)), QTimeZone("America/New_York")), text);
    }

    void textsReflowed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reflowed");
        // A single newline inside a paragraph becomes a space.
        QTest::newRow("lines of a paragraph joined")
            << "* WHERE...Long Island Sound, New York Harbor, Peconic and\nGardiners Bays."
            << "* WHERE...Long Island Sound, New York Harbor, Peconic and Gardiners Bays.";
        // A blank line between paragraphs is kept.
        QTest::newRow("paragraphs kept") << "* WHAT...Winds.\n\n* WHEN...Until 6 PM."
                                         << "* WHAT...Winds.\n\n* WHEN...Until 6 PM.";
        // Lines that begin list items keep their breaks.
        QTest::newRow("list items kept") << "Hazards:\n- Winds\n- Seas"
                                         << "Hazards:\n- Winds\n- Seas";
        // CR LF counts as one newline: "a\r\nb" joins to "a b", and the doubled CR LF stays a
        // paragraph break.
        QTest::newRow("carriage returns") << "a\r\nb\r\n\r\nc"
                                          << "a b\n\nc";
        // A lone CR counts as a newline too and gives the same result.
        QTest::newRow("a carriage return alone") << "a\rb\r\rc"
                                                 << "a b\n\nc";
        QTest::newRow("empty") << ""
                               << "";
    }
    void textsReflowed()
    {
        QFETCH(QString, text);
        QFETCH(QString, reflowed);
        QCOMPARE(reflowedText(text), reflowed);
    }

    void zonesByName()
    {
        const CapAlert a = alertsOf(QStringLiteral("alerts-active-zone-ANZ338.geo.json")).first();
        // The watched zone is named first, then the next listed one, and the rest are counted: six
        // zones, two named, "4 more zones".
        QCOMPARE(alertZonesText(a, {QStringLiteral("ANZ338")}), QStringLiteral("New York Harbor; Long Island Sound "
                                                                               "East of New Haven CT/Port Jefferson NY "
                                                                               "to the Mouth of the Connecticut River "
                                                                               "and 4 more zones"));
        // The name for ANZ345 comes from the alert's area description, which names each of its six
        // zones.
        QCOMPARE(alertZoneName(a, QStringLiteral("ANZ345")),
                 QStringLiteral("South Shore Bays from Jones Inlet through Shinnecock Bay"));
        // Names that do not pair with the zones are not guessed.
        CapAlert odd = a;
        // One name for six codes does not pair, so every zone is said by its code, the watched one
        // first: ANZ338, then ANZ331, then the count.
        odd.areaDesc = QStringLiteral("New York Harbor");
        QCOMPARE(alertZonesText(odd, {QStringLiteral("ANZ338")}), QStringLiteral("ANZ338; ANZ331 and 4 more zones"));
    }

    // An event across its messages: by VTEC, else by its first message.
    void oneEventAcrossItsMessages()
    {
        const CapAlert first = advisory("a1", "/O.NEW.KOKX.SC.Y.0100.261108T0000Z-261108T2300Z/");
        const CapAlert extended = advisory("a2", "/O.EXT.KOKX.SC.Y.0100.000000T0000Z-261109T2300Z/", {"a1"});
        // Both share office, phenomenon, significance and event number (KOKX, SC.Y, 0100), so they
        // get one key even though the action and the id differ.
        QCOMPARE(alertEventKey(first), alertEventKey(extended));
        CapAlert x = first, y = extended;
        x.vtec.clear();
        y.vtec.clear();
        y.references = {"a0", "a1"};
        y.referencesSent = {"2026-11-07T13:51:00-05:00", "2026-11-07T10:00:00-05:00"};
        // Without VTEC the key is the earliest-sent reference: a1 was sent at 10:00 and a0 at
        // 13:51, so y's key is a1, while x, with no references, is keyed by its own id, also a1.
        QCOMPARE(alertEventKey(y), QStringLiteral("a1"));
        QCOMPARE(alertEventKey(x), QStringLiteral("a1"));
    }

    // Each event notifies once, however often it is polled, across
    // restarts; an upgrade notifies again.
    void eachAlertNotifiesOnce()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notified.json"));
        const QDateTime now = at("2026-11-08T15:00:00Z");
        const CapAlert first = advisory("a1", "/O.NEW.KOKX.SC.Y.0100.261108T0000Z-261108T2300Z/");
        const CapAlert extended = advisory("a2", "/O.EXT.KOKX.SC.Y.0100.000000T0000Z-261109T2300Z/", {"a1"});
        // This message upgrades the advisory and begins a gale warning, and it refers to the
        // extension a2.
        CapAlert gale = advisory("a3", "/O.UPG.KOKX.SC.Y.0100.000000T0000Z-261109T2300Z/", {"a2"});
        gale.vtec << QStringLiteral("/O.NEW.KOKX.GL.W.0020.261108T1800Z-261109T2300Z/");
        gale.event = QStringLiteral("Gale Warning");

        NotifiedAlerts record(path);
        // The file does not exist yet, and load leaves a record that has told of nothing.
        record.load();
        // take returns the alerts not yet told of and records them: the first call gives a1, the
        // repeat gives nothing.
        QCOMPARE(tails(record.take({first}, now)), QStringList{"a1"});
        QCOMPARE(record.take({first}, now).size(), 0);
        QVERIFY(record.save(now));

        NotifiedAlerts restarted(path);
        restarted.load();
        QCOMPARE(restarted.take({first}, now).size(), 0);
        QCOMPARE(restarted.take({extended}, now).size(), 0); // an extension changes nothing read at a glance
        // The upgrade raises the level to a warning, so it is told of as new.
        QCOMPARE(tails(restarted.take({gale}, now)), QStringList{"a3"});
        QVERIFY(restarted.save(now));

        // Without VTEC, the chain of references carries the event, and a
        // higher level notifies.
        NotifiedAlerts plain(dir.filePath(QStringLiteral("plain.json")));
        // This record is used without load and never saved.
        CapAlert p1 = first, p2 = extended, p3 = gale;
        p1.vtec.clear();
        p2.vtec.clear();
        p3.vtec.clear();
        QCOMPARE(plain.take({p1}, now).size(), 1);
        // p2 refers to a1, already told of. p3 reaches a1 through a2 but is a warning, so it
        // notifies.
        QCOMPARE(plain.take({p2}, now).size(), 0);
        QCOMPARE(plain.take({p3}, now).size(), 1);

        // Two processes writing in turn keep both their records.
        NotifiedAlerts other(path);
        // This record loads after restarted's save, so it knows a1 and the gale; record was loaded
        // before that save.
        other.load();
        QCOMPARE(other.take({advisory("b1", "/O.NEW.KAKQ.SC.Y.0093.181103T1200Z-181104T0000Z/")}, now).size(), 1);
        QCOMPARE(record.take({first}, now).size(), 0);
        QVERIFY(other.save(now));
        QVERIFY(record.save(now)); // written after, from an older load
        // The merged file holds b1 from other and the gale from restarted's save, which record
        // never loaded, so a save joins what is on disk instead of replacing it.
        NotifiedAlerts merged(path);
        merged.load();
        QCOMPARE(merged.take({advisory("b1", "/O.NEW.KAKQ.SC.Y.0093.181103T1200Z-181104T0000Z/")}, now).size(), 0);
        QCOMPARE(merged.take({gale}, now).size(), 0);
    }

    void aDamagedRecordIsNotFatal()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("notified.json"));
        // There are three damaged files: truncated JSON with wrongly typed entries, bytes that are
        // not UTF-8, and a list where an object is expected. Each time the advisory still counts
        // as new and save still succeeds.
        for (const QByteArray& bytes : {QByteArray("{\"events\": [1, {\"event\": 5}, {\"ids\": \"x\"}"),
                                        QByteArray("\xff\xfe"), QByteArray("[]")}) {
            // The file is rewritten before each load, so the good file written by the last round's
            // save does not carry over.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            f.close();
            NotifiedAlerts record(path);
            record.load();
            QCOMPARE(record
                         .take({advisory("a1", "/O.NEW.KOKX.SC.Y.0100.261108T0000Z-261108T2300Z/")},
                               at("2026-11-08T15:00:00Z"))
                         .size(),
                     1);
            QVERIFY(record.save(at("2026-11-08T15:00:00Z")));
        }
    }

    // The watched waters: the last point's zone, the favourites, the added;
    // switched off and on; codes that are not zones refused, stored ones
    // kept but not watched.
    void watchedWaters()
    {
        TestPlatform p;
        UserDefaults& d = p->defaults();
        WatchedZones watched(d);
        QCOMPARE(watched.codes(), QStringList{});
        // The last point's zone is watched without ever being added.
        d.setString(keys::kZone, QStringLiteral("ANZ650"));
        // The favourite's ANZ899 is a synopsis and not a zone, so only ANZ820 joins the watched
        // codes.
        QVERIFY(appendOffshoreFavourite(d, {QStringLiteral("Hudson Canyon to Baltimore Canyon to 1000 FM"),
                                            QStringLiteral("ANZ899"), QStringLiteral("ANZ820")}));
        QCOMPARE(watched.codes(), (QStringList{"ANZ650", "ANZ820"}));
        QCOMPARE(watched.all().at(1).name, QStringLiteral("Hudson Canyon to Baltimore Canyon to 1000 FM"));

        // These are refused: too short, a query string, a path, an unknown letter group, empty,
        // and an unknown area.
        for (const QString& bad : {QStringLiteral("ANZ65"), QStringLiteral("ANZ650&area=VA"), QStringLiteral("../x"),
                                   QStringLiteral("ANC650"), QString(), QStringLiteral("XYZ999")})
            QVERIFY2(!watched.add(bad), qPrintable(bad));
        // Surrounding spaces are trimmed and the case raised, so the zone is watched as LEZ146.
        QVERIFY(watched.add(QStringLiteral(" lez146 ")));
        // The last point's zone can be switched off although it was never added.
        QVERIFY(watched.setOn(QStringLiteral("ANZ650"), false));
        QVERIFY(!watched.setOn(QStringLiteral("PZZ545"), false)); // not watched at all
        QCOMPARE(watched.codes(), (QStringList{"ANZ820", "LEZ146"}));

        // Kept across starts.
        WatchedZones again(d);
        // A second WatchedZones over the same defaults reads the same state.
        QCOMPARE(again.codes(), (QStringList{"ANZ820", "LEZ146"}));
        QVERIFY(again.setOn(QStringLiteral("ANZ650"), true));
        QVERIFY(again.remove(QStringLiteral("LEZ146")));
        QVERIFY(!again.remove(QStringLiteral("ANZ820"))); // a favourite is switched off, not removed
        QCOMPARE(again.codes(), (QStringList{"ANZ650", "ANZ820"}));
        // The last point's zone kept: still watched when the next tap moves on.
        QVERIFY(again.add(QStringLiteral("ANZ650"), QStringLiteral("Fenwick Island DE to Chincoteague VA")));
        // ANZ650 was just kept as an added row with its name. Moving the last point to ANZ652
        // leaves it watched and listed after the favourite, in the order last point's zone,
        // favourites, added.
        d.setString(keys::kZone, QStringLiteral("ANZ652"));
        QCOMPARE(again.codes(), (QStringList{"ANZ652", "ANZ820", "ANZ650"}));
        QCOMPARE(again.all().last().name, QStringLiteral("Fenwick Island DE to Chincoteague VA"));
        QVERIFY(again.all().last().added);
        QVERIFY(!again.all().first().added);
        // A stored row that is not a zone is skipped.
        d.setStringTable(keys::kWatchedZones, {{QStringLiteral("ANZ650/../x"), {}, QStringLiteral("added"), {}}});
        // Replacing the table drops the added ANZ650 as well, and the row whose code is not a zone
        // is not watched.
        QCOMPARE(again.codes(), (QStringList{"ANZ652", "ANZ820"}));
        // A stored zone no one knows stays stored and listed, but is not
        // watched; the last point's zone is watched whatever its code.
        const QList<QStringList> stored{{QStringLiteral("XYZ999"), {}, QStringLiteral("added"), QStringLiteral("on")}};
        // XYZ999 is stored as on, but it is unknown, so only the last point's zone PKZ785 and the
        // favourite are watched.
        d.setStringTable(keys::kWatchedZones, stored);
        d.setString(keys::kZone, QStringLiteral("PKZ785"));
        QCOMPARE(again.codes(), (QStringList{"PKZ785", "ANZ820"}));
        QCOMPARE(again.all().last().code, QStringLiteral("XYZ999"));
        QVERIFY(!again.all().last().known);
        QVERIFY(again.all().first().known);
        // Reading does not rewrite the table: the unknown row is still stored exactly as given.
        QCOMPARE(d.stringTable(keys::kWatchedZones), stored);
        // The last point's zone, given by the service, can be kept.
        QVERIFY(again.add(QStringLiteral("PKZ785")));
    }

    // Zones typed in: only the marine zones the application knows, each
    // with its name.
    void knownZonesByName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name"); // empty: refused
        // Case and surrounding spaces do not matter.
        QTest::newRow("coastal") << "anz650"
                                 << "Coastal waters from Fenwick Island DE to Chincoteague VA out 20 nm";
        QTest::newRow("Great Lakes") << " LEZ146"
                                     << "Avon Point to Willowick OH";
        // The name is compared as the catalogue gives it, double space included.
        QTest::newRow("Alaska offshore") << "PKZ411"
                                         << "Bering Sea Offshore  West of 180 and East of the International Date Line";
        QTest::newRow("offshore, the catalogue's") << "GMZ011"
                                                   << "NW Gulf including Stetson Bank";
        QTest::newRow("Hawaii") << "PHZ116"
                                << "Kaiwi Channel";
        QTest::newRow("St. Lawrence") << "SLZ024"
                                      << "St. Lawrence River from Ogdensburg to St. Regis NY";
        QTest::newRow("no such area") << "XYZ999"
                                      << "";
        QTest::newRow("no such number") << "ANZ999"
                                        << "";
        // ANZ899 is a synopsis area.
        QTest::newRow("a synopsis, not a zone") << "ANZ899"
                                                << "";
        // NYZ072 is a land zone, not a marine one.
        QTest::newRow("a land zone") << "NYZ072"
                                     << "";
    }
    void knownZonesByName()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        TestPlatform p;
        WatchedZones watched(p->defaults());
        // add's result matches whether a name is expected, and a refused code leaves nothing
        // listed.
        QCOMPARE(watched.add(typed), !name.isEmpty());
        if (name.isEmpty()) {
            QCOMPARE(watched.all().size(), 0);
            return;
        }
        QCOMPARE(watched.all().size(), 1);
        QCOMPARE(watched.all().first().name, name);
        // The code is kept trimmed and upper-cased.
        QCOMPARE(watched.codes(), QStringList{typed.trimmed().toUpper()});
    }
};

QTEST_GUILESS_MAIN(TestAlerts)
#include "tst_alerts.moc"
