/*
 * Controls the Great Lakes buoy screen: it loads once it is both attached and ready, takes the
 * stored station or the example one, and collects that station's data after the map has loaded.
 * Each collection is a shared Run, and every answer checks that its Run is still m_run, so
 * starting a new collection or resetting m_run drops the older answers. advance() applies the
 * answers in the order observation, forecast, lightstation reports, whatever order they arrive in.
 * In Serial mode it also starts each request only when the one before it allows. The title, age
 * and offline texts read this state, and a timer refreshes them every minute.
 */
#include "BuoyContainerVC2.h"

#include "BuoyNew.h"
#include "platform/AlertPresenter.h"
#include "platform/Openers.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/ServiceUrl.h"
#include "tides/TidePredictions.h"

#include "util/Age.h"
#include "util/Text.h"

#include <QLocale>
#include <QTimer>

namespace tw {

namespace {
const QString kWeather = QStringLiteral("Weather");
} // namespace

// One collection: what has arrived, and how far the sequence has got.
struct BuoyContainerVC2::Run {
    // The steps are passed in this order only; Done ends a run.
    enum class Step { Observation, Forecast, Lightstations, Done };
    enum class Forecast { Waiting, Regular, Stale };
    Step step = Step::Observation;
    // Unset until the water-temperature answer arrives; false ends the run as a failure.
    std::optional<bool> observation;
    Forecast forecast = Forecast::Waiting;
    bool lightstationsAsked = false;
    std::optional<BuoyNew::LightstationAnswer> lightstations;
};

BuoyContainerVC2::BuoyContainerVC2(Platform& platform, QObject* parent)
    : QObject(parent), m_platform(platform), m_map(platform, this), m_buoy(new BuoyNew(platform, this)),
      m_pages(platform, *this, this), m_terms(platform, this), m_settings(platform, this)
{
    m_settings.delegate = this;
    m_map.delegate = this;
    m_terms.delegate = this;
    connect(m_map.mapView(), &MapModel::annotationsChanged, this, &BuoyContainerVC2::stationsChanged);
    // Ticks every minute so the age texts are redrawn as time passes.
    auto* ticker = new QTimer(this);
    connect(ticker, &QTimer::timeout, this, [this] { update(); });
    ticker->start(60 * 1000);
}

QString BuoyContainerVC2::observedAge() const
{
    if (!m_titleVisible) return {};
    return agoText(QStringLiteral("observed"), m_buoy->dateFromWater, m_platform.clock().now());
}

QString BuoyContainerVC2::observedLevel() const
{
    return ageLevel(m_buoy->dateFromWater, m_platform.clock().now(), 2 * 3600, 6 * 3600);
}

QString BuoyContainerVC2::forecastAge() const
{
    // Empty while the title is hidden, before any forecast buoy exists, or when that buoy has no
    // source.
    if (!m_titleVisible || !m_forecastBuoy || m_forecastBuoy->source() == Buoy::Source::None) return {};
    const QDateTime run = m_forecastBuoy->runInstant();
    const QString age = ageText(run, m_platform.clock().now());
    if (!run.isValid() || age.isEmpty()) return {};
    // With runHour "12" this reads "12Z wave-model run, " followed by ageText's words and " old".
    return QStringLiteral("%1Z wave-model run, %2 old").arg(m_forecastBuoy->runHour, age);
}

QString BuoyContainerVC2::offline() const
{
    if (!m_titleVisible) return {};
    QDateTime oldest;
    // Picks the earliest valid kept-from time of the three; if none is valid, offlineText gets an
    // invalid time.
    for (const QDateTime& t : {m_buoy->observationKeptFrom, m_forecastBuoy ? m_forecastBuoy->keptFrom : QDateTime(),
                               m_buoy->lightstationKeptFrom})
        if (t.isValid() && (!oldest.isValid() || t < oldest)) oldest = t;
    return offlineText(oldest, m_platform.clock().now());
}

BuoyContainerVC2::~BuoyContainerVC2()
{
    // Clearing m_run first makes every pending answer fail its run check, including any that
    // cancel() itself delivers.
    m_run.reset();
    m_buoy->cancel();
}

// ---- loading the screen

void BuoyContainerVC2::attach()
{
    m_attached = true;
    // attach() and setReady() may come in either order; the screen loads once, when both have
    // come.
    if (m_attached && m_ready && !m_loaded) viewDidLoad();
}

void BuoyContainerVC2::setReady()
{
    m_ready = true;
    if (m_attached && m_ready && !m_loaded) viewDidLoad();
}

void BuoyContainerVC2::viewDidLoad()
{
    m_loaded = true;
    m_loadingVisible = true;
    m_spinning = true;
    m_swipeVisible = false;
    m_titleVisible = false;
    Backend& backend = m_platform.backend();
    const QString picked = backend.installationValue(QStringLiteral("glName")).toString();
    // A stored pick comes from the installation values; without one the example station is shown.
    if (!picked.isEmpty()) {
        // The tide station stays unknown until the next pick.
        m_buoy->name = picked;
        m_buoy->number = backend.installationValue(QStringLiteral("glNumber")).toString();
        m_buoy->dataType = backend.installationValue(QStringLiteral("glDataType")).toString();
    } else {
        m_buoy->name = QString::fromUtf8(kExampleName);
        m_buoy->number = QString::fromUtf8(kExampleNumber);
        m_buoy->dataType = kWeather;
        m_buoy->tideStation = QLatin1String("");
    }
    m_pages.viewDidLoad();
    update();
    m_map.viewDidLoad();
}

// ---- the map

void BuoyContainerVC2::mapDidStartLoading()
{
    m_loadingText = QStringLiteral("Loading Buoys");
    m_loadingVisible = true;
    m_spinning = true;
    m_swipeVisible = false;
    m_titleVisible = false;
    update();
}

void BuoyContainerVC2::mapDidFinishLoading()
{
    m_loadingText = QStringLiteral("Loading Data");
    update();
    // The collection starts one short step after the map has finished loading.
    m_platform.scheduler().after(Delay::kShortStep, this, [this] { collectData(); });
}

void BuoyContainerVC2::mapViewControllerDidSelectBuoy(const QString& number, const QString& name,
                                                      const QString& dataType, const QString& tideStation,
                                                      const QString&, const QString&)
{
    m_buoy->number = number;
    m_buoy->name = name;
    m_buoy->dataType = dataType;
    m_buoy->tideStation = tideStation;
    refreshButton();
}

QVariantList BuoyContainerVC2::stations()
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

void BuoyContainerVC2::refreshButton()
{
    m_loadingVisible = true;
    m_spinning = true;
    m_contentAlpha = 0.95;
    update();
    m_platform.scheduler().after(Delay::kShortStep, this, [this] { collectData(); });
}

void BuoyContainerVC2::flip()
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

void BuoyContainerVC2::hideButton()
{
    m_swipeVisible = false;
    m_titleVisible = false;
    update();
}

void BuoyContainerVC2::rateOnAppStore()
{
    m_platform.openers().openInStore(QUrl(m_platform.settings().storePageUrl));
}

void BuoyContainerVC2::tcvcDidAgree()
{
    m_platform.backend().setInstallationValue(QStringLiteral("agreeTCC"), true);
    m_platform.backend().saveInstallationEventually();
    emit dismiss();
}

// ---- the collection sequence

void BuoyContainerVC2::collectData()
{
    // Only stations of the data type "Weather" are collected; for others the call returns at once.
    if (m_buoy->dataType != kWeather) return;
    auto run = std::make_shared<Run>();
    // From here on, every answer of an earlier collection fails its run != m_run check.
    m_run = run; // an older collection's answers are dropped from here on
    if (m_forecastBuoy) {
        m_forecastBuoy->cancel();
        // deleteLater removes the old buoy on a later pass of the event loop.
        m_forecastBuoy->deleteLater();
    }
    m_forecastBuoy = new Buoy(m_platform, this);
    m_forecastBuoy->delegate = this;
    m_forecastBuoy->number = m_buoy->number;
    m_forecastBuoy->createArrays();
    m_forecastBuoy->setConcurrentSources(m_mode == Mode::Concurrent);
    // In Concurrent mode the forecast and lightstation requests start together with the
    // observation; in Serial mode advance() and regularFinish() start them later.
    if (m_mode == Mode::Concurrent) {
        startForecast(run);
        startLightstations(run);
    }
    m_buoy->collectWaterTemp(m_buoy->number, [this, run](bool ok) {
        if (run != m_run) return;
        run->observation = ok;
        advance(run);
    });
}

void BuoyContainerVC2::startForecast(const std::shared_ptr<Run>& run)
{
    // Any completed request counts as a regular forecast, whatever its result flag says.
    m_forecastBuoy->collectDataFromNOAA(m_buoy->number, [this, run](bool) {
        if (run != m_run) return;
        run->forecast = Run::Forecast::Regular;
        advance(run);
    });
}

void BuoyContainerVC2::noForecastAvailable()
{
    // Called by the forecast buoy as its delegate and applied to the current run; it does nothing
    // when no run is going on.
    if (!m_run) return;
    m_run->forecast = Run::Forecast::Stale;
    advance(m_run);
}

void BuoyContainerVC2::startLightstations(const std::shared_ptr<Run>& run)
{
    run->lightstationsAsked = true;
    m_buoy->fetchLightHouseInfo([this, run](const BuoyNew::LightstationAnswer& answer) {
        if (run != m_run) return;
        run->lightstations = answer;
        advance(run);
    });
}

// Moves the sequence on as far as what has arrived allows, in its order:
// the observations, the forecast check, then the lightstation reports.
void BuoyContainerVC2::advance(const std::shared_ptr<Run>& run)
{
    if (run != m_run) return;
    // For example, in Concurrent mode a forecast answer that comes first stops at the unset
    // observation; when a good observation follows, the same call moves through Forecast and, if
    // the lightstation reports are already in, finishes the run.
    if (run->step == Run::Step::Observation) {
        if (!run->observation) return;
        if (!*run->observation) {
            // A failed observation ends the run: the other two requests are cancelled so that they
            // leave no answers behind.
            m_run.reset();
            if (m_forecastBuoy) m_forecastBuoy->cancel();
            m_buoy->cancelLightHouseInfo();
            return observationFailed();
        }
        run->step = Run::Step::Forecast;
        // Kept reports stand in for ones the service could not give: the
        // error alert still shows, once.
        if (m_buoy->observationKeptFrom.isValid()) showErrorAlert();
        if (m_mode == Mode::Serial) startForecast(run);
    }
    if (run->step == Run::Step::Forecast) {
        if (run->forecast == Run::Forecast::Waiting) return;
        if (run->forecast == Run::Forecast::Stale) {
            // The lightstation reports are not shown after a stale forecast.
            m_buoy->cancelLightHouseInfo();
            run->step = Run::Step::Done;
            return staleFinish(run);
        }
        run->step = Run::Step::Lightstations;
        regularFinish(run);
        // regularFinish may start the lightstation request, and an answer delivered at once
        // finishes and resets the run inside that call; this check keeps it from being finished
        // twice.
        if (run != m_run) return;
    }
    if (run->step == Run::Step::Lightstations) {
        if (!run->lightstations) return;
        run->step = Run::Step::Done;
        lightstationsArrived(run);
    }
}

void BuoyContainerVC2::showErrorAlert()
{
    m_platform.alerts().show(
        Alert{QString::fromUtf8(kErrorTitle), QString::fromUtf8(kErrorMessage), {QStringLiteral("OK")}, 0, {}});
}

void BuoyContainerVC2::observationFailed()
{
    m_loadingVisible = false;
    m_spinning = false;
    showContent();
    loadingFinished();
    showErrorAlert();
    emit collectionFinished(false);
}

void BuoyContainerVC2::regularFinish(const std::shared_ptr<Run>& run)
{
    if (!run->lightstationsAsked) startLightstations(run);
    // Loads are counted only on a regular or stale finish, never after a failed observation.
    countLoad();
    setTitleT1();
    m_loadingVisible = false;
    m_spinning = false;
    showContent();
}

void BuoyContainerVC2::lightstationsArrived(const std::shared_ptr<Run>& run)
{
    m_buoy->applyLightHouseInfo(*run->lightstations);
    // Once reset, a late noForecastAvailable() finds no run and does nothing.
    m_run.reset();
    setTitleT1();
    setTitleT2();
    m_loadingVisible = false;
    m_spinning = false;
    showContent();
    loadingFinished();
    m_pages.showingWeatherOnly(m_buoy->lightHouseNumberArray);
    emit collectionFinished(true);
}

void BuoyContainerVC2::staleFinish(const std::shared_ptr<Run>& run)
{
    // With a null tide station the tide request is skipped; otherwise the rest waits for the tide
    // answer, whatever its result.
    if (m_buoy->tideStation.isNull()) return staleFinishRest();
    // The tide data is asked for over the date window around the clock's now, in the clock's UTC
    // offset.
    const TideDateWindow window = tideDateWindow(m_platform.clock().now(), m_platform.clock().offsetFromUtc());
    m_buoy->collectTideData(m_buoy->tideStation, window.begin, window.end, [this, run](bool) {
        if (run != m_run) return;
        staleFinishRest();
    });
}

void BuoyContainerVC2::staleFinishRest()
{
    m_run.reset();
    loadingFinished();
    m_pages.backToInitialView(m_buoy->lightHouseNumberArray);
    countLoad();
    const QVariantList& history = m_buoy->waveHeightHistoryArray;
    // The last entry of the wave-height history gives the time; an empty history reads as unknown.
    m_updated = history.isEmpty() ? QStringLiteral("Last Updated: Unknown")
                                  : lastUpdated(history.last().toMap().value(QStringLiteral("date")).toDateTime());
    setTitleT1();
    m_loadingVisible = false;
    m_spinning = false;
    showContent();
    emit collectionFinished(true);
}

void BuoyContainerVC2::showContent()
{
    m_swipeVisible = true;
    m_titleVisible = true;
    m_contentAlpha = 1.0;
    update();
}

void BuoyContainerVC2::loadingFinished()
{
    m_swipeVisible = true;
    update();
}

void BuoyContainerVC2::countLoad()
{
    Backend& backend = m_platform.backend();
    // A missing counter reads as 0, so the first load stores 1.
    backend.setInstallationValue(QStringLiteral("loadsbc"),
                                 backend.installationValue(QStringLiteral("loadsbc")).toLongLong() + 1);
    backend.saveInstallationEventually();
}

// ---- the title block

void BuoyContainerVC2::setTitleT1()
{
    // The store's name and number, shown plain; the record keeps them as stored.
    m_title = plainText(m_buoy->name) + QStringLiteral(" - ") + plainText(m_buoy->number);
    update();
}

void BuoyContainerVC2::setTitleT2()
{
    m_updated =
        m_buoy->dateFromWater.isValid() ? lastUpdated(m_buoy->dateFromWater) : QStringLiteral("Last Updated: Unknown");
    update();
}

QString BuoyContainerVC2::lastUpdated(const QDateTime& when) const
{
    if (!when.isValid()) return QStringLiteral("Last Updated: Unknown");
    // The calendar year ("yy"), also in the last days of December.
    const QDateTime local = when.toOffsetFromUtc(m_platform.clock().offsetFromUtc());
    return QStringLiteral("Last Updated: ") +
           QLocale(QLocale::English, QLocale::UnitedStates).toString(local, QStringLiteral("MM/dd/yy h:mm AP"));
}

void BuoyContainerVC2::viewingBuoyData()
{
    setTitleT1();
    setTitleT2();
    m_updatedColor = QStringLiteral("lightGray");
    update();
}

} // namespace tw
