#pragma once

#include "PeriodIcons.h"
#include "PointLoad.h"
#include "forecast/ForecastMap.h"
#include "forecast/ForecastPageRow.h"
#include "offshore/OffshoreFavourites.h"
#include "pages/ScreenChrome.h"
#include "settings/SettingsScreen.h"
#include "settings/TermsScreen.h"

#include <QObject>
#include <QPointer>

namespace tw {

class Platform;
class ForecastPoint;
class TideRecord;

// The forecast screen: the map above, the title block with the point's name
// and update line, and the row of station pages below. It decides what shows
// when a forecast has loaded or failed, raises the Weather Service alert,
// switches between the point and the zone forecast, reloads the saved point,
// and hands over to the offshore favourites. The views only bind to it.
class ForecastScreen : public QObject,
                       public ForecastMapDelegate,
                       public ForecastPageRowOwner,
                       public TermsScreenDelegate,
                       public OffshoreFavouritesDelegate,
                       public SettingsScreenDelegate {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString titleColor READ titleColor NOTIFY changed)
    Q_PROPERTY(QString updated READ updated NOTIFY changed)
    // How old the point forecast shown is ("issued 2 h 10 min ago"), kept
    // current once a minute; empty for a zone forecast.
    Q_PROPERTY(QString age READ age NOTIFY changed)
    // Over a forecast kept from an earlier fetch, the service being out of
    // reach: "Offline — showing data from 14:20, 3 h ago"; else empty.
    Q_PROPERTY(QString offline READ offline NOTIFY changed)
    // The point's next high or low tide ("Next high 3:42 PM, 4.6 ft").
    Q_PROPERTY(QString nextTide READ nextTide NOTIFY changed)
    Q_PROPERTY(QString leftButtonTitle READ leftButtonTitle NOTIFY changed)
    Q_PROPERTY(bool leftButtonEnabled READ leftButtonEnabled NOTIFY changed)
    Q_PROPERTY(QString screenTitle READ screenTitle NOTIFY changed)
    Q_PROPERTY(bool refreshEnabled READ refreshEnabled NOTIFY changed)
    Q_PROPERTY(bool loadingVisible READ loadingVisible NOTIFY changed)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY changed)
    Q_PROPERTY(bool spinning READ spinning NOTIFY changed)
    Q_PROPERTY(bool titleBlockVisible READ titleBlockVisible NOTIFY changed)
    Q_PROPERTY(bool panelVisible READ panelVisible NOTIFY changed)
    Q_PROPERTY(int panelHeight READ panelHeight NOTIFY changed)
    Q_PROPERTY(bool offshoreButtonVisible READ offshoreButtonVisible NOTIFY changed)
    Q_PROPERTY(bool legendVisible READ legendVisible NOTIFY changed)
    Q_PROPERTY(bool introVisible READ introVisible NOTIFY changed)
    Q_PROPERTY(bool tapPromptVisible READ tapPromptVisible NOTIFY changed)
    // A short word on the map: a tap on land, the position being found.
    Q_PROPERTY(QString mapNotice READ mapNotice NOTIFY changed)
    // What is on screen: "loading", "point", "zone" or "empty".
    Q_PROPERTY(QString state READ state NOTIFY changed)
    Q_PROPERTY(tw::ForecastPageRow* pages READ pages CONSTANT)
    Q_PROPERTY(tw::TermsScreen* terms READ terms CONSTANT)
    Q_PROPERTY(tw::SettingsScreen* settings READ settings CONSTANT)
    // The map item's model and pin views.
    Q_PROPERTY(QObject* mapModel READ mapModel CONSTANT)
    Q_PROPERTY(QObject* pinViews READ pinViews CONSTANT)
    // Lines of latitude and longitude over the map: the user default
    // "mapGraticule", off unless set.
    Q_PROPERTY(bool graticule READ graticule WRITE setGraticule NOTIFY changed)
