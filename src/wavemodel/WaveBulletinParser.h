#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace tw {

// One wave system of a row ("* Hs Tp dir"), its texts as received.
struct WaveSystem {
    QString height;       // Hs, metres
    QString period;       // Tp, seconds
    QString direction;    // the mean direction the waves come from, degrees
    bool windSea = false; // marked "*": raised by the local wind
    // The texts read as numbers; empty where a text is not a plain number.
    std::optional<double> heightValue, periodValue, directionValue;

    bool operator==(const WaveSystem&) const = default;
};

struct WaveBulletinRow {
    QString day;  // as in the bulletin
    QString hour; // UTC, as in the bulletin
    // The combined significant wave height "Hst" (metres) and the two counts
    // after it ("n": the systems of the row, "x": those left out of the
    // table), as received; empty when the row has no such cell.
    QString hst;
    QString systemCount;
    QString hiddenCount;
    std::optional<double> hstValue; // hst as a number, when it is one
    QList<WaveSystem> systems;      // up to six, in the bulletin's order

    bool operator==(const WaveBulletinRow&) const = default;
};

// A bulletin's number: digits with at most one point and a leading minus;
// nothing for any other text (the model writes "****" for a value too wide).
[[nodiscard]] std::optional<double> bulletinNumber(const QString& text);

// The row's data after its day and hour: `pieces` are the row split at its
// bars. A cell counts only when a bar closes it, so a cut row never gives a
// value that may have lost its last digits.
void readWaveCells(const QStringList& pieces, WaveBulletinRow& row);

// The system with the greatest height, the one whose period and direction
// the row is shown with; nothing when no system has a height of 0 or more.
[[nodiscard]] std::optional<WaveSystem> dominantSystem(const QList<WaveSystem>& systems);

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
// ("| DD HH | Hst n x | Hs Tp dir |..." ) in the line range. Lines that are not data rows are skipped;
// a body shorter than the range ends the parse. Nothing when the body is not
// ASCII, or the header cannot be read, or there is no data row.
[[nodiscard]] std::optional<WaveBulletin> parseWaveBulletin(const QByteArray& body, int lastLine);

struct WaveForecastEntry {
    QString day;
    QString hour;
    QDateTime date; // UTC
    QString hst;    // as received; see WaveBulletinRow
    QString systemCount;
    QString hiddenCount;
    std::optional<double> hstValue;
    QList<WaveSystem> systems;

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
