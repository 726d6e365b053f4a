/*
 * Holds the user's unit choices. stored() reads the four codes from the user defaults and keeps
 * the UnitSet default for any quantity whose code is not recognised. current() lays an optional
 * run-only set over that. choose() checks one quantity=code pair through units::parseChoice
 * against the stored set and then stores all four codes. store() and setRunChoice() compare
 * current() before and after, so `changed` is sent only when the set in force differs.
 * quantities() builds the fixed option rows of the settings screen.
 */
#include "UnitChoices.h"

#include "StoredKeys.h"
#include "UserDefaults.h"

#include <QVariantMap>

namespace tw {

UnitChoices::UnitChoices(UserDefaults& defaults, QObject* parent) : QObject(parent), m_defaults(defaults) {}

units::UnitSet UnitChoices::stored() const
{
    units::UnitSet s;
    // Only a text that names a unit counts; anything else is the default.
    auto text = [this](const QString& key) {
        return m_defaults.type(key) == UserDefaults::Type::String ? m_defaults.stringValue(key) : QString();
    };
    if (auto u = units::windFromCode(text(keys::kUnitsWind))) s.wind = *u;
    if (auto u = units::waveHeightFromCode(text(keys::kUnitsWaveHeight))) s.waveHeight = *u;
    if (auto u = units::temperatureFromCode(text(keys::kUnitsTemperature))) s.temperature = *u;
    if (auto u = units::pressureFromCode(text(keys::kUnitsPressure))) s.pressure = *u;
    return s;
}

units::UnitSet UnitChoices::current() const
{
    // A run choice hides the stored one completely. A choose() during a run still writes the
    // defaults, but current() and the signal stay as they were until the run choice is cleared.
    return m_run ? *m_run : stored();
}

bool UnitChoices::choose(const QString& quantity, const QString& code)
{
    QString error;
    // The pair is joined into one text, for example "wind" and "kt" give "wind=kt", and parsed
    // over stored(), so the other three quantities keep their stored codes. The comma test follows
    // the parse and refuses on its own, so a quantity or code holding a comma never stores
    // anything.
    const auto set = units::parseChoice(quantity + QLatin1Char('=') + code, stored(), &error);
    if (!set || quantity.contains(QLatin1Char(',')) || code.contains(QLatin1Char(','))) return false;
    store(*set);
    return true;
}

QString UnitChoices::codeOf(const QString& quantity) const
{
    // Same quantity names as choose() and the quantities() rows. The codes come from current(), so
    // a run choice shows here.
    if (quantity == QLatin1String("wind")) return windCode();
    if (quantity == QLatin1String("wave")) return waveHeightCode();
    if (quantity == QLatin1String("temp")) return temperatureCode();
    if (quantity == QLatin1String("pressure")) return pressureCode();
    return {};
}

void UnitChoices::store(const units::UnitSet& set)
{
    // Taken before writing so that storing the same set again still writes and synchronises but
    // sends no signal.
    const units::UnitSet before = current();
    m_defaults.setString(keys::kUnitsWind, units::code(set.wind));
    m_defaults.setString(keys::kUnitsWaveHeight, units::code(set.waveHeight));
    m_defaults.setString(keys::kUnitsTemperature, units::code(set.temperature));
    m_defaults.setString(keys::kUnitsPressure, units::code(set.pressure));
    (void)m_defaults.synchronize();
    if (current() != before) emit changed();
}

void UnitChoices::setRunChoice(std::optional<units::UnitSet> set)
{
    const units::UnitSet before = current();
    // Passing none falls back to stored(). If that equals the run set, nothing is sent.
    m_run = set;
    if (current() != before) emit changed();
}

QVariantList UnitChoices::quantities()
{
    // One option row: the code that stored() parses back, and the text the screen shows.
    auto option = [](const QString& code, const QString& text) {
        return QVariantMap{{QStringLiteral("code"), code}, {QStringLiteral("text"), text}};
    };
    using namespace units;
    // Each code comes from units::code, so a picked option round-trips through choose(). Knots,
    // Beaufort and both temperatures use fixed texts instead of label().
    return {
        QVariantMap{
            {QStringLiteral("quantity"), QStringLiteral("wind")},
            {QStringLiteral("title"), QStringLiteral("Wind")},
            {QStringLiteral("options"), QVariantList{option(code(Wind::Knots), QStringLiteral("knots")),
                                                     option(code(Wind::MetresPerSecond), label(Wind::MetresPerSecond)),
                                                     option(code(Wind::MilesPerHour), label(Wind::MilesPerHour)),
                                                     option(code(Wind::Beaufort), QStringLiteral("Beaufort"))}}},
        QVariantMap{
            {QStringLiteral("quantity"), QStringLiteral("wave")},
            {QStringLiteral("title"), QStringLiteral("Wave height")},
            {QStringLiteral("options"), QVariantList{option(code(WaveHeight::Feet), label(WaveHeight::Feet)),
                                                     option(code(WaveHeight::Metres), label(WaveHeight::Metres))}}},
        QVariantMap{
            {QStringLiteral("quantity"), QStringLiteral("temp")},
            {QStringLiteral("title"), QStringLiteral("Temperature")},
            {QStringLiteral("options"), QVariantList{option(code(Temperature::Fahrenheit), QStringLiteral("\u00B0F")),
                                                     option(code(Temperature::Celsius), QStringLiteral("\u00B0C"))}}},
        QVariantMap{{QStringLiteral("quantity"), QStringLiteral("pressure")},
                    {QStringLiteral("title"), QStringLiteral("Pressure")},
                    {QStringLiteral("options"),
                     QVariantList{option(code(Pressure::InchesOfMercury), label(Pressure::InchesOfMercury)),
                                  option(code(Pressure::Hectopascals), label(Pressure::Hectopascals)),
                                  option(code(Pressure::Millibars), label(Pressure::Millibars))}}},
    };
}

} // namespace tw
