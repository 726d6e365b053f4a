#include "BuoySummary.h"

#include "BuoyObservations.h"
#include "util/Numbers.h"
#include "util/Text.h"

namespace tw::buoysummary {

namespace {
const QString kMissing = QStringLiteral("--");

// A text read as the single-precision number the record's texts stand for.
float number(const QString& text)
{
    return floatFrom(leadingNumber(text)).value_or(0.0f);
}

QString format(const char* pattern, double v)
{
    return QString::asprintf(pattern, v);
}
} // namespace

QString fahrenheit(const QString& celsius)
{
    const float f = number(celsius) * 9.0f / 5.0f + 32.0f;
    if (f == 32.0f || f == 0.0f) return kMissing;
    return format("%0.1f", double(f));
}

QString waveHeight(const QString& metres, const QString& period, const QString& direction)
{
    const float h = number(metres);
    if (h == 0.0f) return kMissing;
    return format("%.1f", double(h) * 3.28084) + QStringLiteral(" @ ") + period + QLatin1Char(' ') + direction;
}

QString pressure(const QString& hectopascals)
{
    if (hectopascals == kMissing) return kMissing;
    return format("%.2f", double(number(hectopascals)) * 0.02953);
}

QString windSpeed(const QString& metresPerSecond)
{
    if (metresPerSecond == kMissing) return kMissing;
    return format("%.f", double(number(metresPerSecond)) * 1.9438);
}

QString gust(const QString& metresPerSecond)
{
    if (metresPerSecond == kMissing) return kMissing;
    return format("Gusting to %0.f kts", double(number(metresPerSecond)) * 1.9438);
}

} // namespace tw::buoysummary

namespace tw {

BuoySummary BuoySummary::of(const BuoyObservations& b)
{
    namespace s = buoysummary;
    return BuoySummary{s::fahrenheit(b.waterTemp),
                       s::fahrenheit(b.airTemp),
                       s::waveHeight(b.sigWvHtNow, b.sigWvPer, b.sigWvDir),
                       s::pressure(b.pressure),
                       s::windSpeed(b.windSpeedString),
                       b.windDirection,
                       s::gust(b.windGust)};
}

} // namespace tw
