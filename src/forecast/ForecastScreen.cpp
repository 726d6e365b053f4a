#include "ForecastScreen.h"

#include "ForecastPoint.h"
#include "ForecastTexts.h"
#include "platform/AlertPresenter.h"
#include "platform/Device.h"
#include "platform/Openers.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/ServiceUrl.h"
#include "platform/SettingsLookup.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"
#include "tides/TideRecord.h"
#include "util/Age.h"
#include "util/Text.h"

#include <QTimer>

namespace tw {

namespace {
const QString kDarkGray = QStringLiteral("darkGray");
const QString kPurple = QStringLiteral("purple");

QString text(const char* s)
{
    return QString::fromUtf8(s);
}
} // namespace

ForecastScreen::ForecastScreen(Platform& platform, QObject* parent)
    : QObject(parent), m_platform(platform), m_map(platform, this), m_station(new ForecastPoint(platform, this)),
      m_tides(new TideRecord(platform, this)), m_icons(platform, this), m_pages(platform, m_icons, *this, this),
      m_terms(platform, this), m_settings(platform, this)
{
    m_settings.delegate = this;
    m_map.delegate = this;
    // The screen and the map share one station record from the start, so
    // the zone lookup of the saved point works on the saved point.
    m_map.setStation(m_station);
    m_terms.delegate = this;
    // Ages read from the clock: they move on once a minute.
    auto* ticker = new QTimer(this);
    connect(ticker, &QTimer::timeout, this, [this] { update(); });
    connect(&m_map, &ForecastMap::noticeChanged, this, [this] { update(); });
    // Tides that come after their point's forecast failed: the pages show
    // them (a later rebuild of the failure's own does too).
    connect(&m_map, &ForecastMap::tidesOfFailedForecast, this, [this] {
        if (m_state != QLatin1String("loading")) rebuildPages();
        update();
    });
    // The highs and lows come after the tides: the title block's next tide
    // fills in (the tides page fills in by itself).
    connect(m_tides, &TideRecord::eventsArrived, this, [this] { update(); });
    // A zone forecast's hazards that come after it: raised then (while it
    // is still loading, its own finish raises them).
    connect(m_station, &ForecastPoint::hazardsArrived, this, [this] {
        if (m_state == QLatin1String("zone") && !m_chrome.loadingVisible()) raiseHazardAlert();
    });
    ticker->start(60 * 1000);
}

QString ForecastScreen::age() const
{
    if (m_state != QLatin1String("point")) return {};
    return agoText(QStringLiteral("issued"), m_station->issuedAt, m_platform.clock().now());
}

QString ForecastScreen::nextTide() const
{
    // Also over a point whose forecast failed: its tides still show.
    if (m_state == QLatin1String("loading") || m_tides->station.isEmpty()) return {};
    return m_tides->nextTideText();
}

QString ForecastScreen::offline() const
{
    if (m_state != QLatin1String("point") && m_state != QLatin1String("zone")) return {};
    return offlineText(m_station->keptFrom, m_platform.clock().now());
}

// ---- loading the screen

void ForecastScreen::attach()
{
    m_attached = true;
    loadWhenBothAreThere();
}

void ForecastScreen::setReady()
{
    m_ready = true;
    loadWhenBothAreThere();
}

// The screen loads once its view exists and start-up (the backend) is done,
// whichever comes last.
void ForecastScreen::loadWhenBothAreThere()
{
    if (!m_attached || !m_ready || m_loaded) return;
    m_loaded = true;
    viewDidLoad();
    m_map.viewDidLoad();
    if (m_startRegion) m_map.mapView()->setRegion(*m_startRegion, false);
}

void ForecastScreen::viewDidLoad()
{
    m_tapPromptVisible = false;
    launchPrompts();
    m_leftButtonEnabled = false;
    m_chrome.setLoading(true);
    m_chrome.setDataVisible(false);
    m_offshoreButtonVisible = false;
    m_pages.viewDidLoad();
    applySmallScreenHeight();
    update();
    m_platform.scheduler().after(Delay::kStep, this, [this] { sizePanel(); });
}

void ForecastScreen::viewDidAppear()
{
    if (m_dontDoUI) {
        m_dontDoUI = false;
        return;
    }
    if (!hasSavedPoint()) return;
    applySmallScreenHeight();
    m_platform.scheduler().after(Delay::kStep, this, [this] { sizePanel(); });
}

void ForecastScreen::applySmallScreenHeight()
{
    const QSizeF v = m_platform.device().viewSize();
    if (v.width() == 320 && (v.height() == 480 || v.height() == 416)) {
        m_panelHeight = kSmallPhonePanel;
        update();
    }
}

bool ForecastScreen::hasSavedPoint()
{
    return settingWithInstallationFallback(m_platform.defaults(), m_platform.backend(), keys::kSavedLatitude).isValid();
}

QObject* ForecastScreen::newSequence()
{
    return replaceFetchContext(m_sequence, this);
}

// A zone switch or a refresh replaces whatever was loading: a tap, the saved
// point, a zone, a zone lookup. Every piece of it is dropped before its answer
// touches a record or the screen, so the screen ends wholly in the new load.
// (A new tap does the same through the map.)
void ForecastScreen::dropRunningLoads()
{
    m_map.cancelTap();
    m_station->cancel();
    m_tides->cancel();
    newSequence();
}

// ---- the terms and the rating prompt

void ForecastScreen::launchPrompts()
{
    UserDefaults& d = m_platform.defaults();
    if (!d.boolValue(keys::kAgreedToTerms)) {
        showAlert(QStringLiteral("terms"), text(forecasttexts::kTermsTitle), text(forecasttexts::kTermsMessage),
                  {QStringLiteral("Agree"), QStringLiteral("View Terms & Conditions")}, -1);
        return;
    }
    const int opens = d.integerValue(keys::kPromptLaunchCount);
    if (opens != 3 && opens != 10 && opens != 30) return;
    if (m_platform.openers().requestReview()) return;
    if (m_shownRate) return;
    m_shownRate = true;
    showAlert(QStringLiteral("rate"), text(forecasttexts::kRateTitle), text(forecasttexts::kRateMessage),
              {QStringLiteral("Not Now"), QStringLiteral("Rate on the App Store")}, 0);
}

void ForecastScreen::termsScreenDidAgree()
{
    m_platform.defaults().setBool(keys::kAgreedToTerms, true);
    (void)m_platform.defaults().synchronize();
    emit dismiss();
}

// ---- alerts

void ForecastScreen::showAlert(const QString& type, const QString& title, const QString& message,
                               const QStringList& buttons, int cancelIndex)
{
    m_alertViewDelegateType = type;
    // An alert may outlive this screen: its action checks the screen is there.
    QPointer<ForecastScreen> self(this);
    m_platform.alerts().show(Alert{title, message, buttons, cancelIndex, [self, type](int button) {
                                       if (self) self->alertButton(type, button);
                                   }});
}

void ForecastScreen::alertButton(const QString& type, int button)
{
    m_alertViewDelegateType.clear();
    if (type == QLatin1String("terms")) {
        if (button == 0) {
            m_platform.defaults().setBool(keys::kAgreedToTerms, true);
            (void)m_platform.defaults().synchronize();
        } else if (button == 1) {
            emit performSegue(QStringLiteral("showTC"));
        }
    } else if (type == QLatin1String("rate")) {
        if (button == 1) m_platform.openers().openInStore(QUrl(m_platform.settings().storePageUrl));
    } else if (type == QLatin1String("alert")) {
        if (button < 1) return;
        const QStringList urls = m_alertHazardUrls;
        // "View Alerts" (with six hazards or more) opens the first address.
        const qsizetype entry = urls.size() >= 6 ? 0 : button - 1;
        if (entry < urls.size()) {
            QString address = urls.at(entry);
            // An alert of the data service is a document for programs: it
            // opens on the alerts screen, not in the browser.
            const QUrl url(address);
            const QString path = url.path();
            if (url.host().compare(m_platform.settings().nwsApiHost, Qt::CaseInsensitive) == 0 &&
                path.startsWith(QLatin1String("/alerts/urn:"))) {
                emit alertWanted(path.mid(int(sizeof("/alerts/") - 1)));
                return;
            }
            address.remove(QStringLiteral("amp;"));
            m_platform.openers().openInBrowser(QUrl(address));
        }
    }
}

// ---- the map's calls

void ForecastScreen::loadingState()
{
    m_state = QStringLiteral("loading");
    m_chrome.loadingText = QStringLiteral("Loading Data");
    m_chrome.setLoading(true);
    m_chrome.setDataVisible(false);
    m_offshoreButtonVisible = false;
    m_legendVisible = false;
    m_introVisible = false;
    m_tapPromptVisible = false;
    update();
}

void ForecastScreen::mapDidStartLoading()
{
    newSequence(); // what an older sequence still has to do is dropped
    loadingState();
}

void ForecastScreen::mapDidFinishLoading()
{
    m_platform.scheduler().after(Delay::kShortStep, newSequence(), [this] { didFinish(); });
}

void ForecastScreen::showPoint(const QString& updatedText)
{
    // The record keeps the service's texts; the title block shows them plain.
    m_title = plainText(m_station->stationIdString);
    m_updated = plainText(updatedText);
    update();
}

QString ForecastScreen::updatedLine() const
{
    const QString zone = m_station->updatedZone.isEmpty() ? QString() : QLatin1Char(' ') + m_station->updatedZone;
    return QStringLiteral("Updated: ") + m_station->updatedAtString + zone;
}

void ForecastScreen::didFinish()
{
    m_tapPromptVisible = false;
    UserDefaults& d = m_platform.defaults();
    const QVariant lat = settingWithInstallationFallback(d, m_platform.backend(), keys::kSavedLatitude);
    const QVariant lon = settingWithInstallationFallback(d, m_platform.backend(), keys::kSavedLongitude);
    if (!lat.isValid()) {
        // First use: nothing to load.
        m_chrome.setDataVisible(false);
        m_offshoreButtonVisible = false;
        m_chrome.setLoading(false);
        m_state = QStringLiteral("empty");
        collapse();
        showAlert({}, text(forecasttexts::kWelcomeTitle), text(forecasttexts::kWelcomeMessage), {QStringLiteral("Ok")},
                  0);
        return;
    }
    m_station->latitude = lat.toFloat();
    m_station->longitude = lon.toFloat();
    QObject* sequence = newSequence();
    QPointer<QObject> guard(sequence);
    m_station->cancel();
    m_tides->cancel();
    PointLoad::start(m_platform, m_station, m_tides, sequence, m_loadMode, [this, guard](const PointLoad::Result& r) {
        if (!guard) return;
        if (!r.forecastOk) {
            m_map.lookUpZone();
            return;
        }
        if (!r.lookupError.isEmpty()) {
            // The loading state stays on screen until the next action.
            showAlert({}, text(forecasttexts::kTideErrorTitle), text(forecasttexts::kTideErrorMessage),
                      {QStringLiteral("OK")}, 0);
            return;
        }
        if (r.tideStation) {
            PointLoad::applyTides(*m_tides, r);
            m_map.showTideStation(*r.tideStation);
        }
        m_leftButtonEnabled = true;
        m_refreshEnabled = true;
        m_state = QStringLiteral("point");
        m_platform.scheduler().after(Delay::kStep, m_sequence, [this] { rebuildPages(); });
        showPoint(updatedLine());
        m_platform.scheduler().after(Delay::kStep, m_sequence, [this] { loadingFinished(); });
        if (!r.tideStation) {
            m_chrome.setLoading(false);
            update();
        }
        alertWhenKept();
    });
}

void ForecastScreen::didFinishLoadingFromTap()
{
    m_station = m_map.station();
    m_state = QStringLiteral("point");
    QObject* sequence = newSequence();
    m_platform.scheduler().after(Delay::kStep, sequence, [this] { rebuildPages(); });
    showPoint(updatedLine());
    m_platform.scheduler().after(Delay::kStep, sequence, [this] { loadingFinished(); });
    m_tapPromptVisible = false;
    m_titleColor = kDarkGray;
    m_leftButtonTitle = QStringLiteral("Zone");
    m_leftButtonEnabled = true;
    m_screenTitle = QStringLiteral("Point Forecast");
    m_refreshEnabled = true;
    m_introVisible = !hasSavedPoint();
    update();
    alertWhenKept();
}

// A kept forecast stands in for one the service could not give: the
// connection alert still shows.
void ForecastScreen::alertWhenKept()
{
    if (m_station->keptFrom.isValid()) m_map.showConnectionIssue();
}

void ForecastScreen::didFinishLoadingFromTapFail()
{
    m_tapPromptVisible = false;
    m_refreshEnabled = false;
    m_station = m_map.station();
    m_state = QStringLiteral("empty");
    QObject* sequence = newSequence();
    m_platform.scheduler().after(Delay::kShortStep, sequence, [this] { loadingFinished(); });
    m_platform.scheduler().after(Delay::kStep, sequence, [this] { rebuildPages(); });
    m_platform.scheduler().after(Delay::kStep, sequence, [this] { sizePanel(); });
    m_titleColor = kDarkGray;
    m_leftButtonTitle = QStringLiteral("Zone");
    m_leftButtonEnabled = false;
    m_screenTitle = QStringLiteral("Point Forecast");
    m_title = QStringLiteral("N/A");
    // Whatever failed: the alert says what, and the offline bar whether the
    // connection is down.
    m_updated = QStringLiteral("--");
    update();
}

// ---- point and zone

void ForecastScreen::zoneAction()
{
    if (m_leftButtonTitle == QLatin1String("Zone")) {
        showZoneData();
        m_screenTitle = QStringLiteral("Zone Forecast");
        update();
        return;
    }
    refreshButton();
    m_titleColor = kDarkGray;
    m_leftButtonTitle = QStringLiteral("Zone");
    m_screenTitle = QStringLiteral("Point Forecast");
    update();
}

void ForecastScreen::showZoneData()
{
    dropRunningLoads();
    loadingState();
    m_leftButtonTitle = QStringLiteral("Point");
    m_titleColor = kPurple;
    update();
    m_platform.scheduler().after(Delay::kZoneStep, newSequence(), [this] { collectZoneData(); });
}

void ForecastScreen::collectZoneData()
{
    QPointer<QObject> sequence(m_sequence ? m_sequence.data() : newSequence());
    m_station->collectZoneWeather([this, sequence](bool ok) {
        if (!sequence) return;
        m_platform.scheduler().after(Delay::kShortStep, sequence, [this] { loadingFinished(); });
        rebuildPages();
        if (ok) {
            m_state = QStringLiteral("zone");
            // A forecast from elsewhere than the point forecast service says where.
            showPoint(m_station->sourceNote.isEmpty() ? updatedLine() : m_station->sourceNote);
            m_platform.scheduler().after(Delay::kStep, sequence, [this] { sizePanel(); });
            alertWhenKept();
            return;
        }
        m_state = QStringLiteral("empty");
        m_title = QStringLiteral("No Forecast Found");
        m_updated = QStringLiteral("--");
        update();
        showAlert({}, text(forecasttexts::kNoZoneTitle), text(forecasttexts::kNoZoneMessage), {QStringLiteral("OK")},
                  0);
    });
}

void ForecastScreen::refreshButton()
{
    dropRunningLoads();
    loadingState();
    m_titleColor = kDarkGray;
    m_leftButtonTitle = QStringLiteral("Zone");
    m_screenTitle = QStringLiteral("Point Forecast");
    m_chrome.loadingText = QStringLiteral("Refreshing");
    update();
    QObject* sequence = newSequence();
    m_platform.scheduler().after(Delay::kShortStep, sequence, [this, sequence] {
        loadingState();
        m_platform.scheduler().after(Delay::kShortStep, sequence, [this] { didFinish(); });
    });
}

// ---- offshore hand-over

void ForecastScreen::showOffshoreZoneForecast()
{
    m_dontDoUI = true;
    emit performSegue(QStringLiteral("showOffshore"));
    showAlert({}, text(forecasttexts::kOffshoreTitle),
              text(forecasttexts::kOffshoreMessage) + m_platform.settings().supportAddress + QLatin1Char('.'),
              {QStringLiteral("Ok")}, 0);
}

void ForecastScreen::showOffshoreZoneForecastRedirect(const QString& zoneText, const QString& offshoreZoneName)
{
    m_dontDoUI = true;
    emit performSegue(QStringLiteral("showOffshore"));
    showAlert({}, text(forecasttexts::kRedirectTitle),
              text(forecasttexts::kRedirectMessage).arg(zoneText, offshoreZoneName) +
                  m_platform.settings().supportAddress + QLatin1Char('.'),
              {QStringLiteral("Ok")}, 0);
}

void ForecastScreen::didFinishLoadingFromZoneAutoPop()
{
    collapse();
    m_chrome.setLoading(false);
    m_state = QStringLiteral("empty");
    update();
}

void ForecastScreen::openOffshore()
{
    m_dontDoUI = true;
    emit performSegue(QStringLiteral("showOffshore"));
}

void ForecastScreen::offshoreFavouritesDidClose()
{
    emit dismiss();
}

// ---- layout

void ForecastScreen::collapse()
{
    m_chrome.setDataVisible(false);
    m_panelHeight = 0;
    m_offshoreButtonVisible = false;
    m_tapPromptVisible = true;
    update();
}

void ForecastScreen::hideForecastAction()
{
    collapse();
}

void ForecastScreen::hideButton()
{
    m_chrome.setDataVisible(false);
    m_offshoreButtonVisible = false;
    update();
}

void ForecastScreen::sizePanel()
{
    const QSizeF v = m_platform.device().viewSize();
    int height = kPhonePanel;
    if (m_platform.device().isTablet())
        height = kTabletPanel;
    else if (v.width() == 320 && (v.height() == 480 || v.height() == 367))
        height = kSmallPhonePanel;
    m_panelHeight = height;
    m_fullPanelHeight = height;
    update();
}

void ForecastScreen::rebuildPages()
{
    m_pages.backToInitialView();
}

void ForecastScreen::loadingFinished()
{
    raiseHazardAlert();
    m_chrome.setDataVisible(true);
    m_offshoreButtonVisible = true;
    m_legendVisible = true;
    m_chrome.setLoading(false);
    m_panelHeight = m_fullPanelHeight;
    m_introVisible = !hasSavedPoint();
    update();
}

void ForecastScreen::raiseHazardAlert()
{
    // A kept forecast's hazards were in force when it was fetched: those the
    // watched alerts know to have ended are not raised, and the rest are
    // said as of then.
    const bool kept = m_station->keptFrom.isValid();
    QStringList hazards;
    m_alertHazardUrls.clear();
    for (qsizetype i = 0; i < m_station->hazards.size(); ++i) {
        const QString& hazard = m_station->hazards.at(i);
        if (kept && m_hazardCheck && m_hazardCheck(m_station->zone, hazard) == false) continue;
        // One line a hazard, in the message as on its button.
        hazards << plainText(hazard);
        m_alertHazardUrls << m_station->hazardUrls.value(i);
    }
    if (m_platform.defaults().boolValue(keys::kAgreedToTerms) && !hazards.isEmpty()) {
        const bool many = hazards.size() >= 6;
        QStringList buttons{QStringLiteral("OK")};
        if (many)
            buttons << QStringLiteral("View Alerts");
        else
            buttons << hazards;
        const QString list = hazards.join(QLatin1Char('\n'));
        const QString message =
            kept ? text(many ? forecasttexts::kNwsAlertsKeptMessage : forecasttexts::kNwsAlertKeptMessage)
                       .arg(fetchTimeText(m_station->keptFrom, m_platform.clock().now()), list)
                 : text(many ? forecasttexts::kNwsAlertsMessage : forecasttexts::kNwsAlertMessage).arg(list);
        showAlert(QStringLiteral("alert"), text(forecasttexts::kNwsAlertTitle), message, buttons, 0);
    }
}

void ForecastScreen::showForecastInfo()
{
    showAlert({}, text(forecasttexts::kTextForecastTitle), text(forecasttexts::kTextForecastMessage),
              {QStringLiteral("Ok")}, 0);
}

// ---- settings of this screen

bool ForecastScreen::graticule() const
{
    return m_platform.defaults().boolValue(keys::kMapGraticule);
}

void ForecastScreen::setGraticule(bool on)
{
    m_platform.defaults().setBool(keys::kMapGraticule, on);
    (void)m_platform.defaults().synchronize();
    update();
}

void ForecastScreen::setPointLoadMode(PointLoad::Mode mode)
{
    m_loadMode = mode;
    m_map.setPointLoadMode(mode);
}

} // namespace tw
