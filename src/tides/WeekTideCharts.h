#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

namespace tw {

class TideRecord;
class ChartModel;
class Platform;

// What the seven-day charts ask of the page that opened them.
class WeekTideChartsDelegate {
public:
    virtual ~WeekTideChartsDelegate() = default;
    virtual void weekTideChartsDidClose() = 0;
    [[nodiscard]] virtual TideRecord* tides() const = 0;
};

// The seven-day tide charts: one chart per day from today, in a vertical
// scroll, from the predictions the page's record holds. Built once when the
// screen loads; a later change of the record does not redraw them.
class WeekTideCharts : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList charts READ chartList CONSTANT)
    Q_PROPERTY(QStringList dayLabels READ dayLabels CONSTANT)
    Q_PROPERTY(int contentHeight READ contentHeight CONSTANT)
    // Where the tides came from and how old they are ("tides computed on
    // this device", "tides fetched 5 min ago", the offline mark).
    Q_PROPERTY(QString source READ source CONSTANT)
    // What the source line says of them: "service", "kept" or "device".
    Q_PROPERTY(QString sourceKind READ sourceKind CONSTANT)
    // "Tides at NAME (NUMBER), 6.2 nm away"; empty when the station is not known.
    Q_PROPERTY(QString station READ station CONSTANT)
    // Each day's highs and lows on one line ("High 2:47 AM, 4.2 ft · Low
    // 8:51 AM, 2.4 ft"), and what clock their times are on.
    Q_PROPERTY(QStringList dayEvents READ dayEvents CONSTANT)
    Q_PROPERTY(QString eventsNote READ eventsNote CONSTANT)
public:
    WeekTideCharts(Platform& platform, WeekTideChartsDelegate* delegate, QObject* parent = nullptr);

    void viewDidLoad();
    Q_INVOKABLE void closeAction();

    // The charts, for the view: a list its type description can name.
    [[nodiscard]] QVariantList chartList() const;
    [[nodiscard]] ChartModel* chart(int n) const; // n from 1 to 7
    [[nodiscard]] QStringList dayLabels() const { return m_dayLabels; }
    [[nodiscard]] int contentHeight() const { return m_contentHeight; }
    [[nodiscard]] QString source() const { return m_source; }
    [[nodiscard]] QString sourceKind() const { return m_sourceKind; }
    [[nodiscard]] QString station() const { return m_station; }
    [[nodiscard]] QStringList dayEvents() const { return m_dayEvents; }
    [[nodiscard]] QString eventsNote() const { return m_eventsNote; }

    static constexpr int kDays = 7;
    static constexpr int kPhoneHeight = 1200;
    static constexpr int kTabletHeight = 1800;

private:
    Platform& m_platform;
    WeekTideChartsDelegate* m_delegate;
    QList<ChartModel*> m_charts;
    QStringList m_dayLabels;
    int m_contentHeight = kPhoneHeight;
    QString m_source;
    QString m_sourceKind;
    QString m_station;
    QStringList m_dayEvents;
    QString m_eventsNote;
};

} // namespace tw
