#include "BuoyPageRow.h"

#include "BuoyStationPage.h"
#include "buoy/BuoyObservations.h"

#include <algorithm>

namespace tw {

IntroContainerViewController2::IntroContainerViewController2(Platform& platform, IntroContainerParent2& parent,
                                                             QObject* owner)
    : PageContainer(owner), m_platform(platform), m_parent(parent)
{
}

void IntroContainerViewController2::viewDidLoad()
{
    start(3);
}

APPChildViewController2* IntroContainerViewController2::viewControllerAtIndex(int index)
{
    if (index < 0 || index >= numberOfPages()) return nullptr;
    auto* page = new APPChildViewController2(m_platform, m_parent.buoy(), index, numberOfPages(), this);
    page->delegate = this;
    page->viewDidLoad();
    keep(page);
    return page;
}

void IntroContainerViewController2::backToInitialView(std::optional<int> count)
{
    // A count from a page that cannot be this long still gives a usable row.
    resetTo(4 + std::clamp(count.value_or(0), 0, 1000));
}

void IntroContainerViewController2::showingWeatherOnly(std::optional<int>)
{
    resetTo(3);
}

void IntroContainerViewController2::pageShown(int b)
{
    BuoyNew* buoy = m_parent.buoy();
    const qsizetype c = buoy ? buoy->lightHouseTitleArray.size() : 0;
    if (b > 2 && b != c + 3)
        m_parent.viewingSomething(b - 3);
    else
        m_parent.viewingBuoyData();
}

} // namespace tw
