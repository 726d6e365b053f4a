#pragma once

#include <QList>
#include <QString>
#include <optional>

// The units a user may choose for the four quantities the screens show, and
// the conversions from the units the services send: the data buoy center
// sends wind in metres per second, wave heights in metres, temperatures in
// degrees Celsius and pressure in hectopascals. Received texts stay as they
// came; these turn them into numbers only to be shown.
namespace tw::units {

enum class Wind { Knots, MetresPerSecond, MilesPerHour, Beaufort };
enum class WaveHeight { Feet, Metres };
enum class Temperature { Fahrenheit, Celsius };
enum class Pressure { InchesOfMercury, Hectopascals, Millibars };

// One choice for each quantity. The defaults are the units the screens
// have always shown.
struct UnitSet {
    Wind wind = Wind::Knots;
    WaveHeight waveHeight = WaveHeight::Feet;
    Temperature temperature = Temperature::Fahrenheit;
    Pressure pressure = Pressure::InchesOfMercury;

    [[nodiscard]] bool isDefault() const { return *this == UnitSet{}; }
    [[nodiscard]] static UnitSet metric()
    {
        return {Wind::MetresPerSecond, WaveHeight::Metres, Temperature::Celsius, Pressure::Hectopascals};
    }
    bool operator==(const UnitSet&) const = default;
};

// The factors the screens have always used (metres per second to knots,
// metres to feet, hectopascals to inches of mercury), and the exact ones.
inline constexpr double kKnotsPerMetrePerSecond = 1.9438;
inline constexpr double kFeetPerMetre = 3.28084;
inline constexpr double kInchesOfMercuryPerHectopascal = 0.02953;
inline constexpr double kMilesPerHourPerMetrePerSecond = 3600.0 / 1609.344;

// The stored codes ("kt", "m/s", "mph", "bft"; "ft", "m"; "F", "C";
// "inHg", "hPa", "mb"), and back; an unknown code has no unit.
[[nodiscard]] QString code(Wind u);
[[nodiscard]] QString code(WaveHeight u);
[[nodiscard]] QString code(Temperature u);
[[nodiscard]] QString code(Pressure u);
[[nodiscard]] std::optional<Wind> windFromCode(const QString& code);
[[nodiscard]] std::optional<WaveHeight> waveHeightFromCode(const QString& code);
[[nodiscard]] std::optional<Temperature> temperatureFromCode(const QString& code);
[[nodiscard]] std::optional<Pressure> pressureFromCode(const QString& code);

// What a text writes after a value: "kts", "m/s", "mph", "Bft"; "ft", "m";
// "℉", "℃"; "inHg", "hPa", "mb".
[[nodiscard]] QString label(Wind u);
[[nodiscard]] QString label(WaveHeight u);
[[nodiscard]] QString label(Temperature u);
[[nodiscard]] QString label(Pressure u);

// A received text read as a number: its leading number, none when the text
// does not start with one ("MM", "N/A", "--", "", garbled) or it is not
// finite.
[[nodiscard]] std::optional<double> receivedNumber(const QString& text);

// The Beaufort force (0-12) of a wind speed in knots, by the WMO bands on
// the speed rounded to whole knots: below 1, 1-3, 4-6, 7-10, 11-16, 17-21,
// 22-27, 28-33, 34-40, 41-47, 48-55, 56-63, 64 and above. None for a
// negative or non-finite speed.
[[nodiscard]] std::optional<int> beaufortForce(double knots);

// Conversions from the services' units; none where the value has none.
[[nodiscard]] std::optional<double> wind(double metresPerSecond, Wind to);
[[nodiscard]] double waveHeight(double metres, WaveHeight to);
[[nodiscard]] double temperature(double celsius, Temperature to);
[[nodiscard]] double pressure(double hectopascals, Pressure to);

// A received text shown in a unit, without its label: "--" when the text
// holds no number. Knots, miles per hour and Beaufort are whole numbers,
// metres per second one decimal; wave heights and temperatures one
// decimal; inches of mercury two decimals, hectopascals and millibars one.
[[nodiscard]] QString windText(const QString& metresPerSecond, Wind to);
[[nodiscard]] QString waveHeightText(const QString& metres, WaveHeight to);
[[nodiscard]] QString temperatureText(const QString& celsius, Temperature to);
[[nodiscard]] QString pressureText(const QString& hectopascals, Pressure to);

// The same rounded as shown, as a number; none when the text holds none.
[[nodiscard]] std::optional<double> windValue(const QString& metresPerSecond, Wind to);
[[nodiscard]] std::optional<double> waveHeightValue(const QString& metres, WaveHeight to);
[[nodiscard]] std::optional<double> temperatureValue(const QString& celsius, Temperature to);
[[nodiscard]] std::optional<double> pressureValue(const QString& hectopascals, Pressure to);

// A choice written as "metric", "us" (the defaults) or a list of
// QUANTITY=CODE joined by commas, quantities "wind", "wave", "temp",
// "pressure" (e.g. "wind=m/s,temp=C"); quantities not named keep `base`.
// None, with *error saying why, for anything else.
[[nodiscard]] std::optional<UnitSet> parseChoice(const QString& text, const UnitSet& base, QString* error);

} // namespace tw::units
