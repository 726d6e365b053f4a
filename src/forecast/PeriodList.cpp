/*
 * Turns a ForecastPoint's period arrays into rows for the views, recomputing from the station on
 * each call instead of caching. changed is emitted when a station is set, when that station
 * changes and when any icon arrives. Views then re-read rows and pick up icons that have become
 * ready.
 */
#include "PeriodList.h"

#include "ForecastPeriods.h"
#include "ForecastPoint.h"
#include "PeriodIcons.h"
#include "platform/Device.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "util/Text.h"

#include <cmath>

namespace tw {

PeriodList::PeriodList(Platform& platform, PeriodIcons& icons, QObject* parent)
    : QObject(parent), m_platform(platform), m_icons(icons)
{
    connect(&m_icons, &PeriodIcons::arrived, this, [this] { emit changed(); });
}

void PeriodList::setStation(ForecastPoint* station)
{
    // The old station is disconnected so its changes stop reaching this list.
    if (m_station) disconnect(m_station, nullptr, this, nullptr);
    m_station = station;
    if (m_station) connect(m_station, &ForecastPoint::changed, this, &PeriodList::changed);
    emit changed();
}

ForecastPoint* PeriodList::station() const
{
    return m_station;
}

QList<ShownPeriod> PeriodList::shown() const
{
    if (!m_station) return {};
    const int count = int(m_station->weatherText.size());
    if (m_station->isZone) {
        QList<ShownPeriod> all;
        for (int i = 0; i < count; ++i) all.append({i, QString()});
        return all;
    }
    // The current time decides which periods have passed. The same record can therefore give fewer
    // rows later without any change to the station.
    return shownPeriods(m_station->weatherTimeArray, m_station->periodStarts, count, m_station->keptFrom.isValid(),
                        m_platform.clock().now());
}

int PeriodList::numberOfRows() const
{
    return int(shown().size());
}

bool PeriodList::allPassed() const
{
    return m_station && !m_station->weatherText.isEmpty() && shown().isEmpty();
}

QString PeriodList::rowText(int row) const
{
    const QList<ShownPeriod> periods = shown();
    return row >= 0 && row < periods.size() ? textOf(periods.at(row)) : QString();
}

QString PeriodList::textOf(const ShownPeriod& p) const
{
    // The period's text keeps its lines; its name is one line.
    const QString text = plainText(m_station->weatherText.at(p.index), TextLines::Many);
    if (m_station->isZone) return text;
    return QStringLiteral("%1 - %2").arg(plainText(p.name), text);
}

QVariantList PeriodList::rows() const
{
    QVariantList out;
    const QList<ShownPeriod> periods = shown();
    for (int row = 0; row < periods.size(); ++row) {
        const int i = periods.at(row).index;
        QString address, icon;
        // iconLinks may be shorter than the texts; rows past its end get no icon and no address.
        if (i < m_station->iconLinks.size()) {
            address = m_station->iconLinks.at(i);
            // Asked for when the row is drawn, fetched once for all rows.
            if (m_icons.request(address) == PeriodIcons::State::Ready) icon = PeriodIcons::imageSource(address);
        }
        out.append(QVariantMap{{QStringLiteral("text"), textOf(periods.at(row))},
                               {QStringLiteral("icon"), icon},
                               {QStringLiteral("iconAddress"), address}});
    }
    return out;
}

int PeriodList::rowHeightFor(double labelHeight, bool tablet)
{
    const double step = tablet ? 32 : 17;
    // The height is clamped to 0..4000 and rounded, then rounded up to whole steps plus one spare
    // step. On a phone, 40 gives ceil(40/17) = 3, so (3 + 1) × 17 = 68.
    const double h = std::round(std::clamp(labelHeight, 0.0, 4000.0));
    return int((std::ceil(h / step) + 1) * step);
}

int PeriodList::rowHeight(double labelHeight) const
{
    return rowHeightFor(labelHeight, m_platform.device().isTablet());
}

} // namespace tw
