/*
 * Computes tide levels and highs and lows from harmonic constants and renders them as the tide
 * service's JSON documents. levelAndRate sums each constituent's cosine, using the year's node
 * factor and equilibrium argument, together with its time derivative. referenceExtremes scans that
 * rate for sign changes and bisects each one down to the second. A subordinate station either
 * shifts and scales the whole curve when its high and low offsets agree, or moves each high and
 * low and joins them with half cosines. localDays turns local calendar days into UTC spans for the
 * two document builders.
 */
#include "HarmonicTides.h"

#include <QJsonArray>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace tw {

namespace {

constexpr double kDegree = M_PI / 180.0;
constexpr qint64 kDay = 86400;
// Steps of the search for highs and lows: no two lie closer than this.
constexpr qint64 kScanStep = 360;

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Years start in March here, so January and February count with the year before. For
    // 1970-01-01: y=1969, era 4, yoe 369, doy 306, doe 135080, and 4*146097+135080-719468 = 0.
    y -= m <= 2;
    // Negative years round down, so era is a true floor.
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

qint64 yearOf(qint64 utc)
{
    // Negative seconds floor to the day before; the shift makes 0000-03-01 day zero.
    qint64 z = (utc >= 0 ? utc : utc - kDay + 1) / kDay + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    // Turns the March-based year back into a civil year; January and February add one.
    return qint64(yoe) + era * 400 + (m <= 2);
}

// The year's index into the tables and the hours since that year began.
struct YearTime {
    // An index of -1 marks an instant outside the tables.
    int index = -1;
    double hours = 0;
};

YearTime yearTime(const HarmonicStation& s, qint64 utc)
{
    const qint64 year = yearOf(utc);
    YearTime yt;
    // A station with no constituents has no usable year.
    if (s.constituents.isEmpty()) return yt;
    const qint64 index = year - s.firstYear;
    // Every constituent must have both tables for the year; one short table makes the instant
    // unavailable.
    for (const HarmonicConstituent& c : s.constituents)
        if (index < 0 || index >= c.equilibrium.size() || index >= c.nodeFactor.size()) return yt;
    yt.index = int(index);
    // Hours since 1 January 00:00 UTC; for example, 2 January at 06:00 UTC gives 30.
    yt.hours = double(utc - daysFromCivil(year, 1, 1) * kDay) / 3600.0;
    return yt;
}

// The level and its rate (feet per hour) of the reference curve.
std::optional<std::pair<double, double>> levelAndRate(const HarmonicStation& s, qint64 utc)
{
    const YearTime yt = yearTime(s, utc);
    if (yt.index < 0) return std::nullopt;
    // The level starts at the datum. The rate is the derivative of a*cos(speed*h + ...), which is
    // -a*speed*sin(...), with speed turned from degrees into radians.
    double level = s.datum, rate = 0;
    for (const HarmonicConstituent& c : s.constituents) {
        const double a = c.amplitude * double(c.nodeFactor[yt.index]);
        // The argument is speed times hours, plus the year's equilibrium, minus the phase, all in
        // degrees and then converted to radians.
        const double arg = (c.speed * yt.hours + double(c.equilibrium[yt.index]) - c.phase) * kDegree;
        level += a * std::cos(arg);
        rate -= a * c.speed * kDegree * std::sin(arg);
    }
    return std::pair{level, rate};
}

// Highs and lows of the reference curve.
QList<TideExtreme> referenceExtremes(const HarmonicStation& s, qint64 from, qint64 to)
{
    QList<TideExtreme> out;
    // An empty or reversed span, or years without tables, gives an empty list.
    if (to <= from || !s.covers(from, to)) return out;
    // An instant without a value reads as rate 0.
    auto rate = [&s](qint64 t) { return levelAndRate(s, t).value_or(std::pair{0.0, 0.0}).second; };
    double before = rate(from);
    for (qint64 a = from; a < to; a += kScanStep) {
        const qint64 b = std::min(a + kScanStep, to);
        const double after = rate(b);
        // A rate of exactly 0 at a step's end counts in that step. The next step then starts from
        // before = 0, which matches neither test, so the same turn is not found twice.
        const bool high = before > 0 && after <= 0;
        const bool low = before < 0 && after >= 0;
        if (high || low) {
            qint64 lo = a, hi = b;
            // The rate at lo stays on the old side and the rate at hi on the new side until they
            // are one second apart; a 360-second step takes about 9 halvings.
            while (hi - lo > 1) {
                const qint64 mid = lo + (hi - lo) / 2;
                const double r = rate(mid);
                if ((high && r > 0) || (low && r < 0))
                    lo = mid;
                else
                    hi = mid;
            }
            // Of the two seconds, the one whose rate is nearer zero is taken.
            const qint64 at = std::abs(rate(lo)) < std::abs(rate(hi)) ? lo : hi;
            // A turn at `to` itself is left out, and so is a repeat of the previous second.
            if (at < to && (out.isEmpty() || out.last().utc != at))
                out.append(TideExtreme{at, levelAndRate(s, at)->first, high});
        }
        before = after;
    }
    return out;
}

TideExtreme moved(const HarmonicStation& s, const TideExtreme& e)
{
    TideExtreme m = e;
    // Time offsets are in minutes and levels are scaled then added; for example, a high of 2.0 ft
    // with multiply 0.9 and add 0.3 becomes 2.1 ft, and +45 minutes moves it 2700 s.
    m.utc += qint64(e.high ? s.highTimeAddMinutes : s.lowTimeAddMinutes) * 60;
    m.level = e.level * (e.high ? s.highLevelMultiply : s.lowLevelMultiply) + (e.high ? s.highLevelAdd : s.lowLevelAdd);
    return m;
}

// The subordinate's highs and lows around a span, oldest first.
QList<TideExtreme> movedExtremes(const HarmonicStation& s, qint64 from, qint64 to)
{
    // The search widens by the largest time offset so that turns moved into the span from outside
    // are found; offsets of +40 and -25 minutes widen each side by 2400 s.
    const qint64 most = qint64(std::max(std::abs(s.highTimeAddMinutes), std::abs(s.lowTimeAddMinutes))) * 60;
    QList<TideExtreme> out;
    for (const TideExtreme& e : referenceExtremes(s, from - most, to + most)) out.append(moved(s, e));
    // When high and low offsets differ, moved turns can change order, so they are sorted again by
    // time.
    std::stable_sort(out.begin(), out.end(), [](const TideExtreme& a, const TideExtreme& b) { return a.utc < b.utc; });
    return out;
}

} // namespace

