// Quick Tests of the views, on a QGuiApplication as the program runs, with the
// application's types registered as the application registers them. The
// services are the fixture server's: the demo's recorded answers, or none.
#include "FixtureServer.h"
#include "TestPlatform.h"
#include "app/AppRoot.h"
#include "app/QmlRegistration.h"
#include "platform/AlertPresenter.h"
#include "platform/Backend.h"
#include "platform/Device.h"
#include "platform/UserDefaults.h"

#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>
#include <ctime>

// What the tests may do beyond the views.
class TestHooks : public QObject {
    Q_OBJECT
    Q_PROPERTY(int lastPressed MEMBER lastPressed)
public:
    TestHooks(tw::Platform& platform, FixtureServer& server) : m_platform(platform), m_server(server) {}
    // An alert raised the way a controller would.
    Q_INVOKABLE void showAlert(const QString& title, const QString& message, const QStringList& buttons)
    {
        m_platform.alerts().show(tw::Alert{title, message, buttons, 0, [this](int i) { lastPressed = i; }});
    }
    // The services answer with the demo's recorded answers, or hang up as
    // an unreachable host does.
    Q_INVOKABLE bool serveRecordedAnswers(bool on)
    {
        if (!on) return m_server.setRoutes(QJsonArray{QJsonObject{{"hangUp", true}}});
        return m_server.setRoutes(FixtureServer::demoRoutes());
    }
    // The demo's answers with `routes` in front of them.
    Q_INVOKABLE bool serveRecordedAnswersWith(const QVariantList& routes)
    {
        QJsonArray all = QJsonArray::fromVariantList(routes);
        for (const QJsonValue& v : FixtureServer::demoRoutes()) all.append(v);
        return m_server.setRoutes(all);
    }
    Q_INVOKABLE void setDefault(const QString& key, const QVariant& value)
    {
        if (value.isValid() && !value.isNull())
            m_platform.defaults().setVariant(key, value);
        else
            m_platform.defaults().remove(key);
        (void)m_platform.defaults().synchronize();
    }
    // A key of the backend's installation record (undefined removes it).
    Q_INVOKABLE void setInstallation(const QString& key, const QVariant& value)
    {
        m_platform.backend().setInstallationValue(key, value.isNull() ? QVariant() : value);
    }
    Q_INVOKABLE QVariant installation(const QString& key) const { return m_platform.backend().installationValue(key); }
    Q_INVOKABLE int opened() const
    {
        return int(static_cast<tw::RecordingOpeners&>(m_platform.openers()).opened().size());
    }
    Q_INVOKABLE QString lastOpened() const
    {
        const auto& o = static_cast<tw::RecordingOpeners&>(m_platform.openers()).opened();
        return o.isEmpty() ? QString() : o.last().toString();
    }
    // Shows a region of the forecast map (so a tap lands on a known point).
    Q_INVOKABLE void showRegion(double latitude, double longitude, double spanMeters)
    {
        if (m_root)
            m_root->forecast().map().mapView()->setRegion({{latitude, longitude}, spanMeters, spanMeters}, false);
    }
    // The same for the Great Lakes map.
    Q_INVOKABLE void showBuoyRegion(double latitude, double longitude, double spanMeters)
    {
        if (m_root) m_root->buoys().map().mapView()->setRegion({{latitude, longitude}, spanMeters, spanMeters}, false);
    }
    // The names of an object's colour properties (the theme's, say).
    Q_INVOKABLE QStringList colourProperties(QObject* object) const
    {
        QStringList names;
        if (!object) return names;
        const QMetaObject* meta = object->metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i)
            if (meta->property(i).metaType() == QMetaType::fromType<QColor>())
                names << QString::fromLatin1(meta->property(i).name());
        return names;
    }
    void setRoot(tw::AppRoot* root) { m_root = root; }
    int lastPressed = -1;

private:
    tw::Platform& m_platform;
    FixtureServer& m_server;
    tw::AppRoot* m_root = nullptr;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        if (!m_root) {
            if (!m_server.start()) qFatal("the fixture server did not start");
            // Nothing leaves the machine: every service is the fixture server.
            m_platform = std::make_unique<TestPlatform>(m_server.prefix(), QStringLiteral("2018-11-03T12:00:00Z"));
            m_root = std::make_unique<tw::AppRoot>(**m_platform);
            m_hooks = std::make_unique<TestHooks>(**m_platform, m_server);
            m_hooks->serveRecordedAnswers(false);
            m_hooks->setRoot(m_root.get());
            tw::registerQmlTypes(*m_root);
            qmlRegisterSingletonInstance("Tidewren.TestHooks", 1, 0, "TestHooks", m_hooks.get());
            m_root->start();
        }
        tw::installImageProviders(*engine, *m_root);
    }

private:
    FixtureServer m_server;
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<tw::AppRoot> m_root;
    std::unique_ptr<TestHooks> m_hooks;
};

int main(int argc, char** argv)
{
    // Times on screen are the device's: the same device everywhere.
    qputenv("TZ", "UTC");
    tzset();
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "tidewren_views", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "tst_qml.moc"
