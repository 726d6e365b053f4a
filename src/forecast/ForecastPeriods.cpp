/*
 * Decides which forecast periods the list shows and what each is called. Passed periods of a kept
 * forecast are dropped, and the rest are named by their start date.
 */
#include "ForecastPeriods.h"

#include "PointForecastParser.h"

#include <QLocale>

namespace tw {

namespace {
constexpr qint64 kLastPeriodSeconds = 12 * 3600;

QString datedName(const QString& serviceName, const QDateTime& start)
{
    QString name = QLocale::c().toString(start, QStringLiteral("ddd M/d"));
    // "Tonight", "Sunday Night", "Overnight": the night of that date.
    if (serviceName.contains(QLatin1String("night"), Qt::CaseInsensitive)) name += QStringLiteral(" night");
    return name;
}
} // namespace

QList<ShownPeriod> shownPeriods(const QStringList& names, const QStringList& starts, int count, bool kept,
                                const QDateTime& now)
{
    QList<ShownPeriod> out;
    for (int i = 0; i < count; ++i) {
        const std::optional<QDateTime> start = kept ? serviceLocalTime(starts.value(i)) : std::nullopt;
        const QString name = names.value(i);
        if (!start) {
            out.append({i, name});
            continue;
        }
        const std::optional<QDateTime> next = serviceLocalTime(starts.value(i + 1));
        // Example: starts of 06:00 and 18:00 end the first period at 18:00. The last period, or
        // one whose next start is missing or not later, ends twelve hours after it starts.
        const QDateTime end = next && *next > *start ? *next : start->addSecs(kLastPeriodSeconds);
        if (now.isValid() && end <= now) continue;
        out.append({i, datedName(name, *start)});
    }
    return out;
}

} // namespace tw
