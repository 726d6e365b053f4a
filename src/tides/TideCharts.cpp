/*
 * Builds chart descriptions for tide predictions: a 24-hour chart for the station page and one
 * chart per day for the seven-day view. Both plot each prediction at its position in the list,
 * with its height read from its "v" text. tideYRange sizes the height axis from 24 predictions.
 * tideStationNow and dayTideLabel give the clock and date the charts use, and the hours' axis
 * title carries the day's zone names.
 */
#include "TideCharts.h"

#include "util/Numbers.h"
#include "util/Text.h"

#include <QLocale>
#include <QTimeZone>
#include <algorithm>

namespace tw {

namespace {

// The sky-blue dots of every tide chart.
const ChartSymbol kTideSymbol{4, ChartColor{135, 206, 255, 1}, std::nullopt, std::nullopt};

QList<QPointF> seriesOf(const QList<TidePrediction>& predictions)
{
    // x is the prediction's position, not its time: with 168 hourly predictions, day 3 is points
    // 48 to 71.
    QList<QPointF> points;
    points.reserve(predictions.size());
    for (qsizetype i = 0; i < predictions.size(); ++i)
        points.append(QPointF(double(i), double(tideHeight(predictions[i].v))));
    return points;
}

ChartAxis heightAxis(const ChartRange& y)
{
    return wholeNumberAxis(QStringLiteral("MLLW Tide (ft)"), y);
}

// The hour of a "yyyy-MM-dd HH:mm" text: its characters 11 and 12, or what
// there is of them.
QString hourOf(const QString& t)
{
    return t.mid(11, 2);
}

} // namespace

float tideHeight(const QString& v)
{
    // Text with no readable number plots at 0.
    return floatFrom(leadingNumber(v)).value_or(0.0f);
}

ChartRange tideYRange(const QList<TidePrediction>& predictions, qsizetype from)
{
    bool any = false;
    float lo = 0, hi = 0;
    // A negative `from` starts at 0 but still ends at from + 24: with from = -5, predictions 0 to
    // 18 are read.
    for (qsizetype i = std::max<qsizetype>(0, from); i < from + 24 && i < predictions.size(); ++i) {
        const float h = tideHeight(predictions[i].v);
        lo = any ? std::min(lo, h) : h;
        hi = any ? std::max(hi, h) : h;
        any = true;
    }
    // In single precision, as the heights are read.
    if (lo > 0) return {0, double(hi + 2.0f)};
    return {double(lo - 1.0f), double(hi - lo + 2.0f)};
}

QDateTime tideStationNow(const QDateTime& now, const std::optional<QString>& stationTimeZone, int deviceOffsetSeconds)
{
    if (stationTimeZone) {
        // An unknown or invalid zone name falls back to the device's fixed offset.
        const QTimeZone zone(stationTimeZone->toLatin1());
        if (zone.isValid()) return now.toTimeZone(zone);
    }
    return now.toOffsetFromUtc(deviceOffsetSeconds);
}

QString tideTimeAxisTitle(const QString& zones)
{
    if (zones.isEmpty()) return QStringLiteral("Time - Local to Tide Station");
    return QStringLiteral("Time - ") + zones + QStringLiteral(" at Tide Station");
}

Chart stationTideChart(const QList<TidePrediction>& predictions, const QString& currentHour, const QString& zones)
{
    Chart c;
    c.x = {0, 23};
    c.y = tideYRange(predictions, 0);
    c.points = seriesOf(predictions);
    c.areaFill = {135, 206, 250, 0.5};
    c.symbol = kTideSymbol;
    c.marker = ChartSymbol{10, ChartColor{0, 0, 255, 0.4}, ChartColor{0, 0, 255, 1}, ChartColor{0, 0, 0, 1}};
    // The date too: the same hour of another day is not the current one.
    for (qsizetype i = 0; i < predictions.size(); ++i)
        if (currentHour.size() == 13 && predictions[i].t.left(13) == currentHour) c.markerRecords.append(int(i));
    c.titleDrop = 25.5;

    // Hours: automatic labels "6:00", four minor ticks between them.
    c.xAxis.title = tideTimeAxisTitle(zones);
    c.xAxis.labelOffset = 10;
    c.xAxis.majorTickLength = -10;
    c.xAxis.minorTickLength = -5;
    c.xAxis.minorTicksPerInterval = 4;
    c.xAxis.majorTicks = automaticTicks(c.x, 1);
    for (double t : c.xAxis.majorTicks)
        c.xAxis.labels.append({t, t >= 0 ? wholeNumberText(t) + QStringLiteral(":00") : wholeNumberText(t)});
    c.yAxis = heightAxis(c.y);
    return c;
}

ChartColor dayTideFill(int n)
{
    static const ChartColor fills[7] = {{211, 0, 69, 0.5},    {0, 0, 178, 0.5},    {0, 157, 178, 0.5},
                                        {102, 102, 255, 0.5}, {241, 111, 19, 0.5}, {30, 111, 19, 0.5},
                                        {0, 128, 255, 0.5}};
    // n outside 1..7 is clamped: 0 gives the first fill, 9 the last.
    return fills[std::clamp(n, 1, 7) - 1];
}

Chart dayTideChart(const QList<TidePrediction>& predictions, int n, const QString& zones)
{
    // Day n's predictions start at 24 * (n - 1): n = 3 gives 48.
    const qsizetype first = 24 * qsizetype(std::clamp(n, 1, 7) - 1);
    Chart c;
    c.x = {double(first), 23};
    c.y = tideYRange(predictions, first);
    c.points = seriesOf(predictions);
    c.areaFill = dayTideFill(n);
    c.symbol = kTideSymbol;
    c.titleDrop = 2.5;
    c.emptyText = QStringLiteral("No predictions for this day");

    // One label per prediction with a time, at the count of labels made so
    // far; only 06:00, 12:00 and 18:00 keep their text. Every label is a
    // major tick, with one minor tick between two.
    c.xAxis.title = tideTimeAxisTitle(zones);
    c.xAxis.labelOffset = 10;
    c.xAxis.majorTickLength = -5;
    c.xAxis.minorTickLength = -2;
    c.xAxis.minorTicksPerInterval = 1;
    // k counts only predictions that have a time, so labels sit at 0, 1, 2, … in that order.
    int k = 0;
    for (const TidePrediction& p : predictions) {
        if (p.t.isEmpty()) continue;
        const QString hour = hourOf(p.t);
        const bool shown = hour == QLatin1String("06") || hour == QLatin1String("12") || hour == QLatin1String("18");
        c.xAxis.labels.append({double(k), shown ? hour + QStringLiteral(":00") : QString()});
        c.xAxis.majorTicks.append(double(k));
        ++k;
    }
    c.yAxis = heightAxis(c.y);
    return c;
}

QString dayTideLabel(const QDateTime& nowInFixedOffset, int n)
{
    // Adds whole days as seconds; in a fixed offset no daylight change shifts the hour. n = 1 is
    // today's date.
    return QLocale::c().toString(nowInFixedOffset.addSecs(qint64(n - 1) * 86400), QStringLiteral("MM/dd/yyyy - dddd"));
}

} // namespace tw
