/*
 * Presents an AlertWatch it owns to a UI as lists of maps and texts, and tracks the screen's
 * state: whether it is showing, and which row is opened (m_opened, -1 for none). Each watch change
 * and a one-minute tick rebuild m_active, the list the rows, zone names and opened index all refer
 * to, so a row index is only meaningful against it. Edits to the watched zones poll at once; calls
 * from the forecast screen wait for m_settle and poll only when the watched codes differ from the
 * last poll's. An alert asked for by id stays wanted until an update brings it into the list.
 */
#include "AlertsScreen.h"

#include "ActiveAlerts.h"
#include "platform/Notifier.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "util/Text.h"

#include <QTimeZone>
#include <QVariantMap>

namespace tw {

namespace {
QString levelName(AlertLevel level)
{
    switch (level) {
    case AlertLevel::Warning:
        return QStringLiteral("warning");
    case AlertLevel::Watch:
        return QStringLiteral("watch");
    case AlertLevel::Advisory:
        return QStringLiteral("advisory");
    case AlertLevel::Statement:
        break;
    }
    return QStringLiteral("statement");
}

QString originText(WatchedZone::Origin origin)
{
    switch (origin) {
    case WatchedZone::Origin::LastPoint:
        return QStringLiteral("The last point's zone");
    case WatchedZone::Origin::Favourite:
        return QStringLiteral("Offshore favourite");
    case WatchedZone::Origin::Added:
        break;
    }
    return QStringLiteral("Added by you");
}

QString clockText(const QDateTime& t, const QDateTime& now)
{
    // Both sides use the system zone, so "today" is the local calendar day: the same day gives the
    // time only, another day adds the weekday.
    const QDateTime local = t.toTimeZone(QTimeZone::systemTimeZone());
    const bool today = local.date() == now.toTimeZone(QTimeZone::systemTimeZone()).date();
    return local.toString(today ? QStringLiteral("h:mm AP") : QStringLiteral("ddd h:mm AP"));
}
} // namespace

AlertsScreen::AlertsScreen(Platform& platform, QObject* parent)
    : QObject(parent), m_platform(platform), m_watch(platform, this)
{
    connect(&m_watch, &AlertWatch::changed, this, &AlertsScreen::update);
    // A click on a notification opens the screen.
    connect(&platform.notifier(), &Notifier::activated, this, &AlertsScreen::open);
    // Rebuilds the list each minute without polling, so alerts whose end has passed drop out and
    // the times texts follow the clock.
    m_tick.setInterval(60 * 1000);
    connect(&m_tick, &QTimer::timeout, this, &AlertsScreen::update);
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        // Fires once kSettleMs after the last restart; polls only when the watched codes differ
        // from the zones of the last poll.
        if (m_watch.watched().codes() != m_watch.zones()) m_watch.poll();
    });
}

void AlertsScreen::start()
{
    // Set before start, so the answer to the first poll is notified too.
    m_watch.setNotifying(true);
    m_watch.start();
    m_tick.start();
}

void AlertsScreen::update()
{
    m_active = m_watch.active();
    // An opened index past the end of the new list is closed.
    if (m_opened >= m_active.size()) {
        m_opened = -1;
        emit openedChanged();
    }
    emit changed();
    // A wanted alert is retried on each update while the screen shows.
    if (m_showing) openWanted();
}

QVariantList AlertsScreen::rows() const
{
    QVariantList out;
    const QDateTime now = m_platform.clock().now();
    for (const CapAlert& a : m_active) {
        QVariantMap row;
        // The service's texts made plain as they are shown; the id stays as received.
        row.insert(QStringLiteral("id"), a.id);
        row.insert(QStringLiteral("event"), plainText(a.event));
        row.insert(QStringLiteral("severity"),
                   a.severity.isEmpty() ? QStringLiteral("Unknown") : plainText(a.severity));
        row.insert(QStringLiteral("level"), levelName(alertLevel(a)));
        row.insert(QStringLiteral("zones"), plainText(alertZonesText(a, m_watch.zones())));
        row.insert(QStringLiteral("times"), plainText(alertTimesText(a, now, QTimeZone::systemTimeZone())));
        // Here the NWSheadline is preferred, and the headline used only without one.
        row.insert(QStringLiteral("headline"), plainText(a.nwsHeadline.isEmpty() ? a.headline : a.nwsHeadline));
        row.insert(QStringLiteral("description"), reflowedText(plainText(a.description, TextLines::Many)));
        row.insert(QStringLiteral("instruction"), reflowedText(plainText(a.instruction, TextLines::Many)));
        out << row;
    }
    return out;
}

bool AlertsScreen::offline() const
{
    // True after any failed poll with kept alerts shown, a bad answer as well as a lost
    // connection.
    return m_watch.hasAnswer() && m_watch.fromKept();
}

QString AlertsScreen::stateText() const
{
    // Empty when nothing is watched, nothing was read, or the alerts are the service's fresh
    // answer; then checkedText speaks instead.
    if (m_watch.zones().isEmpty() || !m_watch.hasAnswer()) return {};
    if (!m_watch.fromKept()) return {};
    const QString when = clockText(m_watch.fetchedAt(), m_platform.clock().now());
    if (isConnectionFailure(m_watch.failure()))
        return QStringLiteral("Offline: alerts as of %1. Ended ones are not shown.").arg(when);
    return QStringLiteral("The latest alerts could not be read: showing those of %1.").arg(when);
}

