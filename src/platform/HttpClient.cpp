#include "HttpClient.h"

#include "Inflate.h"
#include "Log.h"
#include "Settings.h"
#include "platform/Version.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <memory>

namespace tw {

namespace {

// What one transfer has gathered so far.
struct Transfer {
    QElapsedTimer clock;
    QByteArray raw; // body bytes as they travelled
    bool timedOut = false;
    bool tooLarge = false;
};

bool isNetworkLayerError(QNetworkReply::NetworkError e)
{
    // 1..199: connection, TLS, proxy; 301..399: the HTTP protocol itself
    // (a reply that breaks off or cannot be decoded). 201..299 and 401..499
    // only mirror an HTTP status that did arrive.
    const int code = int(e);
    return (code >= 1 && code < 200) || (code >= 301 && code < 400);
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Whether an answer of this status has a body at all. A 304 (or a 204) may
// announce a length, that of the answer it stands for, and sends nothing.
bool hasBody(int status)
{
    return status >= 200 && status != 204 && status != 304;
}

void finishResponse(HttpResponse& r, QNetworkReply* reply, const Transfer& t, qint64 maxBytes)
{
    const auto err = reply->error();
    const bool headersArrived = r.status != 0;
    if (t.tooLarge) {
        r.failure = FetchFailure::TooLarge;
        r.error = QStringLiteral("The answer passed its size cap of %1 bytes.").arg(maxBytes);
    } else if (t.timedOut || err == QNetworkReply::TimeoutError || err == QNetworkReply::OperationCanceledError) {
        // Our own aborts set their flag; any other cancel is Qt's transfer timeout.
        r.failure = FetchFailure::TimedOut;
        r.error = QStringLiteral("The request timed out.");
    } else if (err == QNetworkReply::TooManyRedirectsError || err == QNetworkReply::InsecureRedirectError ||
               (isRedirect(r.status) && isNetworkLayerError(err))) {
        // A loop, or a redirect the transport refused to follow (another
        // scheme, https to http): the answer never came, nor was it cut.
        r.failure = FetchFailure::BadRedirect;
        r.error = reply->errorString();
    } else if (isNetworkLayerError(err) && !(err == QNetworkReply::ProtocolInvalidOperationError && r.status == 400)) {
        // (Qt reports a plain 400 answer as an invalid protocol operation.)
        r.failure = headersArrived ? FetchFailure::CutShort : FetchFailure::NoConnection;
        r.error = reply->errorString();
    } else if (headersArrived && hasBody(r.status)) {
        // A Content-Length the body did not reach is a cut answer, whatever
        // the transport said.
        bool known = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && t.raw.size() < announced) {
            r.failure = FetchFailure::CutShort;
            r.error = QStringLiteral("The answer ended after %1 of %2 bytes.").arg(t.raw.size()).arg(announced);
        }
    }
    if (r.failure != FetchFailure::None) {
        r.timedOut = r.failure == FetchFailure::TimedOut;
        if (r.failure != FetchFailure::CutShort) r.status = 0;
        return;
    }

    r.etag = reply->rawHeader("ETag");
    r.lastModified = reply->rawHeader("Last-Modified");
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate") {
        r.compressed = true;
        switch (inflateBody(t.raw, maxBytes, &r.body)) {
        case InflateResult::Ok:
            break;
        case InflateResult::Truncated:
            r.failure = FetchFailure::CutShort;
            r.error = QStringLiteral("The compressed answer ended before its end.");
            break;
        case InflateResult::Corrupt:
            r.failure = FetchFailure::Unreadable;
            r.error = QStringLiteral("The compressed answer could not be inflated.");
            break;
        case InflateResult::TooLarge:
            r.failure = FetchFailure::TooLarge;
            r.error = QStringLiteral("The inflated answer passed its size cap of %1 bytes.").arg(maxBytes);
            break;
        }
    } else {
        r.body = t.raw;
    }
    if (r.failure == FetchFailure::None && (r.status < 200 || r.status >= 300)) r.failure = FetchFailure::HttpStatus;
}

// The kept answer's status, body and validators as the answer's own.
void takeKept(HttpResponse& r, const KeptAnswer& kept)
{
    r.status = kept.status;
    r.body = kept.body;
    r.totalSize = kept.totalSize;
    r.compressed = kept.compressed;
    r.etag = kept.etag;
    r.lastModified = kept.lastModified;
}

} // namespace

