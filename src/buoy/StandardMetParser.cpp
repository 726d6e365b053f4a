/*
 * Turns the text of a standard meteorological buoy file into report lines and then into one
 * observation. standardMetReports cuts the raw bytes into lines, skips headers and non-report
 * lines, and splits each kept line on runs of spaces. parseStandardMet takes up to kHistoryReports
 * of those lines. It reads the date and display strings from the first line and builds the
 * wave-height history from all of them.
 */
#include "StandardMetParser.h"

#include "BuoyConversions.h"
#include "util/Text.h"

#include <algorithm>

namespace tw {

QString StandardMetReport::at(int i) const
{
    const qsizetype index = qsizetype(i) + 1;
    // The stored columns start with the year, so index i+1 is read: at(0) gives columns[1] (month)
    // and at(-1) gives the year. Any index outside the list, such as at(-2) or one past a short
    // line, yields "--".
    return index >= 0 && index < columns.size() ? columns.at(index) : QStringLiteral("--");
}

namespace {

bool isYear(const QString& s)
{
    if (s.size() != 4) return false;
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

bool isMissing(const QString& s)
{
    return s == QLatin1String("MM") || s == QLatin1String("N/A") || s == QLatin1String("--");
}

// The display form: "--" for a missing value, else the value in its form.
QString shown(const QString& value, const QString& form = QStringLiteral("%1"))
{
    return isMissing(value) ? QStringLiteral("--") : form.arg(value);
}

float numberOf(const QString& s)
{
    return float(leadingNumber(s));
}

} // namespace

QList<StandardMetReport> standardMetReports(const QByteArray& text, int limit, bool complete)
{
    QList<StandardMetReport> out;
    qsizetype from = 0;
    // Stops as soon as `limit` reports are collected, so a large file is not read past the lines
    // it needs.
    while (from < text.size() && out.size() < limit) {
        qsizetype nl = text.indexOf('\n', from);
        if (nl < 0) {
            // With no trailing newline and `complete` false, the last fragment is dropped. With
            // `complete` true, it is read up to the end of the text.
            if (!complete) break; // the head of a file may end inside a line
            nl = text.size();
        }
        const QByteArray line = text.mid(from, nl - from);
        from = nl + 1;
        if (line.startsWith('#')) continue;
        // Splitting with SkipEmptyParts lets runs of aligning spaces count as one separator.
        const QStringList cols = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (cols.size() < 5 || !isYear(cols.first())) continue;
        StandardMetReport r;
        r.columns = cols;
        // Only the last column can carry the '\r' of a CRLF line end, so only that column is
        // trimmed.
        if (!r.columns.isEmpty() && r.columns.last().endsWith(QLatin1Char('\r'))) r.columns.last().chop(1);
        out.append(r);
    }
    return out;
}

std::optional<StandardMetObservation> parseStandardMet(const QByteArray& text)
{
    const QList<StandardMetReport> reports = standardMetReports(text, kHistoryReports);
    if (reports.isEmpty()) return std::nullopt;

    StandardMetObservation o;
    // The first kept line is treated as the newest report. The history loop below reverses the
    // order.
    const StandardMetReport& newest = reports.first();
    o.year = newest.year();
    o.month = newest.at(0);
    o.day = newest.at(1);
    o.hour = newest.at(2);
    o.minute = newest.at(3);
    o.dateFromWater = buoyconv::utcDate(o.day, o.hour, o.month, o.year, o.minute);

    // Starts at 0, and missing heights leave an entry at 0, so they never raise the maximum.
    float highest = 0;
    for (const StandardMetReport& r : reports) {
        WaveHistoryEntry e;
        // Each entry carries the year of its own line.
        e.date = buoyconv::utcDate(r.at(1), r.at(2), r.at(0), r.year(), r.at(3));
        const QString height = r.at(7);
        // A missing height leaves direction and period at zero too, even when their columns hold
        // values.
        if (!isMissing(height)) {
            e.sigWvHt = numberOf(buoyconv::metersToFeet(height));
            e.sigWvDir = numberOf(r.at(10));
            e.sigWvPer = numberOf(r.at(8));
        }
        highest = std::max(highest, e.sigWvHt);
        o.history.prepend(e); // oldest first
    }
    // The chart ceiling is 4 above the highest height, e.g. a 6.5 ft peak gives 10.5.
    o.swellMax = highest + 4.0f;
    o.windMax = 0.0f + 4.0f; // the entries have no secondary wave height

    o.airTemp = shown(newest.at(12));
    o.pressure = shown(newest.at(11));
    o.windSpeedString = shown(newest.at(5));
    o.windGust = shown(newest.at(6));
    o.waterTemp = shown(newest.at(13));
    o.windDirection = shown(newest.at(4), QStringLiteral("%1\u00b0"));
    o.sigWvHtNow = shown(newest.at(7));
    o.sigWvPer = shown(newest.at(8), QStringLiteral("%1s"));
    // Unlike the other fields, a missing direction becomes an empty string rather than "--".
    o.sigWvDir = isMissing(newest.at(10)) ? QString(QLatin1String("")) : newest.at(10) + QStringLiteral("\u00b0");
    return o;
}

} // namespace tw
