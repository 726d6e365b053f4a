#pragma once

#include "map/MapModel.h"
#include "map/PinViewProvider.h"
#include "platform/Backend.h"

#include <QObject>

namespace tw {

class Platform;

// What the buoy map tells its screen.
class StationMapDelegate {
public:
    virtual ~StationMapDelegate() = default;
    virtual void mapDidStartLoading() = 0;
    virtual void mapDidFinishLoading() = 0;
    // A picked station (its position is kept in the installation record).
    virtual void didPickStation(const QString& number, const QString& name, const QString& dataType,
                                const QString& tideStation) = 0;
};

// The map of the Great Lakes stations the backend knows: pins in three
// colours (green for the last pick, red offline, yellow with data), a pick
// through the pin's callout accessory remembered in the installation record.
class StationMap : public QObject, public PinViewProvider {
    Q_OBJECT
public:
    explicit StationMap(Platform& platform, QObject* parent = nullptr);

    StationMapDelegate* delegate = nullptr; // not owned
    [[nodiscard]] MapModel* mapView() { return &m_map; }
    [[nodiscard]] const QList<Record>& stationRecords() const { return m_stationRecords; }

    // The region over the lakes, then the stations.
    void viewDidLoad();
    // The callout accessory of pin `index` (of the map's annotations).
    void calloutAccessoryTapped(int index);
    // The same for the first pin of station `number`; false when none.
    bool pickStation(const QString& number);

    [[nodiscard]] CustomAnnotationView viewForAnnotation(const CustomAnnotation& a) override;

    // The five lakes, from Duluth to the head of the St. Lawrence: the first
    // view fits them whatever the window's shape.
    static constexpr double kLakesSouth = 41.2, kLakesNorth = 49.2;
    static constexpr double kLakesWest = -92.4, kLakesEast = -75.6;
    // The region that shows the lakes with a margin for the pins.
    [[nodiscard]] static MapModel::Region lakesRegion();

signals:
    // The pins were put on the map afresh (once per pinning, not per pin).
    void stationsPinned();

private:
    void pinStuffOnMap();
    void pinRecords(bool typeFromDataType);
    [[nodiscard]] static CustomAnnotation pinOf(const Record& r);

    Platform& m_platform;
    MapModel m_map;
    QList<Record> m_stationRecords;
};

inline constexpr char kBuoyOfflineTitle[] = "Buoy Offline";
inline constexpr char kBuoyOfflineMessage[] =
    "Sorry, this buoy appears to be offline. If you think you are seeing this message in error, please contact us "
    "and we will make sure to get this buoy data online ASAP.";

} // namespace tw
