/*
 * Implements Backend over a local SQLite file through Qt SQL, with one named connection per
 * object. open creates the folder and moves an empty or damaged file aside, rebuilding it with
 * whatever installation rows it can still read. It then creates the schema, reseeds the operator
 * classes when the seed files' hash changes, and loads the installation values and the anonymous
 * user id into memory. Records are stored as compact JSON per class, and each geo-point field is
 * also copied into a geo table and an R*Tree, so a radius query reads only the points inside a
 * box. Queries run at call time and their results are delivered through a queued call.
 * Installation values wait in m_pending until writePending stores them in one transaction.
 */
#include "EmbeddedBackend.h"

#include "Log.h"
#include "platform/StoredKeys.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cmath>

namespace tw {

namespace {

bool validName(const QString& name)
{
    // Names are spliced into JSON paths such as "$.field", so only identifiers pass: "wind_speed"
    // is accepted, while "a.b" and names longer than 64 characters are not.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,63}$"));
    return re.match(name).hasMatch();
}

QString toJsonText(const QVariant& v)
{
    // Wrap in an array so that scalars serialise too.
    return QString::fromUtf8(QJsonDocument(QJsonArray{QJsonValue::fromVariant(v)}).toJson(QJsonDocument::Compact));
}

QVariant fromJsonText(const QString& text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // Text that is not a non-empty JSON array gives an invalid QVariant.
    return doc.isArray() && !doc.array().isEmpty() ? doc.array().at(0).toVariant() : QVariant();
}

void ownerOnly(const QString& path)
{
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        qCWarning(lcStorage, "could not make %s readable by its owner only", qPrintable(path));
}

// The value compared by an equality query, as SQLite's json_extract gives it.
QVariant sqlComparable(const QVariant& v)
{
    // json_extract yields 1 or 0 for JSON true or false, so a bool must be compared as that
    // integer to match.
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
    return v;
}

} // namespace

EmbeddedBackend::EmbeddedBackend(const QString& databasePath, const QString& seedDir, QObject* parent)
    : Backend(parent), m_path(databasePath), m_seedDir(seedDir)
{
    static std::atomic<int> counter{0};
    // Qt registers connections by name for the whole process, so each object needs a name of its
    // own: tw-embedded-0, tw-embedded-1, and so on.
    m_connection = QStringLiteral("tw-embedded-%1").arg(counter++);
}

EmbeddedBackend::~EmbeddedBackend()
{
    // Values that were set but never saved are written one last time; a failure here has nowhere
    // to be reported.
    if (!m_pending.isEmpty()) {
        QString error;
        writePending(&error);
    }
    closeConnection();
}

bool EmbeddedBackend::openConnection()
{
    // A rebuild reopens under the same name, so the old registration is dropped first.
    if (QSqlDatabase::contains(m_connection)) QSqlDatabase::removeDatabase(m_connection);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    // A connection waits up to five seconds for a lock held by another connection before failing.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        m_error = db.lastError().text();
        return false;
    }
    // It holds the installation's ids: its owner's alone, before anything
    // is written (the journal files SQLite makes later take the same mode).
    ownerOnly(m_path);
    for (const char* suffix : {"-wal", "-shm"})
        if (QFile::exists(m_path + QLatin1String(suffix))) ownerOnly(m_path + QLatin1String(suffix));
    QSqlQuery pragma(db);
    // With write-ahead logging, the -wal file exists while the store is open; leftOpen relies on
    // that.
    pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    pragma.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    return true;
}

bool EmbeddedBackend::isIntact()
{
    // Records that a check ran during this open, whatever its result.
    m_damageChecked = true;
    QElapsedTimer clock;
    clock.start();
    QSqlQuery check(QSqlDatabase::database(m_connection));
    // quick_check returns the single row "ok" when it finds no damage, and anything else
    // otherwise.
    const bool ok = check.exec(QStringLiteral("PRAGMA quick_check")) && check.next() &&
                    check.value(0).toString() == QLatin1String("ok");
    qCInfo(lcBackend, "read the backend store %s for damage in %lld ms", qPrintable(m_path), clock.elapsed());
    return ok;
}

