#pragma once

#include <QDateTime>

namespace tw {

// The UTC instant of a calendar date and time; parts out of range roll over
// as a calendar does (month 13 is January of the next year), and values
// beyond any sane calendar are clamped so the arithmetic stays defined.
[[nodiscard]] QDateTime utcInstant(int year, qint64 month, qint64 day, qint64 hour, qint64 minute);

} // namespace tw
