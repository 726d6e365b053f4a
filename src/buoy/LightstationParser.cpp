#include "LightstationParser.h"

namespace tw {

QString cleanLightstationTitle(QString title)
{
    title.replace(QLatin1String("&amp;"), QLatin1String("&"));
    title.replace(QLatin1String("East"), QLatin1String("E."));
    title.replace(QLatin1String("West"), QLatin1String("W."));
    title.replace(QLatin1String("North"), QLatin1String("N."));
    title.replace(QLatin1String("South"), QLatin1String("S."));
    return title;
}

namespace {

QStringList nonBlankLines(const QString& piece)
{
    QStringList out;
    for (const QString& line : piece.split(QLatin1Char('\n')))
        if (line != QLatin1String("") && line != QLatin1String(" ")) out << line;
    return out;
}

// The text between the first "<h3>" and the next "</h3>" (or the end).
std::optional<QString> headingOf(const QString& line)
{
    const qsizetype open = line.indexOf(QLatin1String("<h3>"));
    if (open < 0) return std::nullopt;
    const qsizetype from = open + 4;
    const qsizetype close = line.indexOf(QLatin1String("</h3>"), from);
    return line.mid(from, close < 0 ? -1 : close - from);
}

} // namespace

std::optional<LightstationReports> parseLightstations(const QByteArray& page)
{
    const QString text = QString::fromLatin1(page);
    const qsizetype heading = text.indexOf(QLatin1String(kLightstationHeading));
    if (heading < 0) return std::nullopt;
    // The text after the heading, up to a second heading if there is one.
    QString section = text.mid(heading + qsizetype(sizeof(kLightstationHeading) - 1));
    const qsizetype again = section.indexOf(QLatin1String(kLightstationHeading));
    if (again >= 0) section.truncate(again);

    const QStringList pieces = section.split(QLatin1String(kBulletinMarker));
    QList<QStringList> lines;
    for (const QString& p : pieces) lines << nonBlankLines(p);

    LightstationReports r;
    r.count = int(pieces.size()) - 1;
    r.bulletins = lines.mid(1);
    // A station's heading stands at the end of the piece before its bulletin;
    // the first one is the second line of the text before the first bulletin.
    for (int k = 0; k < r.count; ++k) {
        const QStringList& from = lines.at(k);
        const qsizetype at = k == 0 ? 1 : from.size() - 1;
        if (at < 0 || at >= from.size()) return std::nullopt;
        const auto title = headingOf(from.at(at));
        if (!title) return std::nullopt;
        r.titles << cleanLightstationTitle(*title);
    }
    return r;
}

} // namespace tw
