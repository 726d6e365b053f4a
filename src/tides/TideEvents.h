#pragma once

#include "tides/TidePredictions.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>
#include <QVariantList>
#include <optional>

namespace tw {

// The highs and lows of a high/low document that can be read: "t" a
// station-local "yyyy-MM-dd HH:mm", "type" "H" or "L"; others are left out.
[[nodiscard]] QList<TidePrediction> tideEventsOf(const QJsonObject& document);

// The events of one station-local day, "yyyy-MM-dd".
[[nodiscard]] QList<TidePrediction> tideEventsOfDay(const QList<TidePrediction>& events, const QString& day);

// The first event after `stationNow` (a time on the station's clock).
[[nodiscard]] std::optional<TidePrediction> nextTideEvent(const QList<TidePrediction>& events,
                                                          const QDateTime& stationNow);

// "3:42 PM" of an event's "t"; the text as received when it is not a time.
[[nodiscard]] QString tideEventTime(const QString& t);
// "4.6 ft" of an event's "v"; the text as received when it is not a number.
[[nodiscard]] QString tideEventHeight(const QString& v);
// "High" or "Low".
[[nodiscard]] QString tideEventKind(const QString& type);
// The name of the station's zone at an event's "t" ("EDT", "EST"); empty
// when "t" is not a time.
[[nodiscard]] QString tideEventZone(const QString& t, const QTimeZone& stationZone);
// "Next high 3:42 PM EDT, 4.6 ft" with the zone's name `zone`; "Next low Tue
// 3:42 AM EDT, 0.3 ft" when it is not on the day of `stationNow`.
[[nodiscard]] QString nextTideText(const TidePrediction& event, const QDateTime& stationNow, const QString& zone);

// What a touch on each hourly prediction's dot says: "Sat 3 PM, 4.6 ft";
// empty for a prediction whose time cannot be read.
[[nodiscard]] QStringList tidePointLabels(const QList<TidePrediction>& predictions);

// Rows of an events table: each {"time": "3:42 PM", "height": "4.6 ft",
// "kind": "High", "text": "High 3:42 PM, 4.6 ft"}. With `eachZone` (a day
// whose zone changes) every time says its zone: "3:42 PM EST".
[[nodiscard]] QVariantList tideEventRows(const QList<TidePrediction>& events,
                                         const std::optional<QTimeZone>& eachZone = std::nullopt);

} // namespace tw
