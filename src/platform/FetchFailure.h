#pragma once

#include <QString>

namespace tw {

// Why a fetch did not give a usable answer.
enum class FetchFailure {
    None,
    NoConnection, // no answer: host not found, no route, refused
    TimedOut,     // nothing arrived for too long, or the transfer took far too long
    HttpStatus,   // the server answered with an error status
    CutShort,     // the answer ended before it was whole (closed early, gzip stream unfinished)
    TooLarge,     // the answer passed the feed's size cap
    Unreadable,   // a whole answer the feed cannot read
    Superseded,   // a newer fetch replaced this one
    BadRedirect,  // sent on in a loop, or somewhere not followed (another scheme, https to http)
};

// True when the failure means the device could not reach the service (as
// opposed to a service that answered badly).
[[nodiscard]] inline bool isConnectionFailure(FetchFailure f)
{
    return f == FetchFailure::NoConnection || f == FetchFailure::TimedOut;
}

// A short name for logs, the command-line tool and tests.
[[nodiscard]] QString failureName(FetchFailure f);

// The failure in plain words for a screen; never the transport's own text.
[[nodiscard]] QString failureMessage(FetchFailure f, int status = 0);

} // namespace tw
