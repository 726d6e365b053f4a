#include "QmlRegistration.h"

#include "AppDelegate.h"
#include "ForecastTab.h"
#include "OffshoreFlow.h"
#include "map/MapItem.h"
#include "platform/AlertPresenter.h"
#include "platform/Device.h"

#include <QQmlEngine>

namespace tw {

void registerQmlTypes(AppDelegate& app, ForecastTab& forecast, OffshoreFlow& offshore)
{
    const char* uri = "Tidewren.Core";
    qmlRegisterSingletonInstance(uri, 1, 0, "App", &app);
    qmlRegisterSingletonInstance(uri, 1, 0, "ForecastTab", &forecast);
    qmlRegisterType<MapItem>(uri, 1, 0, "MapItem");
    qmlRegisterSingletonInstance(uri, 1, 0, "Offshore", &offshore);
    qmlRegisterUncreatableType<OffshoreFavs>(uri, 1, 0, "OffshoreFavs", QStringLiteral("owned by the flow"));
    qmlRegisterUncreatableType<OffshoreTVC>(uri, 1, 0, "OffshoreTVC", QStringLiteral("owned by the flow"));
    qmlRegisterUncreatableType<OffshoreVC>(uri, 1, 0, "OffshoreVC", QStringLiteral("owned by the flow"));
    qmlRegisterUncreatableType<AlertQueue>(uri, 1, 0, "AlertQueue", QStringLiteral("owned by the platform"));
    qmlRegisterUncreatableType<Device>(uri, 1, 0, "Device", QStringLiteral("owned by the platform"));
}

} // namespace tw
