#pragma once

#include "charts/Chart.h"
#include "util/Units.h"

#include <QStringList>
#include <QVariantList>
#include <optional>

namespace tw {

// The wave-height trend of a station's last reports: record i is history
// entry i (oldest first) at its height in feet, labelled with its time
// "h:mm AP" in a fixed offset of `offsetSeconds` from UTC. In metres the
// heights and the axis are the feet of the record turned back by the
// factor they were made with.
[[nodiscard]] Chart buoyTrendChart(const QVariantList& history, std::optional<float> swellMax,
                                   std::optional<float> windMax, int offsetSeconds,
                                   units::WaveHeight unit = units::WaveHeight::Feet);

// What touching each record writes into the title: "4.92ft @ 8s 270º"
// ("1.5m @ 8s 270º" in metres), or without the direction when it reads as 0.
[[nodiscard]] QStringList buoyTrendTitles(const QVariantList& history,
                                          units::WaveHeight unit = units::WaveHeight::Feet);

// The record's history heights are feet made with this factor.
inline constexpr double kHistoryFeetPerMetre = 3.28;

// What touching each record shows beside it: its time at `offsetSeconds`
// from UTC and its height, "Tue 1:05 PM, 4.9 ft".
[[nodiscard]] QStringList buoyTrendPointLabels(const QVariantList& history, int offsetSeconds,
                                               units::WaveHeight unit = units::WaveHeight::Feet);

// The top of the height axis: swellMax when its whole part is above
// windMax's, else windMax; 0 when either is missing.
[[nodiscard]] double buoyTrendTop(std::optional<float> swellMax, std::optional<float> windMax);

inline constexpr char kBuoyTrendTitle[] = "Swell Height Trend";

} // namespace tw
