#pragma once

namespace tw {
class AppDelegate;
class ForecastTab;
// Every C++ type the views see, registered here and nowhere else.
void registerQmlTypes(AppDelegate& app, ForecastTab& forecast);
} // namespace tw
