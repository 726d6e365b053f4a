/*
 * Cuts one zone's forecast out of a marine text product. Line endings are normalised, and each
 * zone list is tested with zoneListNames. The first part naming the zone is split into its name,
 * issue time, headlines and periods, up to its "$$". The patterns are function statics, built once
 * and shared by every call.
 */
#include "ZoneTextProduct.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace tw {

namespace {

const QRegularExpression& zoneListStart()
{
    // Two letters, C or Z, three digits, then "-" or ">", as in "ANZ330-" or "ANZ335>338-".
    static const QRegularExpression re(QStringLiteral("^[A-Z]{2}[CZ][0-9]{3}[->]"));
    return re;
}

// The expiry that closes a zone list: "081930-".
const QRegularExpression& zoneListEnd()
{
    static const QRegularExpression re(QStringLiteral("(^|-)[0-9]{6}-$"));
    return re;
}

const QRegularExpression& issueTime()
{
    // Digits, AM or PM, a 3 or 4 letter zone and a space, as in "309 PM PST Fri Dec 20 2024".
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,4} (AM|PM) [A-Z]{3,4} "));
    return re;
}

// A period's heading at the start of a line: ".TODAY...", ".MON NIGHT...".
const QRegularExpression& periodHeading()
{
    // Group 1, the heading, is the shortest run before the first "..."; group 2 is the rest of the
    // line.
    static const QRegularExpression re(QStringLiteral("^\\.([A-Z][A-Z0-9 /]{0,40}?)\\.\\.\\.(.*)$"));
    return re;
}

QString titleCase(const QString& heading)
{
    QStringList words = heading.simplified().toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& w : words) w[0] = w[0].toUpper();
    return words.join(QLatin1Char(' '));
}

QString oneLine(const QStringList& lines)
{
    return lines.join(QLatin1Char(' ')).simplified();
}

} // namespace

bool zoneListNames(const QString& zoneList, const QString& zone)
{
    if (zone.size() != 6) return false;
    const QString prefix = zone.left(3);
    bool numberOk = false;
    const int number = zone.mid(3).toInt(&numberOk);
    if (!numberOk) return false;
    QString current;
    // For "ANZ330-335>338-081930-" and "ANZ338", the token "ANZ330" sets the prefix ANZ and covers
    // 330 only. "335>338" then covers 335 to 338 under ANZ, so the answer is true. A token
    // starting with a letter sets the prefix for the bare numbers after it.
    for (const QString& raw : zoneList.simplified().remove(QLatin1Char(' ')).split(QLatin1Char('-'))) {
        QString token = raw;
        if (token.size() >= 6 && token.at(0).isLetter()) {
            current = token.left(3);
            token = token.mid(3);
        }
        // The expiry time and anything else that is not a zone number.
        const QStringList ends = token.split(QLatin1Char('>'));
        // Skips the six-digit expiry, the empty piece after the last "-", and any token with two
        // ">".
        if (ends.size() > 2 || ends.first().size() != 3) continue;
        bool okFirst = false, okLast = true;
        const int first = ends.first().toInt(&okFirst);
        const int last = ends.size() == 2 ? ends.last().toInt(&okLast) : first;
        if (!okFirst || !okLast || current != prefix) continue;
        if (number >= first && number <= last) return true;
    }
    return false;
}

