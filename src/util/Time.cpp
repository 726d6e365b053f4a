/*
 * Builds UTC instants from calendar parts and names the zone of a time for display.
 * zoneAbbreviation prefers the zone's letters and falls back to an offset built from
 * offsetFromUtc. zoneAbbreviations applies it at the start of a span and at each transition inside
 * it, dropping repeats in a row.
 */
#include "Time.h"

#include <QTimeZone>
#include <algorithm>
#include <cstdlib>

namespace tw {

QDateTime utcInstant(int year, qint64 month, qint64 day, qint64 hour, qint64 minute)
{
    auto clamp = [](qint64 v, qint64 lo, qint64 hi) { return std::min(std::max(v, lo), hi); };
    const int y = int(clamp(year, -9999, 99999));
    const qint64 mo = clamp(month, -1200000, 1200000);
    const qint64 d = clamp(day, -36500000, 36500000);
    const qint64 h = clamp(hour, -876000000, 876000000);
    const qint64 mi = clamp(minute, -52560000000, 52560000000);
    // Months and days are added to 1 January instead of being passed to QDate, so they roll over:
    // month 13, day 1 gives 1 January of the next year, and day 0 the last day of the month
    // before.
    const QDate date = QDate(y, 1, 1).addMonths(int(mo - 1)).addDays(d - 1);
    return QDateTime(date, QTime(0, 0), QTimeZone::utc()).addSecs(h * 3600 + mi * 60);
}

namespace {

// "+03", "-0330", "UTC-05:00", "GMT+1": what some zones give in place of
// letters.
bool isOffsetText(const QString& a)
{
    if (a.isEmpty()) return true;
    if (a.startsWith(QLatin1Char('+')) || a.startsWith(QLatin1Char('-'))) return true;
    return (a.startsWith(QLatin1String("UTC")) || a.startsWith(QLatin1String("GMT"))) && a.size() > 3;
}

} // namespace

bool hasOffsetOnly(const QDateTime& t)
{
    return isOffsetText(t.timeZoneAbbreviation());
}

QString zoneAbbreviation(const QDateTime& t)
{
    const QString a = t.timeZoneAbbreviation();
    if (!isOffsetText(a)) return a;
    const int offset = t.offsetFromUtc();
    if (offset == 0) return QStringLiteral("UTC");
    // Worked: an offset of -12600 seconds is 210 minutes, so the text is "UTC-3" plus ":30".
    const int minutes = std::abs(offset) / 60;
    QString out =
        QStringLiteral("UTC") + (offset < 0 ? QLatin1Char('-') : QLatin1Char('+')) + QString::number(minutes / 60);
    if (minutes % 60 != 0) out += QStringLiteral(":%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return out;
}

QStringList zoneAbbreviations(const QTimeZone& zone, const QDateTime& from, const QDateTime& to)
{
    if (!zone.isValid()) return {};
    QStringList out{zoneAbbreviation(from.toTimeZone(zone))};
    for (const QTimeZone::OffsetData& change : zone.transitions(from, to)) {
        // Transitions at or outside the ends are skipped; the start is already covered by the
        // first entry.
        if (!change.atUtc.isValid() || change.atUtc <= from || change.atUtc >= to) continue;
        const QString a = zoneAbbreviation(change.atUtc.toTimeZone(zone));
        if (a != out.last()) out.append(a);
    }
    return out;
}

} // namespace tw
