/*
 * Talks to a hosted store through a REST interface on the HTTP client. Every call goes through
 * send(), which builds the URL and headers and hands back either a JSON object or an error text.
 * open() loads the kept files, signs up or looks up the anonymous user, and pushes waiting
 * installation values. Installation changes are marked dirty, written to disk by keep() and sent
 * by flush(), which retries with growing delays while a save is wanted eventually. replaceClass()
 * purges a class, then posts its records a few at a time.
 */
#include "RemoteBackend.h"

#include "HttpClient.h"
#include "Log.h"
#include "Settings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>
#include <cmath>

namespace tw {

namespace {

// Answers of the store are small; a class of a few thousand records is the
// largest one.
constexpr qint64 kMaxAnswerBytes = 16 * 1024 * 1024;
// At most this many record posts from replaceClass() are on their way at once.
constexpr int kParallelPushes = 8;

// A missing or unreadable file, or text that is not a JSON object, gives an empty object, which
// open() reads as a first start.
QJsonObject readJson(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// The box around a circle on the sphere, south-west and north-east corners:
// the store's geometry index answers a box, not a distance. None when the
// circle holds a pole or crosses the date line, where a box cannot hold it.
std::optional<std::pair<GeoPoint, GeoPoint>> boxAround(const GeoPoint& centre, double miles)
{
    // r is the circle's angle at the earth's centre, in radians. For r = 0.1 at latitude 60°, dLat
    // is 5.73°, but dLon is asin(0.0998 / 0.5) ≈ 0.201 rad, which is 11.52°.
    const double r = miles / RemoteBackend::kEarthRadiusMiles;
    const double lat = centre.latitude * M_PI / 180;
    // NaN, infinite and negative input are refused as well.
    if (!std::isfinite(r) || r < 0 || !std::isfinite(lat) || std::abs(lat) + r >= M_PI / 2) return std::nullopt;
    // The widest longitudes of the circle are not those of its centre's
    // parallel: asin(sin r / cos lat).
    const double dLon = std::asin(std::min(1.0, std::sin(r) / std::cos(lat)));
    // A margin for the rounding of the numbers on their way as text.
    constexpr double kMarginDegrees = 1e-5;
    const double dLatDegrees = r * 180 / M_PI + kMarginDegrees, dLonDegrees = dLon * 180 / M_PI + kMarginDegrees;
    const GeoPoint sw{centre.latitude - dLatDegrees, centre.longitude - dLonDegrees};
    const GeoPoint ne{centre.latitude + dLatDegrees, centre.longitude + dLonDegrees};
    // The margin can push a box just past a pole or the date line, and that too gives none.
    if (sw.latitude < -90 || ne.latitude > 90 || sw.longitude < -180 || ne.longitude > 180) return std::nullopt;
    return std::pair{sw, ne};
}

QJsonObject geoPointJson(const GeoPoint& p)
{
    return QJsonObject{{"__type", "GeoPoint"}, {"latitude", p.latitude}, {"longitude", p.longitude}};
}

// Both files hold ids of this installation: their owner's alone.
bool writeJson(const QString& path, const QJsonObject& o)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file whole.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // Before anything is written, so that no one else can read it.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QJsonDocument(o).toJson(QJsonDocument::Compact));
    return f.commit();
}

// Only plain values compare by equality: a map or a list would be read by
// the server as an operator.
std::optional<QJsonValue> plainValue(const QVariant& v)
{
    // An invalid QVariant, or any other type such as a map or a list, gives none.
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
        return QJsonValue::fromVariant(v);
    default:
        return std::nullopt;
    }
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

// Keeps references to the settings and the client, which must outlive it; open() must run before
// other calls so that an installation id exists for the headers.
RemoteBackend::RemoteBackend(const Settings& settings, HttpClient& http, QString dataDir, QObject* parent)
    : Backend(parent), m_settings(settings), m_http(http), m_dir(std::move(dataDir))
{
}

void RemoteBackend::open()
{
    // Files an earlier version left readable by others are closed now.
    for (const char* name : {"/installation.json", "/backend-session.json"})
        if (QFile::exists(m_dir + QLatin1String(name)))
            QFile::setPermissions(m_dir + QLatin1String(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QJsonObject kept = readJson(m_dir + QStringLiteral("/installation.json"));
    m_installationId = kept.value(QStringLiteral("installationId")).toString();
    m_installationObjectId = kept.value(QStringLiteral("objectId")).toString();
    m_installation = kept.value(QStringLiteral("values")).toObject().toVariantMap();
    // Cleared first, so a second open does not merge the old set into what the file holds.
    m_dirty.clear();
    for (const QJsonValue& k : kept.value(QStringLiteral("dirty")).toArray()) m_dirty.insert(k.toString());
    m_eventually = kept.value(QStringLiteral("eventually")).toBool();
    // A new id is written at once, so the next start reuses it.
    if (m_installationId.isEmpty()) {
        m_installationId = newId();
        keep();
    }
    const QJsonObject session = readJson(m_dir + QStringLiteral("/backend-session.json"));
    m_anonymousId = session.value(QStringLiteral("anonymousId")).toString();
    m_userId = session.value(QStringLiteral("userId")).toString();
    m_sessionToken = session.value(QStringLiteral("sessionToken")).toString();
    // ensureUser() and flush() both send without waiting, so the first installation request goes
    // out before any new session token has come back.
    ensureUser();
    // The installation is made on the server, and what waits is sent.
    flush({});
}

QUrl RemoteBackend::url(const QString& path, const QString& query) const
{
    QString base = m_settings.backendServerUrl;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    QUrl u(base + path);
    // The query arrives here already percent-encoded.
    if (!query.isEmpty()) u.setQuery(query, QUrl::StrictMode);
    return u;
}

void RemoteBackend::send(const Call& call, QObject* context,
                         std::function<void(const QJsonObject&, const QString&)> done)
{
    HttpRequest r;
    // A path that carries its own query, as query() builds it, is split at the '?' so that url()
    // can set the query part.
    r.url = call.path.contains(QLatin1Char('?'))
                ? url(call.path.section(QLatin1Char('?'), 0, 0), call.path.section(QLatin1Char('?'), 1))
                : url(call.path);
    r.method = call.method;
    r.rewrite = false;
    r.paced = false;
    r.maxBytes = kMaxAnswerBytes;
    r.headers = {{"X-Parse-Application-Id", m_settings.backendApplicationId.toUtf8()},
                 {"X-Parse-Installation-Id", m_installationId.toUtf8()}};
    // The master key replaces the client key, and with it the session token is left out.
    if (!call.masterKey.isEmpty())
        r.headers.append(qMakePair(QByteArray("X-Parse-Master-Key"), call.masterKey.toUtf8()));
    else
        r.headers.append(qMakePair(QByteArray("X-Parse-Client-Key"), m_settings.backendClientKey.toUtf8()));
    if (!m_sessionToken.isEmpty() && call.masterKey.isEmpty())
        r.headers.append(qMakePair(QByteArray("X-Parse-Session-Token"), m_sessionToken.toUtf8()));
    // Only calls other than GET carry the body, as compact JSON.
    if (call.method != "GET") {
        r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        r.body = QJsonDocument(call.body).toJson(QJsonDocument::Compact);
    }
    m_http.get(r, context ? context : this, [done](const HttpResponse& answer) {
        QJsonParseError parsed{};
        const QJsonDocument doc = QJsonDocument::fromJson(answer.body, &parsed);
        const QJsonObject o = doc.object();
        if (answer.ok()) {
            // Every answer of the store is a JSON object; anything else (a
            // proxy's page, garbage) is no answer, whatever its status.
            if (parsed.error != QJsonParseError::NoError || !doc.isObject())
                return done({}, QStringLiteral("The backend server's answer could not be read."));
            return done(o, QString());
        }
        // The server's own words when it sent some; never the keys.
        QString error = o.value(QStringLiteral("error")).toString();
        if (error.isEmpty())
            error = answer.status ? QStringLiteral("The backend server answered with status %1.").arg(answer.status)
                                  : QStringLiteral("The backend server could not be reached.");
        done({}, error);
    });
}

// ---- queries

QUrl RemoteBackend::queryUrl(const BackendQuery& q) const
{
    QJsonObject where;
    // Values that are not plain become null here; query() refuses them before this point.
    for (const auto& [field, value] : q.equalTo) where.insert(field, plainValue(value).value_or(QJsonValue()));
    if (q.near) {
        // The distance is sent in radians, miles divided by the earth radius. The box is added
        // only when boxAround() gives one, so near a pole or the date line the query goes without
        // it.
        QJsonObject near{{"$nearSphere", geoPointJson(q.near->point)},
                         // In radians: the server's SQL store ignores a distance in miles.
                         {"$maxDistance", q.near->withinMiles / kEarthRadiusMiles}};
        // Without the box the SQL store computes the distance of every record
        // (see docs/operations.md).
        if (const auto box = boxAround(q.near->point, q.near->withinMiles))
            near.insert("$within",
                        QJsonObject{{"$box", QJsonArray{geoPointJson(box->first), geoPointJson(box->second)}}});
        where.insert(q.near->field, near);
    }
    const QByteArray whereText = QJsonDocument(where).toJson(QJsonDocument::Compact);
    // A limit of 0 or below becomes 1, and one above maximumLimit becomes maximumLimit.
    const int limit = std::clamp(q.limit, 1, BackendQuery::maximumLimit);
    const QString query = QStringLiteral("where=") +
                          QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(whereText))) +
                          QStringLiteral("&limit=") + QString::number(limit);
    // The class name is percent-encoded, so a '/' or '?' in it cannot change the path.
    QString name = QString::fromLatin1(QUrl::toPercentEncoding(q.className));
    return url(QStringLiteral("/classes/") + name, query);
}

void RemoteBackend::query(const BackendQuery& q, QObject* context, QueryCallback done)
{
    for (const auto& [field, value] : q.equalTo) {
        if (!plainValue(value)) {
            // The error is delivered from the event loop, so done never runs before query() has
            // returned.
            QTimer::singleShot(0, context ? context : this, [done, field] {
                done({}, QStringLiteral("The value of '%1' cannot be compared.").arg(field));
            });
            return;
        }
    }
    const QUrl u = queryUrl(q);
    const QString path = u.path().mid(QUrl(m_settings.backendServerUrl).path().size());
    send(Call{"GET", path + QLatin1Char('?') + u.query(QUrl::FullyEncoded), {}, {}}, context,
         [done](const QJsonObject& o, const QString& error) {
             if (!error.isEmpty()) return done({}, error);
             const QJsonValue results = o.value(QStringLiteral("results"));
             const QString unreadable = QStringLiteral("The backend server's answer holds no list of records.");
             if (!results.isArray()) return done({}, unreadable);
             QList<Record> records;
             for (const QJsonValue& v : results.toArray()) {
                 // One record that is not an object fails the whole answer; no partial list is
                 // given.
                 if (!v.isObject()) return done({}, unreadable);
                 records.append(v.toObject().toVariantMap());
             }
             done(records, QString());
         });
}

// ---- the installation record

QVariant RemoteBackend::installationValue(const QString& key) const
{
    return m_installation.value(key);
}

void RemoteBackend::setInstallationValue(const QString& key, const QVariant& value)
{
    // The value is only marked and written to disk; nothing goes to the server until a flush.
    m_installation.insert(key, value);
    m_dirty.insert(key);
    keep();
}

void RemoteBackend::saveInstallationInBackground(SaveCallback done)
{
    flush([done](bool ok, const QString& error) {
        if (!ok) qCWarning(lcBackend) << "installation not saved:" << error;
        if (done) done(ok, error);
    });
}

void RemoteBackend::saveInstallationEventually()
{
    // The wish is kept on disk, so the flush in open() after a restart retries on failure too.
    m_eventually = true;
    keep();
    flush({});
}

void RemoteBackend::ensureInstallation(SaveCallback done)
{
    // The whole installation is posted, not only the dirty keys, along with the id and the device
    // type.
    QJsonObject body = QJsonObject::fromVariantMap(m_installation);
    body.insert(QStringLiteral("installationId"), m_installationId);
    body.insert(QStringLiteral("deviceType"), QStringLiteral("embedded"));
    // The snapshots let a key changed during the request stay dirty. If "a" is set to 1, a flush
    // starts, and "a" is set to 2 before the answer, then "a" is sent again next time.
    const QSet<QString> sent = m_dirty;
    const QVariantMap values = m_installation;
    send(Call{"POST", QStringLiteral("/installations"), body, {}}, this,
         [this, done, sent, values](const QJsonObject& o, const QString& error) {
             // An answer without an objectId counts as a failure even when the request itself
             // succeeded.
             const QString id = o.value(QStringLiteral("objectId")).toString();
             if (!error.isEmpty() || id.isEmpty()) {
                 if (done) done(false, error.isEmpty() ? QStringLiteral("No installation was made.") : error);
                 return;
             }
             m_installationObjectId = id;
             for (const QString& k : sent)
                 if (m_installation.value(k) == values.value(k)) m_dirty.remove(k);
             if (m_dirty.isEmpty()) m_eventually = false;
             keep();
             if (done) done(true, QString());
         });
}

void RemoteBackend::flush(SaveCallback done)
{
    // Ends each flush path that makes a request. Success resets the retry delay to one second;
    // failure schedules a retry only while eventually is set.
    auto finish = [this, done](bool ok, const QString& error) {
        m_flushing = false;
        if (ok) m_retryDelayMs = 1000;
        if (!ok && m_eventually) scheduleRetry();
        // More may have changed while this was on its way.
        if (ok && m_eventually && !m_dirty.isEmpty()) QTimer::singleShot(0, this, [this] { flush({}); });
        if (done) done(ok, error);
    };
    if (m_installationObjectId.isEmpty()) {
        m_flushing = true;
        return ensureInstallation(finish);
    }
    // With nothing dirty the wish is met at once; done still runs later, from the event loop, as
    // it does on the other paths.
    if (m_dirty.isEmpty()) {
        m_eventually = false;
        QTimer::singleShot(0, this, [done] {
            if (done) done(true, QString());
        });
        return;
    }
    m_flushing = true;
    QJsonObject body;
    // Only dirty keys are sent, and a key missing from the values goes as null.
    for (const QString& k : std::as_const(m_dirty)) body.insert(k, QJsonValue::fromVariant(m_installation.value(k)));
    const QVariantMap values = m_installation;
    const QSet<QString> sent = m_dirty;
    send(Call{"PUT", QStringLiteral("/installations/") + m_installationObjectId, body, {}}, this,
         [this, finish, values, sent](const QJsonObject&, const QString& error) {
             if (!error.isEmpty()) return finish(false, error);
             for (const QString& k : sent)
                 if (m_installation.value(k) == values.value(k)) m_dirty.remove(k);
             if (m_dirty.isEmpty()) m_eventually = false;
             keep();
             finish(true, QString());
         });
}

void RemoteBackend::scheduleRetry()
{
    // The timer is made once, on first use; when it fires it flushes only if a save is still
    // wanted and no flush is running.
    if (!m_retry) {
        m_retry = new QTimer(this);
        m_retry->setSingleShot(true);
        connect(m_retry, &QTimer::timeout, this, [this] {
            if (m_eventually && !m_flushing) flush({});
        });
    }
    // A retry that is already waiting is not pushed back. From the 1000 ms that a success sets,
    // the waits run 1, 2, 4, 8, 16 and 32 s, then 60 s from then on.
    if (m_retry->isActive()) return;
    m_retry->start(m_retryDelayMs);
    m_retryDelayMs = std::min(m_retryDelayMs * 2, 60000);
}

void RemoteBackend::keep()
{
    // Writes the whole state, the dirty keys and the eventually flag included, so open() can pick
    // up where a stopped process left off.
    QJsonArray dirty;
    for (const QString& k : std::as_const(m_dirty)) dirty.append(k);
    const QJsonObject o{{"installationId", m_installationId},
                        {"objectId", m_installationObjectId},
                        {"values", QJsonObject::fromVariantMap(m_installation)},
                        {"dirty", dirty},
                        {"eventually", m_eventually}};
    if (!writeJson(m_dir + QStringLiteral("/installation.json"), o))
        qCWarning(lcBackend) << "the installation record could not be kept on disk";
}

// ---- the anonymous user

void RemoteBackend::keepSession()
{
    // The session token is kept on disk, so the next start reuses the same user.
    const QJsonObject o{{"anonymousId", m_anonymousId}, {"userId", m_userId}, {"sessionToken", m_sessionToken}};
    if (!writeJson(m_dir + QStringLiteral("/backend-session.json"), o))
        qCWarning(lcBackend) << "the backend session could not be kept on disk";
}

void RemoteBackend::ensureUser()
{
    // With a token the user is only looked up for its name; a failed lookup changes nothing.
    if (!m_sessionToken.isEmpty()) {
        send(Call{"GET", QStringLiteral("/users/me"), {}, {}}, this,
             [this](const QJsonObject& o, const QString& error) {
                 if (error.isEmpty()) m_userName = o.value(QStringLiteral("name")).toString();
             });
        return;
    }
    // The anonymous id is written to disk only after a successful sign-up, so a start whose
    // sign-up fails makes a fresh id next time.
    if (m_anonymousId.isEmpty()) m_anonymousId = newId();
    const QJsonObject body{{"authData", QJsonObject{{"anonymous", QJsonObject{{"id", m_anonymousId}}}}}};
    send(Call{"POST", QStringLiteral("/users"), body, {}}, this, [this](const QJsonObject& o, const QString& error) {
        if (!error.isEmpty()) {
            qCWarning(lcBackend) << "no anonymous user:" << error;
            return;
        }
        m_userId = o.value(QStringLiteral("objectId")).toString();
        m_sessionToken = o.value(QStringLiteral("sessionToken")).toString();
        m_userName = o.value(QStringLiteral("name")).toString();
        keepSession();
    });
}

Record RemoteBackend::currentUser() const
{
    // The objectId is empty until a sign-up has answered.
    Record user{{QStringLiteral("objectId"), m_userId}, {QStringLiteral("isAnonymous"), true}};
    if (!m_userName.isEmpty()) user.insert(QStringLiteral("name"), m_userName);
    return user;
}

// ---- operator tools

void RemoteBackend::replaceClass(const QString& masterKey, const QString& className, const QList<Record>& records,
                                 SaveCallback done)
{
    const QString path = QStringLiteral("/classes/") + QString::fromLatin1(QUrl::toPercentEncoding(className));
    // A few records on their way at a time, each its own request.
    struct Push {
        qsizetype next = 0;
        int running = 0;
        QString error;
        bool ended = false;
    };
    auto push = std::make_shared<Push>();
    // The pump holds only a weak pointer to itself, while each request's callback holds a strong
    // one. The pump therefore lives while requests are out and is freed after the last. It first
    // runs when the purge answers, whatever that answer is.
    auto pump = std::make_shared<std::function<void()>>();
    *pump = [this, masterKey, path, records, done, push, weak = std::weak_ptr(pump)] {
        auto self = weak.lock();
        if (!self || push->ended) return;
        // After the first error no new record is sent, but the records already on their way are
        // waited for.
        while (push->error.isEmpty() && push->running < kParallelPushes && push->next < records.size()) {
            ++push->running;
            send(Call{"POST", path, QJsonObject::fromVariantMap(records[push->next++]), masterKey}, this,
                 [push, self](const QJsonObject&, const QString& error) {
                     --push->running;
                     if (!error.isEmpty() && push->error.isEmpty()) push->error = error;
                     (*self)();
                 });
        }
        // The ended flag makes done run once; with no records at all, it runs with true at the
        // first pump.
        if (push->running == 0 && (!push->error.isEmpty() || push->next >= records.size())) {
            push->ended = true;
            if (done) done(push->error.isEmpty(), push->error);
        }
    };
    // Every record of the class goes first, so a second push gives the same.
    send(Call{"DELETE",
              QStringLiteral("/purge/") + QString::fromLatin1(QUrl::toPercentEncoding(className)),
              {},
              masterKey},
         this, [pump](const QJsonObject&, const QString&) { (*pump)(); });
}

} // namespace tw
