#include "ForecastPageRow.h"

#include "ForecastPage.h"

namespace tw {

IntroContainerViewController::IntroContainerViewController(Platform& platform, PeriodIcons& icons,
                                                           IntroContainerParent& parent, QObject* owner)
    : PageContainer(owner), m_platform(platform), m_icons(icons), m_parent(parent)
{
}

void IntroContainerViewController::viewDidLoad()
{
    start(3);
}

APPChildViewController* IntroContainerViewController::viewControllerAtIndex(int index)
{
    if (index < 0 || index >= numberOfPages()) return nullptr;
    auto* page = new APPChildViewController(m_platform, m_icons, m_parent.station(), m_parent.tides(), index, this);
    page->delegate = this;
    page->viewDidLoad();
    keep(page);
    return page;
}

void IntroContainerViewController::backToInitialView()
{
    resetTo(3);
}

} // namespace tw
