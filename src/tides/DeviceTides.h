#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace tw {

struct Settings;

// Hourly predictions of a NOAA tide station computed on this device, in the
// tide service's document shape, between two "yyyyMMdd" dates of the
// station's local time; nothing when the harmonics file is missing or has
// no such station.
[[nodiscard]] std::optional<QJsonObject> deviceTidePredictions(const Settings& settings, const QString& station,
                                                               const QString& beginDate, const QString& endDate);

// The highs and lows of the same station and days, in the tide service's
// high/low document shape; nothing as above.
[[nodiscard]] std::optional<QJsonObject> deviceTideEvents(const Settings& settings, const QString& station,
                                                          const QString& beginDate, const QString& endDate);

} // namespace tw
