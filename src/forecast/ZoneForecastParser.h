#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace tw {

struct ZoneForecast {
    QString updatedAt;   // the page's own update text, unchanged
    QStringList entries; // "name, blank, text" per period, in page order

    bool operator==(const ZoneForecast&) const = default;
};

inline constexpr char kZoneUpdateMarker[] = "Last Update: </b></a>";

// Cuts the period texts out of a text-only zone forecast page. Nothing when
// the body is empty, not 7-bit ASCII, or lacks the update marker. A period
// piece without "</b>" has no name and is skipped.
[[nodiscard]] std::optional<ZoneForecast> parseZoneForecast(const QByteArray& body);

} // namespace tw
