#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace tw {

// The key-value store of user settings. Values are typed: boolean, integer,
// single-precision number, text, or a list of lists of texts. Writes change
// memory only; synchronize() makes them durable, and callers do so after
// every write.
class UserDefaults {
public:
    enum class Type { Absent, Bool, Integer, Float, String, StringTable };

    virtual ~UserDefaults() = default;

    [[nodiscard]] virtual QVariant value(const QString& key) const = 0;
    [[nodiscard]] virtual Type type(const QString& key) const = 0;
    [[nodiscard]] virtual QStringList keys() const = 0;
    virtual void remove(const QString& key) = 0;
    [[nodiscard]] virtual bool synchronize() = 0;

    [[nodiscard]] bool contains(const QString& key) const { return type(key) != Type::Absent; }

    // Typed reads; an absent key or another type gives the zero value.
    [[nodiscard]] bool boolValue(const QString& key) const;
    [[nodiscard]] int integerValue(const QString& key) const;
    [[nodiscard]] float floatValue(const QString& key) const;
    [[nodiscard]] QString stringValue(const QString& key) const;
    [[nodiscard]] QList<QStringList> stringTable(const QString& key) const;

    void setBool(const QString& key, bool v) { store(key, Type::Bool, v); }
    void setInteger(const QString& key, int v) { store(key, Type::Integer, v); }
    void setFloat(const QString& key, float v) { store(key, Type::Float, QVariant::fromValue(v)); }
    void setString(const QString& key, const QString& v) { store(key, Type::String, v); }
    void setStringTable(const QString& key, const QList<QStringList>& v);

    // Writes a value of whatever type it carries (bool, int, float/double,
    // string, list of lists of strings). Returns false for other types.
    bool setVariant(const QString& key, const QVariant& v);

    static QString typeName(Type t);

protected:
    virtual void store(const QString& key, Type type, const QVariant& v) = 0;
};

// Kept as one JSON file in the data directory, replaced atomically on
// synchronize() so that a kill at any moment leaves the old or the new file.
class FileUserDefaults final : public UserDefaults {
public:
    explicit FileUserDefaults(QString path);

    QVariant value(const QString& key) const override;
    Type type(const QString& key) const override;
    QStringList keys() const override;
    void remove(const QString& key) override;
    bool synchronize() override;

    // Re-reads the file, dropping unsynchronised changes.
    void reload();
    [[nodiscard]] int synchronizeCount() const { return m_syncCount; }
    [[nodiscard]] QString path() const { return m_path; }
    // Where a damaged file was moved at the last reload; empty when it was whole.
    [[nodiscard]] QString damagedCopy() const { return m_damagedCopy; }

    struct Entry {
        Type type = Type::Absent;
        QVariant value;
    };
    // The entries of a file's bytes; *damaged when anything could not be
    // read (the readable entries are still returned).
    [[nodiscard]] static QMap<QString, Entry> readEntries(const QByteArray& bytes, bool* damaged);

protected:
    void store(const QString& key, Type type, const QVariant& v) override;

private:
    QString m_path;
    QMap<QString, Entry> m_entries;
    int m_syncCount = 0;
    QString m_damagedCopy;
};

} // namespace tw
