// Tides computed from constants and dates the bytes choose: nothing may
// crash, hang or read past the tables.
#include "tides/HarmonicTides.h"

#include <QtEndian>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {
// Hands out values from the input front to back; once the bytes run out each call returns a fixed
// default, so an input of any length still builds a whole station.
struct Reader {
    const uint8_t* p;
    size_t left;
    float f()
    {
        float v = 0;
        // With fewer than four bytes left they stay unread and the value is 0.
        if (left >= sizeof v) {
            std::memcpy(&v, p, sizeof v);
            p += sizeof v;
            left -= sizeof v;
        }
        // NaN and infinities become 0, so only finite values reach the station.
        return std::isfinite(v) ? v : 0;
    }
    int i(int lo, int hi)
    {
        if (!left) return lo;
        // One byte maps into lo..hi inclusive: for i(-300, 300) a byte of 255 gives -300 + 255 %
        // 601 = -45. Because a byte is at most 255, a range wider than 256 never reaches its top.
        const int v = lo + int(*p) % (hi - lo + 1);
        ++p;
        --left;
        return v;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader r{data, size};
    tw::HarmonicStation s;
    s.timeZone = QStringLiteral("America/New_York");
    s.firstYear = 2000 + r.i(0, 40);
    s.datum = r.f();
    // Up to four constituents, each with up to three years of equilibrium and node-factor values,
    // a count that need not match the years the dates span.
    const int count = r.i(0, 4);
    const int years = r.i(0, 3);
    for (int c = 0; c < count; ++c) {
        tw::HarmonicConstituent k;
        // fmod keeps the sign and bounds speed within ±100 and amplitude within ±50.
        k.speed = std::fmod(double(r.f()), 100.0);
        k.amplitude = std::fmod(double(r.f()), 50.0);
        k.phase = r.f();
        for (int y = 0; y < years; ++y) {
            k.equilibrium.append(r.f());
            k.nodeFactor.append(r.f());
        }
        s.constituents.append(k);
    }
    s.subordinate = r.i(0, 1) == 1;
    s.highTimeAddMinutes = r.i(-300, 300);
    s.lowTimeAddMinutes = r.i(-300, 300);
    s.highLevelMultiply = r.f();
    s.lowLevelMultiply = r.f();
    // Any month may get a day up to 31, giving dates such as 20230231 that do not exist, and begin
    // may fall after end.
    const QString begin = QStringLiteral("%1%2%3")
                              .arg(2000 + r.i(0, 45))
                              .arg(r.i(1, 12), 2, 10, QChar('0'))
                              .arg(r.i(1, 31), 2, 10, QChar('0'));
    const QString end = QStringLiteral("%1%2%3")
                            .arg(2000 + r.i(0, 45))
                            .arg(r.i(1, 12), 2, 10, QChar('0'))
                            .arg(r.i(1, 31), 2, 10, QChar('0'));
    (void)tw::harmonicPredictions(s, begin, end);
    // Extremes start at a multiple of 30 days after the epoch, at most 255 of them, and span 0 to
    // 3 days.
    const qint64 from = qint64(r.i(0, 255)) * 86400 * 30;
    (void)tw::harmonicExtremes(s, from, from + qint64(r.i(0, 3)) * 86400);
    return 0;
}
