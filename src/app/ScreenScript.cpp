/*
 * Plays a script of steps against the live window and the AppRoot controllers, one at a time:
 * next() takes the first step, acts on its verb and schedules itself again after that step's
 * pause, so the steps run in order through the event loop. Gesture steps queue one timer per frame
 * and pause until the last frame has run. click walks the visible item tree and sends a synthetic
 * press and release to the window.
 */
#include "ScreenScript.h"

#include "alerts/AlertsScreen.h"

#include "map/MapItem.h"

#include "AppRoot.h"
#include "platform/AlertPresenter.h"
#include "platform/ColourScheme.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/UnitChoices.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>

namespace tw {

ScreenScript::ScreenScript(AppRoot& root, QQuickWindow* window, const QString& script, QObject* parent)
    : QObject(parent), m_root(root), m_window(window)
{
    // "wait 100; shot a.png" becomes the two steps "wait 100" and "shot a.png"; empty pieces
    // between semicolons are dropped.
    for (const QString& step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) m_steps << step.trimmed();
}

void ScreenScript::start()
{
    // The first step runs on the event loop, after start() has returned.
    QTimer::singleShot(0, this, [this] { next(); });
}

void ScreenScript::next()
{
    // After the last step nothing more is scheduled, and the program keeps running unless a quit
    // step ended it.
    if (m_steps.isEmpty()) return;
    // A missing word reads as an empty string through value(), so a missing number becomes 0.
    const QStringList words = m_steps.takeFirst().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    // The pause before the next step unless the verb sets another one.
    int waitMs = 50;
    if (verb == QLatin1String("wait")) {
        waitMs = words.value(1).toInt();
    } else if (verb == QLatin1String("tap")) {
        m_root.forecast().map().handleMapTapAt(GeoPoint{words.value(1).toDouble(), words.value(2).toDouble()});
    } else if (verb == QLatin1String("region")) {
        const double span = words.value(3).toDouble();
        m_root.forecast().map().mapView()->setRegion(
            MapModel::Region{GeoPoint{words.value(1).toDouble(), words.value(2).toDouble()}, span, span}, false);
    } else if (verb == QLatin1String("pinch") || verb == QLatin1String("drag")) {
        // A gesture on the forecast map, one step a frame (16 ms).
        auto* map = m_window ? m_window->findChild<MapItem*>(QStringLiteral("forecastMap")) : nullptr;
        // The frame count is the third word of pinch (FACTOR STEPS) and the fourth of drag (DX DY
        // STEPS), kept within 1..1000.
        const int steps = std::clamp(words.value(verb == QLatin1String("pinch") ? 2 : 3).toInt(), 1, 1000);
        if (map) {
            // The per-frame factor is the steps-th root of the total, so "pinch 4 2" zooms by 2 in
            // each of its two frames.
            const double factor = std::pow(std::clamp(words.value(1).toDouble(), 0.01, 100.0), 1.0 / steps);
            // "drag 100 0 4" pans 25 points in each of four frames.
            const double dx = words.value(1).toDouble() / steps, dy = words.value(2).toDouble() / steps;
            const bool pinch = verb == QLatin1String("pinch");
            // Frame i runs 16·i ms from now, with the map as the timer's context.
            for (int i = 0; i < steps; ++i)
                QTimer::singleShot(16 * i, map, [map, pinch, factor, dx, dy] {
                    if (pinch)
                        map->zoomBy(factor, map->width() / 2, map->height() / 2);
                    else
                        map->panBy(dx, dy);
                });
        }
        // The next step waits until the last frame has run, and waits the same time when no map
        // was found.
        waitMs = 16 * steps;
    } else if (verb == QLatin1String("alert")) {
        m_root.platform().alerts().respond(words.value(1).toInt());
    } else if (verb == QLatin1String("zone")) {
        m_root.forecast().zoneAction();
    } else if (verb == QLatin1String("page")) {
        // The page row of the tab in front.
        auto* tabs = m_window ? m_window->findChild<QObject*>(QStringLiteral("tabBar")) : nullptr;
        // Tab 1 shows the buoy page row; any other tab, or no tab bar, moves the forecast row.
        if (tabs && tabs->property("currentIndex").toInt() == 1)
            m_root.buoys().pages()->setCurrentIndex(words.value(1).toInt());
        else
            m_root.forecast().pages()->setCurrentIndex(words.value(1).toInt());
    } else if (verb == QLatin1String("pick")) {
        // An unknown station is only logged; the script goes on.
        if (!m_root.buoys().map().pickStation(words.value(1)))
            std::fprintf(stderr, "tidewren: no station '%s' on the map\n", qPrintable(words.value(1)));
    } else if (verb == QLatin1String("flip")) {
        m_root.buoys().flip();
    } else if (verb == QLatin1String("tab")) {
        if (auto* tabs = m_window ? m_window->findChild<QObject*>(QStringLiteral("tabBar")) : nullptr)
            tabs->setProperty("currentIndex", words.value(1).toInt());
    } else if (verb == QLatin1String("size")) {
        // "800x600" resizes to 800 by 600; a malformed size reads its parts as 0.
        const QStringList wh = words.value(1).split(QLatin1Char('x'));
        if (m_window) m_window->resize(wh.value(0).toInt(), wh.value(1).toInt());
        waitMs = 300;
    } else if (verb == QLatin1String("click")) {
        click(words.value(1), words.value(2).toInt());
    } else if (verb == QLatin1String("shot")) {
        // The image format follows the file name's suffix; with no window the step fails and is
        // logged.
        const bool ok = m_window && m_window->grabWindow().save(words.value(1));
        if (!ok) std::fprintf(stderr, "tidewren: could not save %s\n", qPrintable(words.value(1)));
    } else if (verb == QLatin1String("clock")) {
        // The demo's clock moved on, to show ages.
        const QDateTime at = Clock::parseInstant(words.value(1));
        // An unreadable instant leaves the clock as it was, but the alerts are refreshed either
        // way.
        if (at.isValid()) m_root.platform().clock().setFixedNow(at);
        // Time passing at once is a wake from sleep: the alerts are asked again.
        m_root.alerts().refresh();
    } else if (verb == QLatin1String("serverstop")) {
        // The demo's answer server goes away, as the connection does at sea.
        bool ok = false;
        const qint64 pid = qEnvironmentVariable("TIDEWREN_DEMO_SERVER_PID").toLongLong(&ok);
        // Only a parsed pid above 1 is signalled, since kill() reads 0 as the process group and 1
        // as init.
        if (ok && pid > 1) ::kill(pid_t(pid), SIGTERM);
        waitMs = 300;
    } else if (verb == QLatin1String("units")) {
        // Stored as the settings' units section would store it.
        QString problem;
        UnitChoices& choices = m_root.platform().units();
        // The choice is parsed against the units stored now; on failure parseChoice fills problem
        // and nothing is stored.
        if (auto set = units::parseChoice(words.value(1), choices.stored(), &problem))
            choices.store(*set);
        else
            std::fprintf(stderr, "tidewren: units: %s\n", qPrintable(problem));
    } else if (verb == QLatin1String("scheme")) {
        // Day, night or auto, as the settings choose it (and stored).
        if (ColourScheme::isChoice(words.value(1)))
            m_root.platform().colourScheme().setChoice(words.value(1));
        else
            std::fprintf(stderr, "tidewren: scheme takes day, night or auto\n");
        waitMs = 300;
    } else if (verb == QLatin1String("mark")) {
        // A line in the log, to find a stretch of frames by.
        std::fprintf(stderr, "tidewren: mark %s\n", qPrintable(words.mid(1).join(QLatin1Char(' '))));
        // A mark takes no pause: the next step runs on the next pass of the event loop.
        waitMs = 0;
    } else if (verb == QLatin1String("quit")) {
        QCoreApplication::exit(0);
        // Returning here keeps any further step from being scheduled.
        return;
    } else {
        std::fprintf(stderr, "tidewren: unknown script step '%s'\n", qPrintable(verb));
    }
    QTimer::singleShot(waitMs, this, [this] { next(); });
}

// A press and release at the centre of the visible item named `name` (the
// `index`-th of that name, from 0), as a finger would.
void ScreenScript::click(const QString& name, int index)
{
    // Visual children: items a view made are not always object children.
    QList<QQuickItem*> found;
    // Recursion stops at a hidden item, so a visible child under a hidden parent is not found.
    std::function<void(QQuickItem*)> visit = [&](QQuickItem* item) {
        if (!item->isVisible()) return;
        if (item->objectName() == name) found.append(item);
        for (QQuickItem* child : item->childItems()) visit(child);
    };
    if (m_window) visit(m_window->contentItem());
    if (index < 0 || index >= found.size()) {
        std::fprintf(stderr, "tidewren: no visible item '%s'\n", qPrintable(name));
        return;
    }
    QQuickItem* item = found.at(index);
    // The item's centre in scene coordinates, which the window's mouse events expect.
    const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    // The press holds the left button; the release reports no buttons held, as a real release
    // does.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, at, m_window->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &event);
    }
}

} // namespace tw
