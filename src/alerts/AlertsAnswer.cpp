/*
 * Reads the alerts service's JSON into CapAlert values and VTEC strings into VtecCode values.
 * Reading is lenient field by field: a missing or non-string field becomes empty. The whole answer
 * is refused when it is not a JSON object with a features array, or when it has features but none
 * usable. parseVtec checks only the fixed leading part of a code, up to the event number.
 */
#include "AlertsAnswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace tw {

namespace {
QString text(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    // Numbers, null and objects give an empty text; nothing is converted to a string.
    return v.isString() ? v.toString() : QString();
}

// The strings of an array, leaving out whatever is not a string.
QStringList texts(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& item : v.toArray())
        if (item.isString()) out << item.toString();
    return out;
}
} // namespace

std::optional<AlertsAnswer> parseAlertsAnswer(const QByteArray& body)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject root = doc.object();
    const QJsonValue features = root.value(QLatin1String("features"));
    if (!features.isArray()) return std::nullopt;

    AlertsAnswer out;
    out.updated = text(root, "updated");
    const QJsonArray list = features.toArray();
    for (const QJsonValue& f : list) {
        // A feature that is not an object, or has no properties object, reads as empty and is
        // skipped for lacking an id.
        const QJsonObject p = f.toObject().value(QLatin1String("properties")).toObject();
        CapAlert a;
        // Every alert message has its identifier and its event.
        a.id = text(p, "id");
        a.event = text(p, "event");
        if (a.id.isEmpty() || a.event.isEmpty()) continue;
        a.severity = text(p, "severity");
        a.certainty = text(p, "certainty");
        a.urgency = text(p, "urgency");
        a.headline = text(p, "headline");
        a.description = text(p, "description");
        a.instruction = text(p, "instruction");
        a.sent = text(p, "sent");
        a.effective = text(p, "effective");
        a.onset = text(p, "onset");
        a.expires = text(p, "expires");
        a.ends = text(p, "ends");
        a.messageType = text(p, "messageType");
        a.areaDesc = text(p, "areaDesc");
        a.senderName = text(p, "senderName");
        a.zones = texts(p.value(QLatin1String("geocode")).toObject().value(QLatin1String("UGC")));
        for (const QJsonValue& r : p.value(QLatin1String("references")).toArray()) {
            // A reference without identifier is dropped together with its sent time, so both lists
            // stay index-aligned; a missing sent time keeps its place as an empty text.
            const QString id = text(r.toObject(), "identifier");
            if (id.isEmpty()) continue;
            a.references << id;
            a.referencesSent << text(r.toObject(), "sent");
        }
        const QJsonObject parameters = p.value(QLatin1String("parameters")).toObject();
        const QStringList headlines = texts(parameters.value(QLatin1String("NWSheadline")));
        // Only the first NWSheadline is kept.
        if (!headlines.isEmpty()) a.nwsHeadline = headlines.first();
        a.vtec = texts(parameters.value(QLatin1String("VTEC")));
        out.alerts << a;
    }
    // Features none of which is an alert (another answer's, or junk) are no
    // answer: read as "none in force" they would clear the alerts shown.
    if (!list.isEmpty() && out.alerts.isEmpty()) return std::nullopt;
    return out;
}

std::optional<VtecCode> parseVtec(const QString& text)
{
    // Product class, action, office, phenomena, significance, event number, times.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^/?[OTEX]\.([A-Z]{3})\.([A-Z]{4})\.([A-Z]{2})\.([WAYSFON])\.(\d{4})\.)"));
    const auto m = pattern.match(text.trimmed());
    // Lowercase or shorter fields do not match and give no code.
    if (!m.hasMatch()) return std::nullopt;
    return VtecCode{m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5)};
}

} // namespace tw
