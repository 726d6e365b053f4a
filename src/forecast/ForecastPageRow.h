#pragma once

#include "ForecastPage.h"
#include "pages/PageContainer.h"

namespace tw {

class ForecastPoint;
class TideRecord;
class Platform;
class PeriodIcons;

// What the station pages ask of the screen above them.
class ForecastPageRowOwner {
public:
    virtual ~ForecastPageRowOwner() = default;
    virtual ForecastPoint* station() = 0;
    virtual TideRecord* tides() = 0;
};

// The row of station pages under the forecast screen: a page count, the page
// shown, and a fresh page for every index asked for, built from the parent's
// own records (shared, never copied). A reset rebuilds the row from page 0.
class ForecastPageRow : public PageContainer {
    Q_OBJECT
public:
    ForecastPageRow(Platform& platform, PeriodIcons& icons, ForecastPageRowOwner& parent, QObject* owner = nullptr);

    void viewDidLoad();
    // A new page for `index` (parented to this container until the next reset).
    Q_INVOKABLE tw::ForecastPage* pageAt(int index) override;
    // Three pages, a new page 0 shown.
    void backToInitialView();

private:
    Platform& m_platform;
    PeriodIcons& m_icons;
    ForecastPageRowOwner& m_parent;
};

} // namespace tw
