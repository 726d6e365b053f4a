// Resident memory of the application over a visit, against the recorded
// answers of tests/fixtures served by the fixture server (the demo's routes
// and clock). Each run is a fresh process that builds the window as the
// program does (software scene graph, offscreen) and goes through:
//
//   start         QGuiApplication made, nothing else
//   first screen  the main QML loaded, start-up done, the terms agreed, the
//                 forecast map drawn
//   tap           a tap off Chincoteague: point forecast, hazards, today's
//                 tides, the hazard alert answered
//   Great Lakes   the second tab shown: the station map and the first
//                 collection (the example station)
//   pick N        three station picks, each until its collection finished
//                 (45007 with lightstation pages, 45005 with a stale
//                 wave-model run and tides, 45002)
//
// Every step ends after the window has drawn and a settle time has passed,
// then reads VmRSS (and the anonymous part of it, RssAnon); "peak" is VmHWM
// at the end, the most the process held at any moment of the visit.
//
// The baselines, each a fresh process in the same run:
//   Qt Quick alone  QGuiApplication + QQmlEngine with a bare ApplicationWindow
//                   of the same style: what the toolkit costs before any of
//                   our views
//   idle            the same main QML loaded and started, no visit, left
//                   running as long as a visit takes: what time alone adds
//
// "a visit adds" is the visit's peak (and its last step) minus its own first
// screen. Every figure is the median over the runs, with the worst run
// beside it. Exits 1 when the worst peak is over 120 MB or the worst visit
// adds more than 25 MB.
//
//   bench_visit_memory [RUNS]      (default 5)
#include "FixtureServer.h"
#include "app/AppRoot.h"
#include "app/QmlRegistration.h"
#include "platform/AlertPresenter.h"
#include "platform/Openers.h"
#include "platform/Platform.h"
#include "tides/TideRecord.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace {

constexpr char kNow[] = "2018-11-03T12:00:00Z"; // the demo's clock
constexpr int kSettleMs = 1000;
constexpr double kPeakGoalMb = 120;
constexpr double kAddedGoalMb = 25;

// A field of /proc/self/status in kB; -1 when unreadable.
qint64 statusKb(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

void report(const char* step)
{
    std::printf("step\t%s\t%lld\t%lld\n", step, statusKb("VmRSS"), statusKb("RssAnon"));
    std::fflush(stdout);
}

void reportPeak()
{
    std::printf("peak\t%lld\n", statusKb("VmHWM"));
    std::fflush(stdout);
}

bool waitFor(const std::function<bool()>& cond, int maxMs = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < maxMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    return cond();
}

void runFor(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

// ---- one process

// Qt Quick alone: the toolkit's own cost with the style the program uses.
int runQtQuickAlone()
{
    QQmlApplicationEngine engine;
    engine.loadData(R"(import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 390; height: 844; visible: true
    Label { anchors.centerIn: parent; text: "Tidewren" }
    footer: TabBar { TabButton { text: "Forecast" } TabButton { text: "Great Lakes" } }
})");
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) return 1;
    int frames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
    waitFor([&] { return frames > 0; }, 5000);
    runFor(kSettleMs);
    report("window");
    reportPeak();
    return 0;
}

