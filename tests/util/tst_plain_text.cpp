// Outside text on its way to a title, a row, a button or an alert: no
// control characters, nothing that turns the direction of the text around
// it, and otherwise as received. The records keep what the services sent.
#include "FixtureServer.h"
#include "RecordingHttpClient.h"
#include "TestPlatform.h"
#include "app/AppDelegate.h"
#include "buoy/BuoyObservations.h"
#include "buoy/BuoyPageRow.h"
#include "buoy/BuoyScreen.h"
#include "buoy/BuoyStationPage.h"
#include "buoy/StationMap.h"
#include "forecast/ForecastMap.h"
#include "forecast/ForecastPage.h"
#include "forecast/ForecastPageRow.h"
#include "forecast/ForecastPoint.h"
#include "forecast/ForecastScreen.h"
#include "forecast/PeriodList.h"
#include "offshore/OffshoreFavourites.h"
#include "offshore/OffshoreFavouritesStore.h"
#include "offshore/OffshoreText.h"
#include "platform/AlertPresenter.h"
#include "platform/EmbeddedBackend.h"
#include "platform/HttpClient.h"
#include "platform/Scheduler.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"
#include "util/Text.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using tw::plainText;
using tw::TextLines;

namespace {

// A name a hostile or broken service might send: a right-to-left override,
// a bell, an escape sequence, a C1 control, an isolate, a mark, a line break.
const QString kHostile = QStringLiteral("Gale\u202E Warning\u0007\u001b[31m\u0085\u2066x\u2069\u200F\nnow");
// Traced from kHostile: the override, bell, escape, isolates and mark are dropped, so the escape
// leaves its visible [31m behind, while the C1 next line and the line break each become one space.
const QString kHostileOneLine = QStringLiteral("Gale Warning[31m x now");
// With lines kept, only the line feed survives as a break; the next-line control still becomes a
// space.
const QString kHostileManyLines = QStringLiteral("Gale Warning[31m x\nnow");

// Reports whether a result still holds anything plainText is expected to remove: C0, DEL and C1
// controls, embeddings and overrides, isolates, the two marks, the Arabic letter mark and line or
// paragraph separators; with lineBreaksAllowed, line feed, carriage return and the two separators
// pass.
bool hasControl(const QString& s, bool lineBreaksAllowed = false)
{
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (lineBreaksAllowed && (u == u'\n' || u == u'\r' || u == 0x2028 || u == 0x2029)) continue;
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) ||
            u == 0x200E || u == 0x200F || u == 0x061C || u == 0x2028 || u == 0x2029)
            return true;
    }
    return false;
}

QJsonObject fixtureJson(const QString& path)
{
    // The path joins the fixtures folder given at build time with the relative path; a missing
    // file stops the whole run, while unparsable JSON yields an empty object.
    QFile f(QStringLiteral(TIDEWREN_FIXTURES_DIR "/") + path);
    if (!f.open(QIODevice::ReadOnly)) qFatal("no fixture %s", qPrintable(path));
    return QJsonDocument::fromJson(f.readAll()).object();
}

// The demo's answers with `extra` routes in front of them.
QJsonArray routesWith(const QJsonArray& extra)
{
    // The copy starts from extra, so its routes come before every demo route in the array.
    QJsonArray routes = extra;
    for (const QJsonValue& v : FixtureServer::demoRoutes()) routes.append(v);
    return routes;
}

// The second hazard link, written with escaped ampersands; the link opened from the alert is this
// text with each amp; removed.
const QString kHazardUrl2 = QStringLiteral("http://forecast.weather.gov/showsigwx.php?warnzone=ANZ650&amp;"
                                           "warncounty=marine&amp;product2=Gale+Warning");

// The demo's point forecast with hostile names, periods and hazards.
QByteArray hostilePoint()
{
    // Each edited part is read out, changed and written back, because QJsonObject and QJsonArray
    // hand out copies; only the first period name and text change, and the hazard links keep the
    // fixture's first link before kHazardUrl2.
    QJsonObject doc = fixtureJson("mapclick/point_ANZ650.json");
    QJsonObject location = doc.value("location").toObject();
    location["areaDescription"] = QStringLiteral("17NM E\u202E Chincoteague\u0007 VA");
    location["zone"] = QStringLiteral("ANZ\u2066650\u2069");
    doc["location"] = location;
    QJsonObject time = doc.value("time").toObject();
    QJsonArray names = time.value("startPeriodName").toArray();
    names[0] = QStringLiteral("This\tAfternoon\u202E");
    time["startPeriodName"] = names;
    doc["time"] = time;
    QJsonObject data = doc.value("data").toObject();
    QJsonArray texts = data.value("text").toArray();
    texts[0] = QStringLiteral("WNW wind\u2067 23 kt.\nSeas 5 ft.\u001b");
    data["text"] = texts;
    data["hazard"] = QJsonArray{QStringLiteral("Small Craft\u202E Advisory\u0007"), QStringLiteral("Gale\nWarning")};
    data["hazardUrl"] = QJsonArray{data.value("hazardUrl").toArray().first(), kHazardUrl2};
    doc["data"] = data;
    return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}

