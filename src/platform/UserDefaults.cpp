/*
 * Implements the typed reads and the variant write shared by every UserDefaults store, plus the
 * store kept in one JSON file. Each entry keeps its Type beside its QVariant. Typed reads give
 * zero values on a type mismatch, and setVariant maps Qt types onto the five stored types,
 * refusing what does not fit. FileUserDefaults holds its entries in memory and reads them from a
 * JSON object of {"type", "value"} members on construction or reload(). When the file is damaged
 * it keeps the readable entries and moves the file aside. synchronize() writes the whole map back
 * through QSaveFile.
 */
#include "UserDefaults.h"

#include "JsonSalvage.h"
#include "Log.h"
#include "util/Numbers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace tw {

bool UserDefaults::boolValue(const QString& key) const
{
    // Only a stored boolean counts: an integer 1 or the text "true" reads as false.
    return type(key) == Type::Bool && value(key).toBool();
}

int UserDefaults::integerValue(const QString& key) const
{
    switch (type(key)) {
    case Type::Integer:
        return value(key).toInt();
    case Type::Float: {
        // A float past the integer range stops at its end.
        const float f = value(key).toFloat();
        // NaN has no integer, so it gives 0. For example 3e9 gives INT_MAX, and -2.7 truncates
        // toward zero to -2.
        if (std::isnan(f)) return 0;
        if (f >= float(INT_MAX)) return INT_MAX;
        if (f <= float(INT_MIN)) return INT_MIN;
        return int(f);
    }
    case Type::Bool:
        // A boolean reads as 1 or 0.
        return value(key).toBool() ? 1 : 0;
    default:
        return 0;
    }
}

float UserDefaults::floatValue(const QString& key) const
{
    switch (type(key)) {
    case Type::Float:
        return value(key).toFloat();
    case Type::Integer:
        // Integers above 2^24 lose precision: 16777217 reads as 16777216.
        return float(value(key).toInt());
    default:
        return 0.0f;
    }
}

QString UserDefaults::stringValue(const QString& key) const
{
    return type(key) == Type::String ? value(key).toString() : QString();
}

QList<QStringList> UserDefaults::stringTable(const QString& key) const
{
    if (type(key) != Type::StringTable) return {};
    return value(key).value<QList<QStringList>>();
}

void UserDefaults::setStringTable(const QString& key, const QList<QStringList>& v)
{
    store(key, Type::StringTable, QVariant::fromValue(v));
}

bool UserDefaults::setVariant(const QString& key, const QVariant& v)
{
    // Scalar types are matched by exact typeId, so a QString holding "5" is stored as text, and a
    // double is narrowed only through floatFrom.
    switch (v.typeId()) {
    case QMetaType::Bool:
        setBool(key, v.toBool());
        return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        // Only what an integer of the store can hold.
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        // For example a UInt of 3000000000 gives n above INT_MAX and is refused. The ULongLong
        // test compares the unsigned value itself, not only its signed reading.
        if (!ok || n < INT_MIN || n > INT_MAX ||
            (v.typeId() == QMetaType::ULongLong && v.toULongLong() > quint64(INT_MAX)))
            return false;
        setInteger(key, int(n));
        return true;
    }
    case QMetaType::Float:
        setFloat(key, v.toFloat());
        return true;
    case QMetaType::Double: {
        const auto f = floatFrom(v.toDouble());
        if (!f) return false; // past what a single-precision number holds
        setFloat(key, *f);
        return true;
    }
    case QMetaType::QString:
        setString(key, v.toString());
        return true;
    default:
        break;
    }
    // Anything else that converts to a list is read as a table: each row must be a list or string
    // list, and each cell a string. One wrong row or cell refuses the whole value and stores
    // nothing, so a flat QStringList with any entry is refused, while an empty list stores an
    // empty table.
    if (v.canConvert<QVariantList>() && v.typeId() != QMetaType::QString) {
        QList<QStringList> table;
        for (const QVariant& row : v.toList()) {
            if (row.typeId() != QMetaType::QVariantList && row.typeId() != QMetaType::QStringList) return false;
            QStringList cells;
            for (const QVariant& cell : row.toList()) {
                if (cell.typeId() != QMetaType::QString) return false;
                cells << cell.toString();
            }
            table << cells;
        }
        setStringTable(key, table);
        return true;
    }
    return false;
}

