#pragma once

namespace tw {
class AppRoot;
// Every C++ type and object the views see, registered here and nowhere else.
void registerQmlTypes(AppRoot& root);
} // namespace tw
