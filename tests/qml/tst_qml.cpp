// Quick Tests of the views, on a QApplication (charts need one) with the
// application's types registered as the application registers them.
#include "TestPlatform.h"
#include "app/AppRoot.h"
#include "app/QmlRegistration.h"
#include "platform/AlertPresenter.h"

#include <QApplication>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>

// Lets a test raise an alert the way a controller would.
class TestHooks : public QObject {
    Q_OBJECT
public:
    explicit TestHooks(tw::AlertQueue& alerts) : m_alerts(alerts) {}
    Q_INVOKABLE void showAlert(const QString& title, const QString& message, const QStringList& buttons)
    {
        m_alerts.show(tw::Alert{title, message, buttons, 0, [this](int i) { lastPressed = i; }});
    }
    Q_PROPERTY(int lastPressed MEMBER lastPressed)
    int lastPressed = -1;

private:
    tw::AlertQueue& m_alerts;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/"));
        if (m_root) return;
        // Nothing leaves the machine: services point at a closed local port.
        m_platform = std::make_unique<TestPlatform>(QStringLiteral("http://127.0.0.1:9"));
        m_root = std::make_unique<tw::AppRoot>(**m_platform);
        m_hooks = std::make_unique<TestHooks>((*m_platform)->alerts());
        tw::registerQmlTypes(*m_root);
        qmlRegisterSingletonInstance("Tidewren.TestHooks", 1, 0, "TestHooks", m_hooks.get());
        m_root->start();
    }

private:
    std::unique_ptr<TestPlatform> m_platform;
    std::unique_ptr<tw::AppRoot> m_root;
    std::unique_ptr<TestHooks> m_hooks;
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "tidewren_views", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "tst_qml.moc"
