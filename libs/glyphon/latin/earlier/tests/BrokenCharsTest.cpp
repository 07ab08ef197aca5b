// Broken-character verifiers on hand-set shapes: the key choice of the
// earlier switch's fallback, the corner test of the broken o, the case
// alternative, the shapes the broken g never takes and the waist a verifier
// leaves in place.
#include "HandState.h"

#include <gtest/gtest.h>

using namespace earliertest;

namespace {

using BrokenChars = fretest::RecogTest;

// An e whose lower right is open: one loop high up, two right steps.
Hand openE()
{
    Hand h(24, 16);
    h.add(h->loops, 2, 9, 3, 11);
    Hand::steps(h->right_jumps, {-10, 20}, {10, 5});
    h.cols(0, 14, 0, 12);
    return h;
}

// A g whose upper loop is open at the top: a top bay over a loop, the right
// margin wide between them.
Hand openG()
{
    std::vector<std::string> rows(24, std::string(12, '#'));
    for (int r = 9; r <= 13; ++r)
        rows[r] = "#####.......";
    Hand h(rows);
    FRE_REGION& t = h.add(h->deep_top_bays, 0, 6, 3, 8);
    t.open_start = t.open_end = 5;
    h.add(h->loops, 15, 21, 3, 8);
    h->inner_foot[0] = h->inner_foot[1] = 1;
    Hand::steps(h->right_jumps, {9}, {4});
    return h;
}

// An o upside down (one bottom bay) with round corners of `white` columns.
Hand cupO(int white, int corner)
{
    std::vector<std::string> rows(20, std::string(18, '#'));
    for (int r : {0, 1, 18, 19})
        rows[r] = std::string(3, '.') + std::string(12, '#') + std::string(3, '.');
    rows[corner] = std::string(white, '.') + std::string(18 - 3 - white, '#') + std::string(3, '.');
    Hand h(rows);
    h->right_stroke = -5; // not the straight-sided route: the fallback decides
    FRE_REGION& b = h.add(h->deep_bottom_bays, 3, 19, 5, 12);
    b.open_start = 7;
    b.open_end = 9;
    return h;
}

} // namespace

TEST_F(BrokenChars, TheFallbackChoosesByKey)
{
    struct Case {
        int16_t key;
        uint16_t code;
    };
    // the open e: keys of the e verifier read it, others refuse it
    for (const Case& c : std::vector<Case>{{2701, 'e'}, {1400, 0}, {4113, 0}, {1509, 0}, {1706, 0}, {0, 0}}) {
        Hand h = openE();
        EXPECT_EQ(FRE_broken_char_recog(h.get(), c.key), c.code ? 1 : 0) << c.key;
        EXPECT_EQ(h->result_code, c.code) << c.key;
    }
    // the open g: its six keys
    for (int16_t key : {1706, 1731, 2231, 2731, 4131, 4611, 2701, 1400}) {
        Hand h = openG();
        const bool own = key != 2701 && key != 1400;
        EXPECT_EQ(FRE_broken_char_recog(h.get(), key), own ? 1 : 0) << key;
        EXPECT_EQ(h->result_code, own ? 'g' : 0) << key;
        if (own) {
            EXPECT_EQ(h->verifier_flags, 1);
            EXPECT_EQ(h->candidates[0], 0) << "no alternative";
        }
    }
    // the open e's second form never in the cut pass
    Hand cut = openE();
    cut->pass_tag = 0x108;
    EXPECT_EQ(FRE_broken_e(cut.get()), 0);
}

TEST_F(BrokenChars, ShapesAndTheirEdges)
{
    // the o's corner test: every corner row leaves w/6 (3) white columns
    struct Corner {
        const char* what;
        int white, row;
        int answer;
    };
    for (const Corner& c : std::vector<Corner>{{"round corners", 3, 0, 1},
                                              {"row 0 two white", 2, 0, 0},
                                              {"row 1 two white", 2, 1, 0},
                                              {"row h-2 two white", 2, 18, 0},
                                              {"row h-1 two white", 2, 19, 0}}) {
        Hand h = cupO(c.white, c.row);
        EXPECT_EQ(FRE_broken_o(h.get()), c.answer) << c.what;
        if (c.answer) {
            EXPECT_EQ(h->result_code, 'o');
            EXPECT_EQ(h->candidates[0], 'O') << "the other case second";
            EXPECT_EQ(h->verifier_flags, 1 | 16);
        }
    }
    // the broken g takes nothing with two loops or two top bays
    Hand twoLoops = openG();
    twoLoops.add(twoLoops->loops, 22, 23, 4, 6);
    EXPECT_EQ(FRE_broken_g(twoLoops.get()), 0);
    Hand twoCups = openG();
    twoCups.add(twoCups->deep_top_bays, 0, 4, 9, 10);
    EXPECT_EQ(FRE_broken_g(twoCups.get()), 0);
    EXPECT_EQ(twoCups->result_code, 0);

    // the broken 3 leaves a waist measured before; with none it measures one
    Hand kept(24, 12);
    kept->waist_row = 5;
    kept->waist_width = 9;
    kept->has_waist = 1;
    EXPECT_EQ(FRE_broken_3(kept.get()), 0);
    EXPECT_EQ(kept->waist_row, 5);
    EXPECT_EQ(kept->waist_width, 9);
    EXPECT_EQ(kept->has_waist, 1);
    Hand measured(24, 12);
    measured->waist_row = 5;
    EXPECT_EQ(FRE_broken_3(measured.get()), 0);
    EXPECT_EQ(measured->waist_row, 0) << "a solid bar has no waist";
}
