#pragma once

#include "HttpClient.h"

#include <QHash>
#include <QString>
#include <functional>

namespace tw {

// Which of a service's places (bases, hosts) answered last. A service that
// moved answers at the new place; the old one is kept as a fallback, and
// whichever answers is asked first for the rest of the session.
class ServiceBases {
public:
    // The place to try first, of `count`.
    [[nodiscard]] int first(const QString& service, int count) const;
    void answered(const QString& service, int index) { m_first.insert(service, index); }
    // The order to try `count` places in: the one that answered last, then
    // the others in their own order.
    [[nodiscard]] QList<int> order(const QString& service, int count) const;

    // Whether a failed request is worth asking of the service's next place:
    // an error status, a redirect we do not follow, a host that cannot be
    // found or refuses. Not a timeout (a slow link would only wait twice as
    // long), and nothing while offline.
    [[nodiscard]] static bool worthAnotherPlace(const HttpResponse& r, bool offline);

private:
    QHash<QString, int> m_first;
};

// Asks `make(index)` of each of the service's `count` places in order until
// one answers (a whole 2xx answer or a 304). `done` gets that answer, or when
// every place failed the first place's failure (with the kept answer of
// whichever place had one).
void getFromPlaces(HttpClient& http, ServiceBases& bases, const QString& service, int count,
                   std::function<HttpRequest(int index)> make, QObject* context,
                   std::function<void(const HttpResponse&)> done);

} // namespace tw