bool EmbeddedBackend::leftOpen() const
{
    // SQLite removes the write-ahead log when the last connection closes: one
    // that is there was left by a process that ended without closing the
    // store, or belongs to one that has it open now.
    return QFile::exists(m_path + QStringLiteral("-wal"));
}

void EmbeddedBackend::closeConnection()
{
    {
        // The handle lives in its own scope so that it is released before removeDatabase, which
        // expects no handles to remain.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

QList<QPair<QString, QString>> EmbeddedBackend::readableInstallationRows()
{
    QList<QPair<QString, QString>> rows;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (q.exec(QStringLiteral("SELECT key, value FROM installation")))
        while (q.next()) rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

bool EmbeddedBackend::moveDamagedAside(int keptValues)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = m_path + QStringLiteral(".corrupt-") + stamp;
    // When the stamped name is taken, "-2", then "-3", and so on are appended until a free name is
    // found.
    for (int n = 2; QFile::exists(aside); ++n) aside = m_path + QStringLiteral(".corrupt-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(m_path, aside)) {
        m_error = QStringLiteral("The backend store is damaged and could not be moved aside.");
        return false;
    }
    // The WAL and shared-memory files go with the damaged file, so they are not applied to the new
    // store created under the old name.
    for (const char* suffix : {"-wal", "-shm"}) {
        const QString side = m_path + QLatin1String(suffix);
        if (QFile::exists(side)) QFile::rename(side, aside + QLatin1String(suffix));
    }
    m_damagedCopy = aside;
    qCWarning(lcStorage,
              "the backend store %s was damaged: moved it to %s and rebuilt it from the seed, keeping %d "
              "installation values",
              qPrintable(m_path), qPrintable(aside), keptValues);
    return true;
}

bool EmbeddedBackend::rebuildDamagedStore()
{
    // What can still be read of the installation record goes into the new store.
    const QList<QPair<QString, QString>> installation = readableInstallationRows();
    closeConnection();
    if (!moveDamagedAside(int(installation.size()))) return false;
    if (!openConnection() || !createSchema()) return false;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO installation(key, value) VALUES(?, ?)"));
    // Each row is copied as its stored JSON text; a row that fails to insert is skipped.
    for (const auto& [key, value] : installation) {
        q.addBindValue(key);
        q.addBindValue(value);
        q.exec();
    }
    return true;
}

bool EmbeddedBackend::open()
{
    if (m_open) return true;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // An empty file opens as an empty database, but a store is never empty:
    // the one that was there is lost, and that is said like any damage.
    // (Moved before SQLite opens it, which would write into it.)
    const QFileInfo file(m_path);
    // A zero-byte file is treated as damage with no installation values to keep.
    if (file.exists() && file.isFile() && file.size() == 0 && !moveDamagedAside(0)) return false;
    // Asked before the connection makes a write-ahead log of its own.
    const bool check = m_damageCheck == DamageCheck::EveryOpen || leftOpen();
    m_damageChecked = false;
    if (!openConnection()) return false;
    // A damaged file would fail every start; it is moved aside and rebuilt.
    // (A file that is no database at all fails the schema step.)
    if ((check && !isIntact()) || !createSchema()) {
        // A failed rebuild leaves m_error set and the store closed.
        if (!rebuildDamagedStore()) return false;
    }
    // A rebuilt store has no stored seed hash, so this reseeds it.
    if (!seedIfNeeded()) return false;

    QSqlDatabase db = QSqlDatabase::database(m_connection);
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT key, value FROM installation")))
        while (q.next()) m_installation.insert(q.value(0).toString(), fromJsonText(q.value(1).toString()));

    // The anonymous user id is kept in meta, so it is created once and stays the same across
    // restarts.
    q.prepare(QStringLiteral("SELECT value FROM meta WHERE key = 'anonymousUser'"));
    if (q.exec() && q.next()) {
        m_userId = q.value(0).toString();
    } else {
        m_userId = QUuid::createUuid().toString(QUuid::WithoutBraces);
        q.prepare(QStringLiteral("INSERT OR REPLACE INTO meta(key, value) VALUES('anonymousUser', ?)"));
        q.addBindValue(m_userId);
        q.exec();
    }
    m_open = true;
    return true;
}

bool EmbeddedBackend::createSchema()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    QSqlQuery q(db);
    // Every statement uses IF NOT EXISTS, so running the schema on each open changes nothing in a
    // store that already has it.
    const char* statements[] = {
        "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT)",
        "CREATE TABLE IF NOT EXISTS records(id INTEGER PRIMARY KEY, class TEXT NOT NULL, data TEXT NOT NULL)",
        "CREATE INDEX IF NOT EXISTS records_class ON records(class)",
        // One row per geo point field of a record, and an R*Tree over the
        // points: a radius query reads only the points in the circle's box.
        "CREATE TABLE IF NOT EXISTS geo(id INTEGER PRIMARY KEY, record_id INTEGER NOT NULL, class TEXT NOT NULL, "
        "field TEXT NOT NULL, lat REAL NOT NULL, lon REAL NOT NULL)",
        "CREATE INDEX IF NOT EXISTS geo_record ON geo(record_id)",
        "CREATE VIRTUAL TABLE IF NOT EXISTS geo_index USING rtree(id, minLat, maxLat, minLon, maxLon)",
        "CREATE TABLE IF NOT EXISTS installation(key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    };
    for (const char* s : statements) {
        if (!q.exec(QString::fromLatin1(s))) {
            m_error = q.lastError().text();
            return false;
        }
    }
    return true;
}

bool EmbeddedBackend::seedIfNeeded()
{
    // The seed's hash is stored with it, so that a release with new seed
    // files replaces the operator classes once.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QMap<QString, QByteArray> files;
    // With no seed folder given, seed files are read from the application's Qt resources.
    const QString dir = m_seedDir.isEmpty() ? QStringLiteral(":/seed") : m_seedDir;
    for (const QString& cls : operatorClasses()) {
        QFile f(dir + QLatin1Char('/') + cls + QStringLiteral(".json"));
        // A missing seed file adds nothing to the hash, and its class is still emptied below.
        if (!f.open(QIODevice::ReadOnly)) continue;
        files.insert(cls, f.readAll());
        hash.addData(cls.toUtf8());
        hash.addData(files.value(cls));
    }
    const QString version = QString::fromLatin1(hash.result().toHex());

    QSqlDatabase db = QSqlDatabase::database(m_connection);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT value FROM meta WHERE key = 'seedVersion'"));
    // An unchanged hash means the store already holds this seed, so nothing is rewritten.
    if (q.exec() && q.next() && q.value(0).toString() == version) return true;

    // The delete and the insert share one transaction, so a failed insert rolls back to the
    // previous seed.
    db.transaction();
    for (const QString& cls : operatorClasses()) deleteClass(cls);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QJsonDocument doc = QJsonDocument::fromJson(it.value());
        QList<Record> records;
        // A file that is not a JSON array reads as no records, which leaves its class empty.
        for (const QJsonValue& v : doc.array()) records << v.toObject().toVariantMap();
        QString error;
        if (!insertRecords(it.key(), records, &error)) {
            db.rollback();
            m_error = error;
            return false;
        }
    }
    m_cache.clear();
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO meta(key, value) VALUES('seedVersion', ?)"));
    q.addBindValue(version);
    q.exec();
    if (!db.commit()) {
        m_error = db.lastError().text();
        return false;
    }
    return true;
}

bool EmbeddedBackend::deleteClass(const QString& cls)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    QSqlQuery del(db);
    bool ok = true;
    // R*Tree rows are found through geo, so they are deleted before the geo rows that point to
    // them.
    for (const char* sql : {"DELETE FROM geo_index WHERE id IN (SELECT id FROM geo WHERE class = ?)",
                            "DELETE FROM geo WHERE class = ?", "DELETE FROM records WHERE class = ?"}) {
        del.prepare(QString::fromLatin1(sql));
        del.addBindValue(cls);
        // Every statement runs even after one fails; the result is false if any of them failed.
        ok = del.exec() && ok;
    }
    // SQLite can reuse a deleted row's id, so parsed copies kept under old ids are dropped.
    m_cache.clear();
    return ok;
}

