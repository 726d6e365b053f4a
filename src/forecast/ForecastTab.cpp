/*
 * Backs the forecast tab's view with the map controller. `attach` and `setReady` both go through
 * `loadOnce`, which loads the map a single time, only after both have been called, in either
 * order. The map's delegate callbacks then all pass through `set`, which replaces the title, the
 * loading flag and the update line together and emits one `changed`. The graticule flag is read
 * from and written to the user defaults directly, so it outlives the tab.
 */
#include "ForecastTab.h"

#include "buoy/BuoyNew.h"
#include "forecast/AWCStation.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"

namespace {
// One key shared by `graticule` and `setGraticule`, so the getter always reads what the setter
// stored.
const QString kGraticuleKey = QStringLiteral("mapGraticule");
}

namespace tw {

ForecastTab::ForecastTab(Platform& platform, QObject* parent)
    : QObject(parent), m_platform(platform), m_map(platform, this), m_buoy(new BuoyNew(platform, this))
{
    // Without this the map's loading and tap callbacks would not reach this tab.
    m_map.delegate = this;
}

void ForecastTab::attach()
{
    m_attached = true;
    loadOnce();
}

void ForecastTab::setReady()
{
    m_ready = true;
    loadOnce();
}

// `m_loaded` is set before `viewDidLoad` runs, so a second `attach` or `setReady`, even one made
// during the load, returns here instead of loading again.
void ForecastTab::loadOnce()
{
    if (m_loaded || !m_ready || !m_attached) return;
    m_loaded = true;
    m_map.viewDidLoad();
    // The `--region` start region is applied after the map has loaded.
    if (m_startRegion) m_map.mapView()->setRegion(*m_startRegion, false);
}

bool ForecastTab::graticule() const
{
    return m_platform.defaults().boolValue(kGraticuleKey);
}

void ForecastTab::setGraticule(bool on)
{
    m_platform.defaults().setBool(kGraticuleKey, on);
    (void)m_platform.defaults().synchronize();
    emit changed();
}

void ForecastTab::tap(double x, double y)
{
    m_map.handleMapTap(QPointF(x, y));
}

// When `updated` is omitted it defaults to empty, so callbacks such as `showOffshoreZoneForecast`
// clear the update line.
void ForecastTab::set(const QString& title, bool loading, const QString& updated)
{
    m_title = title;
    m_loading = loading;
    m_updated = updated;
    emit changed();
}

void ForecastTab::didFinishLoadingFromTap()
{
    const AWCStation* s = m_map.station();
    set(s->stationIdString, false, QStringLiteral("Updated: %1").arg(s->updatedAtString));
}

// Only connection failures get the failure's own wording under "N/A". Any other failure shows
// "--".
void ForecastTab::didFinishLoadingFromTapFail()
{
    // Offline, say so in plain words under the spec's "N/A".
    const FetchFailure f = m_map.station()->lastFailure;
    set(QStringLiteral("N/A"), false, isConnectionFailure(f) ? failureMessage(f) : QStringLiteral("--"));
}

void ForecastTab::collectZoneData()
{
    AWCStation* s = m_map.station();
    // The result arrives later through the callback. Both outcomes clear the loading flag, and a
    // failure shows "No Forecast Found".
    s->collectZoneWeather([this, s](bool ok) {
        if (ok)
            set(s->stationIdString, false, QStringLiteral("Updated: %1").arg(s->updatedAtString));
        else
            set(QStringLiteral("No Forecast Found"), false, QStringLiteral("--"));
    });
}

void ForecastTab::showOffshoreZoneForecast()
{
    set(QStringLiteral("Offshore zone added to favorites"), false);
}

// The offshore zone's name becomes the title. The zone text passed first is not shown.
void ForecastTab::showOffshoreZoneForecastRedirect(const QString&, const QString& offshoreZoneName)
{
    set(offshoreZoneName, false, QStringLiteral("Offshore zone added to favorites"));
}

} // namespace tw
