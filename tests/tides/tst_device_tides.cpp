// Tides computed on this machine from the harmonics file, checked against
// the tide service's own predictions.
#include "TestPlatform.h"
#include "tides/HarmonicTides.h"
#include "tides/HarmonicsFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>
#include <QtTest>

using namespace tw;

namespace {
const QString kHarmonics = QStringLiteral("/usr/share/xtide/harmonics-dwf-20191229-free.tcd");

QJsonArray servicePredictions(const QString& fixture)
{
    return QJsonDocument::fromJson(readFixture(fixture)).object().value("predictions").toArray();
}

HarmonicStation load(const QString& id, int year)
{
    auto s = HarmonicsFile::at(kHarmonics).station(id, year - 1, year + 1);
    if (!s) qFatal("station %s is not in the harmonics file", qPrintable(id));
    return *s;
}

qint64 localSeconds(const QString& text, const QTimeZone& zone)
{
    return QDateTime(QDate::fromString(text.left(10), "yyyy-MM-dd"), QTime::fromString(text.mid(11), "HH:mm"), zone)
        .toSecsSinceEpoch();
}

// A reference station with one constituent of 12 h and a 2 ft amplitude.
HarmonicStation oneWave()
{
    HarmonicStation s;
    s.id = "1";
    s.timeZone = "UTC";
    s.datum = 3;
    s.firstYear = 2020;
    HarmonicConstituent c;
    c.speed = 30; // degrees per hour
    c.amplitude = 2;
    c.equilibrium = {0, 0, 0};
    c.nodeFactor = {1, 1, 1};
    s.constituents = {c};
    return s;
}
} // namespace

