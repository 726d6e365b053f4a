#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace tw {

struct Settings;

// The hourly predictions request, the latest water-level request and the
// high/low predictions request of a station, in that order, at the tide
// service's base of that index. The station and
// the dates are percent-encoded.
[[nodiscard]] QList<QUrl> tidePredictionUrls(const Settings& settings, const QString& station, const QString& beginDate,
                                             const QString& endDate, int base = 0);

// The name the tide service's places are remembered by.
inline constexpr char kTideService[] = "tides";

} // namespace tw
