#pragma once

#include "util/Units.h"

#include <QString>

namespace tw {

class BuoyObservations;

// The texts of a station's summary panel, from the observation record's
// texts. A record that holds no report shows "--" for every value. In the
// default units (below) a received field that is not a number reads as 0, as
// the panel always showed it; in a unit the user chose instead, it shows "--".
struct BuoySummary {
    QString waterTemp;     // degrees Fahrenheit, "%0.1f", or "--"
    QString airTemp;       // the same
    QString sigWaveHeight; // "%.1f @ PERIOD DIRECTION" in feet, or "--"
    QString pressure;      // inches of mercury, "%.2f", or "--"
    QString windSpeed;     // knots, "%.f", or "--"
    QString windDirection; // as received
    QString gust;          // "Gusting to %0.f kts", or "--"
    // The captions, with the units' labels: "Water Temp (℉)",
    // "Air Temp (℉)", "Sig Wave Ht (ft)", "Pressure (inHg)", "Wind Speed (kts)".
    QString waterTempCaption;
    QString airTempCaption;
    QString sigWaveHeightCaption;
    QString pressureCaption;
    QString windSpeedCaption;

    [[nodiscard]] static BuoySummary of(const BuoyObservations& buoy, const units::UnitSet& units = {});
};

namespace buoysummary {
// Celsius text to a Fahrenheit text: "--" when it comes to 32 or 0.
[[nodiscard]] QString fahrenheit(const QString& celsius);
[[nodiscard]] QString waveHeight(const QString& metres, const QString& period, const QString& direction);
[[nodiscard]] QString pressure(const QString& hectopascals);
[[nodiscard]] QString windSpeed(const QString& metresPerSecond);
[[nodiscard]] QString gust(const QString& metresPerSecond);

// The same in a chosen unit: the default unit's text above, or the value
// in the unit chosen ("--" when the received text holds no number).
[[nodiscard]] QString temperature(const QString& celsius, units::Temperature unit);
[[nodiscard]] QString waveHeight(const QString& metres, const QString& period, const QString& direction,
                                 units::WaveHeight unit);
[[nodiscard]] QString pressure(const QString& hectopascals, units::Pressure unit);
[[nodiscard]] QString windSpeed(const QString& metresPerSecond, units::Wind unit);
// "Gusting to 14 kts", "Gusting to 7.0 m/s", "Gusting to 6 Bft".
[[nodiscard]] QString gust(const QString& metresPerSecond, units::Wind unit);
} // namespace buoysummary

} // namespace tw
