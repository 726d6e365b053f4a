/*
 * Reads a user default, and when the local store lacks it, takes the value from the backend's
 * installation record under the same key. The value is written locally and synchronised, so later
 * reads find it without the backend.
 */
#include "SettingsLookup.h"

#include "platform/Backend.h"
#include "platform/UserDefaults.h"
#include "util/Numbers.h"

namespace tw {

QVariant settingWithInstallationFallback(UserDefaults& defaults, const Backend& backend, const QString& key)
{
    if (defaults.contains(key)) return defaults.value(key);
    const QVariant remote = backend.installationValue(key);
    if (!remote.isValid() || remote.isNull()) return {};
    // Only values the user-defaults store can hold are copied.
    if (!defaults.setVariant(key, remote)) return {};
    (void)defaults.synchronize();
    // The value is read back rather than `remote` returned, so the caller gets the stored form: a
    // double, for instance, comes back as the float setVariant kept.
    return defaults.value(key);
}

int counterWithInstallationFallback(UserDefaults& defaults, const Backend& backend, const QString& key)
{
    const int local = defaults.integerValue(key);
    if (local != 0) return local;
    bool ok = false;
    const double stored = backend.installationValue(key).toDouble(&ok);
    const auto remoteValue = ok ? intFrom(stored) : std::nullopt;
    const int remote = remoteValue.value_or(0);
    if (remote == 0) return 0;
    defaults.setInteger(key, remote);
    (void)defaults.synchronize();
    return remote;
}

} // namespace tw
