#pragma once

#include "BuoyStationPage.h"
#include "buoy/BuoyWaveForecast.h"
#include "pages/PageContainer.h"

#include <optional>

namespace tw {

class BuoyObservations;
class Platform;

// What the buoy pages ask of the screen above them.
class BuoyPageRowOwner {
public:
    virtual ~BuoyPageRowOwner() = default;
    virtual BuoyObservations* buoy() = 0;
    // Page 3 + `section` (a lightstation section) is shown.
    virtual void viewingLightstation(qint64 section) = 0;
    // One of the station's own pages is shown.
    virtual void viewingBuoyData() = 0;
};

// The row of buoy pages under the buoy screen: the summary, the trend chart,
// with a current wave-model forecast its page, the rate panel, and after a
// stale forecast one page per lightstation section and a last page. Every page asked for is new, built from the
// parent's own record; a reset rebuilds the row from page 0.
class BuoyPageRow : public PageContainer {
    Q_OBJECT
public:
    BuoyPageRow(Platform& platform, BuoyPageRowOwner& parent, QObject* owner = nullptr);

    void viewDidLoad();
    Q_INVOKABLE tw::BuoyStationPage* pageAt(int index) override;

    // `count` + 4 pages (a missing count is 0), a new page 0 shown.
    void backToInitialView(std::optional<int> count);
    // Three pages, a new page 0 shown; four with a current forecast, whose
    // page comes after the trend.
    void showingWeatherOnly(std::optional<int> count, std::optional<WaveOutlook> forecast = std::nullopt);
    // The forecast the row shows a page of, if any.
    [[nodiscard]] const std::optional<WaveOutlook>& waveOutlook() const { return m_wave; }

private:
    // A swipe that came to rest on page b: reported to the parent.
    void pageShown(int b) override;

    Platform& m_platform;
    BuoyPageRowOwner& m_parent;
    std::optional<WaveOutlook> m_wave;
};

} // namespace tw
