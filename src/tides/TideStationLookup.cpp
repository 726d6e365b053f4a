/*
 * Looks up the nearest tide station with the backend's geo query, and formats station names for
 * display. findNearestTideStation calls its callback once with a station, with nothing, or with an
 * error text. The two text helpers build titles from a station's number, name and state.
 */
#include "TideStationLookup.h"
#include "platform/StoredKeys.h"

namespace tw {

void findNearestTideStation(Backend& backend, const GeoPoint& point, QObject* context,
                            std::function<void(std::optional<NearestTideStation>, const QString& error)> done)
{
    BackendQuery q;
    q.className = keys::kTideStationClass;
    // Only records within kTideStationRadiusMiles of the point, measured on the geo point field,
    // are candidates.
    q.near = BackendQuery::Near{keys::kGeoPoint, point, kTideStationRadiusMiles};
    // Only the nearest is used: a hosted store sends one record, not a
    // hundred (262 bytes a tap instead of about 19 KB).
    q.limit = 1;
    backend.query(q, context, [done = std::move(done)](const QList<Record>& records, const QString& error) {
        // An error wins over any records that came with it.
        if (!error.isEmpty()) {
            done(std::nullopt, error);
            return;
        }
        if (records.isEmpty()) {
            done(std::nullopt, {});
            return;
        }
        // With the limit of one, only the first record is read.
        const Record& first = records.first();
        done(NearestTideStation{first.value(keys::kTideStationNumber).toString(),
                                first.value(keys::kLatitude).toFloat(), first.value(keys::kLongitude).toFloat(),
                                first.value(keys::kTideStationName).toString(),
                                first.value(keys::kTideStationState).toString()},
             {});
    });
}

QString tideStationTitle(const NearestTideStation& station)
{
    const QString name = station.name.trimmed();
    const QString state = station.state.trimmed();
    // An empty or all-whitespace name falls back to the number, such as "station 8531680"; the
    // state is then left out.
    if (name.isEmpty()) return QStringLiteral("station ") + station.stationNumber;
    return state.isEmpty() ? name : name + QStringLiteral(", ") + state;
}

QString tidesAtText(const QString& number, const QString& name, double distanceNm)
{
    QString text = QStringLiteral("Tides at ");
    // A name that is just the fallback title is not repeated: number "8531680" with the name
    // "station 8531680" gives "Tides at station 8531680".
    if (name.isEmpty() || name == QStringLiteral("station ") + number)
        text += QStringLiteral("station ") + number;
    else
        text += name + QStringLiteral(" (") + number + QLatin1Char(')');
    // A distanceNm of -1, the record's unknown value, leaves the distance out; 4.2 adds ", 4.2 nm
    // away".
    if (distanceNm >= 0)
        text += QStringLiteral(", ") + QString::number(distanceNm, 'f', 1) + QStringLiteral(" nm away");
    return text;
}

} // namespace tw
