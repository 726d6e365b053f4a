#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <optional>

namespace tw {

// A single-precision number as its shortest decimal form (41.3f gives 41.3,
// not 41.29999923706055); null when not finite.
[[nodiscard]] QJsonValue floatJson(float v);
[[nodiscard]] QJsonValue floatJson(const std::optional<float>& v);
// An instant in ISO 8601 UTC ("2024-05-17T20:00:00Z"); null when invalid.
[[nodiscard]] QJsonValue instantJson(const QDateTime& t);

} // namespace tw
