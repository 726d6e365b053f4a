/*
 * Builds JSON values for floats and instants, using null wherever the input is not finite, absent
 * or invalid.
 */
#include "Json.h"

#include <QString>
#include <charconv>
#include <cmath>

namespace tw {

QJsonValue floatJson(float v)
{
    if (!std::isfinite(v)) return QJsonValue(QJsonValue::Null);
    char buf[64];
    // to_chars on a float writes the shortest text that reads back as the same float.
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return QString::fromLatin1(buf, int(res.ptr - buf)).toDouble();
}

QJsonValue floatJson(const std::optional<float>& v)
{
    return v ? floatJson(*v) : QJsonValue(QJsonValue::Null);
}

QJsonValue instantJson(const QDateTime& t)
{
    return t.isValid() ? QJsonValue(t.toUTC().toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
}

} // namespace tw
