/*
 * Parses arbitrary bytes as a wave bulletin once for each source's last-line limit, dating the
 * entries of every bulletin that parses.
 */
#include "wavemodel/WaveBulletinParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (int last : {tw::kFirstSourceLastLine, tw::kSecondSourceLastLine})
        if (const auto b = tw::parseWaveBulletin(bytes, last)) (void)tw::datedWaveEntries(*b);
    return 0;
}