HttpResponse HttpResponse::orKept() const
{
    if (!kept || !isConnectionFailure(failure)) return *this;
    HttpResponse r;
    takeKept(r, *kept);
    r.fromKept = true;
    r.keptAt = kept->fetchedAt;
    r.keepKey = keepKey;
    return r;
}

QString HttpClient::keepKey(const HttpRequest& request)
{
    QString key = QString::fromUtf8(request.url.toEncoded());
    if (request.range) key += QStringLiteral(" bytes=%1-%2").arg(request.range->first).arg(request.range->second);
    return key;
}

void HttpClient::setAnswerCache(AnswerCache* cache, std::function<QDateTime()> now)
{
    m_answers = cache;
    m_now = std::move(now);
}

QDateTime HttpClient::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTimeUtc();
}

std::optional<KeptAnswer> HttpClient::standIn(const std::optional<KeptAnswer>& own, const QString& alias) const
{
    // This URL's answer, else the alias's (read only when it is needed).
    if (own || alias.isEmpty() || !m_answers) return own;
    return m_answers->find(alias);
}

std::optional<KeptAnswer> HttpClient::keptAnswerOf(const HttpResponse& response) const
{
    if (!m_answers || response.keepKey.isEmpty()) return std::nullopt;
    return standIn(m_answers->find(response.keepKey), response.keepAlias);
}

void HttpClient::answerLater(QObject* context, Completion done, const HttpResponse& r)
{
    QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    QTimer::singleShot(0, this, [guard, guarded, done = std::move(done), r] {
        if ((guarded && !guard) || !done) return;
        done(r);
    });
}

void HttpClient::get(const HttpRequest& request, QObject* context, Completion done)
{
    const bool kept = request.keep && m_answers;
    const QString key = kept ? keepKey(request) : QString();
    std::optional<KeptAnswer> answer = kept ? m_answers->find(key) : std::nullopt;
    if (m_offline) {
        HttpLogEntry entry{request.url, QUrl(), QDateTime::currentDateTimeUtc()};
        entry.elapsedMs = 0;
        entry.failure = FetchFailure::NoConnection;
        appendLog(entry);
        HttpResponse r;
        r.failure = FetchFailure::NoConnection;
        r.error = QStringLiteral("Offline: nothing is sent.");
        if (kept) r.kept = standIn(answer, request.keepAs);
        r.keepKey = key;
        return answerLater(context, std::move(done), r);
    }
    if (!kept) return send(request, context, std::move(done));

    HttpRequest conditional = request;
    // Only the same URL can be asked whether it changed.
    const QString url = QString::fromUtf8(request.url.toEncoded());
    if (request.immutable && answer && answer->url == url) {
        HttpResponse r;
        takeKept(r, *answer);
        r.notModified = true;
        r.keepKey = key;
        r.keepUrl = url;
        return answerLater(context, std::move(done), r);
    }
    if (answer && answer->url == url) {
        if (!answer->etag.isEmpty()) conditional.headers.append({"If-None-Match", answer->etag});
        if (!answer->lastModified.isEmpty()) conditional.headers.append({"If-Modified-Since", answer->lastModified});
    }
    send(conditional, context,
         [this, key, url, alias = request.keepAs, answer, done = std::move(done)](const HttpResponse& sent) {
             HttpResponse r = sent;
             r.keepKey = key;
             r.keepUrl = url;
             r.keepAlias = alias;
             if (r.status == 304 && answer && answer->url == url &&
                 (r.failure == FetchFailure::None || r.failure == FetchFailure::HttpStatus)) {
                 // Still current: the kept answer, confirmed now.
                 KeptAnswer confirmed = *answer;
                 confirmed.fetchedAt = now();
                 if (!sent.etag.isEmpty()) confirmed.etag = sent.etag;
                 if (!sent.lastModified.isEmpty()) confirmed.lastModified = sent.lastModified;
                 r.failure = FetchFailure::None;
                 takeKept(r, confirmed);
                 r.notModified = true;
                 if (m_answers) {
                     (void)m_answers->store(key, confirmed);
                     if (!alias.isEmpty()) (void)m_answers->store(alias, confirmed);
                 }
             } else if (isConnectionFailure(r.failure)) {
                 r.kept = standIn(answer, alias);
             }
             if (done) done(r);
         });
}

