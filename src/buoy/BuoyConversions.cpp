// The conversions of the observation record, apart from its fetches so that
// the parsers (and their fuzz targets) use them without the platform.
#include "BuoyNew.h"

#include <QTimeZone>
#include <algorithm>
#include <charconv>

namespace tw {

namespace {

double leadingNumber(const QString& text)
{
    const QByteArray s = text.toLatin1();
    qsizetype i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    const qsizetype start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const qsizetype digitsFrom = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    }
    if (i == digitsFrom || (i == digitsFrom + 1 && s[digitsFrom] == '.')) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        const qsizetype expDigits = j;
        while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
        if (j > expDigits) i = j;
    }
    QByteArray number = s.mid(start, i - start);
    if (number.startsWith('+')) number.remove(0, 1);
    double v = 0;
    std::from_chars(number.constData(), number.constData() + number.size(), v);
    return v;
}

// An integer the same way: blanks, a sign, digits; 0 when none.
qint64 leadingInteger(const QString& text)
{
    const double d = leadingNumber(text);
    if (!(d > -1e12 && d < 1e12)) return 0;
    return qint64(d);
}

} // namespace

double BuoyNew::numberFromText(const QString& text)
{
    return leadingNumber(text);
}

QString BuoyNew::convertMetersToFeet(const QString& meters)
{
    const float m = float(leadingNumber(meters));
    const float feet = float(double(m) * 3.28);
    return QString::asprintf("%0.2f", double(feet));
}

QDateTime BuoyNew::utcInstant(int year, qint64 month, qint64 day, qint64 hour, qint64 minute)
{
    // Values beyond any sane calendar are clamped so that the arithmetic
    // stays defined.
    auto clamp = [](qint64 v, qint64 lo, qint64 hi) { return std::min(std::max(v, lo), hi); };
    const int y = int(clamp(year, -9999, 99999));
    const qint64 mo = clamp(month, -1200000, 1200000);
    const qint64 d = clamp(day, -36500000, 36500000);
    const qint64 h = clamp(hour, -876000000, 876000000);
    const qint64 mi = clamp(minute, -52560000000, 52560000000);
    const QDate date = QDate(y, 1, 1).addMonths(int(mo - 1)).addDays(d - 1);
    return QDateTime(date, QTime(0, 0), QTimeZone::utc()).addSecs(h * 3600 + mi * 60);
}

QDateTime BuoyNew::makeUTCDate(const QString& day, const QString& hour, const QString& month, const QString& year,
                               const QString& minute)
{
    return utcInstant(int(std::clamp<qint64>(leadingInteger(year), -9999, 99999)), leadingInteger(month),
                      leadingInteger(day), leadingInteger(hour), leadingInteger(minute));
}

} // namespace tw
