// Today's tide chart on the station page and the seven-day charts: ranges,
// labels, the current-hour marker, touches, short lists and the page's
// empty state.
#include "TestPlatform.h"
#include "charts/ChartModel.h"
#include "forecast/ForecastPage.h"
#include "forecast/PeriodIcons.h"
#include "platform/Device.h"
#include "tides/TideCharts.h"
#include "tides/TideRecord.h"
#include "tides/WeekTideCharts.h"

#include <QJsonArray>
#include <QtTest>

using namespace tw;

namespace {

// `days` days of hourly predictions from 2024-05-17 00:00; heights from `heights`.
QList<TidePrediction> hourly(int hours, const std::function<QString(int)>& height)
{
    QList<TidePrediction> out;
    // Every list starts at 2024-05-17 00:00 and entry i is i hours later, so i = 25 gives
    // "2024-05-18 01:00"; the times carry no zone, and the height text comes from the callback
    // unchanged.
    const QDateTime start(QDate(2024, 5, 17), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < hours; ++i)
        out.append({start.addSecs(3600 * i).toString(QStringLiteral("yyyy-MM-dd HH:mm")), height(i)});
    return out;
}

QJsonObject documentOf(const QList<TidePrediction>& list)
{
    QJsonArray predictions;
    // Each prediction becomes an object with keys "t" and "v" holding its time and height text as
    // given, under "predictions", which is the document TidePage hands to the tide record.
    for (const TidePrediction& p : list) predictions.append(QJsonObject{{"t", p.t}, {"v", p.v}});
    return QJsonObject{{"predictions", predictions}};
}

// A day whose heights run from lo to hi (the rest of the day in between).
QList<TidePrediction> dayFromTo(double lo, double hi, int hours = 24)
{
    // Every day repeats the same shape because h is the hour within its own day: for lo -0.4 and
    // hi 5.2, hour 3 is "-0.400", hour 15 is "5.200" and every other hour is "2.400".
    return hourly(hours, [=](int i) {
        const int h = i % 24;
        return QString::number(h == 3 ? lo : h == 15 ? hi : (lo + hi) / 2, 'f', 3);
    });
}

void compareRange(const ChartRange& r, double location, double length)
{
    // The tolerance absorbs float rounding from tideHeight; on failure the message prints the
    // actual location and length.
    QVERIFY2(std::abs(r.location - location) < 1e-5 && std::abs(r.length - length) < 1e-5,
             qPrintable(QStringLiteral("%1, %2").arg(r.location).arg(r.length)));
}

QStringList visibleLabels(const Chart& c)
{
    QStringList out;
    // Labels with empty text are skipped, and so are labels whose location the chart's x range
    // does not contain, so a week chart carrying a label for every record yields only the ones of
    // its own day.
    for (const AxisLabel& l : c.xAxis.labels)
        if (!l.text.isEmpty() && c.x.contains(l.location)) out << l.text;
    return out;
}

// `days` days of hourly predictions from 00:00 of `first` on the station's
// clock, 24 a day, and the station's highs and lows at `events` ("yyyy-MM-dd
// HH:mm" and "H" or "L").
QJsonObject weekFrom(const QDate& first, int days = 8)
{
    QJsonArray predictions;
    // Every height is "2.000", so only the times and the separate events matter in the tests that
    // use this.
    for (int i = 0; i < 24 * days; ++i)
        predictions.append(QJsonObject{
            {"t",
             QDateTime(first, QTime(0, 0), Qt::UTC).addSecs(3600 * i).toString(QStringLiteral("yyyy-MM-dd HH:mm"))},
            {"v", "2.000"}});
    return QJsonObject{{"predictions", predictions}};
}
QJsonObject eventsAt(const QList<QPair<QString, QString>>& events)
{
    QJsonArray list;
    // Highs get height "4.000" and lows "1.000", which is where the tests' "4.0 ft" and "1.0 ft"
    // come from.
    for (const auto& [t, type] : events)
        list.append(QJsonObject{{"t", t}, {"v", type == "H" ? "4.000" : "1.000"}, {"type", type}});
    return QJsonObject{{"predictions", list}};
}

// A high and a low each day of 1 to 8 Nov 2018 at 03:00 and 15:00, the
// high of Sunday 4 Nov, the day daylight time ends, at 00:30.
QJsonObject eventsOfTheWeek()
{
    QList<QPair<QString, QString>> list;
    for (int d = 1; d <= 8; ++d) {
        const QString date = QDate(2018, 11, d).toString("yyyy-MM-dd");
        // The 00:30 high on 4 Nov falls before the 2 AM change, so it is EDT while that day's
        // 15:00 low is EST.
        list.append({date + (d == 4 ? " 00:30" : " 03:00"), "H"});
        list.append({date + " 15:00", "L"});
    }
    return eventsAt(list);
}

// A station page 1 over a tide record, as the station row builds it.
struct TidePage {
    // The default now, 14:20, is what makes hour 14 the marked one; events are set only when
    // given, and the page is built and loaded only after the record is filled.
    explicit TidePage(const QJsonObject& document, const QString& now = QStringLiteral("2024-05-17T14:20:00"),
                      const QString& station = {}, const QJsonObject& events = {})
        : p({}, now), icons(*p), tides(*p)
    {
        tides.document = document;
        tides.station = station;
        if (!events.isEmpty()) tides.events = events;
        page = std::make_unique<ForecastPage>(*p, icons, nullptr, &tides, 1);
        page->viewDidLoad();
    }
    // Members are built in declaration order, so p must come before icons and tides, which take
    // *p; page is declared last and so is destroyed first, while the record and icons it was given
    // still exist.
    TestPlatform p;
    PeriodIcons icons;
    TideRecord tides;
    std::unique_ptr<ForecastPage> page;
};

} // namespace

