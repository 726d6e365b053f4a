#pragma once

#include <QString>
#include <QVariant>

namespace tw {

class UserDefaults;
class Backend;

// A user default that is missing locally is taken from the installation
// record under the same key, written back locally and synchronised.
// Returns the value, or an invalid QVariant when neither store has one.
QVariant settingWithInstallationFallback(UserDefaults& defaults, const Backend& backend, const QString& key);

// The numeric form used by the launch counters: a stored 0 counts as absent
// on both sides. Returns the counter value (0 when neither has one).
int counterWithInstallationFallback(UserDefaults& defaults, const Backend& backend, const QString& key);

} // namespace tw