public:
    explicit ForecastScreen(Platform& platform, QObject* parent = nullptr);

    // The view is there (attach) and start-up is done (setReady): the screen
    // loads once both have happened.
    Q_INVOKABLE void attach();
    void setReady();
    // The screen shows again (back from a screen it presented).
    Q_INVOKABLE void viewDidAppear();

    // Actions of the screen's controls.
    Q_INVOKABLE void zoneAction();
    Q_INVOKABLE void refreshButton();
    Q_INVOKABLE void showForecastInfo();
    Q_INVOKABLE void openOffshore();
    Q_INVOKABLE void hideForecastAction();
    Q_INVOKABLE void hideButton();
    Q_INVOKABLE void tap(double x, double y) { m_map.handleMapTap(QPointF(x, y)); }
    Q_INVOKABLE void locateUser() { m_map.locateUser(); }

    // A region shown first instead of the saved point's (--region).
    void setStartRegion(const MapModel::Region& r) { m_startRegion = r; }

    // Whether an alert of `event` is in force now for `zone`, by the alerts
    // the application watches: none when they do not tell. A kept
    // forecast's hazards are checked with it before they are raised.
    using HazardCheck = std::function<std::optional<bool>(const QString& zone, const QString& event)>;
    void setHazardCheck(HazardCheck check) { m_hazardCheck = std::move(check); }

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString titleColor() const { return m_titleColor; }
    [[nodiscard]] QString updated() const { return m_updated; }
    [[nodiscard]] QString age() const;
    [[nodiscard]] QString offline() const;
    [[nodiscard]] QString nextTide() const;
    [[nodiscard]] QString leftButtonTitle() const { return m_leftButtonTitle; }
    [[nodiscard]] bool leftButtonEnabled() const { return m_leftButtonEnabled; }
    [[nodiscard]] QString screenTitle() const { return m_screenTitle; }
    [[nodiscard]] bool refreshEnabled() const { return m_refreshEnabled; }
    [[nodiscard]] bool loadingVisible() const { return m_chrome.loadingVisible(); }
    [[nodiscard]] QString loadingText() const { return m_chrome.loadingText; }
    [[nodiscard]] bool spinning() const { return m_chrome.spinning(); }
    [[nodiscard]] bool titleBlockVisible() const { return m_chrome.titleVisible; }
    [[nodiscard]] bool panelVisible() const { return m_chrome.pagesVisible; }
    [[nodiscard]] int panelHeight() const { return m_panelHeight; }
    [[nodiscard]] bool offshoreButtonVisible() const { return m_offshoreButtonVisible; }
    [[nodiscard]] bool legendVisible() const { return m_legendVisible; }
    [[nodiscard]] bool introVisible() const { return m_introVisible; }
    [[nodiscard]] bool tapPromptVisible() const { return m_tapPromptVisible; }
    [[nodiscard]] QString mapNotice() const { return m_map.notice(); }
    [[nodiscard]] QString state() const { return m_state; }
    [[nodiscard]] QString alertViewDelegateType() const { return m_alertViewDelegateType; }
    [[nodiscard]] int fullPanelHeight() const { return m_fullPanelHeight; }
    [[nodiscard]] ForecastPageRow* pages() { return &m_pages; }
    [[nodiscard]] TermsScreen* terms() { return &m_terms; }
    [[nodiscard]] SettingsScreen* settings() { return &m_settings; }
    [[nodiscard]] QObject* mapModel() { return m_map.mapView(); }
    [[nodiscard]] QObject* pinViews() { return &m_map; }
    [[nodiscard]] ForecastMap& map() { return m_map; }
    [[nodiscard]] PeriodIcons& icons() { return m_icons; }
    [[nodiscard]] bool graticule() const;
    void setGraticule(bool on);

    // ForecastMapDelegate
    void mapDidStartLoading() override;
    void mapDidFinishLoading() override;
    void didFinishLoadingFromTap() override;
    void didFinishLoadingFromTapFail() override;
    void collectZoneData() override;
    void showOffshoreZoneForecast() override;
    void showOffshoreZoneForecastRedirect(const QString& zoneText, const QString& offshoreZoneName) override;
    void didFinishLoadingFromZoneAutoPop() override;
    TideRecord* tides() override { return m_tides; }

    // ForecastPageRowOwner
    ForecastPoint* station() override { return m_station; }

    // From the screens this one presents.
    void termsScreenDidAgree() override;
    void offshoreFavouritesDidClose() override;
    Q_INVOKABLE void settingsScreenDidClose() override { emit dismiss(); }
    // The settings button.
    Q_INVOKABLE void showSettingsScreen() { emit performSegue(QStringLiteral("showSimpleSettings")); }

    // How the saved-point load fetches its point and tides (the benchmark
    // compares both ways).
    void setPointLoadMode(PointLoad::Mode mode);

    static constexpr int kPhonePanel = 350;
    static constexpr int kSmallPhonePanel = 200;
    static constexpr int kTabletPanel = 520;

