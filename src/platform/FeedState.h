#pragma once

#include "HttpClient.h"

#include <QDateTime>

#include <optional>
#include <utility>

namespace tw {

// How a feed's last read of a kept request went. While the service is out
// of reach the kept answer stands in for it; an answer the feed reads well is
// accepted, and only then does it become the kept one.
struct FeedState {
    FetchFailure failure = FetchFailure::None; // None: there is an answer to read
    int status = 0;                            // the service's status; 0 without one
    // Of a kept answer standing in: why the service's own is not there.
    FetchFailure serviceFailure = FetchFailure::None;
    // When the accepted answer was fetched, if it is the kept one.
    QDateTime keptFrom;

    [[nodiscard]] bool fromKept() const { return keptFrom.isValid(); }

    // The answer to read: the service's, or the kept one in its place.
    [[nodiscard]] HttpResponse take(const HttpResponse& answer);
    // `taken` was read well: it becomes the kept answer.
    void accept(HttpClient& http, const HttpResponse& taken);

    // Takes the answer, reads its body with `parse` (empty when unreadable)
    // and accepts it when it reads.
    template <typename Parse> auto read(HttpClient& http, const HttpResponse& answer, Parse&& parse)
    {
        const HttpResponse taken = take(answer);
        decltype(std::forward<Parse>(parse)(taken.body)) value;
        if (failure != FetchFailure::None) return value;
        value = std::forward<Parse>(parse)(taken.body);
        if (value)
            accept(http, taken);
        else
            failure = FetchFailure::Unreadable;
        return value;
    }
};

} // namespace tw
