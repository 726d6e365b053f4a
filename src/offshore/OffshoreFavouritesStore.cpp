/*
 * Reads and writes the offshore favourites as one string table under keys::kOffshoreFavourites.
 * Each call rereads the stored table, so no copy is held here.
 */
#include "OffshoreFavouritesStore.h"

#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"

namespace tw {

QList<QStringList> offshoreFavourites(const UserDefaults& defaults)
{
    return defaults.stringTable(keys::kOffshoreFavourites);
}

bool containsOffshoreFavourite(const UserDefaults& defaults, const QStringList& entry)
{
    return offshoreFavourites(defaults).contains(entry);
}

bool appendOffshoreFavourite(UserDefaults& defaults, const QStringList& entry)
{
    QList<QStringList> favourites = offshoreFavourites(defaults);
    const bool added = !favourites.contains(entry);
    if (added) favourites.append(entry);
    // The table is written back even when nothing was added.
    defaults.setStringTable(keys::kOffshoreFavourites, favourites);
    (void)defaults.synchronize();
    return added;
}

} // namespace tw
