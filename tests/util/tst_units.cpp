// The units: conversions from the services' units, the Beaufort bands, the
// texts shown, the stored codes and the written choice.
#include "util/Units.h"

#include <QtTest>
#include <cmath>

using namespace tw::units;

// Conversions and parsing only, so every check calls the unit functions directly with no platform
// or server.
class TestUnits : public QObject {
    Q_OBJECT

private slots:
    // A received value in every unit, as shown.
    void texts_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        // Each text is computed while the rows are built; values arrive in metres per second, so
        // 12.0 m/s is 23.3 kt shown as 23, 26.8 mph shown as 27, and Beaufort force 6, since 23 kt
        // falls in the 22 to 27 band.
        QTest::newRow("12.0 m/s in knots") << windText("12.0", Wind::Knots) << "23";
        QTest::newRow("12.0 m/s in m/s") << windText("12.0", Wind::MetresPerSecond) << "12.0";
        QTest::newRow("12.0 m/s in mph") << windText("12.0", Wind::MilesPerHour) << "27";
        QTest::newRow("12.0 m/s in Beaufort") << windText("12.0", Wind::Beaufort) << "6";
        // Knots and mph are whole numbers: 5.1 m/s is 9.9 kt, shown as 10.
        QTest::newRow("5.1 m/s in knots") << windText("5.1", Wind::Knots) << "10";
        QTest::newRow("3.2 m/s in mph") << windText("3.2", Wind::MilesPerHour) << "7";
        // Heights, temperatures and hPa keep one decimal: 2.2 m is 7.22 ft, shown 7.2; 12.3 C is
        // 54.14 F, shown 54.1.
        QTest::newRow("2.2 m in ft") << waveHeightText("2.2", WaveHeight::Feet) << "7.2";
        QTest::newRow("2.2 m in m") << waveHeightText("2.2", WaveHeight::Metres) << "2.2";
        QTest::newRow("0.0 m in m") << waveHeightText("0.0", WaveHeight::Metres) << "0.0";
        QTest::newRow("12.3 C in F") << temperatureText("12.3", Temperature::Fahrenheit) << "54.1";
        QTest::newRow("-1.5 C in F") << temperatureText("-1.5", Temperature::Fahrenheit) << "29.3";
        QTest::newRow("-1.5 C in C") << temperatureText("-1.5", Temperature::Celsius) << "-1.5";
        QTest::newRow("0.0 C in C") << temperatureText("0.0", Temperature::Celsius) << "0.0";
        // -0.04 rounds to zero and shows with no minus sign.
        QTest::newRow("-0.04 C in C") << temperatureText("-0.04", Temperature::Celsius) << "0.0";
        // Inches of mercury keep two decimals, 1013.2 hPa giving 29.92; millibars equal
        // hectopascals.
        QTest::newRow("1013.2 hPa in inHg") << pressureText("1013.2", Pressure::InchesOfMercury) << "29.92";
        QTest::newRow("1013.2 hPa in hPa") << pressureText("1013.2", Pressure::Hectopascals) << "1013.2";
        QTest::newRow("1013.2 hPa in mb") << pressureText("1013.2", Pressure::Millibars) << "1013.2";
    }
    void texts()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // A value that did not arrive, or arrived garbled, is missing in every
    // unit: never a 0.
    void missingValuesShowAsMissing_data()
    {
        QTest::addColumn<QString>("received");
        // Each text is one receivedNumber rejects: no digits, words, NaN, infinity and 1e999,
        // which overflows a double; the empty string needs a row name of its own.
        for (const char* t : {"MM", "N/A", "--", "", " ", "abc", "-", ".", "+.", "nan", "inf", "1e999", "\u00B0"})
            QTest::newRow(t[0] ? t : "empty") << QString::fromUtf8(t);
    }
    void missingValuesShowAsMissing()
    {
        QFETCH(QString, received);
        QVERIFY(!receivedNumber(received));
        // Every unit shows -- rather than 0, and windValue gives nothing.
        for (Wind u : {Wind::Knots, Wind::MetresPerSecond, Wind::MilesPerHour, Wind::Beaufort}) {
            QCOMPARE(windText(received, u), QStringLiteral("--"));
            QVERIFY(!windValue(received, u));
        }
        for (WaveHeight u : {WaveHeight::Feet, WaveHeight::Metres})
            QCOMPARE(waveHeightText(received, u), QStringLiteral("--"));
        for (Temperature u : {Temperature::Fahrenheit, Temperature::Celsius})
            QCOMPARE(temperatureText(received, u), QStringLiteral("--"));
        for (Pressure u : {Pressure::InchesOfMercury, Pressure::Hectopascals, Pressure::Millibars})
            QCOMPARE(pressureText(received, u), QStringLiteral("--"));
    }

    void receivedNumbers()
    {
        // Leading spaces are skipped, a missing digit before the point is allowed, and text after
        // the number is ignored, so 7 sec gives 7.
        QCOMPARE(receivedNumber(" 12.5"), 12.5);
        QCOMPARE(receivedNumber("-.5"), -0.5);
        QCOMPARE(receivedNumber("7 sec"), 7.0);
        QCOMPARE(receivedNumber("0"), 0.0);
    }

    // The WMO bands, at both edges of each force, in whole knots.
    void beaufortBands_data()
    {
        QTest::addColumn<double>("knots");
        QTest::addColumn<int>("force");
        // top holds the highest whole knot of forces 0 to 11; each force starts one knot above the
        // previous top, so force 1 covers 1 to 3 and force 11 covers 56 to 63.
        const int top[] = {0, 3, 6, 10, 16, 21, 27, 33, 40, 47, 55, 63};
        int bottom = 0;
        for (int force = 0; force < 12; ++force) {
            QTest::addRow("%d kt", bottom) << double(bottom) << force;
            QTest::addRow("%d kt", top[force]) << double(top[force]) << force;
            bottom = top[force] + 1;
        }
        // Anything from 64 kt up is force 12.
        QTest::newRow("64 kt") << 64.0 << 12;
        QTest::newRow("120 kt") << 120.0 << 12;
        // Fractions of a knot go to the nearest whole knot.
        QTest::newRow("0.49 kt") << 0.49 << 0;
        // Halves round up: 0.5 becomes 1 kt, force 1, and 63.5 becomes 64, force 12.
        QTest::newRow("0.5 kt") << 0.5 << 1;
        QTest::newRow("3.49 kt") << 3.49 << 1;
        QTest::newRow("3.5 kt") << 3.5 << 2;
        QTest::newRow("63.49 kt") << 63.49 << 11;
        QTest::newRow("63.5 kt") << 63.5 << 12;
    }
    void beaufortBands()
    {
        QFETCH(double, knots);
        QFETCH(int, force);
        QCOMPARE(beaufortForce(knots), force);
    }

    void beaufortOfNoSpeed()
    {
        // Negative, NaN and infinite speeds give no force, and a negative received wind shows --.
        QVERIFY(!beaufortForce(-1));
        QVERIFY(!beaufortForce(std::nan("")));
        QVERIFY(!beaufortForce(INFINITY));
        QCOMPARE(windText("-3", Wind::Beaufort), QStringLiteral("--"));
        // 17.5 m/s is 34.0 knots, a gale; 17.2 m/s is 33.4 knots, 33 whole.
        QCOMPARE(windText("17.5", Wind::Beaufort), QStringLiteral("8"));
        QCOMPARE(windText("17.2", Wind::Beaufort), QStringLiteral("7"));
    }

    void codesAndLabels()
    {
        // Each unit survives the round trip from its code back to itself.
        for (Wind u : {Wind::Knots, Wind::MetresPerSecond, Wind::MilesPerHour, Wind::Beaufort})
            QCOMPARE(windFromCode(code(u)), u);
        for (WaveHeight u : {WaveHeight::Feet, WaveHeight::Metres}) QCOMPARE(waveHeightFromCode(code(u)), u);
        for (Temperature u : {Temperature::Fahrenheit, Temperature::Celsius}) QCOMPARE(temperatureFromCode(code(u)), u);
        for (Pressure u : {Pressure::InchesOfMercury, Pressure::Hectopascals, Pressure::Millibars})
            QCOMPARE(pressureFromCode(code(u)), u);
        QCOMPARE(code(Wind::MetresPerSecond), QStringLiteral("m/s"));
        QCOMPARE(code(Pressure::Millibars), QStringLiteral("mb"));
        // Codes match exactly: KT is rejected though kt names knots in writtenChoices, and unknown
        // or empty codes give nothing.
        QVERIFY(!windFromCode("KT"));
        QVERIFY(!waveHeightFromCode(""));
        QVERIFY(!temperatureFromCode("K"));
        QVERIFY(!pressureFromCode("psi"));
        QCOMPARE(label(Wind::Knots), QStringLiteral("kts"));
        QCOMPARE(label(Temperature::Fahrenheit), QStringLiteral("\u2109"));
        QCOMPARE(label(Temperature::Celsius), QStringLiteral("\u2103"));
    }

    void writtenChoices_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("expected"); // wind,wave,temp,pressure codes
        // metric and us replace all four units; quantity=unit pairs, spaces around items allowed,
        // change only the quantities named and leave the rest at base, so wind=bft keeps m, C and
        // mb.
        QTest::newRow("metric") << "metric" << true << "m/s,m,C,hPa";
        QTest::newRow("us") << "us" << true << "kt,ft,F,inHg";
        QTest::newRow("one") << "wind=bft" << true << "bft,m,C,mb";
        QTest::newRow("all") << "wind=mph, wave=ft ,temp=F,pressure=inHg" << true << "mph,ft,F,inHg";
        // An unknown unit or quantity, a name without a value, empty text or an empty item after a
        // comma rejects the whole choice.
        QTest::newRow("bad unit") << "wind=furlongs" << false << "";
        QTest::newRow("bad quantity") << "speed=kt" << false << "";
        QTest::newRow("no value") << "wind" << false << "";
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("trailing comma") << "wind=kt," << false << "";
    }
    void writtenChoices()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, expected);
        // The base: what quantities not named keep.
        const UnitSet base{Wind::Knots, WaveHeight::Metres, Temperature::Celsius, Pressure::Millibars};
        QString error;
        const auto set = parseChoice(text, base, &error);
        QCOMPARE(bool(set), valid);
        if (!valid) {
            // A rejected choice also fills error with a message.
            QVERIFY(!error.isEmpty());
            return;
        }
        const QStringList codes{code(set->wind), code(set->waveHeight), code(set->temperature), code(set->pressure)};
        QCOMPARE(codes.join(','), expected);
    }
};

// APPLESS creates no application object, since these checks need no event loop.
QTEST_APPLESS_MAIN(TestUnits)
#include "tst_units.moc"
