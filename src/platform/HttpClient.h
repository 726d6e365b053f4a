#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <optional>

#include "AnswerCache.h"
#include "FetchFailure.h"
#include "ServiceUrl.h"

class QNetworkAccessManager;
class QTimer;

namespace tw {

struct Settings;

struct HttpRequest {
    QUrl url; // the public service URL; the client applies the service prefix
    // Byte range [first, last] of the body, for reading only the head of a file.
    std::optional<QPair<qint64, qint64>> range;
    // The most bytes the answer may have, on the wire and once inflated; a
    // larger answer is aborted and fails as TooLarge.
    qint64 maxBytes = kDefaultMaxBytes;
    // Other than a plain GET of a public service: the method, extra headers
    // (never logged), a body, and whether the service prefix applies.
    QByteArray method = "GET";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool rewrite = true;
    // Keep the last good answer on disk: later requests ask whether it is
    // still current, and a request that cannot reach the service gets it back
    // (HttpResponse::kept). The feed says when an answer is good (keep()).
    bool keep = false;
    // A second key the answer is also kept under, to stand in offline when
    // its own URL has no kept answer (a feed whose URL moves on with time,
    // kept per station as well).
    QString keepAs;
    // Of a kept request: the URL names its answer for good (an image that
    // never changes), so a kept answer is given back without asking.
    bool immutable = false;
    // Of a public data service: past a small burst, its host is asked at
    // a steady pace (Settings::requestsPerHostPerSecond). The operator's own
    // servers (the backend, a tile layer) are not paced.
    bool paced = true;
    // Set by the client on the one request it sends again when a busy
    // service said when to come back (429 or 503 with Retry-After).
    bool retried = false;
    // Set by the client: how many redirects led to this request.
    int redirects = 0;

    static constexpr qint64 kDefaultMaxBytes = 8 * 1024 * 1024;
};

struct HttpResponse {
    int status = 0;  // HTTP status, 0 when no answer arrived
    QByteArray body; // decoded (gzip removed); empty after a transport failure
    // Why the request failed; None for a whole answer with a 2xx status.
    FetchFailure failure = FetchFailure::None;
    QString error; // the transport's own words, for logs only; empty when an answer arrived
    bool timedOut = false;
    // The whole size of the resource: from Content-Range on a 206 answer,
    // the body's size on another answer, -1 when unknown.
    qint64 totalSize = -1;
    // The body travelled compressed (gzip or deflate) and was inflated here:
    // the service compresses this answer when asked.
    bool compressed = false;
    // Validators of this answer, for asking later whether it changed.
    QByteArray etag;
    QByteArray lastModified;

    // Of a kept request: the service said the kept answer is still current
    // (a 304) and this is that answer.
    bool notModified = false;
    // Of a kept request that could not reach the service: the last good
    // answer, if there is one. The failure stays.
    std::optional<KeptAnswer> kept;
    // Set by orKept(): this is the kept answer, from the service at keptAt.
    bool fromKept = false;
    QDateTime keptAt;
    QString keepKey;   // empty when the request was not kept
    QString keepUrl;   // the URL it was asked of
    QString keepAlias; // as HttpRequest::keepAs

    // A whole answer with a 2xx status.
    [[nodiscard]] bool ok() const { return failure == FetchFailure::None && status >= 200 && status < 300; }
    // This answer, or the kept one in its place when the service could not
    // be reached.
    [[nodiscard]] HttpResponse orKept() const;
};

struct HttpLogEntry {
    QUrl url;    // as asked for, before the prefix rewrite
    QUrl sentTo; // after it
    QDateTime started;
    qint64 elapsedMs = -1; // -1 while running
    int status = 0;
    qint64 bytes = 0;     // body bytes received (decoded)
    qint64 wireBytes = 0; // body bytes that travelled (before inflating)
    FetchFailure failure = FetchFailure::None;
};

// Asynchronous GET. The completion runs later on the main thread, exactly
// once, unless `context` is destroyed first: then the transfer is aborted
// and the completion never runs. Kept requests go through the answer cache
// when there is one; offline, nothing goes out at all.
//
// What a feed owes its callers: build the URL with every inserted text
// encoded, give the request a size cap, check `ok()` (transport, whole body
// and status) before parsing, and end its own operation exactly once.
class HttpClient : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void(const HttpResponse&)>;
    using QObject::QObject;

    void get(const HttpRequest& request, QObject* context, Completion done);
    // The feed read this answer of a kept request well: it becomes the kept
    // one. Nothing happens for an answer that came from the cache.
    void keep(const HttpResponse& response);

    // The cache of kept answers (not owned; none: nothing is kept) and the
    // clock that dates them.
    void setAnswerCache(AnswerCache* cache, std::function<QDateTime()> now);
    [[nodiscard]] AnswerCache* answerCache() const { return m_answers; }
    // Offline: no request goes out; each fails as NoConnection, with its
    // kept answer.
    void setOffline(bool offline) { m_offline = offline; }
    [[nodiscard]] bool offline() const { return m_offline; }

    // The kept answer of a kept request's response (its own, else its
    // alias's), whatever the service said; none when nothing is kept.
    [[nodiscard]] std::optional<KeptAnswer> keptAnswerOf(const HttpResponse& response) const;

    // The key a kept request's answer is filed under.
    [[nodiscard]] static QString keepKey(const HttpRequest& request);

