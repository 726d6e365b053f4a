#pragma once

class QQmlEngine;

namespace tw {
class AppRoot;
// Makes the types of the QML module "Tidewren" (declared in QmlTypes.h and
// by the drawing items) known, with the objects of `root` as its singletons.
void registerQmlTypes(AppRoot& root);
// The image providers of an engine (the period icons).
void installImageProviders(QQmlEngine& engine, AppRoot& root);
} // namespace tw
