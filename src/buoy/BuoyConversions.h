#pragma once

#include <QDateTime>
#include <QString>

namespace tw::buoyconv {

// Metres to feet with the factor 3.28, in single precision, as "%0.2f";
// text that does not start with a number reads as 0.
[[nodiscard]] QString metersToFeet(const QString& meters);

// The UTC instant of five texts read as integers, in the order day, hour,
// month, year, minute (out-of-range parts roll over as a calendar does).
[[nodiscard]] QDateTime utcDate(const QString& day, const QString& hour, const QString& month, const QString& year,
                                const QString& minute);

} // namespace tw::buoyconv
