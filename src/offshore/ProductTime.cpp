/*
 * Recognises National Weather Service text products and reads their issue time. readTextProduct
 * decodes the bytes as UTF-8 and turns away text that opens like markup or JSON. It accepts the
 * text only when productIssueTime finds a header line. productIssueTime converts that line's
 * 12-hour clock and zone abbreviation, through zoneHours, into a UTC instant.
 */
#include "ProductTime.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <QTimeZone>

namespace tw {

namespace {

// The zones the Weather Service writes in its headers, in hours from UTC.
std::optional<int> zoneHours(const QString& zone)
{
    // Fixed offsets only: standard and daylight names are separate entries, so no date rule is
    // applied.
    static const QList<QPair<QString, int>> zones{{"UTC", 0},   {"GMT", 0},   {"EST", -5},  {"EDT", -4}, {"CST", -6},
                                                  {"CDT", -5},  {"MST", -7},  {"MDT", -6},  {"PST", -8}, {"PDT", -7},
                                                  {"AKST", -9}, {"AKDT", -8}, {"HST", -10}, {"AST", -4}, {"ADT", -3},
                                                  {"CHST", 10}, {"SST", -11}};
    for (const auto& [name, hours] : zones)
        if (zone.compare(name, Qt::CaseInsensitive) == 0) return hours;
    return std::nullopt;
}

} // namespace

std::optional<QDateTime> productIssueTime(const QString& text)
{
    static const QRegularExpression header(
        QStringLiteral("^\\s*(\\d{3,4}) (AM|PM) ([A-Za-z]{2,4}) [A-Za-z]{3} ([A-Za-z]{3}) (\\d{1,2}) (\\d{4})\\s*$"));
    static const QStringList months{"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    // Only the first 4000 characters, and within them the first 20 lines, are searched.
    const QStringList lines = text.left(4000).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size() && i < 20; ++i) {
        const auto m = header.match(lines[i]);
        if (!m.hasMatch()) continue;
        const int hhmm = m.captured(1).toInt();
        // 12 AM gives hour 0 and 12 PM gives 0+12 = 12; for example, 241 PM gives hour 2+12 = 14
        // and minute 41.
        int hour = hhmm / 100 % 12;
        const int minute = hhmm % 100;
        if (m.captured(2) == QLatin1String("PM")) hour += 12;
        const auto offset = zoneHours(m.captured(3));
        // An unknown month name gives indexOf -1, so month 0, which the next check rejects.
        const int month = int(months.indexOf(m.captured(4).toUpper())) + 1;
        const QDate date(m.captured(6).toInt(), month, m.captured(5).toInt());
        // The first matching line decides the result: a bad field returns none instead of trying
        // later lines.
        if (!offset || month < 1 || !date.isValid() || minute > 59 || hhmm / 100 > 12) return std::nullopt;
        // Subtracts the offset from the wall time: 2:41 PM EST (-5) becomes 19:41 UTC.
        return QDateTime(date, QTime(hour, minute), QTimeZone::utc()).addSecs(-qint64(*offset) * 3600);
    }
    return std::nullopt;
}

std::optional<QString> readTextProduct(const QByteArray& body)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(body);
    // Invalid UTF-8 or an embedded NUL character rejects the body.
    if (utf8.hasError() || text.contains(QChar(0))) return std::nullopt;
    // A page or a document that happens to hold a header-like line is still
    // no product.
    for (const QChar c : text) {
        if (c.isSpace()) continue;
        // Only the first non-space character is checked; the loop stops there either way.
        if (c == QLatin1Char('<') || c == QLatin1Char('{') || c == QLatin1Char('[')) return std::nullopt;
        break;
    }
    if (!productIssueTime(text)) return std::nullopt;
    return text;
}

} // namespace tw
