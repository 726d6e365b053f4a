/*
 * Works out the watched marine zones from three places: the last point's zone in the user
 * defaults, the offshore favourites, and the zones the user added. The user's on/off and added
 * choices are stored as string rows; each change reads them all, edits them and rewrites the whole
 * table. all() lists the zones in that order, each code once, and codes() keeps only the known
 * zones switched on.
 */
#include "WatchedZones.h"

#include "offshore/OffshoreFavouritesStore.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"
#include "zones/MarineZoneList.h"

#include <QRegularExpression>

namespace tw {

namespace {
// Stored words: a third column other than "added" reads as not added, and a fourth column other
// than "off" reads as on.
const QString kAdded = QStringLiteral("added");
const QString kOff = QStringLiteral("off");
} // namespace

bool WatchedZones::isZoneCode(const QString& code)
{
    // Anchored and capitals only, so "ANZ650" matches while "anz650" and "AN650" do not;
    // zoneCode() raises the case first.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z]{2}Z[0-9]{3}$"));
    return pattern.match(code).hasMatch();
}

QString WatchedZones::zoneCode(const QString& text)
{
    // " anz650 " gives "ANZ650"; anything else gives an empty string.
    const QString code = text.trimmed().toUpper();
    return isZoneCode(code) ? code : QString();
}

QList<WatchedZones::Choice> WatchedZones::choices() const
{
    QList<Choice> out;
    // Rows with a bad code are skipped; missing columns read as empty strings, so a short row
    // counts as not added and on.
    for (const QStringList& row : m_defaults.stringTable(keys::kWatchedZones)) {
        const QString code = zoneCode(row.value(0));
        if (code.isEmpty()) continue;
        out.append({code, row.value(1), row.value(2) == kAdded, row.value(3) != kOff});
    }
    return out;
}

void WatchedZones::store(const QList<Choice>& choices)
{
    QList<QStringList> rows;
    for (const Choice& c : choices)
        rows.append({c.code, c.name, c.added ? kAdded : QString(), c.on ? QStringLiteral("on") : kOff});
    m_defaults.setStringTable(keys::kWatchedZones, rows);
    (void)m_defaults.synchronize();
}

QList<WatchedZone> WatchedZones::all() const
{
    const QList<Choice> chosen = choices();
    QList<WatchedZone> out;
    // The first source that gives a code wins, so a favourite in the last point's zone is listed
    // once, with the LastPoint origin.
    auto put = [&](const QString& rawCode, QString name, WatchedZone::Origin origin) {
        const QString code = zoneCode(rawCode);
        if (code.isEmpty()) return;
        for (const WatchedZone& z : out)
            if (z.code == code) return;
        bool on = true;
        bool added = false;
        // If several rows share a code, the last one sets on and added, while the name comes from
        // the first non-empty one.
        for (const Choice& c : chosen) {
            if (c.code != code) continue;
            on = c.on;
            added = c.added;
            if (name.isEmpty()) name = c.name;
        }
        // The last point's zone and the favourites come from the services
        // and the catalogue; only a zone added by hand can be one not known.
        const auto zone = findMarineZone(code);
        // The name comes from the caller (the favourite's), then the stored row, then the
        // catalogue.
        if (name.isEmpty() && zone) name = zone->name;
        // Only an added zone missing from the catalogue is marked unknown.
        out.append({code, name, origin, on, added, origin != WatchedZone::Origin::Added || zone.has_value()});
    };
    put(m_defaults.stringValue(keys::kZone), {}, WatchedZone::Origin::LastPoint);
    for (const QStringList& f : offshoreFavourites(m_defaults))
        put(f.value(2), f.value(0), WatchedZone::Origin::Favourite);
    // Rows that are not added list nothing themselves; they only switch zones that another source
    // gives.
    for (const Choice& c : chosen)
        if (c.added) put(c.code, c.name, WatchedZone::Origin::Added);
    return out;
}

QStringList WatchedZones::codes() const
{
    QStringList out;
    for (const WatchedZone& z : all())
        if (z.on && z.known) out << z.code;
    return out;
}

bool WatchedZones::setOn(const QString& rawCode, bool on)
{
    const QString code = zoneCode(rawCode);
    QString name;
    bool known = false;
    for (const WatchedZone& z : all()) {
        if (z.code != code) continue;
        known = true;
        name = z.name;
    }
    // A code not currently listed, such as a favourite since removed, is refused.
    if (!known) return false;
    QList<Choice> chosen = choices();
    for (Choice& c : chosen) {
        if (c.code != code) continue;
        c.on = on;
        store(chosen);
        return true;
    }
    // The first switch of a zone that was not added writes a new row that is not marked added.
    chosen.append({code, name, false, on});
    store(chosen);
    return true;
}

bool WatchedZones::add(const QString& rawCode, const QString& name)
{
    const QString code = zoneCode(rawCode);
    // A zone typed in must be one the application knows; the last point's
    // zone, which the service gave, can always be kept.
    if (code.isEmpty()) return false;
    // The code must be in the catalogue or be the current last point's zone.
    if (!findMarineZone(code) && code != zoneCode(m_defaults.stringValue(keys::kZone))) return false;
    QList<Choice> chosen = choices();
    for (Choice& c : chosen) {
        if (c.code != code) continue;
        // An existing row, such as one setOn() wrote, becomes added and on; its name changes only
        // when one is given.
        c.added = true;
        c.on = true;
        if (!name.isEmpty()) c.name = name;
        store(chosen);
        return true;
    }
    chosen.append({code, name, true, true});
    store(chosen);
    return true;
}

bool WatchedZones::remove(const QString& rawCode)
{
    const QString code = zoneCode(rawCode);
    QList<Choice> chosen = choices();
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        // Only added rows can be removed. The whole row goes, on/off choice included, so a zone
        // that the last point or a favourite also gives is listed as on again.
        if (chosen[i].code != code || !chosen[i].added) continue;
        chosen.removeAt(i);
        store(chosen);
        return true;
    }
    return false;
}

} // namespace tw
