// The desktop's openers: a web link goes to the system's browser; without
// one it goes to the clipboard and the platform says so in an alert.
#include "TestPlatform.h"
#include "platform/AlertPresenter.h"
#include "platform/DesktopOpeners.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

// Stands in for a browser: the desktop hands it https links.
class Browser : public QObject {
    Q_OBJECT
public:
    QList<QUrl> shown;
public slots:
    void show(const QUrl& url) { shown.append(url); }
};

class TestDesktopLinks : public QObject {
    Q_OBJECT
private slots:
    void withoutABrowserTheLinkGoesToTheClipboard()
    {
        // The offscreen desktop has no program for web links.
        tw::DesktopOpeners openers;
        QSignalSpy unopened(&openers, &tw::Openers::couldNotOpen);
        QGuiApplication::clipboard()->setText("before");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("openUrl"));
        QVERIFY(!openers.openInBrowser(QUrl("https://www.noaa.gov/a%20b?x=1")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://www.noaa.gov/a%20b?x=1"));
        QCOMPARE(unopened.size(), 1);
        // A link that is not for the web is refused before anything else.
        QVERIFY(!openers.openInStore(QUrl("file:///etc/passwd")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://www.noaa.gov/a%20b?x=1"));
        QCOMPARE(unopened.size(), 1);
    }

    void withABrowserTheLinkOpensThere()
    {
        Browser browser;
        QDesktopServices::setUrlHandler("https", &browser, "show");
        tw::DesktopOpeners openers;
        QSignalSpy unopened(&openers, &tw::Openers::couldNotOpen);
        QGuiApplication::clipboard()->setText("before");
        QVERIFY(openers.openInStore(QUrl("https://tidewren.app/")));
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(browser.shown, QList<QUrl>{QUrl("https://tidewren.app/")});
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        QCOMPARE(unopened.size(), 0);
    }

    void thePlatformSaysSoInAnAlert()
    {
        TestPlatform p;
        p.openers->setCanOpenLinks(false);
        QVERIFY(!p->openers().openInBrowser(QUrl("https://tidewren.app/privacy")));
        QCOMPARE(p->alerts().title(), QStringLiteral("No web browser found"));
        QCOMPARE(p->alerts().message(), QStringLiteral("\nThis computer has no web browser to open the link, so it "
                                                       "was copied to the clipboard:\n\nhttps://tidewren.app/privacy"));
        QCOMPARE(p.openers->copied(), QStringList{"https://tidewren.app/privacy"});
    }
};

QTEST_MAIN(TestDesktopLinks)
#include "tst_desktop_links.moc"
