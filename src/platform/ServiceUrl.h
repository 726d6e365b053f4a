#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

namespace tw {

// https://HOST/PATH?QUERY of a public service; `path` and `query` are given
// percent-encoded.
[[nodiscard]] QUrl serviceUrl(const QString& host, const QString& path, const QString& query = {});
// Text from a service or the user as one encoded path segment: it cannot
// climb out of its folder or add a query.
[[nodiscard]] QString pathSegment(const QString& text);
// A new context for a fetch's completions, replacing (and so dropping the
// results of) the one in `slot`.
QObject* replaceFetchContext(QPointer<QObject>& slot, QObject* owner);

} // namespace tw
