#pragma once

#include <QList>
#include <QStringList>

namespace tw {

class UserDefaults;

// The offshore favourites: entries of three texts (zone name, synopsis code,
// zone code), oldest first, under one user-defaults key
// (keys::kOffshoreFavourites) shared by every writer.
[[nodiscard]] QList<QStringList> offshoreFavourites(const UserDefaults& defaults);
[[nodiscard]] bool containsOffshoreFavourite(const UserDefaults& defaults, const QStringList& entry);
// Appends `entry` unless an equal one (same three texts) is there, writes
// the list back and synchronises. True when it was added.
bool appendOffshoreFavourite(UserDefaults& defaults, const QStringList& entry);

} // namespace tw
