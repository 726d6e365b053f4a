/*
 * Drives the Python fixture server as a child process and talks to its control endpoints over
 * HTTP. start() must succeed first: it reads the port the server prints, and prefix() builds every
 * URL from that port, which stays 0 until then. Each control call makes a blocking request on a
 * nested event loop and returns the raw reply body.
 */
#include "FixtureServer.h"

#include <QFile>

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

FixtureServer::FixtureServer(QString root) : m_root(std::move(root)) {}

FixtureServer::~FixtureServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000)) m_process.kill();
        m_process.waitForFinished(3000);
    }
}

bool FixtureServer::start()
{
    m_process.setProgram(QStringLiteral("python3"));
    m_process.setArguments({QStringLiteral(TIDEWREN_SOURCE_DIR "/tools/fixture-server/fixture_server.py"),
                            QStringLiteral("--root"), m_root});
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(10000)) return false;
    // Lines before the PORT line are skipped, and a partial line waits for more data. If no data
    // comes for 10 s the loop ends and start fails; a port that parses to zero or less fails too.
    while (m_process.waitForReadyRead(10000)) {
        if (!m_process.canReadLine()) continue;
        const QByteArray line = m_process.readLine().trimmed();
        if (line.startsWith("PORT ")) {
            m_port = line.mid(5).toInt();
            return m_port > 0;
        }
    }
    return false;
}

QByteArray FixtureServer::request(const QByteArray& method, const QString& path, const QByteArray& body)
{
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(prefix() + path));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // The transfer timeout ends a stalled reply, so a silent server still finishes the nested loop
    // below.
    req.setTransferTimeout(10000);
    QNetworkReply* reply = nam.sendCustomRequest(req, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray data = reply->readAll();
    reply->deleteLater();
    return data;
}

bool FixtureServer::setRoutes(const QJsonArray& routes)
{
    // Only a body of exactly "ok" counts as success; any other body, including an error page, is a
    // failure.
    return request("POST", QStringLiteral("/__control/routes"), QJsonDocument(routes).toJson()) == "ok";
}

QJsonArray FixtureServer::log()
{
    return QJsonDocument::fromJson(request("GET", QStringLiteral("/__control/log"))).array();
}

void FixtureServer::clearLog()
{
    request("POST", QStringLiteral("/__control/clear-log"));
}

QJsonArray FixtureServer::demoRoutes()
{
    QFile f(QStringLiteral(TIDEWREN_SOURCE_DIR "/tools/demo/routes.json"));
    if (!f.open(QIODevice::ReadOnly)) qFatal("no demo routes");
    return QJsonDocument::fromJson(f.readAll()).array();
}