QString UserDefaults::typeName(Type t)
{
    switch (t) {
    case Type::Bool:
        return QStringLiteral("boolean");
    case Type::Integer:
        return QStringLiteral("integer");
    case Type::Float:
        return QStringLiteral("float");
    case Type::String:
        return QStringLiteral("string");
    case Type::StringTable:
        return QStringLiteral("stringTable");
    case Type::Absent:
        break;
    }
    // Absent and any value outside the enum give "absent".
    return QStringLiteral("absent");
}

namespace {

UserDefaults::Type typeFromName(const QString& name)
{
    // The reverse of typeName, by trying each storable type. An unknown or missing name, "absent"
    // included, gives Absent, which readEntries counts as damage.
    for (auto t : {UserDefaults::Type::Bool, UserDefaults::Type::Integer, UserDefaults::Type::Float,
                   UserDefaults::Type::String, UserDefaults::Type::StringTable})
        if (UserDefaults::typeName(t) == name) return t;
    return UserDefaults::Type::Absent;
}

QJsonValue toJson(UserDefaults::Type t, const QVariant& v)
{
    // The inverse of fromJson. A float is widened to double for JSON, so 0.1f is written as
    // 0.10000000149011612 and reads back as the same float.
    switch (t) {
    case UserDefaults::Type::Bool:
        return v.toBool();
    case UserDefaults::Type::Integer:
        return v.toInt();
    case UserDefaults::Type::Float:
        return double(v.toFloat());
    case UserDefaults::Type::String:
        return v.toString();
    case UserDefaults::Type::StringTable: {
        QJsonArray rows;
        for (const QStringList& row : v.value<QList<QStringList>>()) rows.append(QJsonArray::fromStringList(row));
        return rows;
    }
    case UserDefaults::Type::Absent:
        break;
    }
    return {};
}

// Returns an invalid QVariant when the stored value does not fit its type.
QVariant fromJson(UserDefaults::Type t, const QJsonValue& j)
{
    switch (t) {
    case UserDefaults::Type::Bool:
        return j.isBool() ? QVariant(j.toBool()) : QVariant();
    case UserDefaults::Type::Integer: {
        if (!j.isDouble()) return {};
        // The number must pass exactInteger and fit in int: 3000000000 fails the range test, and
        // the entry is dropped as damaged.
        const auto n = exactInteger(j.toDouble());
        if (!n || *n < INT_MIN || *n > INT_MAX) return {};
        return QVariant(int(*n));
    }
    case UserDefaults::Type::Float: {
        // A number floatFrom refuses, or a non-number, makes the entry unreadable.
        const auto f = j.isDouble() ? floatFrom(j.toDouble()) : std::nullopt;
        return f ? QVariant::fromValue(*f) : QVariant();
    }
    case UserDefaults::Type::String:
        return j.isString() ? QVariant(j.toString()) : QVariant();
    case UserDefaults::Type::StringTable: {
        // Any row that is not an array, or any cell that is not a string, rejects the whole table,
        // not just that row.
        if (!j.isArray()) return {};
        QList<QStringList> table;
        for (const QJsonValue& row : j.toArray()) {
            if (!row.isArray()) return {};
            QStringList cells;
            for (const QJsonValue& c : row.toArray()) {
                if (!c.isString()) return {};
                cells << c.toString();
            }
            table << cells;
        }
        return QVariant::fromValue(table);
    }
    case UserDefaults::Type::Absent:
        break;
    }
    return {};
}

} // namespace

FileUserDefaults::FileUserDefaults(QString path) : m_path(std::move(path))
{
    // Loads at once, so the store is ready for reads right after construction.
    reload();
}

