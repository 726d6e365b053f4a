#include "QmlRegistration.h"

#include "AppRoot.h"
#include "QmlTypes.h"
#include "forecast/PeriodIconProvider.h"
#include "map/TileLayer.h"
#include "platform/ColourScheme.h"
#include "platform/Palette.h"
#include "platform/Platform.h"

#include <QEvent>
#include <QGuiApplication>
#include <QJSEngine>
#include <QPalette>
#include <QQmlEngine>

// Generated from the declarations of the module "Tidewren" (QmlTypes.h, the
// drawing items); called here so that the static library keeps it.
void qml_register_types_Tidewren();

namespace tw {

namespace {
// The root whose objects the singletons hand out, and the map layers made for it.
AppRoot* g_root = nullptr;
MapLayers* g_mapLayers = nullptr;

// The engine must not delete an object that AppRoot owns.
template <typename T> T* kept(T* object)
{
    if (object) QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}

// Qt 6.4 has no colour-scheme hint: the desktop's dark preference is read
// from the palette its platform theme gives, a dark window colour meaning
// dark (a desktop whose theme does not pass it on reads as day).
bool desktopPrefersDark()
{
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

// Tells the scheme the desktop's preference, now and when its palette changes.
class DesktopDarkWatcher : public QObject {
public:
    DesktopDarkWatcher(ColourScheme& scheme, QObject* parent) : QObject(parent), m_scheme(scheme)
    {
        m_scheme.setDesktopDark(desktopPrefersDark());
        if (qApp) qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
            m_scheme.setDesktopDark(desktopPrefersDark());
        return false;
    }

private:
    ColourScheme& m_scheme;
};
} // namespace

MapLayers::MapLayers(Platform& platform, QObject* parent) : QObject(parent)
{
    if (!platform.settings().mapTileUrl.isEmpty())
        m_tiles = new TileLayer(platform, platform.settings().mapTileUrl, this);
}

QObject* MapLayers::tiles() const
{
    return m_tiles;
}

MapLayers* MapLayers::create(QQmlEngine*, QJSEngine*)
{
    return kept(g_mapLayers);
}
AppDelegate* AppQml::create(QQmlEngine*, QJSEngine*)
{
    return kept(g_root ? &g_root->app() : nullptr);
}
ForecastScreen* ForecastQml::create(QQmlEngine*, QJSEngine*)
{
    return kept(g_root ? &g_root->forecast() : nullptr);
}
OffshoreFlow* OffshoreQml::create(QQmlEngine*, QJSEngine*)
{
    return kept(g_root ? &g_root->offshore() : nullptr);
}
BuoyScreen* BuoysQml::create(QQmlEngine*, QJSEngine*)
{
    return kept(g_root ? &g_root->buoys() : nullptr);
}
AlertsScreen* AlertsQml::create(QQmlEngine*, QJSEngine*)
{
    return kept(g_root ? &g_root->alerts() : nullptr);
}

void installImageProviders(QQmlEngine& engine, AppRoot& root)
{
    engine.addImageProvider(QStringLiteral("periodicons"), new PeriodIconProvider(root.forecast().icons()));
}

void registerQmlTypes(AppRoot& root)
{
    if (g_root != &root) {
        g_root = &root;
        g_mapLayers = new MapLayers(root.platform(), &root);
        // The painted items (map, charts, icons) follow this root's scheme.
        ColourScheme& scheme = root.platform().colourScheme();
        new DesktopDarkWatcher(scheme, &root);
        Palette::setCurrent(scheme.night());
        QObject::connect(&scheme, &ColourScheme::changed, &root, [&scheme] { Palette::setCurrent(scheme.night()); });
        QObject::connect(&root, &QObject::destroyed, [] {
            g_root = nullptr;
            g_mapLayers = nullptr;
        });
    }
    static const bool registered = (qml_register_types_Tidewren(), true);
    (void)registered;
}

} // namespace tw
