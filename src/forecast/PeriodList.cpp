#include "PeriodList.h"

#include "ForecastPoint.h"
#include "PeriodIcons.h"
#include "platform/Device.h"
#include "platform/Platform.h"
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
    if (m_station) disconnect(m_station, nullptr, this, nullptr);
    m_station = station;
    if (m_station) connect(m_station, &ForecastPoint::changed, this, &PeriodList::changed);
    emit changed();
}

ForecastPoint* PeriodList::station() const
{
    return m_station;
}

int PeriodList::numberOfRows() const
{
    return m_station ? int(m_station->weatherText.size()) : 0;
}

QString PeriodList::rowText(int row) const
{
    if (!m_station || row < 0 || row >= m_station->weatherText.size()) return {};
    // The period's text keeps its lines; its name is one line.
    const QString text = plainText(m_station->weatherText.at(row), TextLines::Many);
    if (m_station->isZone) return text;
    return QStringLiteral("%1 - %2").arg(plainText(m_station->weatherTimeArray.value(row)), text);
}

QVariantList PeriodList::rows() const
{
    QVariantList out;
    for (int i = 0; i < numberOfRows(); ++i) {
        QString address, icon;
        if (i < m_station->iconLinks.size()) {
            address = m_station->iconLinks.at(i);
            // Asked for when the row is drawn, fetched once for all rows.
            if (m_icons.request(address) == PeriodIcons::State::Ready) icon = PeriodIcons::imageSource(address);
        }
        out.append(QVariantMap{{QStringLiteral("text"), rowText(i)},
                               {QStringLiteral("icon"), icon},
                               {QStringLiteral("iconAddress"), address}});
    }
    return out;
}

int PeriodList::rowHeightFor(double labelHeight, bool tablet)
{
    const double step = tablet ? 32 : 17;
    const double h = std::round(std::clamp(labelHeight, 0.0, 4000.0));
    return int((std::ceil(h / step) + 1) * step);
}

int PeriodList::rowHeight(double labelHeight) const
{
    return rowHeightFor(labelHeight, m_platform.device().isTablet());
}

} // namespace tw
