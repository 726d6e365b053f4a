#pragma once

#include <QtGlobal>

namespace tw::limits {

// The largest answer each feed reads, well above the largest real one
// (docs/configuration.md lists them). A larger answer is aborted as it
// arrives and the fetch fails.
inline constexpr qint64 KiB = 1024;
inline constexpr qint64 MiB = 1024 * KiB;

inline constexpr qint64 kPointForecast = 2 * MiB;   // real: 10-30 KB
inline constexpr qint64 kZoneForecast = 2 * MiB;    // real: 20-60 KB
inline constexpr qint64 kFeatureService = 8 * MiB;  // real: up to ~1 MB with a zone's geometry
inline constexpr qint64 kOffshoreText = 2 * MiB;    // real: 5-25 KB
inline constexpr qint64 kTidePredictions = 2 * MiB; // real: ~8 KB for eight days hourly
inline constexpr qint64 kWaterLevel = 256 * KiB;    // real: < 1 KB
inline constexpr qint64 kStandardMet = 4 * MiB;     // real: up to ~700 KB (45 days, ten-minute)
inline constexpr qint64 kWaveBulletin = 2 * MiB;    // real: ~40 KB
inline constexpr qint64 kAlerts = 8 * MiB;          // real: 5-60 KB a few zones, ~2 MB all active
inline constexpr qint64 kLightstations = 4 * MiB;   // real: ~100 KB
inline constexpr qint64 kMapTile = 2 * MiB;         // real: 10-100 KB
inline constexpr qint64 kIcon = 512 * KiB;          // real: 2-10 KB

} // namespace tw::limits
