#pragma once

#include "charts/Chart.h"
#include "tides/TidePredictions.h"

#include <QDateTime>
#include <optional>

namespace tw {

// A prediction's "v" read as a single-precision number: the leading number
// of the text, 0 when there is none or it does not fit a float.
[[nodiscard]] float tideHeight(const QString& v);

// The height range of the predictions [from, from + 24) that exist: from 0
// with length max + 2 when every height is above 0, else from min - 1 with
// length max - min + 2. No prediction: from -1 with length 2.
[[nodiscard]] ChartRange tideYRange(const QList<TidePrediction>& predictions, qsizetype from);

// The hours' axis title of a tide chart: "Time - EST at Tide Station" with
// the zones in force that day ("EDT, then EST"), or "Time - Local to Tide
// Station" when they are not known.
[[nodiscard]] QString tideTimeAxisTitle(const QString& zones);

// Today's chart of the station page: hours 0 to 23, the prediction of the
// station's current hour marked: the one whose "t" begins with
// `currentHour`, "yyyy-MM-dd HH" on the station's clock (see tideStationNow).
// `zones` as tideTimeAxisTitle takes them.
[[nodiscard]] Chart stationTideChart(const QList<TidePrediction>& predictions, const QString& currentHour,
                                     const QString& zones = {});

// Now on a tide station's clock, which its predictions' times are on: in the
// station's time zone (an IANA name) when it is known, else in the device's
// fixed offset (seconds east of UTC).
[[nodiscard]] QDateTime tideStationNow(const QDateTime& now, const std::optional<QString>& stationTimeZone,
                                       int deviceOffsetSeconds);

// Chart N (1 to 7) of the seven-day charts: the hours of day N, with the
// zones in force that day (as tideTimeAxisTitle takes them).
[[nodiscard]] Chart dayTideChart(const QList<TidePrediction>& predictions, int n, const QString& zones = {});
[[nodiscard]] ChartColor dayTideFill(int n);

// "MM/dd/yyyy - EEEE" of now + (n - 1) days, in now's own offset.
[[nodiscard]] QString dayTideLabel(const QDateTime& nowInFixedOffset, int n);

// The touched title of a tide chart: the height as received and " ft".
inline constexpr char kTideTitleFormat[] = "%1 ft";

} // namespace tw
