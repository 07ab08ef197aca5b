// The loop-low discriminator on drawn and hand-set shapes: a flat low loop
// with a right foot, two loops with a waist (8 or g), a bar filling the
// width between two loops (e, a or s by the waist rows), the two-and-a-half
// widths limit, a straight right edge above the loop, equal feet, the O
// offered beside a later code, and the fields a refusal leaves measured.
#include "HandState.h"

#include "libs/glyphon/latin/earlier/LoopLow.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace earliertest;

namespace {

using LoopLowTest = fretest::RecogTest;

constexpr int16_t kLoopLowKey = 1110;

// Two rings of 16 columns over rows 1..5 and 8..14 joined by two rows
// drawn as `bar`.
std::vector<std::string> twoLoopsWithBar(const std::string& bar)
{
    std::vector<std::string> rows{"..############.."};
    for (int r = 1; r <= 5; ++r)
        rows.push_back("##............##");
    rows.push_back(bar);
    rows.push_back(bar);
    for (int r = 8; r <= 14; ++r)
        rows.push_back("##............##");
    rows.push_back("..############..");
    return rows;
}

// An 8 of 13 columns: two rings narrowing into one row between them.
const std::vector<std::string> kEight = {
    "....#####....", "..##.....##..", ".##.......##.", ".##.......##.", ".##.......##.", "..##.....##..",
    "...##...##...", "....#####....", "...##...##...", "..##.....##..", ".##.......##.", ".##.......##.",
    ".##.......##.", ".##.......##.", "..##.....##..", "....#####....",
};

// A g: two rings joined by a neck four rows long.
const std::vector<std::string> kGee = {
    "....#####....", "..##.....##..", ".##.......##.", ".##.......##.", "..##.....##..",
    "...##...##...", "....#####....", ".....###.....", ".....###.....", ".....###.....",
    ".....###.....", "....#####....", "...##...##...", "..##.....##..", ".##.......##.",
    ".##.......##.", ".##.......##.", "..##.....##..", "....#####....",
};

// A stroke of four columns over rows 0..10 whose right edge runs down to
// the right (column 4 + r/2), or stands upright from row 5 on, over a
// solid body to row 23; 12 columns.
std::vector<std::string> ascender(bool upright)
{
    std::vector<std::string> rows;
    for (int r = 0; r <= 10; ++r) {
        const int from = 1 + ((upright && r >= 5) ? 2 : r / 2);
        std::string row(12, '.');
        for (int c = from; c < from + 4; ++c)
            row[c] = '#';
        rows.push_back(row);
    }
    for (int r = 11; r < 24; ++r)
        rows.push_back(std::string(12, '#'));
    return rows;
}

// A body of 24 x 12 whose first four rows are `top` wide from column 0.
std::vector<std::string> narrowTopped(int top)
{
    std::vector<std::string> rows;
    for (int r = 0; r < 24; ++r)
        rows.push_back(r < 4 ? std::string(top, '#') + std::string(12 - top, '.') : std::string(12, '#'));
    return rows;
}

// 20 x 18: a stem two columns wide over the first three rows (none of
// them counts towards the top rows' width), then a body a column short of
// both sides, so no edge touches the box for a small corner.
std::vector<std::string> stemTopped()
{
    std::vector<std::string> rows;
    for (int r = 0; r < 20; ++r)
        rows.push_back(r < 3 ? std::string(8, '.') + "##" + std::string(8, '.') : "." + std::string(16, '#') + ".");
    return rows;
}

} // namespace

