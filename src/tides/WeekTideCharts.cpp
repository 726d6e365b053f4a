/*
 * Fills seven per-day chart models and their headings, event lines and source texts from the tide
 * record that the delegate supplies. The models are made once in the constructor. viewDidLoad
 * reads the record and stores everything, and the getters only return what it stored, so a later
 * change to the record shows only after viewDidLoad runs again. Without a delegate or a record,
 * the charts get no predictions, and the source, station and event note texts are not set.
 */
#include "WeekTideCharts.h"

#include "TideCharts.h"
#include "TideEvents.h"
#include "TideStationLookup.h"
#include "charts/ChartModel.h"
#include "platform/Device.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "tides/TideRecord.h"

namespace tw {

WeekTideCharts::WeekTideCharts(Platform& platform, WeekTideChartsDelegate* delegate, QObject* parent)
    : QObject(parent), m_platform(platform), m_delegate(delegate)
{
    // The models are parented to this object and held at indices 0 to 6, for days 1 to 7.
    for (int n = 1; n <= kDays; ++n) m_charts.append(new ChartModel(this));
}

void WeekTideCharts::viewDidLoad()
{
    m_contentHeight = m_platform.device().isTablet() ? kTabletHeight : kPhoneHeight;
    TideRecord* tides = m_delegate ? m_delegate->tides() : nullptr;
    // A record without a document gives an empty list, so dayOf returns an empty string for every
    // day.
    const QList<TidePrediction> predictions =
        tides && tides->document ? predictionsOf(*tides->document) : QList<TidePrediction>{};
    QStringList texts;
    for (const TidePrediction& p : predictions) texts.append(p.v);
    const QStringList labels = tidePointLabels(predictions);
    // Day N is the date of its first hour; each day names its own zone (the
    // week may cross a change of daylight time).
    auto dayOf = [&predictions](int n) {
        // The predictions are hourly, so day n starts at index 24*(n-1): day 3 starts at index 48.
        // Its date is the first ten characters of that entry's "yyyy-MM-dd HH:mm" time.
        const qsizetype first = 24 * qsizetype(n - 1);
        return first < predictions.size() ? predictions[first].t.left(10) : QString();
    };
    auto dateOf = [](const QString& day) { return QDate::fromString(day, QStringLiteral("yyyy-MM-dd")); };
    m_dayLabels.clear();
    // The headings count days from the device clock in its fixed offset, while the zone suffix
    // comes from the predictions' own dates.
    const QDateTime now = m_platform.clock().nowInFixedOffset();
    for (int n = 1; n <= kDays; ++n) {
        // An empty day gives an invalid date, and stationZones then returns an empty string.
        const QString zones = tides ? tides->stationZones(dateOf(dayOf(n)), dateOf(dayOf(n))) : QString();
        m_charts[n - 1]->setChart(dayTideChart(predictions, n, zones), texts, QString::fromLatin1(kTideTitleFormat));
        m_charts[n - 1]->setPointLabels(labels);
        // The heading says the zone too: the axis title is small print.
        m_dayLabels.append(dayTideLabel(now, n) + (zones.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(zones)));
    }
    m_source = tides ? tides->ageText(m_platform.clock().now()) : QString();
    m_sourceKind = tides ? tides->source : QString();
    // A record without a station does not set the station line.
    if (tides && !tides->station.isEmpty())
        m_station = tidesAtText(tides->station, tides->stationName, tides->distanceNm);
    // A day's events are those of the date of its first hour.
    const QList<TidePrediction> events =
        tides && tides->events ? tideEventsOf(*tides->events) : QList<TidePrediction>{};
    m_dayEvents.clear();
    for (int n = 1; n <= kDays; ++n) {
        QStringList texts;
        // eventRowsOfDay already returns nothing when the record holds no events; each row's
        // "text" entry is joined with a middle dot.
        if (tides && !dayOf(n).isEmpty())
            for (const QVariant& row : tides->eventRowsOfDay(dayOf(n)))
                texts.append(row.toMap().value(QStringLiteral("text")).toString());
        m_dayEvents.append(texts.join(QStringLiteral(" \u00b7 ")));
    }
    // tides is non-null here, because events is only filled from it. The note covers the seven
    // days from day 1's date; without a valid first date it falls back to today's zones.
    if (!events.isEmpty()) {
        const QDate first = dateOf(dayOf(1));
        m_eventsNote =
            first.isValid() ? tides->stationTimeText(first, first.addDays(kDays - 1)) : tides->stationTimeText();
    }
}

void WeekTideCharts::closeAction()
{
    if (m_delegate) m_delegate->weekTideChartsDidClose();
}

QVariantList WeekTideCharts::chartList() const
{
    QVariantList out;
    for (ChartModel* c : m_charts) out.append(QVariant::fromValue(static_cast<QObject*>(c)));
    return out;
}

ChartModel* WeekTideCharts::chart(int n) const
{
    // An n outside 1 to 7 gives null instead of indexing past the list.
    return n >= 1 && n <= kDays ? m_charts[n - 1] : nullptr;
}

} // namespace tw
