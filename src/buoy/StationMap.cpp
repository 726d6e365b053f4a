/*
 * Shows the Great Lakes stations from the backend as map pins and records a user's pick.
 * viewDidLoad sets the lakes region before loading, and the loaded records are kept in
 * m_stationRecords. Each record is turned into a pin by pinOf. viewForAnnotation colours a pin by
 * comparing its name with the picked name in the installation record. Tapping a callout accessory
 * on a non-buoy pin saves the pick. After a successful save, every pin is re-added so the green
 * pin follows the new pick. The delegate is told about the pick at once, without waiting for the
 * save.
 */
#include "StationMap.h"

#include "map/MapRecords.h"
#include "platform/AlertPresenter.h"
#include "platform/Platform.h"
#include "platform/StoredKeys.h"
#include "util/Text.h"

#include <QPointer>
#include <cmath>

namespace tw {

namespace {

// "number or numeric text", read as a single-precision float.
float coordinateOf(const QVariant& v)
{
    // Handles both numbers and numeric text by going through the string form. Padded text such as
    // " 45.5 " reads as 45.5, while unparsable or non-finite input becomes 0.
    bool ok = false;
    const float f = v.toString().trimmed().toFloat(&ok);
    return ok && std::isfinite(f) ? f : 0.0f;
}
} // namespace

StationMap::StationMap(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

MapModel::Region StationMap::lakesRegion()
{
    // The map fits both spans into the view, measured at the centre's
    // latitude: the spans are the box's Mercator extents in ground metres
    // there, with a tenth more for the pins on the edges.
    const QPointF sw = Mercator::project(GeoPoint{kLakesSouth, kLakesWest});
    // Room above Superior for the scale bar and the hint over the map's top.
    const QPointF ne = Mercator::project(GeoPoint{kLakesNorth + 1.6, kLakesEast});
    MapModel::Region r;
    // The centre is the unprojected midpoint of the projected corners, so it is not the plain
    // average of the corner latitudes.
    r.center = Mercator::unproject((sw + ne) / 2);
    // The Mercator scale factor at the centre latitude, e.g. about 0.72 at 44 degrees north.
    const double k = std::cos(r.center.latitude * M_PI / 180.0);
    r.spanEastWestMeters = (ne.x() - sw.x()) * k * 1.1;
    r.spanNorthSouthMeters = (ne.y() - sw.y()) * k * 1.1;
    return r;
}

void StationMap::viewDidLoad()
{
    m_map.setRegion(lakesRegion(), false);
    pinStuffOnMap();
}

void StationMap::pinStuffOnMap()
{
    // The delegate is optional, and each notification is skipped when it is null.
    if (delegate) delegate->mapDidStartLoading();
    BackendQuery q;
    q.className = keys::kStationClass;
    q.equalTo = {{keys::kStationGreatLakes, true}};
    // At most 999 station records are requested in one query.
    q.limit = 999;
    // The first pinning passes false, so every pin keeps the weather type set in pinOf. Any
    // earlier list of stored records is replaced.
    loadMapRecords(m_platform, q, this, QStringLiteral("Great Lakes stations"), [this](const QList<Record>& records) {
        m_stationRecords = records;
        pinRecords(false);
        if (delegate) delegate->mapDidFinishLoading();
    });
}

CustomAnnotation StationMap::pinOf(const Record& r)
{
    CustomAnnotation pin;
    pin.type = keys::kDataTypeWeather;
    pin.dataType = r.value(keys::kStationDataType).toString();
    pin.name = r.value(keys::kStationName).toString();
    // The callout's title; the name stays as stored (it is saved and compared).
    pin.title = plainText(pin.name);
    pin.number = r.value(keys::kStationNumber).toString();
    const QString tide = r.value(keys::kStationTideStation).toString();
    // A tide-station value shorter than two characters counts as none and becomes empty.
    pin.tideStation = tide.size() < 2 ? QString(QLatin1String("")) : tide;
    // A missing or unparsable coordinate becomes 0, which puts the pin at latitude or longitude
    // zero.
    pin.coordinate =
        GeoPoint{double(coordinateOf(r.value(keys::kLatitude))), double(coordinateOf(r.value(keys::kLongitude)))};
    return pin;
}

void StationMap::pinRecords(bool typeFromDataType)
{
    for (const Record& r : std::as_const(m_stationRecords)) {
        CustomAnnotation pin = pinOf(r);
        // Only on re-pinning does the type follow the data type: any data type other than weather
        // is typed as a buoy.
        if (typeFromDataType)
            pin.type = pin.dataType == keys::kDataTypeWeather ? keys::kDataTypeWeather : keys::kDataTypeBuoy;
        m_map.addAnnotation(pin);
    }
    emit stationsPinned();
}

CustomAnnotationView StationMap::viewForAnnotation(const CustomAnnotation& a)
{
    CustomAnnotationView v;
    v.enabled = true;
    v.alpha = 1.0;
    v.canShowCallout = true;
    v.rightCalloutImage = QStringLiteral("rightArrow");
    // The picked name is read afresh for each view, so colours follow the current installation
    // value. Pins are matched by name, not by number.
    const QVariant picked = m_platform.backend().installationValue(keys::kPickedStationName);
    // Without a stored pick, no pin is green. A pin whose data type is neither buoy nor weather
    // gets no image.
    if (picked.isValid() && a.name == picked.toString()) {
        v.image = QStringLiteral("greenButton");
        v.layer = 1; // the user's station above its neighbours
    } else if (a.dataType == keys::kDataTypeBuoy)
        v.image = QStringLiteral("redButton");
    else if (a.dataType == keys::kDataTypeWeather)
        v.image = QStringLiteral("yellowButton");
    return v;
}

bool StationMap::pickStation(const QString& number)
{
    const auto& pins = m_map.annotations();
    // Scans the map's current annotations and takes the first pin with that number. Its position
    // in the list is the index the callout handler expects.
    for (qsizetype i = 0; i < pins.size(); ++i) {
        if (pins[i].number != number) continue;
        calloutAccessoryTapped(int(i));
        return true;
    }
    return false;
}

void StationMap::calloutAccessoryTapped(int index)
{
    const auto& pins = m_map.annotations();
    // An out-of-range index is ignored silently.
    if (index < 0 || index >= pins.size()) return;
    // A copy, so the fields used after the save is started do not depend on the annotation list.
    const CustomAnnotation pin = pins.at(index);
    // Buoy pins only show the offline alert. Nothing is saved and the delegate is not told.
    if (pin.dataType == keys::kDataTypeBuoy) {
        m_platform.alerts().show(
            Alert{QString::fromUtf8(kBuoyOfflineTitle), QString::fromUtf8(kBuoyOfflineMessage), {"OK"}, 0, {}});
        return;
    }
    Backend& backend = m_platform.backend();
    backend.setInstallationValue(keys::kPickedStationName, pin.name);
    backend.setInstallationValue(keys::kPickedStationNumber, pin.number);
    backend.setInstallationValue(keys::kPickedStationDataType, pin.dataType);
    backend.setInstallationValue(keys::kPickedStationLatitude, float(pin.coordinate.latitude));
    backend.setInstallationValue(keys::kPickedStationLongitude, float(pin.coordinate.longitude));
    // The pick counter goes up by one, and a counter not yet stored reads as 0, so the first pick
    // stores 1.
    backend.setInstallationValue(keys::kStationPicks, backend.installationValue(keys::kStationPicks).toLongLong() + 1);
    // The QPointer check skips the re-pinning when this map was destroyed before the save
    // finished. A failed save leaves the pins as they were.
    backend.saveInstallationInBackground([this, alive = QPointer<QObject>(this)](bool ok, const QString&) {
        if (!ok || !alive) return;
        // Pinned again, so that the green pin moves to the new pick.
        m_map.removeAllAnnotations();
        pinRecords(true);
    });
    // Deselection and the delegate call happen right away, before the background save reports
    // back.
    m_map.deselectAnnotations();
    if (delegate) delegate->didPickStation(pin.number, pin.name, pin.dataType, pin.tideStation);
}

} // namespace tw
