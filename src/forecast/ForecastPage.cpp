/*
 * Builds one page of the station row from the forecast screen's records. The constructor fills in
 * any missing record and binds the embedded period list. viewDidLoad then picks the panel by index
 * and sets the flags, texts and chart that the constant properties expose, so it must run before
 * the view reads them. Tide highs and lows are read at set-up and again on each eventsArrived.
 * showTideForecast and weekTideChartsDidClose open and drop the seven-day charts, one set at a
 * time.
 */
#include "ForecastPage.h"
#include "platform/Openers.h"
#include "platform/Platform.h"
#include "settings/ContactMail.h"
#include "util/Age.h"

#include "charts/ChartModel.h"
#include "forecast/ForecastPoint.h"
#include "forecast/PeriodList.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/StoredKeys.h"
#include "tides/TideCharts.h"
#include "tides/TideEvents.h"
#include "tides/TidePredictions.h"
#include "tides/TideRecord.h"
#include "tides/TideStationLookup.h"

namespace tw {

// When the container passes null, the page makes an empty record of its own, so every later read
// of m_station and m_tides can skip a null check.
ForecastPage::ForecastPage(Platform& platform, PeriodIcons& icons, ForecastPoint* station, TideRecord* tides, int index,
                           QObject* parent)
    : QObject(parent), m_platform(platform), m_station(station), m_tides(tides), m_index(index)
{
    // A page whose container set no record works on empty ones.
    if (!m_station) m_station = new ForecastPoint(platform, this);
    if (!m_tides) m_tides = new TideRecord(platform, this);
    // The period list is embedded on every page; only page 0 shows it.
    m_weather = new PeriodList(platform, icons, this);
    // m_weatherDidLoad starts false, so the period list is bound to the station record here,
    // before viewDidLoad asks it whether all periods have passed.
    if (!m_weatherDidLoad) {
        m_weather->setStation(m_station);
        m_weatherDidLoad = true;
    }
}

ForecastPoint* ForecastPage::station() const
{
    return m_station;
}

TideRecord* ForecastPage::tides() const
{
    return m_tides;
}

// The index becomes the panel name the view switches on; any index other than 0, 1 or 2 gives an
// empty name.
QString ForecastPage::panel() const
{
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

QString ForecastPage::noTideText() const
{
    return QString::fromUtf8(kNoTides);
}

void ForecastPage::viewDidLoad()
{
    switch (m_index) {
    case 0:
        m_weatherVisible = true;
        // An empty weatherText means there is no forecast at all, and a forecast whose periods
        // have all passed gets its own message; otherwise the list shows with no empty-state text.
        if (m_station->weatherText.isEmpty()) {
            m_noDataText = QString::fromLatin1(kNoWeather);
            m_noDataVisible = true;
        } else if (m_weather->allPassed()) {
            m_noDataText = QString::fromLatin1(kAllPeriodsPassed);
            m_noDataVisible = true;
        }
        break;
    case 1: {
        const QList<TidePrediction> predictions =
            m_tides->document ? predictionsOf(*m_tides->document) : QList<TidePrediction>{};
        // An error document (entries but no "predictions") or less than a
        // day of predictions shows the empty state.
        const bool tides = m_tides->document && !m_tides->document->isEmpty() && predictions.size() >= 24;
        // The predictions' times are the station's local time: the hour
        // marked is the station's.
        const QDateTime stationNow = m_tides->stationNow();
        m_hourNumberString = stationNow.toString(QStringLiteral("HH"));
        if (tides) {
            m_tidesVisible = true;
            m_tideForecastButtonVisible = true;
            QStringList texts;
            for (const TidePrediction& p : predictions) texts.append(p.v);
            m_tideChart = new ChartModel(this);
            // The chart marks the station's current hour as "yyyy-MM-dd HH" and takes the
            // station's zones for today's date alone, both from the one stationNow so they agree.
            m_tideChart->setChart(stationTideChart(predictions, stationNow.toString(QStringLiteral("yyyy-MM-dd HH")),
                                                   m_tides->stationZones(stationNow.date(), stationNow.date())),
                                  texts, QString::fromLatin1(kTideTitleFormat));
            m_tideChart->setPointLabels(tidePointLabels(predictions));
            m_tidesAge = m_tides->ageText(m_platform.clock().now());
            m_tidesKept = m_tides->source == QLatin1String("kept");
            if (!m_tides->station.isEmpty())
                m_tidesStation = tidesAtText(m_tides->station, m_tides->stationName, m_tides->distanceNm);
            takeTideEvents();
            // Highs and lows that come after the tides fill in.
            connect(m_tides, &TideRecord::eventsArrived, this, [this] {
                takeTideEvents();
                emit tideEventsChanged();
            });
        } else {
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

void ForecastPage::takeTideEvents()
{
    // Clearing first means a record without events leaves all three event properties empty, rather
    // than keeping an earlier reading.
    m_nextTide.clear();
    m_tideEvents.clear();
    m_tideEventsNote.clear();
    if (!m_tides->events) return;
    m_nextTide = m_tides->nextTideText();
    m_tideEvents = m_tides->todaysEventRows();
    m_tideEventsNote = m_tides->stationTimeText();
    // The note is extended only when the highs and lows were computed locally while the tides
    // themselves came from elsewhere.
    if (m_tides->eventsSource == QLatin1String("device") && m_tides->source != QLatin1String("device"))
        m_tideEventsNote += QStringLiteral("; highs and lows computed on this device");
}

void ForecastPage::showTideForecast()
{
    // A page without tides never opens the charts, and a second tap while they are open does
    // nothing.
    if (!m_tideForecastButtonVisible || m_scroll) return;
    // The page is both parent and delegate: the charts read the tides through tides() and report
    // closing through weekTideChartsDidClose.
    m_scroll = new WeekTideCharts(m_platform, this, this);
    m_scroll->viewDidLoad();
    emit scrollChanged();
    // scrollChanged goes out before the segue, so the view being opened already finds scroll set.
    emit performSegue(QStringLiteral("showTable"));
}

void ForecastPage::weekTideChartsDidClose()
{
    if (!m_scroll) return;
    // deleteLater defers destruction to the event loop, and the null pointer lets the next
    // showTideForecast open fresh charts.
    m_scroll->deleteLater();
    m_scroll = nullptr;
    emit scrollChanged();
}

void ForecastPage::rateAction()
{
    m_platform.openers().openInStore(QUrl(m_platform.settings().storePageUrl));
}

void ForecastPage::emailAction()
{
    operatortext::showEmail(m_platform, keys::kForecastContactText, QString::fromLatin1(operatortext::kStationTint),
                            this);
}

} // namespace tw
