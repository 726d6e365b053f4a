/*
 * A page row of varying length, built from the buoy alone. It has three pages when only weather is
 * shown; otherwise it has four plus a caller's count. Every reset goes through resetTo, which
 * drops the current pages and bumps the generation. A settled swipe also tells the parent which
 * page is in view.
 */
#include "IntroContainerViewController2.h"

#include "APPChildViewController2.h"
#include "buoy/BuoyNew.h"

#include <algorithm>

namespace tw {

IntroContainerViewController2::IntroContainerViewController2(Platform& platform, IntroContainerParent2& parent,
                                                             QObject* owner)
    : QObject(owner), m_platform(platform), m_parent(parent)
{
}

void IntroContainerViewController2::viewDidLoad()
{
    m_numberOfPages = 3;
    m_currentIndex = 0;
    emit reset();
}

APPChildViewController2* IntroContainerViewController2::viewControllerAtIndex(int index)
{
    if (index < 0 || index >= m_numberOfPages) return nullptr;
    auto* page = new APPChildViewController2(m_platform, m_parent.buoy(), index, m_numberOfPages, this);
    page->delegate = this;
    page->viewDidLoad();
    m_pages.append(page);
    return page;
}

void IntroContainerViewController2::backToInitialView(std::optional<int> count)
{
    // A count from a page that cannot be this long still gives a usable row.
    resetTo(4 + std::clamp(count.value_or(0), 0, 1000));
}

void IntroContainerViewController2::showingWeatherOnly(std::optional<int>)
{
    // The count is not used; this row is always three pages.
    resetTo(3);
}

void IntroContainerViewController2::resetTo(int pages)
{
    for (const auto& page : std::as_const(m_pages))
        if (page) page->deleteLater();
    m_pages.clear();
    m_numberOfPages = pages;
    ++m_generation;
    m_currentIndex = 0;
    emit reset();
    emit currentIndexChanged();
}

void IntroContainerViewController2::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_numberOfPages || index == m_currentIndex) return;
    m_currentIndex = index;
    emit currentIndexChanged();
    // Only swipes report; resets do not call reportPage.
    reportPage(index);
}

void IntroContainerViewController2::reportPage(int b)
{
    BuoyNew* buoy = m_parent.buoy();
    // A null buoy counts as zero lighthouse titles.
    const qsizetype c = buoy ? buoy->lightHouseTitleArray.size() : 0;
    // Pages 0 to 2 and page c+3 report buoy data. Other pages report their index minus 3. For
    // example, with 2 titles, page 4 reports 1 and page 5 reports buoy data.
    if (b > 2 && b != c + 3)
        m_parent.viewingSomething(b - 3);
    else
        m_parent.viewingBuoyData();
}

} // namespace tw
