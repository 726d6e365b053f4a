#include "MarineZoneList.h"

#include "ZoneTables.h"

#include <QFile>
#include <QHash>

namespace tw {

namespace {
// The built-in list: a line per zone, its code and its name between tabs.
QHash<QString, QString> readList()
{
    QHash<QString, QString> out;
    QFile f(QStringLiteral(":/zones/marine-zones.tsv"));
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab != 6) continue;
        out.insert(QString::fromLatin1(line.left(tab)), QString::fromUtf8(line.mid(tab + 1)).trimmed());
    }
    return out;
}
} // namespace

std::optional<MarineZone> findMarineZone(const QString& code)
{
    const QString upper = code.trimmed().toUpper();
    // The application's own offshore table first: its names are the catalogue's.
    if (const auto offshore = findOffshoreZone(upper)) return MarineZone{upper, offshore->name};
    static const QHash<QString, QString> list = readList();
    const auto it = list.constFind(upper);
    if (it == list.constEnd()) return std::nullopt;
    return MarineZone{upper, it.value()};
}

} // namespace tw
