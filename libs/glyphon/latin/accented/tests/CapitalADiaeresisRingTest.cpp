// Capital A with diaeresis and with ring above, path by path.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using CapitalADiaeresisRing = fretest::RecogTest;

// Ä with the dots joined to the apex (24 rows).
void joinedDots(FRE_CHAR_STATE* s)
{
    // The bay between the dots ends at row 2, while the bay between the legs starts at row 18,
    // three rows below the loop's last row, 14.
    setList(s->deep_top_bays, {region(0, 2, 8)});
    setList(s->deep_bottom_bays, {region(18, 23, 8)});
    setList(s->loops, {region(10, 14, 8)});
    // The joined rows depend on both sides stepping at 4: moving the left step alone to -5 is
    // already refused below.
    setSteps(s->left_jumps, {-4});
    setSteps(s->right_jumps, {-4});
}

// Ä with two dots over one band.
void apartDots(FRE_CHAR_STATE* s)
{
    // Two parts end at row 3, one for each dot, and the letter ends at row 23. The band therefore
    // starts at row 4, directly under the dots.
    setParts(s, {3, 3, 23});
    setBands(s, {{4, 5}});
    setList(s->loops, {region(10, 14, 8)});
    setList(s->deep_bottom_bays, {region(17, 23, 8)});
}

TEST_F(CapitalADiaeresisRing, CapitalAWithDiaeresis)
{
    // The third field is set when several marks fit at once. The 1115 rows use the empty detection
    // and are still accepted, so the joined form is decided by shape alone.
    const ScriptedDetection umlaut{1, kDiaeresis, 0}, umlautOrRing{1, kDiaeresis | kRingAbove, 1},
        ringOnly{1, kRingAbove, 0}, nothing{0, 0, 0};
    // After the shape come the expected result count, the code, its value and the other codes that
    // also fit. With only the diaeresis fitting the value is 32; with the ring fitting too it
    // drops to 8 and 197 is listed. Refused rows stop at the 0.
    runTable(FRE_latin_capital_A_diaeresis,
             {
                 {"1115 certain in German", 1115, kGerman, nothing, joinedDots, 1, 196, 32},
                 {"1115 certain in Swedish too", 1115, kSwedish, nothing, joinedDots, 1, 196, 32},
                 {"1115 without the apex steps", 1115, kGerman, nothing,
                  [](FRE_CHAR_STATE* s) {
                      joinedDots(s);
                      // Set after the base shape, which would otherwise write its own -4 over this
                      // step.
                      setSteps(s->left_jumps, {-5});
                  },
                  0},
                 {"1115 with the loop too high", 1115, kGerman, nothing,
                  [](FRE_CHAR_STATE* s) {
                      joinedDots(s);
                      // A loop starting at row 8 is refused where row 10 passes; row 9 is not
                      // covered.
                      setList(s->loops, {region(8, 14, 8)});
                  },
                  0},
                 {"0 in German: certain", 0, kGerman, umlaut, apartDots, 1, 196, 32},
                 {"0 in Swedish with the ring also fitting", 0, kSwedish, umlautOrRing, apartDots, 1, 196, 8, {197}},
                 {"0 whose mark is a ring", 0, kSwedish, ringOnly, apartDots, 0},
                 {"0 whose mark fits nothing", 0, kGerman, nothing, apartDots, 0},
                 {"0 with the dots reaching 5H/24", 0, kGerman, umlaut,
                  [](FRE_CHAR_STATE* s) {
                      apartDots(s);
                      // With 24 rows, 5H/24 is row 5, so a dot ending there is refused while one
                      // ending at row 3 passes. The band and the second dot stay as they were.
                      setParts(s, {5, 3, 23});
                  },
                  0},
                 {"0 with a right bay", 0, kGerman, umlaut,
                  [](FRE_CHAR_STATE* s) {
                      apartDots(s);
                      setList(s->right_bays, {region(12, 14, 12, 2)});
                  },
                  0},
                 {"another key", 1118, kGerman, umlaut, joinedDots, 0},
             });
}

void joinedRing(FRE_CHAR_STATE* s)
{
    FRE_REGION ring = region(0, 4, 8);
    ring.mid_left = 1; // the ring's wall one column wide at its middle
    // The ring has to stay first in this list, because the thick-wall row below edits it as region
    // 0.
    setList(s->loops, {ring, region(8, 13, 8)});
    setList(s->deep_bottom_bays, {region(16, 23, 8)});
}

void apartRing(FRE_CHAR_STATE* s)
{
    setParts(s, {4, 23});
    setBands(s, {{5, 6}});
    // The first loop is the ring, inside the part that ends at row 4; the second is the A's
    // counter, below the band at rows 5..6.
    setList(s->loops, {region(1, 3, 8), region(10, 14, 8)});
    setList(s->deep_bottom_bays, {region(17, 23, 8)});
}

TEST_F(CapitalADiaeresisRing, CapitalAWithRingAbove)
{
    const ScriptedDetection ring{1, kRingAbove, 0}, danishRing{1, kRingAbove | kAcute | kRingAboveAcute, 1},
        nothing{0, 0, 0};
    // Wraps a base shape so that its right edge slants. The base pointer is captured by value, so
    // the returned setter stays usable after this call, and the stroke is set last so the base
    // cannot undo it. The same -2 refuses the joined ring but leaves the ring apart accepted.
    auto slanting = [](void (*base)(FRE_CHAR_STATE*)) {
        return [base](FRE_CHAR_STATE* s) {
            base(s);
            s->right_stroke = -2;
        };
    };
    runTable(FRE_latin_capital_A_ring_above,
             {
                 {"1118 certain", 1118, kDanish, nothing, joinedRing, 1, 197, 32},
                 {"1218 certain", 1218, kFinnish, nothing, joinedRing, 1, 197, 32},
                 {"1118 with the right edge slanting left", 1118, kDanish, nothing, slanting(joinedRing), 0},
                 {"1118 with a thick ring wall",
                  1118,
                  kDanish,
                  nothing,
                  [](FRE_CHAR_STATE* s) {
                      joinedRing(s);
                      s->loops->regions[0].mid_left = 4;
                  },
                  0},
                 {"0 certain", 0, kSwedish, ring, apartRing, 1, 197, 32},
                 {"0 with the right edge slanting left", 0, kSwedish, ring, slanting(apartRing), 1, 197, 32},
                 {"0 in Danish, acute and ring with acute also fitting", 0, kDanish, danishRing, apartRing, 1, 197, 8,
                  {193, 506}},
                 {"0 without the bottom bay below the bowl",
                  0,
                  kSwedish,
                  ring,
                  [](FRE_CHAR_STATE* s) {
                      apartRing(s);
                      // Starting at row 12, the bay overlaps the counter at rows 10..14 instead of
                      // beginning below it, as the base shape's row 17 does.
                      setList(s->deep_bottom_bays, {region(12, 23, 8)});
                  },
                  0},
             });
}

} // namespace
