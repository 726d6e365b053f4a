#include "ZoneForecastParser.h"

#include "util/Text.h"

#include <algorithm>

namespace tw {

std::optional<ZoneForecast> parseZoneForecast(const QByteArray& body)
{
    if (body.isEmpty() || !isSevenBitAscii(body)) return std::nullopt;
    const QString text = QString::fromLatin1(body);
    const QStringList pieces = text.split(QLatin1String(kZoneUpdateMarker));
    if (pieces.size() < 2) return std::nullopt;
    const QString& tail = pieces.at(1);

    ZoneForecast z;
    const qsizetype td = tail.indexOf(QLatin1String("</td>"));
    z.updatedAt = td < 0 ? tail : tail.left(td);

    // Pieces between the first and the last "<b>" are the periods. The piece
    // after the last "<b>" holds the last period too, when it has a name and
    // a text: it is read only up to the end of the forecast block, so no page
    // markup follows it in.
    const QStringList parts = tail.split(QLatin1String("<b>"));
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        QString part = parts.at(i);
        if (last) {
            qsizetype blockEnd = part.size();
            for (const char* end : {"<hr", "</td>", "</table>", "</body>"}) {
                const qsizetype at = part.indexOf(QLatin1String(end), 0, Qt::CaseInsensitive);
                if (at >= 0) blockEnd = std::min(blockEnd, at);
            }
            part.truncate(blockEnd);
        }
        const qsizetype close = part.indexOf(QLatin1String("</b>"));
        if (close < 0) continue;
        const QString name = part.left(close);
        const qsizetype from = close + 4;
        qsizetype end = part.size();
        const qsizetype br = part.indexOf(QLatin1String("<br>"), from);
        const qsizetype nextClose = part.indexOf(QLatin1String("</b>"), from);
        if (br >= 0) end = br;
        if (nextClose >= 0 && nextClose < end) end = nextClose;
        const QString text = part.mid(from, end - from);
        if (last && text.trimmed().isEmpty()) continue;
        z.entries << name + QLatin1Char(' ') + text;
    }
    return z;
}

} // namespace tw