std::optional<ZoneTextForecast> zoneTextForecast(const QString& productText, const QString& zone)
{
    // Longest ending first: replacing "\r\n" first would turn "\r\r\n" into "\r\n" and then into
    // two newlines, a false blank line.
    QString text = productText;
    // NOAAport framing ends lines with "\r\r\n".
    text.replace(QLatin1String("\r\r\n"), QLatin1String("\n"))
        .replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.remove(QChar(0x01)).remove(QChar(0x03));
    const QStringList lines = text.split(QLatin1Char('\n'));

    qsizetype i = 0;
    while (i < lines.size()) {
        // The next zone list.
        while (i < lines.size() && !zoneListStart().match(lines.at(i).trimmed()).hasMatch()) ++i;
        if (i >= lines.size()) return std::nullopt;
        QString zoneList;
        while (i < lines.size()) {
            const QString line = lines.at(i++).trimmed();
            // Lines join with nothing between them, so each wrapped line's closing "-" keeps
            // tokens apart; a blank line also ends the list.
            zoneList += line;
            if (zoneListEnd().match(line).hasMatch() || line.isEmpty()) break;
        }
        // The part runs to its "$$".
        qsizetype end = i;
        while (end < lines.size() && !lines.at(end).trimmed().startsWith(QLatin1String("$$"))) ++end;
        if (!zoneListNames(zoneList, zone)) {
            // Another zone's part is skipped past its "$$"; with no "$$" the loop ends and the
            // answer is none.
            i = end + 1;
            continue;
        }

        ZoneTextForecast f;
        QStringList name;
        qsizetype at = i;
        // Name lines, then the issue time (which may run straight into the
        // first period: "309 PM PST Fri Dec 20 2024.TONIGHT...").
        QString rest;
        for (; at < end; ++at) {
            const QString line = lines.at(at).trimmed();
            // Blank lines before the name are skipped. A heading or "..." headline before any
            // issue time ends the name with `issued` left empty.
            if (line.isEmpty() && name.isEmpty()) continue;
            if (issueTime().match(line).hasMatch()) {
                const qsizetype fused = line.indexOf(QRegularExpression(QStringLiteral("\\.[A-Z][A-Z ]*\\.\\.\\.")));
                // When fused > 0, the heading and what follows it become the first body line.
                f.issued = (fused > 0 ? line.left(fused) : line).trimmed();
                if (fused > 0) rest = line.mid(fused);
                ++at;
                break;
            }
            if (periodHeading().match(line).hasMatch() || line.startsWith(QLatin1String("..."))) break;
            name << line;
        }
        f.zoneName = oneLine(name);
        while (f.zoneName.endsWith(QLatin1Char('-'))) f.zoneName.chop(1);

        QStringList body;
        if (!rest.isEmpty()) body << rest;
        for (; at < end; ++at) body << lines.at(at).trimmed();

        QString heading;
        QStringList periodLines, headlineLines;
        auto closePeriod = [&] {
            // ".TODAY...W winds 15 kt." closes as "Today ...W winds 15 kt."; lines before the
            // first heading never form a period.
            if (!heading.isEmpty()) f.periods << titleCase(heading) + QStringLiteral(" ...") + oneLine(periodLines);
            periodLines.clear();
        };
        for (const QString& line : body) {
            const auto m = periodHeading().match(line);
            if (m.hasMatch()) {
                closePeriod();
                heading = m.captured(1);
                periodLines << m.captured(2);
            } else if (!heading.isEmpty()) {
                periodLines << line;
            } else if (line.startsWith(QLatin1String("...")) || !headlineLines.isEmpty()) {
                // Headlines: "...GALE WARNING IN EFFECT..." (a long one wraps).
                if (line.isEmpty()) continue;
                headlineLines << line;
                const QString joined = oneLine(headlineLines);
                // A wrapped headline collects lines until its join ends in "..." and is longer
                // than six characters, then loses three dots at each end.
                if (joined.size() > 6 && joined.endsWith(QLatin1String("..."))) {
                    QString h = joined.mid(3, joined.size() - 6).trimmed();
                    if (!h.isEmpty()) f.headlines << h;
                    headlineLines.clear();
                }
            }
        }
        closePeriod();
        // Only the first part naming the zone counts: without periods it gives none, and later
        // parts are not searched.
        if (f.periods.isEmpty()) return std::nullopt;
        return f;
    }
    return std::nullopt;
}

std::optional<QString> productTextOf(const QByteArray& answer)
{
    // Bytes that are not a JSON object give an empty object, so no string is found.
    const QJsonValue text = QJsonDocument::fromJson(answer).object().value(QLatin1String("productText"));
    if (!text.isString() || text.toString().isEmpty()) return std::nullopt;
    return text.toString();
}

} // namespace tw
