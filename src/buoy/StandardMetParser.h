#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace tw {

// One report line of an NDBC standard meteorological file, cut into its
// columns: year, month, day, hour, minute, then the observations.
struct StandardMetReport {
    QStringList columns;

    // Column `i` counted from the month (the year is column -1); "--" when
    // the line has no such column.
    [[nodiscard]] QString at(int i) const;
    [[nodiscard]] QString year() const { return columns.value(0); }
};

// The report lines of a file, newest first, at most `limit`. A line counts
// as a report when it starts with a four-digit year and holds the five date
// columns; header lines ("#...") and anything else are skipped. Only
// complete lines are read unless `complete` says the text is the whole file.
[[nodiscard]] QList<StandardMetReport> standardMetReports(const QByteArray& text, int limit, bool complete = true);

// The history entry of one report: "date", "sigWvHt" (feet), "sigWvDir",
// "sigWvPer"; three zeros when the height is missing.
struct WaveHistoryEntry {
    QDateTime date;
    float sigWvHt = 0;
    float sigWvDir = 0;
    float sigWvPer = 0;
};

// Everything the feed takes from a file: the newest report's texts, its
// instant, and the history of up to twelve reports, oldest first.
struct StandardMetObservation {
    QString year, month, day, hour, minute;
    QDateTime dateFromWater;
    QString windDirection, windSpeedString, windGust, sigWvHtNow, sigWvPer, sigWvDir, pressure, airTemp, waterTemp;
    QList<WaveHistoryEntry> history;
    float swellMax = 4.0f;
    float windMax = 4.0f;
};

// Nothing when the text holds no report line.
[[nodiscard]] std::optional<StandardMetObservation> parseStandardMet(const QByteArray& text);

inline constexpr int kHistoryReports = 12;

} // namespace tw
