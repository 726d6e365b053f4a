/*
 * Decodes arbitrary bytes as tide predictions and reads the sizes of two fields of each prediction
 * taken from the result.
 */
#include "tides/TidePredictions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonObject doc = tw::decodeTidePredictions(bytes);
    for (const tw::TidePrediction& p : tw::predictionsOf(doc)) (void)(p.t.size() + p.v.size());
    return 0;
}