QString AlertsScreen::checkedText() const
{
    if (!m_watch.hasAnswer() || m_watch.fromKept()) return {};
    return QStringLiteral("Checked %1").arg(clockText(m_watch.fetchedAt(), m_platform.clock().now()));
}

QString AlertsScreen::emptyText() const
{
    if (m_watch.zones().isEmpty()) return QString::fromUtf8(kNothingWatched);
    if (!m_watch.hasAnswer()) {
        if (m_watch.polling()) return QStringLiteral("Checking for alerts…");
        // No answer yet, none being fetched and no failure: nothing to say.
        if (m_watch.failure() == FetchFailure::None) return {};
        return isConnectionFailure(m_watch.failure())
                   ? QString::fromUtf8(kNotReached)
                   : QStringLiteral("The weather service's answer could not be read, and no alerts are kept.");
    }
    return QString::fromUtf8(kNoneInForce);
}

QVariantList AlertsScreen::zones() const
{
    QVariantList out;
    for (const WatchedZone& z : m_watch.watched().all()) {
        QVariantMap row;
        row.insert(QStringLiteral("code"), z.code);
        // The user's name for the zone, else one an active alert gives, else empty.
        row.insert(QStringLiteral("name"), plainText(z.name.isEmpty() ? zoneName(z.code) : z.name));
        row.insert(QStringLiteral("origin"), z.known ? originText(z.origin) : QString::fromUtf8(kUnknownZone));
        row.insert(QStringLiteral("known"), z.known);
        row.insert(QStringLiteral("on"), z.on);
        row.insert(QStringLiteral("added"), z.added);
        // The last point's zone can be kept for when the next tap moves on.
        row.insert(QStringLiteral("keepable"), z.origin == WatchedZone::Origin::LastPoint && !z.added);
        out << row;
    }
    return out;
}

void AlertsScreen::open()
{
    // Polls only when the watched codes changed since the last poll; the zone list is re-announced
    // either way.
    if (m_watch.watched().codes() != m_watch.zones()) m_watch.poll();
    emit zonesChanged();
    if (m_showing) return;
    m_showing = true;
    emit showingChanged();
}

void AlertsScreen::openAlertById(const QString& id)
{
    // Matches the alert's own id or a later message referring to it, so an alert since updated
    // opens as its update; when not found now, update retries it.
    m_wanted = id;
    open();
    openWanted();
}

void AlertsScreen::openWanted()
{
    if (m_wanted.isEmpty()) return;
    for (qsizetype i = 0; i < m_active.size(); ++i) {
        const CapAlert& a = m_active.at(i);
        if (a.id == m_wanted || a.references.contains(m_wanted)) {
            m_wanted.clear();
            return openAlert(int(i));
        }
    }
}

void AlertsScreen::close()
{
    // Cleared so that a later update does not reopen the screen's alert.
    m_wanted.clear();
    if (m_opened != -1) {
        m_opened = -1;
        emit openedChanged();
    }
    if (!m_showing) return;
    m_showing = false;
    emit showingChanged();
}

void AlertsScreen::openAlert(int index)
{
    // Out of range or already opened: ignored, with no signal.
    if (index < 0 || index >= m_active.size() || index == m_opened) return;
    m_opened = index;
    emit openedChanged();
}

void AlertsScreen::back()
{
    if (m_opened == -1) return;
    m_opened = -1;
    emit openedChanged();
}

void AlertsScreen::refresh()
{
    m_watch.poll();
}

QString AlertsScreen::zoneName(const QString& code) const
{
    // A zone's name the user never gave: as an alert for it names it.
    for (const CapAlert& a : m_active)
        if (const QString name = alertZoneName(a, code); !name.isEmpty()) return name;
    return {};
}

void AlertsScreen::watchedMayHaveChanged()
{
    // Called at every change of the forecast screen: only the timer here,
    // the waters are compared when it fires.
    if (m_watch.running()) m_settle.start();
}

void AlertsScreen::setZoneOn(const QString& code, bool on)
{
    // setOn returning false means nothing changed: no signal, no poll.
    if (!m_watch.watched().setOn(code, on)) return;
    emit zonesChanged();
    m_watch.poll();
}

QString AlertsScreen::notAMarineZone(const QString& code)
{
    return QStringLiteral("%1 is not a marine zone.").arg(plainText(code));
}

QString AlertsScreen::addZone(const QString& code)
{
    // The name the screen shows for it, kept with it.
    const QString zone = WatchedZones::zoneCode(code);
    // An empty code means the text was not a zone code at all.
    if (zone.isEmpty()) return QString::fromUtf8(kNotAZone);
    QString name = zoneName(zone);
    // The name may be empty when no active alert names the zone; add returning false is reported
    // as not a marine zone, and an empty result means the zone was added.
    if (!m_watch.watched().add(zone, name)) return notAMarineZone(zone);
    emit zonesChanged();
    m_watch.poll();
    return {};
}

void AlertsScreen::removeZone(const QString& code)
{
    // Unknown codes are ignored without a signal or a poll.
    if (!m_watch.watched().remove(code)) return;
    emit zonesChanged();
    m_watch.poll();
}

} // namespace tw
