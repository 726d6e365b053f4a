/*
 * Tests the offshore forecast screens: the download path and title built from a zone code, loading
 * and vetting the text product, the last good text kept for offline use, issue times read from
 * product headers, the zone catalogue and how it stores favourites, and the favourites list's
 * open, reload, delete and close flows. Each test builds a TestPlatform, which supplies the HTTP
 * client, user defaults, alerts and a clock that can be fixed. OffshoreText gets its zone from an
 * OffshoreFavourites set as its delegate, so the favourite's synop must be set before viewDidLoad.
 * Favourites are stored as a string table under one defaults key; some tests read the defaults
 * file back to check it was written.
 */
#include "RecordingHttpClient.h"
#include "TestPlatform.h"
#include "offshore/OffshoreCatalogue.h"
#include "offshore/OffshoreFavourites.h"
#include "offshore/OffshoreFavouritesStore.h"
#include "offshore/OffshoreRowHeight.h"
#include "offshore/OffshoreText.h"
#include "offshore/OffshoreZoneList.h"
#include "offshore/ProductTime.h"
#include "platform/AlertPresenter.h"
#include "platform/Scheduler.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"

#include <QSignalSpy>
#include <QtTest>

using tw::OffshoreCatalogue;
using tw::OffshoreFavourites;
using tw::OffshoreText;

namespace {

// Counts the catalogue's delegate calls, so a test can check that a selection told the delegate
// once, or not at all for a duplicate.
struct Catalogue : tw::OffshoreCatalogueDelegate {
    int selected = 0, closed = 0;
    void offshoreDidSelect() override { ++selected; }
    void offshoreDidClose() override { ++closed; }
};

// Section and row of a zone code in the catalogue.
QPair<int, int> where(const QString& code)
{
    // Linear scan over sections, then rows, comparing codes exactly, so case matters.
    const auto& c = tw::offshoreZoneList();
    for (int s = 0; s < c.size(); ++s)
        for (int r = 0; r < c[s].zones.size(); ++r)
            if (c[s].zones[r].code == code) return {s, r};
    // Not in the catalogue; a test that gets this pair would pass an invalid section and row on to
    // the catalogue.
    return {-1, -1};
}

} // namespace

