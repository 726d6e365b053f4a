#pragma once

#include "platform/Backend.h"

#include <QString>

#include <functional>

namespace tw {

class Platform;

// Asks the backend for the records a map draws. `arrived` runs with them;
// on a failure it does not run: the failure is logged under `what` and the
// user gets the usual "try again" alert.
void loadMapRecords(Platform& platform, const BackendQuery& query, QObject* context, const QString& what,
                    std::function<void(const QList<Record>&)> arrived);

} // namespace tw
