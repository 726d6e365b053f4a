#include "TideRecord.h"

#include "util/Age.h"

namespace tw {

TideRecord::TideRecord(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

QString TideRecord::ageText(const QDateTime& now) const
{
    if (source == QLatin1String("device")) return QStringLiteral("tides computed on this device");
    if (source == QLatin1String("kept")) return offlineText(fetchedAt, now);
    return agoText(QStringLiteral("tides fetched"), fetchedAt, now);
}

void TideRecord::cancel()
{
    delete m_fetch;
}

} // namespace tw
