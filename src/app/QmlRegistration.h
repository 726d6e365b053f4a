#pragma once

namespace tw {
class AppDelegate;
// Every C++ type the views see, registered here and nowhere else.
void registerQmlTypes(AppDelegate& app);
} // namespace tw
