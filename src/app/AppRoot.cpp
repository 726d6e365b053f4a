#include "AppRoot.h"

namespace tw {

AppRoot::AppRoot(Platform& platform, QObject* parent)
    : QObject(parent), m_platform(platform), m_app(platform, this), m_forecast(platform, this),
      m_offshore(platform, this), m_buoys(platform, this)
{
    // The forecast map reads the backend: it loads once start-up is done.
    connect(&m_app, &AppDelegate::launchedChanged, &m_forecast, [this] {
        m_forecast.setReady();
        m_buoys.setReady();
    });
    // The favourites report their closing to the forecast screen that opened them.
    m_offshore.favourites()->delegate = &m_forecast;
}

void AppRoot::start()
{
    m_app.didFinishLaunching();
}

} // namespace tw
