#include "forecast/ZoneForecastParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)tw::parseZoneForecast(bytes);
    // With the marker in front, every input reaches the period cutting.
    (void)tw::parseZoneForecast(QByteArray(tw::kZoneUpdateMarker) + bytes);
    return 0;
}
