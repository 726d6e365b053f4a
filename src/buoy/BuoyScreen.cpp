#include "BuoyScreen.h"

#include "BuoyObservations.h"
#include "platform/AlertPresenter.h"
#include "platform/Openers.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/ServiceUrl.h"
#include "platform/UserDefaults.h"
#include "tides/TidePredictions.h"

#include "platform/StoredKeys.h"
#include "util/Age.h"
#include "util/Text.h"

#include <QLocale>
#include <QTimer>

namespace tw {

namespace {
} // namespace

// One collection: what has arrived, and how far the sequence has got.
struct BuoyScreen::Run {
    enum class Step { Observation, Forecast, Lightstations, Done };
    enum class Forecast { Waiting, Regular, Stale };
    Step step = Step::Observation;
    // The station asked for, as it is shown once its data are all there.
    QString name;
    QString number;
    std::optional<bool> observation;
    Forecast forecast = Forecast::Waiting;
    bool lightstationsAsked = false;
    std::optional<BuoyObservations::LightstationAnswer> lightstations;
    // Some answer of this collection came from its service: the connection
    // is up, whatever else failed.
    bool reached = false;
    // The reports shown are the kept ones: said once the finish shows them.
    bool keptObservation = false;
};

namespace {
// Whether an answer came from its service (an error status and a body it
// cannot read count: the service answered).
bool reachedService(FetchFailure failure, const QDateTime& keptFrom)
{
    return !keptFrom.isValid() && failure != FetchFailure::Superseded && !isConnectionFailure(failure);
}
} // namespace

BuoyScreen::BuoyScreen(Platform& platform, QObject* parent)
    : QObject(parent), m_platform(platform), m_map(platform, this), m_buoy(new BuoyObservations(platform, this)),
      m_pages(platform, *this, this), m_terms(platform, this), m_settings(platform, this)
{
    m_settings.delegate = this;
    m_map.delegate = this;
    m_terms.delegate = this;
    connect(&m_map, &StationMap::stationsPinned, this, &BuoyScreen::stationsChanged);
    auto* ticker = new QTimer(this);
    connect(ticker, &QTimer::timeout, this, [this] { update(); });
    ticker->start(60 * 1000);
}

// The ages are of what is shown, not of a collection still under way.
QString BuoyScreen::observedAge() const
{
    if (!m_chrome.titleVisible) return {};
    return agoText(QStringLiteral("observed"), m_shown.observed, m_platform.clock().now());
}

QString BuoyScreen::observedLevel() const
{
    return ageLevel(m_shown.observed, m_platform.clock().now(), 2 * 3600, 6 * 3600);
}

QString BuoyScreen::forecastAge() const
{
    if (!m_chrome.titleVisible || !m_shown.forecastRun.isValid()) return {};
    const QString age = ageText(m_shown.forecastRun, m_platform.clock().now());
    if (age.isEmpty()) return {};
    return QStringLiteral("%1Z wave-model run, %2 old").arg(m_shown.runHour, age);
}

QString BuoyScreen::offline() const
{
    if (!m_chrome.titleVisible) return {};
    if (m_shown.noReport) return m_shown.unreachable ? QString::fromUtf8(kNoReportKept) : QString();
    return offlineText(m_shown.keptFrom, m_platform.clock().now());
}

void BuoyScreen::remember(const Run& run)
{
    m_shown = Shown{};
    m_shown.name = run.name;
    m_shown.number = run.number;
    m_shown.observed = m_buoy->dateFromWater;
    const bool read = m_waveForecast && m_waveForecast->source() != WaveForecast::Source::None;
    m_shown.forecastRun = read ? m_waveForecast->runInstant() : QDateTime();
    m_shown.runHour = read ? m_waveForecast->runHour : QString();
    QDateTime oldest;
    for (const QDateTime& t : {m_buoy->observationKeptFrom, m_waveForecast ? m_waveForecast->keptFrom : QDateTime(),
                               m_buoy->lightstationKeptFrom})
        if (t.isValid() && (!oldest.isValid() || t < oldest)) oldest = t;
    m_shown.keptFrom = oldest;
}

BuoyScreen::~BuoyScreen()
{
    m_run.reset();
    m_buoy->cancel();
}

// ---- loading the screen

void BuoyScreen::attach()
{
    m_attached = true;
    if (m_attached && m_ready && !m_loaded) viewDidLoad();
}

void BuoyScreen::setReady()
{
    m_ready = true;
    if (m_attached && m_ready && !m_loaded) viewDidLoad();
    if (m_appearedEarly) viewDidAppear();
}

void BuoyScreen::viewDidAppear()
{
    m_inFront = true;
    if (m_heldAlert) {
        const auto [connection, kept] = *m_heldAlert;
        m_heldAlert.reset();
        showErrorAlert(connection, kept);
    }
    // The agreement is read from the backend, there once start-up is done.
    m_appearedEarly = !m_ready;
    if (m_ready && !termsAgreed()) emit performSegue(QStringLiteral("showTC"));
}

bool BuoyScreen::termsAgreed() const
{
    return m_platform.backend().installationValue(keys::kAgreedToTermsOnStations).toBool() ||
           m_platform.defaults().boolValue(keys::kAgreedToTerms);
}

void BuoyScreen::viewDidLoad()
{
    m_loaded = true;
    m_chrome.setLoading(true);
    m_chrome.setDataVisible(false);
    Backend& backend = m_platform.backend();
    const QString picked = backend.installationValue(keys::kPickedStationName).toString();
    if (!picked.isEmpty()) {
        // The tide station stays unknown until the next pick.
        m_buoy->name = picked;
        m_buoy->number = backend.installationValue(keys::kPickedStationNumber).toString();
        m_buoy->dataType = backend.installationValue(keys::kPickedStationDataType).toString();
    } else {
        m_buoy->name = QString::fromUtf8(kExampleName);
        m_buoy->number = QString::fromUtf8(kExampleNumber);
        m_buoy->dataType = keys::kDataTypeWeather;
        m_buoy->tides().station = QLatin1String("");
    }
    m_pages.viewDidLoad();
    update();
    m_map.viewDidLoad();
}

// ---- the map

void BuoyScreen::mapDidStartLoading()
{
    m_chrome.loadingText = QStringLiteral("Loading Buoys");
    m_chrome.setLoading(true);
    m_chrome.setDataVisible(false);
    update();
}

void BuoyScreen::mapDidFinishLoading()
{
    m_chrome.loadingText = QStringLiteral("Loading Data");
    update();
    m_platform.scheduler().after(Delay::kShortStep, this, [this] { collectData(); });
}

void BuoyScreen::didPickStation(const QString& number, const QString& name, const QString& dataType,
                                const QString& tideStation)
{
    m_buoy->number = number;
    m_buoy->name = name;
    m_buoy->dataType = dataType;
    m_buoy->tides().station = tideStation;
    refreshButton();
}

QVariantList BuoyScreen::stations()
{
    QVariantList rows;
    for (const CustomAnnotation& a : m_map.mapView()->annotations())
        rows.append(QVariantMap{{"name", plainText(a.name)},
                                {"number", plainText(a.number)},
                                {"dataType", a.dataType},
                                {"image", m_map.viewForAnnotation(a).image}});
    return rows;
}

// ---- actions

void BuoyScreen::refreshButton()
{
    m_chrome.setLoading(true);
    m_contentAlpha = 0.95;
    update();
    m_platform.scheduler().after(Delay::kShortStep, this, [this] { collectData(); });
}

void BuoyScreen::flip()
{
    if (m_isList) {
        m_flipImage = QStringLiteral("hamburger");
        m_isMap = true;
        m_isList = false;
    } else {
        m_flipImage = QStringLiteral("bluemapicon");
        m_isMap = false;
        m_isList = true;
    }
    update();
}

void BuoyScreen::hideButton()
{
    m_chrome.setDataVisible(false);
    update();
}

void BuoyScreen::rateOnAppStore()
{
    m_platform.openers().openInStore(QUrl(m_platform.settings().storePageUrl));
}

void BuoyScreen::termsScreenDidAgree()
{
    m_platform.backend().setInstallationValue(keys::kAgreedToTermsOnStations, true);
    m_platform.backend().saveInstallationEventually();
    emit dismiss();
}

// ---- the collection sequence

void BuoyScreen::collectData()
{
    // Whatever the station now is, the collection under way is for one no
    // longer asked for: it stops before it touches the record.
    stopCollection();
    if (m_buoy->dataType != keys::kDataTypeWeather) return;
    auto run = std::make_shared<Run>();
    run->name = m_buoy->name;
    run->number = m_buoy->number;
    m_run = run; // an older collection's answers are dropped from here on
    if (m_waveForecast) m_waveForecast->deleteLater();
    m_waveForecast = new WaveForecast(m_platform, this);
    m_waveForecast->delegate = this;
    m_waveForecast->number = m_buoy->number;
    m_waveForecast->createArrays();
    m_waveForecast->setConcurrentSources(m_mode == Mode::Concurrent);
    m_buoy->tides().setConcurrentRequests(m_mode == Mode::Concurrent);
    if (m_mode == Mode::Concurrent) {
        startForecast(run);
        startLightstations(run);
    }
    m_buoy->fetchObservations(m_buoy->number, [this, run](bool ok) {
        if (run != m_run) return;
        run->observation = ok;
        run->reached |= reachedService(m_buoy->lastObservationFailure, m_buoy->observationKeptFrom);
        advance(run);
    });
}

void BuoyScreen::stopCollection()
{
    m_run.reset();
    if (m_waveForecast) m_waveForecast->cancel();
    m_buoy->cancel();
}

void BuoyScreen::startForecast(const std::shared_ptr<Run>& run)
{
    m_waveForecast->collectDataFromNOAA(m_buoy->number, [this, run](bool) {
        if (run != m_run) return;
        noteBulletin(*run);
        run->forecast = Run::Forecast::Regular;
        advance(run);
    });
}

void BuoyScreen::noForecastAvailable()
{
    if (!m_run) return;
    noteBulletin(*m_run);
    m_run->forecast = Run::Forecast::Stale;
    advance(m_run);
}

void BuoyScreen::noteBulletin(Run& run) const
{
    const WaveForecast& b = *m_waveForecast;
    run.reached |= b.source() != WaveForecast::Source::None
                       ? !b.keptFrom.isValid()
                       : reachedService(b.lastFailure, b.keptFrom) && b.lastFailure != FetchFailure::None;
}

void BuoyScreen::startLightstations(const std::shared_ptr<Run>& run)
{
    run->lightstationsAsked = true;
    m_buoy->fetchLightstations([this, run](const BuoyObservations::LightstationAnswer& answer) {
        if (run != m_run) return;
        run->reached |= reachedService(answer.failure, answer.keptFrom);
        run->lightstations = answer;
        advance(run);
    });
}

// Moves the sequence on as far as what has arrived allows, in its order:
// the observations, the forecast check, then the lightstation reports.
void BuoyScreen::advance(const std::shared_ptr<Run>& run)
{
    if (run != m_run) return;
    if (run->step == Run::Step::Observation) {
        if (!run->observation) return;
        if (!*run->observation) {
            // Answers still on their way count as not reached.
            const bool connection = isConnectionFailure(m_buoy->lastObservationFailure) && !run->reached;
            stopCollection();
            return observationFailed(*run, connection);
        }
        run->step = Run::Step::Forecast;
        // Kept reports stand in for ones the service could not give: the
        // finish says so, once.
        run->keptObservation = m_buoy->observationKeptFrom.isValid();
        if (m_mode == Mode::Serial) startForecast(run);
    }
    if (run->step == Run::Step::Forecast) {
        if (run->forecast == Run::Forecast::Waiting) return;
        if (run->forecast == Run::Forecast::Stale) {
            // The lightstation reports are not shown after a stale forecast.
            m_buoy->cancelLightstations();
            run->step = Run::Step::Done;
            return staleFinish(run);
        }
        // The regular finish shows the station once the lightstation
        // reports are there too.
        run->step = Run::Step::Lightstations;
        if (!run->lightstationsAsked) startLightstations(run);
    }
    if (run->step == Run::Step::Lightstations) {
        if (!run->lightstations) return;
        run->step = Run::Step::Done;
        lightstationsArrived(run);
    }
}

void BuoyScreen::showErrorAlert(bool connection, bool kept)
{
    if (!m_inFront) {
        m_heldAlert = {connection, kept};
        return;
    }
    // A station that fails on its own gets the screen's own text; no
    // connection is no fault of the station.
    const char* title = connection ? kNoConnectionTitle : kErrorTitle;
    const char* message = !connection ? kErrorMessage : kept ? kNoConnectionKeptMessage : kNoConnectionMessage;
    m_platform.alerts().show(
        Alert{QString::fromUtf8(title), QString::fromUtf8(message), {QStringLiteral("OK")}, 0, {}});
}

void BuoyScreen::observationFailed(const Run& run, bool connection)
{
    // The data shown stay; with none, the station asked for is named and
    // said to have no report yet.
    if (!m_buoy->holdsReport()) {
        m_shown = Shown{};
        m_shown.name = run.name;
        m_shown.number = run.number;
        m_shown.noReport = true;
        m_shown.unreachable = connection;
        showStationTitle();
        showUpdatedLine();
    }
    m_chrome.setLoading(false);
    showContent();
    loadingFinished();
    showErrorAlert(connection, false);
    emit collectionFinished(false);
}

// Title, update line, ages and pages change together, here and in the
// stale-forecast finish: never a new name over the old station's data.
void BuoyScreen::lightstationsArrived(const std::shared_ptr<Run>& run)
{
    m_buoy->applyLightstationAnswer(*run->lightstations);
    m_run.reset();
    countLoad();
    remember(*run);
    showStationTitle();
    showUpdatedLine();
    m_chrome.setLoading(false);
    showContent();
    loadingFinished();
    // A current forecast gets its page; the row keeps a copy, as the next
    // pick replaces the record.
    std::optional<WaveOutlook> forecast;
    if (m_waveForecast && m_waveForecast->source() != WaveForecast::Source::None && !m_waveForecast->data.isEmpty())
        forecast = WaveOutlook{m_waveForecast->data, m_waveForecast->runInstant()};
    m_pages.showingWeatherOnly(m_buoy->lightstationCount, forecast);
    if (run->keptObservation) showErrorAlert(!run->reached, true);
    emit collectionFinished(true);
}

void BuoyScreen::staleFinish(const std::shared_ptr<Run>& run)
{
    if (m_buoy->tides().station.isNull()) return staleFinishRest(*run);
    const TideDateWindow window = tideDateWindow(m_platform.clock().now(), m_platform.clock().offsetFromUtc());
    // The answer is taken only while this collection is the screen's: a
    // superseded one's tides, or its "Tide Error", never reach the screen.
    m_buoy->tides().fetch(
        m_buoy->tides().station, window.begin, window.end, [this, run](const TideRecord::Answer& answer) {
            if (run != m_run) return;
            run->reached |= answer.source == QLatin1String("service") || answer.failure == FetchFailure::HttpStatus;
            m_buoy->tides().apply(answer);
            staleFinishRest(*run);
        });
}

void BuoyScreen::staleFinishRest(const Run& run)
{
    m_run.reset();
    remember(run);
    loadingFinished();
    m_pages.backToInitialView(m_buoy->lightstationCount);
    countLoad();
    const QVariantList& history = m_buoy->waveHeightHistoryArray;
    m_updated = history.isEmpty() ? QStringLiteral("Last Updated: Unknown")
                                  : lastUpdated(history.last().toMap().value(QStringLiteral("date")).toDateTime());
    showStationTitle();
    m_chrome.setLoading(false);
    showContent();
    if (run.keptObservation) showErrorAlert(!run.reached, true);
    emit collectionFinished(true);
}

void BuoyScreen::showContent()
{
    m_chrome.setDataVisible(true);
    m_contentAlpha = 1.0;
    update();
}

void BuoyScreen::loadingFinished()
{
    m_chrome.pagesVisible = true;
    update();
}

void BuoyScreen::countLoad()
{
    Backend& backend = m_platform.backend();
    backend.setInstallationValue(keys::kStationLoads, backend.installationValue(keys::kStationLoads).toLongLong() + 1);
    backend.saveInstallationEventually();
}

// ---- the title block

// The title and the update line read the station shown, which a
// collection under way has not changed yet.
void BuoyScreen::showStationTitle()
{
    // The store's name and number, shown plain; the record keeps them as stored.
    m_titleName = plainText(m_shown.name);
    m_titleNumber = plainText(m_shown.number);
    m_title = m_titleName + QStringLiteral(" - ") + m_titleNumber;
    update();
}

void BuoyScreen::showUpdatedLine()
{
    if (m_shown.noReport) {
        m_updated = QString::fromUtf8(kNoReportYet);
        return update();
    }
    m_updated = m_shown.observed.isValid() ? lastUpdated(m_shown.observed) : QStringLiteral("Last Updated: Unknown");
    update();
}

QString BuoyScreen::lastUpdated(const QDateTime& when) const
{
    if (!when.isValid()) return QStringLiteral("Last Updated: Unknown");
    // The calendar year ("yy"), also in the last days of December.
    const QDateTime local = when.toOffsetFromUtc(m_platform.clock().offsetFromUtc());
    // Named: the station's clock may be another than this computer's.
    return QStringLiteral("Last Updated: ") +
           QLocale(QLocale::English, QLocale::UnitedStates).toString(local, QStringLiteral("MM/dd/yy h:mm AP")) +
           QLatin1Char(' ') + m_platform.clock().zoneAbbreviation();
}

void BuoyScreen::viewingBuoyData()
{
    if (!m_shown.number.isNull()) {
        showStationTitle();
        showUpdatedLine();
    }
    m_updatedColor = QStringLiteral("lightGray");
    update();
}

} // namespace tw
