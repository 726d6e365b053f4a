#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace tw {

// The first feature of a feature-service point query, if any.
struct FeatureAnswer {
    bool hasFeature = false;
    QVariantMap attributes; // by lower-case field name

    // An attribute as text: strings as received, numbers as their digits;
    // nothing for null or absent.
    [[nodiscard]] std::optional<QString> text(const char* key) const;
};

// Total: a body that is not JSON, or has no "features" list, has no feature.
[[nodiscard]] FeatureAnswer parseFeatureAnswer(const QByteArray& body);

} // namespace tw
