#include "AppRoot.h"
#include "QmlRegistration.h"
#include "ScreenScript.h"
#include "map/MapModel.h"
#include "platform/ColourScheme.h"
#include "platform/DesktopOpeners.h"
#include "platform/Platform.h"
#include "platform/Version.h"

#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

int main(int argc, char* argv[])
{
    // Answered before the window system is asked for: works without a display.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tidewren %s\n", kTidewrenVersion);
            return 0;
        }
    // The scene is drawn by the CPU: the map and charts paint with QPainter
    // anyway, and without a GL stack the program needs half the memory
    // (about 76 MB resident at start instead of 158 MB under Mesa).
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tidewren"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tidewren"));
    QGuiApplication::setApplicationVersion(QString::fromLatin1(kTidewrenVersion));
    // Ties the window to the installed desktop entry (its icon and name in
    // the launcher and the task switcher).
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kTidewrenAppId));
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    QStringList args = QGuiApplication::arguments();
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
    // --region LAT LON SPAN_METRES: the forecast map's first region.
    std::optional<tw::MapModel::Region> startRegion;
    const qsizetype regionAt = args.indexOf(QStringLiteral("--region"));
    if (regionAt > 0) {
        bool okLat = false, okLon = false, okSpan = false;
        const double lat = args.value(regionAt + 1).toDouble(&okLat);
        const double lon = args.value(regionAt + 2).toDouble(&okLon);
        const double span = args.value(regionAt + 3).toDouble(&okSpan);
        if (!okLat || !okLon || !okSpan || lat < -85 || lat > 85 || lon < -180 || lon > 180 || span < 200 ||
            span > 40000000) {
            std::fprintf(stderr,
                         "tidewren: --region takes LAT (-85..85) LON (-180..180) SPAN_METRES (200..40000000)\n");
            return 2;
        }
        startRegion = tw::MapModel::Region{tw::GeoPoint{lat, lon}, span, span};
    }
    QString error;
    auto platform = tw::Platform::create(options, new tw::DesktopOpeners, &error);
    if (!platform) {
        std::fprintf(stderr, "tidewren: %s\n", qPrintable(error));
        return 2;
    }

    // --night: the night colours for this run, whatever the settings say
    // (screenshots, a script); nothing is stored.
    if (args.contains(QStringLiteral("--night")))
        platform->colourScheme().setSessionChoice(QString::fromLatin1(tw::ColourScheme::kNight));
    tw::AppRoot root(*platform);
    tw::ForecastScreen& forecast = root.forecast();
    if (startRegion) forecast.setStartRegion(*startRegion);
    tw::registerQmlTypes(root);

    // The engine's compiled views go to the data directory too, not to a
    // cache folder of their own: the program writes nowhere else.
    if (qEnvironmentVariableIsEmpty("QML_DISK_CACHE_PATH"))
        qputenv("QML_DISK_CACHE_PATH", QFile::encodeName(platform->dataDir() + QStringLiteral("/qmlcache")));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    tw::installImageProviders(engine, root);
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app, [] { QCoreApplication::exit(1); },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Tidewren/Main.qml")));
    if (size.isValid() && !engine.rootObjects().isEmpty())
        if (auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().first())) window->resize(size);
    root.watchAlerts();
    root.start();
    // --pan-tour: pans the forecast map across the whole US at five zooms,
    // prints the resident size and quits (a memory check).
    if (args.contains(QStringLiteral("--pan-tour"))) {
        QTimer::singleShot(1500, &app, [&forecast, &engine] {
            auto* window =
                engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
            tw::MapModel* model = forecast.map().mapView();
            const double spans[] = {4828032, 800000, 160934.4, 30000, 6000};
            int frames = 0;
            for (double span : spans) {
                model->setRegion({tw::GeoPoint{37.0, -96.0}, span, span}, false);
                const double s = model->metersPerPoint();
                const QSizeF view = model->viewSize();
                const int nx = std::min(60, int(std::ceil(6.0e6 / (view.width() * s))));
                const int ny = std::min(12, int(std::ceil(3.0e6 / (view.height() * s))));
                for (int y = 0; y < ny; ++y)
                    for (int x = 0; x < nx; ++x) {
                        const double lat = 24.0 + 25.0 * (ny > 1 ? double(y) / (ny - 1) : 0.5);
                        const double lon = -125.0 + 58.0 * (nx > 1 ? double(x) / (nx - 1) : 0.5);
                        model->setRegion({tw::GeoPoint{lat, lon}, span, span}, false);
                        if (window) window->grabWindow(); // draws the frame
                        ++frames;
                    }
            }
            QFile status(QStringLiteral("/proc/self/status"));
            QByteArray rss = "unknown";
            if (status.open(QIODevice::ReadOnly))
                for (const QByteArray& line : status.readAll().split('\n'))
                    if (line.startsWith("VmRSS:")) rss = line.mid(6).trimmed();
            std::printf("pan tour: %d frames across the US at 5 zooms; resident size %s\n", frames, rss.constData());
            QCoreApplication::exit(0);
        });
    }
    // --script "STEP; ...": steps against the live window (ScreenScript.h).
    const qsizetype scriptAt = args.indexOf(QStringLiteral("--script"));
    if (scriptAt > 0 && scriptAt + 1 < args.size()) {
        auto* window =
            engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
        auto* script = new tw::ScreenScript(root, window, args.at(scriptAt + 1), &app);
        QObject::connect(&root.app(), &tw::AppDelegate::launchedChanged, script, [script] { script->start(); });
    }
    if (!screenshot.isEmpty()) {
        QTimer::singleShot(2000, &app, [&engine, screenshot] {
            auto* window =
                engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
            const bool ok = window && window->grabWindow().save(screenshot);
            QCoreApplication::exit(ok ? 0 : 1);
        });
    }
    return QGuiApplication::exec();
}
