#include "buoy/LightstationParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)tw::parseLightstations(bytes);
    // With the heading in front, every input reaches the bulletin cutting.
    (void)tw::parseLightstations(QByteArray(tw::kLightstationHeading) + bytes);
    return 0;
}
