/*
 * Inflates a gzip or zlib body through zlib in 16 KiB chunks, appending each chunk only while the
 * total stays within maxOut and resetting the stream for each further gzip member; any result but
 * Ok leaves *out empty.
 */
#include "Inflate.h"

#include <zlib.h>

namespace tw {

InflateResult inflateBody(const QByteArray& in, qint64 maxOut, QByteArray* out)
{
    out->clear();
    z_stream s{};
    // 15 + 32: a gzip or zlib header, detected.
    if (inflateInit2(&s, 15 + 32) != Z_OK) return InflateResult::Corrupt;
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    s.avail_in = uInt(in.size());
    char chunk[16384];
    InflateResult result = InflateResult::Truncated;
    while (true) {
        s.next_out = reinterpret_cast<Bytef*>(chunk);
        s.avail_out = sizeof chunk;
        const int rc = inflate(&s, Z_NO_FLUSH);
        const qint64 produced = qint64(sizeof chunk) - s.avail_out;
        // Checked before appending, so *out never passes the cap: 16384 bytes out, cap 20000, 8000
        // more produced gives 24384 and TooLarge.
        if (out->size() + produced > maxOut) {
            result = InflateResult::TooLarge;
            break;
        }
        out->append(chunk, produced);
        if (rc == Z_STREAM_END) {
            if (s.avail_in == 0) {
                result = InflateResult::Ok;
                break;
            }
            // Another gzip member follows.
            if (inflateReset(&s) != Z_OK) {
                result = InflateResult::Corrupt;
                break;
            }
            continue;
        }
        // Z_OK with no input left and nothing produced means zlib waits for bytes that never come.
        if (rc == Z_BUF_ERROR || (rc == Z_OK && s.avail_in == 0 && produced == 0)) {
            result = InflateResult::Truncated; // input used up before the end
            break;
        }
        if (rc != Z_OK) {
            result = InflateResult::Corrupt;
            break;
        }
    }
    inflateEnd(&s);
    if (result != InflateResult::Ok) out->clear();
    return result;
}

} // namespace tw
