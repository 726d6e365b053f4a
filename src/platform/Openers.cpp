#include "Openers.h"

namespace tw {

bool Openers::isSafeLink(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool RecordingOpeners::openInBrowser(const QUrl& url)
{
    if (!isSafeLink(url)) return false;
    m_opened.append(url);
    emit didOpen(url);
    return true;
}

bool RecordingOpeners::openInStore(const QUrl& url)
{
    return openInBrowser(url);
}

} // namespace tw