// Each slot builds its own page or charts; the zone tests change TZ and put it back to UTC.
class TestTideCharts : public QObject {
    Q_OBJECT
private slots:
    // Slots that set no zone of their own see the process in UTC, and each Zone guard restores
    // this value.
    void initTestCase() { qputenv("TZ", "UTC"); }

    void heightRanges_data()
    {
        // The rows show the rule: if the lowest height is above 0 the range starts at 0 and
        // reaches the highest + 2 (0.3 to 4.1 gives 0 to 6.1, length 6.1); otherwise it starts at
        // the lowest - 1 and reaches the highest + 1 (-0.4 to 5.2 gives -1.4 to 6.2, length 7.6).
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("hi");
        QTest::addColumn<double>("location");
        QTest::addColumn<double>("length");
        QTest::newRow("-0.4 to 5.2: from -1.4, 7.6 long") << -0.4 << 5.2 << -1.4 << 7.6;
        QTest::newRow("0.3 to 4.1: from 0, 6.1 long") << 0.3 << 4.1 << 0.0 << 6.1;
        QTest::newRow("-0.8 to 5.3: -1.8 to 6.3") << -0.8 << 5.3 << -1.8 << 8.1;
        QTest::newRow("0.4 to 4.1: 0 to 6.1") << 0.4 << 4.1 << 0.0 << 6.1;
        QTest::newRow("lowest exactly 0: -1 to M + 1") << 0.0 << 3.0 << -1.0 << 5.0;
    }
    void heightRanges()
    {
        QFETCH(double, lo);
        QFETCH(double, hi);
        QFETCH(double, location);
        QFETCH(double, length);
        const QList<TidePrediction> day = dayFromTo(lo, hi);
        compareRange(stationTideChart(day, "2024-05-17 00").y, location, length);
        compareRange(dayTideChart(day, 1).y, location, length);
        // Day 3 of a week reads its own 24 hours only.
        QList<TidePrediction> week = dayFromTo(-3, 9, 48);
        week += dayFromTo(lo, hi);
        compareRange(dayTideChart(week, 3).y, location, length);
    }

    void unreadableAndHugeHeightsCountAsZero()
    {
        QCOMPARE(tideHeight("1.234"), 1.234f);
        // A leading space and a trailing unit are tolerated; empty text, text that is not a
        // number, a value beyond float range such as 1e39, and nan all read as 0.
        QCOMPARE(tideHeight(" -0.5ft"), -0.5f);
        QCOMPARE(tideHeight(""), 0.0f);
        QCOMPARE(tideHeight("N/A"), 0.0f);
        QCOMPARE(tideHeight("1e39"), 0.0f);
        QCOMPARE(tideHeight("nan"), 0.0f);
    }

