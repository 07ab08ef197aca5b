// The several-bays discriminator on hand-set shapes: a hook refuses before
// the number sign and the pairs are asked, and three stacked loops after a
// small letter leave the note that bars the patch step; on rendered w, a
// bottom bay marked split keeps the shape from the first w form.
#include "EarlierProof.h"
#include "HandState.h"

#include "libs/glyphon/latin/earlier/SeveralBays.h"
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
    // without a hook the number sign is asked first and takes the shape when
    // it has a number sign's bays and steps; with three left bays (a big
    // hook) nothing is asked and the shape is refused
    for (bool hooked : {false, true}) {
        Hand h = stackedLoops();
        h.add(h->deep_top_bays, 0, 3, 4, 8);
        Hand::steps(h->left_jumps, {5, -8, 14, -17});
        Hand::steps(h->right_jumps, {5, -8, 14, -17});
        if (hooked)
            for (int i = 0; i < 3; ++i)
                h.add(h->left_bays, 2 + 6 * i, 4 + 6 * i, 0, 1, 6);
        const int r = FRE_MWm(h.get());
        EXPECT_EQ(r, hooked ? 0 : 1) << (hooked ? "hooked" : "plain");
        EXPECT_EQ(h->result_code, hooked ? 0 : '#') << (hooked ? "hooked" : "plain");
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

namespace {

// Two top bays high up over two bottom bays.
Hand twoCupsTwoLegs()
{
    Hand h(24, 24, 1107);
    FRE_REGION& t1 = h.add(h->deep_top_bays, 0, 10, 4, 8);
    t1.open_start = 5;
    t1.open_end = 7;
    FRE_REGION& t2 = h.add(h->deep_top_bays, 0, 10, 15, 19);
    t2.open_start = 16;
    t2.open_end = 18;
    h.add(h->deep_bottom_bays, 13, 23, 3, 8);
    h.add(h->deep_bottom_bays, 13, 23, 15, 20);
    return h;
}

// One top bay between two legs, upright sides.
Hand uprightM(int leftLeg, int rightLeg)
{
    Hand h(24, 24, 1107);
    FRE_REGION& t = h.add(h->deep_top_bays, 0, 10, 11, 12);
    t.open_start = 11;
    t.open_end = 12;
    t.gravity_col = 12;
    FRE_REGION& b1 = h.add(h->deep_bottom_bays, 13, 23, 3, 7);
    b1.last_start = static_cast<int16_t>(leftLeg);
    FRE_REGION& b2 = h.add(h->deep_bottom_bays, 13, 23, 17, 21);
    b2.last_end = static_cast<int16_t>(rightLeg);
    h.cols(0, 23, 0, 23);
    Hand::edges(h->left_profile, {0, 0, 0, 0, 0});
    Hand::edges(h->right_profile, {23, 23, 23, 23, 23});
    return h;
}

} // namespace

TEST_F(SeveralBays, MBranchEdges)
{
    const fre::earlier::SeveralBaysMeasures none;
    // top bays with middle rows between h/6 and 5h/24 reach the m test only
    // with the line pair (-2, 2)
    for (bool slanted : {true, false}) {
        Hand h = twoCupsTwoLegs();
        if (slanted) {
            h->right_stroke = -2;
            h->left_stroke = 2;
        }
        EXPECT_EQ(fre::earlier::severalBaysMBranch(h.get(), none), slanted ? 1 : 0);
        EXPECT_EQ(h->result_code, slanted ? 'm' : 0);
    }
    // upright sides: M only when the legs lie within 9 columns of balance
    // around the top bay's centre (12 - 2 against 21 - 12, then 12 - 0
    // against 13 - 12)
    Hand balanced = uprightM(2, 21);
    EXPECT_EQ(fre::earlier::severalBaysMBranch(balanced.get(), none), 1);
    EXPECT_EQ(balanced->result_code, 'M');
    Hand lopsided = uprightM(0, 13);
    EXPECT_EQ(fre::earlier::severalBaysMBranch(lopsided.get(), none), 0);
}

TEST_F(SeveralBays, ASplitBottomBaySkipsTheFirstWForm)
{
    // Rendered small w with two top bays and one unsplit bottom bay, read
    // as w; the same renderings with the bottom bay marked split go to the
    // m and M branch, which has no w for two top bays without a loop.
    const std::vector<int> keys = {1107, 1108, 1115, 1117, 1118, 1119, 1215, 1308, 1507, 1508, 1517,
                                   1518, 1607, 1608, 1615, 1617, 4115, 6107, 6115, 6117, 6607, 6615};
    int plain = 0, plainW = 0, split = 0, splitW = 0;
    for (bool mark : {false, true})
        forEachLoneRendering('w', [&](const glyphon::testkit::LineOptions&, FRE_CHAR_STATE& s) {
            if (std::find(keys.begin(), keys.end(), s.shape_key) == keys.end() || s.deep_top_bays->count != 2 ||
                s.loops->count != 0 || s.deep_bottom_bays->count != 1 || s.deep_bottom_bays->regions[0].single_bay)
                return;
            if (mark)
                s.deep_bottom_bays->regions[0].single_bay = 1;
            fretest::clearResult(&s);
            const bool w = fre::callRecogniser(&s, FRE_MWm) == 1 && s.result_code == 'w';
            (mark ? split : plain) += 1;
            (mark ? splitW : plainW) += w;
        });
    std::printf("w with two top bays over one bottom bay: %d of %d read w; with the bay split, %d of %d\n", plainW,
                plain, splitW, split);
    ASSERT_GT(plain, 0);
    EXPECT_EQ(split, plain);
    EXPECT_EQ(plainW, plain);
    EXPECT_EQ(splitW, 0);
}
