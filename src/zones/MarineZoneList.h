#pragma once

#include <QString>
#include <optional>

namespace tw {

// A marine zone the application knows: every zone of the Weather Service's
// list built into the program (data/zones/marine-zones.tsv) and every
// offshore zone of its own table.
struct MarineZone {
    QString code; // "ANZ650"
    QString name;
};

// The zone of `code` (any letter case); none for a code the application
// does not know, well formed or not.
[[nodiscard]] std::optional<MarineZone> findMarineZone(const QString& code);

} // namespace tw