    // Requests asked for that have not gone out yet: held back for a busy
    // service or to keep the pace with one host.
    [[nodiscard]] virtual int held() const { return 0; }
    // A request is held or on its way.
    [[nodiscard]] bool busy() const
    {
        return held() > 0 ||
               std::any_of(m_log.cbegin(), m_log.cend(), [](const HttpLogEntry& e) { return e.elapsedMs < 0; });
    }

    // The newest requests, oldest first (at most kLogSize).
    [[nodiscard]] const QList<HttpLogEntry>& log() const { return m_log; }
    void clearLog()
    {
        m_logBase += m_log.size();
        m_log.clear();
    }
    static constexpr qsizetype kLogSize = 1000;

protected:
    // Sends one request over the transport.
    virtual void send(const HttpRequest& request, QObject* context, Completion done) = 0;

    // Appends an entry and returns its number, for logEntry().
    qint64 appendLog(const HttpLogEntry& e)
    {
        if (m_log.size() >= kLogSize) {
            m_log.remove(0, kLogSize / 2);
            m_logBase += kLogSize / 2;
        }
        m_log.append(e);
        return m_logBase + m_log.size() - 1;
    }
    // The entry of that number, if it is still kept.
    HttpLogEntry* logEntry(qint64 number)
    {
        const qint64 i = number - m_logBase;
        return i >= 0 && i < m_log.size() ? &m_log[i] : nullptr;
    }

    QList<HttpLogEntry> m_log;
    qint64 m_logBase = 0;

private:
    [[nodiscard]] QDateTime now() const;
    // Completes with `r` from the event loop, unless `context` is gone.
    void answerLater(QObject* context, Completion done, const HttpResponse& r);
    [[nodiscard]] std::optional<KeptAnswer> standIn(const std::optional<KeptAnswer>& own, const QString& alias) const;

    AnswerCache* m_answers = nullptr;
    std::function<QDateTime()> m_now;
    bool m_offline = false;
};

class NetworkHttpClient final : public HttpClient {
    Q_OBJECT
public:
    NetworkHttpClient(const Settings& settings, QObject* parent = nullptr);

    [[nodiscard]] QByteArray userAgent() const { return m_userAgent; }
    static QByteArray makeUserAgent(const QString& supportAddress);
    // Seconds a Retry-After value asks to wait (a number of seconds or an
    // HTTP date, from `now`); none when it says neither.
    static std::optional<qint64> retryAfterSeconds(const QByteArray& value, const QDateTime& now);
    // The longest such wait the client sits out before asking once more,
    // and the longest it leaves a busy service alone.
    static constexpr qint64 kMostRetryWaitSeconds = 60;
    // Requests one host may get at once before the pace of
    // Settings::requestsPerHostPerSecond holds the rest back.
    static constexpr int kBurst = 4;
    // A busy service that does not say when to come back is left alone
    // for this long, doubled at each busy answer in a row.
    static constexpr qint64 kFirstBackOffSeconds = 2;
    // The most redirects one request follows; one more is a loop.
    static constexpr int kMostRedirects = 5;

    [[nodiscard]] int held() const override;

protected:
    void send(const HttpRequest& request, QObject* context, Completion done) override;

private:
    // A request waiting for its host's turn.
    struct Held {
        HttpRequest request;
        QPointer<QObject> context;
        const QObject* contextKey = nullptr; // to find it once the context is gone
        Completion done;
        quint64 load = 0;  // when its context first asked: a newer load goes first
        quint64 order = 0; // within a load, first come first served
    };
    struct HostPace {
        qint64 due = 0;       // when the host's next request is due at the steady pace (ms)
        qint64 busyUntil = 0; // when a busy host may be asked again (ms)
        int busyAnswers = 0;  // busy answers in a row
        QList<Held> held;
        QTimer* timer = nullptr; // wakes the queue at the next turn
    };
    // Sends now or holds the request until its host may be asked.
    void sendInTurn(const HttpRequest& request, QObject* context, Completion done);
    // Sends the host's held requests whose turn has come, newest load first,
    // and sets the timer for the next.
    void serveHost(const QString& host);
    void transmit(const HttpRequest& request, QObject* context, Completion done);
    // When a request to the host may go out (ms on m_clock), and taking that turn.
    [[nodiscard]] qint64 turnAt(const HostPace& h, bool paced) const;
    void takeTurn(HostPace& h, qint64 at, bool paced);
    // The host answered busy; `toldSeconds` is its Retry-After, if any.
    void leaveAlone(const QString& host, std::optional<qint64> toldSeconds);
    // The load a context belongs to: numbered when it first asks.
    quint64 loadOf(QObject* context);
    // A context is gone: its held requests are dropped, never sent.
    void forget(const QObject* context);
    // The request a redirect answer sends on to, if it may be followed.
    [[nodiscard]] std::optional<HttpRequest> redirectOf(const HttpRequest& request, int status, const QUrl& sentTo,
                                                        const QByteArray& location) const;

    QNetworkAccessManager* m_nam;
    int m_timeoutMs;
    QByteArray m_userAgent;
    const Settings& m_settings;
    QHash<QString, HostPace> m_hosts;
    QHash<const QObject*, quint64> m_loads;
    quint64 m_lastLoad = 0;
    quint64 m_lastOrder = 0;
    QElapsedTimer m_clock;
};

} // namespace tw
