#pragma once

#include "platform/AlertPresenter.h"
#include "platform/ColourScheme.h"
#include "platform/Device.h"

#include <QObject>
#include <functional>

namespace tw {

class Platform;

// Runs the start-up sequence: a short pause, the backend, the launch
// counters, the window, the appearance. Also the application object that
// the views see as `App`.
class AppDelegate : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool windowVisible READ windowVisible NOTIFY windowVisibleChanged)
    Q_PROPERTY(bool launched READ launched NOTIFY launchedChanged)
    Q_PROPERTY(int launchCount READ launchCount NOTIFY launchedChanged)
    Q_PROPERTY(int promptLaunchCount READ promptLaunchCount NOTIFY launchedChanged)
    Q_PROPERTY(tw::AlertQueue* alerts READ alerts CONSTANT)
    Q_PROPERTY(tw::Device* device READ device CONSTANT)
    Q_PROPERTY(tw::ColourScheme* scheme READ scheme CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)
public:
    explicit AppDelegate(Platform& platform, QObject* parent = nullptr);

    // The platform's "launching has finished". The sequence runs on the event
    // loop; `launched` turns true (and the signal fires) when it is done.
    bool didFinishLaunching();
    // Becoming active: nothing to do.
    void didBecomeActive() {}

    [[nodiscard]] bool windowVisible() const { return m_windowVisible; }
    [[nodiscard]] bool launched() const { return m_launched; }
    [[nodiscard]] int launchCount() const { return m_launchCount; }
    [[nodiscard]] int promptLaunchCount() const { return m_promptLaunchCount; }
    [[nodiscard]] AlertQueue* alerts() const;
    [[nodiscard]] Device* device() const;
    [[nodiscard]] ColourScheme* scheme() const;
    [[nodiscard]] QString version() const;
    [[nodiscard]] Platform& platform() const { return m_platform; }

signals:
    void windowVisibleChanged();
    void launchedChanged();

private:
    void configureBackend();
    void countLaunch();

    Platform& m_platform;
    bool m_windowVisible = false;
    bool m_launched = false;
    int m_launchCount = 0;
    int m_promptLaunchCount = 0;
};

} // namespace tw
