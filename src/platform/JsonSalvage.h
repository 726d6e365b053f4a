#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace tw {

// The members of a top-level JSON object that are whole, from a text that
// may be cut off or damaged after them: {"a": 1, "b": {"c": [2, "x"]}, "d": tr
// gives {"a": 1, "b": {...}}. Scanning stops at the first member that cannot
// be read. Total: any bytes give an object, empty when nothing is whole.
[[nodiscard]] QJsonObject salvageJsonObjectMembers(const QByteArray& text);

} // namespace tw
