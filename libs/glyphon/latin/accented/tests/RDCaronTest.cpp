// R with caron, capital: the closed bowl under a mark apart, taken with a
// caron (also among several marks), refused for another mark
// or a bowl the form does not allow.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using RDCaron = fretest::RecogTest;

// The mark over rows 0..3, one band, the R's bowl over the legs' bay.
auto closedBowl(int bayFirst)
{
    return [bayFirst](FRE_CHAR_STATE* s) {
        setParts(s, {3, 23});
        setBands(s, {{4, 5}});
        setList(s->loops, {region(8, 13, 8)});
        setList(s->deep_bottom_bays, {region(bayFirst, 23, 8)});
    };
}

TEST_F(RDCaron, CapitalR)
{
    runTable(FRE_latin_capital_R_caron,
             {
                 {"caron", 0, kCzech, {1, kCaron, 0}, closedBowl(16), 1, 344, 32},
                 {"several marks, caron among them", 0, kCzech, {1, 0xFFFF, 1}, closedBowl(16), 1, 344, 32},
                 {"Swedish", 0, kSwedish, {1, 0xFFFF, 1}, closedBowl(16), 1, 344, 32},
                 {"another mark", 0, kCzech, {1, kAcute, 0}, closedBowl(16), 0},
                 {"no mark found", 0, kCzech, {0, 0, 0}, closedBowl(16), 0},
                 {"the legs' bay reaching into the bowl", 0, kCzech, {1, kCaron, 0}, closedBowl(12), 0},
                 {"a key it does not take", -1, kCzech, {1, kCaron, 0}, closedBowl(16), 0},
             });
}

} // namespace