bool EmbeddedBackend::replaceRecords(const QString& className, const QList<Record>& records, QString* error)
{
    if (!m_open || !validName(className)) {
        if (error) *error = QStringLiteral("The backend store is not open, or the class name is invalid.");
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    db.transaction();
    // Deletion and insertion either both commit or both roll back, so a class is never left half
    // replaced.
    if (!deleteClass(className) || !insertRecords(className, records, error)) {
        db.rollback();
        // The rollback restores rows that deleteClass had already removed from the cache, so the
        // cache is cleared again.
        m_cache.clear();
        return false;
    }
    return db.commit();
}

bool EmbeddedBackend::insertRecords(const QString& className, const QList<Record>& records, QString* error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    QSqlQuery ins(db), geo(db), box(db);
    ins.prepare(QStringLiteral("INSERT INTO records(class, data) VALUES(?, ?)"));
    geo.prepare(QStringLiteral("INSERT INTO geo(record_id, class, field, lat, lon) VALUES(?, ?, ?, ?, ?)"));
    box.prepare(QStringLiteral("INSERT INTO geo_index(id, minLat, maxLat, minLon, maxLon) VALUES(?, ?, ?, ?, ?)"));
    for (const Record& r : records) {
        ins.addBindValue(className);
        ins.addBindValue(
            QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(r)).toJson(QJsonDocument::Compact)));
        if (!ins.exec()) {
            if (error) *error = ins.lastError().text();
            return false;
        }
        const qint64 id = ins.lastInsertId().toLongLong();
        // A new row may reuse the id of a deleted one, so any copy parsed under that id is
        // dropped.
        m_cache.remove(id);
        for (auto it = r.cbegin(); it != r.cend(); ++it) {
            const auto point = GeoPoint::fromVariant(it.value());
            if (!point) continue;
            geo.addBindValue(id);
            geo.addBindValue(className);
            geo.addBindValue(it.key());
            geo.addBindValue(point->latitude);
            geo.addBindValue(point->longitude);
            if (!geo.exec()) {
                if (error) *error = geo.lastError().text();
                return false;
            }
            // The R*Tree entry takes the geo row's id, which is how runQuery joins the two tables;
            // each box is a single point, with minimum equal to maximum.
            box.addBindValue(geo.lastInsertId());
            box.addBindValue(point->latitude);
            box.addBindValue(point->latitude);
            box.addBindValue(point->longitude);
            box.addBindValue(point->longitude);
            if (!box.exec()) {
                if (error) *error = box.lastError().text();
                return false;
            }
        }
    }
    return true;
}

