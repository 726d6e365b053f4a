#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace tw {

struct OffshoreZone {
    QString code;
    QString synopsisCode;
    QString name;
};

struct ZoneRedirect {
    QString searchName; // coastal zone code
    QString zone;       // offshore zone code
};

[[nodiscard]] const QList<OffshoreZone>& offshoreZoneTable();
[[nodiscard]] const QList<ZoneRedirect>& zoneRedirectTable();

// The offshore zone of a code: looked up in upper case, then in lower case.
[[nodiscard]] std::optional<OffshoreZone> findOffshoreZone(const QString& code);
// The first redirect whose coastal code contains `id`, ignoring case; none
// for an empty id.
[[nodiscard]] std::optional<ZoneRedirect> findZoneRedirect(const QString& id);

} // namespace tw
