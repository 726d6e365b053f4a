/*
 * Converts received texts in the services' units to the user's units for display, and parses the
 * user's choice of units. Each unit kind has a table whose rows hold the stored code and the
 * label, searched by fromCode and rowOf. The *Text functions read the leading number with
 * receivedNumber, convert it, round it to the unit's decimals and write it with fixed. The *Value
 * functions stop before the writing, so a shown text and its number agree.
 */
#include "Units.h"

#include <QStringList>
#include <array>
#include <cmath>

namespace tw::units {

namespace {

const QString kMissing = QStringLiteral("--");

// A unit, the code it is stored as, and the label the screens write.
template <typename Unit> struct UnitRow {
    Unit unit;
    const char* code;
    const char* label;
};

constexpr std::array<UnitRow<Wind>, 4> kWind{{{Wind::Knots, "kt", "kts"},
                                              {Wind::MetresPerSecond, "m/s", "m/s"},
                                              {Wind::MilesPerHour, "mph", "mph"},
                                              {Wind::Beaufort, "bft", "Bft"}}};

template <typename Unit, std::size_t N, typename Row>
std::optional<Unit> fromCode(const std::array<Row, N>& rows, const QString& code)
{
    for (const Row& r : rows)
        if (code == QLatin1String(r.code)) return r.unit;
    return std::nullopt;
}

// An enum value missing from the table falls back to the first row, so code and label still return
// some unit's text.
template <typename Unit, std::size_t N, typename Row> const Row& rowOf(const std::array<Row, N>& rows, Unit u)
{
    for (const Row& r : rows)
        if (r.unit == u) return r;
    return rows[0];
}

constexpr std::array<UnitRow<WaveHeight>, 2> kWave{{{WaveHeight::Feet, "ft", "ft"}, {WaveHeight::Metres, "m", "m"}}};

// The one-character degree signs the captions have always used.
constexpr std::array<UnitRow<Temperature>, 2> kTemperature{
    {{Temperature::Fahrenheit, "F", "\u2109"}, {Temperature::Celsius, "C", "\u2103"}}};

constexpr std::array<UnitRow<Pressure>, 3> kPressure{{{Pressure::InchesOfMercury, "inHg", "inHg"},
                                                      {Pressure::Hectopascals, "hPa", "hPa"},
                                                      {Pressure::Millibars, "mb", "mb"}}};

// Rounded to `decimals` places as "%.Nf" would write it.
double rounded(double v, int decimals)
{
    // Rounding through the same formatting that fixed() uses makes the value agree with its text:
    // 29.9198 at 2 decimals gives 29.92.
    return QString::number(v, 'f', decimals).toDouble();
}

int windDecimals(Wind u)
{
    return u == Wind::MetresPerSecond ? 1 : 0;
}

int pressureDecimals(Pressure u)
{
    return u == Pressure::InchesOfMercury ? 2 : 1;
}

QString fixed(std::optional<double> v, int decimals)
{
    if (!v) return kMissing;
    QString t = QString::number(*v, 'f', decimals);
    // No "-0" or "-0.0" for a value that rounds to nothing.
    if (t.startsWith(QLatin1Char('-')) && t.mid(1).toDouble() == 0) t.remove(0, 1);
    return t;
}

} // namespace

QString code(Wind u)
{
    return QLatin1String(rowOf(kWind, u).code);
}
QString code(WaveHeight u)
{
    return QLatin1String(rowOf(kWave, u).code);
}
QString code(Temperature u)
{
    return QLatin1String(rowOf(kTemperature, u).code);
}
QString code(Pressure u)
{
    return QLatin1String(rowOf(kPressure, u).code);
}

std::optional<Wind> windFromCode(const QString& code)
{
    return fromCode<Wind>(kWind, code);
}
std::optional<WaveHeight> waveHeightFromCode(const QString& code)
{
    return fromCode<WaveHeight>(kWave, code);
}
std::optional<Temperature> temperatureFromCode(const QString& code)
{
    return fromCode<Temperature>(kTemperature, code);
}
std::optional<Pressure> pressureFromCode(const QString& code)
{
    return fromCode<Pressure>(kPressure, code);
}

QString label(Wind u)
{
    return QString::fromUtf8(rowOf(kWind, u).label);
}
QString label(WaveHeight u)
{
    return QString::fromUtf8(rowOf(kWave, u).label);
}
QString label(Temperature u)
{
    return QString::fromUtf8(rowOf(kTemperature, u).label);
}
QString label(Pressure u)
{
    return QString::fromUtf8(rowOf(kPressure, u).label);
}

std::optional<double> receivedNumber(const QString& text)
{
    // The leading number as leadingNumber() reads it, but told apart from
    // no number at all, and refused when it does not fit a double.
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r')) ++i;
    const qsizetype start = i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) ++i;
    const qsizetype digitsFrom = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
    }
    // As in leadingNumber, nothing, a sign alone or a lone point means no number, but here it
    // gives none instead of 0.
    if (i == digitsFrom || (i == digitsFrom + 1 && text[digitsFrom] == u'.')) return std::nullopt;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) ++j;
        const qsizetype expDigits = j;
        while (j < text.size() && text[j] >= u'0' && text[j] <= u'9') ++j;
        if (j > expDigits) i = j;
    }
    bool ok = false;
    const double v = text.mid(start, i - start).toLatin1().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> beaufortForce(double knots)
{
    if (!std::isfinite(knots) || knots < 0) return std::nullopt;
    // The top of each force's band, in whole knots.
    static constexpr std::array<double, 12> kTop{0, 3, 6, 10, 16, 21, 27, 33, 40, 47, 55, 63};
    const double whole = std::round(knots);
    for (std::size_t force = 0; force < kTop.size(); ++force)
        if (whole <= kTop[force]) return int(force);
    return 12;
}

