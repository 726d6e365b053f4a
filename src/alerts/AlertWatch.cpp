#include "AlertWatch.h"

#include "platform/AnswerCache.h"

#include "ActiveAlerts.h"
#include "platform/AnswerLimits.h"
#include "platform/FeedState.h"
#include "platform/HttpClient.h"
#include "platform/Notifier.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/ServiceUrl.h"
#include "platform/UserDefaults.h"
#include "util/Text.h"

#include <QDir>
#include <QLockFile>
#include <algorithm>

namespace tw {

namespace {
constexpr int kWakeCheckMs = 30 * 1000;
// More than this between the clocks, and the computer slept.
constexpr qint64 kSleptMs = 60 * 1000;
// How long a poll waits for another process to finish notifying.
constexpr int kRecordWaitMs = 15 * 1000;
const QString kShowAlerts = QStringLiteral("Show alerts");
} // namespace

AlertWatch::AlertWatch(Platform& platform, QObject* parent)
    : QObject(parent), m_platform(platform), m_watched(platform.defaults()),
      m_record(QDir(platform.dataDir()).filePath(QStringLiteral("alerts-notified.json")))
{
    m_timer.setInterval(kPollSeconds * 1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
    m_wakeCheck.setInterval(kWakeCheckMs);
    connect(&m_wakeCheck, &QTimer::timeout, this, &AlertWatch::checkForWake);
}

QUrl AlertWatch::requestUrl(const QString& host, QStringList codes)
{
    // Sorted, so that the same waters are the same request and its kept answer.
    codes.sort();
    return serviceUrl(host, QStringLiteral("/alerts/active"), QStringLiteral("zone=") + codes.join(','));
}

void AlertWatch::start()
{
    m_timer.start();
    m_sinceCheck.start();
    m_wallAtCheck = QDateTime::currentDateTimeUtc();
    m_wakeCheck.start();
    poll();
}

void AlertWatch::checkForWake()
{
    const qint64 monotonic = m_sinceCheck.restart();
    const QDateTime wall = QDateTime::currentDateTimeUtc();
    const qint64 wallMs = m_wallAtCheck.msecsTo(wall);
    m_wallAtCheck = wall;
    if (wallMs - monotonic > kSleptMs) {
        m_timer.start(); // the next regular poll ten minutes from this one
        poll();
    }
}

void AlertWatch::poll(std::function<void(bool)> done)
{
    pollZones(m_watched.codes(), std::move(done));
}

namespace {
// Zone codes checked and each once, in the order given.
QStringList cleanCodes(const QStringList& zones)
{
    QStringList codes;
    for (const QString& z : zones) {
        const QString code = WatchedZones::zoneCode(z);
        if (!code.isEmpty() && !codes.contains(code)) codes << code;
    }
    return codes;
}
} // namespace

bool AlertWatch::readKept()
{
    if (m_hasAnswer) return true;
    const QStringList codes = cleanCodes(m_watched.codes());
    AnswerCache* cache = m_platform.http().answerCache();
    if (codes.isEmpty() || !cache) return false;
    HttpRequest request{requestUrl(m_platform.settings().nwsApiHost, codes), {}, limits::kAlerts};
    request.keep = true;
    const auto kept = cache->find(HttpClient::keepKey(request));
    const auto parsed = kept ? parseAlertsAnswer(kept->body) : std::nullopt;
    if (!parsed) return false;
    // Read, not polled: nothing is notified from here.
    m_zones = codes;
    m_all = parsed->alerts;
    m_hasAnswer = true;
    m_fetchedAt = kept->fetchedAt;
    m_fromKept = true;
    emit changed();
    return true;
}

void AlertWatch::pollZones(const QStringList& zones, std::function<void(bool)> done)
{
    const QStringList codes = cleanCodes(zones);
    QObject* running = replaceFetchContext(m_running, this);
    if (codes != m_zones) {
        // Other waters: what was shown for the old ones no longer applies.
        m_all.clear();
        m_hasAnswer = false;
        m_fetchedAt = {};
        m_fromKept = false;
    }
    m_zones = codes;
    m_notified.clear();
    m_owed.clear();
    m_recordBusy = false;
    if (codes.isEmpty()) {
        // Nothing watched: nothing to ask.
        delete running;
        m_failure = FetchFailure::None;
        emit changed();
        if (done) done(true);
        return;
    }
    HttpRequest request{requestUrl(m_platform.settings().nwsApiHost, codes), {}, limits::kAlerts};
    request.keep = true;
    emit changed();
    m_platform.http().get(request, running, [this, running, done](const HttpResponse& answer) {
        FeedState read;
        const auto parsed = read.read(m_platform.http(), answer, parseAlertsAnswer);
        m_failure = read.fromKept() ? read.serviceFailure : read.failure;
        if (parsed) {
            take(*parsed, read.fromKept() ? read.keptFrom : m_platform.clock().now(), read.fromKept());
        } else if (!m_hasAnswer) {
            // A bad answer: the last good one stays, from the disk at start.
            if (const auto kept = m_platform.http().keptAnswerOf(answer))
                if (const auto old = parseAlertsAnswer(kept->body)) take(*old, kept->fetchedAt, true);
        } else if (m_failure != FetchFailure::None) {
            m_fromKept = true;
        }
        m_running.clear();
        running->deleteLater();
        emit changed();
        if (done) done(bool(parsed));
    });
}

void AlertWatch::take(const AlertsAnswer& answer, const QDateTime& fetchedAt, bool fromKept)
{
    m_all = answer.alerts;
    m_hasAnswer = true;
    m_fetchedAt = fetchedAt;
    m_fromKept = fromKept;
    if (m_notifying) notifyNew();
}

QList<CapAlert> AlertWatch::active() const
{
    return activeAlerts(m_all, m_zones, m_platform.clock().now());
}

QString AlertWatch::notificationBody(const CapAlert& alert, const QStringList& watched)
{
    const QString headline = alert.headline.isEmpty() ? alert.nwsHeadline : alert.headline;
    return plainText(alertZonesText(alert, watched)) + '\n' + plainText(headline);
}

Notification AlertWatch::summaryNotification(qsizetype more)
{
    return {more == 1 ? QStringLiteral("And 1 more alert in force")
                      : QStringLiteral("And %1 more alerts in force").arg(more),
            QStringLiteral("For your watched waters. The alerts screen lists them all."), kShowAlerts};
}

void AlertWatch::notifyNew()
{
    m_notified.clear();
    m_owed.clear();
    m_recordBusy = false;
    // Reading the record, notifying and recording are one step for every
    // process that shares the record: another one waits, then finds the
    // alerts recorded. A process killed inside the step leaves its lock
    // stale (taken over at once) and what it notified unrecorded: that is
    // notified again rather than lost.
    QLockFile lock(m_record.path() + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(kRecordWaitMs)) {
        // The alerts stay due: the next poll notifies them.
        m_recordBusy = true;
        return;
    }
    m_record.load();
    const QDateTime now = m_platform.clock().now();
    const QList<CapAlert> inForce = active();
    const QList<CapAlert> due = m_record.due(inForce);
    // The strongest few singly, the rest in one notification; each is
    // recorded only once the desktop has taken the notification that
    // tells of it, and stays owed until then.
    const qsizetype singly = std::min<qsizetype>(due.size(), kNotifiedSingly);
    for (qsizetype i = 0; i < singly; ++i) {
        const CapAlert& a = due[i];
        const bool told = m_platform.notifier().notify({plainText(a.event), notificationBody(a, m_zones), kShowAlerts});
        (told ? m_notified : m_owed) << a;
    }
    if (due.size() > singly) {
        const QList<CapAlert> rest = due.mid(singly);
        (m_platform.notifier().notify(summaryNotification(rest.size())) ? m_notified : m_owed) << rest;
    }
    (void)m_record.take(m_notified, now);
    m_record.remember(inForce, now);
    (void)m_record.save(now);
}

} // namespace tw
