/*
 * Tries each of a service's places in turn, starting from the one that last answered, and
 * remembers whichever answers. getFromPlaces builds a shared Attempt holding the order and hands
 * it to askNext. askNext asks one place and, on a failure worth retrying, calls itself again from
 * that request's completion. The Attempt keeps the position and the first failure across those
 * asynchronous steps, and ServiceBases keeps the place that answered for the next call.
 */
#include "ServiceBases.h"

#include "Log.h"

#include <QPointer>
#include <memory>

namespace tw {

int ServiceBases::first(const QString& service, int count) const
{
    const int i = m_first.value(service, 0);
    // A remembered index outside 0..count-1, as after the number of places shrank, falls back to
    // place 0.
    return i >= 0 && i < count ? i : 0;
}

QList<int> ServiceBases::order(const QString& service, int count) const
{
    QList<int> out;
    if (count <= 0) return out;
    const int head = first(service, count);
    out << head;
    // With count 3 and place 2 remembered, the order is 2, 0, 1.
    for (int i = 0; i < count; ++i)
        if (i != head) out << i;
    return out;
}

bool ServiceBases::worthAnotherPlace(const HttpResponse& r, bool offline)
{
    if (offline) return false;
    return r.failure == FetchFailure::HttpStatus || r.failure == FetchFailure::BadRedirect ||
           r.failure == FetchFailure::NoConnection;
}

namespace {

struct Attempt {
    QList<int> order;
    int next = 0;
    std::optional<HttpResponse> firstFailure;
};

void askNext(HttpClient& http, ServiceBases& bases, const QString& service, std::function<HttpRequest(int)> make,
             QPointer<QObject> context, bool guarded, std::function<void(const HttpResponse&)> done,
             std::shared_ptr<Attempt> attempt)
{
    if (guarded && !context) return;
    // The position is advanced before asking, so the completion can tell whether any place is
    // left.
    const int index = attempt->order.at(attempt->next++);
    http.get(make(index), context,
             [&http, &bases, service, make, context, guarded, done, attempt, index](const HttpResponse& r) {
                 if (r.ok() || r.notModified) {
                     bases.answered(service, index);
                     return done(r);
                 }
                 if (!attempt->firstFailure) {
                     attempt->firstFailure = r;
                 } else if (!attempt->firstFailure->kept && r.kept) {
                     attempt->firstFailure->kept = r.kept;
                 }
                 const bool another =
                     attempt->next < attempt->order.size() && ServiceBases::worthAnotherPlace(r, http.offline());
                 if (!another) return done(*attempt->firstFailure);
                 qCDebug(lcHttp) << service << "did not answer at place" << index << "; trying the next";
                 askNext(http, bases, service, make, context, guarded, done, attempt);
             });
}

} // namespace

void getFromPlaces(HttpClient& http, ServiceBases& bases, const QString& service, int count,
                   std::function<HttpRequest(int index)> make, QObject* context,
                   std::function<void(const HttpResponse&)> done)
{
    auto attempt = std::make_shared<Attempt>();
    // At least one place is asked, even when count is zero or negative.
    attempt->order = bases.order(service, std::max(1, count));
    askNext(http, bases, service, std::move(make), QPointer<QObject>(context), context != nullptr, std::move(done),
            attempt);
}

} // namespace tw
