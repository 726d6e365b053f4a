#pragma once

#include "charts/Chart.h"

#include <QStringList>
#include <QVariantList>
#include <optional>

namespace tw {

// The wave-height trend of a station's last reports: record i is history
// entry i (oldest first) at its height in feet, labelled with its time
// "h:mm" in a fixed offset of `offsetSeconds` from UTC.
[[nodiscard]] Chart buoyTrendChart(const QVariantList& history, std::optional<float> swellMax,
                                   std::optional<float> windMax, int offsetSeconds);

// What touching each record writes into the title: "4.92ft @ 8s 270º", or
// without the direction when it reads as 0.
[[nodiscard]] QStringList buoyTrendTitles(const QVariantList& history);

// What touching each record shows beside it: its time at `offsetSeconds`
// from UTC and its height, "Tue 1:05 PM, 4.9 ft".
[[nodiscard]] QStringList buoyTrendPointLabels(const QVariantList& history, int offsetSeconds);

// The top of the height axis: swellMax when its whole part is above
// windMax's, else windMax; 0 when either is missing.
[[nodiscard]] double buoyTrendTop(std::optional<float> swellMax, std::optional<float> windMax);

inline constexpr char kBuoyTrendTitle[] = "Swell Height Trend";

} // namespace tw