class TestOffshore : public QObject {
    Q_OBJECT
private slots:
    // The expected path lower-cases the code and puts it under a two-letter folder picked by its
    // prefix; with no known prefix the folder is empty, giving "//". The title is the code in
    // upper case. A mixed-case code matches neither the upper nor the lower prefix form, and
    // slashes in a code are percent-encoded, as the last two rows show.
    void forecastPath_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("ANZ800") << "ANZ800" << QByteArray("/data/forecasts/marine/offshore/an/anz800.txt") << "ANZ800";
        QTest::newRow("gmz011") << "gmz011" << QByteArray("/data/forecasts/marine/offshore/gm/gmz011.txt") << "GMZ011";
        QTest::newRow("no known prefix") << "XYZ123" << QByteArray("/data/forecasts/marine/offshore//xyz123.txt")
                                         << "XYZ123";
        QTest::newRow("two prefixes: the first rule wins")
            << "PZZAMZ1" << QByteArray("/data/forecasts/marine/offshore/am/pzzamz1.txt") << "PZZAMZ1";
        QTest::newRow("mixed case matches neither form")
            << "Anz800" << QByteArray("/data/forecasts/marine/offshore//anz800.txt") << "ANZ800";
        QTest::newRow("a code cannot leave the folder")
            << "../../x" << QByteArray("/data/forecasts/marine/offshore//..%2F..%2Fx.txt") << "../../X";
    }
    void forecastPath()
    {
        QFETCH(QString, code);
        QFETCH(QByteArray, path);
        QFETCH(QString, title);
        // The recording client below has no handler; the checks further down expect its answer to
        // count as a failed load.
        TestPlatform p;
        auto* http = new RecordingHttpClient;
        p->setHttpClient(http);
        OffshoreText screen(*p);
        OffshoreFavourites favourites(*p);
        // The screen asks its delegate for the zone, so the synop is set before viewDidLoad.
        favourites.setSynop(code);
        screen.delegate = &favourites;
        QSignalSpy loaded(&screen, &OffshoreText::loaded);
        screen.viewDidLoad();
        // Loading is already true when viewDidLoad returns; the answer comes later, hence the QTRY
        // wait for the signal.
        QVERIFY(screen.loading());
        QCOMPARE(screen.title(), title);
        QTRY_COMPARE(loaded.count(), 1);
        // Only the first request is checked: the service host followed by the expected path.
        QCOMPARE(http->urls().first(), "https://tgftp.nws.noaa.gov" + path);
        // A failed load: no alert, the reason in the view.
        QVERIFY(!screen.loading());
        QVERIFY(!screen.failure().isEmpty());
        QVERIFY(screen.text().isEmpty());
        QCOMPARE(p->alerts().depth(), 0);
    }

    void forecastTextAsItCame()
    {
        // Issued 241 PM EST Thu Nov 6 2025 = 19:41 UTC.
        TestPlatform p("", "2025-11-06T22:11:00Z");
        // Clock fixed at 22:11 UTC, 2 h 30 min after the 19:41 UTC issue time, which gives the
        // expected age.
        const QByteArray product = readFixture("offshore/nws_marine_text_CWFMFL.txt");
        p->setHttpClient(
            new RecordingHttpClient([&](const tw::HttpRequest&) { return RecordingHttpClient::ok(product); }));
        OffshoreText screen(*p);
        OffshoreFavourites favourites(*p);
        favourites.setSynop("ANZ800");
        screen.delegate = &favourites;
        QSignalSpy loaded(&screen, &OffshoreText::loaded);
        screen.viewDidLoad();
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(loaded.first().first().toBool(), true);
        QCOMPARE(screen.text().toUtf8(), product); // line ends and all
        QVERIFY(screen.failure().isEmpty());
        QCOMPARE(screen.age(), QStringLiteral("issued 2 h 30 min ago"));
    }

    // The server out of reach: the text kept from the last load, marked; a
    // server that answers badly: its failure, and the kept text stays kept.
    void theKeptTextStandsInOffline()
    {
        TestPlatform p("", "2025-11-06T22:11:00Z");
        const QByteArray product = readFixture("offshore/nws_marine_text_CWFMFL.txt");
        // Captured by reference, so changing it between loads switches what the one client
        // answers.
        QString mode = "good";
        p->setHttpClient(new RecordingHttpClient([&](const tw::HttpRequest&) {
            if (mode == "offline") return RecordingHttpClient::transportError();
            if (mode == "bad") return RecordingHttpClient::ok("busy", 503);
            return RecordingHttpClient::ok(product);
        }));
        OffshoreText screen(*p);
        OffshoreFavourites favourites(*p);
        favourites.setSynop("ANZ800");
        screen.delegate = &favourites;
        QSignalSpy loaded(&screen, &OffshoreText::loaded);
        auto load = [&](const QString& m) {
            mode = m;
            const qsizetype before = loaded.count();
            screen.viewDidLoad();
            // Gives up after 5 s instead of hanging; the result is the bool carried by the newest
            // loaded signal.
            if (!QTest::qWaitFor([&] { return loaded.count() > before; }, 5000)) qFatal("never loaded");
            return loaded.last().first().toBool();
        };
        QVERIFY(load("good"));
        QVERIFY(screen.offline().isEmpty());
        // Three hours on, at 01:11: the kept text was fetched at 22:11, so the offline note ends
        // "3 h ago", and the age from the 19:41 issue is now 5 h 30 min.
        p->clock().setFixedNow(QDateTime::fromString("2025-11-07T01:11:00Z", Qt::ISODate));
        // A 503 reports failure and shows no text, yet the kept text is not discarded: the offline
        // load that follows still shows it.
        QVERIFY(!load("bad"));
        QVERIFY(screen.text().isEmpty());
        QVERIFY(screen.offline().isEmpty());
        // A transport error counts as a successful load, because the kept text is shown and marked
        // offline.
        QVERIFY(load("offline"));
        QCOMPARE(screen.text().toUtf8(), product);
        QVERIFY2(screen.offline().endsWith(", 3 h ago"), qPrintable(screen.offline()));
        QCOMPARE(screen.age(), QStringLiteral("issued 5 h 30 min ago"));
    }

    // Only a text product with its header is a forecast; what else a server
    // sends with a success status is not.
    void onlyATextProductIsAForecast_data()
    {
        const QByteArray product = readFixture("offshore/nws_marine_text_CWFMFL.txt");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("read");
        QTest::newRow("the product") << product << true;
        // A lone header line is enough to count as a product.
        QTest::newRow("only its header") << QByteArray("241 PM EST Thu Nov 6 2025\n") << true;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("no header") << QByteArray("Coastal Waters Forecast\nSeas 2 to 4 ft.\n") << false;
        QTest::newRow("HTML error page")
            << QByteArray("<html><body><h1>Service Unavailable</h1>\n241 PM EST Thu Nov 6 2025\n</body></html>")
            << false;
        // Leading blank lines do not hide markup: a body opening with a tag is refused even when
        // the whole product follows.
        QTest::newRow("HTML after blank lines") << "\n\n  <pre>\n" + product + "</pre>" << false;
        QTest::newRow("JSON error document")
            << QByteArray("{\"status\":500,\"title\":\"Unexpected Problem\"}\n241 PM EST Thu Nov 6 2025\n") << false;
        // Bytes that are not valid UTF-8 anywhere in the body, a multi-byte character cut off at
        // the end, or NUL bytes each make it unreadable.
        QTest::newRow("invalid UTF-8") << product.left(200) + "\xff\xfe" + product.mid(200) << false;
        QTest::newRow("cut inside a character") << product + "\xc3" << false;
        QTest::newRow("NUL bytes") << product + QByteArray(4, '\0') << false;
        QTest::newRow("header past line twenty") << QByteArray(30, '\n') + "241 PM EST Thu Nov 6 2025\n" << false;
    }
    void onlyATextProductIsAForecast()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, read);
        // Empty when refused; when read, the text must match the body byte for byte.
        const auto text = tw::readTextProduct(body);
        QCOMPARE(bool(text), read);
        if (read) QCOMPARE(text->toUtf8(), body);

        // The view shows it, or fails in plain words and keeps nothing.
        TestPlatform p("", "2025-11-06T22:11:00Z");
        p->setHttpClient(
            new RecordingHttpClient([&](const tw::HttpRequest&) { return RecordingHttpClient::ok(body); }));
        OffshoreText vc(*p);
        OffshoreFavourites favourites(*p);
        favourites.setSynop("ANZ800");
        vc.delegate = &favourites;
        QSignalSpy loaded(&vc, &OffshoreText::loaded);
        vc.viewDidLoad();
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(loaded.first().first().toBool(), read);
        QCOMPARE(vc.text().isEmpty(), !read);
        QCOMPARE(vc.failure().isEmpty(), read);
        // A success-status body that is refused is reported as Unreadable, not as a network
        // failure.
        QCOMPARE(vc.lastFailure(), read ? tw::FetchFailure::None : tw::FetchFailure::Unreadable);
    }

    void issueTimesOfProductHeaders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc"); // empty: none
        // The last two digits are minutes, the rest the hour: 241 PM is 14:41 local, and EST is
        // UTC-5, so 19:41 UTC. Likewise 1205 PM EDT (UTC-4) is 16:05 UTC and 1230 AM HST (UTC-10)
        // is 10:30 UTC.
        QTest::newRow("EST afternoon") << "FZUS52 KMFL 061941\n\n241 PM EST Thu Nov 6 2025\n"
                                       << "2025-11-06T19:41:00Z";
        QTest::newRow("noon hour, EDT") << "1205 PM EDT Tue Jul 1 2025"
                                        << "2025-07-01T16:05:00Z";
        QTest::newRow("midnight hour, HST") << "1230 AM HST Sat Jan 4 2025"
                                            << "2025-01-04T10:30:00Z";
        // ChST is UTC+10, so 09:00 on 3 March local is 23:00 on 2 March UTC: the date goes back a
        // day.
        QTest::newRow("Guam, ahead of UTC") << "900 AM ChST Mon Mar 3 2025"
                                            << "2025-03-02T23:00:00Z";
        QTest::newRow("unknown zone") << "241 PM XYZ Thu Nov 6 2025"
                                      << "";
        QTest::newRow("no such day") << "241 PM EST Thu Feb 30 2025"
                                     << "";
        QTest::newRow("no header") << "Coastal Waters Forecast"
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
        // Minutes of 99 are no time, and 30 February is no date; both give no result instead of
        // being rolled over.
        QTest::newRow("1399 is no time") << "1399 PM EST Thu Nov 6 2025"
                                         << "";
    }
    void issueTimesOfProductHeaders()
    {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        const auto t = tw::productIssueTime(text);
        if (utc.isEmpty()) {
            QVERIFY(!t);
            return;
        }
        QVERIFY(t);
        QCOMPARE(*t, QDateTime::fromString(utc, Qt::ISODate));
    }

    void catalogueOrderAndCase()
    {
        const auto& c = tw::offshoreZoneList();
        // Four sections in a fixed order with 69 zones in all; ANZ915 ahead of ANZ910 shows that
        // rows keep catalogue order, not sorted order.
        QCOMPARE(c.size(), 4);
        QCOMPARE((QStringList{c[0].name, c[1].name, c[2].name, c[3].name}),
                 (QStringList{"Northeast Atlantic", "Gulf of Mexico", "South Atlantic", "Pacific"}));
        int total = 0;
        for (const auto& s : c) total += int(s.zones.size());
        QCOMPARE(total, 69);
        QVERIFY(where("ANZ915").second < where("ANZ910").second);
        QCOMPARE(OffshoreCatalogue::cellText(c[1].zones[0]), QStringLiteral("GMZ011 - NW Gulf including Stetson Bank"));
    }

    void catalogueStoresTheEntry_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("entry");
        // An entry is name, zone, then synop; ANZ915's zone is ANZ899, and Gulf codes stay in
        // lower case as the catalogue holds them.
        QTest::newRow("ANZ915") << "ANZ915"
                                << QStringList{"Between 1000FM and 38.5 N west of 69 W", "ANZ899", "ANZ915"};
        QTest::newRow("a Gulf zone in small letters")
            << "gmz011" << QStringList{"NW Gulf including Stetson Bank", "gmz001", "gmz011"};
    }
    void catalogueStoresTheEntry()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, entry);
        TestPlatform p;
        OffshoreCatalogue tvc(*p);
        Catalogue d;
        tvc.delegate = &d;
        const auto [section, row] = where(code);
        tvc.selectRow(section, row);
        QCOMPARE(d.selected, 1);
        QCOMPARE(tvc.zone(), entry[1]);
        QCOMPARE(tvc.synop(), entry[2]);
        // Read back from the file on disk, so this checks that the choice was written out, not
        // just held in memory.
        const tw::FileUserDefaults stored(p->dataDir() + "/defaults.json");
        QCOMPARE(stored.stringTable(tw::keys::kOffshoreFavourites), QList<QStringList>{entry});

        // The same zone again: "Duplicate Zone", nothing stored, nobody told.
        tvc.selectRow(section, row);
        // Still one: a duplicate does not reach the delegate.
        QCOMPARE(d.selected, 1);
        QCOMPARE(p->alerts().title(), QStringLiteral("Duplicate Zone"));
        QCOMPARE(p->alerts().message(), QStringLiteral("\nYou have already added this zone to your favorites"));
        QCOMPARE(p->defaults().stringTable(tw::keys::kOffshoreFavourites).size(), 1);
        tvc.close();
        QCOMPARE(d.closed, 1);
        // Only four sections exist, so section 9 is out of range and nothing is stored.
        tvc.selectRow(9, 0); // out of range: nothing
        QCOMPARE(p->defaults().stringTable(tw::keys::kOffshoreFavourites).size(), 1);
    }

    void emptyFavouritesExplainThemselves()
    {
        TestPlatform p;
        OffshoreFavourites favourites(*p);
        favourites.viewDidLoad();
        // An empty list raises one alert and shows the instruction as its header.
        QCOMPARE(p->alerts().depth(), 1);
        QCOMPARE(p->alerts().title(), QStringLiteral("Offshore Zone Forecasts"));
        QCOMPARE(favourites.header(), QStringLiteral("First, tap the (+) button to add an Offshore Marine Zone."));
        QVERIFY(favourites.cells().isEmpty());
    }

    void favouritesListOpenAndDelete()
    {
        TestPlatform p;
        const QStringList maine{"Gulf of Maine to the Hague Line", "ANZ898", "ANZ800"};
        const QStringList gulf{"NW Gulf including Stetson Bank", "gmz001", "gmz011"};
        // Maine appears twice so that deleting can be seen to remove every equal entry.
        p->defaults().setStringTable(tw::keys::kOffshoreFavourites, {maine, gulf, maine});
        OffshoreFavourites favourites(*p);
        QSignalSpy segues(&favourites, &OffshoreFavourites::performSegue);
        favourites.viewDidLoad();
        QCOMPARE(p->alerts().depth(), 0);
        QCOMPARE(favourites.header(), QStringLiteral("Favorites"));
        // Cells read "SYNOP - name" with the synop in upper case, though the Gulf entry is stored
        // in lower case.
        QCOMPARE(favourites.cells().first(), QStringLiteral("ANZ800 - Gulf of Maine to the Hague Line"));
        QCOMPARE(favourites.cells().at(1), QStringLiteral("GMZ011 - NW Gulf including Stetson Bank"));
        favourites.selectRow(1);
        // Selection returns the stored values unchanged, still in lower case.
        QCOMPARE(favourites.zone(), QStringLiteral("gmz001"));
        QCOMPARE(favourites.synop(), QStringLiteral("gmz011"));
        QCOMPARE(segues.takeFirst().first().toString(), QStringLiteral("offshoreDetails"));

        // A zone added by the map while the list is open shows after a reload.
        tw::appendOffshoreFavourite(p->defaults(), {"Hawaiian Offshore Waters", "PHZ180", "PHZ180"});
        // The list does not watch the defaults: it still has three rows until it reloads.
        QCOMPARE(favourites.cells().size(), 3);
        favourites.offshoreDidSelect(); // back from the catalogue
        QCOMPARE(segues.takeFirst().first().toString(), QStringLiteral("back"));
        // Returning from the catalogue reloads, so the appended zone makes four rows.
        QCOMPARE(favourites.cells().size(), 4);

        // Deleting removes every equal entry.
        favourites.deleteRow(0);
        // Deleting row 0 removed both Maine entries, leaving two.
        QCOMPARE(favourites.cells(),
                 (QStringList{"GMZ011 - NW Gulf including Stetson Bank", "PHZ180 - Hawaiian Offshore Waters"}));
        favourites.deleteRow(0);
        favourites.deleteRow(0);
        const tw::FileUserDefaults stored(p->dataDir() + "/defaults.json");
        // Once every row is gone, the key still holds an empty list, and the header falls back to
        // the instruction.
        QVERIFY(stored.contains(tw::keys::kOffshoreFavourites)); // an empty list, still stored
        QVERIFY(stored.stringTable(tw::keys::kOffshoreFavourites).isEmpty());
        QCOMPARE(favourites.header(), QStringLiteral("First, tap the (+) button to add an Offshore Marine Zone."));
        favourites.deleteRow(5); // nothing there: nothing happens
    }

    void closingGoesBackOrCloses()
    {
        TestPlatform p;
        OffshoreFavourites favourites(*p);
        QSignalSpy segues(&favourites, &OffshoreFavourites::performSegue);
        // With no delegate set, a close from the catalogue becomes a "back" segue.
        favourites.offshoreDidClose();
        QCOMPARE(segues.takeFirst().first().toString(), QStringLiteral("back"));
        struct Closer : tw::OffshoreFavouritesDelegate {
            int closed = 0;
            void offshoreFavouritesDidClose() override { ++closed; }
        } closer;
        favourites.delegate = &closer;
        // With a delegate, close is passed on to it.
        favourites.close();
        QCOMPARE(closer.closed, 1);
    }

    void rowHeights_data()
    {
        QTest::addColumn<double>("label");
        QTest::addColumn<int>("row");
        // Each expected height is 22 plus the label height rounded to whole points and raised to a
        // multiple of 17: 20 becomes 34, giving 56; 17.4 rounds to 17, giving 39; 0 gives 22.
        QTest::newRow("20-point label") << 20.0 << 56;
        QTest::newRow("17-point label") << 17.0 << 39;
        QTest::newRow("rounded to whole points first") << 17.4 << 39;
        QTest::newRow("17.5 rounds up") << 17.5 << 56;
        QTest::newRow("three lines") << 51.0 << 73;
        QTest::newRow("empty label") << 0.0 << 22;
    }
    void rowHeights()
    {
        QFETCH(double, label);
        QFETCH(int, row);
        QCOMPARE(tw::offshoreRowHeight(label), row);
    }
};

// Runs without a GUI application, as these tests draw nothing.
QTEST_GUILESS_MAIN(TestOffshore)
#include "tst_offshore.moc"
