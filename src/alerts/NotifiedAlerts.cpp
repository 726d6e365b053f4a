/*
 * Records which alert events the user has been notified of and decides which alerts in force are
 * still to notify. load() reads the shared JSON file into the entries; take() picks the alerts to
 * notify and marks them, due() gives the same answer from a copy without marking, and remember()
 * folds in later messages of events already notified. An entry matches an alert by event key, by a
 * message id it holds or by an id the alert references. save() merges with the file's current
 * contents and replaces it atomically; entries whose end is over a week past are dropped.
 */
#include "NotifiedAlerts.h"

#include "ActiveAlerts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace tw {

namespace {
// Ended events are forgotten a week after their end: long enough for a
// late repeat of the last message not to notify again.
constexpr qint64 kForgetAfterSeconds = 7 * 24 * 3600;
// A file above 4 MiB is not parsed at all and reads as empty, like a missing one.
constexpr qint64 kMostBytes = 4 * 1024 * 1024;
} // namespace

QList<NotifiedAlerts::Entry> NotifiedAlerts::read(const QString& path)
{
    QList<Entry> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMostBytes) return out;
    // Damaged JSON gives a null document, whose object and "events" array are empty, so it also
    // reads as no entries.
    const QJsonArray events = QJsonDocument::fromJson(f.readAll()).object().value(QLatin1String("events")).toArray();
    for (const QJsonValue& v : events) {
        const QJsonObject o = v.toObject();
        Entry e;
        e.eventKey = o.value(QLatin1String("event")).toString();
        for (const QJsonValue& id : o.value(QLatin1String("ids")).toArray())
            if (id.isString()) e.ids << id.toString();
        e.level = o.value(QLatin1String("level")).toInt();
        e.until = alertInstant(o.value(QLatin1String("until")).toString());
        // Entries without an event key are dropped, since find() and save() match on that key.
        if (!e.eventKey.isEmpty()) out << e;
    }
    return out;
}

void NotifiedAlerts::load()
{
    m_entries = read(m_path);
}

// Returns the first entry matching by key or holding the alert's id or any id it references. The
// pointer is into m_entries and is only good until that list changes.
NotifiedAlerts::Entry* NotifiedAlerts::find(const CapAlert& alert, const QString& key)
{
    for (Entry& e : m_entries) {
        if (e.eventKey == key || e.ids.contains(alert.id)) return &e;
        for (const QString& r : alert.references)
            if (e.ids.contains(r)) return &e;
    }
    return nullptr;
}

QList<CapAlert> NotifiedAlerts::due(const QList<CapAlert>& active) const
{
    // Taken from a copy: what would be marked, with nothing marked.
    NotifiedAlerts copy(*this);
    // The invalid time keeps forgetEnded() from dropping anything, and only the copy is changed,
    // so this stays const.
    return copy.take(active, {});
}

void NotifiedAlerts::remember(const QList<CapAlert>& active, const QDateTime& now)
{
    for (const CapAlert& a : active) {
        Entry* e = find(a, alertEventKey(a));
        // Only events already notified at this level or higher are updated; an unknown event or a
        // raised level is left for take() to notify.
        if (!e || int(alertLevel(a)) > e->level) continue;
        if (!e->ids.contains(a.id)) e->ids << a.id;
        QDateTime until = alertInstant(a.ends);
        if (!until.isValid()) until = alertInstant(a.expires);
        if (until.isValid()) e->until = until;
    }
    forgetEnded(now);
}

void NotifiedAlerts::forgetEnded(const QDateTime& now)
{
    // An invalid time, as due() passes, forgets nothing.
    if (!now.isValid()) return;
    // An end of Monday 12:00 is forgotten at a check after the following Monday 12:00, when secsTo
    // exceeds 604800; entries with no known end are kept.
    m_entries.removeIf([&](const Entry& e) { return e.until.isValid() && e.until.secsTo(now) > kForgetAfterSeconds; });
}

QList<CapAlert> NotifiedAlerts::take(const QList<CapAlert>& active, const QDateTime& now)
{
    QList<CapAlert> out;
    for (const CapAlert& a : active) {
        const QString key = alertEventKey(a);
        const int level = int(alertLevel(a));
        QDateTime until = alertInstant(a.ends);
        if (!until.isValid()) until = alertInstant(a.expires);
        Entry* e = find(a, key);
        // An alert of a new event is noted at its level with its id and notified. A second alert
        // of that event later in the same list then finds this entry and is not notified again.
        if (!e) {
            m_entries.append({key, {a.id}, level, until});
            out << a;
            continue;
        }
        // With an entry at level 1, an alert at level 2 notifies and raises the entry to 2; a
        // later level-1 message neither notifies nor lowers it.
        if (level > e->level) out << a;
        e->level = std::max(e->level, level);
        if (!e->ids.contains(a.id)) e->ids << a.id;
        // The latest message's end replaces the stored one, even when it is earlier.
        if (until.isValid()) e->until = until;
    }
    forgetEnded(now);
    return out;
}

bool NotifiedAlerts::save(const QDateTime& now)
{
    // Another process may have notified since: keep what it wrote too.
    for (const Entry& theirs : read(m_path)) {
        bool known = false;
        for (Entry& ours : m_entries) {
            if (ours.eventKey != theirs.eventKey) continue;
            known = true;
            ours.level = std::max(ours.level, theirs.level);
            for (const QString& id : theirs.ids)
                if (!ours.ids.contains(id)) ours.ids << id;
        }
        if (!known && !(theirs.until.isValid() && theirs.until.secsTo(now) > kForgetAfterSeconds)) m_entries << theirs;
    }
    QJsonArray events;
    for (const Entry& e : m_entries)
        events.append(QJsonObject{
            {QStringLiteral("event"), e.eventKey},
            {QStringLiteral("ids"), QJsonArray::fromStringList(e.ids)},
            {QStringLiteral("level"), e.level},
            {QStringLiteral("until"), e.until.isValid() ? e.until.toUTC().toString(Qt::ISODate) : QString()}});
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a reader
    // never sees half a file.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(QJsonDocument(QJsonObject{{QStringLiteral("events"), events}}).toJson(QJsonDocument::Compact));
    return f.commit();
}

} // namespace tw
