/*
 * Derives what the tide screens show from the documents a record holds: how old the tides are, the
 * station's clock and zone names, a day's highs and lows, and the next tide. The station's time
 * zone comes from the harmonics file and is cached per station in two mutable fields, so the const
 * readers can call stationZone again and again cheaply. Where no zone is known, the texts fall
 * back to "local" or "station time" wording, and the clock falls back to the device's UTC offset.
 */
#include "TideRecord.h"

#include "HarmonicsFile.h"
#include "TideCharts.h"
#include "TideEvents.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"
#include "util/Age.h"
#include "util/Time.h"

namespace tw {

TideRecord::TideRecord(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

QString TideRecord::ageText(const QDateTime& now) const
{
    // Any other source, including an empty one, reads as a service answer.
    if (source == QLatin1String("device")) return QStringLiteral("tides computed on this device");
    if (source == QLatin1String("kept")) return offlineText(fetchedAt, now);
    return agoText(QStringLiteral("tides fetched"), fetchedAt, now);
}

std::optional<QTimeZone> TideRecord::stationZone() const
{
    // The cache is keyed on the station string, so a new station costs one lookup; an empty
    // station caches no zone.
    if (station != m_zoneStation) {
        m_zoneStation = station;
        m_zone =
            station.isEmpty() ? std::nullopt : HarmonicsFile::at(m_platform.settings().harmonicsFile).timeZone(station);
    }
    if (!m_zone) return std::nullopt;
    // The zone id is cached as text and rebuilt here; an id Qt does not know gives no zone rather
    // than an invalid one.
    QTimeZone zone(m_zone->toLatin1());
    if (!zone.isValid()) return std::nullopt;
    return zone;
}

QDateTime TideRecord::stationNow() const
{
    const std::optional<QTimeZone> zone = stationZone();
    if (zone) return m_platform.clock().now().toTimeZone(*zone);
    // Without a zone, the time is built from the device clock's fixed offset from UTC.
    return tideStationNow(m_platform.clock().now(), std::nullopt, m_platform.clock().offsetFromUtc());
}

namespace {

// The abbreviations in force in `zone` over whole days `first` to `last`.
QStringList zonesOfDays(const QTimeZone& zone, const QDate& first, const QDate& last)
{
    if (!first.isValid() || !last.isValid()) return {};
    // The end bound is midnight after the last day, so a change of zone during that last day is
    // still counted.
    return zoneAbbreviations(zone, QDateTime(first, QTime(0, 0), zone), QDateTime(last.addDays(1), QTime(0, 0), zone));
}

} // namespace

QString TideRecord::stationZones(const QDate& first, const QDate& last) const
{
    const std::optional<QTimeZone> zone = stationZone();
    return zone ? zonesOfDays(*zone, first, last).join(QStringLiteral(", then ")) : QString();
}

QString TideRecord::stationTimeText() const
{
    const QDate today = stationNow().date();
    return stationTimeText(today, today);
}

QString TideRecord::stationTimeText(const QDate& first, const QDate& last) const
{
    const QString zones = stationZones(first, last);
    if (zones.isEmpty()) return QStringLiteral("Times are local at the station");
    return QStringLiteral("Times are ") + zones + QStringLiteral(" at the station");
}

QVariantList TideRecord::eventRowsOfDay(const QString& day) const
{
    if (!events) return {};
    const QDate date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
    const std::optional<QTimeZone> zone = stationZone();
    // Rows carry their own zone only on a day with two or more abbreviations; on other days the
    // zone is passed as none.
    const bool changes = zone && zonesOfDays(*zone, date, date).size() > 1;
    return tideEventRows(tideEventsOfDay(tideEventsOf(*events), day), changes ? zone : std::nullopt);
}

QVariantList TideRecord::todaysEventRows() const
{
    return eventRowsOfDay(stationNow().toString(QStringLiteral("yyyy-MM-dd")));
}

QString TideRecord::nextTideText() const
{
    if (!events) return {};
    const QDateTime now = stationNow();
    const std::optional<TidePrediction> next = nextTideEvent(tideEventsOf(*events), now);
    if (!next) return {};
    const std::optional<QTimeZone> zone = stationZone();
    // With a known zone, the label comes from the event's own time, so a tide after a change of
    // daylight time gets the new abbreviation.
    return tw::nextTideText(*next, now, zone ? tideEventZone(next->t, *zone) : QStringLiteral("station time"));
}

void TideRecord::cancel()
{
    // When no fetch runs, the QPointer is null and the delete does nothing; resetting m_lateEvents
    // makes eventsPending false.
    delete m_fetch;
    m_lateEvents.reset();
}

} // namespace tw
