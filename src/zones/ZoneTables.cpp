/*
 * Two fixed zone tables and two lookups over them. Each table is a function-local static list,
 * built on the first call and then handed out by const reference, so every caller reads the same
 * rows. The offshore table gives each offshore zone code its synopsis code and name. Its codes are
 * stored in mixed letter case: the ANZ, PMZ and PHZ rows are upper case and the gmz, amz and pzz
 * rows are lower case. The redirect table pairs coastal codes with offshore codes, and every
 * offshore code it names is an upper-case code that the offshore table holds. findOffshoreZone
 * matches a code exactly in either case, while findZoneRedirect matches part of a code, ignoring
 * case, and the first row in table order wins.
 */
#include "ZoneTables.h"

namespace tw {

// Offshore zones: zone code, synopsis code, name. The letter case of each code
// is part of the value.
const QList<OffshoreZone>& offshoreZoneTable()
{
    // One row per entry, as the tables read: not reflowed.
    // clang-format off
    static const QList<OffshoreZone> table = {
        {QStringLiteral("ANZ800"), QStringLiteral("ANZ898"), QStringLiteral("Gulf of Maine to the Hague Line")},
        {QStringLiteral("ANZ805"), QStringLiteral("ANZ898"), QStringLiteral("Georges Bank between Cape Cod and 68W north of 1000 FM")},
        {QStringLiteral("ANZ810"), QStringLiteral("ANZ898"), QStringLiteral("South of New England between the Great South Channel and Montauk Point to 1000 FM")},
        {QStringLiteral("ANZ815"), QStringLiteral("ANZ898"), QStringLiteral("South of Long Island between Montauk Point and Sandy Hook to 1000 FM")},
        {QStringLiteral("ANZ820"), QStringLiteral("ANZ899"), QStringLiteral("Hudson Canyon to Baltimore Canyon to 1000 FM")},
        {QStringLiteral("ANZ825"), QStringLiteral("ANZ899"), QStringLiteral("Baltimore Canyon to Cape Charles Light to 100 NM offshore")},
        {QStringLiteral("ANZ828"), QStringLiteral("ANZ899"), QStringLiteral("Cape Charles Light to Currituck Beach Light to 100 NM offshore")},
        {QStringLiteral("ANZ830"), QStringLiteral("ANZ899"), QStringLiteral("Currituck Beach Light to Cape Hatteras to 100 NM offshore")},
        {QStringLiteral("ANZ833"), QStringLiteral("ANZ899"), QStringLiteral("Cape Hatteras to Cape Fear to 100 NM Offshore")},
        {QStringLiteral("ANZ835"), QStringLiteral("ANZ899"), QStringLiteral("Cape Fear to 31N to 1000 FM")},
        {QStringLiteral("ANZ900"), QStringLiteral("ANZ899"), QStringLiteral("Georges Bank between 68W and the Hague Line")},
        {QStringLiteral("ANZ905"), QStringLiteral("ANZ899"), QStringLiteral("East of 69W to the Hague Line between 1000 FM and 39N")},
        {QStringLiteral("ANZ915"), QStringLiteral("ANZ899"), QStringLiteral("Between 1000FM and 38.5 N west of 69 W")},
        {QStringLiteral("ANZ910"), QStringLiteral("ANZ899"), QStringLiteral("East of 69W and south of 39N to 250 NM offshore")},
        {QStringLiteral("ANZ920"), QStringLiteral("ANZ899"), QStringLiteral("Baltimore Canyon to 69W east of 1000 FM and south of 38.5N to 250 NM offshore")},
        {QStringLiteral("ANZ925"), QStringLiteral("ANZ899"), QStringLiteral("Baltimore Canyon to Hatteras Canyon between 100 NM and 250 NM offshore")},
        {QStringLiteral("ANZ930"), QStringLiteral("ANZ899"), QStringLiteral("Hatteras Canyon to Cape Fear between 100 NM and 250 NM offshore")},
        {QStringLiteral("ANZ935"), QStringLiteral("ANZ899"), QStringLiteral("Cape Fear to 31N east of 1000 FM to 250 NM offshore")},
        {QStringLiteral("gmz011"), QStringLiteral("gmz001"), QStringLiteral("NW Gulf including Stetson Bank")},
        {QStringLiteral("gmz013"), QStringLiteral("gmz001"), QStringLiteral("N Central Gulf including Flower Garden Banks Marine Sanctuary")},
        {QStringLiteral("gmz015"), QStringLiteral("gmz001"), QStringLiteral("NE Gulf N of 25N E of 87W")},
        {QStringLiteral("gmz017"), QStringLiteral("gmz001"), QStringLiteral("W Central Gulf from 22N to 26N W of 94W")},
        {QStringLiteral("gmz019"), QStringLiteral("gmz001"), QStringLiteral("Central Gulf from 22N to 26N between 87W and 94W")},
        {QStringLiteral("gmz021"), QStringLiteral("gmz001"), QStringLiteral("E Gulf from 22N to 25N E of 87W including Straits of Florida")},
        {QStringLiteral("gmz023"), QStringLiteral("gmz001"), QStringLiteral("SW Gulf S of 22N W of 94W")},
        {QStringLiteral("gmz025"), QStringLiteral("gmz001"), QStringLiteral("E Bay of Campeche including Campeche Bank")},
        {QStringLiteral("amz111"), QStringLiteral("amz101"), QStringLiteral("Atlantic from 27N to 31N W of 77W")},
        {QStringLiteral("amz113"), QStringLiteral("amz101"), QStringLiteral("Atlantic from 27N to 31N between 70W and 77W")},
        {QStringLiteral("amz115"), QStringLiteral("amz101"), QStringLiteral("Atlantic from 27N to 31N between 65W and 70W")},
        {QStringLiteral("amz117"), QStringLiteral("amz101"), QStringLiteral("Bahamas including Cay Sal Bank")},
        {QStringLiteral("amz119"), QStringLiteral("amz101"), QStringLiteral("Atlantic from 22N to 27N E of Bahamas to 70W")},
        {QStringLiteral("amz121"), QStringLiteral("amz101"), QStringLiteral("Atlantic from 22N to 27N between 65W and 70W")},
        {QStringLiteral("amz123"), QStringLiteral("amz101"), QStringLiteral("Atlantic S of 22N W of 70W including Approaches to the Windward Passage")},
        {QStringLiteral("amz125"), QStringLiteral("amz101"), QStringLiteral("Atlantic S of 22N between 65W and 70W including Puerto Rico Trench")},
        {QStringLiteral("amz127"), QStringLiteral("amz101"), QStringLiteral("Atlantic from 19N to 22N between 55W and 65W")},
        {QStringLiteral("amz011"), QStringLiteral("amz001"), QStringLiteral("Caribbean N of 18N W of 85W including Yucatan Basin")},
        {QStringLiteral("amz013"), QStringLiteral("amz001"), QStringLiteral("Caribbean N of 18N between 76W and 85W including Cayman Basin")},
        {QStringLiteral("amz015"), QStringLiteral("amz001"), QStringLiteral("Caribbean Approaches to the Windward Passage")},
        {QStringLiteral("amz017"), QStringLiteral("amz001"), QStringLiteral("Gulf of Honduras")},
        {QStringLiteral("amz019"), QStringLiteral("amz001"), QStringLiteral("Caribbean from 15N to 18N between 80W and 85W")},
        {QStringLiteral("amz021"), QStringLiteral("amz001"), QStringLiteral("Caribbean from 15N to 18N between 72W and 80W")},
        {QStringLiteral("amz023"), QStringLiteral("amz001"), QStringLiteral("Caribbean N of 15N between 64W and 72W")},
        {QStringLiteral("amz025"), QStringLiteral("amz001"), QStringLiteral("Offshore Waters Leeward Islands")},
        {QStringLiteral("amz027"), QStringLiteral("amz001"), QStringLiteral("Tropical N Atlantic from 15N to 19N between 55W and 60W")},
        {QStringLiteral("amz029"), QStringLiteral("amz001"), QStringLiteral("W Central Caribbean from 11N to 15N W of 80W")},
        {QStringLiteral("amz031"), QStringLiteral("amz001"), QStringLiteral("Caribbean from 11N to 15N between 72W and 80W including Colombia Basin")},
        {QStringLiteral("amz033"), QStringLiteral("amz001"), QStringLiteral("Caribbean S of 15N between 64W and 72W including Venezuela Basin")},
        {QStringLiteral("amz035"), QStringLiteral("amz001"), QStringLiteral("Offshore Waters Windward Islands including Trindad and Tobago")},
        {QStringLiteral("amz037"), QStringLiteral("amz001"), QStringLiteral("Tropical N Atlantic from 07N to 15N between 55W and 60W")},
        {QStringLiteral("amz039"), QStringLiteral("amz001"), QStringLiteral("SW Caribbean S of 11N including Approaches to Panama Canal")},
        {QStringLiteral("pzz800"), QStringLiteral("pzz898"), QStringLiteral("Cape Flattery to Cape Shoalwater between 60 NM and 150 NM offshore")},
        {QStringLiteral("pzz805"), QStringLiteral("pzz898"), QStringLiteral("Cape Shoalwater to Cape Lookout between 60 NM and 150 N offshore")},
        {QStringLiteral("pzz810"), QStringLiteral("pzz898"), QStringLiteral("Cape Lookout to Florence, OR between 60 NM and 150 NM offshore")},
        {QStringLiteral("pzz815"), QStringLiteral("pzz898"), QStringLiteral("Florence, OR to Point St. George between 60 NM and 150 NM offshore")},
        {QStringLiteral("pzz820"), QStringLiteral("pzz899"), QStringLiteral("Point St. George to Point Arena between 60 NM and 150 NM offshore")},
        {QStringLiteral("pzz825"), QStringLiteral("pzz899"), QStringLiteral("Point Arena to Pigeon Point between 60 NM and 150 NM offshore")},
        {QStringLiteral("pzz830"), QStringLiteral("pzz899"), QStringLiteral("Pigeon Point to Point Piedras Blancas between 60 NM and 150 NM offshore")},
        {QStringLiteral("pzz835"), QStringLiteral("pzz899"), QStringLiteral("Point Piedras Blancas to Santa Cruz Island, CA between 60 NM and 150 NM offshore")},
        {QStringLiteral("pzz840"), QStringLiteral("pzz899"), QStringLiteral("Santa Cruz Island, CA to San Clemente Island, CA between 60 NM and 150 NM offshore")},
        {QStringLiteral("pzz900"), QStringLiteral("pzz898"), QStringLiteral("Cape Flattery to Cape Shoalwater between 150 NM and 250 NM offshore")},
        {QStringLiteral("pzz905"), QStringLiteral("pzz898"), QStringLiteral("Cape Shoalwater to Cape Lookout between 150 NM and 250 NM offshore")},
        {QStringLiteral("pzz910"), QStringLiteral("pzz898"), QStringLiteral("Cape Lookout to Florence, OR between 150 NM and 250 NM offshore")},
        {QStringLiteral("pzz915"), QStringLiteral("pzz898"), QStringLiteral("Florence, OR to Point St. George between 150 NM and 250 NM offshore")},
        {QStringLiteral("pzz920"), QStringLiteral("pzz899"), QStringLiteral("Point St. George to Point Arena between 150 NM and 250 NM offshore")},
        {QStringLiteral("pzz925"), QStringLiteral("pzz899"), QStringLiteral("Point Arena to Pigeon Point between 150 NM and 250 NM offshore")},
        {QStringLiteral("pzz930"), QStringLiteral("pzz899"), QStringLiteral("Pigeon Point to Point Piedras Blancas between 150 NM and 250 NM offshore")},
        {QStringLiteral("pzz935"), QStringLiteral("pzz899"), QStringLiteral("Point Piedras Blancas to Santa Cruz Island, CA between 150 NM and 250 NM offshore")},
        {QStringLiteral("pzz940"), QStringLiteral("pzz899"), QStringLiteral("Santa Cruz Island, CA to 120W between 150 NM and 250 NM offshore")},
        {QStringLiteral("pzz945"), QStringLiteral("pzz899"), QStringLiteral("San Clemente Island, CA to Guadalupe Island from 60 NM offshore west to 120W")},
        {QStringLiteral("PMZ009"), QStringLiteral("PMZ001"), QStringLiteral("Mexico Border S to 29N within 60 nm of shore")},
        {QStringLiteral("PMZ011"), QStringLiteral("PMZ001"), QStringLiteral("Mexico S of 29N to Punta Eugenia")},
        {QStringLiteral("PMZ013"), QStringLiteral("PMZ001"), QStringLiteral("Punta Eugenia to Cabo San Lazaro to 250 nm offshore")},
        {QStringLiteral("PMZ015"), QStringLiteral("PMZ001"), QStringLiteral("Cabo San Lazaro to Cabo San Lucas to 250 nm offshore")},
        {QStringLiteral("PMZ017"), QStringLiteral("PMZ001"), QStringLiteral("Northern Gulf of California")},
        {QStringLiteral("PMZ019"), QStringLiteral("PMZ001"), QStringLiteral("Central Gulf of California")},
        {QStringLiteral("PMZ021"), QStringLiteral("PMZ001"), QStringLiteral("Southern Gulf of California")},
        {QStringLiteral("PMZ023"), QStringLiteral("PMZ001"), QStringLiteral("Entrance to the Gulf of California including Cabo Corrientes")},
        {QStringLiteral("PMZ025"), QStringLiteral("PMZ001"), QStringLiteral("Mexico - States of Michoacan and Guerrero to 250 nm offshore")},
        {QStringLiteral("PMZ027"), QStringLiteral("PMZ001"), QStringLiteral("Mexico - States of Oaxaca and Chiapas including the Gulf of Tehuantepec")},
        {QStringLiteral("PMZ111"), QStringLiteral("PMZ101"), QStringLiteral("Guatemala and El Salvador to 250 nm offshore")},
        {QStringLiteral("PMZ113"), QStringLiteral("PMZ101"), QStringLiteral("El Salvador to North Costa Rica including the Gulfs of Fonseca and Papagayo")},
        {QStringLiteral("PMZ115"), QStringLiteral("PMZ101"), QStringLiteral("North Costa Rica to West Panama to 250 nm offshore")},
        {QStringLiteral("PMZ117"), QStringLiteral("PMZ101"), QStringLiteral("East Panama and Colombia including the Gulf of Panama")},
        {QStringLiteral("PMZ119"), QStringLiteral("PMZ101"), QStringLiteral("Ecuador including the Gulf of Guayaquil to 250 nm offshore")},
        {QStringLiteral("PMZ121"), QStringLiteral("PMZ101"), QStringLiteral("Ecuador between 250 and 500 nm offshore")},
        {QStringLiteral("PMZ123"), QStringLiteral("PMZ101"), QStringLiteral("Offshore Galapagos Islands")},
        {QStringLiteral("PHZ180"), QStringLiteral("PHZ180"), QStringLiteral("Hawaiian Offshore Waters")},
    };
    // clang-format on
    return table;
}

// Coastal zones without a forecast of their own, and the offshore zone the
// Weather Service sends their readers to; searched in this order.
const QList<ZoneRedirect>& zoneRedirectTable()
{
    // One row per entry, as the tables read: not reflowed.
    // clang-format off
    static const QList<ZoneRedirect> table = {
        {QStringLiteral("AMZ372"), QStringLiteral("ANZ835")},
        {QStringLiteral("AMZ370"), QStringLiteral("ANZ835")},
        {QStringLiteral("AMZ276"), QStringLiteral("ANZ835")},
        {QStringLiteral("AMZ274"), QStringLiteral("ANZ835")},
        {QStringLiteral("AMZ272"), QStringLiteral("ANZ835")},
        {QStringLiteral("AMZ270"), QStringLiteral("ANZ835")},
        {QStringLiteral("AMZ178"), QStringLiteral("ANZ833")},
        {QStringLiteral("AMZ176"), QStringLiteral("ANZ833")},
        {QStringLiteral("AMZ174"), QStringLiteral("ANZ833")},
        {QStringLiteral("AMZ172"), QStringLiteral("ANZ830")},
        {QStringLiteral("AMZ170"), QStringLiteral("ANZ830")},
        {QStringLiteral("ANZ678"), QStringLiteral("ANZ828")},
        {QStringLiteral("ANZ676"), QStringLiteral("ANZ828")},
        {QStringLiteral("ANZ674"), QStringLiteral("ANZ825")},
        {QStringLiteral("ANZ672"), QStringLiteral("ANZ825")},
        {QStringLiteral("ANZ670"), QStringLiteral("ANZ825")},
        {QStringLiteral("ANZ475"), QStringLiteral("ANZ820")},
        {QStringLiteral("ANZ473"), QStringLiteral("ANZ820")},
        {QStringLiteral("ANZ472"), QStringLiteral("ANZ820")},
        {QStringLiteral("ANZ471"), QStringLiteral("ANZ820")},
        {QStringLiteral("ANZ470"), QStringLiteral("ANZ820")},
        {QStringLiteral("ANZ375"), QStringLiteral("ANZ815")},
        {QStringLiteral("ANZ373"), QStringLiteral("ANZ815")},
        {QStringLiteral("ANZ370"), QStringLiteral("ANZ815")},
        {QStringLiteral("ANZ273"), QStringLiteral("ANZ810")},
        {QStringLiteral("ANZ272"), QStringLiteral("ANZ810")},
        {QStringLiteral("ANZ271"), QStringLiteral("ANZ805")},
        {QStringLiteral("ANZ270"), QStringLiteral("ANZ800")},
        {QStringLiteral("ANZ174"), QStringLiteral("ANZ800")},
        {QStringLiteral("ANZ172"), QStringLiteral("ANZ800")},
        {QStringLiteral("ANZ170"), QStringLiteral("ANZ800")},
        {QStringLiteral("ANZ071"), QStringLiteral("ANZ800")},
        {QStringLiteral("ANZ070"), QStringLiteral("ANZ800")},
    };
    // clang-format on
    return table;
}

// Returns a copy of the matching row. The search runs over the table twice, first with the code
// upper-cased and then lower-cased, and the comparison is exact and case-sensitive each time.
// Mixed-case input therefore still finds its row. For example, "Anz800" becomes "ANZ800" and
// matches on the first pass. "PZZ800" misses on the first pass because the row is stored as
// "pzz800", and it matches on the second pass. A row stored in mixed case could never be found,
// and none is.
std::optional<OffshoreZone> findOffshoreZone(const QString& code)
{
    // No code appears in the table in both cases, so the upper-then-lower order only decides which
    // pass finds a row, not which row is found. The braces build a two-element initializer list of
    // temporaries, which lives for the whole loop.
    for (const QString& form : {code.toUpper(), code.toLower()})
        for (const OffshoreZone& z : offshoreZoneTable())
            if (z.code == form) return z;
    // Reached when neither form matches any row. This includes an empty code, because no row has
    // an empty code.
    return std::nullopt;
}

// Matching is by substring, so a partial id returns the first row in table order whose code
// contains it. For example, "372" gives AMZ372 to ANZ835. "AMZ37" gives AMZ372, not AMZ370,
// because AMZ372 comes first. "anz27" gives ANZ273 to ANZ810, because ANZ273 comes before ANZ272,
// ANZ271 and ANZ270. An id longer than every code, such as one with a trailing space, matches
// nothing.
std::optional<ZoneRedirect> findZoneRedirect(const QString& id)
{
    // This guard is needed because QString::contains finds an empty needle in any string. Without
    // it, an empty id would return the first row, AMZ372.
    if (id.isEmpty()) return std::nullopt;
    // The scan goes strictly in the table's order and stops at the first hit, so reordering rows
    // changes which redirect a partial id gets.
    for (const ZoneRedirect& r : zoneRedirectTable())
        if (r.searchName.contains(id, Qt::CaseInsensitive)) return r;
    // No coastal code contains the id.
    return std::nullopt;
}

} // namespace tw
