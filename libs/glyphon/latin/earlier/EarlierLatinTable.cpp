// The earlier Latin classifier's table: for each shape key its discriminator
// (or a short list of them); keys without an entry go to FRE_broken_char_recog.
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

using Step = fre::Recogniser;

// The lists for keys -1 and 0 hold their recogniser directly, while the other lists wrap a
// function that takes just the state in fre::onState. A new discriminator with the signature of
// FRE_OQa1 needs that wrapper to become a Step.
constexpr Step kOld0[] = {FRE_kern_char_recog};
constexpr Step kOld1[] = {FRE_hzn_broken_char_recog};
constexpr Step kOld2[] = {fre::onState<FRE_flrt>};
constexpr Step kOld3[] = {fre::onState<FRE_UVY>};
// Shared by many rows, among them 1102, 1103, 1302 and 7102, so a change to this list reaches all
// of those keys at once. To alter a single key, give its row a list of its own.
constexpr Step kOld4[] = {fre::onState<FRE_mn>};
constexpr Step kOld5[] = {fre::onState<FRE_w>};
constexpr Step kOld6[] = {fre::onState<FRE_HMNWnu>};
constexpr Step kOld7[] = {fre::onState<FRE_MWm>};
constexpr Step kOld8[] = {fre::onState<FRE_a>};
constexpr Step kOld9[] = {fre::onState<FRE_ad>};
constexpr Step kOld10[] = {fre::onState<FRE_Dp9>};
constexpr Step kOld11[] = {fre::onState<FRE_AR>};
constexpr Step kOld12[] = {fre::onState<FRE_B8>};
constexpr Step kOld13[] = {fre::onState<FRE_H>};
constexpr Step kOld14[] = {fre::onState<FRE_xX>};
constexpr Step kOld15[] = {fre::onState<FRE_g>};
constexpr Step kOld16[] = {fre::onState<FRE_percent>};
constexpr Step kOld17[] = {fre::onState<FRE_dlprsign>};
constexpr Step kOld18[] = {fre::onState<FRE_comma>};
constexpr Step kOld19[] = {fre::onState<FRE_oD>};
constexpr Step kOld20[] = {fre::onState<FRE_bk>};
// Serves key 1331 alone. Other keys ending in 31, such as 1131 and 1631, lead to FRE_H, so the
// ending of a key does not settle its discriminator.
constexpr Step kOld21[] = {fre::onState<FRE_2char_to>};
constexpr Step kOld22[] = {fre::onState<FRE_pound>};
// A number in a function name is not the full set of keys it serves: this one is listed for 1600
// and also for 4600.
constexpr Step kOld23[] = {fre::onState<FRE_1600>};
constexpr Step kOld24[] = {fre::onState<FRE_ur>};
constexpr Step kOld25[] = {fre::onState<FRE_hk>};
constexpr Step kOld26[] = {fre::onState<FRE_nu>};
constexpr Step kOld27[] = {fre::onState<FRE_ep>};
constexpr Step kOld28[] = {fre::onState<FRE_1700>};
constexpr Step kOld29[] = {fre::onState<FRE_6>};
constexpr Step kOld30[] = {fre::onState<FRE_k>};
constexpr Step kOld31[] = {fre::onState<FRE_1800>};
constexpr Step kOld32[] = {fre::onState<FRE_fi>};
constexpr Step kOld33[] = {fre::onState<FRE_1900>};
constexpr Step kOld34[] = {fre::onState<FRE_star>};
// Keys 2109 and 2309 lead here, to the discriminator for a single loop over nearly the whole
// height.
constexpr Step kOld35[] = {fre::onState<FRE_OQa1>};
constexpr Step kOld36[] = {fre::onState<FRE_qQ>};
constexpr Step kOld37[] = {fre::onState<FRE_2200>};
constexpr Step kOld38[] = {fre::onState<FRE_2218g>};
constexpr Step kOld39[] = {fre::onState<FRE_plus>};
constexpr Step kOld40[] = {fre::onState<FRE_O>};
constexpr Step kOld41[] = {fre::onState<FRE_e>};
// Used by key 2317. The span keeps the array order, so a caller walking it meets the dollar sign
// first and the percent sign last; reordering changes which discriminator sees the shape first.
constexpr Step kOld42[] = {fre::onState<FRE_us_dollar>, fre::onState<FRE_atsign>, fre::onState<FRE_percent>};
constexpr Step kOld43[] = {fre::onState<FRE_2600>};
constexpr Step kOld44[] = {fre::onState<FRE_eQ>};
constexpr Step kOld45[] = {fre::onState<FRE_4q9g>};
constexpr Step kOld46[] = {fre::onState<FRE_CG>};
constexpr Step kOld47[] = {fre::onState<FRE_2702G>};
constexpr Step kOld48[] = {fre::onState<FRE_yY>};
constexpr Step kOld49[] = {fre::onState<FRE_3213x>};
// Keys 3210, 3213 and 3214 get the percent sign as a second choice after FRE_3213x. Keys 3113 and
// 3231 use the one-element list above instead, so the two lists must stay separate.
constexpr Step kOld50[] = {fre::onState<FRE_3213x>, fre::onState<FRE_percent>};
constexpr Step kOld51[] = {fre::onState<FRE_zr>};
constexpr Step kOld52[] = {fre::onState<FRE_zZ>};
// The twelve keys that use this list all end in 00, from 4300 up to 9500, but other keys ending in
// 00 have different lists.
constexpr Step kOld53[] = {fre::onState<FRE_3>};
constexpr Step kOld54[] = {fre::onState<FRE_us_dollar>};
constexpr Step kOld55[] = {fre::onState<FRE_bs>};
constexpr Step kOld56[] = {fre::onState<FRE_andsign>};
constexpr Step kOld57[] = {fre::onState<FRE_6100>};
constexpr Step kOld58[] = {fre::onState<FRE_v>};
constexpr Step kOld59[] = {fre::onState<FRE_6600>};
constexpr Step kOld60[] = {fre::onState<FRE_6700>};
// Covers 7700 and also 6800, 6900, 7800, 7900 and 8900.
constexpr Step kOld61[] = {fre::onState<FRE_7700>};
constexpr Step kOld62[] = {fre::onState<FRE_7600>};

