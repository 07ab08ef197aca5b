// The first stage of the bays-open-below discriminator on hand-set shapes:
// three strokes read I+I+I only with two equal loops, a split bay alone
// reads m, and a big hook leaves the note that bars the patch step.
#include "HandState.h"

#include <functional>

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using BaysOpenBelow = fretest::RecogTest;

// Three upright strokes joined at the top and the bottom.
std::vector<std::string> threeStrokes()
{
    std::vector<std::string> rows(24, "###.....###.....###");
    for (int r : {0, 1, 2, 21, 22, 23})
        rows[r] = std::string(19, '#');
    return rows;
}

Hand threeI()
{
    Hand h(threeStrokes(), 1112);
    h.add(h->loops, 3, 20, 3, 7);
    h.add(h->loops, 3, 20, 11, 15);
    h->top_foot_left = h->top_foot_right = h->foot_left = h->foot_right = 2;
    return h;
}

Hand splitBay()
{
    Hand h(threeStrokes(), 1102);
    FRE_REGION& b = h.add(h->deep_bottom_bays, 3, 23, 3, 15);
    b.single_bay = 1;
    return h;
}

struct Case {
    const char* what;
    std::function<Hand()> make;
    std::function<void(Hand&)> change;
    uint16_t code;
    int count;
};

} // namespace

TEST_F(BaysOpenBelow, FirstStageExits)
{
    const auto none = [](Hand&) {};
    const std::vector<Case> cases = {
        {"I+I+I", threeI, none, 'I', 3},
        {"loops ending a row apart: m", threeI, [](Hand& h) { h->loops->regions[1].last_row = 19; }, 'm', 1},
        {"loops of other widths: m", threeI, [](Hand& h) { h->loops->regions[1].mid_right = 14; }, 'm', 1},
        {"a split bay alone: m", splitBay, none, 'm', 1},
        {"a split bay under a shallow bay at the right", splitBay,
         [](Hand& h) {
             FRE_REGION& t = h.add(h->shallow_top_bays, 0, 1, 14, 16);
             t.last_start = 15;
         },
         0, 0},
    };
    for (const Case& c : cases) {
        Hand h = c.make();
        c.change(h);
        EXPECT_EQ(FRE_mn(h.get()), c.code ? 1 : 0) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
        if (c.code) {
            EXPECT_EQ(h->code_count, c.count) << c.what;
            EXPECT_EQ(h->verifier_flags, c.count == 3 ? 4 : 32) << c.what;
        }
    }
    // a big hook: 0, and the note that bars the patch step
    Hand hooked = threeI();
    for (int i = 0; i < 3; ++i)
        hooked.add(hooked->left_bays, 4 + 5 * i, 6 + 5 * i, 0, 1, 6);
    EXPECT_EQ(FRE_mn(hooked.get()), 0);
    EXPECT_EQ(hooked->defect_mark, 1);
}
