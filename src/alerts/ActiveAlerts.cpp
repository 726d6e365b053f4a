/*
 * Decides which of the service's alert messages are in force for some zones at a given instant, in
 * what order, and how their times, zones and text read. A message's VTEC codes drive most choices
 * when it has any; its message type, event name and references are the fallback. activeAlerts
 * first scans every message for the ids that others reference and the events ended in some zones,
 * then filters, collapses repeats and sorts. alertInstant reads every time text, and a time it
 * cannot read counts as absent rather than as an error.
 */
#include "ActiveAlerts.h"

#include "util/Time.h"

#include <QSet>
#include <algorithm>

namespace tw {

namespace {
bool announcesTheEnd(const VtecCode& code)
{
    // Only these two actions end an event; UPG is not one, so an upgrade message is handled by
    // mainVtec rather than by endsItsEvents.
    return code.action == QLatin1String("CAN") || code.action == QLatin1String("EXP");
}

QList<VtecCode> vtecCodes(const CapAlert& alert)
{
    // Strings that do not parse as VTEC are dropped, so an alert whose VTEC is all unreadable
    // behaves as one without VTEC.
    QList<VtecCode> out;
    for (const QString& text : alert.vtec)
        if (auto code = parseVtec(text)) out << *code;
    return out;
}

// The event this message is about: of an upgrade, the new event, not the
// one it ends.
std::optional<VtecCode> mainVtec(const CapAlert& alert)
{
    const QList<VtecCode> codes = vtecCodes(alert);
    // Example: codes [UPG advisory, NEW warning] give the NEW warning; [CAN x, CON y] give CON y.
    for (const VtecCode& c : codes)
        if (!announcesTheEnd(c) && c.action != QLatin1String("UPG")) return c;
    // When every code ends or upgrades, e.g. [UPG a, CAN b], the first one (UPG a) still names the
    // event.
    if (codes.isEmpty()) return std::nullopt;
    return codes.first();
}

// A message that only ends events: a cancel, or VTEC saying so.
bool endsItsEvents(const CapAlert& alert)
{
    if (alert.messageType.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0) return true;
    const QList<VtecCode> codes = vtecCodes(alert);
    // An alert without VTEC that is not a Cancel never counts as ending: [CAN, EXP] gives true,
    // [CAN, CON] false.
    return !codes.isEmpty() && std::all_of(codes.begin(), codes.end(), announcesTheEnd);
}

QDateTime startOf(const CapAlert& alert)
{
    // An onset without an offset reads as invalid, so it falls back to effective just as an absent
    // onset does.
    const QDateTime onset = alertInstant(alert.onset);
    return onset.isValid() ? onset : alertInstant(alert.effective);
}

// When the alert is over: its end, else (a statement) its expiry.
QDateTime endOf(const CapAlert& alert)
{
    const QDateTime ends = alertInstant(alert.ends);
    return ends.isValid() ? ends : alertInstant(alert.expires);
}

bool sharesAZone(const CapAlert& a, const QStringList& zones)
{
    // False when either list is empty.
    return std::any_of(a.zones.begin(), a.zones.end(), [&](const QString& z) { return zones.contains(z); });
}

// An unreadable t gives the received text unchanged. A time on the hour drops its minutes ("6 PM"
// rather than "6:00 PM"); a date 0 to 5 days ahead gets only its weekday, one in the past or 6 or
// more days ahead also gets month and day.
QString whenText(const QDateTime& t, const QDateTime& now, const QTimeZone& zone, const QString& received)
{
    if (!t.isValid()) return received;
    const QDateTime local = t.toTimeZone(zone);
    const QString time =
        local.time().minute() == 0 ? local.toString(QStringLiteral("h AP")) : local.toString(QStringLiteral("h:mm AP"));
    // A weekday is plain only within the coming week.
    const qint64 days = now.toTimeZone(zone).date().daysTo(local.date());
    const QString day =
        days >= 0 && days < 6 ? local.toString(QStringLiteral("ddd")) : local.toString(QStringLiteral("ddd MMM d"));
    return day + ' ' + time;
}
} // namespace

// A text ending in Z or in an offset parses with that offset and is kept; one with neither parses
// as local time and is refused below.
QDateTime alertInstant(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    QDateTime out = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!out.isValid()) out = QDateTime::fromString(t, Qt::ISODate);
    // A time without an offset cannot be placed: the service always sends one.
    if (!out.isValid() || out.timeSpec() == Qt::LocalTime) return {};
    return out;
}

