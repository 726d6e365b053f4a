/*
 * Supplies the forecast screen's station pages. viewDidLoad and backToInitialView give the
 * container three pages, and pageAt builds, sets up and keeps a new page on every call.
 */
#include "ForecastPageRow.h"

#include "ForecastPage.h"

namespace tw {

ForecastPageRow::ForecastPageRow(Platform& platform, PeriodIcons& icons, ForecastPageRowOwner& parent, QObject* owner)
    : PageContainer(owner), m_platform(platform), m_icons(icons), m_parent(parent)
{
}

void ForecastPageRow::viewDidLoad()
{
    start(3);
}

ForecastPage* ForecastPageRow::pageAt(int index)
{
    if (index < 0 || index >= numberOfPages()) return nullptr;
    auto* page = new ForecastPage(m_platform, m_icons, m_parent.station(), m_parent.tides(), index, this);
    page->viewDidLoad();
    keep(page);
    return page;
}

void ForecastPageRow::backToInitialView()
{
    resetTo(3);
}

} // namespace tw
