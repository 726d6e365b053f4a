#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <optional>

namespace tw {

struct LightstationReports {
    int count = 0;                // bulletins on the page
    QStringList titles;           // one cleaned station title per bulletin
    QList<QStringList> bulletins; // each bulletin's lines, without "" and " " lines

    bool operator==(const LightstationReports&) const = default;
};

inline constexpr char kLightstationHeading[] = "<h2>Lightstation Reports</h2>";
inline constexpr char kBulletinMarker[] = "<pre class=\"bulletintext\">";

// Cuts the lightstation page into bulletins and titles. Nothing when the
// page lacks the section heading, or a line that should carry a station
// heading has no "<h3>" (the caller then keeps what it had).
[[nodiscard]] std::optional<LightstationReports> parseLightstations(const QByteArray& page);

// "&amp;" to "&", then East, West, North, South to E., W., N., S.
[[nodiscard]] QString cleanLightstationTitle(QString title);

} // namespace tw
