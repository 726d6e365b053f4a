#include "BuoyPageRow.h"

#include "BuoyStationPage.h"
#include "buoy/BuoyObservations.h"

#include <algorithm>

namespace tw {

BuoyPageRow::BuoyPageRow(Platform& platform, BuoyPageRowOwner& parent, QObject* owner)
    : PageContainer(owner), m_platform(platform), m_parent(parent)
{
}

void BuoyPageRow::viewDidLoad()
{
    start(3);
}

BuoyStationPage* BuoyPageRow::pageAt(int index)
{
    if (index < 0 || index >= numberOfPages()) return nullptr;
    auto* page =
        new BuoyStationPage(m_platform, m_parent.buoy(), index, numberOfPages(), this, m_wave ? &*m_wave : nullptr);
    page->viewDidLoad();
    keep(page);
    return page;
}

void BuoyPageRow::backToInitialView(std::optional<int> count)
{
    m_wave.reset();
    // A count from a page that cannot be this long still gives a usable row.
    resetTo(4 + std::clamp(count.value_or(0), 0, 1000));
}

void BuoyPageRow::showingWeatherOnly(std::optional<int>, std::optional<WaveOutlook> forecast)
{
    m_wave = std::move(forecast);
    resetTo(m_wave ? 4 : 3);
}

void BuoyPageRow::pageShown(int b)
{
    // A row with the forecast's page has no lightstation pages.
    if (m_wave) return m_parent.viewingBuoyData();
    BuoyObservations* buoy = m_parent.buoy();
    const qsizetype c = buoy ? buoy->lightstationTitles.size() : 0;
    if (b > 2 && b != c + 3)
        m_parent.viewingLightstation(b - 3);
    else
        m_parent.viewingBuoyData();
}

} // namespace tw
