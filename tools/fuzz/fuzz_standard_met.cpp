/*
 * Runs arbitrary bytes through the standard-met parser and report builder, then passes the first
 * 64 bytes, read as Latin-1, to the feet conversion and to every field of the date builder.
 */
#include "buoy/BuoyObservations.h"
#include "buoy/StandardMetParser.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)tw::parseStandardMet(bytes);
    (void)tw::standardMetReports(bytes, 13, false);
    // The conversions on whatever text arrives.
    const QString text = QString::fromLatin1(bytes.left(64));
    (void)tw::BuoyObservations::convertMetersToFeet(text);
    (void)tw::BuoyObservations::makeUTCDate(text, text, text, text, text);
    return 0;
}
