#pragma once

#include <QString>

namespace tw {

class BuoyObservations;

// The texts of a station's summary panel, from the observation record's
// texts (a field that is not a number reads as 0).
struct BuoySummary {
    QString waterTemp;     // degrees Fahrenheit, "%0.1f", or "--"
    QString airTemp;       // the same
    QString sigWaveHeight; // "%.1f @ PERIOD DIRECTION" in feet, or "--"
    QString pressure;      // inches of mercury, "%.2f", or "--"
    QString windSpeed;     // knots, "%.f", or "--"
    QString windDirection; // as received
    QString gust;          // "Gusting to %0.f kts", or "--"

    [[nodiscard]] static BuoySummary of(const BuoyObservations& buoy);
};

namespace buoysummary {
// Celsius text to a Fahrenheit text: "--" when it comes to 32 or 0.
[[nodiscard]] QString fahrenheit(const QString& celsius);
[[nodiscard]] QString waveHeight(const QString& metres, const QString& period, const QString& direction);
[[nodiscard]] QString pressure(const QString& hectopascals);
[[nodiscard]] QString windSpeed(const QString& metresPerSecond);
[[nodiscard]] QString gust(const QString& metresPerSecond);
} // namespace buoysummary

} // namespace tw