signals:
    void changed();
    // The navigation the screen asks for: "showOffshore", "showTC",
    // "showSimpleSettings".
    void performSegue(const QString& identifier);
    // Close whatever this screen presented.
    void dismiss();
    // A hazard button of an alert the data service names by its identifier
    // ("urn:oid:…"): to be shown on the alerts screen.
    void alertWanted(const QString& id);

private:
    void viewDidLoad();
    void launchPrompts();
    void loadingState();
    void didFinish();    // the saved point's load
    void showZoneData(); // the zone, from the switch
    void collapse();
    void sizePanel();
    void loadingFinished();
    // The Weather Service alert of the hazards of the forecast shown.
    void raiseHazardAlert();
    void rebuildPages();
    void alertWhenKept();
    void showPoint(const QString& updatedText);
    // "Updated: 11/03 10:43 AM EDT": the forecast's time, in the computer's
    // zone, which need not be the point's.
    [[nodiscard]] QString updatedLine() const;
    void applySmallScreenHeight();
    void showAlert(const QString& type, const QString& title, const QString& message, const QStringList& buttons,
                   int cancelIndex);
    void alertButton(const QString& type, int button);
    [[nodiscard]] bool hasSavedPoint();
    QObject* newSequence();
    void dropRunningLoads();
    void update() { emit changed(); }

    Platform& m_platform;
    ForecastMap m_map;
    ForecastPoint* m_station;
    TideRecord* m_tides;
    PeriodIcons m_icons;
    ForecastPageRow m_pages;
    TermsScreen m_terms;
    SettingsScreen m_settings;
    PointLoad::Mode m_loadMode = PointLoad::Mode::Concurrent;
    QPointer<QObject> m_sequence; // the running sequence's delayed steps
    std::optional<MapModel::Region> m_startRegion;
    void loadWhenBothAreThere();
    bool m_attached = false;
    bool m_ready = false;
    bool m_loaded = false;

    QString m_title;
    QString m_titleColor = QStringLiteral("darkGray");
    QString m_updated;
    QString m_leftButtonTitle = QStringLiteral("Zone");
    bool m_leftButtonEnabled = false;
    QString m_screenTitle = QStringLiteral("Point Forecast");
    bool m_refreshEnabled = false;
    ScreenChrome m_chrome{ScreenChrome::Loading::Hidden, QStringLiteral("Loading Data")};
    int m_panelHeight = kPhonePanel;
    bool m_offshoreButtonVisible = false;
    bool m_legendVisible = false;
    bool m_introVisible = false;
    bool m_tapPromptVisible = false;
    QString m_state = QStringLiteral("loading");
    QString m_alertViewDelegateType;
    bool m_shownRate = false;
    bool m_dontDoUI = false;
    int m_fullPanelHeight = kPhonePanel;
    HazardCheck m_hazardCheck;
    // The addresses behind the buttons of the hazard alert raised last.
    QStringList m_alertHazardUrls;
};

} // namespace tw
