// The h and k discriminator's own exits on hand-set shapes: the x with its
// alternative, H only in the cut pass, the f + u hand-over that answers
// alone, and the shallow bottom bay that refuses.
#include "HandState.h"

#include <functional>

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using HKNeighbours = fretest::RecogTest;

// A bay at the top and one at the bottom, both margins white between them.
Hand hkCrossed()
{
    std::vector<std::string> rows(20, std::string(16, '#'));
    for (int r = 8; r <= 11; ++r)
        rows[r] = "....########....";
    Hand h(rows, 1602);
    h.add(h->deep_top_bays, 0, 6, 6, 9);
    h.add(h->deep_bottom_bays, 13, 19, 6, 9);
    return h;
}

// An H: the cross bar's right side white over three rows, straight sides,
// feet and inner feet on every corner.
Hand capitalH()
{
    std::vector<std::string> rows(20, std::string(20, '#'));
    for (int r = 9; r <= 11; ++r)
        rows[r] = "###############.....";
    Hand h(rows, 1602);
    h.add(h->deep_top_bays, 0, 7, 7, 13);
    h.add(h->deep_bottom_bays, 13, 19, 7, 13);
    h->inner_line_code = 1;
    h->inner_line_run = -1;
    h->top_foot_left = h->foot_left = 3;
    h->top_foot_right = h->foot_right = 5;
    for (int16_t& i : h->inner_foot)
        i = 2;
    Hand::edges(h->right_profile, {19, 19, 19, 19, 19});
    h.cols(0, 19, 0, 19);
    return h;
}

struct HKCase {
    const char* what;
    std::function<Hand()> make;
    std::function<void(Hand&)> change;
    uint16_t code, alternative, flags;
};

} // namespace

TEST_F(HKNeighbours, OwnExits)
{
    const auto none = [](Hand&) {};
    const std::vector<HKCase> cases = {
        {"x: the only exit with an alternative", hkCrossed, none, 'x', 'X', 16},
        {"a shallow bottom bay", hkCrossed, [](Hand& h) { h.add(h->shallow_bottom_bays, 18, 19, 2, 3); }, 0, 0, 0},
        // a right bay from the top half down past the bottom bay's middle:
        // the f + u pair answers, here refusing, and nothing else is tried
        {"the f + u hand-over", hkCrossed, [](Hand& h) { h.add(h->right_bays, 2, 17, 12, 14, 2); }, 0, 0, 0},
        {"H in the cut pass", capitalH, [](Hand& h) { h->pass_tag = 0x108; }, 'H', 0, 32},
        // in the normal pass the H test is not made: the straight left side
        // reads K
        {"H shape in the normal pass", capitalH, none, 'K', 0, 32},
        {"bottom corners cut away", hkCrossed,
         [](Hand& h) {
             for (int r = h->height - 4; r < h->height; ++r)
                 h->gap_table[r].runs[0].length = 10;
         },
         0, 0, 0},
    };
    for (const HKCase& c : cases) {
        Hand h = c.make();
        c.change(h);
        EXPECT_EQ(FRE_hk(h.get()), c.code ? 1 : 0) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
        if (c.code) {
            EXPECT_EQ(h->candidates[0], c.alternative) << c.what;
            EXPECT_EQ(h->verifier_flags, c.flags) << c.what;
        }
    }
}
