/*
 * Turns high/low predictions into the times, heights and rows shown for them. Each function reads
 * an event's "t" through eventTime, which accepts only "yyyy-MM-dd HH:mm" and holds the wall time
 * as UTC, so comparing and formatting use the station's clock as written. The station's real zone
 * is used only to name the zone, as in tideEventZone and tideEventRows.
 */
#include "TideEvents.h"

#include "util/Time.h"

#include <QLocale>

#include <cmath>

namespace tw {

namespace {

// A wall time on the station's clock, held as UTC so that no zone of this
// machine (its daylight-saving gap, say) moves or drops it.
QDateTime eventTime(const QString& t)
{
    // Exactly 16 characters with the space at position 10, as in "2024-05-01 15:42".
    if (t.size() != 16 || t.at(10) != QLatin1Char(' ')) return {};
    const QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(t.mid(11), QStringLiteral("HH:mm"));
    if (!date.isValid() || !time.isValid()) return {};
    // UTC has no gaps, so 02:30 on a spring-forward day stays valid.
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

QList<TidePrediction> tideEventsOf(const QJsonObject& document)
{
    QList<TidePrediction> out;
    for (const TidePrediction& p : predictionsOf(document))
        if ((p.type == QLatin1String("H") || p.type == QLatin1String("L")) && eventTime(p.t).isValid()) out.append(p);
    return out;
}

QList<TidePrediction> tideEventsOfDay(const QList<TidePrediction>& events, const QString& day)
{
    QList<TidePrediction> out;
    if (day.size() != 10) return out;
    for (const TidePrediction& e : events)
        if (e.t.startsWith(day) && e.t.size() > 10 && e.t.at(10) == QLatin1Char(' ')) out.append(e);
    return out;
}

std::optional<TidePrediction> nextTideEvent(const QList<TidePrediction>& events, const QDateTime& stationNow)
{
    // Both on the station's clock: compared as wall times.
    const QDateTime now(stationNow.date(), stationNow.time(), Qt::UTC);
    for (const TidePrediction& e : events) {
        const QDateTime t = eventTime(e.t);
        // The first event in list order that is strictly later; an event at this same minute is
        // not next.
        if (t.isValid() && t > now) return e;
    }
    return std::nullopt;
}

QString tideEventTime(const QString& t)
{
    const QDateTime time = eventTime(t);
    if (!time.isValid()) return t;
    // The C locale keeps "AM"/"PM" in English: "15:42" becomes "3:42 PM".
    return QLocale::c().toString(time.time(), QStringLiteral("h:mm AP"));
}

QString tideEventHeight(const QString& v)
{
    bool ok = false;
    const double feet = v.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(feet)) return v;
    // Not "-0.0 ft".
    return QString::number(std::abs(feet) < 0.05 ? 0.0 : feet, 'f', 1) + QStringLiteral(" ft");
}

QString tideEventKind(const QString& type)
{
    // Any type other than "H" reads as Low.
    return type == QLatin1String("H") ? QStringLiteral("High") : QStringLiteral("Low");
}

QString tideEventZone(const QString& t, const QTimeZone& stationZone)
{
    const QDateTime wall = eventTime(t);
    if (!wall.isValid() || !stationZone.isValid()) return {};
    // The wall time is placed in the station's zone to get that moment's abbreviation, such as EDT
    // or EST.
    return zoneAbbreviation(QDateTime(wall.date(), wall.time(), stationZone));
}

QString nextTideText(const TidePrediction& event, const QDateTime& stationNow, const QString& zone)
{
    const QDateTime time = eventTime(event.t);
    QString when = tideEventTime(event.t);
    // The weekday is prefixed only when the event falls on another date than stationNow's.
    if (time.isValid() && time.date() != stationNow.date())
        when = QLocale::c().toString(time.date(), QStringLiteral("ddd ")) + when;
    if (time.isValid() && !zone.isEmpty()) when += QLatin1Char(' ') + zone;
    return QStringLiteral("Next ") + tideEventKind(event.type).toLower() + QLatin1Char(' ') + when +
           QStringLiteral(", ") + tideEventHeight(event.v);
}

QStringList tidePointLabels(const QList<TidePrediction>& predictions)
{
    QStringList labels;
    for (const TidePrediction& p : predictions) {
        const QDateTime time = eventTime(p.t);
        // Whole hours leave out ":00": 15:00 gives "Sat 3 PM".
        const QString format = time.time().minute() == 0 ? QStringLiteral("ddd h AP") : QStringLiteral("ddd h:mm AP");
        labels.append(time.isValid() ? QLocale::c().toString(time, format) + QStringLiteral(", ") + tideEventHeight(p.v)
                                     : QString());
    }
    return labels;
}

QVariantList tideEventRows(const QList<TidePrediction>& events, const std::optional<QTimeZone>& eachZone)
{
    QVariantList rows;
    for (const TidePrediction& e : events) {
        QString time = tideEventTime(e.t);
        const QString height = tideEventHeight(e.v), kind = tideEventKind(e.type);
        // The zone is added only when eachZone is given and a name is found.
        if (eachZone)
            if (const QString zone = tideEventZone(e.t, *eachZone); !zone.isEmpty()) time += QLatin1Char(' ') + zone;
        rows.append(
            QVariantMap{{QStringLiteral("time"), time},
                        {QStringLiteral("height"), height},
                        {QStringLiteral("kind"), kind},
                        {QStringLiteral("text"), kind + QLatin1Char(' ') + time + QStringLiteral(", ") + height}});
    }
    return rows;
}

} // namespace tw