AlertLevel alertLevel(const CapAlert& alert)
{
    // VTEC significance decides when there is a code; any significance but W, A or Y (S, for one)
    // is a statement. Without VTEC the event name's ending decides, case-insensitively.
    if (const auto code = mainVtec(alert)) {
        if (code->significance == QLatin1String("W")) return AlertLevel::Warning;
        if (code->significance == QLatin1String("A")) return AlertLevel::Watch;
        if (code->significance == QLatin1String("Y")) return AlertLevel::Advisory;
        return AlertLevel::Statement;
    }
    const QString event = alert.event.trimmed();
    if (event.endsWith(QLatin1String("Warning"), Qt::CaseInsensitive)) return AlertLevel::Warning;
    if (event.endsWith(QLatin1String("Watch"), Qt::CaseInsensitive)) return AlertLevel::Watch;
    if (event.endsWith(QLatin1String("Advisory"), Qt::CaseInsensitive)) return AlertLevel::Advisory;
    return AlertLevel::Statement;
}

int severityRank(const QString& severity)
{
    static const QStringList order{QStringLiteral("Extreme"), QStringLiteral("Severe"), QStringLiteral("Moderate"),
                                   QStringLiteral("Minor")};
    // Trimmed, case-sensitive: "Severe" gives 1, while "severe", "Unknown" or an empty text give 4
    // and sort after "Minor".
    const qsizetype i = order.indexOf(severity.trimmed());
    return i < 0 ? int(order.size()) : int(i);
}

QString alertEventKey(const CapAlert& alert)
{
    // The prefix keeps a VTEC key from ever equalling a message id.
    if (const auto code = mainVtec(alert)) return QStringLiteral("vtec:") + code->eventKey();
    // The first message of the event is the earliest one it refers to.
    qsizetype first = -1;
    QDateTime firstSent;
    // The first reference is taken whatever its time; a later one replaces it only with a readable
    // time that is earlier, or readable where the held one is not. Example: sent times
    // [unreadable, 10:00, 09:00] pick index 2. A missing referencesSent entry reads as unreadable.
    for (qsizetype i = 0; i < alert.references.size(); ++i) {
        const QDateTime sent = alertInstant(alert.referencesSent.value(i));
        if (first < 0 || (sent.isValid() && (!firstSent.isValid() || sent < firstSent))) {
            first = i;
            firstSent = sent;
        }
    }
    // No references: the alert is its own event.
    return first >= 0 ? alert.references[first] : alert.id;
}

QList<CapAlert> activeAlerts(const QList<CapAlert>& alerts, const QStringList& zones, const QDateTime& now)
{
    // Messages that later messages replace or cancel, and events cancelled
    // in some zones as of some time.
    QSet<QString> replaced;
    // The event ended, the zones of the ending message, and when that message was sent.
    struct Ended {
        QString key;
        QStringList zones;
        QDateTime sent;
    };
    QList<Ended> ended;
    // Collected over the whole list before any filtering, because a replacing or cancelling
    // message can come anywhere in it.
    for (const CapAlert& a : alerts) {
        // A referenced message is dropped even when the message referring to it is itself left out
        // below (a cancel, or one for other zones).
        for (const QString& id : a.references) replaced.insert(id);
        for (const VtecCode& c : vtecCodes(a))
            if (announcesTheEnd(c)) ended.append({c.eventKey(), a.zones, alertInstant(a.sent)});
    }
    // What the order and the repeats are judged by, read once per alert.
    struct InForce {
        CapAlert alert;
        QDateTime start, end, sent;
        int severity = 0;
        AlertLevel level = AlertLevel::Statement;
    };
    QList<InForce> kept;
    for (const CapAlert& a : alerts) {
        // Messages that only end events are never shown themselves.
        if (replaced.contains(a.id) || endsItsEvents(a)) continue;
        if (!zones.isEmpty() && !sharesAZone(a, zones)) continue;
        const QDateTime end = endOf(a);
        // With neither ends nor expires readable, the alert has no end and stays in force.
        if (end.isValid() && end <= now) continue;
        const auto code = mainVtec(a);
        const QDateTime sent = alertInstant(a.sent);
        // Cancelled when an ending code has the same event key, shares a zone with this alert, and
        // was sent at or after it; an ending message with an unreadable time counts only if this
        // alert's time is unreadable too. Example: alert sent 10:00, CAN sent 09:00: not
        // cancelled.
        const bool cancelledLater = code && std::any_of(ended.begin(), ended.end(), [&](const Ended& e) {
                                        return e.key == code->eventKey() && sharesAZone(a, e.zones) &&
                                               (!sent.isValid() || (e.sent.isValid() && e.sent >= sent));
                                    });
        if (cancelledLater) continue;
        InForce item{a, startOf(a), end, sent, severityRank(a.severity), alertLevel(a)};
        // The same event said twice for the same zones and times (each
        // office segment its own message): the newer one only.
        const auto same = std::find_if(kept.begin(), kept.end(), [&](const InForce& o) {
            // Identical zone lists in the same order and the same raw ends text, not only the same
            // instants.
            return o.alert.event == a.event && o.alert.zones == a.zones && o.start == item.start &&
                   o.alert.ends == a.ends;
        });
        if (same != kept.end()) {
            // The kept copy is replaced only when its sent time is earlier; on equal times the
            // first one seen stays.
            if (same->sent < sent) *same = item;
            continue;
        }
        kept << item;
    }
    // Stable, so alerts equal on every key keep the service's order. Lower severity rank first,
    // then higher level: of two Severe alerts a Warning comes before an Advisory. Then a readable
    // start before none, earlier start, earlier end, event name.
    std::stable_sort(kept.begin(), kept.end(), [](const InForce& x, const InForce& y) {
        if (x.severity != y.severity) return x.severity < y.severity;
        if (x.level != y.level) return x.level > y.level;
        if (x.start.isValid() != y.start.isValid()) return x.start.isValid();
        if (x.start != y.start) return x.start < y.start;
        if (x.end != y.end) return x.end < y.end;
        return x.alert.event < y.alert.event;
    });
    QList<CapAlert> out;
    out.reserve(kept.size());
    for (const InForce& k : kept) out << k.alert;
    return out;
}

