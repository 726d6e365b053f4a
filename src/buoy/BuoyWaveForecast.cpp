/*
 * Builds the forecast page from a wave-model outlook: which bulletin rows to chart, the chart, the
 * touch labels and the period and direction marks under it. buoyWaveForecast keeps rows with a
 * valid date and a finite height whose date is less than an hour before now. If one of the first
 * three of those falls on a local multiple of the step hour, charting starts there. The rest are
 * then thinned so records stand at least three hours apart. entryOfRecord maps each chart record
 * back to its bulletin row, and the labels and marks read rows through it.
 */
#include "BuoyWaveForecast.h"

#include "buoy/BuoyConversions.h"

#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace tw {

namespace {

QDateTime localOf(const QDateTime& t, int offsetSeconds)
{
    return t.toOffsetFromUtc(offsetSeconds);
}

bool onLocalHourMultiple(const QDateTime& t, int offsetSeconds, int hours)
{
    const QTime local = localOf(t, offsetSeconds).time();
    // With hours 3, 06:00 local passes (6 % 3 == 0), but 07:00 and 06:30 do not.
    return local.minute() == 0 && local.hour() % hours == 0;
}

} // namespace

QString compassPoint(double degrees)
{
    static const char* const kPoints[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    // NaN or infinite degrees cannot fall in a sector, so they read as "--".
    if (!std::isfinite(degrees)) return QStringLiteral("--");
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360;
    // fmod keeps the sign, so -10 becomes 350; adding 22.5 centres each 45° sector on its point:
    // 350 gives floor(372.5 / 45) = 8, 8 % 8 = 0, "N"; 100 gives floor(2.72) = 2, "E".
    return QString::fromLatin1(kPoints[int(std::floor((d + 22.5) / 45.0)) % 8]);
}

QString waveRunText(const QDateTime& run)
{
    if (!run.isValid()) return {};
    return QStringLiteral("Wave model run ") + run.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
           QStringLiteral(" UTC");
}

BuoyWaveForecast buoyWaveForecast(const WaveOutlook& outlook, const QDateTime& now, int offsetSeconds,
                                  units::WaveHeight heightUnit)
{
    BuoyWaveForecast f;
    f.runText = waveRunText(outlook.run);
    const QString unit = units::label(heightUnit);

    // The rows to chart: the current hour's and later ones with a height,
    // the first on a local hour of the step where one comes soon enough.
    QList<int> candidates;
    for (qsizetype i = 0; i < outlook.entries.size(); ++i) {
        const WaveForecastEntry& e = outlook.entries.at(i);
        if (!e.date.isValid() || !e.hstValue || !std::isfinite(*e.hstValue)) continue;
        // A row from earlier in the hour stays: a 13:00 row is kept at 13:59 (3599 s) but dropped
        // at 14:00; an invalid now keeps every row.
        if (now.isValid() && e.date.secsTo(now) >= 3600) continue;
        candidates.append(int(i));
    }
    qsizetype start = 0;
    // Only the first three candidates are tried; if none lands on a local 0, 3, 6 … hour, charting
    // starts at the first candidate.
    for (qsizetype k = 0; k < candidates.size() && k < kWaveForecastStepHours; ++k) {
        if (onLocalHourMultiple(outlook.entries.at(candidates.at(k)).date, offsetSeconds, kWaveForecastStepHours)) {
            start = k;
            break;
        }
    }
    QDateTime last;
    for (qsizetype k = start; k < candidates.size(); ++k) {
        const QDateTime d = outlook.entries.at(candidates.at(k)).date;
        // Hourly rows give records at 0, 3, 6 h, while a gap that is already wider, such as 4 h,
        // is kept as it is.
        if (last.isValid() && last.secsTo(d) < kWaveForecastStepHours * 3600) continue;
        f.entryOfRecord.append(candidates.at(k));
        last = d;
    }

    Chart& c = f.chart;
    c.title = QString::fromUtf8(kWaveForecastTitle);
    c.titlePoints = 10;
    c.titleDrop = 2.5;
    c.areaFill = {135, 206, 250, 0.5};
    c.symbol = ChartSymbol{4, ChartColor{135, 206, 250, 1}, std::nullopt, ChartColor{70, 130, 180, 1}};
    c.xAxis.title = QStringLiteral("Day (local time)");
    c.xAxis.majorTickLength = -10;
    c.xAxis.minorTicksPerInterval = 3; // every six hours between midnights
    c.xAxis.minorTickLength = -5;

    // With no rows left, the chart still gets a fixed 24-hour by 4-unit frame and the empty text.
    if (f.entryOfRecord.isEmpty()) {
        c.x = {0, 24};
        c.y = {0, 4};
        c.yAxis = wholeNumberAxis(QStringLiteral("Wave Height (%1)").arg(unit), c.y);
        c.emptyText = QString::fromUtf8(kWaveForecastEmpty);
        return f;
    }

    const QDateTime first = outlook.entries.at(f.entryOfRecord.first()).date;
    double top = 0;
    for (int i : std::as_const(f.entryOfRecord)) {
        const WaveForecastEntry& e = outlook.entries.at(i);
        const double height = units::waveHeight(*e.hstValue, heightUnit);
        // x is hours since the first kept record, so the first point sits at 0.
        c.points.append(QPointF(double(first.secsTo(e.date)) / 3600.0, height));
        f.pointLabels.append(pointLabel(e.date, offsetSeconds, height, unit));
        top = std::max(top, height);
    }
    const double span = c.points.last().x();
    // Leaves 1.5 hours of margin before the first record and 3 hours after the last.
    c.x = {-1.5, span + 3};
    // At least 4 units tall, or else 20% headroom rounded up: a top of 6.2 ft gives ceil(7.44) =
    // 8.
    c.y = {0, std::max(4.0, std::ceil(top * 1.2))};
    c.yAxis = wholeNumberAxis(QStringLiteral("Wave Height (%1)").arg(unit), c.y);

    // A day's name at each local midnight of the range.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime localFirst = localOf(first, offsetSeconds);
    QDateTime midnight(localFirst.date(), QTime(0, 0), QTimeZone(offsetSeconds));
    // Starts from the local midnight on or before the first record; midnights before the range
    // start are skipped, and the loop stops past the range end or after 60 days.
    for (int day = 0; day < 60; ++day, midnight = midnight.addDays(1)) {
        const double x = double(first.secsTo(midnight)) / 3600.0;
        if (x < c.x.location) continue;
        if (x > c.x.end()) break;
        c.xAxis.majorTicks.append(x);
        c.xAxis.labels.append({x, english.toString(midnight, QStringLiteral("ddd"))});
    }

    // Period and direction every twelve hours, on local midnight and noon.
    QList<int> markRecords;
    for (qsizetype r = 0; r < f.entryOfRecord.size(); ++r)
        if (onLocalHourMultiple(outlook.entries.at(f.entryOfRecord.at(r)).date, offsetSeconds, kWaveForecastMarkHours))
            markRecords.append(int(r));
    // When no record lands on local midnight or noon, as with a half-hour offset, every fourth
    // record (12 / 3) gets a mark, starting with the first.
    if (markRecords.isEmpty())
        for (qsizetype r = 0; r < f.entryOfRecord.size(); r += kWaveForecastMarkHours / kWaveForecastStepHours)
            markRecords.append(int(r));
    for (int r : std::as_const(markRecords)) {
        const WaveForecastEntry& e = outlook.entries.at(f.entryOfRecord.at(r));
        WaveForecastMark m;
        m.record = r;
        m.time = english.toString(localOf(e.date, offsetSeconds), QStringLiteral("ddd h AP"));
        const std::optional<WaveSystem> s = dominantSystem(e.systems);
        // The period text is used only when the bulletin also gave it as a number.
        m.period = s && s->periodValue ? s->period + QStringLiteral(" s") : QStringLiteral("--");
        m.hasDirection = s && s->directionValue.has_value();
        m.direction = m.hasDirection ? compassPoint(*s->directionValue) : QStringLiteral("--");
        // Reverses the direction into [0, 360): 300 gives (300 + 540) mod 360 = 120; -90 gives 450
        // mod 360 = 90, and +540 instead of +180 keeps such negative inputs from staying below
        // zero.
        m.towards = m.hasDirection ? std::fmod(std::fmod(*s->directionValue, 360.0) + 540.0, 360.0) : 0;
        f.marks.append(m);
    }
    return f;
}

} // namespace tw
