/*
 * Tracks service icon addresses through Missing, Loading, Ready and Failed, and fetches them
 * through the platform's HTTP client. An address that is loading, ready or failed is not fetched
 * again. request asks state first, then starts a fetch. The fetch's callback moves the address out
 * of m_loading and into m_failed, or into m_bytes followed by arrived. Only m_bytes is read from
 * image threads, so only it is guarded by m_bytesLock.
 */
#include "PeriodIcons.h"

#include "PeriodIconArt.h"

#include "platform/AnswerLimits.h"
#include "platform/FeedState.h"
#include "platform/HttpClient.h"
#include "platform/Openers.h"
#include "platform/Platform.h"

namespace tw {

PeriodIcons::PeriodIcons(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

PeriodIcons::State PeriodIcons::state(const QString& address) const
{
    // An icon drawn in code is ready at once and never touches m_bytes.
    if (PeriodIconArt::of(address)) return State::Ready;
    {
        const QMutexLocker lock(&m_bytesLock);
        if (m_bytes.contains(address)) return State::Ready;
    }
    if (m_loading.contains(address)) return State::Loading;
    if (m_failed.contains(address)) return State::Failed;
    return State::Missing;
}

PeriodIcons::State PeriodIcons::request(const QString& address)
{
    if (const State known = state(address); known != State::Missing) return known;
    const QUrl url(address, QUrl::StrictMode);
    // An address from the service is fetched only when it is a web address.
    if (!Openers::isSafeLink(url)) {
        m_failed.insert(address);
        return State::Failed;
    }
    {
        const QMutexLocker lock(&m_bytesLock);
        // At 200 kept icons, all of them are dropped together before a new fetch. Dropped
        // addresses become Missing again and are fetched anew on their next request.
        if (m_bytes.size() >= kMostIcons) m_bytes.clear();
    }
    m_loading.insert(address);
    // An icon's address names its picture for good: once kept, it is shown
    // without asking again, offline too.
    HttpRequest request{url, {}, limits::kIcon};
    request.keep = true;
    request.immutable = true;
    m_platform.http().get(request, this, [this, address](const HttpResponse& answer) {
        m_loading.remove(address);
        FeedState read;
        // An empty body counts as a failure, like a failed request.
        const auto bytes = read.read(m_platform.http(), answer, [](const QByteArray& body) {
            return body.isEmpty() ? std::nullopt : std::optional<QByteArray>(body);
        });
        if (!bytes) {
            m_failed.insert(address);
            return;
        }
        {
            const QMutexLocker lock(&m_bytesLock);
            m_bytes.insert(address, *bytes);
        }
        emit arrived(address);
    });
    return State::Loading;
}

QByteArray PeriodIcons::bytes(const QString& address) const
{
    const QMutexLocker lock(&m_bytesLock);
    return m_bytes.value(address);
}

QString PeriodIcons::imageSource(const QString& address)
{
    // Percent-encoding also encodes '/', so the whole address stays one image id. addressOfImageId
    // reverses it.
    return QStringLiteral("image://periodicons/") + QString::fromLatin1(QUrl::toPercentEncoding(address));
}

QString PeriodIcons::addressOfImageId(const QString& id)
{
    return QUrl::fromPercentEncoding(id.toLatin1());
}

} // namespace tw
