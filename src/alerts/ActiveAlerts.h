#pragma once

#include "AlertsAnswer.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

namespace tw {

// How strong an alert is, for ordering and for telling an upgrade: a
// warning over a watch over an advisory over a statement.
enum class AlertLevel { Statement = 0, Advisory = 1, Watch = 2, Warning = 3 };
[[nodiscard]] AlertLevel alertLevel(const CapAlert& alert);
// "Extreme" first, then "Severe", "Moderate", "Minor", anything else.
[[nodiscard]] int severityRank(const QString& severity);

// The event an alert belongs to across its updates: its VTEC event, else
// the oldest message it refers to, else its own id.
[[nodiscard]] QString alertEventKey(const CapAlert& alert);

// The alerts in force at `now` for any of `zones` (all of them when
// `zones` is empty): cancels and what they cancel left out, an update in
// place of what it updates, ended ones gone, one of the same event said
// twice for the same zones and times; the strongest severity first, then
// the earliest onset, then the earliest end.
[[nodiscard]] QList<CapAlert> activeAlerts(const QList<CapAlert>& alerts, const QStringList& zones,
                                           const QDateTime& now);

// When the alert starts and ends, in `zone`'s time, which it names: "from
// Tue 6 PM until Wed 6 AM EST", "until Wed 6 AM EST" once it has begun,
// "until further notice" without an end. A time that cannot be read is
// said as received.
[[nodiscard]] QString alertTimesText(const CapAlert& alert, const QDateTime& now, const QTimeZone& zone);

// The names of the alert's zones, the watched ones first: "Fenwick Island DE
// to Chincoteague VA out 20 nm", "… and 4 more zones". Codes stand in for
// names the answer does not give.
[[nodiscard]] QString alertZonesText(const CapAlert& alert, const QStringList& watched);
// The name the answer gives one zone code of the alert; empty without one.
[[nodiscard]] QString alertZoneName(const CapAlert& alert, const QString& zone);

// The service's text wrapped for reading on any width: its lines, broken
// at about 70 characters, joined again within a paragraph; blank lines and
// lines that begin a list item ("* ", "- ") kept.
[[nodiscard]] QString reflowedText(const QString& text);

// The instant of an ISO 8601 text; invalid when it cannot be read.
[[nodiscard]] QDateTime alertInstant(const QString& text);

} // namespace tw
