// The window at start-up: the Great Lakes tab asks for nothing, and raises
// nothing, until it is opened.
#include "FixtureServer.h"
#include "TestPlatform.h"
#include "app/AppRoot.h"
#include "app/QmlRegistration.h"
#include "platform/AlertPresenter.h"
#include "platform/HttpClient.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QtTest>

namespace {

// Counts logged requests whose URL contains part anywhere, so a bare domain also matches its www
// host.
int requestsTo(tw::Platform& p, const QString& part)
{
    int n = 0;
    for (const tw::HttpLogEntry& e : p.http().log()) n += e.url.toString().contains(part) ? 1 : 0;
    return n;
}

// Titles of every alert shown so far, in the order shown.
QStringList titles(const tw::AlertQueue& alerts)
{
    QStringList out;
    for (const tw::Alert& a : alerts.shown()) out << a.title;
    return out;
}

} // namespace

class TestWindowStart : public QObject {
    Q_OBJECT
private slots:
    void theGreatLakesTabLoadsWhenFirstOpened()
    {
        FixtureServer server;
        QVERIFY(server.start());
        // A hangUp route makes every request fail as if there were no connection.
        QVERIFY(server.setRoutes(QJsonArray{QJsonObject{{"hangUp", true}}})); // no connection
        // The platform sends its requests to the fixture server and runs on a fixed clock.
        TestPlatform p(server.prefix(), QStringLiteral("2018-11-03T12:00:00Z"));
        tw::AppRoot root(*p);
        tw::registerQmlTypes(root);
        QQuickStyle::setStyle(QStringLiteral("Basic"));
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        tw::installImageProviders(engine, root);
        engine.load(QUrl(QStringLiteral("qrc:/Tidewren/Main.qml")));
        QVERIFY(!engine.rootObjects().isEmpty());
        root.start();
        QTRY_VERIFY_WITH_TIMEOUT(root.app().launched(), 5000);
        // The forecast tab in front: its start-up runs, the other tab's waits.
        QTest::qWait(1500);
        QCOMPARE(requestsTo(*p, QStringLiteral("ndbc.noaa.gov")), 0);
        QVERIFY(!titles(p->alerts()).contains(QStringLiteral("No Connection")));
        auto* tabs = engine.rootObjects().first()->findChild<QObject*>(QStringLiteral("tabBar"));
        QVERIFY(tabs);
        // Selecting the second tab is what starts the Great Lakes screen's first collection.
        tabs->setProperty("currentIndex", 1);
        QTRY_VERIFY_WITH_TIMEOUT(requestsTo(*p, QStringLiteral("ndbc.noaa.gov")) > 0, 5000);
        // Waits longer than for the request, since the alert can only follow the failed answers.
        QTRY_VERIFY_WITH_TIMEOUT(titles(p->alerts()).contains(QStringLiteral("No Connection")), 10000);
    }
};

QTEST_MAIN(TestWindowStart)
#include "tst_window_start.moc"
