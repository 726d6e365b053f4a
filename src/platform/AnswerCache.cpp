/*
 * Keeps one file per cache key in a folder and holds the folder under a byte limit. store encodes
 * an answer as a version line, an eight-digit hex CRC-32 of everything after it, a compact JSON
 * header line and the raw body, then writes it through QSaveFile. It then records the file's size
 * and a write stamp in an in-memory index and trims the oldest files. find reads a file back, and
 * decode accepts it only when the version line, checksum, key, body size, fetch time and a 2xx
 * status all check out. The index is built from the folder on the first store or totalBytes and is
 * not rescanned afterwards.
 */
#include "AnswerCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <zlib.h>

namespace tw {

namespace {
// decode rejects any file that does not begin with exactly these bytes, so a changed layout gets a
// new line here.
constexpr char kMagic[] = "tidewren-kept 2\n";
const QString kSuffix = QStringLiteral(".kept");

quint32 crcOf(const QByteArray& bytes)
{
    // crc32 with a null buffer returns the starting value of the checksum; each later call
    // continues from the value passed in.
    uLong crc = crc32(0L, Z_NULL, 0);
    // zlib takes lengths as uInt: feed the body in pieces.
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // Each piece is at most 1 << 30 bytes, so it fits uInt; a 1.5 GiB body takes one call of 1
        // GiB and one of 0.5 GiB.
        const uInt n = uInt(std::min<qsizetype>(left, 1 << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(p), n);
        p += n;
        left -= n;
    }
    return quint32(crc);
}
} // namespace

AnswerCache::AnswerCache(QString folder, qint64 maxBytes) : m_folder(std::move(folder)), m_maxBytes(maxBytes) {}

QString AnswerCache::pathFor(const QString& key) const
{
    // Hashing maps a key of any length or characters to a 40-character hex file name; two keys
    // that share a name are told apart by decode's key check.
    const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return m_folder + QLatin1Char('/') + QString::fromLatin1(hash) + kSuffix;
}

QByteArray AnswerCache::encode(const QString& key, const KeptAnswer& a)
{
    // Sizes go in as doubles because JSON numbers are doubles; they stay exact up to 2^53 bytes.
    const QJsonObject header{
        {"key", key},
        {"url", a.url},
        {"status", a.status},
        {"totalSize", double(a.totalSize)},
        {"compressed", a.compressed},
        {"etag", QString::fromLatin1(a.etag)},
        {"lastModified", QString::fromLatin1(a.lastModified)},
        {"fetchedAt", a.fetchedAt.toUTC().toString(Qt::ISODateWithMs)},
        {"size", double(a.body.size())},
    };
    // The checksum covers the header as well as the body: a changed fetch
    // time or validator is as damaged as a changed body.
    const QByteArray rest = QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n' + a.body;
    // The CRC is lowercase hex padded to eight digits, e.g. 0x1a2b becomes "00001a2b", which is
    // the fixed-width field decode reads back.
    return QByteArray(kMagic) + QByteArray::number(crcOf(rest), 16).rightJustified(8, '0') + '\n' + rest;
}

std::optional<KeptAnswer> AnswerCache::decode(const QString& key, const QByteArray& file)
{
    // (Files of an earlier layout start otherwise: they are no answer.)
    const QByteArray magic(kMagic);
    if (!file.startsWith(magic)) return std::nullopt;
    // The magic line is 16 bytes, so the hex digits occupy bytes 16 to 23 and the newline must sit
    // at byte 24.
    const qsizetype crcEnd = magic.size() + 8;
    if (file.size() <= crcEnd || file.at(crcEnd) != '\n') return std::nullopt;
    const QByteArray crcText = file.mid(magic.size(), 8);
    bool hex = true;
    // Only lowercase hex, as encode writes it, is accepted; toUInt by itself would also take forms
    // encode never produces.
    for (const char c : crcText) hex = hex && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
    const QByteArray rest = file.mid(crcEnd + 1);
    if (!hex || crcText.toUInt(nullptr, 16) != crcOf(rest)) return std::nullopt;
    const qsizetype end = rest.indexOf('\n');
    if (end < 0) return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(rest.left(end), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject h = doc.object();
    // (Another key under the same name is a hash collision: not ours.)
    if (h.value("key").toString() != key) return std::nullopt;
    KeptAnswer a;
    a.body = rest.mid(end + 1);
    // A missing size reads as -1 and never equals a body's size, so such a header is rejected.
    if (h.value("size").toDouble(-1) != double(a.body.size())) return std::nullopt;
    a.url = h.value("url").toString();
    a.status = h.value("status").toInt();
    // A missing totalSize becomes -1, the struct's default.
    a.totalSize = qint64(h.value("totalSize").toDouble(-1));
    a.compressed = h.value("compressed").toBool(); // (absent from answers kept before it was)
    a.etag = h.value("etag").toString().toLatin1();
    a.lastModified = h.value("lastModified").toString().toLatin1();
    a.fetchedAt = QDateTime::fromString(h.value("fetchedAt").toString(), Qt::ISODateWithMs);
    // A missing status reads as 0 and an unparsable fetch time is invalid; either one rejects the
    // file, as does any non-2xx status.
    if (!a.fetchedAt.isValid() || a.status < 200 || a.status >= 300) return std::nullopt;
    return a;
}

std::optional<KeptAnswer> AnswerCache::find(const QString& key) const
{
    QFile f(pathFor(key));
    // A missing or unreadable file reads the same as no answer.
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return decode(key, f.readAll());
}

bool AnswerCache::store(const QString& key, const KeptAnswer& answer)
{
    const QByteArray bytes = encode(key, answer);
    // One answer larger than the whole folder is not kept at all.
    if (bytes.size() > m_maxBytes) return false;
    // The index must hold the files already on disk before this one is added, or trim would
    // undercount the folder.
    loadIndex();
    QDir().mkpath(m_folder);
    const QString path = pathFor(key);
    QSaveFile f(path);
    // On any failure here the target file and the index are left as they were.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) return false;
    // Stamps rise strictly even when two writes fall in the same millisecond: with the clock at
    // 1000 and the last stamp at 1000, this write gets 1001, so trim's order is the write order.
    m_lastWritten = std::max(QDateTime::currentMSecsSinceEpoch(), m_lastWritten + 1);
    m_index.insert(QFileInfo(path).fileName(), Entry{bytes.size(), m_lastWritten});
    // The file just written is exempt, so trimming never removes the answer that was just stored.
    trim(QFileInfo(path).fileName());
    return true;
}

qint64 AnswerCache::totalBytes()
{
    loadIndex();
    qint64 total = 0;
    for (const Entry& e : std::as_const(m_index)) total += e.bytes;
    return total;
}

void AnswerCache::loadIndex()
{
    // Runs once per object; files that other processes add later are not counted.
    if (m_indexed) return;
    m_indexed = true;
    QDir dir(m_folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
        if (!info.fileName().endsWith(kSuffix)) {
            // What a write killed part-way left beside the answers.
            QFile::remove(info.filePath());
            continue;
        }
        // Files from earlier runs take their modification time as the write stamp, so they sort by
        // age with one another and normally before this run's writes.
        m_index.insert(info.fileName(), Entry{info.size(), info.lastModified().toMSecsSinceEpoch()});
    }
}

// Removes files from the oldest stamp upward until the total fits. With a limit of 100, A (40
// bytes), B (40) and a new C (50) total 130; removing A leaves 90 and stops.
void AnswerCache::trim(const QString& keepFile)
{
    qint64 total = totalBytes();
    if (total <= m_maxBytes) return;
    QList<QString> names = m_index.keys();
    std::sort(names.begin(), names.end(), [this](const QString& a, const QString& b) {
        return m_index.value(a).written < m_index.value(b).written;
    });
    for (const QString& name : names) {
        if (total <= m_maxBytes) break;
        if (name == keepFile) continue;
        QFile::remove(m_folder + QLatin1Char('/') + name);
        // The entry leaves the index, and its size leaves the running total, together with the
        // file.
        total -= m_index.take(name).bytes;
    }
}

} // namespace tw