    void todaysChart()
    {
        // Eight days, the marker at the hour of the device (14:20 gives 14:00).
        TidePage t(documentOf(dayFromTo(-0.4, 5.2, 192)));
        ChartModel* chart = t.page->tideChart();
        QVERIFY(chart);
        QVERIFY(t.page->tidesVisible());
        QVERIFY(t.page->tideForecastButtonVisible());
        QVERIFY(!t.page->noTideVisible());
        QCOMPARE(t.page->hourNumberString(), QStringLiteral("14"));
        const Chart& c = chart->chart();
        // x runs from 0 with length 23, so of the 192 records only the first 24 lie on the chart.
        QCOMPARE(chart->count(), 192); // the whole list; only hours 0 to 23 are in range
        QCOMPARE(c.x, (ChartRange{0, 23}));
        compareRange(c.y, -1.4, 7.6);
        QCOMPARE(c.markerRecords.first(), 14);
        // Whatever markers there are, each must fall at hour 14 of its day.
        for (int i : c.markerRecords) QCOMPARE(i % 24, 14);
        QStringList labels;
        for (const AxisLabel& l : c.xAxis.labels) labels << l.text;
        // Labels every five hours with four minor ticks between them put a tick at every hour.
        QCOMPARE(labels, (QStringList{"0:00", "5:00", "10:00", "15:00", "20:00"}));
        QCOMPARE(c.xAxis.minorTicksPerInterval, 4);
        QCOMPARE(c.xAxis.title, QStringLiteral("Time - Local to Tide Station"));
        QCOMPARE(c.yAxis.title, QStringLiteral("MLLW Tide (ft)"));
        QCOMPARE(c.areaFill, (ChartColor{135, 206, 250, 0.5}));
        QVERIFY(c.title.isEmpty());
    }

    // The predictions' times are the station's local time, so the hour
    // marked is the station's, whatever the zone of this process.
    void theMarkedHourIsTheStations_data()
    {
        // Each now is in UTC; the expected hour is that instant on the station's clock, e.g.
        // 18:20Z is 11:20 in Santa Monica, and 15:20Z is 11:20 at the Battery.
        QTest::addColumn<QByteArray>("processZone");
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QList<int>>("marked");
        QTest::newRow("process in New York, station in Santa Monica (3 h behind)")
            << QByteArray("America/New_York") << "9410840"
            << "2024-05-17T18:20:00Z"
            << "11" << QList<int>{11};
        QTest::newRow("process in Los Angeles, station at the Battery (3 h ahead)")
            << QByteArray("America/Los_Angeles") << "8518750"
            << "2024-05-17T15:20:00Z"
            << "11" << QList<int>{11};
        // 22:20Z is 12:20 in Honolulu, which stays ten hours behind UTC all year.
        QTest::newRow("process in UTC, station in Honolulu (no daylight time)") << QByteArray("UTC") << "1612340"
                                                                                << "2024-05-17T22:20:00Z"
                                                                                << "12" << QList<int>{12};
        // 01:20 in New York is 22:20 of the day before at the station: its
        // current hour is not on today's chart, and no other day's is marked.
        QTest::newRow("the station's hour on the day before the chart") << QByteArray("America/New_York") << "9410840"
                                                                        << "2024-05-17T05:20:00Z"
                                                                        << "22" << QList<int>{};
        // With no zone known for the station, 18:20Z is read on the process's New York clock,
        // 14:20 EDT, so hour 14 is marked.
        QTest::newRow("a station the harmonics file lacks: the device's clock")
            << QByteArray("America/New_York") << "1732417"
            << "2024-05-17T18:20:00Z"
            << "14" << QList<int>{14};
    }
    void theMarkedHourIsTheStations()
    {
        QFETCH(QByteArray, processZone);
        QFETCH(QString, station);
        QFETCH(QString, now);
        QFETCH(QString, hour);
        QFETCH(QList<int>, marked);
        struct Zone {
            // The guard sets the process zone for one row and puts UTC back on every exit,
            // including the early return of a failed QCOMPARE.
            explicit Zone(const QByteArray& z) { qputenv("TZ", z); }
            ~Zone() { qputenv("TZ", "UTC"); }
        } zone(processZone);
        // Eight days of the station's local time from 2024-05-17 00:00.
        TidePage t(documentOf(dayFromTo(0.3, 4.1, 192)), now, station);
        QCOMPARE(t.page->hourNumberString(), hour);
        QCOMPARE(t.page->tideChart()->chart().markerRecords, marked);
    }

