#pragma once

#include <QJsonArray>
#include <QProcess>
#include <QString>

// Starts the project's fixture server on a free port of 127.0.0.1 for the
// life of the object.
class FixtureServer {
public:
    explicit FixtureServer(QString root = QStringLiteral(TIDEWREN_FIXTURES_DIR));
    ~FixtureServer();

    bool start();
    [[nodiscard]] QString prefix() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    [[nodiscard]] int port() const { return m_port; }

    bool setRoutes(const QJsonArray& routes);
    [[nodiscard]] QJsonArray log();
    void clearLog();

    // The offline demo's recorded answers (tools/demo/routes.json).
    [[nodiscard]] static QJsonArray demoRoutes();

private:
    QByteArray request(const QByteArray& method, const QString& path, const QByteArray& body = {});

    QString m_root;
    QProcess m_process;
    int m_port = 0;
};
