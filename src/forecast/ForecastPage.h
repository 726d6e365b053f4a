#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "PeriodList.h"
#include "charts/ChartModel.h"
#include "tides/WeekTideCharts.h"

namespace tw {

class ForecastPoint;
class TideRecord;
class Platform;
class PeriodIcons;
class ChartModel;

// One page of the station row: its index decides the panel. Page 0 lists the
// forecast periods (or "No Weather Results Found"), page 1 charts today's
// tides and opens the seven-day charts (or says there are no tides), page 2
// is the rate panel. The page reads the forecast screen's records; it
// fetches nothing.
class ForecastPage : public QObject, public WeekTideChartsDelegate {
    Q_OBJECT
    Q_PROPERTY(int index READ index CONSTANT)
    Q_PROPERTY(QString panel READ panel CONSTANT)
    Q_PROPERTY(bool weatherVisible READ weatherVisible CONSTANT)
    Q_PROPERTY(bool noDataVisible READ noDataVisible CONSTANT)
    Q_PROPERTY(QString noDataText READ noDataText CONSTANT)
    Q_PROPERTY(tw::PeriodList* weather READ weather CONSTANT)
    Q_PROPERTY(bool tidesVisible READ tidesVisible CONSTANT)
    Q_PROPERTY(bool noTideVisible READ noTideVisible CONSTANT)
    Q_PROPERTY(QString noTideText READ noTideText CONSTANT)
    Q_PROPERTY(bool tideForecastButtonVisible READ tideForecastButtonVisible CONSTANT)
    Q_PROPERTY(tw::ChartModel* tideChart READ tideChart CONSTANT)
    // The seven-day charts while they are open.
    Q_PROPERTY(tw::WeekTideCharts* scroll READ scroll NOTIFY scrollChanged)
    // The tide station's current hour ("HH"), which today's chart marks.
    Q_PROPERTY(QString hourNumberString READ hourNumberString CONSTANT)
    // When the tides shown arrived ("tides fetched 5 min ago").
    Q_PROPERTY(QString tidesAge READ tidesAge CONSTANT)
    // The tides shown are kept from an earlier fetch (the service out of reach).
    Q_PROPERTY(bool tidesKept READ tidesKept CONSTANT)
    // "Tides at NAME (NUMBER), 6.2 nm away".
    Q_PROPERTY(QString tidesStation READ tidesStation CONSTANT)
    // "Next high 3:42 PM, 4.6 ft"; empty without highs and lows.
    Q_PROPERTY(QString nextTide READ nextTide NOTIFY tideEventsChanged)
    // Today's highs and lows on the station's clock (see tideEventRows), and
    // what clock that is. They may come after the tides: then they fill in.
    Q_PROPERTY(QVariantList tideEvents READ tideEvents NOTIFY tideEventsChanged)
    Q_PROPERTY(QString tideEventsNote READ tideEventsNote NOTIFY tideEventsChanged)
    Q_PROPERTY(bool ratePanelVisible READ ratePanelVisible CONSTANT)
public:
    ForecastPage(Platform& platform, PeriodIcons& icons, ForecastPoint* station, TideRecord* tides, int index,
                 QObject* parent = nullptr);

    // The page set-up: which panel shows, and its contents.
    void viewDidLoad();

    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] QString panel() const;
    [[nodiscard]] bool weatherVisible() const { return m_weatherVisible; }
    [[nodiscard]] bool noDataVisible() const { return m_noDataVisible; }
    [[nodiscard]] QString noDataText() const { return m_noDataText; }
    [[nodiscard]] PeriodList* weather() const { return m_weather; }
    [[nodiscard]] bool tidesVisible() const { return m_tidesVisible; }
    [[nodiscard]] bool noTideVisible() const { return m_noTideVisible; }
    [[nodiscard]] QString noTideText() const;
    [[nodiscard]] bool tideForecastButtonVisible() const { return m_tideForecastButtonVisible; }
    [[nodiscard]] ChartModel* tideChart() const { return m_tideChart; }
    [[nodiscard]] WeekTideCharts* scroll() const { return m_scroll; }
    [[nodiscard]] QString hourNumberString() const { return m_hourNumberString; }
    [[nodiscard]] QString tidesAge() const { return m_tidesAge; }
    [[nodiscard]] bool tidesKept() const { return m_tidesKept; }
    [[nodiscard]] QString tidesStation() const { return m_tidesStation; }
    [[nodiscard]] QString nextTide() const { return m_nextTide; }
    [[nodiscard]] QVariantList tideEvents() const { return m_tideEvents; }
    [[nodiscard]] QString tideEventsNote() const { return m_tideEventsNote; }
    [[nodiscard]] bool ratePanelVisible() const { return m_ratePanelVisible; }
    [[nodiscard]] ForecastPoint* station() const;
    [[nodiscard]] TideRecord* tides() const override;

    // The rate panel's buttons: the product's store page; a mail to the
    // operator with the backend's "contactUsKZD" text.
    Q_INVOKABLE void rateAction();
    Q_INVOKABLE void emailAction();

    // The button under today's chart: opens the seven-day charts.
    Q_INVOKABLE void showTideForecast();
    void weekTideChartsDidClose() override;

signals:
    // "showTable": the seven-day charts (`scroll`) are to be shown.
    void performSegue(const QString& identifier);
    void scrollChanged();
    void tideEventsChanged();

public:
    static constexpr char kNoWeather[] = "No Weather Results Found";
    static constexpr char kAllPeriodsPassed[] =
        "Every period of the forecast kept on this computer has passed. Refresh when you are back online.";
    static constexpr char kNoTides[] = "No tide predictions for this point: there is no tide station within 100 miles, "
                                       "or it sent none.";

private:
    // The highs and lows of the tides shown, as the record has them now.
    void takeTideEvents();

    Platform& m_platform;
    QPointer<ForecastPoint> m_station;
    QPointer<TideRecord> m_tides;
    int m_index = 0;
    PeriodList* m_weather = nullptr;
    bool m_weatherDidLoad = false;
    bool m_weatherVisible = false;
    bool m_noDataVisible = false;
    QString m_noDataText;
    bool m_tidesVisible = false;
    bool m_noTideVisible = false;
    bool m_tideForecastButtonVisible = false;
    ChartModel* m_tideChart = nullptr;
    QPointer<WeekTideCharts> m_scroll;
    QString m_hourNumberString;
    QString m_tidesAge;
    bool m_tidesKept = false;
    QString m_tidesStation;
    QString m_nextTide;
    QVariantList m_tideEvents;
    QString m_tideEventsNote;
    bool m_ratePanelVisible = false;
};

} // namespace tw