    void touchingShowsTheHeightAsReceived()
    {
        QList<TidePrediction> day = dayFromTo(0.3, 4.1);
        // The title shows the record's text with " ft", so the value given here is exactly the one
        // expected back.
        day[6].v = QStringLiteral("1.234");
        TidePage t(documentOf(day));
        // The touch index is the record's index in the list.
        t.page->tideChart()->touch(6);
        QCOMPARE(t.page->tideChart()->title(), QStringLiteral("1.234 ft"));
    }

    void pageOneEmptyStates_data()
    {
        QTest::addColumn<QJsonObject>("document");
        QTest::newRow("no tide station") << QJsonObject{};
        QTest::newRow("the service's error document")
            << QJsonObject{{"error", QJsonObject{{"message", "No Predictions data was found."}}}};
        QTest::newRow("predictions not a list") << QJsonObject{{"predictions", "none"}};
        // 23 hours is one short of a full day, which counts as no tides, the same as a missing,
        // error or malformed document.
        QTest::newRow("less than a day") << documentOf(dayFromTo(0.3, 4.1, 23));
    }
    void pageOneEmptyStates()
    {
        QFETCH(QJsonObject, document);
        TidePage t(document);
        QVERIFY(t.page->noTideVisible());
        QVERIFY(!t.page->tidesVisible());
        QVERIFY(!t.page->tideForecastButtonVisible());
        QVERIFY(!t.page->tideChart());
        // With the button hidden, the call must open no scroll.
        t.page->showTideForecast(); // the hidden button does nothing
        QVERIFY(!t.page->scroll());
    }

    void theSevenDayCharts()
    {
        // Eight days of 0.3 to 4.1, with the device at 23:30 on the first day.
        TidePage t(documentOf(dayFromTo(0.3, 4.1, 192)), QStringLiteral("2024-05-17T23:30:00"));
        QSignalSpy segue(t.page.get(), &ForecastPage::performSegue);
        t.page->showTideForecast();
        QCOMPARE(segue.size(), 1);
        QCOMPARE(segue.first().first().toString(), QStringLiteral("showTable"));
        WeekTideCharts* s = t.page->scroll();
        QVERIFY(s);
        // 1200 is the height on the default device; onATabletTheScrollIsTaller sets a larger view
        // and expects 1800.
        QCOMPARE(s->contentHeight(), 1200);
        // Seven day labels run from the date of the first prediction: 17 to 23 May.
        QCOMPARE(s->dayLabels().first(), QStringLiteral("05/17/2024 - Friday"));
        QCOMPARE(s->dayLabels().last(), QStringLiteral("05/23/2024 - Thursday"));
        const QStringList fills{"#D30045", "#0000B2", "#009DB2", "#6666FF", "#F16F13", "#1E6F13", "#0080FF"};
        for (int n = 1; n <= 7; ++n) {
            const Chart& c = s->chart(n)->chart();
            // Chart n starts at record 24(n - 1) with length 23, so chart 3 shows records 48 to
            // 71.
            QCOMPARE(c.x, (ChartRange{24.0 * (n - 1), 23}));
            QCOMPARE(c.areaFill.hex(), fills[n - 1]);
            QCOMPARE(c.areaFill.a, 0.5);
            QCOMPARE(visibleLabels(c), (QStringList{"06:00", "12:00", "18:00"}));
        }
        // Chart 1: a label and a major tick at every hour, text on three.
        const Chart& one = s->chart(1)->chart();
        // Every chart carries one label and one major tick per record of the whole list, 192 here;
        // only 06:00, 12:00 and 18:00 have text, and visibleLabels keeps the three of the chart's
        // own day.
        QCOMPARE(one.xAxis.labels.size(), 192);
        QCOMPARE(one.xAxis.labels.at(5).text, QString());
        QCOMPARE(one.xAxis.labels.at(6).text, QStringLiteral("06:00"));
        QCOMPARE(one.xAxis.majorTicks.size(), 192);
        QCOMPARE(one.xAxis.minorTicksPerInterval, 1);
        // A touch on chart 3 titles chart 3 only.
        s->chart(3)->touch(48 + 6);
        QCOMPARE(s->chart(3)->title(), QStringLiteral("%1 ft").arg(QString::number(2.2, 'f', 3)));
        for (int n : {1, 2, 4, 5, 6, 7}) QVERIFY(s->chart(n)->title().isEmpty());
        // Close: the page lets go of the charts.
        QSignalSpy closed(t.page.get(), &ForecastPage::scrollChanged);
        // Closing emits scrollChanged once and leaves the page with no scroll.
        s->closeAction();
        QCOMPARE(closed.size(), 1);
        QVERIFY(!t.page->scroll());
    }

