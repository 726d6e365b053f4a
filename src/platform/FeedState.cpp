/*
 * Picks the answer a feed reads, the service's or a kept one, and keeps it once read.
 */
#include "FeedState.h"

namespace tw {

HttpResponse FeedState::take(const HttpResponse& answer)
{
    HttpResponse taken = answer.orKept();
    *this = {};
    status = taken.status;
    failure = taken.ok() ? FetchFailure::None : taken.failure;
    if (taken.fromKept) serviceFailure = answer.failure;
    return taken;
}

void FeedState::accept(HttpClient& http, const HttpResponse& taken)
{
    failure = FetchFailure::None;
    http.keep(taken);
    keptFrom = taken.fromKept ? taken.keptAt : QDateTime();
}

} // namespace tw
