#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVector>
#include <optional>

namespace tw {

// Tides computed on the device from a station's harmonic constants: the sum
// of its constituents, each with the year's node factor and equilibrium
// argument, over the station's datum offset.
struct HarmonicConstituent {
    double speed = 0;     // degrees per hour
    double amplitude = 0; // feet
    double phase = 0;     // degrees, referred to UTC
    // By year from HarmonicStation::firstYear.
    QVector<float> equilibrium; // degrees
    QVector<float> nodeFactor;
};

struct HarmonicStation {
    QString id; // the NOAA station number
    QString name;
    QString timeZone; // IANA name
    double datum = 0; // feet above MLLW of the mean level
    int firstYear = 0;
    QList<HarmonicConstituent> constituents;

    // A subordinate station: the constants are its reference station's, and
    // its highs and lows are the reference's moved by these offsets.
    bool subordinate = false;
    QString referenceName;
    int highTimeAddMinutes = 0;
    int lowTimeAddMinutes = 0;
    double highLevelAdd = 0;
    double lowLevelAdd = 0;
    double highLevelMultiply = 1;
    double lowLevelMultiply = 1;

    // True when the years of `from`..`to` (UTC seconds) have their tables.
    [[nodiscard]] bool covers(qint64 from, qint64 to) const;
    // Offsets the same for highs and lows: the whole curve moves as one.
    [[nodiscard]] bool simpleOffsets() const;
};

struct TideExtreme {
    qint64 utc = 0; // seconds since the epoch
    double level = 0;
    bool high = false;
};

// The level of the reference curve (before a subordinate's offsets) at an
// instant (UTC seconds); nothing outside the station's years.
[[nodiscard]] std::optional<double> harmonicLevel(const HarmonicStation& s, qint64 utc);

// Highs and lows between two instants, with a subordinate's offsets applied,
// oldest first; found to within a second.
[[nodiscard]] QList<TideExtreme> harmonicExtremes(const HarmonicStation& s, qint64 from, qint64 to);

// The station's levels at these instants, with a subordinate's offsets
// applied; nothing when any instant lies outside the station's years.
[[nodiscard]] std::optional<QVector<double>> harmonicLevels(const HarmonicStation& s, const QVector<qint64>& utc);

// Hourly predictions in the tide service's document shape, from 00:00 of
// `beginDate` to 23:00 of `endDate` ("yyyyMMdd") in the station's local
// time, each {"t": "yyyy-MM-dd HH:mm", "v": "%.3f"}. Nothing for dates that
// do not read, a window over 31 days, or years the station has no tables for.
[[nodiscard]] std::optional<QJsonObject> harmonicPredictions(const HarmonicStation& s, const QString& beginDate,
                                                             const QString& endDate);

// Highs and lows in the tide service's high/low document shape, from 00:00
// of `beginDate` to the end of `endDate` in the station's local time, each
// {"t": "yyyy-MM-dd HH:mm" (to the nearest minute), "v": "%.3f", "type": "H"
// or "L"}. Nothing as for harmonicPredictions.
[[nodiscard]] std::optional<QJsonObject> harmonicEvents(const HarmonicStation& s, const QString& beginDate,
                                                        const QString& endDate);

} // namespace tw
