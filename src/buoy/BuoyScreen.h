#pragma once

#include "StationMap.h"
#include "buoy/BuoyPageRow.h"
#include "pages/ScreenChrome.h"
#include "settings/SettingsScreen.h"
#include "settings/TermsScreen.h"
#include "wavemodel/WaveForecast.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <memory>

namespace tw {

class Platform;
class BuoyObservations;

// The Great Lakes screen: the station map (or the list of its stations),
// the title block with the station and the time of its newest report, and
// the row of buoy pages. A pick collects the station's observations, checks
// for a current wave-model forecast, then reads the lightstation reports or,
// when the forecast is stale, the tides. The views only bind to it.
class BuoyScreen : public QObject,
                   public StationMapDelegate,
                   public BuoyPageRowOwner,
                   public WaveForecastDelegate,
                   public TermsScreenDelegate,
                   public SettingsScreenDelegate {
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    // The title's two parts ("%@ - %@"): a view shortens the name, never
    // the number.
    Q_PROPERTY(QString stationName READ stationName NOTIFY changed)
    Q_PROPERTY(QString stationNumber READ stationNumber NOTIFY changed)
    Q_PROPERTY(QString updated READ updated NOTIFY changed)
    // "darkGray", or "lightGray" once the station's pages are viewed.
    Q_PROPERTY(QString updatedColor READ updatedColor NOTIFY changed)
    // How old the newest report is ("observed 48 min ago") and how that
    // reads: "normal", "amber" past 2 hours, "red" past 6. The wave-model
    // run the check read ("18Z run, 7 h old"). Both move on once a minute.
    Q_PROPERTY(QString observedAge READ observedAge NOTIFY changed)
    Q_PROPERTY(QString observedLevel READ observedLevel NOTIFY changed)
    Q_PROPERTY(QString forecastAge READ forecastAge NOTIFY changed)
    // Over reports kept from an earlier collection, the services being out
    // of reach: "Offline — showing data from 14:20, 3 h ago" (the oldest
    // kept part); else empty.
    Q_PROPERTY(QString offline READ offline NOTIFY changed)
    Q_PROPERTY(bool loadingVisible READ loadingVisible NOTIFY changed)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY changed)
    Q_PROPERTY(bool spinning READ spinning NOTIFY changed)
    Q_PROPERTY(bool swipeVisible READ swipeVisible NOTIFY changed)
    Q_PROPERTY(bool titleVisible READ titleVisible NOTIFY changed)
    // 0.95 while a refresh runs over the shown data, else 1.
    Q_PROPERTY(double contentAlpha READ contentAlpha NOTIFY changed)
    Q_PROPERTY(bool isList READ isList NOTIFY changed)
    Q_PROPERTY(bool isMap READ isMap NOTIFY changed)
    // The flip button's image: "hamburger" (to the list) or "bluemapicon".
    Q_PROPERTY(QString flipImage READ flipImage NOTIFY changed)
    // The stations of the map as rows: {name, number, dataType, image}.
    Q_PROPERTY(QVariantList stations READ stations NOTIFY stationsChanged)
    Q_PROPERTY(tw::BuoyPageRow* pages READ pages CONSTANT)
    Q_PROPERTY(tw::TermsScreen* terms READ terms CONSTANT)
    Q_PROPERTY(tw::SettingsScreen* settings READ settings CONSTANT)
    Q_PROPERTY(QObject* mapModel READ mapModel CONSTANT)
    Q_PROPERTY(QObject* pinViews READ pinViews CONSTANT)
public:
    // Concurrent asks for the observations, both bulletins and the
    // lightstation page at once and decides in the same order as Serial,
    // which asks for each when the sequence reaches it (the two tide
    // requests too, one after the other).
    enum class Mode { Concurrent, Serial };

    explicit BuoyScreen(Platform& platform, QObject* parent = nullptr);
    ~BuoyScreen() override;