// One row of the table. The aggregate has no constructor, so a row is written as a key followed by
// the name of a list, and the array converts to a span with its length.
struct Entry {
    int16_t key;
    // A view, not a copy: it points into one of the constexpr arrays above. Those have static
    // storage, so the span stays valid for the whole run, even after it has been handed to a
    // caller.
    std::span<const Step> list;
};

// Rows must stay in strictly rising key order, because the lookup is a binary search; a row out of
// place could make its own key or a neighbour's unreachable. The size must match the number of
// rows: one row too many does not compile, while a size too large appends rows with key 0 and an
// empty list after 9500, which breaks the order. Add a row and raise the size together.
constexpr std::array<Entry, 274> kTable = {{
    {-1, kOld0},
    {0, kOld1},
    {1100, kOld2},
    {1101, kOld3},
    {1102, kOld4},
    {1103, kOld4},
    {1104, kOld5},
    {1105, kOld6},
    {1106, kOld6},
    {1107, kOld7},
    {1108, kOld7},
    {1109, kOld8},
    {1110, kOld9},
    {1111, kOld10},
    {1112, kOld4},
    {1113, kOld11},
    {1114, kOld12},
    {1115, kOld7},
    {1116, kOld4},
    {1117, kOld7},
    {1118, kOld7},
    {1119, kOld7},
    {1131, kOld13},
    {1200, kOld2},
    {1201, kOld3},
    {1202, kOld14},
    {1206, kOld14},
    {1211, kOld10},
    {1213, kOld11},
    {1214, kOld15},
    {1215, kOld7},
    {1217, kOld16},
    {1218, kOld17},
    {1231, kOld13},
    {1300, kOld18},
    {1301, kOld3},
    {1302, kOld4},
    {1303, kOld4},
    {1304, kOld5},
    {1306, kOld6},
    {1308, kOld7},
    {1309, kOld19},
    {1310, kOld20},
    {1311, kOld10},
    {1313, kOld11},
    {1314, kOld12},
    {1331, kOld21},
    {1500, kOld2},
    {1501, kOld3},
    {1502, kOld4},
    {1503, kOld4},
    {1506, kOld6},
    {1507, kOld7},
    {1508, kOld7},
    {1513, kOld11},
    {1514, kOld12},
    {1515, kOld22},
    {1517, kOld7},
    {1518, kOld7},
    {1600, kOld23},
    {1601, kOld24},
    {1602, kOld25},
    {1603, kOld4},
    {1605, kOld26},
    {1606, kOld26},
    {1607, kOld7},
    {1608, kOld7},
    {1610, kOld20},
    {1611, kOld27},
    {1612, kOld12},
    {1613, kOld11},
    {1614, kOld12},
    {1615, kOld7},
    {1616, kOld9},
    {1617, kOld7},
    {1618, kOld17},
    {1631, kOld13},
    {1700, kOld28},
    {1701, kOld24},
    {1702, kOld25},
    {1710, kOld29},
    {1711, kOld27},
    {1713, kOld30},
    {1714, kOld15},
    {1718, kOld15},
    {1800, kOld31},
    {1802, kOld32},
    {1810, kOld32},
    {1900, kOld33},
    {2100, kOld2},
    {2101, kOld3},
    {2102, kOld34},
    {2103, kOld4},
    {2109, kOld35},
    {2110, kOld9},
    {2111, kOld36},
    {2112, kOld12},
    {2113, kOld11},
    {2114, kOld12},
    {2131, kOld13},
    {2200, kOld37},
    {2214, kOld15},
    {2218, kOld38},
    {2300, kOld39},
    {2301, kOld40},
    {2302, kOld34},
    {2304, kOld5},
    {2306, kOld34},
    {2309, kOld35},
    {2310, kOld9},
    {2311, kOld40},
    {2314, kOld41},
    {2317, kOld42},
    {2318, kOld38},
    {2500, kOld2},
    {2514, kOld12},
    {2600, kOld43},
    {2601, kOld3},
    {2602, kOld4},
    {2610, kOld29},
    {2611, kOld44},
    {2612, kOld45},
    {2613, kOld9},
    {2614, kOld45},
    {2615, kOld9},
    {2616, kOld9},
    {2618, kOld17},
    {2700, kOld46},
    {2702, kOld47},
    {2710, kOld29},
    {2711, kOld27},
    {2714, kOld15},
    {2800, kOld2},
    {2811, kOld27},
    {2900, kOld33},
    {3100, kOld2},
    {3101, kOld48},
    {3102, kOld14},
    {3106, kOld14},
    {3111, kOld10},
    {3113, kOld49},
    {3114, kOld12},
    {3200, kOld2},
    {3201, kOld14},
    {3202, kOld14},
    {3206, kOld14},
    {3210, kOld50},
    {3213, kOld50},
    {3214, kOld50},
    {3217, kOld17},
    {3218, kOld16},
    {3231, kOld49},
    {3300, kOld18},
    {3600, kOld51},
    {3601, kOld24},
    {3602, kOld14},
    {3606, kOld14},
    {3611, kOld52},
    {3618, kOld16},
    {3700, kOld28},
    {3701, kOld24},
    {4100, kOld2},
    {4101, kOld3},
    {4103, kOld4},
    {4106, kOld26},
    {4110, kOld9},
    {4114, kOld9},
    {4115, kOld7},
    {4118, kOld8},
    {4214, kOld12},
    {4300, kOld53},
    {4314, kOld12},
    {4500, kOld53},
    {4502, kOld4},
    {4510, kOld54},
    {4514, kOld12},
    {4518, kOld8},
    {4600, kOld23},
    {4602, kOld25},
    {4610, kOld55},
    {4614, kOld15},
    {4700, kOld2},
    {4701, kOld34},
    {4714, kOld15},
    {4800, kOld2},
    {4818, kOld56},
    {6100, kOld57},
    {6101, kOld48},
    {6102, kOld4},
    {6103, kOld4},
    {6104, kOld5},
    {6105, kOld26},
    {6106, kOld26},
    {6107, kOld7},
    {6108, kOld5},
    {6109, kOld9},
    {6110, kOld9},
    {6111, kOld45},
    {6113, kOld9},
    {6114, kOld17},
    {6115, kOld7},
    {6116, kOld9},
    {6117, kOld7},
    {6118, kOld54},
    {6131, kOld13},
    {6200, kOld57},
    {6201, kOld48},
    {6206, kOld14},
    {6211, kOld45},
    {6217, kOld17},
    {6218, kOld16},
    {6300, kOld53},
    {6301, kOld58},
    {6302, kOld34},
    {6304, kOld5},
    {6305, kOld5},
    {6306, kOld5},
    {6308, kOld5},
    {6310, kOld9},
    {6311, kOld45},
    {6314, kOld45},
    {6318, kOld54},
    {6500, kOld53},
    {6511, kOld45},
    {6514, kOld17},
    {6600, kOld59},
    {6601, kOld24},
    {6602, kOld4},
    {6603, kOld4},
    {6605, kOld26},
    {6606, kOld26},
    {6607, kOld7},
    {6610, kOld17},
    {6611, kOld10},
    {6613, kOld9},
    {6614, kOld17},
    {6615, kOld7},
    {6616, kOld9},
    {6617, kOld17},
    {6618, kOld17},
    {6619, kOld17},
    {6631, kOld13},
    {6700, kOld60},
    {6701, kOld24},
    {6706, kOld14},
    {6711, kOld10},
    {6800, kOld61},
    {6900, kOld61},
    {7100, kOld57},
    {7101, kOld48},
    {7102, kOld4},
    {7110, kOld9},
    {7111, kOld45},
    {7113, kOld9},
    {7300, kOld53},
    {7310, kOld9},
    {7311, kOld45},
    {7500, kOld53},
    {7600, kOld62},
    {7614, kOld17},
    {7700, kOld61},
    {7706, kOld14},
    {7714, kOld17},
    {7800, kOld61},
    {7900, kOld61},
    {8100, kOld53},
    {8101, kOld48},
    {8300, kOld53},
    {8500, kOld53},
    {8600, kOld62},
    {8900, kOld61},
    {9100, kOld53},
    {9300, kOld53},
    {9500, kOld53},
}};

} // namespace

namespace fre {

// Finds the list for a shape key by binary search and returns a view of it. An empty span means
// that the key has no row, since no row holds an empty list. Nothing is allocated and the table is
// constant, so calls from several threads do not disturb each other.
std::span<const Recogniser> earlierLatinList(int16_t key)
{
    // Finds the first row whose key is not less than the wanted one. For 1202 that is the row
    // itself; for 1120 it is the row of 1131, and for 9501 it is the end of the table.
    const auto it = std::lower_bound(kTable.begin(), kTable.end(), key,
                                     [](const Entry& e, int16_t k) { return e.key < k; });
    // The end test has to come first, because the end iterator must not be dereferenced. The key
    // comparison then turns away near misses: 1120 stops at 1131 and yields an empty span instead
    // of the list of FRE_H.
    if (it == kTable.end() || it->key != key)
        return {};
    // Copies just the pointer and length; the recognisers stay in their static array.
    return it->list;
}

} // namespace fre
