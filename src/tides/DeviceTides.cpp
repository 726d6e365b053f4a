/*
 * Looks up a tide station in the harmonics file named by the settings and hands it to the harmonic
 * predictors, for hourly levels or for highs and lows. Both paths share stationFor, which reads
 * the two dates and asks only for the years around them.
 */
#include "DeviceTides.h"

#include "HarmonicsFile.h"
#include "platform/Settings.h"

#include <QDate>

namespace tw {

namespace {

std::optional<HarmonicStation> stationFor(const Settings& settings, const QString& station, const QString& beginDate,
                                          const QString& endDate)
{
    const QDate begin = QDate::fromString(beginDate, QStringLiteral("yyyyMMdd"));
    const QDate end = QDate::fromString(endDate, QStringLiteral("yyyyMMdd"));
    // If either date does not read as yyyyMMdd, the result is nothing. Otherwise, for 20240101 to
    // 20240131, the file is asked for the years 2023 to 2025.
    if (!begin.isValid() || !end.isValid()) return std::nullopt;
    // A year either side: local dates and UTC years need not agree.
    return HarmonicsFile::at(settings.harmonicsFile).station(station, begin.year() - 1, end.year() + 1);
}

} // namespace

std::optional<QJsonObject> deviceTidePredictions(const Settings& settings, const QString& station,
                                                 const QString& beginDate, const QString& endDate)
{
    const auto s = stationFor(settings, station, beginDate, endDate);
    if (!s) return std::nullopt;
    return harmonicPredictions(*s, beginDate, endDate);
}

std::optional<QJsonObject> deviceTideEvents(const Settings& settings, const QString& station, const QString& beginDate,
                                            const QString& endDate)
{
    const auto s = stationFor(settings, station, beginDate, endDate);
    if (!s) return std::nullopt;
    return harmonicEvents(*s, beginDate, endDate);
}

} // namespace tw
