// The units the user chose: kept in the user defaults across restarts, a
// missing or unknown stored value taken as the default, and a change told.
#include "platform/StoredKeys.h"
#include "platform/UnitChoices.h"
#include "platform/UserDefaults.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tw;

class TestUnitChoices : public QObject {
    Q_OBJECT

private slots:
    // A fresh store gives the default set: kt, ft, F and inHg. The empty keys() afterwards shows
    // that building the choices and reading codes writes nothing.
    void nothingStoredIsTheDefault()
    {
        QTemporaryDir dir;
        FileUserDefaults defaults(dir.filePath("defaults.json"));
        UnitChoices choices(defaults);
        QVERIFY(choices.current().isDefault());
        QCOMPARE(choices.windCode(), QStringLiteral("kt"));
        QCOMPARE(choices.waveHeightCode(), QStringLiteral("ft"));
        QCOMPARE(choices.temperatureCode(), QStringLiteral("F"));
        QCOMPARE(choices.pressureCode(), QStringLiteral("inHg"));
        QVERIFY(defaults.keys().isEmpty()); // reading stores nothing
    }

    void aChoiceIsKeptAcrossRestarts()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("defaults.json");
        {
            FileUserDefaults defaults(path);
            UnitChoices choices(defaults);
            // changed fires once per real change. So two different choices give 2, and repeating
            // the pressure choice leaves it at 2.
            QSignalSpy changed(&choices, &UnitChoices::changed);
            QVERIFY(choices.choose("wind", "bft"));
            QVERIFY(choices.choose("pressure", "mb"));
            QCOMPARE(changed.size(), 2);
            // The same choice again changes nothing.
            QVERIFY(choices.choose("pressure", "mb"));
            QCOMPARE(changed.size(), 2);
            QCOMPARE(defaults.stringValue(keys::kUnitsWind), QStringLiteral("bft"));
        }
        // The writing instance is destroyed with its scope, and this fresh instance reads the same
        // path. No explicit synchronize is called in this test.
        FileUserDefaults reread(path);
        // The stored key names are the plain strings "unitsWind" and "unitsPressure", the same
        // keys the keys:: constants used above.
        QCOMPARE(reread.stringValue("unitsWind"), QStringLiteral("bft"));
        QCOMPARE(reread.stringValue("unitsPressure"), QStringLiteral("mb"));
        UnitChoices choices(reread);
        QCOMPARE(choices.current().wind, units::Wind::Beaufort);
        QCOMPARE(choices.current().pressure, units::Pressure::Millibars);
        // Wave height was never chosen, so it keeps its default of feet. codeOf takes the same
        // quantity names as choose.
        QCOMPARE(choices.current().waveHeight, units::WaveHeight::Feet);
        QCOMPARE(choices.codeOf("wind"), QStringLiteral("bft"));
        QCOMPARE(choices.codeOf("temp"), QStringLiteral("F"));
    }

    void refusedChoicesStoreNothing_data()
    {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("code");
        // Refused rows include a code from another quantity's list, a combined code, a quantity
        // name that does not exist, and the name of a whole unit set instead of a quantity.
        QTest::newRow("unknown unit") << "wind"
                                      << "furlongs";
        QTest::newRow("unit of another quantity") << "temp"
                                                  << "hPa";
        QTest::newRow("unknown quantity") << "speed"
                                          << "kt";
        QTest::newRow("two at once") << "wind"
                                     << "m/s,wave=m";
        QTest::newRow("a whole choice") << "metric"
                                        << "";
    }
    void refusedChoicesStoreNothing()
    {
        QFETCH(QString, quantity);
        QFETCH(QString, code);
        QTemporaryDir dir;
        FileUserDefaults defaults(dir.filePath("defaults.json"));
        UnitChoices choices(defaults);
        QSignalSpy changed(&choices, &UnitChoices::changed);
        // A refusal returns false, writes no key and emits no change.
        QVERIFY(!choices.choose(quantity, code));
        QVERIFY(defaults.keys().isEmpty());
        QCOMPARE(changed.size(), 0);
    }

    // What another version, a hand or a damaged file left under the keys.
    void unknownStoredValuesAreTheDefault_data()
    {
        // Each row is written under all four unit keys. The rows cover an unknown code, a known
        // code in the wrong case, an empty text and non-text values.
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("unknown code") << QVariant("knots");
        QTest::newRow("other case") << QVariant("M/S");
        QTest::newRow("empty") << QVariant("");
        QTest::newRow("a number") << QVariant(3);
        QTest::newRow("a boolean") << QVariant(true);
    }
    void unknownStoredValuesAreTheDefault()
    {
        QFETCH(QVariant, stored);
        QTemporaryDir dir;
        FileUserDefaults defaults(dir.filePath("defaults.json"));
        for (const QString& key :
             {keys::kUnitsWind, keys::kUnitsWaveHeight, keys::kUnitsTemperature, keys::kUnitsPressure})
            QVERIFY(defaults.setVariant(key, stored));
        // One good value beside them still counts.
        defaults.setString(keys::kUnitsTemperature, "C");
        UnitChoices choices(defaults);
        const units::UnitSet set = choices.current();
        QCOMPARE(set.wind, units::Wind::Knots);
        QCOMPARE(set.waveHeight, units::WaveHeight::Feet);
        QCOMPARE(set.temperature, units::Temperature::Celsius);
        QCOMPARE(set.pressure, units::Pressure::InchesOfMercury);
    }

    // The command-line tool's choice for one run stands over the stored one
    // and stores nothing.
    void aChoiceForOneRun()
    {
        QTemporaryDir dir;
        FileUserDefaults defaults(dir.filePath("defaults.json"));
        defaults.setString(keys::kUnitsWind, "mph");
        UnitChoices choices(defaults);
        QSignalSpy changed(&choices, &UnitChoices::changed);
        // A run choice replaces current() with the metric set but leaves stored() and the store
        // itself at mph, and it fires changed once. Clearing it with std::nullopt brings current()
        // back to the stored choice.
        choices.setRunChoice(units::UnitSet::metric());
        QCOMPARE(choices.current(), units::UnitSet::metric());
        QCOMPARE(choices.stored().wind, units::Wind::MilesPerHour);
        QCOMPARE(defaults.stringValue(keys::kUnitsWind), QStringLiteral("mph"));
        QCOMPARE(changed.size(), 1);
        choices.setRunChoice(std::nullopt);
        QCOMPARE(choices.current().wind, units::Wind::MilesPerHour);
    }

    void theSectionRows()
    {
        // quantities() gives a list of maps, each with a "quantity" and an "options" list of maps
        // carrying a "code". The expected lists fix both the order of the quantities and the order
        // of the options within each.
        const QVariantList rows = UnitChoices::quantities();
        QStringList quantities, codes;
        for (const QVariant& r : rows) {
            quantities << r.toMap().value("quantity").toString();
            for (const QVariant& o : r.toMap().value("options").toList()) codes << o.toMap().value("code").toString();
        }
        QCOMPARE(quantities, (QStringList{"wind", "wave", "temp", "pressure"}));
        QCOMPARE(codes, (QStringList{"kt", "m/s", "mph", "bft", "ft", "m", "F", "C", "inHg", "hPa", "mb"}));
    }
};

// No application object is built. The spies here count signals that are emitted directly, so no
// event loop is needed.
QTEST_APPLESS_MAIN(TestUnitChoices)
#include "tst_unit_choices.moc"
