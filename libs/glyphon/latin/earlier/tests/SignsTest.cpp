// The sign verifiers on hand-set shapes: the solid blob read as full stop or
// middle dot by character type, the plus from its bars, the number sign's
// one-sided step tolerance, the ampersand's bay order and the at sign's two
// loops. Each accepting case writes its code with flag 32.
#include "HandState.h"

#include <functional>

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using Signs = fretest::RecogTest;

Hand blob(int h, int w)
{
    Hand hand(h, w);
    hand->black_count = static_cast<uint32_t>(h * w);
    hand.cols(0, w - 1, 0, w - 1);
    return hand;
}

// Two bars crossing in the middle of a 20 x 20 box.
Hand plusBars()
{
    Hand h(20, 20);
    h->upper_hbar = 1;
    h->upper_vbar = 1;
    Hand::steps(h->left_jumps, {8});
    Hand::steps(h->right_jumps, {8});
    return h;
}

// A number sign 24 x 20: a top bay over rows 0..8 (middle 4), a bottom bay
// over rows 15..23 (middle 19) and four steps a side.
Hand numberSign(std::vector<int> right)
{
    Hand h(24, 20);
    h.add(h->deep_top_bays, 0, 8, 8, 11);
    h.add(h->deep_bottom_bays, 15, 23, 8, 11);
    Hand::steps(h->left_jumps, {6, -9, 14, -17});
    Hand::steps(h->right_jumps, right);
    return h;
}

// An ampersand: two loops, right bays opening right, left, right, and a
// bottom bay under the lower loop's top.
Hand ampersand()
{
    Hand h(24, 18);
    h.add(h->loops, 2, 8, 5, 10);
    h.add(h->loops, 12, 21, 3, 9);
    h.add(h->right_bays, 0, 6, 13, 17, 2);
    h.add(h->right_bays, 8, 12, 12, 17, 4);
    h.add(h->right_bays, 14, 23, 14, 17, 2);
    h.add(h->deep_bottom_bays, 18, 23, 10, 12);
    return h;
}

// An at sign 24 x 24: the ring as loop 0, the a's bowl as loop 1, the right
// side turning in below the bowl and out again.
Hand atTwoLoops()
{
    Hand h(24, 24);
    h.add(h->loops, 2, 16, 4, 19);
    h.add(h->loops, 8, 15, 8, 14);
    Hand::jumps(h->right_profile, {-16, 20});
    return h;
}

struct SignCase {
    const char* what;
    std::function<Hand()> make;
    std::function<void(Hand&)> change;
    int (*recogniser)(FRE_CHAR_STATE*);
    uint16_t code; // 0: rejected
};

} // namespace

TEST_F(Signs, CasesAndCodes)
{
    const std::vector<SignCase> cases = {
        {"blob raised: middle dot", [] { return blob(8, 8); }, [](Hand&) {}, FRE_plus, 183},
        {"blob on the line: full stop", [] { return blob(8, 8); }, [](Hand& h) { h->char_type = 0; }, FRE_plus, '.'},
        {"blob at two thirds black is no dot", [] { return blob(9, 9); }, [](Hand& h) { h->black_count = 54; },
         FRE_plus, 0},
        {"blob three wider than tall", [] { return blob(8, 11); }, [](Hand&) {}, FRE_plus, 0},
        {"plus from the bars", plusBars, [](Hand&) {}, FRE_plus, '+'},
        {"plus with a corner", plusBars, [](Hand& h) { h->prone_2 = 3; }, FRE_plus, 0},
        {"plus without the stem", plusBars, [](Hand& h) { h->upper_vbar = 0; }, FRE_plus, 0},
        {"number sign, left one row below", [] { return numberSign({5, -8, 13, -16}); }, [](Hand&) {}, FRE_pound,
         '#'},
        {"number sign, left well above", [] { return numberSign({9, -12, 16, -20}); }, [](Hand&) {}, FRE_pound,
         '#'},
        {"number sign, left two rows below", [] { return numberSign({4, -9, 14, -17}); }, [](Hand&) {}, FRE_pound,
         0},
        {"number sign with a left bay", [] { return numberSign({6, -9, 14, -17}); },
         [](Hand& h) { h.add(h->left_bays, 9, 14, 0, 3, 8); }, FRE_pound, 0},
        {"ampersand", ampersand, [](Hand&) {}, FRE_andsign, '&'},
        {"ampersand bays out of order", ampersand, [](Hand& h) { h->right_bays->regions[1].kind = 2; },
         FRE_andsign, 0},
        {"ampersand bottom bay above the lower loop", ampersand,
         [](Hand& h) { h->deep_bottom_bays->regions[0].first_row = 10; }, FRE_andsign, 0},
        {"at sign, two loops", atTwoLoops, [](Hand&) {}, FRE_atsign, '@'},
        {"at sign with a head", atTwoLoops, [](Hand& h) { h->top_foot_left = 2; }, FRE_atsign, 0},
        {"at sign, right side turning in too high", atTwoLoops,
         [](Hand& h) { Hand::jumps(h->right_profile, {-10, 20}); }, FRE_atsign, 0},
        {"at sign, three loops", atTwoLoops, [](Hand& h) { h.add(h->loops, 18, 20, 8, 10); }, FRE_atsign, 0},
    };
    for (const SignCase& c : cases) {
        Hand h = c.make();
        c.change(h);
        const int answer = c.recogniser(h.get());
        EXPECT_EQ(answer, c.code ? 1 : 0) << c.what;
        if (c.code) {
            EXPECT_EQ(h->result_code, c.code) << c.what;
            EXPECT_TRUE(h->verifier_flags & 32) << c.what;
        }
    }
}

// Features formed outside the image and counts past the slots read as
// absent: no sign is accepted and nothing is read out of bounds.
TEST_F(Signs, OutOfRangeFeaturesReject)
{
    Hand h = atTwoLoops();
    h->loops->regions[0].mid_row = 500;
    h->loops->count = 1;
    h.add(h->right_bays, -40, 900, -3, 400, 4);
    Hand::jumps(h->right_profile, {-900});
    h->black_count = 0; // no solid blob
    h.cols(8, 20, 8, 20); // past the side tests, to the middle row's runs
    for (auto* r : {FRE_plus, FRE_atsign, FRE_andsign, FRE_pound})
        EXPECT_EQ(r(h.get()), 0);
    h->left_jumps[0] = 30;
    h->right_jumps[0] = 30;
    h->deep_top_bays->count = 1;
    h->deep_bottom_bays->count = 1;
    EXPECT_EQ(FRE_pound(h.get()), 0);
}