// The application as main.cpp builds it; `visit` false leaves it idle for
// `idleMs` after the first screen.
int runApplication(const QString& prefix, bool visit, int idleMs)
{
    QTemporaryDir dir;
    tw::PlatformOptions options;
    options.dataDir = dir.path();
    options.now = QString::fromLatin1(kNow);
    options.servicePrefix = prefix;
    QString error;
    auto platform = tw::Platform::create(options, new tw::RecordingOpeners, &error);
    if (!platform) {
        std::fprintf(stderr, "bench_visit_memory: %s\n", qPrintable(error));
        return 1;
    }
    tw::AppRoot root(*platform);
    tw::registerQmlTypes(root);
    qputenv("QML_DISK_CACHE_PATH", QFile::encodeName(platform->dataDir() + QStringLiteral("/qmlcache")));
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    tw::installImageProviders(engine, root);
    engine.load(QUrl(QStringLiteral("qrc:/Tidewren/Main.qml")));
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!window) return 1;
    int frames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
    tw::ForecastScreen& forecast = root.forecast();
    tw::BuoyScreen& buoys = root.buoys();
    // The Great Lakes screen loads at start-up, behind its tab.
    int finished = 0;
    QObject::connect(&buoys, &tw::BuoyScreen::collectionFinished, [&finished](bool) { ++finished; });
    root.start();

    tw::AlertQueue& alerts = platform->alerts();
    // Answers every alert with its first button (the terms' "Agree", the
    // welcome's and the hazard alert's "OK"), then lets the window draw.
    auto settle = [&] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < kSettleMs) {
            while (alerts.showing()) alerts.respond(0);
            const int seen = frames;
            waitFor([&] { return frames > seen; }, 100);
            runFor(50);
        }
    };
    if (!waitFor([&] { return root.app().launched() && frames > 0 && forecast.state() != QLatin1String("loading"); })) {
        std::fprintf(stderr, "bench_visit_memory: the first screen did not show\n");
        return 1;
    }
    settle();
    report("first screen");
    QElapsedTimer visitClock;
    visitClock.start();
    if (!visit) {
        runFor(idleMs);
        report("idle");
        reportPeak();
        return 0;
    }

    forecast.map().handleMapTapAt(tw::GeoPoint{37.99, -75.01});
    if (!waitFor([&] {
            while (alerts.showing()) alerts.respond(0);
            return forecast.state() == QLatin1String("point") && !forecast.loadingVisible() && forecast.tides() &&
                   forecast.tides()->document.has_value();
        })) {
        std::fprintf(stderr, "bench_visit_memory: the tap did not finish\n");
        return 1;
    }
    settle();
    report("tap");

    auto* tabs = window->findChild<QObject*>(QStringLiteral("tabBar"));
    if (!tabs) return 1;
    tabs->setProperty("currentIndex", 1);
    if (!waitFor([&] { return finished > 0 && !buoys.loadingVisible(); })) {
        std::fprintf(stderr, "bench_visit_memory: the Great Lakes screen did not load\n");
        return 1;
    }
    settle();
    report("Great Lakes");

    const char* picks[][2] = {{"45007", "pick 45007"}, {"45005", "pick 45005"}, {"45002", "pick 45002"}};
    for (const auto& pick : picks) {
        const int before = finished;
        if (!buoys.map().pickStation(QString::fromLatin1(pick[0]))) {
            std::fprintf(stderr, "bench_visit_memory: no station %s\n", pick[0]);
            return 1;
        }
        if (!waitFor([&] { return finished > before && !buoys.loadingVisible(); })) {
            std::fprintf(stderr, "bench_visit_memory: %s did not finish\n", pick[1]);
            return 1;
        }
        settle();
        report(pick[1]);
    }
    std::printf("span\t%lld\n", visitClock.elapsed());
    reportPeak();
    return 0;
}

int runChild(const QStringList& args)
{
    // As the program draws: on the CPU.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    int argc = 1;
    char name[] = "bench_visit_memory";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    report("start");
    const QString mode = args.value(2);
    if (mode == QLatin1String("qtquick")) return runQtQuickAlone();
    return runApplication(args.value(3), mode == QLatin1String("visit"), args.value(4).toInt());
}

// ---- the runs

struct Figures {
    std::vector<std::pair<QString, std::vector<double>>> steps; // MB per run, in step order
    std::vector<double> peak;
    std::vector<double> anonEnd;
    std::vector<double> spanMs; // from the first screen to the end
    void add(const QString& step, double mb)
    {
        for (auto& s : steps)
            if (s.first == step) {
                s.second.push_back(mb);
                return;
            }
        steps.push_back({step, {mb}});
    }
    [[nodiscard]] const std::vector<double>* of(const QString& step) const
    {
        for (const auto& s : steps)
            if (s.first == step) return &s.second;
        return nullptr;
    }
};

