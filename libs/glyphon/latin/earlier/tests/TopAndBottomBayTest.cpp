// The discriminator of one top and one bottom bay on states set by hand:
// the small wide tilde comes before every other test but the hooks.
#include "RegionLists.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/latin/fre/tests/FreFixture.h"
#include "libs/glyphon/latin/fre/tests/RenderedState.h"

#include <gtest/gtest.h>

using namespace fretest;
using earliertest::addRegion;

namespace {

using TopAndBottomBay = RecogTest;

} // namespace

TEST_F(TopAndBottomBay, SmallWideTildeFirst)
{
    struct Case {
        const char* what;
        int h, w, type, leftBays;
        uint16_t code;
    } cases[] = {
        {"14 rows, 28 columns, a raised mark: ~", 14, 28, 1, 0, '~'},
        {"15 rows: too tall for the tilde", 15, 30, 1, 0, 0},
        {"14 rows, 27 columns: not wide enough", 14, 27, 1, 0, 0},
        {"an x-height shape: no tilde", 14, 28, 2, 0, 0},
        {"three left bays set every hook flag: refused first", 14, 28, 1, 3, 0},
    };
    for (const Case& c : cases) {
        HandSetBar b(c.h, c.w, 1105);
        FRE_CHAR_STATE* s = b.s.get();
        s->char_type = static_cast<uint8_t>(c.type);
        addRegion(s->deep_top_bays, 0, 4);
        addRegion(s->deep_bottom_bays, 9, c.h - 1);
        for (int i = 0; i < c.leftBays; ++i)
            addRegion(s->left_bays, 2 + 3 * i, 3 + 3 * i, 8);
        clearResult(s);
        const int r = fre::callRecogniser(s, FRE_HMNWnu);
        if (c.code) {
            EXPECT_EQ(r, 1) << c.what;
            EXPECT_EQ(s->result_code, c.code) << c.what;
            EXPECT_EQ(s->verifier_flags, 32) << c.what;
        } else {
            EXPECT_NE(s->result_code, '~') << c.what;
        }
    }
}
