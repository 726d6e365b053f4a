#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

namespace tw {

// What a point-forecast answer carries. Each field is present only when its
// key was in the answer; the lists hold the texts exactly as received.
struct PointForecastFields {
    std::optional<QStringList> iconLinks;        // data.iconLink
    std::optional<QString> zone;                 // location.zone
    std::optional<QStringList> weatherText;      // data.text
    std::optional<QStringList> weatherTimeArray; // time.startPeriodName
    std::optional<QStringList> periodStarts;     // time.startValidTime
    std::optional<QString> areaDescription;      // location.areaDescription
    std::optional<QStringList> hazards;          // data.hazard
    std::optional<QStringList> hazardUrls;       // data.hazardUrl
    std::optional<QString> creationDate;         // creationDate

    bool operator==(const PointForecastFields&) const = default;
};

struct PointForecastResult {
    enum class Outcome {
        Fields,       // a forecast document: take the fields
        ServiceError, // "There was an error with your request"
        Unreadable,   // neither JSON nor a page with JSON after its last script
        // A document without forecast periods (no list of period texts, or
        // an empty one): an error document of another kind, `{}`. The fields
        // are still taken.
        NoForecast,
    };
    Outcome outcome = Outcome::Unreadable;
    PointForecastFields fields;
};

inline constexpr char kPointServiceErrorMessage[] = "There was an error with your request";

// Bytes in, fields out: the JSON body, or an HTML page (7-bit ASCII) whose
// last "</script>" is followed by the JSON. Total: any input gives a result.
[[nodiscard]] PointForecastResult parsePointForecast(const QByteArray& body);

// The display text of a creation time "YYYY-MM-DDTHH:MM:SS+HH:MM": the
// instant shown in a fixed offset (seconds east of UTC) as "MM/dd h:mm AM".
// Nothing when the text does not follow that layout.
[[nodiscard]] std::optional<QString> makeUTCDate(const QString& creationDate, int displayOffsetSeconds);
// The same creation time as a UTC instant.
[[nodiscard]] std::optional<QDateTime> creationInstant(const QString& creationDate);
// A time of that layout as the service wrote it: the local time at its own
// offset from UTC (a period's start, "2018-11-04T06:00:00-05:00").
[[nodiscard]] std::optional<QDateTime> serviceLocalTime(const QString& text);

} // namespace tw
