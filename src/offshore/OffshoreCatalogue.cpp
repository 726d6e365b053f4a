#include "OffshoreCatalogue.h"

#include "OffshoreFavouritesStore.h"
#include "platform/AlertPresenter.h"
#include "platform/Platform.h"

namespace tw {

OffshoreTVC::OffshoreTVC(Platform& platform, QObject* parent) : QObject(parent), m_platform(platform) {}

QStringList OffshoreTVC::sections() const
{
    QStringList out;
    for (const OffshoreSection& s : offshoreCatalogue()) out << s.name;
    return out;
}

QString OffshoreTVC::cellText(const CatalogueZone& z)
{
    return QStringLiteral("%1 - %2").arg(z.code.toUpper(), z.name);
}

QVariantList OffshoreTVC::rows() const
{
    QVariantList out;
    const auto& catalogue = offshoreCatalogue();
    for (qsizetype s = 0; s < catalogue.size(); ++s)
        for (qsizetype r = 0; r < catalogue[s].zones.size(); ++r)
            out.append(QVariantMap{{QStringLiteral("section"), catalogue[s].name},
                                   {QStringLiteral("sectionIndex"), int(s)},
                                   {QStringLiteral("row"), int(r)},
                                   {QStringLiteral("text"), cellText(catalogue[s].zones[r])}});
    return out;
}

void OffshoreTVC::selectRow(int section, int row)
{
    const auto& catalogue = offshoreCatalogue();
    if (section < 0 || section >= catalogue.size() || row < 0 || row >= catalogue[section].zones.size()) return;
    const CatalogueZone& z = catalogue[section].zones[row];
    m_zone = z.synopsisCode;
    m_synop = z.code;
    const QStringList entry{z.name, m_zone, m_synop};
    if (containsOffshoreFavourite(m_platform.defaults(), entry)) {
        m_platform.alerts().show(Alert{QStringLiteral("Duplicate Zone"),
                                       QStringLiteral("\nYou have already added this zone to your favorites"),
                                       {QStringLiteral("OK")},
                                       0,
                                       {}});
        return;
    }
    appendOffshoreFavourite(m_platform.defaults(), entry);
    if (delegate) delegate->offshoreDidSelect();
}

void OffshoreTVC::closea()
{
    if (delegate) delegate->offshoreDidClose();
}

} // namespace tw
