#include "FeatureAnswer.h"

#include "util/Numbers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tw {

std::optional<QString> FeatureAnswer::text(const char* key) const
{
    const QVariant v = attributes.value(QLatin1String(key));
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.typeId() == QMetaType::Double) {
        // Whole numbers as their digits; others (and those past 64 bits) in
        // the shortest exact form.
        const double d = v.toDouble();
        if (const auto n = exactInteger(d)) return QString::number(*n);
        return QString::number(d, 'g', 17);
    }
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::Bool || v.canConvert<QString>())
        return v.toString();
    return std::nullopt;
}

FeatureAnswer parseFeatureAnswer(const QByteArray& body)
{
    FeatureAnswer a;
    const QJsonArray features = QJsonDocument::fromJson(body).object().value(QLatin1String("features")).toArray();
    if (features.isEmpty()) return a;
    a.hasFeature = true;
    // Field names by their lower-case spelling: the places of the service
    // spell them differently (ID, id).
    const QJsonObject attributes = features.first().toObject().value(QLatin1String("attributes")).toObject();
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        a.attributes.insert(it.key().toLower(), it.value().toVariant());
    return a;
}

} // namespace tw
