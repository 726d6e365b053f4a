/*
 * Runs one-shot delayed steps on the scheduler's event loop, and gives the current instant, the
 * local offset and the zone name, taken from a fixed time when one is set.
 */
#include "Scheduler.h"

#include "util/Time.h"

#include <QPointer>
#include <QTimeZone>
#include <QTimer>
#include <cmath>

namespace tw {

void Scheduler::after(double seconds, QObject* context, std::function<void()> fn)
{
    // Negative products clamp to zero, and the result is rounded to whole milliseconds: 0.33
    // seconds at scale 0.5 gives 165 ms.
    const int ms = int(std::lround(std::max(0.0, seconds * m_scale) * 1000.0));
    QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    ++m_pending;
    QTimer::singleShot(ms, this, [this, guard, guarded, fn = std::move(fn)] {
        --m_pending;
        // A null context never cancels the step, but a context that was given and has since been
        // deleted does; the pending count drops either way.
        if (guarded && !guard) return;
        fn();
    });
}

QDateTime Clock::now() const
{
    return m_fixed.isValid() ? m_fixed : QDateTime::currentDateTime();
}

int Clock::offsetFromUtc() const
{
    return now().toLocalTime().offsetFromUtc();
}

QString Clock::zoneAbbreviation() const
{
    return tw::zoneAbbreviation(now().toLocalTime());
}

QDateTime Clock::nowInFixedOffset() const
{
    return now().toOffsetFromUtc(offsetFromUtc());
}

QDateTime Clock::parseInstant(const QString& text)
{
    QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!t.isValid()) t = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    return t;
}

} // namespace tw
