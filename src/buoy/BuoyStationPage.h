#pragma once

#include "charts/ChartModel.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>

namespace tw {

class BuoyObservations;
class Platform;
struct WaveOutlook;

// One page of the buoy row; its index decides the panel. Page 0 is the
// summary of the newest observation, page 1 the wave-height trend, page 2
// the rate panel, pages 3 and on one lightstation section each, and the
// last of those rows a note that the wave model has no current forecast.
// A row with a current forecast has its page at 2, and the rate panel at 3.
// The page reads the buoy screen's record; it fetches nothing.
class BuoyStationPage : public QObject {
    Q_OBJECT
    Q_PROPERTY(int index READ index CONSTANT)
    Q_PROPERTY(QString panel READ panel CONSTANT)
    Q_PROPERTY(bool summaryVisible READ summaryVisible CONSTANT)
    // The summary's labels by their outlet names (airTempLabel ...).
    // They follow the units the user chose, as the trend chart does.
    Q_PROPERTY(QVariantMap summary READ summary NOTIFY summaryChanged)
    // The mark of the temperatures' row: "°F" or "°C".
    Q_PROPERTY(QString temperatureMark READ temperatureMark NOTIFY summaryChanged)
    Q_PROPERTY(bool weatherButtonVisible READ weatherButtonVisible CONSTANT)
    Q_PROPERTY(bool trendVisible READ trendVisible CONSTANT)
    Q_PROPERTY(tw::ChartModel* trendChart READ trendChart CONSTANT)
    // The wave-model forecast: its chart, a mark of period and direction
    // every twelve hours ({record, time, period, direction, towards,
    // hasDirection}), and the run.
    Q_PROPERTY(bool waveForecastVisible READ waveForecastVisible CONSTANT)
    Q_PROPERTY(tw::ChartModel* waveChart READ waveChart CONSTANT)
    Q_PROPERTY(QVariantList waveMarks READ waveMarks CONSTANT)
    Q_PROPERTY(QString waveRun READ waveRun CONSTANT)
    Q_PROPERTY(bool ratePanelVisible READ ratePanelVisible CONSTANT)
    Q_PROPERTY(bool staffLabelsVisible READ staffLabelsVisible CONSTANT)
    Q_PROPERTY(QString lightstationTitle READ lightstationTitle CONSTANT)
    Q_PROPERTY(QStringList lightstationLines READ lightstationLines CONSTANT)
    Q_PROPERTY(QString noteText READ noteText CONSTANT)
public:
    // `forecast`: the current wave-model forecast of a row that shows it
    // (copied), or null.
    BuoyStationPage(Platform& platform, BuoyObservations* buoy, int index, int numberOfPages, QObject* parent = nullptr,
                    const WaveOutlook* forecast = nullptr);
    ~BuoyStationPage() override;

    void viewDidLoad();
    // Fills the summary panel from the record.
    void fillSummary();

    [[nodiscard]] int index() const { return m_index; }
    [[nodiscard]] QString panel() const;
    [[nodiscard]] bool summaryVisible() const { return m_summaryVisible; }
    [[nodiscard]] QVariantMap summary() const { return m_summary; }
    [[nodiscard]] QString temperatureMark() const;
    [[nodiscard]] bool weatherButtonVisible() const { return m_weatherButtonVisible; }
    [[nodiscard]] bool trendVisible() const { return m_trendVisible; }
    [[nodiscard]] ChartModel* trendChart() const { return m_trendChart; }
    [[nodiscard]] bool waveForecastVisible() const { return m_waveVisible; }
    [[nodiscard]] ChartModel* waveChart() const { return m_waveChart; }
    [[nodiscard]] QVariantList waveMarks() const { return m_waveMarks; }
    [[nodiscard]] QString waveRun() const { return m_waveRun; }
    [[nodiscard]] bool ratePanelVisible() const { return m_ratePanelVisible; }
    [[nodiscard]] bool staffLabelsVisible() const { return m_staffLabelsVisible; }
    [[nodiscard]] QString lightstationTitle() const { return m_lightstationTitle; }
    [[nodiscard]] QStringList lightstationLines() const { return m_lightstationLines; }
    [[nodiscard]] QString noteText() const { return m_noteText; }
    [[nodiscard]] BuoyObservations* buoy() const;

    // The rate panel's buttons: the product's store page; a mail to the
    // operator with the backend's "contactUsGL" text.
    Q_INVOKABLE void rateAction();
    Q_INVOKABLE void emailAction();

signals:
    void summaryChanged();

public:
    static constexpr char kNoReport[] = "No report from this station yet.";
    static constexpr char kNoCurrentForecast[] =
        "The wave model has no current forecast for this station: its newest run is more than two days old.";

private:
    // The summary and the trend again, in the units chosen now.
    void unitsChanged();
    void fillTrend();
    // The panel of this page's place in a row without the forecast's page.
    [[nodiscard]] int slot() const;
    void fillWaveForecast();

    Platform& m_platform;
    std::unique_ptr<WaveOutlook> m_wave;
    QPointer<BuoyObservations> m_buoy;
    int m_index = 0;
    int m_numberOfPages = 3;
    bool m_summaryVisible = false;
    QVariantMap m_summary;
    bool m_weatherButtonVisible = true;
    bool m_trendVisible = false;
    ChartModel* m_trendChart = nullptr;
    bool m_waveVisible = false;
    ChartModel* m_waveChart = nullptr;
    QVariantList m_waveMarks;
    QString m_waveRun;
    bool m_ratePanelVisible = false;
    bool m_staffLabelsVisible = false;
    QString m_lightstationTitle;
    QStringList m_lightstationLines;
    QString m_noteText;
};

} // namespace tw
