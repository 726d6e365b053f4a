#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

namespace tw {

class AWCStation;
class BuoyNew;
class APPChildViewController;
class Platform;
class PeriodIcons;

// What the station pages ask of the screen above them.
class IntroContainerParent {
public:
    virtual ~IntroContainerParent() = default;
    virtual AWCStation* station() = 0;
    virtual BuoyNew* buoy() = 0;
    virtual void addHistoricalEnergyData() {}
    virtual void removeHistoricalEnergyData() {}
    virtual void didClickAPin(float latitude, float longitude) = 0;
};

// What a station page tells its container.
class APPChildViewControllerDelegate {
public:
    virtual ~APPChildViewControllerDelegate() = default;
    virtual void parentAddHistoricalData() = 0;
    virtual void parentRemoveHistoricalData() = 0;
    virtual void didClickAPin(float latitude, float longitude) = 0;
};

// The row of station pages under the forecast screen: a page count, the page
// shown, and a fresh page for every index asked for, built from the parent's
// own records (shared, never copied). A reset rebuilds the row from page 0.
class IntroContainerViewController : public QObject, public APPChildViewControllerDelegate {
    Q_OBJECT
    Q_PROPERTY(int numberOfPages READ numberOfPages NOTIFY reset)
    // Grows with every reset: views rebuild their pages when it changes.
    Q_PROPERTY(int generation READ generation NOTIFY reset)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
public:
    IntroContainerViewController(Platform& platform, PeriodIcons& icons, IntroContainerParent& parent,
                                 QObject* owner = nullptr);

    void viewDidLoad();
    // A new page for `index` (parented to this container until the next reset).
    Q_INVOKABLE tw::APPChildViewController* viewControllerAtIndex(int index);
    // The neighbours of a page; -1 where there is none.
    [[nodiscard]] Q_INVOKABLE int indexBefore(int index) const { return index <= 0 ? -1 : index - 1; }
    [[nodiscard]] Q_INVOKABLE int indexAfter(int index) const { return index + 1 >= m_numberOfPages ? -1 : index + 1; }
    // Three pages, a new page 0 shown.
    void backToInitialView();

    [[nodiscard]] int numberOfPages() const { return m_numberOfPages; }
    [[nodiscard]] int generation() const { return m_generation; }
    [[nodiscard]] int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);

    void parentAddHistoricalData() override { m_parent.addHistoricalEnergyData(); }
    void parentRemoveHistoricalData() override { m_parent.removeHistoricalEnergyData(); }
    void didClickAPin(float latitude, float longitude) override { m_parent.didClickAPin(latitude, longitude); }

signals:
    void reset();
    void currentIndexChanged();

private:
    Platform& m_platform;
    PeriodIcons& m_icons;
    IntroContainerParent& m_parent;
    int m_numberOfPages = 3;
    int m_generation = 0;
    int m_currentIndex = 0;
    QList<QPointer<APPChildViewController>> m_pages; // of the current generation
};

} // namespace tw
