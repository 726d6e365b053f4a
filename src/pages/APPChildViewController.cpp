/*
 * Backs one page of the station row, where the index picks the panel: 0 periods, 1 tides, 2 rate.
 * viewDidLoad sets the visibility flags and texts for that panel from the shared station and buoy
 * records.
 */
#include "APPChildViewController.h"

#include "buoy/BuoyNew.h"
#include "forecast/AWCStation.h"
#include "forecast/WeatherTVC.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "tides/TidePredictions.h"

namespace tw {

// Missing records are replaced by empty objects owned by this page, so m_station and m_buoy are
// never null after construction.
APPChildViewController::APPChildViewController(Platform& platform, PeriodIcons& icons, AWCStation* station,
                                               BuoyNew* buoy, int index, QObject* parent)
    : QObject(parent), m_platform(platform), m_station(station), m_buoy(buoy), m_index(index)
{
    // A page whose container set no record works on empty ones.
    if (!m_station) m_station = new AWCStation(platform, this);
    if (!m_buoy) m_buoy = new BuoyNew(platform, this);
    // The period list is embedded on every page; only page 0 shows it.
    m_weather = new WeatherTVC(platform, icons, this);
    if (!m_weatherDidLoad) {
        m_weather->setStation(m_station);
        m_weatherDidLoad = true;
    }
}

AWCStation* APPChildViewController::station() const
{
    return m_station;
}

BuoyNew* APPChildViewController::buoy() const
{
    return m_buoy;
}

QString APPChildViewController::panel() const
{
    // An index outside 0 to 2 gives an empty panel name, and viewDidLoad sets nothing for it.
    switch (m_index) {
    case 0:
        return QStringLiteral("periods");
    case 1:
        return QStringLiteral("tides");
    case 2:
        return QStringLiteral("rate");
    default:
        return {};
    }
}

QString APPChildViewController::noTideText() const
{
    return QString::fromUtf8(kNoTides);
}

void APPChildViewController::viewDidLoad()
{
    switch (m_index) {
    case 0:
        m_weatherVisible = true;
        if (m_station->weatherText.isEmpty()) {
            m_noDataText = QString::fromLatin1(kNoWeather);
            m_noDataVisible = true;
        }
        break;
    case 1: {
        // The current hour in the clock's fixed offset as two digits, e.g. "09".
        m_hourNumberString = m_platform.clock().nowInFixedOffset().toString(QStringLiteral("HH"));
        const QList<TidePrediction> predictions =
            m_buoy->tideDictionary ? predictionsOf(*m_buoy->tideDictionary) : QList<TidePrediction>{};
        // An error document (no "predictions") shows the empty state too.
        if (m_buoy->tideDictionary && !m_buoy->tideDictionary->isEmpty() && !predictions.isEmpty()) {
            m_tidesVisible = true;
            m_tideForecastButtonVisible = true;
            // At most 24 lines. Each takes the five characters starting at index 11 of the
            // prediction's time string.
            for (qsizetype i = 0; i < predictions.size() && i < 24; ++i)
                m_tideLines << QStringLiteral("%1   %2 ft").arg(predictions[i].t.mid(11, 5), predictions[i].v);
        } else {
            // A null dictionary, an empty one or one without predictions all end here.
            m_noTideVisible = true;
        }
        break;
    }
    case 2:
        m_ratePanelVisible = true;
        break;
    default:
        break;
    }
}

} // namespace tw
