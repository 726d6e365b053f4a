#include "Time.h"

#include <QTimeZone>
#include <algorithm>

namespace tw {

QDateTime utcInstant(int year, qint64 month, qint64 day, qint64 hour, qint64 minute)
{
    auto clamp = [](qint64 v, qint64 lo, qint64 hi) { return std::min(std::max(v, lo), hi); };
    const int y = int(clamp(year, -9999, 99999));
    const qint64 mo = clamp(month, -1200000, 1200000);
    const qint64 d = clamp(day, -36500000, 36500000);
    const qint64 h = clamp(hour, -876000000, 876000000);
    const qint64 mi = clamp(minute, -52560000000, 52560000000);
    const QDate date = QDate(y, 1, 1).addMonths(int(mo - 1)).addDays(d - 1);
    return QDateTime(date, QTime(0, 0), QTimeZone::utc()).addSecs(h * 3600 + mi * 60);
}

} // namespace tw
