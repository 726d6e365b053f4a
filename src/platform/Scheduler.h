#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>

namespace tw {

// The short one-shot delays between steps of the screens' sequences. They
// let the loading state show before the next step; tests run them at zero.
namespace Delay {
inline constexpr double kStartupPause = 0.5;
inline constexpr double kShortStep = 0.1;
inline constexpr double kStep = 0.2;
inline constexpr double kZoneStep = 0.33;
} // namespace Delay

// One-shot timers on the main thread.
class Scheduler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Runs `fn` after `seconds` (times the scale), unless `context` is gone.
    void after(double seconds, QObject* context, std::function<void()> fn);

    // 1 normally; 0 makes every delay a plain trip through the event loop.
    void setScale(double scale) { m_scale = scale; }
    [[nodiscard]] double scale() const { return m_scale; }
    // Steps still waiting for their delay (a headless run waits for none).
    [[nodiscard]] int pending() const { return m_pending; }

private:
    double m_scale = 1.0;
    int m_pending = 0;
};

// Now, and the device's current fixed offset from GMT.
class Clock {
public:
    virtual ~Clock() = default;
    [[nodiscard]] virtual QDateTime now() const;
    // Seconds east of UTC of the local time zone at now().
    [[nodiscard]] int offsetFromUtc() const;
    // The local time zone's name at now() ("EDT"), for the times shown in
    // offsetFromUtc().
    [[nodiscard]] QString zoneAbbreviation() const;
    // now() shown in a fixed offset equal to offsetFromUtc().
    [[nodiscard]] QDateTime nowInFixedOffset() const;

    void setFixedNow(const QDateTime& t) { m_fixed = t; }
    [[nodiscard]] bool isFixed() const { return m_fixed.isValid(); }

    // Parses an ISO 8601 instant ("2024-05-17T20:00:00Z", with offset or
    // without one, which means local time); invalid on failure.
    [[nodiscard]] static QDateTime parseInstant(const QString& text);

private:
    QDateTime m_fixed;
};

} // namespace tw
