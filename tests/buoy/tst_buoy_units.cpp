// The Great Lakes pages in the units the user chose: the summary and the
// trend of a real recorded NDBC report, and a change of units reaching a
// page already shown.
#include "TestPlatform.h"
#include "buoy/BuoyObservations.h"
#include "buoy/BuoyStationPage.h"
#include "buoy/BuoySummary.h"
#include "buoy/BuoyTrendChart.h"
#include "buoy/StandardMetParser.h"
#include "charts/ChartModel.h"
#include "platform/UnitChoices.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tw;

namespace {

// Station 44017 at 00:50 UTC on 25 September 2018: wind 12.0 m/s gusting
// 14.0, waves 2.2 m at 7 s from 101°, 1032.4 hPa, air 16.5 °C, water 19.4 °C.
void fill(BuoyObservations& b)
{
    const auto o = parseStandardMet(readFixture("ndbc/44017.txt"));
    QVERIFY(o);
    b.applyObservation(*o);
}

} // namespace

class TestBuoyUnits : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a unit choice with the summary texts (water, air, waves, pressure, wind,
    // gust) and five captions, since the gust carries its unit in its own text. The same report
    // gives every row: 19.4 °C × 9/5 + 32 = 66.92, shown as "66.9"; 2.2 m is about 7.22 ft, shown
    // as "7.2"; 1032.4 hPa is about 30.487 inHg, shown as "30.49".
    void theSummaryInEachUnit_data()
    {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QStringList>("texts"); // water, air, waves, pressure, wind, gust
        QTest::addColumn<QStringList>("captions");
        // Wind in knots is a whole number: 12.0 m/s × 1.944 ≈ 23.3 gives "23", and the 14.0 m/s
        // gust ≈ 27.2 gives "27". The wave direction 101° is the same in every row.
        QTest::newRow("us") << "us"
                            << QStringList{"66.9", "61.7", "7.2 @ 7s 101\u00b0", "30.49", "23", "Gusting to 27 kts"}
                            << QStringList{"Water Temp (\u2109)", "Air Temp (\u2109)", "Sig Wave Ht (ft)",
                                           "Pressure (inHg)", "Wind Speed (kts)"};
        // In metric the wind keeps one decimal ("12.0") and the gust text ends in "m/s".
        QTest::newRow("metric") << "metric" << QStringList{"19.4",   "16.5", "2.2 @ 7s 101\u00b0",
                                                           "1032.4", "12.0", "Gusting to 14.0 m/s"}
                                << QStringList{"Water Temp (\u2103)", "Air Temp (\u2103)", "Sig Wave Ht (m)",
                                               "Pressure (hPa)", "Wind Speed (m/s)"};
        // A choice string that names only wind and pressure leaves temperature and waves in °F and
        // ft. mb shows the same number as hPa, and mph rounds to whole: 12.0 m/s ≈ 26.8 gives
        // "27", and 14.0 ≈ 31.3 gives "31".
        QTest::newRow("mph, mb") << "wind=mph,pressure=mb" << QStringList{"66.9",   "61.7", "7.2 @ 7s 101\u00b0",
                                                                          "1032.4", "27",   "Gusting to 31 mph"}
                                 << QStringList{"Water Temp (\u2109)", "Air Temp (\u2109)", "Sig Wave Ht (ft)",
                                                "Pressure (mb)", "Wind Speed (mph)"};
        // 23.3 and 27.2 knots: force 6 both.
        QTest::newRow("Beaufort") << "wind=bft"
                                  << QStringList{"66.9", "61.7", "7.2 @ 7s 101\u00b0", "30.49", "6", "Gusting to 6 Bft"}
                                  << QStringList{"Water Temp (\u2109)", "Air Temp (\u2109)", "Sig Wave Ht (ft)",
                                                 "Pressure (inHg)", "Wind Speed (Bft)"};
    }
    void theSummaryInEachUnit()
    {
        QFETCH(QString, units);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, captions);
        TestPlatform p;
        BuoyObservations record(*p);
        fill(record);
        // An unreadable choice string yields no set, and the row stops at the QVERIFY below.
        const auto set = units::parseChoice(units, {}, nullptr);
        QVERIFY(set);
        const BuoySummary s = BuoySummary::of(record, *set);
        QCOMPARE((QStringList{s.waterTemp, s.airTemp, s.sigWaveHeight, s.pressure, s.windSpeed, s.gust}), texts);
        QCOMPARE((QStringList{s.waterTempCaption, s.airTempCaption, s.sigWaveHeightCaption, s.pressureCaption,
                              s.windSpeedCaption}),
                 captions);
        // The wind direction is degrees in every unit set, so it is checked once, outside the data
        // rows.
        QCOMPARE(s.windDirection, QStringLiteral("80\u00b0"));
    }

    // What did not arrive shows as missing, in any units: an empty record
    // is no calm of zeros.
    void missingValuesInChosenUnits()
    {
        TestPlatform p;
        BuoyObservations record(*p);
        // A default-constructed UnitSet and the metric set both show "--" for all seven fields of
        // a record that never received a report.
        for (const units::UnitSet& u : {units::UnitSet::metric(), units::UnitSet{}}) {
            const BuoySummary s = BuoySummary::of(record, u);
            for (const QString& t :
                 {s.waterTemp, s.airTemp, s.sigWaveHeight, s.pressure, s.windSpeed, s.windDirection, s.gust})
                QCOMPARE(t, QStringLiteral("--"));
        }
        // A report whose instruments sent "MM": station 41002 has no air
        // temperature or waves in its newest line.
        const auto o = parseStandardMet(readFixture("ndbc/41002.txt"));
        QVERIFY(o);
        record.applyObservation(*o);
        const BuoySummary s = BuoySummary::of(record, units::UnitSet::metric());
        QCOMPARE(s.airTemp, QStringLiteral("--"));
        QCOMPARE(s.sigWaveHeight, QStringLiteral("--"));
        // Values that did arrive in the same line are still formatted normally beside the missing
        // ones.
        QCOMPARE(s.waterTemp, QStringLiteral("28.0"));
        QCOMPARE(s.windSpeed, QStringLiteral("6.0"));
    }

    void theTrendInMetres()
    {
        TestPlatform p;
        BuoyObservations record(*p);
        fill(record);
        // Without the unit argument the chart is drawn in feet.
        const Chart feet = buoyTrendChart(record.waveHeightHistoryArray, record.swellMax, record.windMax, 0);
        const Chart metres = buoyTrendChart(record.waveHeightHistoryArray, record.swellMax, record.windMax, 0,
                                            units::WaveHeight::Metres);
        QCOMPARE(metres.yAxis.title, QStringLiteral("Wave Height (m)"));
        QCOMPARE(feet.yAxis.title, QStringLiteral("Wave Height (ft)"));
        // The newest report: 2.2 m, kept as 7.22 ft, back to 2.2 m.
        QCOMPARE(feet.points.last().y(), double(7.22f));
        // The metric chart converts the stored feet back, and QCOMPARE's fuzzy double comparison
        // accepts the result as 2.2.
        QCOMPARE(metres.points.last().y(), 2.2);
        QCOMPARE(metres.points.size(), feet.points.size());
        // The metric y axis is the feet axis divided by the same factor used to store the history.
        QCOMPARE(metres.y.length, feet.y.length / kHistoryFeetPerMetre);
        const QStringList titles = buoyTrendTitles(record.waveHeightHistoryArray, units::WaveHeight::Metres);
        // The trend titles end in U+00BA, while the summary's directions use U+00B0.
        QCOMPARE(titles.last(), QStringLiteral("2.2m @ 7s 101\u00BA"));
        QCOMPARE(buoyTrendTitles(record.waveHeightHistoryArray).last(), QStringLiteral("7.22ft @ 7s 101\u00BA"));
    }

    // The pages already shown follow a new choice at once.
    void aChangeReachesThePagesShown()
    {
        TestPlatform p;
        BuoyObservations record(*p);
        fill(record);
        // Both pages share one record. Index 0 is checked as the summary page and index 1 as the
        // trend page.
        auto* summary = new BuoyStationPage(*p, &record, 0, 3, &record);
        summary->viewDidLoad();
        auto* trend = new BuoyStationPage(*p, &record, 1, 3, &record);
        trend->viewDidLoad();
        // The value under "totalEnergyLabel" is the wind speed: 23 kts in the default units.
        QCOMPARE(summary->summary().value("totalEnergyLabel").toString(), QStringLiteral("23"));
        QCOMPARE(summary->temperatureMark(), QStringLiteral("\u00B0F"));
        // The spies are attached after both pages have loaded, so they count only the signals
        // caused by the unit choices below.
        QSignalSpy told(summary, &BuoyStationPage::summaryChanged);
        QSignalSpy redrawn(trend->trendChart(), &ChartModel::changed);

        QVERIFY(p->units().choose("wind", "m/s"));
        // One choice produces exactly one summaryChanged.
        QCOMPARE(told.size(), 1);
        QCOMPARE(summary->summary().value("totalEnergyLabel").toString(), QStringLiteral("12.0"));
        QCOMPARE(summary->summary().value("waveEnergyTitleLabel").toString(), QStringLiteral("Wind Speed (m/s)"));
        // A wind choice leaves the temperature in °F (66.9).
        QCOMPARE(summary->summary().value("weatherTempLabel").toString(), QStringLiteral("66.9"));

        QVERIFY(p->units().choose("temp", "C"));
        QVERIFY(p->units().choose("wave", "m"));
        QCOMPARE(summary->summary().value("weatherTempLabel").toString(), QStringLiteral("19.4"));
        QCOMPARE(summary->temperatureMark(), QStringLiteral("\u00B0C"));
        // Two choices were made before this check, so the chart may have changed more than once.
        // Only that it was redrawn at all is required.
        QVERIFY(redrawn.size() >= 1);
        QCOMPARE(trend->trendChart()->chart().yAxis.title, QStringLiteral("Wave Height (m)"));
        QCOMPARE(trend->trendChart()->chart().points.last().y(), 2.2);
    }
};

QTEST_MAIN(TestBuoyUnits)
#include "tst_buoy_units.moc"
