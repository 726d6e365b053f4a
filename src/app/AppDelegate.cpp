#include "AppDelegate.h"

#include "platform/AlertPresenter.h"
#include "platform/Device.h"
#include "platform/EmbeddedBackend.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/SettingsLookup.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"
#include "platform/Version.h"
#include "util/Numbers.h"

namespace tw {

AppDelegate::AppDelegate(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

bool AppDelegate::didFinishLaunching()
{
    // The pause is a timer, not a sleep: the event loop keeps running.
    m_platform.scheduler().after(Delay::kStartupPause, this, [this] {
        configureBackend();
        countLaunch();
        m_windowVisible = true;
        emit windowVisibleChanged();
        // The appearance (bar colour, page indicators, tab items) is the
        // theme every view takes its colours from; nothing to set here.
        m_launched = true;
        emit launchedChanged();
    });
    return true;
}

void AppDelegate::configureBackend()
{
    // An unreachable or broken store never delays start-up: the installation
    // record is then simply empty.
    if (!m_platform.openBackend())
        qCWarning(lcApp) << "backend store unavailable:" << m_platform.embeddedBackend().lastError();
}

void AppDelegate::countLaunch()
{
    UserDefaults& d = m_platform.defaults();
    const int a = counterWithInstallationFallback(d, m_platform.backend(), keys::kLaunchCount);
    const int b = counterWithInstallationFallback(d, m_platform.backend(), keys::kPromptLaunchCount);
    // A counter at its end stays there rather than wrapping to a negative.
    m_launchCount = saturatingIncrement(a);
    m_promptLaunchCount = saturatingIncrement(b);
    d.setInteger(keys::kLaunchCount, m_launchCount);
    d.setInteger(keys::kPromptLaunchCount, m_promptLaunchCount);
    (void)d.synchronize();
}

AlertQueue* AppDelegate::alerts() const
{
    return &m_platform.alerts();
}

Device* AppDelegate::device() const
{
    return &m_platform.device();
}

ColourScheme* AppDelegate::scheme() const
{
    return &m_platform.colourScheme();
}

QString AppDelegate::version() const
{
    return QString::fromLatin1(kTidewrenVersion);
}

} // namespace tw
