/*
 * Turns the gap between two instants into short age texts, a colour level and a fetch-time stamp
 * for status lines. ageText does the core work; agoText and offlineText wrap it, adding "ago"
 * except after "just now". The text functions return an empty string when the earlier time is
 * invalid, while ageLevel then says "normal".
 */
#include "Age.h"

namespace tw {

QString ageText(const QDateTime& then, const QDateTime& now)
{
    if (!then.isValid() || !now.isValid()) return {};
    const qint64 s = then.secsTo(now);
    // A clock a little behind the service's still reads as new.
    if (s < -120) return {};
    // Anything from 120 s ahead of now to 59 s old reads "just now".
    if (s < 60) return QStringLiteral("just now");
    const qint64 minutes = s / 60;
    if (minutes < 60) return QStringLiteral("%1 min").arg(minutes);
    const qint64 hours = minutes / 60;
    if (hours < 48) {
        const qint64 m = minutes % 60;
        // Under 48 h, hours and minutes are shown: 5400 s gives "1 h 30 min", and 7200 s gives "2
        // h".
        return m ? QStringLiteral("%1 h %2 min").arg(hours).arg(m) : QStringLiteral("%1 h").arg(hours);
    }
    const qint64 days = hours / 24, h = hours % 24;
    // From 48 h on, days and hours are shown: 180000 s is 50 h, which gives "2 d 2 h".
    return h ? QStringLiteral("%1 d %2 h").arg(days).arg(h) : QStringLiteral("%1 d").arg(days);
}

QString agoText(const QString& verb, const QDateTime& then, const QDateTime& now)
{
    const QString age = ageText(then, now);
    if (age.isEmpty()) return {};
    return verb + QLatin1Char(' ') + age + (age == QLatin1String("just now") ? QString() : QStringLiteral(" ago"));
}

QString ageLevel(const QDateTime& then, const QDateTime& now, qint64 amberSeconds, qint64 redSeconds)
{
    if (!then.isValid() || !now.isValid()) return QStringLiteral("normal");
    const qint64 s = then.secsTo(now);
    // Both limits are strict: a gap exactly at redSeconds is not red, and a negative gap is
    // "normal".
    if (s > redSeconds) return QStringLiteral("red");
    if (s > amberSeconds) return QStringLiteral("amber");
    return QStringLiteral("normal");
}

QString fetchTimeText(const QDateTime& fetchedAt, const QDateTime& now)
{
    if (!fetchedAt.isValid()) return {};
    const QDateTime local = fetchedAt.toLocalTime();
    // Days are compared in device-local time; an invalid now always adds the day and month.
    const bool today = now.isValid() && local.date() == now.toLocalTime().date();
    return local.toString(today ? QStringLiteral("HH:mm") : QStringLiteral("d MMM HH:mm"));
}

QString offlineText(const QDateTime& fetchedAt, const QDateTime& now)
{
    if (!fetchedAt.isValid()) return {};
    const QString when = fetchTimeText(fetchedAt, now);
    const QString age = ageText(fetchedAt, now);
    QString text = QStringLiteral("Offline \u2014 showing data from %1").arg(when);
    // This yields, for example, "Offline — showing data from 14:05, 3 h ago"; a fetch time too far
    // ahead gives no age part.
    if (!age.isEmpty())
        text += QStringLiteral(", ") + age + (age == QLatin1String("just now") ? QString() : QStringLiteral(" ago"));
    return text;
}

} // namespace tw
