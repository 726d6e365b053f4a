#include "QmlRegistration.h"

#include "AppRoot.h"
#include "buoy/BuoyStationPage.h"
#include "charts/ChartItem.h"
#include "forecast/ForecastPage.h"
#include "forecast/PeriodIconProvider.h"
#include "forecast/PeriodList.h"
#include "map/MapItem.h"
#include "map/TileLayer.h"
#include "platform/AlertPresenter.h"
#include "platform/Device.h"
#include "platform/Platform.h"
#include "tides/WeekTideCharts.h"

#include <QQmlEngine>

namespace tw {

namespace {

// The layers a map item may draw over the base map: the optional raster
// tiles of the deployment's settings (null when the setting is empty).
class MapLayers : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* tiles READ tiles CONSTANT)
public:
    MapLayers(Platform& platform, QObject* parent) : QObject(parent)
    {
        if (!platform.settings().mapTileUrl.isEmpty())
            m_tiles = new TileLayer(platform, platform.settings().mapTileUrl, this);
    }
    [[nodiscard]] QObject* tiles() const { return m_tiles; }

private:
    TileLayer* m_tiles = nullptr;
};

} // namespace

void installImageProviders(QQmlEngine& engine, AppRoot& root)
{
    engine.addImageProvider(QStringLiteral("periodicons"), new PeriodIconProvider(root.forecast().icons()));
}

void registerQmlTypes(AppRoot& root)
{
    const char* uri = "Tidewren.Core";
    qmlRegisterType<MapItem>(uri, 1, 0, "MapItem");
    qmlRegisterType<ChartItem>(uri, 1, 0, "ChartItem");
    qmlRegisterUncreatableType<ChartModel>(uri, 1, 0, "ChartModel", QStringLiteral("made by its screen"));
    qmlRegisterSingletonInstance(uri, 1, 0, "MapLayers", new MapLayers(root.platform(), &root));
    qmlRegisterUncreatableType<AlertQueue>(uri, 1, 0, "AlertQueue", QStringLiteral("owned by the platform"));
    qmlRegisterUncreatableType<Device>(uri, 1, 0, "Device", QStringLiteral("owned by the platform"));
    // One line per screen.
    qmlRegisterSingletonInstance(uri, 1, 0, "App", &root.app());
    qmlRegisterSingletonInstance(uri, 1, 0, "Forecast", &root.forecast());
    qmlRegisterUncreatableType<IntroContainerViewController>(uri, 1, 0, "IntroContainerViewController",
                                                             QStringLiteral("owned by its screen"));
    qmlRegisterUncreatableType<APPChildViewController>(uri, 1, 0, "APPChildViewController",
                                                       QStringLiteral("made by its container"));
    qmlRegisterUncreatableType<WeatherTVC>(uri, 1, 0, "WeatherTVC", QStringLiteral("owned by its page"));
    qmlRegisterUncreatableType<ScrollVC>(uri, 1, 0, "ScrollVC", QStringLiteral("opened by its page"));
    qmlRegisterUncreatableType<TCVC>(uri, 1, 0, "TCVC", QStringLiteral("owned by its presenter"));
    qmlRegisterUncreatableType<SimpleSettings>(uri, 1, 0, "SimpleSettings", QStringLiteral("owned by its presenter"));
    qmlRegisterSingletonInstance(uri, 1, 0, "Offshore", &root.offshore());
    qmlRegisterUncreatableType<OffshoreFavs>(uri, 1, 0, "OffshoreFavs", QStringLiteral("owned by the flow"));
    qmlRegisterUncreatableType<OffshoreTVC>(uri, 1, 0, "OffshoreTVC", QStringLiteral("owned by the flow"));
    qmlRegisterUncreatableType<OffshoreVC>(uri, 1, 0, "OffshoreVC", QStringLiteral("owned by the flow"));
    qmlRegisterSingletonInstance(uri, 1, 0, "Buoys", &root.buoys());
    qmlRegisterUncreatableType<IntroContainerViewController2>(uri, 1, 0, "IntroContainerViewController2",
                                                              QStringLiteral("owned by its screen"));
    qmlRegisterUncreatableType<APPChildViewController2>(uri, 1, 0, "APPChildViewController2",
                                                        QStringLiteral("made by its container"));
}

} // namespace tw

#include "QmlRegistration.moc"