void HttpClient::keep(const HttpResponse& response)
{
    if (!m_answers || response.keepKey.isEmpty() || response.fromKept || response.notModified || !response.ok()) return;
    KeptAnswer a;
    a.url = response.keepUrl;
    a.status = response.status;
    a.body = response.body;
    a.totalSize = response.totalSize;
    a.compressed = response.compressed;
    a.etag = response.etag;
    a.lastModified = response.lastModified;
    a.fetchedAt = now();
    (void)m_answers->store(response.keepKey, a);
    if (!response.keepAlias.isEmpty()) (void)m_answers->store(response.keepAlias, a);
}

NetworkHttpClient::NetworkHttpClient(const Settings& settings, QObject* parent)
    : HttpClient(parent), m_nam(new QNetworkAccessManager(this)), m_timeoutMs(settings.httpTimeoutSeconds * 1000),
      m_userAgent(makeUserAgent(settings.supportAddress)), m_settings(settings)
{
    // Redirects are followed here, each hop in its host's turn (see redirectOf).
    m_nam->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_clock.start();
}

QByteArray NetworkHttpClient::makeUserAgent(const QString& supportAddress)
{
    return QByteArrayLiteral("Tidewren/") + QByteArray(kTidewrenVersion) + " (" + supportAddress.toUtf8() + ")";
}

void NetworkHttpClient::send(const HttpRequest& request, QObject* context, Completion done)
{
    sendInTurn(request, context, std::move(done));
}

qint64 NetworkHttpClient::turnAt(const HostPace& h, bool paced) const
{
    // A small burst goes at once (a tap asks a few things of one service),
    // then one request per interval: a schedule per host.
    qint64 at = std::max(m_clock.elapsed(), h.busyUntil);
    const int rate = paced ? m_settings.requestsPerHostPerSecond : 0;
    if (rate > 0) at = std::max(at, h.due - (kBurst - 1) * (1000 / rate));
    return at;
}

void NetworkHttpClient::takeTurn(HostPace& h, qint64 at, bool paced)
{
    const int rate = paced ? m_settings.requestsPerHostPerSecond : 0;
    if (rate > 0) h.due = std::max(h.due, at) + 1000 / rate;
}

void NetworkHttpClient::leaveAlone(const QString& host, std::optional<qint64> toldSeconds)
{
    HostPace& h = m_hosts[host];
    const qint64 seconds = toldSeconds
                               ? std::min(*toldSeconds, kMostRetryWaitSeconds)
                               : std::min(kFirstBackOffSeconds << std::min(h.busyAnswers, 6), kMostRetryWaitSeconds);
    ++h.busyAnswers;
    h.busyUntil = std::max(h.busyUntil, m_clock.elapsed() + seconds * 1000);
    qCDebug(lcHttp) << "leaving" << host << "alone for" << seconds << "s";
}

int NetworkHttpClient::held() const
{
    int n = 0;
    for (const HostPace& h : m_hosts) n += int(h.held.size());
    return n;
}

quint64 NetworkHttpClient::loadOf(QObject* context)
{
    if (!context) return 0;
    const auto known = m_loads.constFind(context);
    if (known != m_loads.cend()) return *known;
    connect(context, &QObject::destroyed, this, [this](QObject* gone) { forget(gone); });
    return m_loads[context] = ++m_lastLoad;
}

void NetworkHttpClient::forget(const QObject* context)
{
    m_loads.remove(context);
    for (HostPace& h : m_hosts) h.held.removeIf([context](const Held& held) { return held.contextKey == context; });
}

void NetworkHttpClient::sendInTurn(const HttpRequest& request, QObject* context, Completion done)
{
    const QString host = request.url.host();
    m_hosts[host].held.append(Held{request, context, context, std::move(done), loadOf(context), ++m_lastOrder});
    serveHost(host);
}

