/*
 * Presents the offshore zone list as section names and flattened rows, and turns a tapped row into
 * a new favourite in the shared store. A selection records the zone's codes. An entry already
 * stored is refused with an alert; otherwise it is appended and the delegate is told. close only
 * forwards to the delegate.
 */
#include "OffshoreCatalogue.h"

#include "OffshoreFavouritesStore.h"
#include "platform/AlertPresenter.h"
#include "platform/Platform.h"

namespace tw {

OffshoreCatalogue::OffshoreCatalogue(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

QStringList OffshoreCatalogue::sections() const
{
    QStringList out;
    for (const OffshoreSection& s : offshoreZoneList()) out << s.name;
    return out;
}

QString OffshoreCatalogue::cellText(const CatalogueZone& z)
{
    return QStringLiteral("%1 - %2").arg(z.code.toUpper(), z.name);
}

QVariantList OffshoreCatalogue::rows() const
{
    QVariantList out;
    const auto& catalogue = offshoreZoneList();
    // Each map carries the section's name and index and the row within it, so the view can pass
    // both indexes back to selectRow.
    for (qsizetype s = 0; s < catalogue.size(); ++s)
        for (qsizetype r = 0; r < catalogue[s].zones.size(); ++r)
            out.append(QVariantMap{{QStringLiteral("section"), catalogue[s].name},
                                   {QStringLiteral("sectionIndex"), int(s)},
                                   {QStringLiteral("row"), int(r)},
                                   {QStringLiteral("text"), cellText(catalogue[s].zones[r])}});
    return out;
}

void OffshoreCatalogue::selectRow(int section, int row)
{
    const auto& catalogue = offshoreZoneList();
    if (section < 0 || section >= catalogue.size() || row < 0 || row >= catalogue[section].zones.size()) return;
    const CatalogueZone& z = catalogue[section].zones[row];
    m_zone = z.synopsisCode;
    m_synop = z.code;
    // The order is name, synopsis code, zone code, which is the layout the store and the
    // favourites list read by index.
    const QStringList entry{z.name, m_zone, m_synop};
    if (containsOffshoreFavourite(m_platform.defaults(), entry)) {
        m_platform.alerts().show(Alert{QStringLiteral("Duplicate Zone"),
                                       QStringLiteral("\nYou have already added this zone to your favorites"),
                                       {QStringLiteral("OK")},
                                       0,
                                       {}});
        // A duplicate leaves the catalogue open, because the delegate is not told.
        return;
    }
    appendOffshoreFavourite(m_platform.defaults(), entry);
    if (delegate) delegate->offshoreDidSelect();
}

void OffshoreCatalogue::close()
{
    if (delegate) delegate->offshoreDidClose();
}

} // namespace tw
