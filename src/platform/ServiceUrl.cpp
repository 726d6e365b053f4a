/*
 * Builds https addresses of public services, encodes text as a single path segment, and swaps the
 * context object that fetch completions hang on.
 */
#include "ServiceUrl.h"

namespace tw {

QUrl serviceUrl(const QString& host, const QString& path, const QString& query)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host);
    url.setPath(path, QUrl::StrictMode);
    // An empty query leaves no trailing '?'.
    if (!query.isEmpty()) url.setQuery(query, QUrl::StrictMode);
    return url;
}

QString pathSegment(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QObject* replaceFetchContext(QPointer<QObject>& slot, QObject* owner)
{
    delete slot;
    slot = new QObject(owner);
    return slot;
}

} // namespace tw
