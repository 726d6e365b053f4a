/*
 * Backs an offshore favourites list screen from the stored table. It reloads on load and after the
 * catalogue adds or closes, and maps entries to display cells. On selection it hands the zone
 * codes over before asking for the details segue. Deleting rereads the table, removes the row's
 * entry and writes the rest under kOffshoreFavsKey; closebro forwards to the delegate.
 */
#include "OffshoreFavs.h"

#include "OffshoreFavouritesStore.h"
#include "platform/AlertPresenter.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "util/Text.h"

namespace tw {

OffshoreFavs::OffshoreFavs(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

void OffshoreFavs::viewDidLoad()
{
    reload();
    // The hint alert appears only when the list is still empty after the reload.
    if (m_favs.isEmpty())
        m_platform.alerts().show(Alert{
            QStringLiteral("Offshore Zone Forecasts"),
            QStringLiteral("\nTo add an Offshore Marine Zone to your favorites list, simply tap on the map on the "
                           "previous screen.\n\nTo delete a zone, swipe left and then tap delete."),
            {QStringLiteral("OK")},
            0,
            {}});
}

void OffshoreFavs::reload()
{
    m_favs = offshoreFavourites(m_platform.defaults());
    emit changed();
}

QStringList OffshoreFavs::cells() const
{
    QStringList out;
    // Names and codes of the zone lookup's answers, kept as received, shown plain.
    for (const QStringList& e : m_favs)
        out << plainText(QStringLiteral("%1 - %2").arg(e.value(2).toUpper(), e.value(0)));
    return out;
}

QString OffshoreFavs::header() const
{
    return m_favs.isEmpty() ? QStringLiteral("First, tap the (+) button to add an Offshore Marine Zone.")
                            : QStringLiteral("Favorites");
}

void OffshoreFavs::selectRow(int row)
{
    if (row < 0 || row >= m_favs.size()) return;
    // m_zone gets the synopsis code (index 1) and m_synop the zone code (index 2), both before the
    // segue is emitted.
    m_zone = m_favs[row].value(1);
    m_synop = m_favs[row].value(2);
    emit performSegue(QStringLiteral("offshoreDetails"));
}

void OffshoreFavs::deleteRow(int row)
{
    // The stored list may have changed since it was shown (the map adds).
    m_favs = offshoreFavourites(m_platform.defaults());
    if (row < 0 || row >= m_favs.size()) return;
    const QStringList entry = m_favs[row];
    // removeAll takes out every copy equal to the row's entry, not just that row.
    m_favs.removeAll(entry);
    m_platform.defaults().setStringTable(kOffshoreFavsKey, m_favs);
    (void)m_platform.defaults().synchronize();
    emit changed();
}

void OffshoreFavs::closebro()
{
    if (delegate) delegate->offshoreFavsDidClose();
}

void OffshoreFavs::offshoreDidSelect()
{
    emit performSegue(QStringLiteral("back"));
    // Reloading after going back makes the list include the entry just appended.
    reload();
}

void OffshoreFavs::offshoreDidClose()
{
    // Closing the catalogue goes back one level, as after an addition.
    emit performSegue(QStringLiteral("back"));
    reload();
}

} // namespace tw