QString reflowedText(const QString& text)
{
    QString t = text;
    // Every kind of line break becomes a plain newline first, so splitting sees each break.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace('\r', '\n');
    const QStringList lines = t.split('\n');
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (i > 0) {
            // Example: lines "A", "B", "", "* C" give "A B\n\n* C": B joins A, the blank line
            // stays, and the list item keeps its own line. Lines are trimmed, so indentation is
            // lost.
            const bool joined = !line.isEmpty() && !lines[i - 1].trimmed().isEmpty() &&
                                !line.startsWith(QLatin1String("* ")) && !line.startsWith(QLatin1String("- "));
            out += joined ? QStringLiteral(" ") : QStringLiteral("\n");
        }
        out += line;
    }
    return out;
}

QString alertTimesText(const CapAlert& alert, const QDateTime& now, const QTimeZone& zone)
{
    const QDateTime start = startOf(alert);
    // The raw onset is chosen whenever it is not empty, even when it cannot be read.
    const QString startReceived = alert.onset.isEmpty() ? alert.effective : alert.onset;
    const QDateTime end = alertInstant(alert.ends);
    // The zone is named once, after the last time read, unless the two
    // differ (a change of daylight time between them).
    auto abbreviation = [&](const QDateTime& t) {
        return t.isValid() ? QStringLiteral(" ") + zoneAbbreviation(t.toTimeZone(zone)) : QString();
    };
    // An ends text that cannot be read still says "until" with the received text, and no zone name
    // because abbreviation gives nothing for an invalid time.
    const bool endSaid = !alert.ends.trimmed().isEmpty();
    const QString until = endSaid ? QStringLiteral("until ") + whenText(end, now, zone, alert.ends) + abbreviation(end)
                                  : QStringLiteral("until further notice");
    // Already begun, or no start given at all: only the end is said.
    if (start.isValid() && start <= now) return until;
    if (!start.isValid() && startReceived.trimmed().isEmpty()) return until;
    // The start names its zone when no end follows to name it, or when the two names differ, e.g.
    // a start in EST before an end in EDT.
    const QString startZone =
        !endSaid || !end.isValid() || abbreviation(start) != abbreviation(end) ? abbreviation(start) : QString();
    return QStringLiteral("from %1%2 %3").arg(whenText(start, now, zone, startReceived), startZone, until);
}

QString alertZoneName(const CapAlert& alert, const QString& zone)
{
    // The names come in the zones' order when there is one for each.
    const QStringList names = alert.areaDesc.split(QStringLiteral("; "));
    const qsizetype i = alert.zones.indexOf(zone);
    if (i < 0 || names.size() != alert.zones.size()) return {};
    return names[i].trimmed();
}

QString alertZonesText(const CapAlert& alert, const QStringList& watched)
{
    // Watched zones first in the alert's own order, then all others.
    QStringList order;
    for (const QString& z : alert.zones)
        if (watched.contains(z)) order << z;
    for (const QString& z : alert.zones)
        if (!order.contains(z)) order << z;
    // An alert without zone codes shows its area text as received.
    if (order.isEmpty()) return alert.areaDesc;
    constexpr int kNamed = 2;
    QStringList shown;
    // Example: five zones show two names (or codes without one) and " and 3 more zones".
    for (const QString& z : order.mid(0, kNamed)) {
        const QString name = alertZoneName(alert, z);
        shown << (name.isEmpty() ? z : name);
    }
    QString out = shown.join(QStringLiteral("; "));
    const qsizetype more = order.size() - shown.size();
    if (more == 1) out += QStringLiteral(" and 1 more zone");
    if (more > 1) out += QStringLiteral(" and %1 more zones").arg(more);
    return out;
}

} // namespace tw