bool HarmonicStation::covers(qint64 from, qint64 to) const
{
    if (constituents.isEmpty()) return false;
    // Only the years of `from` and `to` are checked; tables are indexed from firstYear.
    const qint64 first = yearOf(from) - firstYear, last = yearOf(to) - firstYear;
    for (const HarmonicConstituent& c : constituents)
        if (first < 0 || last >= std::min(c.equilibrium.size(), c.nodeFactor.size())) return false;
    return true;
}

bool HarmonicStation::simpleOffsets() const
{
    // These are exact comparisons of the stored offsets.
    return highTimeAddMinutes == lowTimeAddMinutes && highLevelAdd == lowLevelAdd &&
           highLevelMultiply == lowLevelMultiply;
}

std::optional<double> harmonicLevel(const HarmonicStation& s, qint64 utc)
{
    const auto lr = levelAndRate(s, utc);
    if (!lr) return std::nullopt;
    return lr->first;
}

QList<TideExtreme> harmonicExtremes(const HarmonicStation& s, qint64 from, qint64 to)
{
    // A reference station's turns need no moving.
    if (!s.subordinate) return referenceExtremes(s, from, to);
    QList<TideExtreme> out;
    // The moved turns come from a wider search, so those landing outside from..to are dropped.
    for (const TideExtreme& e : movedExtremes(s, from, to))
        if (e.utc >= from && e.utc < to) out.append(e);
    return out;
}

