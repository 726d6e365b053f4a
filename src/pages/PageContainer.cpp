#include "PageContainer.h"

namespace tw {

void PageContainer::start(int pages)
{
    m_numberOfPages = pages;
    m_currentIndex = 0;
    emit reset();
}

void PageContainer::resetTo(int pages)
{
    // Pages of the row before are dropped once the views let go of them.
    for (const auto& page : std::as_const(m_pages))
        if (page) page->deleteLater();
    m_pages.clear();
    m_numberOfPages = pages;
    ++m_generation;
    m_currentIndex = 0;
    emit reset();
    emit currentIndexChanged();
}

void PageContainer::setCurrentIndex(int index)
{
    if (index < 0 || index >= m_numberOfPages || index == m_currentIndex) return;
    m_currentIndex = index;
    emit currentIndexChanged();
    pageShown(index);
}

} // namespace tw