double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double worst(const std::vector<double>& v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

bool runOnce(const QString& mode, const QString& prefix, int idleMs, Figures* out)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM"))) env.insert(QStringLiteral("QT_QPA_PLATFORM"), "offscreen");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), mode, prefix, QString::number(idleMs)});
    if (!child.waitForFinished(180000) || child.exitCode() != 0) {
        std::fprintf(stderr, "bench_visit_memory: the %s run failed\n", qPrintable(mode));
        return false;
    }
    double lastAnon = 0;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.value(0) == "step" && f.size() == 4) {
            out->add(QString::fromUtf8(f[1]), f[2].toDouble() / 1024);
            lastAnon = f[3].toDouble() / 1024;
        } else if (f.value(0) == "span" && f.size() == 2) {
            out->spanMs.push_back(f[1].toDouble());
        } else if (f.value(0) == "peak" && f.size() == 2) {
            out->peak.push_back(f[1].toDouble() / 1024);
        }
    }
    out->anonEnd.push_back(lastAnon);
    return true;
}

QJsonArray demoRoutes()
{
    QJsonArray all;
    for (const char* file : {"/tools/demo/dated-routes.json", "/tools/demo/routes.json"}) {
        QFile f(QStringLiteral(TIDEWREN_SOURCE_DIR) + QLatin1String(file));
        if (!f.open(QIODevice::ReadOnly)) return {};
        for (const QJsonValue& v : QJsonDocument::fromJson(f.readAll()).array()) all.append(v);
    }
    return all;
}

void printRow(const char* what, const std::vector<double>& v)
{
    std::printf("  %-16s %7.1f %7.1f\n", what, median(v), worst(v));
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {
        QStringList args;
        for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
        return runChild(args);
    }
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    FixtureServer server(QStringLiteral(TIDEWREN_SOURCE_DIR "/tests/fixtures"));
    const QJsonArray routes = demoRoutes();
    if (routes.isEmpty() || !server.start() || !server.setRoutes(routes)) {
        std::fprintf(stderr, "bench_visit_memory: the fixture server did not start\n");
        return 1;
    }

    Figures qtquick, idle, visit;
    for (int i = 0; i < runs; ++i) {
        if (!runOnce(QStringLiteral("qtquick"), server.prefix(), 0, &qtquick)) return 1;
        if (!runOnce(QStringLiteral("visit"), server.prefix(), 0, &visit)) return 1;
        // As long as the visit after its first screen.
        if (!runOnce(QStringLiteral("idle"), server.prefix(), int(median(visit.spanMs)), &idle)) return 1;
    }

    std::printf("resident memory over a visit, MB (%d runs, fresh process each; median and worst)\n", runs);
    std::printf("  %-16s %7s %7s\n", "", "median", "worst");
    std::printf(" Qt Quick alone\n");
    if (const auto* v = qtquick.of(QStringLiteral("window"))) printRow("window", *v);
    printRow("peak", qtquick.peak);
    std::printf(" idle (main QML, no visit)\n");
    for (const auto& [step, v] : idle.steps) printRow(qPrintable(step), v);
    printRow("peak", idle.peak);
    std::printf(" visit\n");
    for (const auto& [step, v] : visit.steps) printRow(qPrintable(step), v);
    printRow("peak", visit.peak);
    printRow("anonymous, end", visit.anonEnd);

    std::vector<double> addedPeak, addedEnd;
    const auto* first = visit.of(QStringLiteral("first screen"));
    const auto* last = visit.steps.empty() ? nullptr : &visit.steps.back().second;
    for (size_t i = 0; first && last && i < first->size() && i < last->size() && i < visit.peak.size(); ++i) {
        addedPeak.push_back(visit.peak[i] - (*first)[i]);
        addedEnd.push_back((*last)[i] - (*first)[i]);
    }
    std::printf(" a visit adds (over its first screen)\n");
    printRow("at its peak", addedPeak);
    printRow("at its end", addedEnd);
    const bool met = worst(visit.peak) <= kPeakGoalMb && worst(addedPeak) <= kAddedGoalMb;
    std::printf("  goal: peak at most %.0f MB, a visit adds at most %.0f MB: %s\n", kPeakGoalMb, kAddedGoalMb,
                met ? "met" : "NOT met");
    return met ? 0 : 1;
}
