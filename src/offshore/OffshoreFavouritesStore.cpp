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
    QList<QStringList> favs = offshoreFavourites(defaults);
    const bool added = !favs.contains(entry);
    if (added) favs.append(entry);
    defaults.setStringTable(keys::kOffshoreFavourites, favs);
    (void)defaults.synchronize();
    return added;
}

} // namespace tw