    // The view is there and start-up is done: the screen loads once both
    // have happened.
    Q_INVOKABLE void attach();
    void setReady();

    Q_INVOKABLE void refreshButton();
    Q_INVOKABLE void flip();
    Q_INVOKABLE void hideButton();
    Q_INVOKABLE void cancel() { emit buoyContainerDidCancel(); }
    Q_INVOKABLE void settingsAction() { emit performSegue(QStringLiteral("showSettings")); }
    Q_INVOKABLE void showSettingsScreen() { emit performSegue(QStringLiteral("showSimpleSettings")); }
    Q_INVOKABLE void rateOnAppStore();
    // The screen came to the front: until the terms are agreed it presents
    // them ("showTC").
    Q_INVOKABLE void viewDidAppear();
    // Another tab came to the front: this screen's alerts wait until it is
    // shown again.
    Q_INVOKABLE void viewDidDisappear() { m_inFront = false; }
    // Agreed here ("agreeTCC" in the installation record) or on the
    // forecast screen or in the settings ("aagreeKZD2"): the same terms.
    [[nodiscard]] bool termsAgreed() const;
    // The callout accessory of pin `index`, or row `index` of the list.
    Q_INVOKABLE void calloutAccessoryTapped(int index) { m_map.calloutAccessoryTapped(index); }
    Q_INVOKABLE void pickRow(int row) { m_map.calloutAccessoryTapped(row); }

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString stationName() const { return m_titleName; }
    [[nodiscard]] QString stationNumber() const { return m_titleNumber; }
    [[nodiscard]] QString updated() const { return m_updated; }
    [[nodiscard]] QString updatedColor() const { return m_updatedColor; }
    [[nodiscard]] QString observedAge() const;
    [[nodiscard]] QString observedLevel() const;
    [[nodiscard]] QString forecastAge() const;
    [[nodiscard]] QString offline() const;
    [[nodiscard]] bool loadingVisible() const { return m_chrome.loadingVisible(); }
    [[nodiscard]] QString loadingText() const { return m_chrome.loadingText; }
    [[nodiscard]] bool spinning() const { return m_chrome.spinning(); }
    [[nodiscard]] bool swipeVisible() const { return m_chrome.pagesVisible; }
    [[nodiscard]] bool titleVisible() const { return m_chrome.titleVisible; }
    [[nodiscard]] double contentAlpha() const { return m_contentAlpha; }
    [[nodiscard]] bool isList() const { return m_isList; }
    [[nodiscard]] bool isMap() const { return m_isMap; }
    [[nodiscard]] QString flipImage() const { return m_flipImage; }
    [[nodiscard]] QVariantList stations();
    [[nodiscard]] BuoyPageRow* pages() { return &m_pages; }
    [[nodiscard]] TermsScreen* terms() { return &m_terms; }
    [[nodiscard]] SettingsScreen* settings() { return &m_settings; }
    [[nodiscard]] QObject* mapModel() { return m_map.mapView(); }
    [[nodiscard]] QObject* pinViews() { return &m_map; }
    [[nodiscard]] StationMap& map() { return m_map; }
    [[nodiscard]] WaveForecast* waveForecast() const { return m_waveForecast; }
    // A collection is under way.
    [[nodiscard]] bool collecting() const { return bool(m_run); }
    void setMode(Mode mode) { m_mode = mode; }

    // StationMapDelegate
    void mapDidStartLoading() override;
    void mapDidFinishLoading() override;
    void didPickStation(const QString& number, const QString& name, const QString& dataType,
                        const QString& tideStation) override;
    // BuoyPageRowOwner
    BuoyObservations* buoy() override { return m_buoy; }
    void viewingLightstation(qint64) override {}
    void viewingBuoyData() override;
    // WaveForecastDelegate
    void noForecastAvailable() override;
    // TermsScreenDelegate
    void termsScreenDidAgree() override;
    Q_INVOKABLE void settingsScreenDidClose() override { emit dismiss(); }
    Q_INVOKABLE void settingsDidCancel() { emit dismiss(); }

