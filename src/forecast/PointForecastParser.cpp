/*
 * Parses a point forecast answer, either a bare JSON object or a page whose JSON follows its last
 * script tag. It also turns the service's creation time into UTC or display text.
 * parsePointForecast decides the outcome: the service's error message gives ServiceError, and an
 * object with non-empty period texts gives Fields. Any other input returns the default-constructed
 * result. Each field is an optional that is empty when its key is missing or holds the wrong JSON
 * type, so a caller can tell an absent list from an empty one.
 */
#include "PointForecastParser.h"

#include "util/Text.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTimeZone>

#include <cstdlib>

namespace tw {

namespace {

// A list element as text: strings as received, null as "", anything else as
// its JSON text.
QString elementText(const QJsonValue& v)
{
    if (v.isString()) return v.toString();
    if (v.isNull() || v.isUndefined()) return {};
    // QJsonDocument writes only arrays and objects, so the value is wrapped in an array and the
    // brackets are cut off: 5 becomes "[5]" and then "5".
    const QByteArray text = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

std::optional<QStringList> listAt(const QJsonObject& parent, const char* key)
{
    const QJsonValue v = parent.value(QLatin1String(key));
    if (!v.isArray()) return std::nullopt;
    QStringList out;
    for (const QJsonValue& e : v.toArray()) out << elementText(e);
    return out;
}

std::optional<QString> stringAt(const QJsonObject& parent, const char* key)
{
    const QJsonValue v = parent.value(QLatin1String(key));
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

PointForecastFields takeFields(const QJsonObject& root)
{
    PointForecastFields f;
    // A missing or non-object part turns into an empty object, so every lookup in it gives
    // nullopt.
    const QJsonObject data = root.value(QLatin1String("data")).toObject();
    const QJsonObject location = root.value(QLatin1String("location")).toObject();
    const QJsonObject time = root.value(QLatin1String("time")).toObject();
    f.iconLinks = listAt(data, "iconLink");
    f.zone = stringAt(location, "zone");
    f.weatherText = listAt(data, "text");
    f.weatherTimeArray = listAt(time, "startPeriodName");
    f.periodStarts = listAt(time, "startValidTime");
    f.areaDescription = stringAt(location, "areaDescription");
    f.hazards = listAt(data, "hazard");
    f.hazardUrls = listAt(data, "hazardUrl");
    f.creationDate = stringAt(root, "creationDate");
    return f;
}

// The fields of a document, and whether it is a forecast at all: one
// without period texts must not stand for one.
PointForecastResult forecastOf(const QJsonObject& root)
{
    PointForecastResult r;
    r.fields = takeFields(root);
    // Period texts that are missing or empty make the document NoForecast, even when other fields
    // were found.
    r.outcome = r.fields.weatherText && !r.fields.weatherText->isEmpty() ? PointForecastResult::Outcome::Fields
                                                                         : PointForecastResult::Outcome::NoForecast;
    return r;
}

std::optional<QJsonDocument> parseJson(const QByteArray& bytes)
{
    QJsonParseError err{};
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError) return std::nullopt;
    return doc;
}

} // namespace

PointForecastResult parsePointForecast(const QByteArray& body)
{
    PointForecastResult r;
    if (auto doc = parseJson(body)) {
        // Valid JSON that is not an object ([1,2], "x", 5) is no forecast.
        if (!doc->isObject()) return r;
        const QJsonObject root = doc->object();
        if (root.value(QLatin1String("message")).toString() == QLatin1String(kPointServiceErrorMessage)) {
            r.outcome = PointForecastResult::Outcome::ServiceError;
            return r;
        }
        return forecastOf(root);
    }
    // A page that carries the JSON after its last script.
    if (!isSevenBitAscii(body)) return r;
    const qsizetype cut = body.lastIndexOf("</script>");
    // sizeof counts the terminating NUL, hence the −1. With no script tag, the whole body is
    // tried.
    const QByteArray last = cut < 0 ? body : body.mid(cut + qsizetype(sizeof("</script>") - 1));
    // A cheap check that avoids parsing a tail that cannot hold the forecast data.
    if (!last.contains("data")) return r;
    const auto doc = parseJson(last);
    if (!doc || !doc->isObject()) return r;
    return forecastOf(doc->object());
}

std::optional<QString> makeUTCDate(const QString& creationDate, int displayOffsetSeconds)
{
    const auto utc = creationInstant(creationDate);
    if (!utc) return std::nullopt;
    const QDateTime shown = utc->toOffsetFromUtc(displayOffsetSeconds);
    // The C locale keeps the digits and AM/PM marker the same whatever the user's locale.
    return QLocale::c().toString(shown, QStringLiteral("MM/dd h:mm AP"));
}

std::optional<QDateTime> creationInstant(const QString& creationDate)
{
    const auto local = serviceLocalTime(creationDate);
    if (!local) return std::nullopt;
    return local->toUTC();
}

std::optional<QDateTime> serviceLocalTime(const QString& creationDate)
{
    // The layout must be a date like YYYY-MM-DD, then 'T', then a time like hh:mm:ss±hh:mm (14
    // characters). Seconds are read past but not used.
    const qsizetype t = creationDate.indexOf(QLatin1Char('T'));
    if (t < 0) return std::nullopt;
    const QString date = creationDate.left(t);
    const QString time = creationDate.mid(t + 1);
    // Layout checks before taking characters by position.
    if (date.size() < 10 || time.size() < 14) return std::nullopt;
    auto number = [](const QString& s, int from, int count, bool* ok) {
        for (int i = from; i < from + count; ++i)
            if (!s.at(i).isDigit() || s.at(i).unicode() > 0x7f) *ok = false;
        return s.mid(from, count).toInt();
    };
    bool ok = true;
    const int year = number(date, 0, 4, &ok);
    const int month = number(date, 5, 2, &ok);
    const int day = number(date, 8, 2, &ok);
    const int hour = number(time, 0, 2, &ok);
    const int minute = number(time, 3, 2, &ok);
    const QChar sign = time.at(8);
    const int offHours = number(time, 9, 2, &ok);
    const int offMinutes = number(time, 12, 2, &ok);
    if (!ok || (sign != QLatin1Char('+') && sign != QLatin1Char('-'))) return std::nullopt;
    // QDate and QTime reject values out of range, such as month 13 or hour 24.
    const QDate d(year, month, day);
    const QTime tm(hour, minute);
    if (!d.isValid() || !tm.isValid()) return std::nullopt;
    // For a time of 14:05:00-05:00 the offset is −18000 seconds, so UTC is 19:05. The result is
    // 14:05 at −05:00.
    const int offset = (offHours * 3600 + offMinutes * 60) * (sign == QLatin1Char('-') ? -1 : 1);
    // No place on earth is more than 14 hours from UTC.
    if (std::abs(offset) > 14 * 3600) return std::nullopt;
    // Local time minus its offset is UTC; hours past 23 roll into the next day.
    return QDateTime(d, tm, QTimeZone::utc()).addSecs(-offset).toOffsetFromUtc(offset);
}

} // namespace tw
