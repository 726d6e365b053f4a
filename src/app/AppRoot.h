#pragma once

#include "AppDelegate.h"
#include "alerts/AlertsScreen.h"
#include "buoy/BuoyScreen.h"
#include "forecast/ForecastScreen.h"
#include "offshore/OffshoreFlow.h"

#include <QObject>

namespace tw {

class Platform;

// The whole application above the platform: the start-up sequence and every
// screen's controller, wired to each other. The window, the Quick Tests and
// the command-line tool's screens all build it the same way. A new screen is
// a member here and one line in registerQmlTypes().
class AppRoot : public QObject {
    Q_OBJECT
public:
    explicit AppRoot(Platform& platform, QObject* parent = nullptr);

    [[nodiscard]] Platform& platform() const { return m_platform; }
    [[nodiscard]] AppDelegate& app() { return m_app; }
    [[nodiscard]] ForecastScreen& forecast() { return m_forecast; }
    [[nodiscard]] OffshoreFlow& offshore() { return m_offshore; }
    [[nodiscard]] BuoyScreen& buoys() { return m_buoys; }
    [[nodiscard]] AlertsScreen& alerts() { return m_alerts; }

    // The platform's "launching has finished": runs start-up, after which the
    // screens that read the backend load.
    void start();
    // The watch of the watched waters polls and notifies from start-up on
    // (the window; a headless screen polls only when asked).
    void watchAlerts() { m_watchAlerts = true; }

private:
    Platform& m_platform;
    AppDelegate m_app;
    ForecastScreen m_forecast;
    OffshoreFlow m_offshore;
    BuoyScreen m_buoys;
    AlertsScreen m_alerts;
    bool m_watchAlerts = false;
};

} // namespace tw
