#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

namespace tw {

// One service answer kept on disk: the last good one of its request.
struct KeptAnswer {
    QString url; // the request's, as sent
    int status = 200;
    QByteArray body;         // decoded
    qint64 totalSize = -1;   // as HttpResponse::totalSize
    bool compressed = false; // as HttpResponse::compressed
    QByteArray etag;
    QByteArray lastModified;
    QDateTime fetchedAt; // when the service last gave or confirmed it (UTC)
};

// The last good answer of each kept request, in a folder of its own, one
// file per request. Files are replaced whole (written aside, then renamed),
// so a process killed while writing leaves the previous answer or none,
// never half of one; a file that does not read back whole is ignored. The
// folder stays under `maxBytes`: the answers least recently written go first.
class AnswerCache {
public:
    explicit AnswerCache(QString folder, qint64 maxBytes = kDefaultMaxBytes);

    [[nodiscard]] std::optional<KeptAnswer> find(const QString& key) const;
    // Replaces the answer of `key`; false when it could not be written (it
    // is then not kept, and the previous one stays).
    bool store(const QString& key, const KeptAnswer& answer);

    [[nodiscard]] qint64 totalBytes();
    [[nodiscard]] QString folder() const { return m_folder; }

    static constexpr qint64 kDefaultMaxBytes = 20 * 1024 * 1024;

    // The on-disk form, exposed for tests: a version line, the checksum of
    // all that follows, a header line of JSON, then the body.
    [[nodiscard]] static QByteArray encode(const QString& key, const KeptAnswer& answer);
    [[nodiscard]] static std::optional<KeptAnswer> decode(const QString& key, const QByteArray& file);

private:
    struct Entry {
        qint64 bytes = 0;
        qint64 written = 0; // ms since the epoch, strictly rising within a run
    };
    [[nodiscard]] QString pathFor(const QString& key) const;
    void loadIndex();
    void trim(const QString& keepFile);

    QString m_folder;
    qint64 m_maxBytes;
    bool m_indexed = false;
    QHash<QString, Entry> m_index; // by file name
    qint64 m_lastWritten = 0;
};

} // namespace tw
