/*
 * Builds one page of the buoy row from the buoy screen's record and, when given, a copy of the
 * current wave-model forecast. The constructor connects to the user's unit choices; `slot()` turns
 * the page's index into a panel; `viewDidLoad` sets that panel's visibility and fills it once.
 * After that, `unitsChanged` redraws only the parts already filled, so `viewDidLoad` must run
 * before a units change can have any effect.
 */
#include "BuoyStationPage.h"

#include "buoy/BuoyObservations.h"
#include "buoy/BuoySummary.h"
#include "buoy/BuoyTrendChart.h"
#include "buoy/BuoyWaveForecast.h"
#include "charts/ChartModel.h"
#include "platform/Backend.h"
#include "platform/Openers.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/StoredKeys.h"
#include "platform/UnitChoices.h"
#include "settings/ContactMail.h"
#include "util/Text.h"

namespace tw {

BuoyStationPage::BuoyStationPage(Platform& platform, BuoyObservations* buoy, int index, int numberOfPages,
                                 QObject* parent, const WaveOutlook* forecast)
    : QObject(parent), m_platform(platform), m_wave(forecast ? std::make_unique<WaveOutlook>(*forecast) : nullptr),
      m_buoy(buoy), m_index(index), m_numberOfPages(numberOfPages)
{
    // Each change of units redraws this page while it lives; the connection ends when the page is
    // destroyed.
    connect(&platform.units(), &UnitChoices::changed, this, &BuoyStationPage::unitsChanged);
}

void BuoyStationPage::unitsChanged()
{
    // The summary is refilled only if it was filled before, and a chart only if it exists, so a
    // units change never fills a panel this page does not show.
    if (!m_summary.isEmpty()) fillSummary();
    if (m_trendChart) fillTrend();
    if (m_waveChart) fillWaveForecast();
    emit summaryChanged();
}

QString BuoyStationPage::temperatureMark() const
{
    return m_platform.units().current().temperature == units::Temperature::Celsius ? QStringLiteral("\u00B0C")
                                                                                   : QStringLiteral("\u00B0F");
}

BuoyStationPage::~BuoyStationPage() = default;

// The forecast's page is slot -1; the pages after it move up by one.
int BuoyStationPage::slot() const
{
    // With a forecast, index 2 becomes slot -1 and each later index moves down by one. For
    // example, index 3 gives slot 2 (rate) and index 4 gives slot 3 (section 0). Without a
    // forecast, the slot is the index.
    if (!m_wave || m_index < 2) return m_index;
    return m_index == 2 ? -1 : m_index - 1;
}

BuoyObservations* BuoyStationPage::buoy() const
{
    return m_buoy;
}

QString BuoyStationPage::panel() const
{
    switch (slot()) {
    case -1:
        return QStringLiteral("waveForecast");
    case 0:
        return QStringLiteral("summary");
    case 1:
        return QStringLiteral("trend");
    case 2:
        return QStringLiteral("rate");
    default:
        // The note text is set only by `viewDidLoad`, so before that call this case always reads
        // "lightstation".
        return m_noteText.isEmpty() ? QStringLiteral("lightstation") : QStringLiteral("note");
    }
}

void BuoyStationPage::viewDidLoad()
{
    const QString name = m_platform.backend().currentUser().value(keys::kUserName).toString();
    // The staff labels need a signed-in name, and that name must be in the settings' staff list;
    // an empty name never matches.
    m_staffLabelsVisible = !name.isEmpty() && m_platform.settings().staffUsers.contains(name);
    switch (slot()) {
    case -1:
        m_summaryVisible = false;
        m_ratePanelVisible = false;
        m_waveVisible = true;
        fillWaveForecast();
        break;
    case 0:
        m_summaryVisible = true;
        m_ratePanelVisible = false;
        if (m_buoy) fillSummary();
        break;
    case 1:
        m_summaryVisible = false;
        m_ratePanelVisible = false;
        m_trendVisible = true;
        if (m_buoy) {
            m_trendChart = new ChartModel(this);
            fillTrend();
        }
        break;
    case 2:
        m_summaryVisible = false;
        m_trendVisible = false;
        m_ratePanelVisible = true;
        break;
    default: {
        // A lightstation section's report, or the row's last page.
        const int section = slot() - 3;
        if (m_buoy && section < m_buoy->lightstationTitles.size() && m_index < m_numberOfPages - 1) {
            m_lightstationTitle = plainText(m_buoy->lightstationTitles.at(section));
            // The report is the piece's text up to the end of its block.
            for (const QString& line : m_buoy->lightstationBulletins.value(section)) {
                // The marker is matched case-insensitively. Text before it on the same line is
                // kept only if it is not blank, and the lines after it are dropped.
                const qsizetype end = line.indexOf(QLatin1String("</pre"), 0, Qt::CaseInsensitive);
                if (end >= 0) {
                    if (!line.left(end).trimmed().isEmpty()) m_lightstationLines.append(line.left(end));
                    break;
                }
                m_lightstationLines.append(line);
            }
        } else if (m_index == m_numberOfPages - 1) {
            m_noteText = QString::fromUtf8(kNoCurrentForecast);
        }
        break;
    }
    }
}

void BuoyStationPage::fillTrend()
{
    // Both the record and a chart built by `viewDidLoad` are needed; pages other than the trend
    // page return here.
    if (!m_buoy || !m_trendChart) return;
    // The chart, its titles and its point labels all come from the same history, with times moved
    // by the clock's offset from UTC.
    const int offset = m_platform.clock().offsetFromUtc();
    const units::WaveHeight unit = m_platform.units().current().waveHeight;
    m_trendChart->setChart(
        buoyTrendChart(m_buoy->waveHeightHistoryArray, m_buoy->swellMax, m_buoy->windMax, offset, unit),
        buoyTrendTitles(m_buoy->waveHeightHistoryArray, unit), QStringLiteral("%1"));
    m_trendChart->setPointLabels(buoyTrendPointLabels(m_buoy->waveHeightHistoryArray, offset, unit));
}

void BuoyStationPage::fillWaveForecast()
{
    if (!m_wave) return;
    const BuoyWaveForecast f = buoyWaveForecast(*m_wave, m_platform.clock().now(), m_platform.clock().offsetFromUtc(),
                                                m_platform.units().current().waveHeight);
    // Again in other units: the same model, drawn anew.
    if (!m_waveChart) m_waveChart = new ChartModel(this);
    m_waveChart->setChart(f.chart, {}, QString());
    m_waveChart->setPointLabels(f.pointLabels);
    // Cleared first so a redraw replaces the marks rather than adding to them.
    m_waveMarks.clear();
    for (const WaveForecastMark& m : f.marks)
        m_waveMarks.append(QVariantMap{{"record", m.record},
                                       {"time", m.time},
                                       {"period", m.period},
                                       {"direction", m.direction},
                                       {"towards", m.towards},
                                       {"hasDirection", m.hasDirection}});
    m_waveRun = f.runText;
}

void BuoyStationPage::fillSummary()
{
    if (!m_buoy) return;
    const BuoySummary s = BuoySummary::of(*m_buoy, m_platform.units().current());
    // Keys are the view's outlet names; each one holds the value laid out in that place, which
    // need not match its name.
    m_summary = QVariantMap{
        {"airTempLabel", QStringLiteral("Swipe me ->")},
        {"currentWindLabel", s.waterTempCaption},
        {"weatherTempLabel", s.waterTemp},
        {"weatherLabel", s.airTempCaption},
        {"surfSpotLabel", s.airTemp},
        {"waterImageView", QStringLiteral("weather64")},
        {"waveHeightLabel", s.sigWaveHeightCaption},
        {"sigWvHLabel", s.sigWaveHeight},
        {"groundSwellLabel", s.pressureCaption},
        {"windSwellLabel", s.pressure},
        {"waveHeightImageView", QStringLiteral("ocean")},
        {"waveEnergyTitleLabel", s.windSpeedCaption},
        {"totalEnergyLabel", s.windSpeed},
        {"maxEnergy1Label", s.windDirection},
        {"maxEnergy2Label", s.gust},
        {"maxEnergy3Label", QString()},
        {"energyImageView", QStringLiteral("wind64")},
        // Over a record that holds no report: said, as the values are all "--".
        {"noReportLabel", m_buoy->holdsReport() ? QString() : QString::fromUtf8(kNoReport)},
    };
    // Once the summary is filled, the weather button stays hidden, even after a units change
    // refills it.
    m_weatherButtonVisible = false;
}

void BuoyStationPage::rateAction()
{
    // The store page address comes from the settings.
    m_platform.openers().openInStore(QUrl(m_platform.settings().storePageUrl));
}

void BuoyStationPage::emailAction()
{
    // The system's standard blue on the Great Lakes row.
    operatortext::showEmail(m_platform, keys::kStationContactText, QString(), this);
}

} // namespace tw