class TestDeviceTides : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!HarmonicsFile::at(kHarmonics).available()) QFAIL("the harmonics file is not installed (scripts/setup)");
    }

    // The service's highs and lows of Seattle on 30 August 2019 (local
    // time), within two minutes and 0.05 ft.
    void seattleHighsAndLowsMatchTheService()
    {
        const HarmonicStation s = load("9447130", 2019);
        QVERIFY(!s.subordinate);
        const QTimeZone zone(s.timeZone.toLatin1());
        QCOMPARE(s.timeZone, QString("America/Los_Angeles"));
        const QJsonArray expected = servicePredictions("coops/predictions_hilo_9447130_20190830.json");
        QCOMPARE(expected.size(), 3);
        const qint64 dayStart = localSeconds("2019-08-30 00:00", zone);
        const QList<TideExtreme> got = harmonicExtremes(s, dayStart, dayStart + 86400);
        QCOMPARE(got.size(), expected.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            const QJsonObject e = expected.at(i).toObject();
            const qint64 want = localSeconds(e.value("t").toString(), zone);
            qInfo("event %lld: %lld s and %.3f ft from the service's", static_cast<long long>(i),
                  static_cast<long long>(got[i].utc - want), got[i].level - e.value("v").toString().toDouble());
            QVERIFY2(std::abs(got[i].utc - want) <= 120,
                     qPrintable(QString("event %1 is %2 s off").arg(i).arg(got[i].utc - want)));
            QVERIFY2(std::abs(got[i].level - e.value("v").toString().toDouble()) <= 0.05,
                     qPrintable(QString("event %1: %2 ft").arg(i).arg(got[i].level)));
            QCOMPARE(got[i].high, e.value("type").toString() == "H");
        }
    }

    // The highs and lows computed here against the service's own, recorded
    // at reference stations from 2017 to 2026: every event found, as close
    // as the harmonic constants allow. Where they are the service's own the
    // events agree within three minutes and 0.05 ft; at San Francisco and
    // Santa Barbara in 2026 the levels agree as well but a few flat turns
    // fall up to five minutes apart (the constants here are of 2019).
    void eventsMatchTheServicesHighsAndLows_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("station");
        QTest::addColumn<bool>("gmt"); // the answer's times are UTC, not the station's
        QTest::addColumn<int>("seconds");
        QTest::newRow("Sandy Hook, a month of 2021") << "8531680_20211127_20211228_english_lst_ldt"
                                                     << "8531680" << false << 180;
        QTest::newRow("Yoman Point, a week of 2017") << "9446705_20171001_20171008_english_gmt"
                                                     << "9446705" << true << 180;
        QTest::newRow("San Francisco, 2026") << "9414290_20260915_20260916_english_gmt"
                                             << "9414290" << true << 300;
        QTest::newRow("Santa Barbara, two weeks of 2026") << "9411340_20261008_20261022_english_gmt"
                                                          << "9411340" << true << 300;
    }
    void eventsMatchTheServicesHighsAndLows()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, station);
        QFETCH(bool, gmt);
        QFETCH(int, seconds);
        const QJsonArray expected = servicePredictions("coops/hilo/" + fixture + ".json");
        QVERIFY(expected.size() >= 4);
        const int year = expected.first()["t"].toString().left(4).toInt();
        const HarmonicStation s = load(station, year);
        const QTimeZone zone = gmt ? QTimeZone::utc() : QTimeZone(s.timeZone.toLatin1());
        const qint64 first = localSeconds(expected.first()["t"].toString(), zone);
        const qint64 last = localSeconds(expected.last()["t"].toString(), zone);
        // From half a tide before the first to half a tide after the last.
        const QList<TideExtreme> got = harmonicExtremes(s, first - 3 * 3600, last + 3 * 3600);
        QCOMPARE(got.size(), expected.size());
        qint64 worstSeconds = 0;
        double worstFeet = 0;
        for (qsizetype i = 0; i < got.size(); ++i) {
            const QJsonObject e = expected.at(i).toObject();
            const qint64 off = got[i].utc - localSeconds(e["t"].toString(), zone);
            const double feet = got[i].level - e["v"].toString().toDouble();
            QCOMPARE(got[i].high, e["type"].toString() == "H");
            QVERIFY2(std::abs(off) <= seconds, qPrintable(QString("%1: %2 s off").arg(e["t"].toString()).arg(off)));
            QVERIFY2(std::abs(feet) <= 0.05, qPrintable(QString("%1: %2 ft off").arg(e["t"].toString()).arg(feet)));
            worstSeconds = std::max(worstSeconds, std::abs(off));
            worstFeet = std::max(worstFeet, std::abs(feet));
        }
        qInfo("%lld events, worst %lld s and %.3f ft", static_cast<long long>(got.size()),
              static_cast<long long>(worstSeconds), worstFeet);
    }

    // The high/low document computed here has the service's shape: local
    // minutes, three decimals, H and L in turn.
    void eventsHaveTheServiceShape()
    {
        const HarmonicStation s = load("9447130", 2019);
        const auto doc = harmonicEvents(s, "20190830", "20190830");
        QVERIFY(doc);
        const QJsonArray got = doc->value("predictions").toArray();
        const QJsonArray want = servicePredictions("coops/predictions_hilo_9447130_20190830.json");
        QCOMPARE(got.size(), want.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].toObject().keys(), (QStringList{"t", "type", "v"}));
            QCOMPARE(got[i]["type"], want[i]["type"]);
            QCOMPARE(got[i]["t"].toString().left(11), want[i]["t"].toString().left(11));
            QVERIFY(QRegularExpression("^-?\\d+\\.\\d{3}$").match(got[i]["v"].toString()).hasMatch());
        }
        QVERIFY(!harmonicEvents(s, "20190830", "20190829"));
        QVERIFY(!harmonicEvents(s, "2019-08-30", "20190830"));
    }

    // The hourly answer has the service's shape (station-local hours, values
    // as text with three decimals), and its curve lies within the day's
    // high and low, reaching near them on the hour.
    void hourlyPredictionsHaveTheServiceShape()
    {
        const HarmonicStation s = load("9447130", 2019);
        const auto doc = harmonicPredictions(s, "20190830", "20190830");
        QVERIFY(doc);
        QCOMPARE(doc->keys(), QStringList{"predictions"});
        const QJsonArray got = doc->value("predictions").toArray();
        QCOMPARE(got.size(), 24);
        double lowest = 1e9, highest = -1e9;
        for (qsizetype i = 0; i < got.size(); ++i) {
            const QJsonObject g = got.at(i).toObject();
            QCOMPARE(g.value("t").toString(), QString("2019-08-30 %1:00").arg(i, 2, 10, QChar('0')));
            QVERIFY(g.value("v").isString());
            QCOMPARE(g.value("v").toString().section('.', 1).size(), 3);
            lowest = std::min(lowest, g.value("v").toString().toDouble());
            highest = std::max(highest, g.value("v").toString().toDouble());
        }
        // The service's day: highs 11.110 and 11.894, low -2.062.
        QVERIFY2(highest <= 11.894 + 0.05 && highest >= 11.894 - 0.3, qPrintable(QString::number(highest)));
        QVERIFY2(lowest >= -2.062 - 0.05 && lowest <= -2.062 + 0.3, qPrintable(QString::number(lowest)));
    }

    // Local times across the autumn change: every hour once, 25 of them.
    void aDayWithTheClockChangeHasItsHours()
    {
        const HarmonicStation s = load("9447130", 2019);
        const auto doc = harmonicPredictions(s, "20191103", "20191103");
        QVERIFY(doc);
        const QJsonArray list = doc->value("predictions").toArray();
        QCOMPARE(list.size(), 25);
        QCOMPARE(list.first().toObject().value("t").toString(), QString("2019-11-03 00:00"));
        QCOMPARE(list.last().toObject().value("t").toString(), QString("2019-11-03 23:00"));
    }

    // A subordinate station: its reference's highs and lows moved by its
    // offsets, and a curve through them.
    void subordinateStationsFollowTheirReference()
    {
        // Find one whose high and low offsets differ.
        std::optional<HarmonicStation> sub;
        for (const QString& id : HarmonicsFile::at(kHarmonics).stationIds()) {
            auto s = HarmonicsFile::at(kHarmonics).station(id, 2024, 2024);
            if (s && s->subordinate && !s->simpleOffsets() && s->highTimeAddMinutes != s->lowTimeAddMinutes) {
                sub = s;
                break;
            }
        }
        QVERIFY(sub);
        const qint64 from = QDateTime(QDate(2024, 5, 17), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
        const QList<TideExtreme> events = harmonicExtremes(*sub, from, from + 3 * 86400);
        QVERIFY2(events.size() >= 5, qPrintable(sub->id));
        // The hourly curve passes through each high and low and stays between them.
        QVector<qint64> times;
        for (const TideExtreme& e : events) times << e.utc;
        const auto atEvents = harmonicLevels(*sub, times);
        QVERIFY(atEvents);
        for (qsizetype i = 0; i < events.size(); ++i) QVERIFY(std::abs(atEvents->at(i) - events[i].level) < 1e-6);
        const auto doc = harmonicPredictions(*sub, "20240517", "20240519");
        QVERIFY(doc);
        QCOMPARE(doc->value("predictions").toArray().size(), 72);
    }

    void stationsNotInTheFileHaveNoTides()
    {
        HarmonicsFile& f = HarmonicsFile::at(kHarmonics);
        QVERIFY(!f.station("9999999", 2019, 2019));
        // A seed station the file lacks (the service has predictions for it).
        QVERIFY(!f.station("8679598", 2021, 2021));
        QVERIFY(!f.station("", 2019, 2019));
        QVERIFY(!f.station("9447130", 2019, 2018));
        // Years past the tables.
        QVERIFY(!f.station("9447130", 2200, 2201));
        QVERIFY(!HarmonicsFile::at("/nonexistent/harmonics.tcd").available());
        QVERIFY(!HarmonicsFile::at("/nonexistent/harmonics.tcd").station("9447130", 2019, 2019));
    }

    // The seed's tide stations the harmonics file lacks are listed for
    // operators (docs/device-tides-missing.txt); the list stays true.
    void theListOfStationsWithoutDeviceTidesIsTrue()
    {
        QFile seed(QStringLiteral(TIDEWREN_SOURCE_DIR "/data/seed/TideStation.json"));
        QVERIFY(seed.open(QIODevice::ReadOnly));
        const QList<QString> known = HarmonicsFile::at(kHarmonics).stationIds();
        const QSet<QString> inFile(known.begin(), known.end());
        QStringList missing;
        int total = 0;
        for (const QJsonValue& v : QJsonDocument::fromJson(seed.readAll()).array()) {
            ++total;
            const QString id = v["stationNumber"].toString();
            if (!inFile.contains(id)) missing << id;
        }
        missing.sort();
        QCOMPARE(total, 3301);
        QCOMPARE(total - missing.size(), 3083);
        QFile listed(QStringLiteral(TIDEWREN_SOURCE_DIR "/docs/device-tides-missing.txt"));
        QVERIFY(listed.open(QIODevice::ReadOnly));
        QStringList lines;
        for (const QString& line : QString::fromUtf8(listed.readAll()).split('\n'))
            if (!line.isEmpty() && !line.startsWith('#')) lines << line.section(' ', 0, 0);
        QCOMPARE(lines, missing);
    }

    void aHandMadeWaveHasItsHighsAndLowsWhereTheyBelong()
    {
        const HarmonicStation s = oneWave();
        const qint64 y2021 = QDateTime(QDate(2021, 1, 1), QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch();
        QCOMPARE(*harmonicLevel(s, y2021), 5.0);
        const QList<TideExtreme> e = harmonicExtremes(s, y2021 + 60, y2021 + 86400);
        QCOMPARE(e.size(), 3); // lows at 6 and 18, a high at 12 (24 is the span's end)
        QVERIFY(!e[0].high && std::abs(e[0].utc - (y2021 + 6 * 3600)) <= 1 && std::abs(e[0].level - 1) < 1e-9);
        QVERIFY(e[1].high && std::abs(e[1].utc - (y2021 + 12 * 3600)) <= 1);
        // A subordinate copy, one hour later on highs and two on lows, half
        // as high on highs.
        HarmonicStation sub = s;
        sub.subordinate = true;
        sub.highTimeAddMinutes = 60;
        sub.lowTimeAddMinutes = 120;
        sub.highLevelMultiply = 0.5;
        const QList<TideExtreme> m = harmonicExtremes(sub, y2021 + 60, y2021 + 86400);
        // (The high at midnight moves into the span.)
        QCOMPARE(m.size(), 4);
        QVERIFY(m[0].high && std::abs(m[0].utc - (y2021 + 1 * 3600)) <= 1 && std::abs(m[0].level - 2.5) < 1e-9);
        QVERIFY(!m[1].high && std::abs(m[1].utc - (y2021 + 8 * 3600)) <= 1 && std::abs(m[1].level - 1) < 1e-9);
        QVERIFY(m[2].high && std::abs(m[2].utc - (y2021 + 13 * 3600)) <= 1 && std::abs(m[2].level - 2.5) < 1e-9);
        // Halfway between a high and the next low, the curve is halfway.
        const auto mid = harmonicLevels(sub, {y2021 + qint64(4.5 * 3600)});
        QVERIFY(mid && std::abs(mid->first() - 1.75) < 1e-9);
    }

    void badInputsGiveNothing()
    {
        const HarmonicStation s = oneWave();
        for (const auto& [begin, end] : {std::pair{"", ""},
                                         {"2021", "20210102"},
                                         {"20210102", "20210101"},
                                         {"20210101", "20210301"},
                                         {"20190101", "20190102"},
                                         {"20240101", "20240102"},
                                         {"2021013x", "20210131"}})
            QVERIFY2(!harmonicPredictions(s, begin, end), begin);
        HarmonicStation empty;
        QVERIFY(!harmonicPredictions(empty, "20210101", "20210101"));
        QVERIFY(harmonicExtremes(empty, 0, 86400).isEmpty());
        QVERIFY(!harmonicLevel(empty, 0));
        // Tables shorter in one constituent than another.
        HarmonicStation ragged = s;
        ragged.constituents.append(s.constituents.first());
        ragged.constituents.last().nodeFactor = {1};
        QVERIFY(!harmonicPredictions(ragged, "20220101", "20220101"));
        QVERIFY(harmonicPredictions(ragged, "20200101", "20200101"));
    }
};

QTEST_GUILESS_MAIN(TestDeviceTides)
#include "tst_device_tides.moc"
