#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace tw {

// A period of a point forecast as the list shows it: which of the record's
// periods, and the name it goes by.
struct ShownPeriod {
    int index = 0;
    QString name;

    bool operator==(const ShownPeriod&) const = default;
};

// The periods of a forecast as shown at `now`. The service's answer is
// shown as it came. A kept one (the service out of reach) may be days old:
// periods whose time has passed (a period lasts until the next one starts,
// the last one twelve hours) are left out, and the rest go by their date in
// the forecast's own time ("Sat 11/3", "Sat 11/3 night") in place of names
// that were true when it was fetched ("Today", "Tonight"). A period whose
// start cannot be read stays, under the service's name.
[[nodiscard]] QList<ShownPeriod> shownPeriods(const QStringList& names, const QStringList& starts, int count, bool kept,
                                              const QDateTime& now);

} // namespace tw
