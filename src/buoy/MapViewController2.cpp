/*
 * Puts the Great Lakes stations from the backend on a map and turns a callout tap into a saved
 * station pick. viewDidLoad sets a fixed region and starts pinStuffOnMap, whose query result is
 * kept in m_buoyArray and pinned. viewForAnnotation colours each pin by the stored glName pick and
 * its dataType. A weather pin's callout tap, or pickStation by number, writes the pick into the
 * installation and tells the delegate; once the save succeeds, every pin is re-added so the green
 * pin follows the pick. Buoy pins only show an offline alert.
 */
#include "MapViewController2.h"

#include "platform/AlertPresenter.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "util/Text.h"

#include <QPointer>
#include <cmath>

namespace tw {

namespace {
const QString kWeather = QStringLiteral("Weather");
const QString kBuoy = QStringLiteral("Buoy");

// "number or numeric text", read as a single-precision float.
float coordinateOf(const QVariant& v)
{
    bool ok = false;
    const float f = v.toString().trimmed().toFloat(&ok);
    // Numbers and numeric texts both go through toString: " 43.5 " gives 43.5, while "", text and
    // infinities give 0.
    return ok && std::isfinite(f) ? f : 0.0f;
}
} // namespace

MapViewController2::MapViewController2(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

void MapViewController2::viewDidLoad()
{
    MapModel::Region r;
    r.center = GeoPoint{kLatitude, kLongitude};
    r.spanNorthSouthMeters = r.spanEastWestMeters = kSpanMeters;
    m_map.setRegion(r, false);
    pinStuffOnMap();
}

void MapViewController2::pinStuffOnMap()
{
    if (delegate) delegate->mapDidStartLoading();
    BackendQuery q;
    q.className = QStringLiteral("BritishBuoy");
    q.equalTo = {{QStringLiteral("greatLakes"), true}};
    q.limit = 999;
    m_platform.backend().query(q, this, [this](const QList<Record>& records, const QString& error) {
        if (!error.isEmpty()) {
            qCWarning(lcBackend) << "Great Lakes stations:" << error;
            m_platform.alerts().show(
                Alert{QStringLiteral("Error"), QStringLiteral("Please try again..."), {"OK"}, 0, {}});
            return;
        }
        // The query result replaces the array; this first pinning leaves every pin's type as
        // Weather.
        m_buoyArray = records;
        pinRecords(false);
        if (delegate) delegate->mapDidFinishLoading();
    });
}

CustomAnnotation MapViewController2::pinOf(const Record& r)
{
    CustomAnnotation pin;
    pin.type = kWeather;
    pin.dataType = r.value(QStringLiteral("dataType")).toString();
    pin.name = r.value(QStringLiteral("name")).toString();
    // The callout's title; the name stays as stored (it is saved and compared).
    pin.title = plainText(pin.name);
    pin.number = r.value(QStringLiteral("number")).toString();
    const QString tide = r.value(QStringLiteral("tideStation")).toString();
    // A station code shorter than two characters counts as none, so "" and "X" both become empty.
    pin.tideStation = tide.size() < 2 ? QString(QLatin1String("")) : tide;
    pin.coordinate = GeoPoint{double(coordinateOf(r.value(QStringLiteral("latitude")))),
                              double(coordinateOf(r.value(QStringLiteral("longitude"))))};
    return pin;
}

void MapViewController2::pinRecords(bool typeFromDataType)
{
    for (const Record& r : std::as_const(m_buoyArray)) {
        CustomAnnotation pin = pinOf(r);
        // Any dataType other than Weather pins as Buoy, an empty one included.
        if (typeFromDataType) pin.type = pin.dataType == kWeather ? kWeather : kBuoy;
        m_map.addAnnotation(pin);
    }
}

CustomAnnotationView MapViewController2::viewForAnnotation(const CustomAnnotation& a)
{
    CustomAnnotationView v;
    v.reuseIdentifier = QStringLiteral("whatever");
    v.enabled = true;
    v.alpha = 1.0;
    v.canShowCallout = true;
    v.rightCalloutImage = QStringLiteral("rightArrow");
    const QVariant picked = m_platform.backend().installationValue(QStringLiteral("glName"));
    // The saved pick wins over the data type, and a pin whose dataType is neither Buoy nor Weather
    // gets no image.
    if (picked.isValid() && a.name == picked.toString())
        v.image = QStringLiteral("greenButton");
    else if (a.dataType == kBuoy)
        v.image = QStringLiteral("redButton");
    else if (a.dataType == kWeather)
        v.image = QStringLiteral("yellowButton");
    return v;
}

bool MapViewController2::pickStation(const QString& number)
{
    const auto& pins = m_map.annotations();
    for (qsizetype i = 0; i < pins.size(); ++i) {
        if (pins[i].number != number) continue;
        // The first pin with that number goes down the same path as a tap; false when no pin has
        // it.
        calloutAccessoryTapped(int(i));
        return true;
    }
    return false;
}

void MapViewController2::calloutAccessoryTapped(int index)
{
    const auto& pins = m_map.annotations();
    // An index outside the current pins is ignored.
    if (index < 0 || index >= pins.size()) return;
    const CustomAnnotation pin = pins.at(index);
    if (pin.dataType == kBuoy) {
        m_platform.alerts().show(
            Alert{QString::fromUtf8(kBuoyOfflineTitle), QString::fromUtf8(kBuoyOfflineMessage), {"OK"}, 0, {}});
        return;
    }
    Backend& backend = m_platform.backend();
    backend.setInstallationValue(QStringLiteral("glName"), pin.name);
    backend.setInstallationValue(QStringLiteral("glNumber"), pin.number);
    backend.setInstallationValue(QStringLiteral("glDataType"), pin.dataType);
    backend.setInstallationValue(QStringLiteral("latitudegl"), float(pin.coordinate.latitude));
    backend.setInstallationValue(QStringLiteral("longitudegl"), float(pin.coordinate.longitude));
    // loadsGL counts picks: a missing value reads as 0 and becomes 1.
    backend.setInstallationValue(QStringLiteral("loadsGL"),
                                 backend.installationValue(QStringLiteral("loadsGL")).toLongLong() + 1);
    // alive stops the re-pinning when this object is gone before the save returns; a failed save
    // leaves the pins as they were.
    backend.saveInstallationInBackground([this, alive = QPointer<QObject>(this)](bool ok, const QString&) {
        if (!ok || !alive) return;
        // Pinned again, so that the green pin moves to the new pick.
        m_map.removeAllAnnotations();
        pinRecords(true);
    });
    m_map.deselectAnnotations();
    // "%f" writes six decimals, so a latitude of 43.5 is passed as "43.500000".
    if (delegate)
        delegate->mapViewControllerDidSelectBuoy(pin.number, pin.name, pin.dataType, pin.tideStation,
                                                 QString::asprintf("%f", pin.coordinate.latitude),
                                                 QString::asprintf("%f", pin.coordinate.longitude));
}

} // namespace tw
