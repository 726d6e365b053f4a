#include "offshore/ProductTime.h"
#include "util/Age.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)tw::readTextProduct(bytes);
    const QString text = QString::fromUtf8(bytes);
    const auto issued = tw::productIssueTime(text);
    if (issued) (void)tw::ageText(*issued, issued->addSecs(3600));
    // Behind a header-shaped start, the numbers and the zone are what vary.
    (void)tw::productIssueTime(QStringLiteral("241 PM ") + text);
    return 0;
}
