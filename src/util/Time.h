#pragma once

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

namespace tw {

// The UTC instant of a calendar date and time; parts out of range roll over
// as a calendar does (month 13 is January of the next year), and values
// beyond any sane calendar are clamped so the arithmetic stays defined.
[[nodiscard]] QDateTime utcInstant(int year, qint64 month, qint64 day, qint64 hour, qint64 minute);

// How a reader tells the zone of a time shown: the zone's abbreviation at
// `t` ("EST", "EDT", "UTC"), or its offset from UTC ("UTC-3", "UTC+5:30")
// where the zone has no letters for it.
[[nodiscard]] QString zoneAbbreviation(const QDateTime& t);

// Whether `zoneAbbreviation` could only give an offset for `t`: a zone
// without letters, which names no place.
[[nodiscard]] bool hasOffsetOnly(const QDateTime& t);

// The abbreviations in force in `zone` from `from` until `to`, in order and
// each once in a row: {"EDT", "EST"} across the end of daylight time.
[[nodiscard]] QStringList zoneAbbreviations(const QTimeZone& zone, const QDateTime& from, const QDateTime& to);

} // namespace tw
