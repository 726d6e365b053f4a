#pragma once

#include "Backend.h"

#include <QJsonObject>
#include <QSet>
#include <QUrl>

class QTimer;

namespace tw {

class HttpClient;
struct Settings;

// The hosted object store, reached over its REST protocol (the Parse
// protocol) with the deployment's application identifier and client key.
// The installation record is kept on disk too, so it reads the same offline
// and after a restart; changes saved "eventually" wait on disk until the
// server takes them. The anonymous user's session is kept in a file only
// its owner can read.
class RemoteBackend final : public Backend {
    Q_OBJECT
public:
    RemoteBackend(const Settings& settings, HttpClient& http, QString dataDir, QObject* parent = nullptr);
    // It keeps the settings by reference: a temporary would die under it.
    RemoteBackend(Settings&&, HttpClient&, QString, QObject* = nullptr) = delete;

    // Reads what is kept on disk, then makes sure the server has this
    // installation and an anonymous user, and sends what waits. Never blocks.
    void open();

    [[nodiscard]] QVariant installationValue(const QString& key) const override;
    void setInstallationValue(const QString& key, const QVariant& value) override;
    void saveInstallationInBackground(SaveCallback done = {}) override;
    void saveInstallationEventually() override;
    [[nodiscard]] Record currentUser() const override;
    void query(const BackendQuery& q, QObject* context, QueryCallback done) override;

    // Changes waiting to be sent (tests).
    [[nodiscard]] bool hasPendingChanges() const { return !m_dirty.isEmpty(); }
    // The query's path and query string (tests and the benchmark).
    [[nodiscard]] QUrl queryUrl(const BackendQuery& q) const;

    // Operator tools, with the master key: replaces every record of a class
    // with `records` (a GeoPoint field stays a GeoPoint).
    void replaceClass(const QString& masterKey, const QString& className, const QList<Record>& records,
                      SaveCallback done);

    static constexpr double kEarthRadiusMiles = 3958.8;

private:
    struct Call {
        QByteArray method;
        QString path;
        QJsonObject body;
        QString masterKey;
    };
    void send(const Call& call, QObject* context, std::function<void(const QJsonObject&, const QString&)> done);
    void ensureInstallation(SaveCallback done);
    void ensureUser();
    void flush(SaveCallback done);
    void scheduleRetry();
    void keep();
    void keepSession();
    [[nodiscard]] QUrl url(const QString& path, const QString& query = {}) const;

    const Settings& m_settings;
    HttpClient& m_http;
    QString m_dir;
    QString m_installationId;
    QString m_installationObjectId;
    QVariantMap m_installation;
    QSet<QString> m_dirty;
    bool m_eventually = false; // the dirty keys must reach the server
    QString m_userId;
    QString m_anonymousId;
    QString m_sessionToken;
    QString m_userName;
    bool m_flushing = false;
    QTimer* m_retry = nullptr;
    int m_retryDelayMs = 1000;
};

} // namespace tw
