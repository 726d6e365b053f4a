/*
 * Turns each fetch failure into a short name for logs and a plain message for a screen.
 */
#include "FetchFailure.h"

namespace tw {

QString failureName(FetchFailure f)
{
    switch (f) {
    case FetchFailure::None:
        return QStringLiteral("none");
    case FetchFailure::NoConnection:
        return QStringLiteral("noConnection");
    case FetchFailure::TimedOut:
        return QStringLiteral("timedOut");
    case FetchFailure::HttpStatus:
        return QStringLiteral("httpStatus");
    case FetchFailure::CutShort:
        return QStringLiteral("cutShort");
    case FetchFailure::TooLarge:
        return QStringLiteral("tooLarge");
    case FetchFailure::Unreadable:
        return QStringLiteral("unreadable");
    case FetchFailure::Superseded:
        return QStringLiteral("superseded");
    case FetchFailure::BadRedirect:
        return QStringLiteral("badRedirect");
    }
    // Every enumerator returns above, so only a value outside the enum, such as one cast from an
    // integer, gets here; it reads as none.
    return QStringLiteral("none");
}

QString failureMessage(FetchFailure f, int status)
{
    switch (f) {
    case FetchFailure::None:
    // Neither a success nor a replaced fetch has anything to show, so both give an empty string.
    case FetchFailure::Superseded:
        return {};
    case FetchFailure::NoConnection:
        return QStringLiteral("No connection \u2014 showing nothing new. Check your connection and try again.");
    case FetchFailure::TimedOut:
        return QStringLiteral("No answer in time \u2014 showing nothing new. The connection may be slow or down; "
                              "try again.");
    case FetchFailure::HttpStatus:
        // A status of 0 means none arrived: 503 gives "(HTTP 503)", while 0 gives the message with
        // no number.
        return status > 0 ? QStringLiteral("The service answered with an error (HTTP %1). Try again later.").arg(status)
                          : QStringLiteral("The service answered with an error. Try again later.");
    case FetchFailure::CutShort:
        return QStringLiteral("The answer was cut off before it was complete. Try again.");
    case FetchFailure::TooLarge:
        return QStringLiteral("The service sent far more than expected; it was not read. Try again later.");
    case FetchFailure::Unreadable:
        return QStringLiteral("The service's answer could not be read. Try again later.");
    case FetchFailure::BadRedirect:
        return QStringLiteral("The service sent the request on to a place that is not followed. Try again later.");
    }
    // As in failureName, only an out-of-range value gets here, and it gets an empty message.
    return {};
}

} // namespace tw
