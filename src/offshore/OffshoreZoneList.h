#pragma once

#include <QList>
#include <QString>

namespace tw {

struct CatalogueZone {
    QString code; // in the letter case the catalogue keeps
    QString name;
    QString synopsisCode;
};

struct OffshoreSection {
    QString name;
    QList<CatalogueZone> zones;
};

// The offshore forecast zones the user can add, by region, in display order.
[[nodiscard]] const QList<OffshoreSection>& offshoreZoneList();

} // namespace tw
