/*
 * Wraps one backend query so every map shares one failure path: an error is logged and answered
 * with a retry alert, and only a clean answer reaches the caller.
 */
#include "MapRecords.h"

#include "platform/AlertPresenter.h"
#include "platform/Log.h"
#include "platform/Platform.h"

namespace tw {

void loadMapRecords(Platform& platform, const BackendQuery& query, QObject* context, const QString& what,
                    std::function<void(const QList<Record>&)> arrived)
{
    platform.backend().query(
        query, context,
        [&platform, what, arrived = std::move(arrived)](const QList<Record>& records, const QString& error) {
            if (!error.isEmpty()) {
                qCWarning(lcBackend).noquote() << what << ":" << error;
                platform.alerts().show(
                    Alert{QStringLiteral("Error"), QStringLiteral("Please try again..."), {"OK"}, 0, {}});
                return;
            }
            arrived(records);
        });
}

} // namespace tw
