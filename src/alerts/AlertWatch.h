#pragma once

#include "AlertsAnswer.h"
#include "NotifiedAlerts.h"
#include "WatchedZones.h"
#include "platform/FetchFailure.h"
#include "platform/Notifier.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace tw {

class Platform;

// The alerts of the watched waters: one conditional request for every
// watched zone, at once and then every ten minutes while it runs, and again
// on waking from sleep. New and upgraded alerts are notified once.
class AlertWatch : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollSeconds = 10 * 60;

    explicit AlertWatch(Platform& platform, QObject* parent = nullptr);

    // Asks now for the watched zones' alerts (or the given ones); `done`
    // gets whether an answer, the service's or a kept one, was read.
    void poll(std::function<void(bool)> done = {});
    void pollZones(const QStringList& zones, std::function<void(bool)> done = {});
    // Until an answer was read: the watched waters' kept answer, from the
    // disk, without asking the service or notifying. True when the watch
    // has an answer.
    bool readKept();
    // Polls now, then every kPollSeconds and after the computer wakes.
    void start();
    [[nodiscard]] bool running() const { return m_timer.isActive(); }
    // Raise notifications for new and upgraded alerts (the window and the
    // command-line watch do; a plain listing does not).
    void setNotifying(bool on) { m_notifying = on; }

    [[nodiscard]] WatchedZones& watched() { return m_watched; }
    [[nodiscard]] const WatchedZones& watched() const { return m_watched; }
    // The zones of the last poll.
    [[nodiscard]] const QStringList& zones() const { return m_zones; }
    // The alerts in force now for those zones, strongest first.
    [[nodiscard]] QList<CapAlert> active() const;
    // Whether an answer was ever read; the last poll's failure (None: it
    // read the service's answer); when the alerts shown were fetched.
    [[nodiscard]] bool hasAnswer() const { return m_hasAnswer; }
    [[nodiscard]] FetchFailure failure() const { return m_failure; }
    [[nodiscard]] QDateTime fetchedAt() const { return m_fetchedAt; }
    // The alerts shown are a kept answer (offline, or the service's was bad).
    [[nodiscard]] bool fromKept() const { return m_fromKept; }
    [[nodiscard]] bool polling() const { return !m_running.isNull(); }
    // What the last poll notified (told of singly or in the summary).
    [[nodiscard]] const QList<CapAlert>& notified() const { return m_notified; }
    // What the last poll had to notify and could not (no notification
    // service): still owed, notified at a later poll.
    [[nodiscard]] const QList<CapAlert>& owed() const { return m_owed; }
    // The last poll found the record held by another process too long and
    // notified nothing.
    [[nodiscard]] bool recordBusy() const { return m_recordBusy; }
    // At most this many new alerts are notified singly in a poll; the rest
    // are told of in one summary.
    static constexpr int kNotifiedSingly = 3;

    // The request of a poll of `codes` (zone codes, each once).
    [[nodiscard]] static QUrl requestUrl(const QString& host, QStringList codes);
    // What a notification of `alert` says.
    [[nodiscard]] static QString notificationBody(const CapAlert& alert, const QStringList& watched);
    // The notification of `more` alerts beyond those notified singly.
    [[nodiscard]] static Notification summaryNotification(qsizetype more);

signals:
    void changed();

private:
    void take(const AlertsAnswer& answer, const QDateTime& fetchedAt, bool fromKept);
    void notifyNew();
    void checkForWake();

    Platform& m_platform;
    WatchedZones m_watched;
    NotifiedAlerts m_record;
    QStringList m_zones;
    QList<CapAlert> m_all;
    QList<CapAlert> m_notified;
    QList<CapAlert> m_owed;
    bool m_recordBusy = false;
    bool m_hasAnswer = false;
    bool m_fromKept = false;
    bool m_notifying = false;
    FetchFailure m_failure = FetchFailure::None;
    QDateTime m_fetchedAt;
    QPointer<QObject> m_running;
    QTimer m_timer;
    // Sleep shows as the wall clock running ahead of the monotonic one.
    QTimer m_wakeCheck;
    QElapsedTimer m_sinceCheck;
    QDateTime m_wallAtCheck;
};

} // namespace tw
