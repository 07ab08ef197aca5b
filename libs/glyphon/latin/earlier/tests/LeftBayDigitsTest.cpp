// The left-bay digit discriminator on hand-set states (30 x 16, a tall
// letter unless a case says otherwise): the small square shapes it offers
// to the star and the plus, the i and j of an arm, the 3 of three or two
// left bays, the 5, the s of a bay opening up below the middle, the dollar
// sign; and the shapes each of those tests refuses.
#include "HandState.h"

#include <functional>

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using LeftBayDigits = fretest::RecogTest;

Hand tall(int h = 30, int w = 16)
{
    Hand s(h, w, 4300);
    s->char_type = 5;
    s->prev_char_class = 3;
    return s;
}

struct LeftBayCase {
    const char* what;
    std::function<Hand()> make;
    std::function<void(Hand&)> change;
    uint16_t code;       // 0: rejected
    uint16_t flags = 32; // ORed on acceptance
    uint16_t alt = 0;
};

Hand smallSquare(int w)
{
    Hand s = tall(12, w);
    s->char_type = 2;
    return s;
}

} // namespace

TEST_F(LeftBayDigits, CasesAndCodes)
{
    const auto plain = [] { return tall(); };
    const std::vector<LeftBayCase> cases = {
        // no bay of any kind: the plus sign's recogniser reads the square as a dot
        {"small square without bays goes to the plus", [] { return smallSquare(12); }, [](Hand&) {}, 183},
        {"a square 14 columns too wide is not offered", [] { return smallSquare(26); }, [](Hand&) {}, 0},
        {"a square with a shallow bay is not offered to the plus", [] { return smallSquare(12); },
         [](Hand& h) { h.add(h->shallow_top_bays, 0, 2, 5, 6); }, 0},
        {"i: an arm on the left over two equal feet", plain,
         [](Hand& h) {
             h->single_wing_row_a = 10;
             h->foot_left = 3;
             h->foot_right = 4;
         },
         'i'},
        {"j: the arm over a left foot alone", plain,
         [](Hand& h) {
             h->single_wing_row_a = 10;
             h->foot_left = 3;
         },
         'j'},
        {"i from the wing row after a small letter", plain, [](Hand& h) { h->wing_row = 5; }, 'i'},
        {"no i from the wing row after a capital", plain,
         [](Hand& h) {
             h->wing_row = 5;
             h->prev_char_class = 4;
         },
         0},
        {"3 of three left bays", plain,
         [](Hand& h) {
             h.add(h->left_bays, 3, 8, 0, 4, 6);
             h.add(h->left_bays, 10, 14, 0, 4, 8);
             h.add(h->left_bays, 18, 24, 0, 4, 8);
         },
         '3'},
        {"three left bays and a shallow bay", plain,
         [](Hand& h) {
             h.add(h->left_bays, 3, 8, 0, 4, 6);
             h.add(h->left_bays, 10, 14, 0, 4, 8);
             h.add(h->left_bays, 18, 24, 0, 4, 8);
             h.add(h->shallow_bottom_bays, 28, 29, 6, 8);
         },
         0},
        {"3 of two left bays reaching the middle, with a middle bar", plain,
         [](Hand& h) {
             FRE_REGION& a = h.add(h->left_bays, 3, 12, 0, 8, 6);
             FRE_REGION& b = h.add(h->left_bays, 18, 26, 0, 8, 8);
             a.open_end = b.open_end = 8;
             h->middle_hbar = 1;
         },
         '3'},
        {"two left bays opening narrower than w/6", plain,
         [](Hand& h) {
             FRE_REGION& a = h.add(h->left_bays, 3, 12, 0, 8, 6);
             FRE_REGION& b = h.add(h->left_bays, 18, 26, 0, 8, 8);
             a.open_start = 7; // reaching the middle through a one-column mouth
             a.open_end = 8;
             b.open_end = 8;
             h->middle_hbar = 1;
         },
         0},
        {"5: two left bays below a third, a top bar and a right head", plain,
         [](Hand& h) {
             FRE_REGION& a = h.add(h->left_bays, 11, 14, 0, 5, 6);
             FRE_REGION& b = h.add(h->left_bays, 16, 26, 0, 8, 8);
             a.open_end = 5;
             b.open_end = 8;
             h->top_foot_right = 6;
             h->top_hbar = 1;
             Hand::edges(h->right_profile, {15, 9, 12, 14, 15});
         },
         '5'},
        {"no 5 with a right foot", plain,
         [](Hand& h) {
             FRE_REGION& a = h.add(h->left_bays, 11, 14, 0, 5, 6);
             FRE_REGION& b = h.add(h->left_bays, 16, 26, 0, 8, 8);
             a.open_end = 5;
             b.open_end = 8;
             h->top_foot_right = 6;
             h->top_hbar = 1;
             h->foot_right = 1;
             Hand::edges(h->right_profile, {15, 9, 12, 14, 15});
         },
         0},
        {"s: one left bay opening up below the middle, a right step above it", plain,
         [](Hand& h) {
             h.add(h->left_bays, 17, 24, 0, 4, 8).open_end = 4;
             Hand::steps(h->right_jumps, {-5}, {3});
         },
         's', 16, 'S'},
        {"no s when the bay starts above the middle", plain,
         [](Hand& h) {
             h.add(h->left_bays, 12, 20, 0, 4, 8).open_end = 4;
             Hand::steps(h->right_jumps, {-5}, {3});
         },
         0},
        {"no s when the bay opens down", plain,
         [](Hand& h) {
             h.add(h->left_bays, 17, 24, 0, 4, 6).open_end = 4;
             Hand::steps(h->right_jumps, {-5}, {3});
         },
         0},
        {"$: narrow at the top and the bottom", plain,
         [](Hand& h) {
             h->has_cap = 1;
             h->has_boot = 1;
         },
         '$'},
        {"no $ across a full-width middle bar", plain,
         [](Hand& h) {
             h->has_cap = 1;
             h->has_boot = 1;
             h->middle_hbar = 1;
             h->middle_hbar_width = 15;
         },
         0},
    };
    for (const LeftBayCase& c : cases) {
        Hand h = c.make();
        c.change(h);
        EXPECT_EQ(FRE_3(h.get()), c.code ? 1 : 0) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
        if (c.code) {
            EXPECT_EQ(h->verifier_flags & c.flags, c.flags) << c.what;
            EXPECT_EQ(h->candidates[0], c.alt) << c.what;
        }
    }
}

// The waist is recomputed at entry and stays, whatever the answer: a state
// carrying a stale waist leaves with the one of its own rows.
TEST_F(LeftBayDigits, WaistRecomputedAtEntryStays)
{
    Hand h = tall();
    h->has_waist = 1;
    h->waist_row = 14;
    h->waist_width = 15;
    EXPECT_EQ(FRE_3(h.get()), 0);
    EXPECT_EQ(h->has_waist, 0);
    EXPECT_EQ(h->waist_row, 0);
    EXPECT_EQ(h->waist_width, 0);
}
