#include "TideRecord.h"

#include "HarmonicsFile.h"
#include "TideCharts.h"
#include "TideEvents.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"
#include "util/Age.h"

namespace tw {

TideRecord::TideRecord(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

QString TideRecord::ageText(const QDateTime& now) const
{
    if (source == QLatin1String("device")) return QStringLiteral("tides computed on this device");
    if (source == QLatin1String("kept")) return offlineText(fetchedAt, now);
    return agoText(QStringLiteral("tides fetched"), fetchedAt, now);
}

QDateTime TideRecord::stationNow() const
{
    if (station != m_zoneStation) {
        m_zoneStation = station;
        m_zone =
            station.isEmpty() ? std::nullopt : HarmonicsFile::at(m_platform.settings().harmonicsFile).timeZone(station);
    }
    return tideStationNow(m_platform.clock().now(), m_zone, m_platform.clock().offsetFromUtc());
}

QString TideRecord::stationTimeText() const
{
    const QDateTime now = stationNow();
    const QString zone = now.timeZoneAbbreviation();
    // A bare offset ("UTC-05:00") says less than the plain words.
    if (zone.isEmpty() || zone.startsWith(QLatin1String("UTC")) || zone.startsWith(QLatin1String("GMT")))
        return QStringLiteral("Times are local at the station");
    return QStringLiteral("Times are ") + zone + QStringLiteral(" at the station");
}

QVariantList TideRecord::todaysEventRows() const
{
    if (!events) return {};
    return tideEventRows(tideEventsOfDay(tideEventsOf(*events), stationNow().toString(QStringLiteral("yyyy-MM-dd"))));
}

QString TideRecord::nextTideText() const
{
    if (!events) return {};
    const QDateTime now = stationNow();
    const std::optional<TidePrediction> next = nextTideEvent(tideEventsOf(*events), now);
    return next ? tw::nextTideText(*next, now) : QString();
}

void TideRecord::cancel()
{
    delete m_fetch;
}

} // namespace tw
