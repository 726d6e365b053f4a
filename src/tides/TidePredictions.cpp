/*
 * Turns a tide service response body into a JSON object, pulls its "predictions" array into plain
 * records, and works out the begin and end dates for a request window. Callers decode a body
 * first, then hand the object to predictionsOf.
 */
#include "TidePredictions.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tw {

QJsonObject decodeTidePredictions(const QByteArray& body)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &err);
    // A parse error and a top-level array both give an empty object, so predictionsOf then finds
    // no list.
    if (err.error != QJsonParseError::NoError || !doc.isObject()) return {};
    return doc.object();
}

QList<TidePrediction> predictionsOf(const QJsonObject& document)
{
    QList<TidePrediction> out;
    for (const QJsonValue& e : document.value(QLatin1String("predictions")).toArray()) {
        const QJsonObject o = e.toObject();
        // Missing keys become empty strings; the entry is still kept.
        out.append({o.value(QLatin1String("t")).toString(), o.value(QLatin1String("v")).toString(),
                    o.value(QLatin1String("type")).toString()});
    }
    return out;
}

TideDateWindow tideDateWindow(const QDateTime& now, int offsetSeconds)
{
    const QDateTime local = now.toOffsetFromUtc(offsetSeconds);
    // The offset is applied after adding the seven days, so the end is the calendar day a week on
    // in that offset.
    const QDateTime later = now.addSecs(604800).toOffsetFromUtc(offsetSeconds);
    return {local.toString(QStringLiteral("yyyyMMdd")), later.toString(QStringLiteral("yyyyMMdd"))};
}

} // namespace tw