TEST_F(LoopLowTest, FlatLowLoopWithARightFootReadsA)
{
    // 24 x 16, one loop over rows 14..15 and a right foot of 2: a whether or
    // not the right edge steps, unless a step in the middle rows is wider
    // than 2 columns, the edges point at each other, or the left edge turns
    // in the upper half
    struct Case {
        const char* what;
        std::vector<int> steps, sizes;
        bool pointing;
        int leftTurnRow;
        int answer;
    } cases[] = {
        {"no right step", {}, {}, false, 0, 1},
        {"step within h/8 of the top", {3}, {5}, false, 0, 1},
        {"step at three quarters", {-18}, {5}, false, 0, 1},
        {"middle step of two columns", {8}, {2}, false, 0, 1},
        {"middle step of three columns", {8}, {3}, false, 0, 0},
        {"edges pointing right and left", {}, {}, true, 0, 0},
        {"left turn in the upper half", {}, {}, false, 6, 0},
        {"left turn at h/6", {}, {}, false, 4, 1},
    };
    for (const Case& c : cases) {
        Hand h(24, 16, kLoopLowKey);
        h.add(h->loops, 14, 15, 4, 11);
        h->foot_right = 2;
        Hand::steps(h->right_jumps, c.steps, c.sizes);
        if (c.pointing) {
            h->right_stroke = -5;
            h->left_stroke = 4;
        }
        if (c.leftTurnRow)
            Hand::jumps(h->left_profile, {c.leftTurnRow}, {6});
        EXPECT_EQ(FRE_ad(h.get()), c.answer) << c.what;
        EXPECT_EQ(h->result_code, c.answer ? 'a' : 0) << c.what;
    }
}

TEST_F(LoopLowTest, TwoLoopsWithAWaistRead8OrG)
{
    // the waist between the loops gives 8 (8, g second) or, for a
    // descending letter with a long neck after a small letter, g (g, 8);
    // both with flags 8
    struct Case {
        const char* what;
        const std::vector<std::string>& rows;
        int loop0a, loop0b, loop1a, loop1b, type, prev;
        uint16_t code, first, second;
    } cases[] = {
        {"8 at capital height", kEight, 1, 6, 8, 14, 5, 2, '8', '8', 'g'},
        {"8 with a short waist, descending", kEight, 1, 6, 8, 14, 4, 3, '8', '8', 'g'},
        {"g after a small letter", kGee, 1, 5, 12, 17, 4, 3, 'g', 'g', '8'},
    };
    for (const Case& c : cases) {
        Hand h(c.rows, kLoopLowKey);
        h.add(h->loops, c.loop0a, c.loop0b, 3, 9);
        h.add(h->loops, c.loop1a, c.loop1b, 3, 9);
        h->char_type = static_cast<uint8_t>(c.type);
        h->prev_char_class = static_cast<uint8_t>(c.prev);
        EXPECT_EQ(FRE_ad(h.get()), 1) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
        EXPECT_EQ(h->candidates[0], c.first) << c.what;
        EXPECT_EQ(h->candidates[1], c.second) << c.what;
        EXPECT_EQ(h->verifier_flags, 8) << c.what;
    }
}

TEST_F(LoopLowTest, BarFillingTheWidthReadsEAOrSByTheWaistRows)
{
    // x-height, two loops joined by a bar as wide as the box (less w/8):
    // no waist row e, a left waist row a, both s; a right head keeps the
    // shape from the 8 test, without it two waist rows read 8
    struct Case {
        const char* what;
        std::string bar;
        int head;
        uint16_t code, flags;
    } cases[] = {
        {"no dent", "################", 1, 'e', 32},
        {"left dent", ".###############", 1, 'a', 32},
        {"dents on both sides", ".##############.", 1, 's', 32},
        {"dents on both sides, no head", ".##############.", 0, '8', 8},
    };
    for (const Case& c : cases) {
        Hand h(twoLoopsWithBar(c.bar), kLoopLowKey);
        h.add(h->loops, 1, 5, 2, 13);
        h.add(h->loops, 8, 14, 2, 13);
        h->top_foot_right = static_cast<int16_t>(c.head);
        EXPECT_EQ(FRE_ad(h.get()), 1) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
        EXPECT_EQ(h->verifier_flags, c.flags) << c.what;
        EXPECT_EQ(h->upper_hbar, 1) << c.what;
        EXPECT_EQ(h->upper_hbar_first, 6) << c.what;
        EXPECT_EQ(h->upper_hbar_last, 7) << c.what;
    }
}

