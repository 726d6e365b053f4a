#pragma once

#include "charts/Chart.h"
#include "util/Units.h"
#include "wavemodel/WaveBulletinParser.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

namespace tw {

// A current wave-model forecast as the buoy row keeps it: the bulletin's
// dated rows and the run they came from.
struct WaveOutlook {
    QList<WaveForecastEntry> entries; // ascending by date
    QDateTime run;                    // the model run (UTC)
};

// A mark under the forecast chart: the period and direction of the
// dominant wave system at record `record`.
struct WaveForecastMark {
    int record = 0;
    QString time;      // local, "Tue 12 PM"
    QString period;    // "8 s", from the bulletin's text; "--" when missing
    QString direction; // where the waves come from, "NW"; "--" when missing
    // Where the waves go, in degrees clockwise from north (the arrow).
    double towards = 0;
    bool hasDirection = false;
};

// The forecast page's content: the chart of the combined significant wave
// height from the hour of `now` on, a record every three hours or more,
// in the screens' height unit; what touching each record shows; the marks
// every twelve hours (local midnight and noon when the offset allows); the
// run, in words.
struct BuoyWaveForecast {
    Chart chart;
    QStringList pointLabels;
    QList<int> entryOfRecord; // record i is entries[entryOfRecord[i]]
    QList<WaveForecastMark> marks;
    QString runText;
};

[[nodiscard]] BuoyWaveForecast buoyWaveForecast(const WaveOutlook& outlook, const QDateTime& now, int offsetSeconds,
                                                units::WaveHeight heightUnit = units::WaveHeight::Feet);

// "Wave model run 2026-12-16 06:00 UTC"; empty for an invalid run.
[[nodiscard]] QString waveRunText(const QDateTime& run);

// Eight compass points for a direction in degrees ("N", "NE" ... "NW").
[[nodiscard]] QString compassPoint(double degrees);

inline constexpr char kWaveForecastTitle[] = "Wave Height Forecast";
inline constexpr char kWaveForecastEmpty[] = "This wave-model run has no hours from now on.";
// The hours between two records, and between two marks.
inline constexpr int kWaveForecastStepHours = 3;
inline constexpr int kWaveForecastMarkHours = 12;

} // namespace tw
