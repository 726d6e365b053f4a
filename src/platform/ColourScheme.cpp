/*
 * Resolves the colour scheme from a session choice, then the stored choice, then "auto". Night
 * follows the desktop's dark flag only under "auto". Every change runs through update, which
 * compares the choice and the desktop flag before and after and emits changed only when one of
 * them differs.
 */
#include "ColourScheme.h"

#include "StoredKeys.h"
#include "UserDefaults.h"

#include <functional>

namespace tw {

ColourScheme::ColourScheme(UserDefaults& defaults, QObject* parent) : QObject(parent), m_defaults(defaults) {}

bool ColourScheme::isChoice(const QString& text)
{
    return text == QLatin1String(kDay) || text == QLatin1String(kNight) || text == QLatin1String(kAuto);
}

QString ColourScheme::choice() const
{
    // A session choice overrides the stored one for this run.
    if (!m_session.isEmpty()) return m_session;
    const QString stored = m_defaults.stringValue(keys::kColourScheme);
    return isChoice(stored) ? stored : QString::fromLatin1(kAuto);
}

bool ColourScheme::night() const
{
    const QString c = choice();
    return c == QLatin1String(kNight) || (c == QLatin1String(kAuto) && m_desktopDark);
}

void ColourScheme::update(const std::function<void()>& change)
{
    const QString before = choice();
    const bool wasDark = m_desktopDark;
    change();
    // Under "night", the desktop turning dark still emits changed, because desktopDark is itself a
    // notified property.
    if (choice() != before || m_desktopDark != wasDark) emit changed();
}

void ColourScheme::setChoice(const QString& choice)
{
    if (!isChoice(choice)) return;
    update([&] {
        // Dropping the session choice makes the newly stored one take effect at once.
        m_session.clear();
        m_defaults.setString(keys::kColourScheme, choice);
        (void)m_defaults.synchronize();
    });
}

void ColourScheme::setSessionChoice(const QString& choice)
{
    // Empty passes this check, so it can clear the session choice.
    if (!choice.isEmpty() && !isChoice(choice)) return;
    update([&] { m_session = choice; });
}

void ColourScheme::setDesktopDark(bool dark)
{
    update([&] { m_desktopDark = dark; });
}

} // namespace tw