TEST_F(LoopLowTest, TallerThanTwoAndAHalfWidthsIsRefused)
{
    // ten columns wide, a wide left side: 25 rows (2.5 times) pass
    struct Case {
        int height;
        int answer;
    } cases[] = {{24, 1}, {25, 1}, {26, 0}};
    for (const Case& c : cases) {
        Hand h(c.height, 10, kLoopLowKey);
        h.add(h->loops, 8, 18, 2, 7);
        Hand::jumps(h->left_profile, {3}, {4});
        EXPECT_EQ(FRE_ad(h.get()), c.answer) << c.height << " rows";
        EXPECT_EQ(h->result_code, c.answer ? 'a' : 0) << c.height << " rows";
    }
}

TEST_F(LoopLowTest, EntryMeasuresStayUnmeasuredForALoopAtOrAboveTheMiddle)
{
    // 24 rows: one loop whose middle row is at or above row 12 leaves every
    // margin measure at -1, so neither the notch nor the hook-free top test
    // holds; a loop lower down is measured
    struct Case {
        int first, last;
        bool measured;
    } cases[] = {{2, 10, false}, {8, 16, false}, {10, 16, true}, {14, 20, true}};
    for (const Case& c : cases) {
        Hand h(24, 16, kLoopLowKey);
        h.add(h->loops, c.first, c.last, 4, 11);
        fre::earlier::LoopLow d(h.get());
        d.measure();
        const std::string what = "loop " + std::to_string(c.first) + ".." + std::to_string(c.last);
        EXPECT_EQ(d.mnL.row >= 0, c.measured) << what;
        EXPECT_EQ(d.mnRall.row >= 0, c.measured) << what;
        if (!c.measured) {
            for (const auto* m : {&d.mxL, &d.mxR, &d.mnR1, &d.mnR2, &d.mnL, &d.mnRall})
                EXPECT_EQ(m->value, -1) << what;
            EXPECT_FALSE(d.notch()) << what;
            EXPECT_FALSE(d.hookFreeTop()) << what;
        }
    }
}

TEST_F(LoopLowTest, StraightRightEdgeAboveTheLoopIsRefused)
{
    // a narrow-topped loop with an ascender whose right edge runs straight
    // from the top sample down to the loop's top is refused, both by the
    // first narrow-top test (straight left edge) and by the b-or-h test; the
    // same ascender standing upright reads b
    struct Case {
        const char* what;
        bool upright;
        int leftLine;
        int answer;
    } cases[] = {
        {"straight left edge, slanting ascender", false, 1, 0},
        {"straight left edge, upright ascender", true, 1, 1},
        {"left edge slanting right, slanting ascender", false, 3, 0},
        {"left edge slanting right, upright ascender", true, 3, 1},
    };
    for (const Case& c : cases) {
        Hand h(ascender(c.upright), kLoopLowKey);
        h->char_type = 5;
        h->left_stroke = static_cast<int16_t>(c.leftLine);
        h.add(h->loops, 10, 21, 3, 9);
        Hand::edges(h->right_profile, {4, 11, 11, 11, 11});
        h.cols(1, 4, 0, 11);
        EXPECT_EQ(FRE_ad(h.get()), c.answer) << c.what;
        EXPECT_EQ(h->result_code, c.answer ? 'b' : 0) << c.what;
    }
}

TEST_F(LoopLowTest, EqualFeetUnderANarrowTopReadH)
{
    // 24 x 12, the right edge left of the middle at the top and right of it
    // lower down: equal feet (within w/8) give h on each of the three
    // routes; a loop without feet is b
    struct Case {
        const char* what;
        int top;           // width of the first four rows
        int first, last;   // the loop
        std::vector<int> right;
        int lFoot, rFoot;
        uint16_t code;
    } cases[] = {
        {"narrow top, equal feet", 3, 9, 20, {2, 11, 11, 11, 11}, 2, 2, 'h'},
        {"narrow top, feet a column apart", 3, 9, 20, {2, 11, 11, 11, 11}, 2, 3, 'h'},
        {"narrow top, no feet", 3, 9, 20, {2, 11, 11, 11, 11}, 0, 0, 'b'},
        {"thin top, tall loop, equal feet", 2, 9, 20, {2, 11, 11, 11, 11}, 2, 2, 'h'},
        {"thin top, tall loop, no feet", 2, 9, 20, {2, 11, 11, 11, 11}, 0, 0, 'b'},
        {"thin top, short loop, equal feet", 2, 9, 15, {2, 4, 11, 11, 11}, 2, 2, 'h'},
        {"thin top, short loop, no feet", 2, 9, 15, {2, 4, 11, 11, 11}, 0, 0, 'b'},
    };
    for (const Case& c : cases) {
        Hand h(narrowTopped(c.top), kLoopLowKey);
        h->char_type = 5;
        h->left_stroke = 3;
        h.add(h->loops, c.first, c.last, 3, 9);
        Hand::edges(h->right_profile, c.right);
        h->foot_left = static_cast<int16_t>(c.lFoot);
        h->foot_right = static_cast<int16_t>(c.rFoot);
        h.cols(0, c.top - 1, 0, 11);
        EXPECT_EQ(FRE_ad(h.get()), 1) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
    }
}