    // Today's tides say the station's zone: the next tide in the title
    // block, the chart, and the note under the table; on the day daylight
    // time ends each time in the table says its own.
    void todaysTidesNameTheStationsZone_data()
    {
        QTest::addColumn<QByteArray>("processZone");
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("nextTide");
        QTest::addColumn<QStringList>("table");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("axisTitle");
        // When one zone holds all day, the table's times name no zone; the title, note and axis
        // name it instead.
        const QStringList plain{"3:00 AM", "3:00 PM"};
        // 12:00Z on 3 Nov is 8 AM EDT (UTC-4), so the next event is that day's 3 PM low.
        QTest::newRow("New York, Sat 3 Nov, 8 AM EDT")
            << QByteArray("UTC") << "8518750"
            << "2018-11-03T12:00:00Z"
            << "Next low 3:00 PM EDT, 1.0 ft" << plain << "Times are EDT at the station"
            << "Time - EDT at Tide Station";
        // 02:00Z on 4 Nov is 10 PM EDT on 3 Nov; the 3 PM low has passed, so the next is Sunday's
        // 00:30 high, prefixed with its day and still EDT.
        QTest::newRow("New York, Sat 3 Nov, 10 PM EDT: Sunday's first, before the change")
            << QByteArray("America/Los_Angeles") << "8518750"
            << "2018-11-04T02:00:00Z"
            << "Next high Sun 12:30 AM EDT, 4.0 ft" << plain << "Times are EDT at the station"
            << "Time - EDT at Tide Station";
        // 12:00Z on 4 Nov is 7 AM EST (UTC-5); the day holds times on both sides of the change, so
        // each table time names its own zone.
        QTest::newRow("New York, Sun 4 Nov, the change: each time says its zone")
            << QByteArray("UTC") << "8518750"
            << "2018-11-04T12:00:00Z"
            << "Next low 3:00 PM EST, 1.0 ft" << QStringList{"12:30 AM EDT", "3:00 PM EST"}
            << "Times are EDT, then EST at the station"
            << "Time - EDT, then EST at Tide Station";
        QTest::newRow("New York, Mon 5 Nov, 7 AM EST")
            << QByteArray("America/New_York") << "8518750"
            << "2018-11-05T12:00:00Z"
            << "Next low 3:00 PM EST, 1.0 ft" << plain << "Times are EST at the station"
            << "Time - EST at Tide Station";
        // With no zone for the station, the next tide says "station time" and the note and axis
        // say "local".
        QTest::newRow("a station the harmonics file lacks: the station's time, unnamed")
            << QByteArray("UTC") << "1732417"
            << "2018-11-03T12:00:00Z"
            << "Next low 3:00 PM station time, 1.0 ft" << plain << "Times are local at the station"
            << "Time - Local to Tide Station";
    }
    void todaysTidesNameTheStationsZone()
    {
        QFETCH(QByteArray, processZone);
        QFETCH(QString, station);
        QFETCH(QString, now);
        QFETCH(QString, nextTide);
        QFETCH(QStringList, table);
        QFETCH(QString, note);
        QFETCH(QString, axisTitle);
        struct Zone {
            explicit Zone(const QByteArray& z) { qputenv("TZ", z); }
            ~Zone() { qputenv("TZ", "UTC"); }
        } zone(processZone);
        // Eight days from 1 Nov 2018 cover the change on the 4th; the process zone differs across
        // rows while the answers follow the station.
        TidePage t(weekFrom(QDate(2018, 11, 1)), now, station, eventsOfTheWeek());
        QCOMPARE(t.page->nextTide(), nextTide);
        QStringList times;
        // Each row of the table is a map whose "time" entry is the text shown.
        for (const QVariant& row : t.page->tideEvents()) times << row.toMap().value("time").toString();
        QCOMPARE(times, table);
        QCOMPARE(t.page->tideEventsNote(), note);
        QCOMPARE(t.page->tideChart()->chart().xAxis.title, axisTitle);
    }