QList<Record> EmbeddedBackend::runQuery(const BackendQuery& bq, QString* error) const
{
    auto fail = [&](const QString& message) {
        if (error) *error = message;
        return QList<Record>{};
    };
    if (error) error->clear();
    if (!m_open) return fail(m_error.isEmpty() ? QStringLiteral("The backend store is not open.") : m_error);
    if (!validName(bq.className)) return fail(QStringLiteral("Invalid class name."));
    // A limit of 0 becomes 1, and one of 5000 becomes 1000.
    const int limit = std::clamp(bq.limit, 1, BackendQuery::maximumLimit);

    QSqlDatabase db = QSqlDatabase::database(m_connection);
    QString where = QStringLiteral("r.class = ?");
    QVariantList binds{bq.className};
    for (const auto& [field, value] : bq.equalTo) {
        if (!validName(field)) return fail(QStringLiteral("Invalid field name."));
        where += QStringLiteral(" AND json_extract(r.data, ?) = ?");
        binds << QStringLiteral("$.%1").arg(field) << sqlComparable(value);
    }

    QList<Record> out;
    if (!bq.near) {
        QSqlQuery q(db);
        // Only the placeholder text and the clamped integer limit are formatted into the
        // statement.
        q.prepare(QStringLiteral("SELECT r.data FROM records r WHERE %1 ORDER BY r.id LIMIT %2").arg(where).arg(limit));
        for (const QVariant& b : binds) q.addBindValue(b);
        if (!q.exec()) return fail(q.lastError().text());
        while (q.next()) out << QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object().toVariantMap();
        return out;
    }

    const BackendQuery::Near& near = *bq.near;
    if (!validName(near.field)) return fail(QStringLiteral("Invalid field name."));
    if (!std::isfinite(near.point.latitude) || !std::isfinite(near.point.longitude) ||
        !std::isfinite(near.withinMiles) || near.withinMiles < 0)
        return fail(QStringLiteral("Invalid geo point or distance."));

    // A box around the circle: degrees of latitude are ~69.05 miles; degrees
    // of longitude shrink with the cosine of the latitude. The R*Tree keeps
    // single-precision boxes rounded outwards, so the box gets a small margin
    // and the exact distance decides.
    const double dLat = near.withinMiles / 69.0 + 1e-3;
    const double minLat = near.point.latitude - dLat, maxLat = near.point.latitude + dLat;
    QList<QPair<double, double>> lonRanges{{-180.0, 180.0}};
    // The box edge farthest from the equator has the smallest cosine, which gives the widest
    // longitude span. Near the poles the full range of longitudes is kept.
    const double cosLat = std::cos(std::max(std::abs(minLat), std::abs(maxLat)) * M_PI / 180.0);
    if (maxLat < 89.0 && minLat > -89.0 && cosLat > 0.01) {
        // At about 60 degrees the cosine is near 0.5, so the longitude span is about twice dLat.
        const double dLon = dLat / cosLat;
        const double lo = near.point.longitude - dLon, hi = near.point.longitude + dLon;
        if (dLon >= 180) {
            // the whole circle of longitude
        } else if (lo < -180) {
            // A circle that crosses the antimeridian is split in two: at -179.9 with dLon 0.3, lo
            // is -180.2, giving 179.8 to 180 and -180 to -179.6.
            lonRanges = {{lo + 360, 180.0}, {-180.0, hi}};
        } else if (hi > 180) {
            lonRanges = {{lo, 180.0}, {-180.0, hi - 360}};
        } else {
            lonRanges = {{lo, hi}};
        }
    }

    // First only positions, then the data of the records that are kept.
    struct Hit {
        qint64 id;
        double miles;
    };
    std::vector<Hit> hits;
    const QString filter = bq.equalTo.isEmpty()
                               ? QString()
                               : QStringLiteral(" AND g.record_id IN (SELECT r.id FROM records r WHERE %1)").arg(where);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Each stored box is a point, so box containment selects exactly the points inside the search
    // box.
    q.prepare(QStringLiteral("SELECT g.record_id, g.lat, g.lon FROM geo_index i JOIN geo g ON g.id = i.id "
                             "WHERE i.minLat >= ? AND i.maxLat <= ? AND i.minLon >= ? AND i.maxLon <= ? "
                             "AND g.class = ? AND g.field = ?%1")
                  .arg(filter));
    // The same prepared statement runs once per longitude range, with all its values bound again
    // before each run.
    for (const auto& [lo, hi] : lonRanges) {
        q.addBindValue(minLat);
        q.addBindValue(maxLat);
        q.addBindValue(lo);
        q.addBindValue(hi);
        q.addBindValue(bq.className);
        q.addBindValue(near.field);
        if (!bq.equalTo.isEmpty())
            for (const QVariant& b : binds) q.addBindValue(b);
        if (!q.exec()) return fail(q.lastError().text());
        while (q.next()) {
            const GeoPoint p{q.value(1).toDouble(), q.value(2).toDouble()};
            const double miles = GeoPoint::milesBetween(near.point, p);
            // The box includes corners outside the circle; the exact distance filters them out.
            if (miles <= near.withinMiles) hits.push_back({q.value(0).toLongLong(), miles});
        }
    }
    // Sorting by distance, then id, puts equal entries next to each other. A point exactly on ±180
    // can match both ranges with the same id and distance, and unique keeps one.
    std::sort(hits.begin(), hits.end(),
              [](const Hit& a, const Hit& b) { return a.miles < b.miles || (a.miles == b.miles && a.id < b.id); });
    hits.erase(std::unique(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.id == b.id; }),
               hits.end());
    if (int(hits.size()) > limit) hits.resize(limit);
    QList<qint64> ids;
    for (const Hit& h : hits) ids << h.id;
    // recordsById keeps the order of the ids it is given, so results come out nearest first.
    return recordsById(ids);
}

