#include "AppDelegate.h"
#include "ForecastTab.h"
#include "OffshoreFlow.h"
#include "QmlRegistration.h"
#include "platform/DesktopOpeners.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[])
{
    // Charts need a QApplication, not a QGuiApplication.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tidewren"));
    QApplication::setOrganizationName(QStringLiteral("Tidewren"));
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    QStringList args = QApplication::arguments();
    tw::PlatformOptions options;
    if (auto problem = tw::PlatformOptions::parse(&args, &options)) {
        std::fprintf(stderr, "tidewren: %s\n", qPrintable(*problem));
        return 2;
    }
    // --screenshot FILE: save the window two seconds after start-up and quit
    // (for checking screens without a person at the display).
    QString screenshot;
    const qsizetype shotAt = args.indexOf(QStringLiteral("--screenshot"));
    if (shotAt > 0 && shotAt + 1 < args.size()) screenshot = args.at(shotAt + 1);
    // --size WxH: the window's first size in points (390x844 unless given).
    QSize size;
    const qsizetype sizeAt = args.indexOf(QStringLiteral("--size"));
    if (sizeAt > 0 && sizeAt + 1 < args.size()) {
        const QStringList wh = args.at(sizeAt + 1).split(QLatin1Char('x'));
        size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
        if (size.width() < 320 || size.height() < 480) {
            std::fprintf(stderr, "tidewren: --size '%s' must be at least 320x480\n", qPrintable(args.at(sizeAt + 1)));
            return 2;
        }
    }
    QString error;
    auto platform = tw::Platform::create(options, new tw::DesktopOpeners, &error);
    if (!platform) {
        std::fprintf(stderr, "tidewren: %s\n", qPrintable(error));
        return 2;
    }

    tw::AppDelegate delegate(*platform);
    // The forecast tab waits for the start-up sequence: it reads the backend.
    tw::ForecastTab forecast(*platform);
    tw::OffshoreFlow offshore(*platform);
    tw::registerQmlTypes(delegate, forecast, offshore);
    QObject::connect(&delegate, &tw::AppDelegate::launchedChanged, &forecast, [&] { forecast.setReady(); });

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Tidewren/Main.qml")));
    if (size.isValid() && !engine.rootObjects().isEmpty())
        if (auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first())) window->resize(size);
    delegate.didFinishLaunching();
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(2000, &app, [&engine, screenshot] {
            auto* window = engine.rootObjects().isEmpty() ? nullptr
                                                          : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
            const bool ok = window && window->grabWindow().save(screenshot);
            QCoreApplication::exit(ok ? 0 : 1);
        });
    }
    return QApplication::exec();
}
