#pragma once

// The C++ types the views see, declared for the QML module "Tidewren": the
// build generates their registration and the qmltypes that qmllint reads.
// The view models stay free of QtQml (the command-line tool links them), so
// they are named here as foreign types; the objects AppRoot owns are
// singletons whose create() hands out that object.
#include "AppRoot.h"
#include "buoy/BuoyStationPage.h"
#include "charts/ChartModel.h"
#include "forecast/ForecastPage.h"
#include "forecast/PeriodList.h"
#include "pages/PageContainer.h"
#include "platform/AlertPresenter.h"
#include "platform/ColourScheme.h"
#include "platform/Device.h"
#include "platform/UnitChoices.h"
#include "tides/WeekTideCharts.h"

#include <QObject>
#include <QtQml/qqml.h>

class QQmlEngine;
class QJSEngine;

namespace tw {

class Platform;
class TileLayer;

// The layers a map item may draw over the base map: the optional raster
// tiles of the deployment's settings (null when the setting is empty).
class MapLayers : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QObject* tiles READ tiles CONSTANT)
public:
    MapLayers(Platform& platform, QObject* parent);
    [[nodiscard]] QObject* tiles() const;
    static MapLayers* create(QQmlEngine* engine, QJSEngine* js);

private:
    TileLayer* m_tiles = nullptr;
};

// The objects of AppRoot, one per screen.
struct AppQml {
    Q_GADGET
    QML_FOREIGN(tw::AppDelegate)
    QML_NAMED_ELEMENT(App)
    QML_SINGLETON
public:
    static AppDelegate* create(QQmlEngine* engine, QJSEngine* js);
};
struct ForecastQml {
    Q_GADGET
    QML_FOREIGN(tw::ForecastScreen)
    QML_NAMED_ELEMENT(Forecast)
    QML_SINGLETON
public:
    static ForecastScreen* create(QQmlEngine* engine, QJSEngine* js);
};
struct OffshoreQml {
    Q_GADGET
    QML_FOREIGN(tw::OffshoreFlow)
    QML_NAMED_ELEMENT(Offshore)
    QML_SINGLETON
public:
    static OffshoreFlow* create(QQmlEngine* engine, QJSEngine* js);
};
struct BuoysQml {
    Q_GADGET
    QML_FOREIGN(tw::BuoyScreen)
    QML_NAMED_ELEMENT(Buoys)
    QML_SINGLETON
public:
    static BuoyScreen* create(QQmlEngine* engine, QJSEngine* js);
};

struct AlertsQml {
    Q_GADGET
    QML_FOREIGN(tw::AlertsScreen)
    QML_NAMED_ELEMENT(Alerts)
    QML_SINGLETON
public:
    static AlertsScreen* create(QQmlEngine* engine, QJSEngine* js);
};

// The objects the screens hand to their views.
struct ChartModelQml {
    Q_GADGET
    QML_FOREIGN(tw::ChartModel)
    QML_NAMED_ELEMENT(ChartModel)
    QML_UNCREATABLE("made by its screen")
};
struct AlertQueueQml {
    Q_GADGET
    QML_FOREIGN(tw::AlertQueue)
    QML_NAMED_ELEMENT(AlertQueue)
    QML_UNCREATABLE("owned by the platform")
};
struct ColourSchemeQml {
    Q_GADGET
    QML_FOREIGN(tw::ColourScheme)
    QML_NAMED_ELEMENT(ColourScheme)
    QML_UNCREATABLE("owned by the platform")
};
struct DeviceQml {
    Q_GADGET
    QML_FOREIGN(tw::Device)
    QML_NAMED_ELEMENT(Device)
    QML_UNCREATABLE("owned by the platform")
};
struct PageContainerQml {
    Q_GADGET
    QML_FOREIGN(tw::PageContainer)
    QML_NAMED_ELEMENT(PageContainer)
    QML_UNCREATABLE("the base of a page row")
};
struct ForecastPageRowQml {
    Q_GADGET
    QML_FOREIGN(tw::ForecastPageRow)
    QML_NAMED_ELEMENT(ForecastPageRow)
    QML_UNCREATABLE("owned by its screen")
};
struct ForecastPageQml {
    Q_GADGET
    QML_FOREIGN(tw::ForecastPage)
    QML_NAMED_ELEMENT(ForecastPage)
    QML_UNCREATABLE("made by its container")
};
struct PeriodListQml {
    Q_GADGET
    QML_FOREIGN(tw::PeriodList)
    QML_NAMED_ELEMENT(PeriodList)
    QML_UNCREATABLE("owned by its page")
};
struct WeekTideChartsQml {
    Q_GADGET
    QML_FOREIGN(tw::WeekTideCharts)
    QML_NAMED_ELEMENT(WeekTideCharts)
    QML_UNCREATABLE("opened by its page")
};
struct TermsScreenQml {
    Q_GADGET
    QML_FOREIGN(tw::TermsScreen)
    QML_NAMED_ELEMENT(TermsScreen)
    QML_UNCREATABLE("owned by its presenter")
};
struct SettingsScreenQml {
    Q_GADGET
    QML_FOREIGN(tw::SettingsScreen)
    QML_NAMED_ELEMENT(SettingsScreen)
    QML_UNCREATABLE("owned by its presenter")
};
struct UnitChoicesQml {
    Q_GADGET
    QML_FOREIGN(tw::UnitChoices)
    QML_NAMED_ELEMENT(UnitChoices)
    QML_UNCREATABLE("owned by the platform")
};
struct OffshoreFavouritesQml {
    Q_GADGET
    QML_FOREIGN(tw::OffshoreFavourites)
    QML_NAMED_ELEMENT(OffshoreFavourites)
    QML_UNCREATABLE("owned by the flow")
};
struct OffshoreCatalogueQml {
    Q_GADGET
    QML_FOREIGN(tw::OffshoreCatalogue)
    QML_NAMED_ELEMENT(OffshoreCatalogue)
    QML_UNCREATABLE("owned by the flow")
};
struct OffshoreTextQml {
    Q_GADGET
    QML_FOREIGN(tw::OffshoreText)
    QML_NAMED_ELEMENT(OffshoreText)
    QML_UNCREATABLE("owned by the flow")
};
struct BuoyPageRowQml {
    Q_GADGET
    QML_FOREIGN(tw::BuoyPageRow)
    QML_NAMED_ELEMENT(BuoyPageRow)
    QML_UNCREATABLE("owned by its screen")
};
struct BuoyStationPageQml {
    Q_GADGET
    QML_FOREIGN(tw::BuoyStationPage)
    QML_NAMED_ELEMENT(BuoyStationPage)
    QML_UNCREATABLE("made by its container")
};

} // namespace tw
