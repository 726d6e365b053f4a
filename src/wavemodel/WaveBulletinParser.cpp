/*
 * Parses a wave bulletin text into rows of cells and dates each row as a UTC instant.
 * parseWaveBulletin reads the cycle from the third line and the rows up to lastLine, passing each
 * row's bar-separated cells to readWaveCells. bulletinNumber gives strict numbers beside the raw
 * texts. datedWaveEntries dates the rows, moves those after a day wrap into the next month and
 * sorts them by time.
 */
#include "WaveBulletinParser.h"

#include "util/Text.h"
#include "util/Time.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

bool allDigits(const QString& s)
{
    return !s.isEmpty() &&
           std::all_of(s.begin(), s.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

qint64 integerOf(const QString& s)
{
    const double d = leadingNumber(s);
    return d > -1e12 && d < 1e12 ? qint64(d) : 0;
}

} // namespace

std::optional<double> bulletinNumber(const QString& text)
{
    const QString t = text.trimmed();
    // Only a leading '-', digits and at most one point are accepted, so "1e3", "+2" and "MM" have
    // no value.
    if (t.isEmpty() || t.size() > 32) return std::nullopt;
    int digits = 0, points = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char('.'))
            ++points;
        else if (!(c == QLatin1Char('-') && i == 0))
            return std::nullopt;
    }
    if (digits == 0 || points > 1) return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

void readWaveCells(const QStringList& pieces, WaveBulletinRow& row)
{
    // Piece 2 is "Hst n x"; pieces 3 to 8 the systems; each closed by a bar.
    if (pieces.size() >= 4) {
        const QStringList t = pieces.at(2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        row.hst = t.value(0);
        row.systemCount = t.value(1);
        row.hiddenCount = t.value(2);
        row.hstValue = bulletinNumber(row.hst);
    }
    // At most six system cells, pieces 3 to 8, and never the last piece, which follows the closing
    // bar.
    for (qsizetype i = 3; i + 1 < pieces.size() && i <= 8; ++i) {
        QStringList t = pieces.at(i).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        WaveSystem s;
        if (!t.isEmpty() && t.first() == QLatin1String("*")) {
            s.windSea = true;
            t.removeFirst();
        } else if (!t.isEmpty() && t.first().startsWith(QLatin1Char('*')) && t.first().size() > 1) {
            // The mark run into the height.
            s.windSea = true;
            t.first().remove(0, 1);
        }
        if (t.size() != 3) continue; // an empty cell, or one that is not a system
        s.height = t.at(0);
        s.period = t.at(1);
        s.direction = t.at(2);
        s.heightValue = bulletinNumber(s.height);
        s.periodValue = bulletinNumber(s.period);
        s.directionValue = bulletinNumber(s.direction);
        row.systems.append(s);
    }
}

std::optional<WaveSystem> dominantSystem(const QList<WaveSystem>& systems)
{
    std::optional<WaveSystem> best;
    for (const WaveSystem& s : systems)
        if (s.heightValue && *s.heightValue >= 0 && (!best || *s.heightValue > *best->heightValue)) best = s;
    return best;
}

std::optional<WaveBulletin> parseWaveBulletin(const QByteArray& body, int lastLine)
{
    // Bytes of 0x80 and above refuse the whole body, so fromLatin1 below only ever sees seven-bit
    // text.
    if (body.isEmpty() || !isSevenBitAscii(body)) return std::nullopt;
    const QStringList lines = QString::fromLatin1(body).split(QLatin1Char('\n'));
    if (lines.size() < 3) return std::nullopt;

    // Worked: a third line "label: 20220912  6 UTC" gives year "2022", month "09", run day "12"
    // and run hour "06".
    const QStringList header = lines.at(2).split(QLatin1String(": "));
    if (header.size() < 2) return std::nullopt;
    const QString cycle = header.at(1).trimmed();
    const QString date = cycle.left(8);
    if (date.size() < 8 || !allDigits(date)) return std::nullopt;

    WaveBulletin b;
    b.year = date.mid(0, 4);
    b.month = date.mid(4, 2);
    b.runDay = date.mid(6, 2);
    // "20220912  6 UTC": the hour follows the date.
    const QStringList words = cycle.mid(8).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!words.isEmpty() && allDigits(words.first()) && words.first().size() <= 2)
        b.runHour = words.first().rightJustified(2, QLatin1Char('0'));
    // lastLine is an index into the split lines, cut down to the last line present.
    const int end = std::min<int>(lastLine, int(lines.size()) - 1);
    for (int i = kBulletinFirstLine; i <= end; ++i) {
        const QStringList pieces = lines.at(i).split(QLatin1Char('|'));
        if (pieces.size() < 3) continue; // no cell between two bars
        const QStringList tokens = pieces.at(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A row's first cell must start with a day and an hour in digits; header and rule lines
        // fail this and are skipped.
        if (tokens.size() < 2 || !allDigits(tokens.at(0)) || !allDigits(tokens.at(1))) continue;
        WaveBulletinRow row{tokens.at(0), tokens.at(1), {}, {}, {}, std::nullopt, {}};
        readWaveCells(pieces, row);
        b.rows.append(row);
    }
    if (b.rows.isEmpty()) return std::nullopt;
    return b;
}

QDateTime waveLineInstant(const QString& day, const QString& hour, const QString& month, const QString& year,
                          const QString& runDay)
{
    const qint64 d = integerOf(day), h = integerOf(hour), r = integerOf(runDay);
    qint64 m = integerOf(month);
    qint64 y = integerOf(year);
    // A run early in a month with a line day after the 20th is dated in the month before: run day
    // 2 of month 01 with line day 31 gives 31 December of the year before.
    if (r >= 1 && r <= 6 && d > 20) {
        if (m == 1) {
            m = 12;
            y -= 1;
        } else {
            m -= 1;
        }
    }
    return utcInstant(int(std::clamp<qint64>(y, -9999, 99999)), m, d, h, 0);
}

QList<WaveForecastEntry> datedWaveEntries(const WaveBulletin& b)
{
    QList<WaveForecastEntry> entries;
    for (const WaveBulletinRow& row : b.rows)
        entries.append({row.day, row.hour, waveLineInstant(row.day, row.hour, b.month, b.year, b.runDay), row.hst,
                        row.systemCount, row.hiddenCount, row.hstValue, row.systems});

    const qint64 r = integerOf(b.runDay);
    // Only runs from the 15th on look for a wrap into the next month; earlier runs are handled
    // line by line in waveLineInstant.
    if (r >= 15 && r <= 31) {
        for (qsizetype i = 1; i < entries.size(); ++i) {
            // The first line whose day is lower than the one before marks the wrap: with run day
            // 28 and lines on days 30, 31 and 1, the day-1 line and every line after it move to
            // the next month.
            if (entries[i].date.date().day() >= entries[i - 1].date.date().day()) continue;
            // From here on the lines belong to the month after the cycle's.
            const int y = int(std::clamp<qint64>(integerOf(b.year), -9999, 99999));
            const qint64 nextMonth = integerOf(b.month) + 1; // 13 rolls into January
            for (qsizetype j = i; j < entries.size(); ++j) {
                const QDateTime d = entries[j].date;
                entries[j].date = utcInstant(y, nextMonth, d.date().day(), d.time().hour(), 0);
            }
            break;
        }
    }
    // stable_sort keeps lines with the same instant in bulletin order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const WaveForecastEntry& a, const WaveForecastEntry& c) { return a.date < c.date; });
    return entries;
}

} // namespace tw
