// Touching pairs of small letters on hand-set shapes: each accepted pair
// writes two codes over the shared box with flag 4; the gates and the
// second code's choice, case by case.
#include "HandState.h"

#include <functional>

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using TouchingPairs = fretest::RecogTest;

// t+o: the t's bay at the left (rows 0..18, columns 3..5), the o's loop
// right of it, one shallow bottom bay, 20 x 20.
Hand tPlusO(const std::vector<std::string>& rows = {})
{
    Hand h = rows.empty() ? Hand(20, 20, 1331) : Hand(rows, 1331);
    FRE_REGION& t = h.add(h->deep_top_bays, 0, 18, 3, 5);
    t.first_start = 3;
    h.add(h->loops, 2, 18, 8, 16);
    h.add(h->shallow_bottom_bays, 18, 19, 6, 7);
    h.cols(0, 15, 0, 15);
    return h;
}

// r+o with a top bay: the r's bottom bay left of the loop, the bay between
// them ending high.
Hand rPlusO()
{
    Hand h(20, 20);
    FRE_REGION& t = h.add(h->deep_top_bays, 0, 5, 6, 8);
    t.last_start = 6;
    t.last_end = 8;
    FRE_REGION& b = h.add(h->deep_bottom_bays, 5, 19, 3, 5);
    b.last_end = 8;
    h.add(h->loops, 4, 17, 9, 16);
    h.cols(0, 18, 0, 5);
    Hand::edges(h->right_profile, {18, 18, 18, 18, 18});
    return h;
}

// o+r: the loop left of the r's bottom bay, one inward right step.
Hand oPlusR()
{
    Hand h(20, 20);
    h.add(h->loops, 2, 17, 2, 8);
    FRE_REGION& t = h.add(h->deep_top_bays, 0, 5, 9, 11);
    t.last_start = 9;
    t.last_end = 11;
    FRE_REGION& b = h.add(h->deep_bottom_bays, 4, 19, 12, 15);
    b.last_start = 9;
    h.cols(2, 19, 2, 19);
    Hand::steps(h->right_jumps, {-4}, {5});
    Hand::edges(h->right_profile, {19, 19, 19, 15, 19});
    return h;
}

// o+o: two loops side by side, the bays between them narrowing into it.
Hand oPlusO(bool roundCorners = true)
{
    std::vector<std::string> rows(20, std::string(24, '#'));
    if (roundCorners)
        for (int r : {0, 1, 18, 19})
            rows[r] = "..####################..";
    Hand h(rows);
    FRE_REGION& t = h.add(h->deep_top_bays, 0, 6, 11, 12);
    t.first_start = 9;
    t.first_end = 14;
    t.last_start = 11;
    t.last_end = 12;
    t.gravity_col = 12;
    FRE_REGION& b = h.add(h->deep_bottom_bays, 13, 19, 11, 12);
    b.first_start = 11;
    b.first_end = 12;
    b.last_start = 9;
    b.last_end = 14;
    b.gravity_col = 12;
    h.add(h->loops, 3, 16, 3, 8);
    h.add(h->loops, 3, 16, 15, 20);
    return h;
}

struct TouchingPairCase {
    const char* what;
    std::function<Hand()> make;
    std::function<void(Hand&)> change;
    int (*recogniser)(FRE_CHAR_STATE*);
    uint16_t first, second; // 0: rejected
};

} // namespace

