#pragma once

#include "AlertsAnswer.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace tw {

// What the user has been told of: for each event notified, the messages
// seen of it, the level it was notified at and when it ends. Kept in a
// file of the data directory that the window and the command-line watch
// share, so an alert notifies once however often it is polled or either
// starts again.
class NotifiedAlerts {
public:
    struct Entry {
        QString eventKey;
        QStringList ids;
        int level = 0;
        QDateTime until; // invalid: not known
    };

    explicit NotifiedAlerts(QString path) : m_path(std::move(path)) {}

    // Reads the file; a missing or damaged one reads as empty.
    void load();
    // Of `active`, those to notify: new events, and events now at a higher
    // level (an advisory become a warning), each event once. Nothing is
    // marked.
    [[nodiscard]] QList<CapAlert> due(const QList<CapAlert>& active) const;
    // Of `active`, those to notify, as due() gives them; each is marked as
    // notified, and updates of known events are remembered without notifying.
    [[nodiscard]] QList<CapAlert> take(const QList<CapAlert>& active, const QDateTime& now);
    // Remembers the messages and ends of events already notified at their
    // level or higher; marks nothing new.
    void remember(const QList<CapAlert>& active, const QDateTime& now);
    // Writes the file atomically, merged with what another process wrote
    // since load(). False when it cannot be written.
    bool save(const QDateTime& now);

    [[nodiscard]] const QList<Entry>& entries() const { return m_entries; }
    [[nodiscard]] const QString& path() const { return m_path; }

private:
    [[nodiscard]] static QList<Entry> read(const QString& path);
    Entry* find(const CapAlert& alert, const QString& key);
    void forgetEnded(const QDateTime& now);

    QString m_path;
    QList<Entry> m_entries;
};

} // namespace tw
