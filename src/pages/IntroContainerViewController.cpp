/*
 * Runs the fixed three-page station row. viewControllerAtIndex builds a new page from the parent's
 * current records for every request and keeps a weak pointer to it. backToInitialView schedules
 * the kept pages for deletion and bumps the generation, so views rebuild from page 0.
 */
#include "IntroContainerViewController.h"

#include "APPChildViewController.h"

namespace tw {

IntroContainerViewController::IntroContainerViewController(Platform& platform, PeriodIcons& icons,
                                                           IntroContainerParent& parent, QObject* owner)
    : QObject(owner), m_platform(platform), m_icons(icons), m_parent(parent)
{
}

void IntroContainerViewController::viewDidLoad()
{
    m_numberOfPages = 3;
    m_currentIndex = 0;
    emit reset();
}

APPChildViewController* IntroContainerViewController::viewControllerAtIndex(int index)
{
    // An out-of-range index returns null and creates no page.
    if (index < 0 || index >= m_numberOfPages) return nullptr;
    auto* page = new APPChildViewController(m_platform, m_icons, m_parent.station(), m_parent.buoy(), index, this);
    page->delegate = this;
    page->viewDidLoad();
    m_pages.append(page);
    return page;
}

void IntroContainerViewController::backToInitialView()
{
    // Pages of the row before are dropped once the views let go of them.
    for (const auto& page : std::as_const(m_pages))
        if (page) page->deleteLater();
    m_pages.clear();
    m_numberOfPages = 3;
    ++m_generation;
    m_currentIndex = 0;
    emit reset();
    emit currentIndexChanged();
}

void IntroContainerViewController::setCurrentIndex(int index)
{
    // Out-of-range or unchanged indexes emit nothing.
    if (index < 0 || index >= m_numberOfPages || index == m_currentIndex) return;
    m_currentIndex = index;
    emit currentIndexChanged();
}

} // namespace tw