// The update line carries an escape and a line break, and the first period a bell and a line
// break; the test expects the escape gone, the line break before MON turned into a space beside
// the one already there, and the period's own break kept.
const QString kHostileZonePage = QStringLiteral("<html>Last Update: </b></a>256 AM\u001b PDT\n MON</td><b>Today</b>"
                                                "Winds\u0007 10 kt.\nSeas 2 ft.<br><b>Tonight</b>Calm.<br></td>");

} // namespace

// One fixture server serves every case; each case that needs it sets its routes before building
// its platform.
class TestPlainText : public QObject {
    Q_OBJECT
    FixtureServer m_server{QStringLiteral(TIDEWREN_FIXTURES_DIR)};

private slots:
    // Every case that reaches the fixture server relies on it listening, so a failed start fails
    // the run here.
    void initTestCase() { QVERIFY(m_server.start()); }

    void theHelper_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("oneLine");
        QTest::addColumn<QString>("manyLines");
        QTest::newRow("plain") << "Small Craft Advisory"
                               << "Small Craft Advisory"
                               << "Small Craft Advisory";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("accents, symbols and emoji stay")
            << QStringLiteral("Pointe-\u00e0-la-Croix \u00b0 \u2014 \U0001F30A")
            << QStringLiteral("Pointe-\u00e0-la-Croix \u00b0 \u2014 \U0001F30A")
            << QStringLiteral("Pointe-\u00e0-la-Croix \u00b0 \u2014 \U0001F30A");
        QTest::newRow("right-to-left override") << QStringLiteral("evil\u202Etxt.exe") << "eviltxt.exe"
                                                << "eviltxt.exe";
        QTest::newRow("every embedding and override")
            << QStringLiteral("a\u202Ab\u202Bc\u202Cd\u202De\u202Ef") << "abcdef"
            << "abcdef";
        QTest::newRow("isolates and marks")
            << QStringLiteral("\u2066a\u2067b\u2068c\u2069\u200Ed\u200F\u061C") << "abcd"
            << "abcd";
        QTest::newRow("C0 controls") << QStringLiteral("a\u0000b\u0001c\u0007d\u001be\u001f") << "abcde"
                                     << "abcde";
        QTest::newRow("DEL and C1") << QStringLiteral("a\u007fb\u0080c\u009bd\u009f") << "abcd"
                                    << "abcd";
        // A tab becomes a space rather than vanishing, so Seas and 3 do not run together.
        QTest::newRow("tabs keep words apart") << "Seas\t3 ft"
                                               << "Seas 3 ft"
                                               << "Seas 3 ft";
        // Many keeps line feed, carriage return and CR LF as received; the one-line form turns
        // each break into a single space, so CR LF gives one space, not two.
        QTest::newRow("line breaks") << "Tonight\nNW wind\r\nSeas"
                                     << "Tonight NW wind Seas"
                                     << "Tonight\nNW wind\r\nSeas";
        QTest::newRow("line and paragraph separators")
            << QStringLiteral("a\u2028b\u2029c") << "a b c" << QStringLiteral("a\u2028b\u2029c");
        // The C1 next-line control is not kept as a break in either form: both turn it into one
        // space.
        QTest::newRow("next line") << QStringLiteral("a\u0085b") << "a b"
                                   << "a b";
        QTest::newRow("all at once") << kHostile << kHostileOneLine << kHostileManyLines;
    }
    void theHelper()
    {
        QFETCH(QString, in);
        QFETCH(QString, oneLine);
        QFETCH(QString, manyLines);
        QCOMPARE(plainText(in), oneLine);
        QCOMPARE(plainText(in, TextLines::Many), manyLines);
        // Beyond the exact strings, neither result may hold anything hasControl rejects, though
        // the many-lines form may keep its breaks.
        QVERIFY(!hasControl(plainText(in)));
        QVERIFY(!hasControl(plainText(in, TextLines::Many), true));
        // Plain text stays as it is.
        QCOMPARE(plainText(oneLine), oneLine);
    }

    // A lone half of a surrogate pair is not a control: kept as it came.
    void halfPairsAreNotTouched()
    {
        // 0xD83C is a high surrogate followed by an ordinary letter, so the pair is never
        // completed.
        const QString half = QString(QChar(0xD83C)) + "x";
        QCOMPARE(plainText(half), half);
    }

    // Every alert, whoever raises it: a title and a message that keep their
    // lines (the screens' own titles have some), one-line buttons.
    void everyAlertIsPlain()
    {
        tw::AlertQueue alerts;
        int pressed = -1;
        // The alert takes a title, a message, button texts, a number left at 0 and a callback
        // receiving the pressed button's index; every text is hostile, the message with an extra
        // leading line break.
        alerts.show(tw::Alert{kHostile, "\n" + kHostile, {"OK", kHostile}, 0, [&](int b) { pressed = b; }});
        QCOMPARE(alerts.title(), kHostileManyLines);
        QCOMPARE(alerts.message(), "\n" + kHostileManyLines);
        QCOMPARE(alerts.buttons(), (QStringList{"OK", kHostileOneLine}));
        // The history kept by shown() holds the cleaned texts too, not what was passed in.
        QCOMPARE(alerts.shown().first().title, kHostileManyLines);
        QCOMPARE(alerts.shown().first().buttons.last(), kHostileOneLine);
        // Answered by its shown title.
        QVERIFY(alerts.respondTo(kHostileManyLines, 1));
        // Button 1 is the hostile button, so the callback received index 1.
        QCOMPARE(pressed, 1);
        // A title of the screens' own with line breaks and a blank line comes back unchanged, so
        // cleaning does not collapse legitimate breaks.
        const QString ownTitle = QStringLiteral("'Point' Forecast\nUnavailable\n\nDisplaying 'Zone' Forecast Instead");
        alerts.show(tw::Alert{ownTitle, {}, {"OK"}, 0, {}});
        QCOMPARE(alerts.title(), ownTitle);
    }

    // The point forecast's name, periods and hazards on the forecast screen;
    // the record and the links stay as received.
    void forecastScreen()
    {
        // Both forecast requests get hostile bodies: queries matching lat=.* receive the altered
        // point forecast, zoneid=.* the altered zone page; all others fall to the demo routes.
        QVERIFY(m_server.setRoutes(routesWith({QJsonObject{{"host", "forecast.weather.gov"},
                                                           {"path", "/MapClick.php"},
                                                           {"queryPattern", "lat=.*"},
                                                           {"body", QString::fromUtf8(hostilePoint())}},
                                               QJsonObject{{"host", "forecast.weather.gov"},
                                                           {"path", "/MapClick.php"},
                                                           {"queryPattern", "zoneid=.*"},
                                                           {"body", kHostileZonePage}}})));
        TestPlatform p(m_server.prefix(), QStringLiteral("2018-11-03T12:00:00Z"));
        QVERIFY(p->embeddedBackend().open());
        p->defaults().setBool("aagreeKZD2", true);
        p->defaults().setInteger(tw::keys::kPromptLaunchCount, 2);
        tw::ForecastScreen vc(*p);
        // Polls for up to 10 s until the screen has left loading and the scheduler holds no
        // pending work; qWait processes events, so queued work can start before the poll and
        // deliver its results after it.
        auto settle = [&] {
            QTest::qWait(20);
            QTRY_VERIFY_WITH_TIMEOUT(vc.state() != QLatin1String("loading") && p->scheduler().pending() == 0, 10000);
            QTest::qWait(30);
        };
        vc.attach();
        vc.setReady();
        settle();
        vc.map().handleMapTapAt(tw::GeoPoint{37.99, -75.01});
        settle();
        QCOMPARE(vc.state(), QStringLiteral("point"));
        // The title is the area description with the override and the bell dropped.
        QCOMPARE(vc.title(), QStringLiteral("17NM E Chincoteague VA"));
        auto* periods = vc.pages()->pageAt(0);
        // Row text joins period name and forecast with a dash: the tab became a space, the
        // override, isolate and escape went, and the forecast's own line break stayed.
        QCOMPARE(periods->weather()->rowText(0), QStringLiteral("This Afternoon - WNW wind 23 kt.\nSeas 5 ft."));
        QCOMPARE(periods->weather()->rowText(1),
                 QStringLiteral("Tonight - WNW wind around 14 kt becoming N after midnight. Clear. Seas 3 to 4 ft."));
        // The hazards: one line each, on their buttons and in the message.
        QCOMPARE(p->alerts().title(), QStringLiteral("NWS ALERT"));
        // Each hazard gets a button after OK, and the break inside the second hazard became a
        // space, since buttons are one line.
        QCOMPARE(p->alerts().buttons(), (QStringList{"OK", "Small Craft Advisory", "Gale Warning"}));
        QVERIFY2(p->alerts().message().endsWith("\nSmall Craft Advisory\nGale Warning"),
                 qPrintable(p->alerts().message()));
        // The record holds the answer's texts; the link opens as received.
        const tw::ForecastPoint* station = vc.map().station();
        // The stored point keeps every control and mark as received; only what is shown is
        // cleaned.
        QCOMPARE(station->stationIdString, QStringLiteral("17NM E\u202E Chincoteague\u0007 VA"));
        QCOMPARE(station->hazards.last(), QStringLiteral("Gale\nWarning"));
        QCOMPARE(station->zone, QStringLiteral("ANZ\u2066650\u2069"));
        // Button 2 belongs to the second hazard, so its link is opened, with the escaped
        // ampersands decoded.
        p->alerts().respond(2);
        QCOMPARE(p.openers->opened(), QList<QUrl>{QUrl(QString(kHazardUrl2).remove(QStringLiteral("amp;")))});

        // The zone: its code in the title, its update line and its periods.
        while (p->alerts().showing()) p->alerts().respond(0);
        // With every alert dismissed by button 0, the zone forecast is asked for.
        vc.zoneAction();
        settle();
        QCOMPARE(vc.state(), QStringLiteral("zone"));
        // The zone code in the title lost its isolates.
        QCOMPARE(vc.title(), QStringLiteral("Zone: ANZ650"));
        // The escape is gone and the line break became a space next to the existing one, hence two
        // spaces before MON.
        QCOMPARE(vc.updated(), QStringLiteral("Updated: 256 AM PDT  MON"));
        periods = vc.pages()->pageAt(0);
        QCOMPARE(periods->weather()->rowText(0), QStringLiteral("Today Winds 10 kt.\nSeas 2 ft."));
        // The zone was asked for by the code the service gave.
        bool asked = false;
        // Scans every logged request for a decoded query holding the raw zone code, isolates
        // included, proving the request used the stored value rather than the shown one.
        for (const tw::HttpLogEntry& e : p->http().log())
            asked = asked || e.url.query(QUrl::FullyDecoded).contains(QStringLiteral("zoneid=ANZ\u2066650\u2069"));
        QVERIFY(asked);
    }

    // The store's station names on the Great Lakes pins, list and title; the
    // record and the request keep the number as stored.
    void greatLakesStationNames()
    {
        // Only the demo routes: the hostile text here comes from the embedded store, not the
        // network.
        QVERIFY(m_server.setRoutes(FixtureServer::demoRoutes()));
        TestPlatform p(m_server.prefix(), QStringLiteral("2018-09-25T01:30:00Z"));
        QVERIFY(p->embeddedBackend().open());
        const QString number = QStringLiteral("45\u202E007");
        QString error;
        // Replaces the BritishBuoy records with one Great Lakes weather station whose number holds
        // an override and whose name is kHostile.
        QVERIFY(p->embeddedBackend().replaceRecords("BritishBuoy",
                                                    {{{"greatLakes", true},
                                                      {"number", number},
                                                      {"name", kHostile},
                                                      {"dataType", "Weather"},
                                                      {"latitude", 42.674},
                                                      {"longitude", -87.026}}},
                                                    &error));
        tw::BuoyScreen vc(*p);
        int finished = 0;
        // Counts finished collections so each wait below can tell the first load from the one a
        // station pick starts.
        QObject::connect(&vc, &tw::BuoyScreen::collectionFinished, &vc, [&](bool) { ++finished; });
        vc.attach();
        vc.setReady();
        QTRY_VERIFY_WITH_TIMEOUT(finished >= 1 && !vc.collecting(), 10000);
        const tw::CustomAnnotation pin = vc.map().mapView()->annotations().first();
        // A pin's title is cleaned while its name field keeps the stored text.
        QCOMPARE(pin.title, kHostileOneLine);
        QCOMPARE(pin.name, kHostile);
        const QVariantMap row = vc.stations().first().toMap();
        QCOMPARE(row.value("name").toString(), kHostileOneLine);
        // The list's number lost its override, yet pickStation below is given the raw number and
        // still finds the station.
        QCOMPARE(row.value("number").toString(), QStringLiteral("45007"));

        QVERIFY(vc.map().pickStation(number));
        // A second finished collection marks the picked station's own load.
        QTRY_VERIFY_WITH_TIMEOUT(finished >= 2 && !vc.collecting(), 10000);
        // The title joins the cleaned name and cleaned number with a dash.
        QCOMPARE(vc.title(), kHostileOneLine + " - 45007");
        QCOMPARE(vc.buoy()->name, kHostile);
        QCOMPARE(vc.buoy()->number, number);
        bool asked = false;
        // The observation file was requested under the raw number, override included.
        for (const tw::HttpLogEntry& e : p->http().log())
            asked = asked || e.url.path(QUrl::FullyDecoded).endsWith(number + ".txt");
        QVERIFY(asked);
    }

    void lightstationTitles()
    {
        TestPlatform p;
        tw::BuoyObservations record(*p);
        record.lightstationTitles = {kHostile};
        record.lightstationBulletins = {{"Fog 10 CLM RPLD", "</pre>"}};
        tw::BuoyStationPage page(*p, &record, 3, 5, &record);
        page.viewDidLoad();
        // After viewDidLoad the page shows the one-line form while the record keeps the hostile
        // title.
        QCOMPARE(page.lightstationTitle(), kHostileOneLine);
        QCOMPARE(record.lightstationTitles.first(), kHostile);
    }

    // Zone names and codes the zone lookup found, in the favourites and the
    // forecast's title.
    void offshoreFavouritesAndTitle()
    {
        TestPlatform p;
        auto* http = new RecordingHttpClient;
        p->setHttpClient(http);
        // One favourite row of three texts: the hostile name, a code with an override and a
        // lowercase code with a bell.
        p->defaults().setStringTable(tw::keys::kOffshoreFavourites, {{kHostile, "ANZ\u202E800", "anz\u0007800"}});
        tw::OffshoreFavourites favourites(*p);
        favourites.reload();
        // The cell shows the second text cleaned, a dash, then the name cleaned to one line.
        QCOMPARE(favourites.cells(), QStringList{"ANZ800 - " + kHostileOneLine});
        favourites.selectRow(0);
        tw::OffshoreText vc(*p);
        // The forecast learns the favourite picked by selectRow through this delegate.
        vc.delegate = &favourites;
        vc.viewDidLoad();
        // Its title is the cleaned second text.
        QCOMPARE(vc.title(), QStringLiteral("ANZ800"));
        QTRY_COMPARE(http->requests().size(), 1);
        // The single request's path ends in the third text as stored, bell included, so the lookup
        // code goes out uncleaned.
        QVERIFY(http->requests().first().url.path(QUrl::FullyDecoded).endsWith(QStringLiteral("anz\u0007800.txt")));
    }

    // The operator's notice and promotion texts from the store, in alerts.
    void storeTextsInAlerts_data()
    {
        QTest::addColumn<bool>("notice");
        QTest::newRow("service notice") << true;
        QTest::newRow("promotion") << false;
    }
    void storeTextsInAlerts()
    {
        QFETCH(bool, notice);
        TestPlatform p;
        QVERIFY(p->embeddedBackend().open());
        // The extra field chooses the kind, YES for the notice and NO for the promotion; every
        // shown text is kHostile, and promoArray carries a flag, hostile texts and a link.
        const tw::Record text{
            {"type", "issueWithKZDX3"},
            {"extra", notice ? "YES" : "NO"},
            {"title", kHostile},
            {"text", kHostile},
            {"promoArray", QStringList{"promoFlag", kHostile, kHostile, "https://example.org", kHostile}}};
        QString error;
        QVERIFY(p->embeddedBackend().replaceRecords("Text", {text}, &error));
        p->defaults().setInteger("opensKZD1", 6);
        p->defaults().setBool("aagreeKZD2", true);
        tw::ForecastMap map(*p);
        map.viewDidLoad();
        QTRY_VERIFY(p->alerts().showing());
        // The title is on one line and the message keeps its break after the leading one; only the
        // promotion's buttons are checked, Close followed by a cleaned promotion text.
        QCOMPARE(p->alerts().title(), kHostileOneLine);
        QCOMPARE(p->alerts().message(), "\n" + kHostileManyLines);
        if (!notice) QCOMPARE(p->alerts().buttons(), (QStringList{"Close", kHostileOneLine}));
    }
};

// GUILESS creates a QCoreApplication, whose event loop the waits and polling macros need for the
// server and timers.
QTEST_GUILESS_MAIN(TestPlainText)
#include "tst_plain_text.moc"