std::optional<double> wind(double metresPerSecond, Wind to)
{
    switch (to) {
    case Wind::Knots:
        // 10 m/s gives 19.438 kt, which windText later writes as "19".
        return metresPerSecond * kKnotsPerMetrePerSecond;
    case Wind::MetresPerSecond:
        return metresPerSecond;
    case Wind::MilesPerHour:
        return metresPerSecond * kMilesPerHourPerMetrePerSecond;
    case Wind::Beaufort:
        // The Beaufort bands are in knots, so the speed is converted first: 5 m/s is 9.719 kt,
        // rounded to 10, force 3.
        if (auto f = beaufortForce(metresPerSecond * kKnotsPerMetrePerSecond)) return double(*f);
        return std::nullopt;
    }
    // Reached only for a Wind value outside the four enumerators.
    return std::nullopt;
}

double waveHeight(double metres, WaveHeight to)
{
    return to == WaveHeight::Feet ? metres * kFeetPerMetre : metres;
}

double temperature(double celsius, Temperature to)
{
    // Worked: 20 °C gives 20 × 9 / 5 + 32 = 68 °F.
    return to == Temperature::Fahrenheit ? celsius * 9.0 / 5.0 + 32.0 : celsius;
}

double pressure(double hectopascals, Pressure to)
{
    // Millibars equal hectopascals, so both kinds pass the value unchanged.
    return to == Pressure::InchesOfMercury ? hectopascals * kInchesOfMercuryPerHectopascal : hectopascals;
}

std::optional<double> windValue(const QString& metresPerSecond, Wind to)
{
    const auto v = receivedNumber(metresPerSecond);
    if (!v) return std::nullopt;
    const auto w = wind(*v, to);
    if (!w) return std::nullopt;
    // Rounded with the unit's decimals, so a Beaufort force passes unchanged and m/s keeps one
    // place.
    return rounded(*w, windDecimals(to));
}

std::optional<double> waveHeightValue(const QString& metres, WaveHeight to)
{
    const auto v = receivedNumber(metres);
    if (!v) return std::nullopt;
    return rounded(waveHeight(*v, to), 1);
}

std::optional<double> temperatureValue(const QString& celsius, Temperature to)
{
    const auto v = receivedNumber(celsius);
    if (!v) return std::nullopt;
    return rounded(temperature(*v, to), 1);
}

std::optional<double> pressureValue(const QString& hectopascals, Pressure to)
{
    const auto v = receivedNumber(hectopascals);
    if (!v) return std::nullopt;
    // Worked: "1013.2" in inHg is 29.919796, rounded to 29.92.
    return rounded(pressure(*v, to), pressureDecimals(to));
}

QString windText(const QString& metresPerSecond, Wind to)
{
    // The rounding and the writing both use windDecimals, and "--" appears only when windValue has
    // none.
    return fixed(windValue(metresPerSecond, to), windDecimals(to));
}

QString waveHeightText(const QString& metres, WaveHeight to)
{
    return fixed(waveHeightValue(metres, to), 1);
}

QString temperatureText(const QString& celsius, Temperature to)
{
    return fixed(temperatureValue(celsius, to), 1);
}

QString pressureText(const QString& hectopascals, Pressure to)
{
    return fixed(pressureValue(hectopascals, to), pressureDecimals(to));
}

std::optional<UnitSet> parseChoice(const QString& text, const UnitSet& base, QString* error)
{
    // The keywords must match exactly after trimming, so "Metric" or "US" fall through to the list
    // form and fail as unknown quantities.
    const QString t = text.trimmed();
    if (t == QLatin1String("metric")) return UnitSet::metric();
    // A default-built UnitSet holds the US units.
    if (t == QLatin1String("us")) return UnitSet{};
    UnitSet out = base;
    // An empty text splits into one empty part, which names no quantity, so it is refused.
    const QStringList parts = t.split(QLatin1Char(','));
    for (const QString& part : parts) {
        // Without '=', left(-1) gives the whole part as the name and the value stays empty, so
        // "wind" alone names a known quantity with no unit and fails.
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        const QString name = part.left(eq).trimmed();
        const QString value = eq < 0 ? QString() : part.mid(eq + 1).trimmed();
        bool known = true;
        bool ok = false;
        if (name == QLatin1String("wind")) {
            // A later repeat of a quantity overrides the earlier one: "wind=kt,wind=m/s" gives
            // m/s.
            if (auto u = windFromCode(value)) out.wind = *u, ok = true;
        } else if (name == QLatin1String("wave")) {
            if (auto u = waveHeightFromCode(value)) out.waveHeight = *u, ok = true;
        } else if (name == QLatin1String("temp")) {
            if (auto u = temperatureFromCode(value)) out.temperature = *u, ok = true;
        } else if (name == QLatin1String("pressure")) {
            if (auto u = pressureFromCode(value)) out.pressure = *u, ok = true;
        } else {
            known = false;
        }
        // The first bad part ends the parse with none, so no half-applied set is returned.
        if (!ok) {
            if (error)
                *error = known ? QStringLiteral("'%1' is no unit of %2").arg(value, name)
                               : QStringLiteral("'%1' is not metric, us or QUANTITY=UNIT,... (wind, wave, temp, "
                                                "pressure)")
                                     .arg(part.trimmed());
            return std::nullopt;
        }
    }
    return out;
}

} // namespace tw::units
