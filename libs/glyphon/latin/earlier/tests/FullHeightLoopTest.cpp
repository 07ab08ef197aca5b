// The full-height loop discriminator on drawn rings: a loop off centre
// refuses, the right edge must bulge towards the middle for an o, a Q tail
// counts only in the last three rows, and a straight-sided x-height shape
// with two loops is refused rather than left unread.
#include "HandState.h"

#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace earliertest;

namespace {

using FullHeightLoop = fretest::RecogTest;

// A ring 10 columns wide whose right edge stands margins[r] columns in from
// the box's right side in row r; the top and bottom rows close it.
std::vector<std::string> ring(const std::vector<int>& margins)
{
    const int w = 10, h = static_cast<int>(margins.size());
    std::vector<std::string> rows;
    for (int r = 0; r < h; ++r) {
        const int end = w - margins[r]; // one past the last black column
        std::string row(w, '.');
        if (r == 0 || r == h - 1) {
            for (int c = 2; c < end; ++c)
                row[c] = '#';
        } else {
            row[0] = row[1] = '#';
            row[end - 1] = row[end - 2] = '#';
        }
        rows.push_back(row);
    }
    return rows;
}

// The ring as the switch hands it over: one loop over rows 1..h-2, centred.
Hand ringState(const std::vector<int>& margins, int type, int leftLine, int rightLine)
{
    Hand h(ring(margins), 2109);
    const int H = static_cast<int>(margins.size());
    h->char_type = static_cast<uint8_t>(type);
    h->left_stroke = static_cast<int16_t>(leftLine);
    h->right_stroke = static_cast<int16_t>(rightLine);
    FRE_REGION& loop = h.add(h->loops, 1, H - 2, 2, 7);
    loop.gravity_col = 5;
    Hand::edges(h->left_profile, {2, 0, 0, 0, 2});
    Hand::edges(h->right_profile, {6, 9, 9, 9, 9});
    h.cols(2, 9, 2, 9);
    return h;
}

const std::vector<int> kRound{3, 2, 1, 0, 0, 0, 0, 0, 0, 1, 2, 3};

} // namespace

TEST_F(FullHeightLoop, LoopOffCentreRefusesWhateverElse)
{
    // w = 10: the loop may stand |9 - 2 centre| <= w/4 = 2 off the middle
    struct Case {
        int centre;
        int answer;
    } cases[] = {{3, 0}, {4, 1}, {5, 1}, {6, 0}};
    for (const Case& c : cases) {
        Hand h = ringState(kRound, 4, 4, -5);
        h->loops->regions[0].gravity_col = static_cast<int16_t>(c.centre);
        EXPECT_EQ(FRE_OQa1(h.get()), c.answer) << "centre column " << c.centre;
        if (c.answer == 0) {
            EXPECT_EQ(h->result_code, 0) << "centre column " << c.centre;
        }
    }
}

TEST_F(FullHeightLoop, StraightSidedXHeightShapes)
{
    // type 2 with a straight right side (its profile edges set flat): an o
    // only when the drawn right edge bulges by more than a column above and
    // below the loop's middle row; with two loops nothing is named and the
    // switch saves nothing
    struct Case {
        const char* what;
        std::vector<int> margins;
        int loops;
        int answer;
        uint16_t code;
    } cases[] = {
        {"bulging right edge", kRound, 1, 1, 'o'},
        {"flat right edge", std::vector<int>(12, 0), 1, 1, 'a'},
        {"bulge of one column", {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, 1, 1, 'a'},
        {"bulge only above the middle", {3, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 1, 1, 'a'},
        {"two loops", kRound, 2, 0, 0},
    };
    for (const Case& c : cases) {
        Hand h = ringState(c.margins, 2, 4, -5);
        if (c.loops == 2)
            h.add(h->loops, 6, 9, 2, 7).gravity_col = 5;
        const uint32_t writes = h->result_writes;
        EXPECT_EQ(FRE_OQa1(h.get()), c.answer) << c.what;
        if (c.answer == 1) {
            EXPECT_EQ(h->result_code, c.code) << c.what;
            EXPECT_EQ(h->candidates[0], c.code == 'o' ? 'a' : 'o') << c.what;
            EXPECT_EQ(h->verifier_flags & 8, 8) << c.what;
        } else {
            EXPECT_EQ(h->result_writes, writes) << c.what;
            h->result_code = 'Z';
            EXPECT_EQ(FRE_latin_classify_old(0, 0, 0, h.get()), 0) << c.what;
            EXPECT_EQ(h->result_code, 'Z') << "the stale code is left alone: " << c.what;
        }
    }
}

TEST_F(FullHeightLoop, QTailOnlyInTheLastThreeRows)
{
    // a rounded right side of a tall shape: the right edge stepping out row
    // by row into the last row is the tail of a Q; the same step higher up
    // leaves the ring an o (O second)
    struct Case {
        const char* what;
        std::vector<int> margins;
        uint16_t code;
    } cases[] = {
        {"tail in the last three rows", {3, 2, 1, 0, 0, 0, 0, 0, 0, 2, 1, 0}, 'Q'},
        {"tail a row higher", {3, 2, 1, 0, 0, 0, 0, 0, 2, 1, 0, 3}, 'o'},
        {"no tail", kRound, 'o'},
    };
    for (const Case& c : cases) {
        Hand h = ringState(c.margins, 4, 4, -5);
        EXPECT_EQ(FRE_OQa1(h.get()), 1) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
        if (c.code == 'o') {
            EXPECT_EQ(h->candidates[0], 'O') << c.what;
            EXPECT_EQ(h->verifier_flags & 16, 16) << c.what;
        }
    }
}
