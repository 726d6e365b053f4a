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
    qmlRegisterUncreatableType<ForecastPageRow>(uri, 1, 0, "ForecastPageRow", QStringLiteral("owned by its screen"));
    qmlRegisterUncreatableType<ForecastPage>(uri, 1, 0, "ForecastPage", QStringLiteral("made by its container"));
    qmlRegisterUncreatableType<PeriodList>(uri, 1, 0, "PeriodList", QStringLiteral("owned by its page"));
    qmlRegisterUncreatableType<WeekTideCharts>(uri, 1, 0, "WeekTideCharts", QStringLiteral("opened by its page"));
    qmlRegisterUncreatableType<TermsScreen>(uri, 1, 0, "TermsScreen", QStringLiteral("owned by its presenter"));
    qmlRegisterUncreatableType<SettingsScreen>(uri, 1, 0, "SettingsScreen", QStringLiteral("owned by its presenter"));
    qmlRegisterSingletonInstance(uri, 1, 0, "Offshore", &root.offshore());
    qmlRegisterUncreatableType<OffshoreFavourites>(uri, 1, 0, "OffshoreFavourites",
                                                   QStringLiteral("owned by the flow"));
    qmlRegisterUncreatableType<OffshoreCatalogue>(uri, 1, 0, "OffshoreCatalogue", QStringLiteral("owned by the flow"));
    qmlRegisterUncreatableType<OffshoreText>(uri, 1, 0, "OffshoreText", QStringLiteral("owned by the flow"));
    qmlRegisterSingletonInstance(uri, 1, 0, "Buoys", &root.buoys());
    qmlRegisterUncreatableType<BuoyPageRow>(uri, 1, 0, "BuoyPageRow", QStringLiteral("owned by its screen"));
    qmlRegisterUncreatableType<BuoyStationPage>(uri, 1, 0, "BuoyStationPage", QStringLiteral("made by its container"));
}

} // namespace tw

#include "QmlRegistration.moc"
