/*
 * Parses arbitrary bytes as a feature answer, then reads as text the four attributes the zone
 * lookup asks for and every attribute key the parse produced.
 */
#include "zones/FeatureAnswer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const tw::FeatureAnswer a = tw::parseFeatureAnswer(bytes);
    // Every attribute the zone lookup reads, as text.
    for (const char* key : {"name", "id", "url", "zoneurl"}) (void)a.text(key);
    for (auto it = a.attributes.cbegin(); it != a.attributes.cend(); ++it) (void)a.text(it.key().toUtf8().constData());
    return 0;
}