QList<Record> EmbeddedBackend::recordsById(const QList<qint64>& ids) const
{
    // Records are parsed once and kept: the stored ones never change, and
    // inserting clears the cache.
    QList<qint64> missing;
    for (qint64 id : ids)
        if (!m_cache.contains(id)) missing << id;
    if (!missing.isEmpty()) {
        QStringList list;
        for (qint64 id : missing) list << QString::number(id);
        QSqlQuery d(QSqlDatabase::database(m_connection));
        d.setForwardOnly(true);
        // The ids come from the database as integers and are formatted as numbers into the IN
        // list.
        if (d.exec(QStringLiteral("SELECT id, data FROM records WHERE id IN (%1)").arg(list.join(QLatin1Char(',')))))
            while (d.next())
                m_cache.insert(d.value(0).toLongLong(),
                               QJsonDocument::fromJson(d.value(1).toString().toUtf8()).object().toVariantMap());
    }
    QList<Record> out;
    out.reserve(ids.size());
    for (qint64 id : ids) {
        auto it = m_cache.constFind(id);
        // Ids with no stored record are skipped.
        if (it != m_cache.cend()) out << *it;
    }
    return out;
}

void EmbeddedBackend::query(const BackendQuery& q, QObject* context, QueryCallback done)
{
    QString error;
    // The query runs now, inside this call; only the delivery is queued, so the callback never
    // runs before query returns.
    QList<Record> records = runQuery(q, &error);
    QPointer<QObject> guard(context);
    const bool guarded = context != nullptr;
    QMetaObject::invokeMethod(
        this,
        [guard, guarded, done = std::move(done), records = std::move(records), error]() {
            // With no context the result is always delivered; with one, it is dropped once the
            // context has been destroyed.
            if (guarded && !guard) return;
            // Results and an error are never delivered together.
            if (done) done(error.isEmpty() ? records : QList<Record>{}, error);
        },
        Qt::QueuedConnection);
}

