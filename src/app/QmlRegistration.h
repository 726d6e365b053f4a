#pragma once

namespace tw {
class AppDelegate;
class ForecastTab;
class OffshoreFlow;
// Every C++ type the views see, registered here and nowhere else.
void registerQmlTypes(AppDelegate& app, ForecastTab& forecast, OffshoreFlow& offshore);
} // namespace tw
