#pragma once

#include "util/Units.h"

#include <QObject>
#include <QVariantList>
#include <optional>

namespace tw {

class UserDefaults;

// The units the user chose, kept in the user defaults (one key for each
// quantity); a missing or unknown stored value is the default unit. The
// screens re-read their texts when `changed` is sent.
class UnitChoices : public QObject {
    Q_OBJECT
    // The stored codes of the four choices ("kt", "ft", "F", "inHg" ...).
    Q_PROPERTY(QString wind READ windCode NOTIFY changed)
    Q_PROPERTY(QString waveHeight READ waveHeightCode NOTIFY changed)
    Q_PROPERTY(QString temperature READ temperatureCode NOTIFY changed)
    Q_PROPERTY(QString pressure READ pressureCode NOTIFY changed)
    // The rows of the settings' units section: [{"quantity", "title",
    // "options": [{"code", "text"}]}].
    Q_PROPERTY(QVariantList quantities READ quantities CONSTANT)
public:
    explicit UnitChoices(UserDefaults& defaults, QObject* parent = nullptr);

    // The choice in force: the one set for this run, else the stored one.
    [[nodiscard]] units::UnitSet current() const;
    // The stored choice alone.
    [[nodiscard]] units::UnitSet stored() const;

    // Stores the unit `code` for `quantity` ("wind", "wave", "temp",
    // "pressure") and synchronises; false, and nothing stored, for an
    // unknown quantity or code.
    Q_INVOKABLE bool choose(const QString& quantity, const QString& code);
    // The code in force for `quantity`; empty for an unknown quantity.
    Q_INVOKABLE QString codeOf(const QString& quantity) const;
    // Stores all four.
    void store(const units::UnitSet& set);
    // A choice for this run only, stored nowhere (the command-line tool's
    // --units); none: the stored choice again.
    void setRunChoice(std::optional<units::UnitSet> set);

    [[nodiscard]] QString windCode() const { return units::code(current().wind); }
    [[nodiscard]] QString waveHeightCode() const { return units::code(current().waveHeight); }
    [[nodiscard]] QString temperatureCode() const { return units::code(current().temperature); }
    [[nodiscard]] QString pressureCode() const { return units::code(current().pressure); }
    [[nodiscard]] static QVariantList quantities();

signals:
    void changed();

private:
    UserDefaults& m_defaults;
    std::optional<units::UnitSet> m_run;
};

} // namespace tw
