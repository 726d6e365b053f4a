#include "BuoyTrendChart.h"

#include "buoy/BuoyConversions.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <QVariantMap>
#include <cmath>

namespace tw {

namespace {

float field(const QVariant& entry, const char* key)
{
    return entry.toMap().value(QLatin1String(key)).toFloat();
}

// A number in its shortest form, up to seven significant digits.
QString shortest(float v)
{
    return QString::number(double(v), 'g', 7);
}

// "h:mm AP" on a twelve-hour clock: 13:05 is "1:05 PM", 00:50 "12:50 AM".
QString twelveHourTime(const QTime& t)
{
    return QLocale::c().toString(t, QStringLiteral("h:mm AP"));
}

// A history height in feet shown in `unit`: metres to two decimals.
double inUnit(float feet, units::WaveHeight unit)
{
    if (unit == units::WaveHeight::Feet) return double(feet);
    return std::round(double(feet) / kHistoryFeetPerMetre * 100.0) / 100.0;
}

} // namespace

double buoyTrendTop(std::optional<float> swellMax, std::optional<float> windMax)
{
    if (!swellMax || !windMax) return 0;
    // The whole parts compared as the design does (a truncation toward 0).
    return std::trunc(*swellMax) > std::trunc(*windMax) ? double(*swellMax) : double(*windMax);
}

Chart buoyTrendChart(const QVariantList& history, std::optional<float> swellMax, std::optional<float> windMax,
                     int offsetSeconds, units::WaveHeight unit)
{
    Chart c;
    c.x = {0, 12};
    const double top = buoyTrendTop(swellMax, windMax);
    // The same picture in metres: only the numbers on the axis change.
    c.y = {0, unit == units::WaveHeight::Feet ? top : top / kHistoryFeetPerMetre};
    for (qsizetype i = 0; i < history.size(); ++i)
        c.points.append(QPointF(double(i), inUnit(field(history[i], "sigWvHt"), unit)));
    c.areaFill = {135, 206, 250, 0.5};
    c.symbol = ChartSymbol{6, ChartColor{135, 206, 250, 1}, std::nullopt, std::nullopt};
    c.title = QString::fromUtf8(kBuoyTrendTitle);
    c.titlePoints = 10;
    c.titleDrop = 2.5;

    c.xAxis.title = QStringLiteral("Time");
    c.xAxis.majorTickLength = -10;
    // Where a narrow view has no room for every time, the newest keeps its label.
    c.xAxis.keepLastLabel = true;
    const QTimeZone zone = QTimeZone(offsetSeconds);
    for (qsizetype i = 0; i < history.size(); ++i) {
        const QDateTime date = history[i].toMap().value(QStringLiteral("date")).toDateTime();
        c.xAxis.labels.append({double(i), date.isValid() ? twelveHourTime(date.toTimeZone(zone).time()) : QString()});
        c.xAxis.majorTicks.append(double(i));
    }

    c.yAxis = wholeNumberAxis(QStringLiteral("Wave Height (%1)").arg(units::label(unit)), c.y);
    return c;
}

QStringList buoyTrendPointLabels(const QVariantList& history, int offsetSeconds, units::WaveHeight unit)
{
    QStringList labels;
    for (const QVariant& e : history)
        labels.append(pointLabel(e.toMap().value(QStringLiteral("date")).toDateTime(), offsetSeconds,
                                 inUnit(field(e, "sigWvHt"), unit), units::label(unit)));
    return labels;
}

QStringList buoyTrendTitles(const QVariantList& history, units::WaveHeight unit)
{
    QStringList titles;
    for (const QVariant& e : history) {
        const float height = field(e, "sigWvHt"), period = field(e, "sigWvPer"), direction = field(e, "sigWvDir");
        const QString h =
            unit == units::WaveHeight::Feet ? shortest(height) : QString::number(inUnit(height, unit), 'g', 7);
        QString t = h + units::label(unit) + QStringLiteral(" @ ") + shortest(period) + QLatin1Char('s');
        // The masculine ordinal indicator, as the design writes it.
        if (std::fabs(direction) >= 1) t += QLatin1Char(' ') + shortest(direction) + QChar(0x00BA);
        titles.append(t);
    }
    return titles;
}

} // namespace tw