    // Each of the seven days names the zone in force at the station that
    // day, in the chart and in the note over them; on the day daylight time
    // ends every time of the day says its zone.
    void eachDayNamesItsOwnZone_data()
    {
        QTest::addColumn<QByteArray>("processZone");
        QTest::addColumn<QString>("station");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("axisTitle");
        QTest::addColumn<QString>("events");
        QTest::addColumn<QString>("note");
        // The Battery, New York: daylight time ends at 2 AM on Sunday 4 Nov 2018.
        const QString ny = "Times are EDT, then EST at the station";
        QTest::newRow("New York, Thu 1 Nov: EDT")
            << QByteArray("America/New_York") << "8518750" << 1 << "11/01/2018 - Thursday (EDT)"
            << "Time - EDT at Tide Station"
            << "High 3:00 AM, 4.0 ft \u00b7 Low 3:00 PM, 1.0 ft" << ny;
        QTest::newRow("New York, Sat 3 Nov: EDT")
            << QByteArray("America/New_York") << "8518750" << 3 << "11/03/2018 - Saturday (EDT)"
            << "Time - EDT at Tide Station"
            << "High 3:00 AM, 4.0 ft \u00b7 Low 3:00 PM, 1.0 ft" << ny;
        // On the change day the heading lists both zones and each event names its own, the 00:30
        // high EDT and the 3 PM low EST.
        QTest::newRow("New York, Sun 4 Nov: the change, each time with its zone")
            << QByteArray("America/New_York") << "8518750" << 4 << "11/04/2018 - Sunday (EDT, then EST)"
            << "Time - EDT, then EST at Tide Station"
            << "High 12:30 AM EDT, 4.0 ft \u00b7 Low 3:00 PM EST, 1.0 ft" << ny;
        QTest::newRow("New York, Mon 5 Nov: EST")
            << QByteArray("America/New_York") << "8518750" << 5 << "11/05/2018 - Monday (EST)"
            << "Time - EST at Tide Station"
            << "High 3:00 AM, 4.0 ft \u00b7 Low 3:00 PM, 1.0 ft" << ny;
        QTest::newRow("New York, Wed 7 Nov: EST")
            << QByteArray("America/New_York") << "8518750" << 7 << "11/07/2018 - Wednesday (EST)"
            << "Time - EST at Tide Station"
            << "High 3:00 AM, 4.0 ft \u00b7 Low 3:00 PM, 1.0 ft" << ny;
        // The station's zone, not this process's.
        QTest::newRow("the same station seen from Los Angeles")
            << QByteArray("America/Los_Angeles") << "8518750" << 5 << "11/05/2018 - Monday (EST)"
            << "Time - EST at Tide Station"
            << "High 3:00 AM, 4.0 ft \u00b7 Low 3:00 PM, 1.0 ft" << ny;
        // Honolulu keeps one zone all week, so even the 00:30 high on the 4th carries no zone of
        // its own.
        QTest::newRow("Honolulu: no daylight time, HST all week")
            << QByteArray("America/New_York") << "1612340" << 4 << "11/04/2018 - Sunday (HST)"
            << "Time - HST at Tide Station"
            << "High 12:30 AM, 4.0 ft \u00b7 Low 3:00 PM, 1.0 ft"
            << "Times are HST at the station";
        // With no zone known, the heading carries none and the axis says local.
        QTest::newRow("a station the harmonics file lacks: no zone to name")
            << QByteArray("America/New_York") << "1732417" << 4 << "11/04/2018 - Sunday"
            << "Time - Local to Tide Station"
            << "High 12:30 AM, 4.0 ft \u00b7 Low 3:00 PM, 1.0 ft"
            << "Times are local at the station";
    }
    void eachDayNamesItsOwnZone()
    {
        QFETCH(QByteArray, processZone);
        QFETCH(QString, station);
        QFETCH(int, day);
        QFETCH(QString, heading);
        QFETCH(QString, axisTitle);
        QFETCH(QString, events);
        QFETCH(QString, note);
        struct Zone {
            explicit Zone(const QByteArray& z) { qputenv("TZ", z); }
            ~Zone() { qputenv("TZ", "UTC"); }
        } zone(processZone);
        // 14:00Z on 1 Nov is 10 AM EDT at the station, so the seven days start on Thursday 1 Nov.
        TidePage t(weekFrom(QDate(2018, 11, 1)), "2018-11-01T14:00:00Z", station, eventsOfTheWeek());
        t.page->showTideForecast();
        WeekTideCharts* s = t.page->scroll();
        QVERIFY(s);
        // dayLabels and dayEvents are indexed from 0 and chart() from 1, so day 4 is at(3) and
        // chart(4).
        QCOMPARE(s->dayLabels().at(day - 1), heading);
        QCOMPARE(s->chart(day)->chart().xAxis.title, axisTitle);
        // The two events of a day are joined with a middle dot.
        QCOMPARE(s->dayEvents().at(day - 1), events);
        QCOMPARE(s->eventsNote(), note);
    }

