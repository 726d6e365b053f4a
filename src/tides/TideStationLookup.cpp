#include "TideStationLookup.h"

namespace tw {

void findNearestTideStation(Backend& backend, const GeoPoint& point, QObject* context,
                            std::function<void(std::optional<NearestTideStation>, const QString& error)> done)
{
    BackendQuery q;
    q.className = QStringLiteral("TideStation");
    q.near = BackendQuery::Near{QStringLiteral("geoPoint"), point, kTideStationRadiusMiles};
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
        done(NearestTideStation{first.value(QStringLiteral("stationNumber")).toString(),
                                first.value(QStringLiteral("latitude")).toFloat(),
                                first.value(QStringLiteral("longitude")).toFloat()},
             {});
    });
}

} // namespace tw
