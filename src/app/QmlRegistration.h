#pragma once

class QQmlEngine;

namespace tw {
class AppRoot;
// Every C++ type and object the views see, registered here and nowhere else.
void registerQmlTypes(AppRoot& root);
// The image providers of an engine (the period icons).
void installImageProviders(QQmlEngine& engine, AppRoot& root);
} // namespace tw
