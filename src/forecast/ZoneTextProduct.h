#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace tw {

// One zone's part of a Weather Service marine text product (coastal waters,
// nearshore, open lakes, offshore): the part whose zone list names the zone,
// up to its "$$".
struct ZoneTextForecast {
    QString zoneName;      // the name lines, without their closing "-"
    QString issued;        // the part's issue time as written ("157 AM EST Sun Nov 8 2026")
    QStringList headlines; // "SMALL CRAFT ADVISORY IN EFFECT THROUGH MONDAY AFTERNOON"
    QStringList periods;   // "Today ...W winds 15 to 20 kt...", one per period, in order

    bool operator==(const ZoneTextForecast&) const = default;
};

// Whether a zone list ("ANZ330-335>338-081930-", over one or more lines)
// names `zone` ("ANZ338").
[[nodiscard]] bool zoneListNames(const QString& zoneList, const QString& zone);

// The zone's part of the product text; none when no part names the zone, or
// its part has no period. Total: any text, however broken, gives an answer.
[[nodiscard]] std::optional<ZoneTextForecast> zoneTextForecast(const QString& productText, const QString& zone);

// The product text of the data service's product answer ({"productText": ...});
// none when the answer has none.
[[nodiscard]] std::optional<QString> productTextOf(const QByteArray& answer);

} // namespace tw
