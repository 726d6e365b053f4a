#pragma once

#include <QDateTime>
#include <QString>

namespace tw {

// How old something is, in words read at a glance: "just now", "48 min",
// "2 h 10 min", "3 d 4 h". Empty for a time in the future or no time.
[[nodiscard]] QString ageText(const QDateTime& then, const QDateTime& now);

// "issued 2 h 10 min ago", "issued just now"; empty when ageText is.
[[nodiscard]] QString agoText(const QString& verb, const QDateTime& then, const QDateTime& now);

// "normal", "amber" past `amberSeconds`, "red" past `redSeconds`.
[[nodiscard]] QString ageLevel(const QDateTime& then, const QDateTime& now, qint64 amberSeconds, qint64 redSeconds);

// A past time in this computer's time, as the screens name a fetch: "14:20"
// today, "3 Nov 14:20" another day. Empty without a time.
[[nodiscard]] QString fetchTimeText(const QDateTime& fetchedAt, const QDateTime& now);

// What a screen says over data kept from an earlier fetch because the
// service could not be reached: "Offline — showing data from 14:20, 3 h ago"
// (the local time of the fetch; the day too when it was not today). Empty
// without a time.
[[nodiscard]] QString offlineText(const QDateTime& fetchedAt, const QDateTime& now);

} // namespace tw