QMap<QString, FileUserDefaults::Entry> FileUserDefaults::readEntries(const QByteArray& bytes, bool* damaged)
{
    QMap<QString, Entry> entries;
    *damaged = false;
    // An empty or blank file holds no entries and is not damaged.
    if (bytes.trimmed().isEmpty()) return entries;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // A damaged file gives up only what is damaged: every whole entry is kept.
    *damaged = !doc.isObject();
    // When the bytes are not a JSON object, salvageJsonObjectMembers supplies whatever members it
    // can recover.
    const QJsonObject obj = *damaged ? salvageJsonObjectMembers(bytes) : doc.object();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        // A member that is not an object gives an empty object with no type name, so it becomes
        // Absent and is dropped as damage.
        const QJsonObject e = it.value().toObject();
        const Type t = typeFromName(e.value(QLatin1String("type")).toString());
        const QVariant v = fromJson(t, e.value(QLatin1String("value")));
        if (t != Type::Absent && v.isValid())
            entries.insert(it.key(), Entry{t, v});
        else
            *damaged = true;
    }
    return entries;
}

void FileUserDefaults::reload()
{
    m_entries.clear();
    m_damagedCopy.clear();
    QFile f(m_path);
    // A missing or unreadable file leaves the store empty and not marked damaged; the first
    // synchronize() creates it.
    if (!f.open(QIODevice::ReadOnly)) return;
    // A file an earlier version left readable by others is closed now.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray bytes = f.readAll();
    f.close();
    bool damaged = false;
    m_entries = readEntries(bytes, &damaged);
    if (!damaged) return;

    // The damaged file is kept aside, never overwritten, and the entries that
    // could be read are written at once.
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The name carries the UTC time to the second. A second damaged file in the same second
    // becomes PATH.corrupt-STAMP-2, then -3, so no earlier copy is written over.
    QString aside = m_path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFile::exists(aside); ++n) aside = m_path + QStringLiteral(".corrupt-%1-%2").arg(stamp).arg(n);
    // If the rename fails, m_damagedCopy stays empty and nothing is rewritten here, so the damaged
    // file is left as it was.
    if (QFile::rename(m_path, aside)) m_damagedCopy = aside;
    qCWarning(lcStorage, "the settings file %s was damaged: kept %d readable entries, moved the file to %s",
              qPrintable(m_path), int(m_entries.size()),
              qPrintable(m_damagedCopy.isEmpty() ? QStringLiteral("(not moved)") : m_damagedCopy));
    // Writes the salvaged entries into a fresh file at the original path.
    if (!m_damagedCopy.isEmpty()) (void)synchronize();
}

QVariant FileUserDefaults::value(const QString& key) const
{
    // A missing key gives a default Entry: an invalid QVariant here, and Absent from type().
    return m_entries.value(key).value;
}

UserDefaults::Type FileUserDefaults::type(const QString& key) const
{
    return m_entries.value(key).type;
}

QStringList FileUserDefaults::keys() const
{
    return m_entries.keys();
}

void FileUserDefaults::remove(const QString& key)
{
    // Like every write, this changes memory only until synchronize().
    m_entries.remove(key);
}

void FileUserDefaults::store(const QString& key, Type type, const QVariant& v)
{
    m_entries.insert(key, Entry{type, v});
}

bool FileUserDefaults::synchronize()
{
    // Counts every attempt, failed ones included.
    ++m_syncCount;
    QJsonObject obj;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        QJsonObject e;
        e.insert(QStringLiteral("type"), typeName(it->type));
        e.insert(QStringLiteral("value"), toJson(it->type, it->value));
        obj.insert(it.key(), e);
    }
    // The parent directory is made first, so the first write on a new installation can open the
    // file.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // QSaveFile writes a temporary file, flushes it and renames it over the
    // old one: a reader sees either the previous or the new content.
    QSaveFile f(m_path);
    // On failure the old file and the entries in memory are left as they were, and false tells the
    // caller nothing was made durable.
    if (!f.open(QIODevice::WriteOnly)) return false;
    // Its owner's alone, before anything is written.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.write(QJsonDocument(obj).toJson(QJsonDocument::Indented));
    // commit() replaces the file only if every write succeeded; otherwise the old content stays
    // and false is returned.
    return f.commit();
}

} // namespace tw