void NetworkHttpClient::serveHost(const QString& host)
{
    for (;;) {
        HostPace& h = m_hosts[host];
        if (h.held.isEmpty()) return;
        // The newest load's requests go before an older load's leftovers.
        const auto next = std::min_element(h.held.begin(), h.held.end(), [](const Held& a, const Held& b) {
            return a.load != b.load ? a.load > b.load : a.order < b.order;
        });
        const qint64 at = turnAt(h, next->request.paced);
        const qint64 wait = at - m_clock.elapsed();
        if (wait > 0) {
            if (!h.timer) {
                h.timer = new QTimer(this);
                h.timer->setSingleShot(true);
                h.timer->setTimerType(Qt::PreciseTimer);
                connect(h.timer, &QTimer::timeout, this, [this, host] { serveHost(host); });
            }
            h.timer->start(int(std::min<qint64>(wait, std::numeric_limits<int>::max())));
            return;
        }
        takeTurn(h, at, next->request.paced);
        Held held = std::move(*next);
        h.held.erase(next);
        // (A context gone unnoticed has nobody to answer.)
        if (held.contextKey && !held.context) continue;
        transmit(held.request, held.context, std::move(held.done));
    }
}

std::optional<HttpRequest> NetworkHttpClient::redirectOf(const HttpRequest& request, int status, const QUrl& sentTo,
                                                         const QByteArray& location) const
{
    if (request.redirects >= kMostRedirects || location.trimmed().isEmpty()) return std::nullopt;
    const QUrl to = sentTo.resolved(QUrl::fromEncoded(location.trimmed()));
    const QString scheme = to.scheme().toLower();
    // Only the web's own schemes, and never from https down to http.
    if (!to.isValid() || to.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    if (sentTo.scheme().toLower() == QLatin1String("https") && scheme == QLatin1String("http")) return std::nullopt;
    HttpRequest next = request;
    next.redirects = request.redirects + 1;
    // Back under the service prefix: the service's own address, so the hop
    // is paced and logged as the service's.
    QString prefix = m_settings.servicePrefix;
    while (prefix.endsWith(QLatin1Char('/'))) prefix.chop(1);
    const QString target = QString::fromUtf8(to.toEncoded());
    if (request.rewrite && !prefix.isEmpty() && target.startsWith(prefix + QLatin1Char('/'))) {
        next.url = QUrl::fromEncoded(
            (request.url.scheme() + QStringLiteral("://") + target.mid(prefix.size() + 1)).toUtf8(), QUrl::StrictMode);
        if (!next.url.isValid() || next.url.host().isEmpty()) return std::nullopt;
    } else {
        next.url = to;
        next.rewrite = false;
    }
    // A 303, and a 301 or 302 after a POST, is followed by a GET; 307 and
    // 308 keep the method and the body.
    if ((status == 303 && request.method != "HEAD") || ((status == 301 || status == 302) && request.method == "POST")) {
        next.method = "GET";
        next.body.clear();
    }
    return next;
}

void NetworkHttpClient::transmit(const HttpRequest& request, QObject* context, Completion done)
{
    const QUrl target = request.rewrite ? m_settings.rewrite(request.url) : request.url;
    QNetworkRequest req(target);
    for (const auto& [name, value] : request.headers) req.setRawHeader(name, value);
    req.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    // Asking for gzip ourselves keeps Qt from inflating: we inflate with a
    // cap, and can tell a compressed stream that stops early.
    req.setRawHeader("Accept-Encoding", "gzip");
    if (request.range)
        req.setRawHeader("Range", QByteArrayLiteral("bytes=") + QByteArray::number(request.range->first) + '-' +
                                      QByteArray::number(request.range->second));
    // Gives up when nothing arrives for this long...
    req.setTransferTimeout(m_timeoutMs);

    const qint64 index = appendLog(HttpLogEntry{request.url, target, QDateTime::currentDateTimeUtc()});
    qCDebug(lcHttp) << request.method << request.url.toString(QUrl::RemoveQuery);

    QNetworkReply* reply =
        request.method == "GET" ? m_nam->get(req) : m_nam->sendCustomRequest(req, request.method, request.body);
    auto transfer = std::make_shared<Transfer>();
    transfer->clock.start();
    const qint64 maxBytes = std::max<qint64>(1, request.maxBytes);

    auto tooLarge = [reply, transfer] {
        transfer->tooLarge = true;
        reply->abort();
    };
    // An announced length past the cap is refused before its body travels.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, maxBytes, tooLarge] {
        bool known = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > maxBytes) tooLarge();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer, maxBytes, tooLarge] {
        transfer->raw += reply->readAll();
        if (transfer->raw.size() > maxBytes) tooLarge();
    });

    // ...and when the whole transfer takes more than four times as long.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, transfer] {
        transfer->timedOut = true;
        reply->abort();
    });
    deadline->start(m_timeoutMs * 4);

    // A context that goes away takes its transfer with it: nothing more is
    // downloaded for an answer nobody waits for.
    QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    // (A reply that has already ended has nothing left to abort.)
    if (context)
        QObject::connect(context, &QObject::destroyed, reply, [reply] {
            // (One that already failed is ending on its own: aborting it
            // would report its error twice.)
            if (!reply->isFinished() && reply->error() == QNetworkReply::NoError) reply->abort();
        });

    QObject::connect(
        reply, &QNetworkReply::finished, this,
        [this, request, reply, guard, guarded, done = std::move(done), transfer, index, maxBytes]() mutable {
            reply->deleteLater();
            if (reply->isOpen() && !transfer->tooLarge) transfer->raw += reply->readAll();
            HttpResponse r;
            r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            finishResponse(r, reply, *transfer, maxBytes);
            r.totalSize = r.body.size();
            if (r.status == 206) {
                // "bytes FIRST-LAST/TOTAL"
                const QByteArray range = reply->rawHeader("Content-Range");
                const qsizetype slash = range.lastIndexOf('/');
                bool ok = false;
                const qint64 total = slash < 0 ? -1 : range.mid(slash + 1).trimmed().toLongLong(&ok);
                r.totalSize = ok ? total : -1;
            }
            if (HttpLogEntry* entry = logEntry(index)) {
                entry->elapsedMs = transfer->clock.elapsed();
                entry->status = r.status;
                entry->bytes = r.body.size();
                entry->wireBytes = transfer->raw.size();
                entry->failure = guarded && !guard ? FetchFailure::Superseded : r.failure;
            }
            if (r.failure != FetchFailure::None)
                qCDebug(lcHttp) << "failed" << reply->url().toString(QUrl::RemoveQuery) << failureName(r.failure)
                                << r.error;
            if (isRedirect(r.status) && !(guarded && !guard)) {
                // Each hop is a request of its own: it waits for its host's
                // turn like any other, and a loop ends after kMostRedirects.
                if (auto next = redirectOf(request, r.status, reply->url(), reply->rawHeader("Location"))) {
                    qCDebug(lcHttp) << "redirected" << r.status << "to" << next->url.toString(QUrl::RemoveQuery);
                    return sendInTurn(*next, guard, std::move(done));
                }
                const int status = r.status;
                r = HttpResponse{};
                r.failure = FetchFailure::BadRedirect;
                r.error =
                    QStringLiteral("A redirect (%1) that is not followed: a loop, or to another scheme.").arg(status);
                if (HttpLogEntry* entry = logEntry(index)) entry->failure = r.failure;
            }
            const QString host = request.url.host();
            if (r.status == 429 || r.status == 503) {
                const auto told = retryAfterSeconds(reply->rawHeader("Retry-After"), QDateTime::currentDateTimeUtc());
                leaveAlone(host, told);
                // A busy service that says when to come back is asked once
                // more then, if that is soon enough.
                if (told && *told <= kMostRetryWaitSeconds && !request.retried && !(guarded && !guard)) {
                    HttpRequest again = request;
                    again.retried = true;
                    qCDebug(lcHttp) << "asked to wait" << *told << "s:" << reply->url().toString(QUrl::RemoveQuery);
                    return sendInTurn(again, guard, std::move(done));
                }
            } else if (r.status != 0) {
                m_hosts[host].busyAnswers = 0;
            }
            if (guarded && !guard) return;
            if (done) done(r);
        });
}

std::optional<qint64> NetworkHttpClient::retryAfterSeconds(const QByteArray& value, const QDateTime& now)
{
    const QByteArray v = value.trimmed();
    if (v.isEmpty() || v.size() > 64) return std::nullopt;
    if (std::all_of(v.cbegin(), v.cend(), [](char c) { return c >= '0' && c <= '9'; })) {
        if (v.size() > 9) return std::nullopt; // far beyond any wait we sit out
        return v.toLongLong();
    }
    // An HTTP date names its zone "GMT"; the mail form Qt reads wants an offset.
    QString date = QString::fromLatin1(v);
    if (date.endsWith(QLatin1String(" GMT"))) date.replace(date.size() - 3, 3, QStringLiteral("+0000"));
    const QDateTime at = QDateTime::fromString(date, Qt::RFC2822Date);
    if (!at.isValid()) return std::nullopt;
    return std::max<qint64>(0, now.secsTo(at));
}

} // namespace tw
