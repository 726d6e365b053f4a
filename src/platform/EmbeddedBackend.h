#pragma once

#include "Backend.h"

#include <QHash>
#include <QMap>
#include <QSqlDatabase>

class QTimer;

namespace tw {

// The default backend: a SQLite file in the data directory, created and
// seeded from the seed files built into the program. Queries are answered
// from the local file; results are still delivered later, on the main thread.
class EmbeddedBackend final : public Backend {
    Q_OBJECT
public:
    // `seedDir` holds one <Class>.json per operator class; empty means the
    // seed built into the program.
    explicit EmbeddedBackend(const QString& databasePath, const QString& seedDir = {}, QObject* parent = nullptr);
    ~EmbeddedBackend() override;

    // When open() reads the whole file for damage (SQLite's quick check,
    // which takes time in proportion to the file's size).
    enum class DamageCheck {
        EveryOpen,
        // Only when the last process to use the store ended without closing
        // it (or another one has it open right now).
        AfterUncleanClose,
    };
    void setDamageCheck(DamageCheck check) { m_damageCheck = check; }

    // Opens (and on first use creates and seeds) the store. On failure the
    // backend still answers: queries report the error, the installation
    // record is empty.
    bool open();
    [[nodiscard]] QString lastError() const { return m_error; }

    QVariant installationValue(const QString& key) const override;
    void setInstallationValue(const QString& key, const QVariant& value) override;
    void saveInstallationInBackground(SaveCallback done = {}) override;
    void saveInstallationEventually() override;
    Record currentUser() const override;
    void query(const BackendQuery& q, QObject* context, QueryCallback done) override;

    // The query itself, answered at once (the CLI and the benchmark use it).
    [[nodiscard]] QList<Record> runQuery(const BackendQuery& q, QString* error) const;

    // Adds operator records (tests and tools; the seed uses the same path).
    bool insertRecords(const QString& className, const QList<Record>& records, QString* error);
    // Replaces every record of a class, in one transaction.
    bool replaceRecords(const QString& className, const QList<Record>& records, QString* error);

    [[nodiscard]] int pendingInstallationKeys() const { return int(m_pending.size()); }
    // Where a damaged store was moved at open; empty when it was whole.
    [[nodiscard]] QString damagedCopy() const { return m_damagedCopy; }
    // Whether open() read the whole file for damage.
    [[nodiscard]] bool damageChecked() const { return m_damageChecked; }

private:
    bool openConnection();
    void closeConnection();
    bool isIntact();
    [[nodiscard]] bool leftOpen() const;
    bool rebuildDamagedStore();
    bool moveDamagedAside(int keptValues);
    QList<QPair<QString, QString>> readableInstallationRows();
    bool createSchema();
    bool seedIfNeeded();
    bool deleteClass(const QString& className);
    bool writePending(QString* error);
    [[nodiscard]] QList<Record> recordsById(const QList<qint64>& ids) const;
    void scheduleRetry();

    QString m_path;
    QString m_seedDir;
    QString m_connection;
    QString m_error;
    QString m_damagedCopy;
    bool m_open = false;
    DamageCheck m_damageCheck = DamageCheck::EveryOpen;
    bool m_damageChecked = false;
    QMap<QString, QVariant> m_installation; // stored values merged with pending ones
    QMap<QString, QVariant> m_pending;      // set but not yet stored
    QString m_userId;
    mutable QHash<qint64, Record> m_cache;
    QTimer* m_retry = nullptr;
    int m_retryDelayMs = 500;
};

} // namespace tw
