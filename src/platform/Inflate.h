#pragma once

#include <QByteArray>

namespace tw {

enum class InflateResult {
    Ok,        // every member ended properly
    Truncated, // the stream stopped before its end
    Corrupt,   // not a gzip or zlib stream, or a broken one
    TooLarge,  // the output passed the cap
};

// Inflates a gzip (or zlib) body into *out, never writing more than
// `maxOut` bytes: a small bomb cannot grow into memory.
[[nodiscard]] InflateResult inflateBody(const QByteArray& in, qint64 maxOut, QByteArray* out);

} // namespace tw