    void onATabletTheScrollIsTaller()
    {
        TidePage t(documentOf(dayFromTo(0.3, 4.1, 192)));
        // The view size is set before the scroll is made, so the scroll is built for the tablet.
        t.p->device().setViewSize(QSizeF(820, 1180));
        t.page->showTideForecast();
        QCOMPARE(t.page->scroll()->contentHeight(), 1800);
    }

    void shortAndOddListsReadNothingPastTheEnd()
    {
        // 30 hours: day 2 has 6, days 3 to 7 none.
        QList<TidePrediction> list = dayFromTo(0.5, 2.5, 30);
        list[25].v = QStringLiteral("7.5");
        // Day 2's heights are 1.5, 7.5, 1.5, 0.5, 1.5 and 1.5: lowest above 0, so 0 to 7.5 + 2,
        // length 9.5.
        compareRange(dayTideChart(list, 2).y, 0, 9.5);
        // A day with no records gets -1 to 1, as a lowest and highest of 0 would give.
        compareRange(dayTideChart(list, 5).y, -1, 2);
        // Day 2 ends at 05:00, before any hour that carries label text.
        QCOMPARE(visibleLabels(dayTideChart(list, 2)), QStringList{});
        // A time without text makes no label and does not advance the count;
        // a short time text gives what it has.
        list[2].t.clear();
        list[4].t = QStringLiteral("2024-05");
        const Chart c = dayTideChart(list, 1);
        // 30 records less the one without time text give 29 labels.
        QCOMPARE(c.xAxis.labels.size(), 29);
        // Records 0, 1, 3, 4 and 5 make labels 0 to 4, so record 6 makes label 5.
        QCOMPARE(c.xAxis.labels.at(5).text, QStringLiteral("06:00")); // hour 6 is the 6th label made
        QCOMPARE(visibleLabels(c), (QStringList{"06:00", "12:00", "18:00"}));
        // No prediction at all.
        const Chart none = dayTideChart({}, 7);
        QVERIFY(none.points.isEmpty());
        QCOMPARE(none.emptyText, QStringLiteral("No predictions for this day"));
        const Chart today = stationTideChart({}, "2024-05-17 14");
        // With no predictions the current hour has nothing to mark.
        QVERIFY(today.markerRecords.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTideCharts)
#include "tst_tide_charts.moc"