std::optional<QVector<double>> harmonicLevels(const HarmonicStation& s, const QVector<qint64>& utc)
{
    QVector<double> out;
    out.reserve(utc.size());
    // Empty input gives an empty list, not nothing.
    if (utc.isEmpty()) return out;
    if (!s.subordinate || s.simpleOffsets()) {
        // The whole curve moves as one. With +30 minutes, the level at 12:00 is the reference's
        // level at 11:30, scaled and offset with the high values, which here equal the low values.
        const qint64 shift = s.subordinate ? qint64(s.highTimeAddMinutes) * 60 : 0;
        for (qint64 t : utc) {
            const auto level = harmonicLevel(s, t - shift);
            if (!level) return std::nullopt;
            out.append(s.subordinate ? *level * s.highLevelMultiply + s.highLevelAdd : *level);
        }
        return out;
    }
    // Offsets that differ for highs and lows: the moved highs and lows, and
    // a half cosine between each two.
    const auto [first, last] = std::minmax_element(utc.begin(), utc.end());
    // A day of margin on each side gives each instant a moved turn before it and one after it; if
    // either is missing, the result is nothing.
    const qint64 margin = kDay;
    const QList<TideExtreme> e = movedExtremes(s, *first - margin, *last + margin);
    for (qint64 t : utc) {
        const auto next =
            std::upper_bound(e.begin(), e.end(), t, [](qint64 v, const TideExtreme& x) { return v < x.utc; });
        if (next == e.begin() || next == e.end()) return std::nullopt;
        const TideExtreme& a = *(next - 1);
        const TideExtreme& b = *next;
        const double span = double(b.utc - a.utc);
        const double phase = span > 0 ? M_PI * double(t - a.utc) / span : 0;
        // At t = a, cos 0 gives a.level; at t = b, cos π gives b.level. With a at 3 ft and b at -1
        // ft, halfway gives 1 ft.
        out.append((a.level + b.level) / 2 + (a.level - b.level) / 2 * std::cos(phase));
    }
    return out;
}

namespace {

// The station's local days from `beginDate` to `endDate` ("yyyyMMdd", at
// most 31 days apart): from the first's midnight to the midnight after the
// last, in UTC seconds.
struct LocalDays {
    QTimeZone zone;
    qint64 from = 0, to = 0;
};
std::optional<LocalDays> localDays(const HarmonicStation& s, const QString& beginDate, const QString& endDate)
{
    const QDate begin = QDate::fromString(beginDate, QStringLiteral("yyyyMMdd"));
    const QDate end = QDate::fromString(endDate, QStringLiteral("yyyyMMdd"));
    // A reversed window or one over 31 days gives nothing; 20240101 to 20240201 is exactly 31 days
    // and passes.
    if (!begin.isValid() || !end.isValid() || end < begin || begin.daysTo(end) > 31) return std::nullopt;
    QTimeZone zone(s.timeZone.toLatin1());
    // A zone name that does not resolve falls back to UTC.
    if (!zone.isValid()) zone = QTimeZone::utc();
    return LocalDays{zone, QDateTime(begin, QTime(0, 0), zone).toSecsSinceEpoch(),
                     QDateTime(end.addDays(1), QTime(0, 0), zone).toSecsSinceEpoch()};
}

} // namespace

std::optional<QJsonObject> harmonicPredictions(const HarmonicStation& s, const QString& beginDate,
                                               const QString& endDate)
{
    const auto days = localDays(s, beginDate, endDate);
    if (!days) return std::nullopt;
    const QTimeZone zone = days->zone;
    // Steps are hourly in UTC, so a day when the clocks change gets 23 or 25 samples, with a local
    // hour skipped or repeated in "t".
    const qint64 from = days->from, to = days->to - 3600; // the last hour of the last day
    QVector<qint64> times;
    for (qint64 t = from; t <= to; t += 3600) times.append(t);
    const auto levels = harmonicLevels(s, times);
    if (!levels) return std::nullopt;
    QJsonArray list;
    // "v" is text with three decimals, not a JSON number.
    for (qsizetype i = 0; i < times.size(); ++i)
        list.append(QJsonObject{
            {"t", QDateTime::fromSecsSinceEpoch(times[i], zone).toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
            {"v", QString::asprintf("%.3f", levels->at(i))}});
    return QJsonObject{{"predictions", list}};
}

std::optional<QJsonObject> harmonicEvents(const HarmonicStation& s, const QString& beginDate, const QString& endDate)
{
    const auto days = localDays(s, beginDate, endDate);
    // Years are checked here with a day's margin, because harmonicExtremes alone would return an
    // empty list rather than nothing.
    if (!days || !s.covers(days->from - kDay, days->to + kDay)) return std::nullopt;
    const QTimeZone zone = days->zone;
    const qint64 from = days->from, to = days->to;
    QJsonArray list;
    for (const TideExtreme& e : harmonicExtremes(s, from, to)) {
        // The service gives the minute nearest the turn.
        const qint64 minute = (e.utc + 30) / 60 * 60;
        list.append(
            QJsonObject{{"t", QDateTime::fromSecsSinceEpoch(minute, zone).toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
                        {"v", QString::asprintf("%.3f", e.level)},
                        {"type", e.high ? QStringLiteral("H") : QStringLiteral("L")}});
    }
    return QJsonObject{{"predictions", list}};
}

} // namespace tw
