#include "ZoneForecastParser.h"

#include "PointForecastParser.h"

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

    // Pieces between the first and the last "<b>" are the periods.
    const QStringList parts = tail.split(QLatin1String("<b>"));
    for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
        const QString& part = parts.at(i);
        const qsizetype close = part.indexOf(QLatin1String("</b>"));
        if (close < 0) continue;
        const QString name = part.left(close);
        const qsizetype from = close + 4;
        qsizetype end = part.size();
        const qsizetype br = part.indexOf(QLatin1String("<br>"), from);
        const qsizetype nextClose = part.indexOf(QLatin1String("</b>"), from);
        if (br >= 0) end = br;
        if (nextClose >= 0 && nextClose < end) end = nextClose;
        z.entries << name + QLatin1Char(' ') + part.mid(from, end - from);
    }
    return z;
}

} // namespace tw
