#include "TideStationLookup.h"
#include "platform/StoredKeys.h"

namespace tw {

void findNearestTideStation(Backend& backend, const GeoPoint& point, QObject* context,
                            std::function<void(std::optional<NearestTideStation>, const QString& error)> done)
{
    BackendQuery q;
    q.className = keys::kTideStationClass;
    q.near = BackendQuery::Near{keys::kGeoPoint, point, kTideStationRadiusMiles};
    // Only the nearest is used: a hosted store sends one record, not a
    // hundred (262 bytes a tap instead of about 19 KB).
    q.limit = 1;
    backend.query(q, context, [done = std::move(done)](const QList<Record>& records, const QString& error) {
        if (!error.isEmpty()) {
            done(std::nullopt, error);
            return;
        }
        if (records.isEmpty()) {
            done(std::nullopt, {});
            return;
        }
        const Record& first = records.first();
        done(NearestTideStation{first.value(keys::kTideStationNumber).toString(),
                                first.value(keys::kLatitude).toFloat(), first.value(keys::kLongitude).toFloat()},
             {});
    });
}

} // namespace tw