TEST_F(TouchingPairs, GatesAndCodes)
{
    const std::vector<std::string> barTop = [] {
        std::vector<std::string> rows(20, std::string(20, '#'));
        rows[0] = rows[1] = "####................";
        return rows;
    }();
    const std::vector<std::string> twoRunTop = [] {
        std::vector<std::string> rows(20, std::string(20, '#'));
        rows[0] = "####..#.............";
        rows[1] = "####................";
        return rows;
    }();
    const std::vector<TouchingPairCase> cases = {
        {"t+o", [] { return tPlusO(); }, [](Hand&) {}, FRE_2char_to, 't', 'o'},
        {"t+o not a small letter", [] { return tPlusO(); }, [](Hand& h) { h->char_type = 4; }, FRE_2char_to, 0, 0},
        {"t+o with a left foot", [] { return tPlusO(); }, [](Hand& h) { h->foot_left = 2; }, FRE_2char_to, 0, 0},
        // the bay starts right of its middle: rows 0 and 1 must end by its left edge
        {"t+o bar alone at the top", [&] { return tPlusO(barTop); },
         [](Hand& h) { h->deep_top_bays->regions[0].first_start = 6; }, FRE_2char_to, 't', 'o'},
        {"t+o bar crossing the bay", [] { return tPlusO(); },
         [](Hand& h) { h->deep_top_bays->regions[0].first_start = 6; }, FRE_2char_to, 0, 0},
        {"t+o two runs in row 0", [&] { return tPlusO(twoRunTop); },
         [](Hand& h) { h->deep_top_bays->regions[0].first_start = 6; }, FRE_2char_to, 0, 0},
        {"r+o", rPlusO, [](Hand&) {}, FRE_2char_ro, 'r', 'o'},
        {"r+e: the right edge indented at the middle", rPlusO,
         [](Hand& h) { Hand::edges(h->right_profile, {18, 18, 14, 18, 18}); }, FRE_2char_ro, 'r', 'e'},
        {"r+o not a small letter", rPlusO, [](Hand& h) { h->char_type = 5; }, FRE_2char_ro, 0, 0},
        // a top bay that fails branch A: branch B wants none
        {"r+o with a top bay failing", rPlusO, [](Hand& h) { h->foot_right = 3; }, FRE_2char_ro, 0, 0},
        {"r+o branch B", rPlusO,
         [](Hand& h) {
             h->deep_top_bays->count = 0;
             h->deep_top_bays->regions[0] = FRE_REGION{};
             h->loops->regions[0].mid_left = 11;
             h.cols(0, 14, 0, 5);
             Hand::edges(h->left_profile, {0, 0, 2, 0, 0});
         },
         FRE_2char_ro, 'r', 'o'},
        {"o+r", oPlusR, [](Hand&) {}, FRE_2char_or, 'o', 'r'},
        {"o+r outward step", oPlusR, [](Hand& h) { Hand::steps(h->right_jumps, {4}, {5}); }, FRE_2char_or, 0, 0},
        {"o+r step below the bay", oPlusR, [](Hand& h) { Hand::steps(h->right_jumps, {-6}, {5}); }, FRE_2char_or,
         0, 0},
        {"o+r not a small letter", oPlusR, [](Hand& h) { h->char_type = 0; }, FRE_2char_or, 0, 0},
        {"o+o", [] { return oPlusO(); }, [](Hand&) {}, FRE_2char_oo, 'o', 'o'},
        {"o+o square corners", [] { return oPlusO(false); }, [](Hand&) {}, FRE_2char_oo, 0, 0},
        {"o+o a jump", [] { return oPlusO(); }, [](Hand& h) { Hand::jumps(h->left_profile, {5}); }, FRE_2char_oo,
         0, 0},
        {"o+o listed right to left", [] { return oPlusO(); },
         [](Hand& h) { std::swap(h->loops->regions[0], h->loops->regions[1]); }, FRE_2char_oo, 'o', 'o'},
        // equal centres: the second loop is taken as the left one, so the
        // loops' order in the list decides
        {"o+o equal centres, second loop left", [] { return oPlusO(); },
         [](Hand& h) {
             std::swap(h->loops->regions[0], h->loops->regions[1]);
             h->loops->regions[0].gravity_col = h->loops->regions[1].gravity_col;
         },
         FRE_2char_oo, 'o', 'o'},
        {"o+o equal centres, second loop right", [] { return oPlusO(); },
         [](Hand& h) { h->loops->regions[0].gravity_col = h->loops->regions[1].gravity_col; }, FRE_2char_oo, 0, 0},
    };
    for (const TouchingPairCase& c : cases) {
        Hand h = c.make();
        c.change(h);
        const int r = c.recogniser(h.get());
        EXPECT_EQ(r, c.first ? 1 : 0) << c.what;
        if (c.first) {
            EXPECT_EQ(h->result_code, c.first) << c.what;
            EXPECT_EQ(h->second_code, c.second) << c.what;
            EXPECT_EQ(h->code_count, 2) << c.what;
            EXPECT_EQ(h->verifier_flags, 4) << c.what;
        } else {
            EXPECT_EQ(h->result_code, 0) << c.what << ": nothing written";
        }
    }
}
