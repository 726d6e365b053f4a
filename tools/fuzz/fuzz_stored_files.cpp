// The files a user's machine keeps: the deployment's settings, the user
// defaults (a damaged one is salvaged entry by entry) and the kept answers.
#include "platform/AnswerCache.h"
#include "platform/JsonSalvage.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    tw::Settings settings;
    (void)tw::Settings::loadText(bytes, QStringLiteral("fuzz.json"), &settings);
    bool damaged = false;
    const auto entries = tw::FileUserDefaults::readEntries(bytes, &damaged);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) (void)it.value().value.toString();
    (void)tw::salvageJsonObjectMembers(bytes);
    if (const auto kept = tw::AnswerCache::decode(QStringLiteral("k"), bytes)) (void)kept->body.size();
    return 0;
}