TEST_F(LoopLowTest, OOfferedForATallRoundLoopStaysWithTheLaterCode)
{
    // edges pointing at each other, no bay, step or foot: O second with
    // flag 16 is written before the code is decided and appears with b, d
    // or o; when nothing is accepted it stays in the state
    struct Case {
        const char* what;
        std::vector<int> left, right;
        int answer;
        uint16_t code;
    } cases[] = {
        {"round both sides", {5, 1, 1, 1, 5}, {5, 16, 16, 16, 5}, 1, 'o'},
        {"flat left side", {1, 1, 1, 1, 1}, {5, 16, 16, 16, 5}, 1, 'b'},
        {"right side right of the middle", {5, 5, 5, 5, 5}, {12, 16, 16, 16, 12}, 1, 'd'},
        {"nothing fits", {1, 1, 1, 1, 1}, {12, 16, 16, 16, 12}, 0, 0},
    };
    for (const Case& c : cases) {
        Hand h(stemTopped(), kLoopLowKey);
        h->right_stroke = -5;
        h->left_stroke = 4;
        h.add(h->loops, 4, 16, 2, 15);
        Hand::edges(h->left_profile, c.left);
        Hand::edges(h->right_profile, c.right);
        h.cols(c.left[0], c.right[0], c.left[4], c.right[4]);
        EXPECT_EQ(FRE_latin_classify_old(0, 0, 0, h.get()), c.answer) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
        EXPECT_EQ(h->candidates[0], 'O') << c.what;
        EXPECT_EQ(h->verifier_flags & 16, 16) << c.what;
        if (c.answer) {
            EXPECT_EQ(h->verifier_flags, 48) << c.what;
        }
    }
}

TEST_F(LoopLowTest, RefusalKeepsTheFeaturesItMeasured)
{
    // two loops of a descending letter too close together for a g are
    // refused after the corner, small-corner, upper-bar and waist fields
    // were measured: those stay as measured, the result fields as they were
    Hand h(twoLoopsWithBar(".##############."), kLoopLowKey);
    h.add(h->loops, 1, 5, 2, 13);
    h.add(h->loops, 8, 14, 2, 13);
    h->char_type = 4;
    h->top_foot_right = 1;
    h->empty_top_left = h->empty_bottom_left = h->empty_top_right = h->empty_bottom_right = 7;
    for (auto& m : h->mini_corner)
        m = 77;
    h->upper_hbar = 7;
    h->has_waist = 7;
    h->candidates[0] = 'Z';
    EXPECT_EQ(FRE_ad(h.get()), 0);
    EXPECT_EQ(h->result_code, 0);
    EXPECT_EQ(h->candidates[0], 'Z');
    EXPECT_EQ(h->verifier_flags, 0);
    EXPECT_LE(h->empty_top_left, 1u);
    EXPECT_LE(h->empty_bottom_right, 1u);
    for (int m : h->mini_corner)
        EXPECT_NE(m, 77);
    EXPECT_EQ(h->upper_hbar, 1) << "the bar between the loops";
    EXPECT_EQ(h->upper_hbar_first, 6);
    EXPECT_EQ(h->upper_hbar_last, 7);
    EXPECT_EQ(h->has_waist, 1);
    EXPECT_EQ(h->waist_row, 6);
    EXPECT_EQ(h->waist_width, 6);
}
