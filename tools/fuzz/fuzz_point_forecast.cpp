/*
 * Parses arbitrary bytes as a point forecast, converts any creation date it finds at a
 * five-hour-behind offset, and also passes the raw text to the date conversion at offsets 0 and
 * +14 hours.
 */
#include "forecast/PointForecastParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const tw::PointForecastResult r = tw::parsePointForecast(bytes);
    if (r.fields.creationDate) (void)tw::makeUTCDate(*r.fields.creationDate, -5 * 3600);
    // The creation-time layout check on arbitrary text, and odd offsets.
    const QString text = QString::fromUtf8(bytes);
    (void)tw::makeUTCDate(text, 0);
    (void)tw::makeUTCDate(text, 14 * 3600);
    return 0;
}
