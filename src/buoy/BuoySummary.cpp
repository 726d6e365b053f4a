/*
 * Turns the observation record's received texts into the summary panel's value texts and captions.
 * BuoySummary::of builds every caption from the chosen units' labels first. It then either fills
 * all seven values with kMissing, when the record holds no report, or passes each received text
 * through a unit-aware function in buoysummary. Each unit-aware function converts its default unit
 * (Fahrenheit, feet, inches of mercury, knots) itself with a fixed factor, where a text that
 * yields no number reads as 0, and hands every other unit to the units helpers.
 */
#include "BuoySummary.h"

#include "BuoyObservations.h"
#include "util/Numbers.h"
#include "util/Text.h"

namespace tw {
namespace {
// The placeholder for a value with nothing to show; pressure, wind speed and gust also compare the
// incoming text with it, so a received "--" stays "--" instead of being read as 0.
const QString kMissing = QStringLiteral("--");
} // namespace
} // namespace tw

namespace tw::buoysummary {

namespace {

// A text read as the single-precision number the record's texts stand for.
float number(const QString& text)
{
    // value_or makes a text with no number count as 0, which each caller then handles in its own
    // way.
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
    // "20" gives 68.0, while "0", or a text read as 0, comes to exactly 32 and shows kMissing.
    if (f == 32.0f || f == 0.0f) return kMissing;
    return format("%0.1f", double(f));
}

QString waveHeight(const QString& metres, const QString& period, const QString& direction)
{
    const float h = number(metres);
    if (h == 0.0f) return kMissing;
    // Metres to feet by 3.28084: "1.5" gives "4.9 @ " and then the period and direction exactly as
    // received.
    return format("%.1f", double(h) * 3.28084) + QStringLiteral(" @ ") + period + QLatin1Char(' ') + direction;
}

QString pressure(const QString& hectopascals)
{
    if (hectopascals == kMissing) return kMissing;
    // Hectopascals to inches of mercury: "1013" × 0.02953 = 29.9139, shown as "29.91".
    return format("%.2f", double(number(hectopascals)) * 0.02953);
}

QString windSpeed(const QString& metresPerSecond)
{
    if (metresPerSecond == kMissing) return kMissing;
    // Metres per second to knots with no decimals: "5" × 1.9438 = 9.719, shown as "10".
    return format("%.f", double(number(metresPerSecond)) * 1.9438);
}

QString gust(const QString& metresPerSecond)
{
    if (metresPerSecond == kMissing) return kMissing;
    // "7.2" × 1.9438 = 13.995, giving "Gusting to 14 kts".
    return format("Gusting to %0.f kts", double(number(metresPerSecond)) * 1.9438);
}

QString temperature(const QString& celsius, units::Temperature unit)
{
    // Only Fahrenheit takes the conversion above, with its 32 and 0 check; every other unit goes
    // to units::temperatureText.
    if (unit == units::Temperature::Fahrenheit) return fahrenheit(celsius);
    return units::temperatureText(celsius, unit);
}

QString waveHeight(const QString& metres, const QString& period, const QString& direction, units::WaveHeight unit)
{
    if (unit == units::WaveHeight::Feet) return waveHeight(metres, period, direction);
    const QString h = units::waveHeightText(metres, unit);
    // Only the height is checked for kMissing; the period and direction follow as received.
    if (h == kMissing) return kMissing;
    return h + QStringLiteral(" @ ") + period + QLatin1Char(' ') + direction;
}

QString pressure(const QString& hectopascals, units::Pressure unit)
{
    if (unit == units::Pressure::InchesOfMercury) return pressure(hectopascals);
    return units::pressureText(hectopascals, unit);
}

QString windSpeed(const QString& metresPerSecond, units::Wind unit)
{
    if (unit == units::Wind::Knots) return windSpeed(metresPerSecond);
    return units::windText(metresPerSecond, unit);
}

QString gust(const QString& metresPerSecond, units::Wind unit)
{
    if (unit == units::Wind::Knots) return gust(metresPerSecond);
    const QString v = units::windText(metresPerSecond, unit);
    if (v == kMissing) return kMissing;
    return QStringLiteral("Gusting to ") + v + QLatin1Char(' ') + units::label(unit);
}

} // namespace tw::buoysummary

namespace tw {

// Captions are set before the no-report check, so an empty panel still carries the current units'
// labels.
BuoySummary BuoySummary::of(const BuoyObservations& b, const units::UnitSet& u)
{
    namespace s = buoysummary;
    auto caption = [](const char* name, const QString& label) {
        return QLatin1String(name) + QStringLiteral(" (") + label + QLatin1Char(')');
    };
    BuoySummary out;
    out.waterTempCaption = caption("Water Temp", units::label(u.temperature));
    out.airTempCaption = caption("Air Temp", units::label(u.temperature));
    out.sigWaveHeightCaption = caption("Sig Wave Ht", units::label(u.waveHeight));
    out.pressureCaption = caption("Pressure", units::label(u.pressure));
    out.windSpeedCaption = caption("Wind Speed", units::label(u.wind));
    if (!b.holdsReport()) {
        // Nothing received reads as nothing, never as a calm of zeros.
        for (QString* v : {&out.waterTemp, &out.airTemp, &out.sigWaveHeight, &out.pressure, &out.windSpeed,
                           &out.windDirection, &out.gust})
            *v = kMissing;
        return out;
    }
    out.waterTemp = s::temperature(b.waterTemp, u.temperature);
    out.airTemp = s::temperature(b.airTemp, u.temperature);
    out.sigWaveHeight = s::waveHeight(b.sigWvHtNow, b.sigWvPer, b.sigWvDir, u.waveHeight);
    out.pressure = s::pressure(b.pressure, u.pressure);
    out.windSpeed = s::windSpeed(b.windSpeedString, u.wind);
    // Direction is copied as received, with no unit and no kMissing substitution.
    out.windDirection = b.windDirection;
    out.gust = s::gust(b.windGust, u.wind);
    return out;
}

} // namespace tw
