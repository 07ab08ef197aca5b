// The several-bays discriminator on hand-set shapes: a hook refuses before
// the number sign and the pairs are asked, and three stacked loops after a
// small letter leave the note that bars the patch step.
#include "HandState.h"

#include "libs/glyphon/latin/fre/FreTrace.h"

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using SeveralBays = fretest::RecogTest;

// Three loops one under the other over a bottom bay.
Hand stackedLoops()
{
    Hand h(24, 14, 1115);
    h.add(h->loops, 1, 4, 4, 8);
    h.add(h->loops, 7, 10, 4, 8);
    h.add(h->loops, 13, 16, 4, 8);
    FRE_REGION& b = h.add(h->deep_bottom_bays, 20, 23, 4, 8);
    b.first_start = 5;
    b.first_end = 6;
    return h;
}

} // namespace

TEST_F(SeveralBays, HooksFirstAndStackedLoops)
{
    // without a hook the number sign and the pairs are asked (their
    // stand-ins note the call); with three left bays (a big hook) none is
    for (bool hooked : {false, true}) {
        Hand h = stackedLoops();
        if (hooked)
            for (int i = 0; i < 3; ++i)
                h.add(h->left_bays, 2 + 6 * i, 4 + 6 * i, 0, 1, 6);
        fre::RecogniserScript script;
        {
            fre::RecogniserScriptScope scope(script);
            const int r = FRE_MWm(h.get());
            if (hooked) {
                EXPECT_EQ(r, 0);
            }
        }
        const bool asked = std::find(script.calls.begin(), script.calls.end(), "FRE_pound") != script.calls.end();
        EXPECT_EQ(asked, !hooked) << (hooked ? "hooked" : "plain");
    }
    // after a small letter the stacked loops are refused for good; after a
    // capital they go on to the second w form
    for (uint8_t previous : {3, 4}) {
        Hand h = stackedLoops();
        h->prev_char_class = previous;
        h->defect_mark = 0;
        const int r = FRE_MWm(h.get());
        if (previous == 3) {
            EXPECT_EQ(r, 0);
        }
        EXPECT_EQ(h->defect_mark == 1, previous == 3) << int(previous);
    }
}
