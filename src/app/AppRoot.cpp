#include "AppRoot.h"

namespace tw {

AppRoot::AppRoot(Platform& platform, QObject* parent)
    : QObject(parent), m_platform(platform), m_app(platform, this), m_forecast(platform, this),
      m_offshore(platform, this), m_buoys(platform, this), m_alerts(platform, this)
{
    // The forecast map reads the backend: it loads once start-up is done.
    connect(&m_app, &AppDelegate::launchedChanged, &m_forecast, [this] {
        m_forecast.setReady();
        m_buoys.setReady();
        if (m_watchAlerts) m_alerts.start();
    });
    connect(&m_forecast, &ForecastScreen::alertWanted, &m_alerts, &AlertsScreen::openAlertById);
    // A new point or favourite may change the watched waters.
    connect(&m_forecast, &ForecastScreen::changed, &m_alerts, &AlertsScreen::watchedMayHaveChanged);
    // The favourites report their closing to the forecast screen that opened them.
    m_offshore.favourites()->delegate = &m_forecast;
    // A kept forecast's hazards are checked against the watched alerts, which
    // know when each ends; waters they do not cover stay unknown.
    m_forecast.setHazardCheck([this](const QString& zone, const QString& event) -> std::optional<bool> {
        AlertWatch& watch = m_alerts.watch();
        if (zone.isEmpty() || !watch.readKept() || !watch.zones().contains(zone, Qt::CaseInsensitive))
            return std::nullopt;
        for (const CapAlert& a : watch.active())
            if (a.event.compare(event, Qt::CaseInsensitive) == 0 && a.zones.contains(zone, Qt::CaseInsensitive))
                return true;
        return false;
    });
}

void AppRoot::start()
{
    m_app.didFinishLaunching();
}

} // namespace tw