    // The collection sequence for the station of `buoy`.
    void collectData();

    static constexpr char kExampleName[] = "SOUTH MICHIGAN (EXAMPLE)";
    static constexpr char kExampleNumber[] = "45007";
    static constexpr char kErrorTitle[] = "Error Loading Buoy Data";
    static constexpr char kErrorMessage[] = "This buoy may be offline. Please try a different buoy";
    // When no request of a collection reached its service, the station is
    // not what failed: the connection is.
    static constexpr char kNoConnectionTitle[] = "No Connection";
    static constexpr char kNoConnectionMessage[] =
        "The station's data could not be reached. Check the connection and try again.";
    static constexpr char kNoConnectionKeptMessage[] =
        "The station's data could not be reached. The data kept from its last load are shown.";
    // The title block of a station none of whose reports was ever read.
    static constexpr char kNoReportYet[] = "No report yet";
    static constexpr char kNoReportKept[] = "Offline \u2014 no report of this station is kept";

signals:
    void changed();
    void stationsChanged();
    void performSegue(const QString& identifier);
    void dismiss();
    void buoyContainerDidCancel();
    // A collection ended (with data shown or with the error).
    void collectionFinished(bool withData);

private:
    struct Run;
    void viewDidLoad();
    // Drops the collection under way: none of its answers is taken.
    void stopCollection();
    void advance(const std::shared_ptr<Run>& run);
    void startForecast(const std::shared_ptr<Run>& run);
    void startLightstations(const std::shared_ptr<Run>& run);
    // `connection`: no request of the collection reached its service.
    void observationFailed(const Run& run, bool connection);
    void showErrorAlert(bool connection, bool kept);
    // Notes whether the bulletin read reached its service.
    void noteBulletin(Run& run) const;
    void lightstationsArrived(const std::shared_ptr<Run>& run);
    void staleFinish(const std::shared_ptr<Run>& run);
    void staleFinishRest(const Run& run);
    // Takes what the finished collection `run` shows.
    void remember(const Run& run);
    void showContent();
    void loadingFinished();
    void countLoad();
    void showStationTitle();
    void showUpdatedLine();
    [[nodiscard]] QString lastUpdated(const QDateTime& when) const;
    void update() { emit changed(); }

    Platform& m_platform;
    StationMap m_map;
    BuoyObservations* m_buoy;
    QPointer<WaveForecast> m_waveForecast;
    BuoyPageRow m_pages;
    TermsScreen m_terms;
    SettingsScreen m_settings;
    Mode m_mode = Mode::Concurrent;
    std::shared_ptr<Run> m_run;
    bool m_attached = false;
    bool m_ready = false;
    bool m_loaded = false;
    bool m_appearedEarly = false; // shown before start-up was done
    bool m_inFront = true;
    // The error alert of a collection that ended while the screen was not
    // in front: {connection, kept}.
    std::optional<std::pair<bool, bool>> m_heldAlert;

    // The station the title block and the pages show, and what it says of
    // it, taken when a collection finishes.
    struct Shown {
        QString name;
        QString number;
        QDateTime observed;
        QDateTime forecastRun; // invalid when no wave-model run was read
        QString runHour;
        QDateTime keptFrom; // the oldest part kept from an earlier fetch
        // No report of the station has been read yet; `unreachable`: its
        // service could not be reached either.
        bool noReport = false;
        bool unreachable = false;
    };
    Shown m_shown;
    QString m_title;
    QString m_titleName;
    QString m_titleNumber;
    QString m_updated;
    QString m_updatedColor = QStringLiteral("darkGray");
    // Until the screen is first shown: the loading view, not yet spinning.
    ScreenChrome m_chrome{ScreenChrome::Loading::Shown};
    double m_contentAlpha = 1.0;
    bool m_isList = false;
    bool m_isMap = false;
    QString m_flipImage = QStringLiteral("hamburger");
};

} // namespace tw
