// The settings, the terms from them, and the rate panels of both page rows:
// the operator's texts from the backend, the mail, the links, the alerts.
#include "TestPlatform.h"
#include "buoy/BuoyObservations.h"
#include "buoy/BuoyStationPage.h"
#include "forecast/ForecastPage.h"
#include "forecast/PeriodIcons.h"
#include "platform/AlertPresenter.h"
#include "platform/EmbeddedBackend.h"
#include "platform/UserDefaults.h"
#include "settings/ContactMail.h"
#include "settings/SettingsScreen.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

using tw::SettingsScreen;

namespace {

// Collects the title of every alert in shown(), in order, so a test can compare the whole sequence
// of notices (the wait notice, then an error) rather than just the alert on top.
QStringList titles(const tw::AlertQueue& alerts)
{
    QStringList out;
    for (const tw::Alert& a : alerts.shown()) out << a.title;
    return out;
}

// A delegate that counts settingsScreenDidClose calls, so a test can check that closeAction
// reaches the delegate exactly once.
struct Closer : tw::SettingsScreenDelegate {
    int closed = 0;
    void settingsScreenDidClose() override { ++closed; }
};

// A platform whose backend holds these texts in place of the seeded ones.
struct Texts {
    // Builds a TestPlatform from the given settings, opens its embedded backend and replaces every
    // "Text" record with `texts`. A failure here is fatal, because no test can run without the
    // texts. An empty list leaves no Text records at all, so the screens find no operator text and
    // report kNotAvailable, as noRecordOrNoBackendSaysSo shows.
    explicit Texts(const QList<tw::Record>& texts, const QJsonObject& settings = {}) : p({}, {}, settings)
    {
        if (!p->embeddedBackend().open()) qFatal("no backend");
        QString error;
        if (!p->embeddedBackend().replaceRecords("Text", texts, &error)) qFatal("%s", qPrintable(error));
    }
    tw::RecordingOpeners& openers() { return *p.openers; }
    TestPlatform p;
};

} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    // Two taps before the first link opens stack two "Please Wait..." notices with no buttons
    // (depth 2). QTRY then waits until both links have opened, and by then each notice has been
    // dismissed (depth 0).
    void rateTwiceQuicklyWaitsTwiceAndOpensTwice()
    {
        Texts t({{{"type", "appLinkKZD"}, {"text", "https://example.org/review"}}});
        SettingsScreen s(*t.p);
        QSignalSpy deselected(&s, &SettingsScreen::deselect);
        s.select(0, 0);
        s.select(0, 0);
        QCOMPARE(t.p->alerts().depth(), 2);
        QCOMPARE(t.p->alerts().title(), QStringLiteral("Please Wait..."));
        QVERIFY(t.p->alerts().buttons().isEmpty());
        QTRY_COMPARE(t.openers().opened().size(), 2);
        QCOMPARE(t.openers().opened().first(), QUrl("https://example.org/review"));
        QCOMPARE(t.p->alerts().depth(), 0);
        // The rate row is deselected at once, without animation.
        QCOMPARE(deselected.first(), (QVariantList{0, 0, false}));
    }

    // Refused links: schemes other than the web's, an empty string, and https with no host.
    void aRateLinkThatIsNotWebIsRefused_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("javascript") << "javascript:alert(1)";
        QTest::newRow("file") << "file:///etc/passwd";
        QTest::newRow("empty") << "";
        QTest::newRow("no host") << "https://";
    }
    void aRateLinkThatIsNotWebIsRefused()
    {
        QFETCH(QString, link);
        Texts t({{{"type", "appLinkKZD"}, {"text", link}}});
        SettingsScreen s(*t.p);
        s.select(0, 0);
        // The wait notice comes first and then an "Error" alert, whatever the kind of bad link.
        QTRY_COMPARE(titles(t.p->alerts()), (QStringList{"Please Wait...", "Error"}));
        // What is wrong is the link, not that there is no information.
        QCOMPARE(t.p->alerts().message(),
                 QStringLiteral("The review link is not a web address, so it cannot be opened."));
        // A refused link is neither opened nor copied; only a web link the desktop cannot open
        // goes to the clipboard.
        QVERIFY(t.openers().opened().isEmpty());
        QVERIFY(t.openers().copied().isEmpty());
    }

    // Without a browser a link is copied to the clipboard and an alert says
    // so, from every place that opens one.
    void aLinkTheDesktopCannotOpenGoesToTheClipboard_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("link");
        QTest::newRow("NOAA row") << "noaa"
                                  << "https://www.noaa.gov/";
        QTest::newRow("privacy row") << "privacy"
                                     << "https://tidewren.app/privacy";
        QTest::newRow("rate row (the backend's link)") << "rate"
                                                       << "https://example.org/review";
        QTest::newRow("a product") << "product"
                                   << "https://example.org/knots";
        QTest::newRow("Great Lakes rate panel") << "panel"
                                                << "https://tidewren.app/";
    }
    // Each place maps to a tap: rate is (0,0), the first other product is (1,0), NOAA is (3,0),
    // privacy is (4,1), and the Great Lakes panel uses rateAction on a BuoyStationPage. Every one
    // of them must end in the same no-browser alert with the link copied.
    void aLinkTheDesktopCannotOpenGoesToTheClipboard()
    {
        QFETCH(QString, place);
        QFETCH(QString, link);
        Texts t({{{"type", "appLinkKZD"}, {"text", "https://example.org/review"}}},
                QJsonObject{{"otherProducts",
                             QJsonArray{QJsonObject{{"name", "Knots"}, {"url", "https://example.org/knots"}}}}});
        t.openers().setCanOpenLinks(false);
        SettingsScreen s(*t.p);
        tw::BuoyObservations record(*t.p);
        tw::BuoyStationPage panel(*t.p, &record, 2, 3);
        if (place == "noaa") s.select(3, 0);
        if (place == "privacy") s.select(4, 1);
        if (place == "rate") s.select(0, 0);
        if (place == "product") s.select(1, 0);
        if (place == "panel") panel.rateAction();
        QTRY_COMPARE(t.p->alerts().title(), QStringLiteral("No web browser found"));
        // Depth 1 means the wait notice was dismissed before the no-browser alert appeared, so the
        // alerts do not pile up.
        QCOMPARE(t.p->alerts().depth(), 1); // the wait notice is gone
        QVERIFY2(t.p->alerts().message().endsWith("copied to the clipboard:\n\n" + link),
                 qPrintable(t.p->alerts().message()));
        QCOMPARE(t.p->alerts().buttons(), QStringList{"OK"});
        QCOMPARE(t.openers().copied(), QStringList{link});
        QVERIFY(t.openers().opened().isEmpty());
    }

    // Row (0,1) shares a text. value(0) yields an empty string if nothing was shared, so the check
    // fails cleanly instead of reading past the list.
    void shareTextEndsWithTheStorePage()
    {
        Texts t({});
        SettingsScreen s(*t.p);
        QSignalSpy shared(&s, &SettingsScreen::shared);
        s.select(0, 1);
        const QString text = t.openers().shared().value(0);
        QVERIFY(text.startsWith("The best Tidewren app.\n\n"));
        QVERIFY(text.endsWith(t.p->settings().storePageUrl));
        QCOMPARE(shared.size(), 1);
    }

    // Tapping (1,0) and (1,1) opens the two products in their listed order, (3,0) opens NOAA,
    // (4,1) opens the privacy policy, and (4,0) performs the showTCFromSettings segue. The taps at
    // (1,2), past the last product, and (9,0), an unknown section, do nothing, so exactly four
    // links are opened.
    void theOtherRowsOpenTheirLinks()
    {
        const QJsonArray products{QJsonObject{{"name", "Tide Log"}, {"url", "https://example.org/tidelog"}},
                                  QJsonObject{{"name", "Knots"}, {"url", "https://example.org/knots"}}};
        Texts t({}, QJsonObject{{"otherProducts", products}});
        SettingsScreen s(*t.p);
        QCOMPARE(s.otherProducts(),
                 (QVariantList{QVariantMap{{"name", "Tide Log"}, {"url", "https://example.org/tidelog"}},
                               QVariantMap{{"name", "Knots"}, {"url", "https://example.org/knots"}}}));
        QSignalSpy segue(&s, &SettingsScreen::performSegue);
        s.select(1, 0);
        s.select(1, 1);
        s.select(3, 0);
        s.select(4, 1);
        s.select(4, 0);
        s.select(1, 2); // no such row
        s.select(9, 0);
        QCOMPARE(t.openers().opened(),
                 (QList<QUrl>{QUrl("https://example.org/tidelog"), QUrl("https://example.org/knots"),
                              QUrl(t.p->settings().noaaHomeUrl), QUrl(t.p->settings().privacyPolicyUrl)}));
        QCOMPARE(segue.size(), 1);
        QCOMPARE(segue.first().first().toString(), QStringLiteral("showTCFromSettings"));
        // Terms reached from the settings offer Cancel.
        QVERIFY(s.terms()->showCancel());
        Closer closer;
        s.delegate = &closer;
        s.closeAction();
        QCOMPARE(closer.closed, 1);
    }

    void withoutProductsTheSectionHasNoRows()
    {
        Texts t({});
        SettingsScreen s(*t.p);
        QVERIFY(s.otherProducts().isEmpty());
        QSignalSpy deselected(&s, &SettingsScreen::deselect);
        // With no products, rows 0 to 10 of section 1 are all empty. None of them opens a link or
        // emits deselect.
        for (int row = 0; row < 11; ++row) s.select(1, row);
        QVERIFY(t.openers().opened().isEmpty());
        QCOMPARE(deselected.size(), 0); // no row was there to tap
    }

    void agreeingFromTheSettings()
    {
        Texts t({});
        SettingsScreen s(*t.p);
        QSignalSpy dismissed(&s, &SettingsScreen::dismissTerms);
        // Agreeing twice emits dismissTerms each time (two in all) and leaves the "aagreeKZD2"
        // default true.
        s.terms()->agreeAction();
        s.terms()->agreeAction(); // twice: the same
        QCOMPARE(dismissed.size(), 2);
        QVERIFY(t.p->defaults().boolValue("aagreeKZD2"));
        // Flushed: a new store reads it from the file.
        tw::FileUserDefaults again(t.p->dataDir() + "/defaults.json");
        QVERIFY(again.boolValue("aagreeKZD2"));
    }

    void contactWithoutAWayToSendMail()
    {
        Texts t({{{"type", "contactUsKZD"}, {"title", "Q"}, {"text", "Hi"}, {"extra", "a@example.org"}}});
        t.openers().setCanSendMail(false);
        SettingsScreen s(*t.p);
        // Without a mail program, the contact row shows an alert that names the support address
        // from the settings.
        s.select(2, 0);
        QCOMPARE(t.p->alerts().depth(), 1); // the wait notice is gone
        QCOMPARE(t.p->alerts().title(), QStringLiteral("No mail program found"));
        QCOMPARE(t.p->alerts().message(),
                 QStringLiteral("\nSorry, but we did not find a mail program on this computer.\n\nFeel free to "
                                "email me at ") +
                     t.p->settings().supportAddress + QStringLiteral(".\n\nThank you."));
        QCOMPARE(t.p->alerts().buttons(), QStringList{"OK"});
        // The short wait lets any pending timer run, so the empty mails() list shows that no draft
        // was made later either.
        QTest::qWait(50);
        QVERIFY(t.openers().mails().isEmpty());
    }

    void contactFromEachPlace_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<QString>("type");
        // The expected bar tint of the mail draft: the forecast colour for contactUsKZD, and an
        // empty string for the Great Lakes row.
        QTest::addColumn<QString>("tint");
        QTest::newRow("settings") << "settings"
                                  << "contactUsKZD"
                                  << "#31a7b1";
        QTest::newRow("station row") << "station"
                                     << "contactUsKZD"
                                     << "#31a7b1";
        QTest::newRow("Great Lakes row (standard blue)") << "buoy"
                                                         << "contactUsGL"
                                                         << "";
    }
    void contactFromEachPlace()
    {
        QFETCH(QString, place);
        QFETCH(QString, type);
        QFETCH(QString, tint);
        Texts t(
            {{{"type", "contactUsKZD"}, {"title", "Forecast question"}, {"text", "Hello"}, {"extra", "f@example.org"}},
             {{"type", "contactUsGL"}, {"title", "Buoy question"}, {"text", "Hello"}, {"extra", "b@example.org"}}});
        SettingsScreen s(*t.p);
        tw::BuoyObservations record(*t.p);
        tw::BuoyStationPage buoyPage(*t.p, &record, 2, 3);
        if (place == QLatin1String("settings")) s.select(2, 0);
        if (place == QLatin1String("buoy")) buoyPage.emailAction();
        // A forecast station page built on the record's tides (station 2) reaches the same
        // contactUsKZD text as the settings row.
        if (place == QLatin1String("station")) {
            auto* icons = new tw::PeriodIcons(*t.p, &record);
            auto* page = new tw::ForecastPage(*t.p, *icons, nullptr, &record.tides(), 2, &record);
            page->emailAction();
        }
        // QTRY is used because the draft is only made after the wait notice, not during the tap.
        QTRY_COMPARE(t.openers().mails().size(), 1);
        const tw::MailDraft m = t.openers().mails().first();
        QCOMPARE(m.subject,
                 type == "contactUsGL" ? QStringLiteral("Buoy question") : QStringLiteral("Forecast question"));
        QCOMPARE(m.body, QStringLiteral("Hello"));
        QCOMPARE(m.recipient,
                 type == "contactUsGL" ? QStringLiteral("b@example.org") : QStringLiteral("f@example.org"));
        QCOMPARE(m.barTint, tint);
        // Once the draft is made, no alert is left, not even the wait notice.
        QCOMPARE(t.p->alerts().depth(), 0);
    }

    void noRecordOrNoBackendSaysSo()
    {
        {
            // A backend that is open but has no contactUsKZD record gives kNotAvailable, and only
            // that one alert is left.
            Texts t({});
            SettingsScreen s(*t.p);
            s.select(2, 0);
            QTRY_COMPARE(t.p->alerts().title(), QStringLiteral("Error"));
            QCOMPARE(t.p->alerts().message(), QString::fromUtf8(tw::operatortext::kNotAvailable));
            QCOMPARE(t.p->alerts().depth(), 1);
        }
        // This platform's embedded backend is never opened, so the rate row's query fails with the
        // store's own message and no link is opened.
        TestPlatform p; // the store is never opened: queries fail
        QDir(p->dataDir()).mkpath("backend.sqlite");
        SettingsScreen s(*p);
        s.select(0, 0);
        QTRY_COMPARE(p->alerts().title(), QStringLiteral("Error"));
        QCOMPARE(p->alerts().message(), QStringLiteral("The backend store is not open."));
        QVERIFY(p.openers->opened().isEmpty());
    }

    void ratePanelsOpenTheStorePage()
    {
        Texts t({});
        tw::BuoyObservations record(*t.p);
        tw::BuoyStationPage page(*t.p, &record, 2, 3);
        // When the desktop can open links, the rate panel opens the store page directly, with no
        // alert.
        page.rateAction();
        QCOMPARE(t.openers().opened(), QList<QUrl>{QUrl(t.p->settings().storePageUrl)});
    }

    void mailLinksKeepTheirFields()
    {
        // The subject, body, recipient and empty tint are each percent-encoded, so "&", "?", "=",
        // "+" and a newline inside a field cannot start a new mailto field. The newline becomes
        // %0D%0A, and the only "&" left in the URL is the one between subject and body.
        const QUrl u = tw::Openers::mailtoUrl(
            {"Buoy & tide?", "Line one\nbcc=x@evil.example&subject=spoof", "a+b@example.org", ""});
        QCOMPARE(u.scheme(), QStringLiteral("mailto"));
        const QString text = QString::fromUtf8(u.toEncoded());
        QVERIFY2(text.startsWith("mailto:a%2Bb@example.org?subject=Buoy%20%26%20tide%3F&body=Line%20one%0D%0Abcc%3D"),
                 qPrintable(text));
        QCOMPARE(text.count('&'), 1);
    }
};

// QTEST_MAIN provides the application object and the event loop that the QTRY_ waits and the
// platform's timers depend on.
QTEST_MAIN(TestSettings)
#include "tst_settings_screen.moc"
