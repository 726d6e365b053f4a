/*
 * Builds, once, the fixed catalogue of offshore forecast zones the user can add. It has four
 * regional sections, and each is a list of zones. Each zone holds a code, a descriptive name and
 * the code of the synopsis it belongs to. The table is a function-local static, so it is built on
 * the first call and every later call returns the same list. Sections and zones keep the order
 * written here. Codes keep their letter case: upper in the first section, lower in the other
 * three.
 */
#include "OffshoreZoneList.h"

namespace tw {

// Returns a const reference to the static list, valid for the rest of the program; nothing is
// rebuilt per call. Zones within a section are not sorted by code (ANZ915 comes before ANZ910,
// amz127 before amz011), so a lookup by code cannot rely on order. Many zones share one synopsis
// code. For example, pzz800 to pzz815 and pzz900 to pzz915 all map to pzz898, while pzz820 to
// pzz840 and pzz920 to pzz945 map to pzz899.
const QList<OffshoreSection>& offshoreZoneList()
{
    // One row per entry, as the tables read: not reflowed.
    // clang-format off
    static const QList<OffshoreSection> sections = {
        {QStringLiteral("Northeast Atlantic"),
         {
             {QStringLiteral("ANZ800"), QStringLiteral("Gulf of Maine to the Hague Line"), QStringLiteral("ANZ898")},
             {QStringLiteral("ANZ805"), QStringLiteral("Georges Bank between Cape Cod and 68W north of 1000 FM"), QStringLiteral("ANZ898")},
             {QStringLiteral("ANZ810"), QStringLiteral("South of New England between the Great South Channel and Montauk Point to 1000 FM"), QStringLiteral("ANZ898")},
             {QStringLiteral("ANZ815"), QStringLiteral("South of Long Island between Montauk Point and Sandy Hook to 1000 FM"), QStringLiteral("ANZ898")},
             {QStringLiteral("ANZ820"), QStringLiteral("Hudson Canyon to Baltimore Canyon to 1000 FM"), QStringLiteral("ANZ899")},
             {QStringLiteral("ANZ825"), QStringLiteral("Baltimore Canyon to Cape Charles Light to 100 NM offshore"), QStringLiteral("ANZ899")},
             {QStringLiteral("ANZ828"), QStringLiteral("Cape Charles Light to Currituck Beach Light to 100 NM offshore"), QStringLiteral("ANZ899")},
             {QStringLiteral("ANZ830"), QStringLiteral("Currituck Beach Light to Cape Hatteras to 100 NM offshore"), QStringLiteral("ANZ899")},
             {QStringLiteral("ANZ833"), QStringLiteral("Cape Hatteras to Cape Fear to 100 NM Offshore"), QStringLiteral("ANZ899")},
             {QStringLiteral("ANZ835"), QStringLiteral("Cape Fear to 31N to 1000 FM"), QStringLiteral("ANZ899")},
             {QStringLiteral("ANZ900"), QStringLiteral("Georges Bank between 68W and the Hague Line"), QStringLiteral("ANZ899")},
             {QStringLiteral("ANZ905"), QStringLiteral("East of 69W to the Hague Line between 1000 FM and 39N"), QStringLiteral("ANZ899")},
             {QStringLiteral("ANZ915"), QStringLiteral("Between 1000FM and 38.5 N west of 69 W"), QStringLiteral("ANZ899")},
             {QStringLiteral("ANZ910"), QStringLiteral("East of 69W and south of 39N to 250 NM offshore"), QStringLiteral("ANZ899")},
             {QStringLiteral("ANZ920"), QStringLiteral("Baltimore Canyon to 69W east of 1000 FM and south of 38.5N to 250 NM offshore"), QStringLiteral("ANZ899")},
             {QStringLiteral("ANZ925"), QStringLiteral("Baltimore Canyon to Hatteras Canyon between 100 NM and 250 NM offshore"), QStringLiteral("ANZ899")},
             {QStringLiteral("ANZ930"), QStringLiteral("Hatteras Canyon to Cape Fear between 100 NM and 250 NM offshore"), QStringLiteral("ANZ899")},
             {QStringLiteral("ANZ935"), QStringLiteral("Cape Fear to 31N east of 1000 FM to 250 NM offshore"), QStringLiteral("ANZ899")},
         }},
        {QStringLiteral("Gulf of Mexico"),
         {
             {QStringLiteral("gmz011"), QStringLiteral("NW Gulf including Stetson Bank"), QStringLiteral("gmz001")},
             {QStringLiteral("gmz013"), QStringLiteral("N Central Gulf including Flower Garden Banks Marine Sanctuary"), QStringLiteral("gmz001")},
             {QStringLiteral("gmz015"), QStringLiteral("NE Gulf N of 25N E of 87W"), QStringLiteral("gmz001")},
             {QStringLiteral("gmz017"), QStringLiteral("W Central Gulf from 22N to 26N W of 94W"), QStringLiteral("gmz001")},
             {QStringLiteral("gmz019"), QStringLiteral("Central Gulf from 22N to 26N between 87W and 94W"), QStringLiteral("gmz001")},
             {QStringLiteral("gmz021"), QStringLiteral("E Gulf from 22N to 25N E of 87W including Straits of Florida"), QStringLiteral("gmz001")},
             {QStringLiteral("gmz023"), QStringLiteral("SW Gulf S of 22N W of 94W"), QStringLiteral("gmz001")},
             {QStringLiteral("gmz025"), QStringLiteral("E Bay of Campeche including Campeche Bank"), QStringLiteral("gmz001")},
         }},
        {QStringLiteral("South Atlantic"),
         {
             {QStringLiteral("amz111"), QStringLiteral("Atlantic from 27N to 31N W of 77W"), QStringLiteral("amz101")},
             {QStringLiteral("amz113"), QStringLiteral("Atlantic from 27N to 31N between 70W and 77W"), QStringLiteral("amz101")},
             {QStringLiteral("amz115"), QStringLiteral("Atlantic from 27N to 31N between 65W and 70W"), QStringLiteral("amz101")},
             {QStringLiteral("amz117"), QStringLiteral("Bahamas including Cay Sal Bank"), QStringLiteral("amz101")},
             {QStringLiteral("amz119"), QStringLiteral("Atlantic from 22N to 27N E of Bahamas to 70W"), QStringLiteral("amz101")},
             {QStringLiteral("amz121"), QStringLiteral("Atlantic from 22N to 27N between 65W and 70W"), QStringLiteral("amz101")},
             {QStringLiteral("amz123"), QStringLiteral("Atlantic S of 22N W of 70W including Approaches to the Windward Passage"), QStringLiteral("amz101")},
             {QStringLiteral("amz125"), QStringLiteral("Atlantic S of 22N between 65W and 70W including Puerto Rico Trench"), QStringLiteral("amz101")},
             {QStringLiteral("amz127"), QStringLiteral("Atlantic from 19N to 22N between 55W and 65W"), QStringLiteral("amz101")},
             {QStringLiteral("amz011"), QStringLiteral("Caribbean N of 18N W of 85W including Yucatan Basin"), QStringLiteral("amz001")},
             {QStringLiteral("amz013"), QStringLiteral("Caribbean N of 18N between 76W and 85W including Cayman Basin"), QStringLiteral("amz001")},
             {QStringLiteral("amz015"), QStringLiteral("Caribbean Approaches to the Windward Passage"), QStringLiteral("amz001")},
             {QStringLiteral("amz017"), QStringLiteral("Gulf of Honduras"), QStringLiteral("amz001")},
             {QStringLiteral("amz019"), QStringLiteral("Caribbean from 15N to 18N between 80W and 85W"), QStringLiteral("amz001")},
             {QStringLiteral("amz021"), QStringLiteral("Caribbean from 15N to 18N between 72W and 80W"), QStringLiteral("amz001")},
             {QStringLiteral("amz023"), QStringLiteral("Caribbean N of 15N between 64W and 72W"), QStringLiteral("amz001")},
             {QStringLiteral("amz025"), QStringLiteral("Offshore Waters Leeward Islands"), QStringLiteral("amz001")},
             {QStringLiteral("amz027"), QStringLiteral("Tropical N Atlantic from 15N to 19N between 55W and 60W"), QStringLiteral("amz001")},
             {QStringLiteral("amz029"), QStringLiteral("W Central Caribbean from 11N to 15N W of 80W"), QStringLiteral("amz001")},
             {QStringLiteral("amz031"), QStringLiteral("Caribbean from 11N to 15N between 72W and 80W including Colombia Basin"), QStringLiteral("amz001")},
             {QStringLiteral("amz033"), QStringLiteral("Caribbean S of 15N between 64W and 72W including Venezuela Basin"), QStringLiteral("amz001")},
             {QStringLiteral("amz035"), QStringLiteral("Offshore Waters Windward Islands including Trindad and Tobago"), QStringLiteral("amz001")},
             {QStringLiteral("amz037"), QStringLiteral("Tropical N Atlantic from 07N to 15N between 55W and 60W"), QStringLiteral("amz001")},
             {QStringLiteral("amz039"), QStringLiteral("SW Caribbean S of 11N including Approaches to Panama Canal"), QStringLiteral("amz001")},
         }},
        {QStringLiteral("Pacific"),
         {
             {QStringLiteral("pzz800"), QStringLiteral("Cape Flattery to Cape Shoalwater between 60 NM and 150 NM offshore"), QStringLiteral("pzz898")},
             {QStringLiteral("pzz805"), QStringLiteral("Cape Shoalwater to Cape Lookout between 60 NM and 150 N offshore"), QStringLiteral("pzz898")},
             {QStringLiteral("pzz810"), QStringLiteral("Cape Lookout to Florence, OR between 60 NM and 150 NM offshore"), QStringLiteral("pzz898")},
             {QStringLiteral("pzz815"), QStringLiteral("Florence, OR to Point St. George between 60 NM and 150 NM offshore"), QStringLiteral("pzz898")},
             {QStringLiteral("pzz820"), QStringLiteral("Point St. George to Point Arena between 60 NM and 150 NM offshore"), QStringLiteral("pzz899")},
             {QStringLiteral("pzz825"), QStringLiteral("Point Arena to Pigeon Point between 60 NM and 150 NM offshore"), QStringLiteral("pzz899")},
             {QStringLiteral("pzz830"), QStringLiteral("Pigeon Point to Point Piedras Blancas between 60 NM and 150 NM offshore"), QStringLiteral("pzz899")},
             {QStringLiteral("pzz835"), QStringLiteral("Point Piedras Blancas to Santa Cruz Island, CA between 60 NM and 150 NM offshore"), QStringLiteral("pzz899")},
             {QStringLiteral("pzz840"), QStringLiteral("Santa Cruz Island, CA to San Clemente Island, CA between 60 NM and 150 NM offshore"), QStringLiteral("pzz899")},
             {QStringLiteral("pzz900"), QStringLiteral("Cape Flattery to Cape Shoalwater between 150 NM and 250 NM offshore"), QStringLiteral("pzz898")},
             {QStringLiteral("pzz905"), QStringLiteral("Cape Shoalwater to Cape Lookout between 150 NM and 250 NM offshore"), QStringLiteral("pzz898")},
             {QStringLiteral("pzz910"), QStringLiteral("Cape Lookout to Florence, OR between 150 NM and 250 NM offshore"), QStringLiteral("pzz898")},
             {QStringLiteral("pzz915"), QStringLiteral("Florence, OR to Point St. George between 150 NM and 250 NM offshore"), QStringLiteral("pzz898")},
             {QStringLiteral("pzz920"), QStringLiteral("Point St. George to Point Arena between 150 NM and 250 NM offshore"), QStringLiteral("pzz899")},
             {QStringLiteral("pzz925"), QStringLiteral("Point Arena to Pigeon Point between 150 NM and 250 NM offshore"), QStringLiteral("pzz899")},
             {QStringLiteral("pzz930"), QStringLiteral("Pigeon Point to Point Piedras Blancas between 150 NM and 250 NM offshore"), QStringLiteral("pzz899")},
             {QStringLiteral("pzz935"), QStringLiteral("Point Piedras Blancas to Santa Cruz Island, CA between 150 NM and 250 NM offshore"), QStringLiteral("pzz899")},
             {QStringLiteral("pzz940"), QStringLiteral("Santa Cruz Island, CA to 120W between 150 NM and 250 NM offshore"), QStringLiteral("pzz899")},
             {QStringLiteral("pzz945"), QStringLiteral("San Clemente Island, CA to Guadalupe Island from 60 NM offshore west to 120W"), QStringLiteral("pzz899")},
         }},
    };
    // clang-format on
    return sections;
}

} // namespace tw
