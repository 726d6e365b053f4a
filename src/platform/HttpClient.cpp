#include "HttpClient.h"

#include "Log.h"
#include "Settings.h"
#include "Version.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <memory>

namespace tw {

NetworkHttpClient::NetworkHttpClient(const Settings& settings, QObject* parent)
    : HttpClient(parent), m_nam(new QNetworkAccessManager(this)),
      m_timeoutMs(settings.httpTimeoutSeconds * 1000), m_userAgent(makeUserAgent(settings.supportAddress)),
      m_settings(settings)
{
    m_nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QByteArray NetworkHttpClient::makeUserAgent(const QString& supportAddress)
{
    return QByteArrayLiteral("Tidewren/") + QByteArray(kTidewrenVersion) + " (" + supportAddress.toUtf8() + ")";
}

void NetworkHttpClient::get(const HttpRequest& request, QObject* context, Completion done)
{
    const QUrl target = m_settings.rewrite(request.url);
    QNetworkRequest req(target);
    req.setHeader(QNetworkRequest::UserAgentHeader, m_userAgent);
    // No Accept-Encoding of our own: Qt then asks for gzip and inflates it.
    if (request.range)
        req.setRawHeader("Range", QByteArrayLiteral("bytes=") + QByteArray::number(request.range->first) + '-' +
                                      QByteArray::number(request.range->second));
    // Gives up when nothing arrives for this long...
    req.setTransferTimeout(m_timeoutMs);

    const qint64 index = appendLog(HttpLogEntry{request.url, target, QDateTime::currentDateTimeUtc()});
    qCDebug(lcHttp) << "GET" << request.url.toString(QUrl::RemoveQuery);

    QNetworkReply* reply = m_nam->get(req);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // ...and when the whole transfer takes more than four times as long.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    auto timedOut = std::make_shared<bool>(false);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        reply->abort();
    });
    deadline->start(m_timeoutMs * 4);

    QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    QObject::connect(reply, &QNetworkReply::finished, this,
                     [this, reply, guard, guarded, done = std::move(done), clock, timedOut, index]() {
                         reply->deleteLater();
                         HttpResponse r;
                         r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                         r.body = reply->readAll();
                         const auto err = reply->error();
                         r.timedOut = *timedOut || err == QNetworkReply::OperationCanceledError ||
                                      err == QNetworkReply::TimeoutError;
                         // An HTTP error status with a body is an answer, not a transport error.
                         if (err != QNetworkReply::NoError && (r.status == 0 || r.timedOut)) {
                             r.error = r.timedOut ? QStringLiteral("The request timed out.") : reply->errorString();
                             r.status = r.timedOut ? 0 : r.status;
                         }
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
                             entry->elapsedMs = clock->elapsed();
                             entry->status = r.status;
                             entry->bytes = r.body.size();
                         }
                         if (guarded && !guard) return;
                         if (done) done(r);
                     });
}

} // namespace tw