QVariant EmbeddedBackend::installationValue(const QString& key) const
{
    return m_installation.value(key);
}

void EmbeddedBackend::setInstallationValue(const QString& key, const QVariant& value)
{
    // The value can be read back at once, before it is saved.
    m_installation.insert(key, value);
    // Pending values are keyed, so several sets of one key before a save write only the last
    // value.
    m_pending.insert(key, value);
}

bool EmbeddedBackend::writePending(QString* error)
{
    if (!m_open) {
        *error = m_error.isEmpty() ? QStringLiteral("The backend store is not open.") : m_error;
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO installation(key, value) VALUES(?, ?)"));
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        q.addBindValue(it.key());
        q.addBindValue(toJsonText(it.value()));
        if (!q.exec()) {
            *error = q.lastError().text();
            // The whole batch is rolled back and m_pending is kept, so a later attempt writes
            // every value again.
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        *error = db.lastError().text();
        db.rollback();
        return false;
    }
    m_pending.clear();
    return true;
}

void EmbeddedBackend::saveInstallationInBackground(SaveCallback done)
{
    QString error;
    // The write happens now; only the callback is queued.
    const bool ok = writePending(&error);
    QMetaObject::invokeMethod(
        this,
        [done = std::move(done), ok, error] {
            if (done) done(ok, error);
        },
        Qt::QueuedConnection);
}

void EmbeddedBackend::saveInstallationEventually()
{
    QString error;
    if (writePending(&error)) {
        // Success resets the retry delay for the next failure.
        m_retryDelayMs = 500;
        return;
    }
    qCWarning(lcBackend) << "installation save deferred:" << error;
    scheduleRetry();
}

void EmbeddedBackend::scheduleRetry()
{
    if (!m_retry) {
        m_retry = new QTimer(this);
        m_retry->setSingleShot(true);
        connect(m_retry, &QTimer::timeout, this, [this] { saveInstallationEventually(); });
    }
    // Only one retry waits at a time; calls while it is waiting do not restart it.
    if (m_retry->isActive()) return;
    m_retry->start(m_retryDelayMs);
    // Successive delays are 500, 1000, 2000 ms and so on, capped at 60000 ms.
    m_retryDelayMs = std::min(m_retryDelayMs * 2, 60000);
}

Record EmbeddedBackend::currentUser() const
{
    // The id comes from meta, set up by open, so it stays the same across runs.
    return {{QStringLiteral("objectId"), m_userId}, {QStringLiteral("isAnonymous"), true}};
}

} // namespace tw
