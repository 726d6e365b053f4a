/*
 * Keeps a copy of the stored offshore favourites for the list screen. It rereads the copy on load,
 * after the catalogue adds or closes, and before a delete. Selecting a row copies its codes into
 * the delegate fields the forecast view reads, then asks for the details segue. Deleting rewrites
 * the stored list.
 */
#include "OffshoreFavourites.h"

#include "OffshoreFavouritesStore.h"
#include "platform/AlertPresenter.h"
#include "platform/Platform.h"
#include "platform/StoredKeys.h"
#include "platform/UserDefaults.h"
#include "util/Text.h"

namespace tw {

OffshoreFavourites::OffshoreFavourites(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

void OffshoreFavourites::viewDidLoad()
{
    reload();
    if (m_favourites.isEmpty())
        m_platform.alerts().show(Alert{
            QStringLiteral("Offshore Zone Forecasts"),
            QStringLiteral("\nTo add an Offshore Marine Zone to your favorites list, simply tap on the map on the "
                           "previous screen.\n\nTo delete a zone, swipe left and then tap delete."),
            {QStringLiteral("OK")},
            0,
            {}});
}

void OffshoreFavourites::reload()
{
    m_favourites = offshoreFavourites(m_platform.defaults());
    emit changed();
}

// Each entry {name, synopsis code, zone code} shows as "ZONE CODE - name", so {"Gulf", "S1",
// "gmz001"} gives "GMZ001 - Gulf". value() yields empty text for a short entry.
QStringList OffshoreFavourites::cells() const
{
    QStringList out;
    // Names and codes of the zone lookup's answers, kept as received, shown plain.
    for (const QStringList& e : m_favourites)
        out << plainText(QStringLiteral("%1 - %2").arg(e.value(2).toUpper(), e.value(0)));
    return out;
}

QString OffshoreFavourites::header() const
{
    return m_favourites.isEmpty() ? QStringLiteral("First, tap the (+) button to add an Offshore Marine Zone.")
                                  : QStringLiteral("Favorites");
}

void OffshoreFavourites::selectRow(int row)
{
    if (row < 0 || row >= m_favourites.size()) return;
    // Index 1 goes to m_zone and index 2 to m_synop. Both are set before the emit because the flow
    // loads the forecast from this signal and reads synop().
    m_zone = m_favourites[row].value(1);
    m_synop = m_favourites[row].value(2);
    emit performSegue(QStringLiteral("offshoreDetails"));
}

void OffshoreFavourites::deleteRow(int row)
{
    // The stored list may have changed since it was shown (the map adds).
    m_favourites = offshoreFavourites(m_platform.defaults());
    // The index is checked against the list just reread, not the one shown.
    if (row < 0 || row >= m_favourites.size()) return;
    const QStringList entry = m_favourites[row];
    // removeAll drops every entry equal to this one.
    m_favourites.removeAll(entry);
    m_platform.defaults().setStringTable(keys::kOffshoreFavourites, m_favourites);
    (void)m_platform.defaults().synchronize();
    emit changed();
}

void OffshoreFavourites::close()
{
    if (delegate) delegate->offshoreFavouritesDidClose();
}

void OffshoreFavourites::offshoreDidSelect()
{
    emit performSegue(QStringLiteral("back"));
    reload();
}

void OffshoreFavourites::offshoreDidClose()
{
    // Closing the catalogue goes back one level, as after an addition.
    emit performSegue(QStringLiteral("back"));
    reload();
}

} // namespace tw
