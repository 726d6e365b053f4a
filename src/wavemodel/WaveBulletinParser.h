#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace tw {

struct WaveBulletinRow {
    QString day;  // as in the bulletin
    QString hour; // UTC, as in the bulletin
};

struct WaveBulletin {
    QString year;    // of the model cycle, four digits
    QString month;   // two digits
    QString runDay;  // day of month of the cycle (UTC), two digits
    QString runHour; // hour of the cycle (UTC), two digits; empty when unreadable
    QList<WaveBulletinRow> rows;
};

// The data lines a source is read at: lines 7 to 196 of the first source,
// 7 to 139 of the second (counted from 0).
inline constexpr int kBulletinFirstLine = 7;
inline constexpr int kFirstSourceLastLine = 196;
inline constexpr int kSecondSourceLastLine = 139;

// Reads the cycle header (line 2, "...: YYYYMMDD HH UTC") and the data rows
// ("| DD HH |") in the line range. Lines that are not data rows are skipped;
// a body shorter than the range ends the parse. Nothing when the body is not
// ASCII, or the header cannot be read, or there is no data row.
[[nodiscard]] std::optional<WaveBulletin> parseWaveBulletin(const QByteArray& body, int lastLine);

struct WaveForecastEntry {
    QString day;
    QString hour;
    QDateTime date; // UTC

    bool operator==(const WaveForecastEntry&) const = default;
};

// The UTC instant of a line: the cycle's month, or the month before when
// the cycle is on day 1 to 6 and the line's day is after the 20th.
[[nodiscard]] QDateTime waveLineInstant(const QString& day, const QString& hour, const QString& month,
                                        const QString& year, const QString& runDay);

// The rows dated, the month rollover repaired (cycles on day 15 to 31 whose
// days decrease move the later lines to the next month), sorted by date.
[[nodiscard]] QList<WaveForecastEntry> datedWaveEntries(const WaveBulletin& bulletin);

} // namespace tw
