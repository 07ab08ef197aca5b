// The tall-loop discriminator on drawn rings and a p: the p side of other
// character types is refused through the switch and leaves no flag behind,
// capitals are decided by the left edge before any slope, o and 0 by the
// previous character, Q by the blank stretch under the loop.
#include "HandState.h"

#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace earliertest;

namespace {

using TallLoop = fretest::RecogTest;

constexpr int16_t kTallLoopKey = 1309;

// A ring 12 columns wide over `h` rows: a loop over rows 1..h-2 between
// walls of two columns.
std::vector<std::string> tallRing(int h)
{
    std::vector<std::string> rows;
    for (int r = 0; r < h; ++r)
        rows.push_back(r == 0 || r == h - 1 ? "..########.." : "##........##");
    return rows;
}

// A p: the ring over rows 0..13 and a stem of three columns on the left
// below it, so the last four rows end left of the middle.
std::vector<std::string> tallPShape()
{
    std::vector<std::string> rows = tallRing(14);
    for (int r = 14; r < 20; ++r)
        rows.push_back("###.........");
    return rows;
}

Hand tallRingState(const std::vector<std::string>& rows, int loopFirst, int loopLast)
{
    Hand h(rows, kTallLoopKey);
    h.add(h->loops, loopFirst, loopLast, 2, 9);
    return h;
}

// An acceptor that names o with flag 8 only.
int acceptsOWithFlag8(FRE_CHAR_STATE* s)
{
    FRE_write_result(s, 'o', 0, 0, 1);
    s->verifier_flags |= 8;
    return 1;
}

} // namespace

TEST_F(TallLoop, PSideOfOtherTypesIsRefusedAndLeavesNoFlag)
{
    // right edge pointing right, straight left edge, the bottom right empty:
    // p for an x-height letter; any other type used to be accepted with
    // flag 32 and no character, and is refused now
    struct Case {
        int type;
        int answer;
        uint16_t code;
    } cases[] = {{2, 1, 'p'}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}};
    for (const Case& c : cases) {
        Hand h = tallRingState(tallPShape(), 1, 12);
        h->char_type = static_cast<uint8_t>(c.type);
        h->right_stroke = -5;
        h->left_stroke = 1;
        EXPECT_EQ(FRE_latin_classify_old(0, 0, 0, h.get()), c.answer) << "type " << c.type;
        EXPECT_EQ(h->result_code, c.code) << "type " << c.type;
        EXPECT_EQ(h->empty_bottom_right, 1u) << "type " << c.type;
        OCN_CHAR* rec = ocn_char_alloc();
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(SaveRecogChar(&h.img.image, h.get(), rec), c.answer) << "type " << c.type;
        if (c.answer == 1) {
            EXPECT_EQ(h->verifier_flags, 32) << "type " << c.type;
            EXPECT_EQ(rec->codes[0], 'p');
        } else {
            EXPECT_EQ(h->verifier_flags & 32, 0) << "no flag left behind, type " << c.type;
            // a later acceptance carries its own flags only
            EXPECT_EQ(fre::callRecogniser(h.get(), acceptsOWithFlag8), 1);
            EXPECT_EQ(h->verifier_flags, 8) << "type " << c.type;
            EXPECT_EQ(SaveRecogChar(&h.img.image, h.get(), rec), 1);
            EXPECT_EQ(rec->confidence, 8) << "type " << c.type;
            EXPECT_EQ(ComputeConfidence(h->verifier_flags, h->pass_tag), ComputeConfidence(8, h->pass_tag));
        }
        ocn_char_free(rec);
    }
}

TEST_F(TallLoop, CapitalsByTheLeftEdgeBeforeAnySlope)
{
    // slopes and corners of a round o on every case: a capital-height shape
    // with an upright left edge is still D or O, decided first
    struct Case {
        const char* what;
        int type, leftLine;
        std::vector<int> leftEdge; // the five left samples
        int head;
        uint16_t code;
        uint16_t flags;
    } cases[] = {
        {"upright, pointing left, loop edge reached", 5, 4, {2, 2, 2, 2, 2}, 0, 'O', 32},
        {"upright, straight", 5, 1, {2, 2, 2, 2, 2}, 0, 'D', 32},
        {"upright, pointing left, left of the loop edge", 5, 4, {0, 0, 0, 0, 0}, 0, 'D', 32},
        {"upright with a head", 5, 4, {2, 2, 2, 2, 2}, 2, 'D', 32},
        {"slanting left going down", 5, 4, {4, 3, 3, 2, 0}, 0, 'D', 32},
        {"the same ring at x-height: the slopes read o", 2, 4, {2, 2, 2, 2, 2}, 0, 'o', 16},
    };
    for (const Case& c : cases) {
        Hand h = tallRingState(tallRing(20), 1, 18);
        h->char_type = static_cast<uint8_t>(c.type);
        h->left_stroke = static_cast<int16_t>(c.leftLine);
        h->right_stroke = -5;
        h->top_foot_left = static_cast<int16_t>(c.head);
        Hand::edges(h->left_profile, c.leftEdge);
        Hand::edges(h->right_profile, {9, 11, 11, 11, 9});
        h.cols(c.leftEdge[0], 9, c.leftEdge[4], 9);
        h->diff_sum_top_right = 3;
        h->diff_sum_bottom_left = 3;
        h->diff_sum_top_left = -3;
        h->diff_sum_bottom_right = -3;
        h->prev_char_class = 3;
        EXPECT_EQ(FRE_oD(h.get()), 1) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
        EXPECT_EQ(h->verifier_flags, c.flags) << c.what;
    }
}

TEST_F(TallLoop, OOrZeroByThePreviousCharacter)
{
    struct Case {
        int prevClass;
        uint16_t code, second, flags;
    } cases[] = {{3, 'o', 'O', 16}, {4, 'o', 'O', 16}, {1, 'o', 'O', 16}, {2, '0', 0, 32}};
    for (const Case& c : cases) {
        Hand h = tallRingState(tallRing(20), 1, 18);
        h->left_stroke = 4;
        h->right_stroke = -5;
        h->diff_sum_top_right = 3;
        h->diff_sum_bottom_left = 3;
        h->diff_sum_top_left = -3;
        h->diff_sum_bottom_right = -3;
        h->prev_char_class = static_cast<uint8_t>(c.prevClass);
        EXPECT_EQ(FRE_oD(h.get()), 1) << c.prevClass;
        EXPECT_EQ(h->result_code, c.code) << c.prevClass;
        EXPECT_EQ(h->candidates[0], c.second) << c.prevClass;
        EXPECT_EQ(h->verifier_flags, c.flags) << c.prevClass;
    }
}

TEST_F(TallLoop, QNeedsABlankStretchTwiceTheSpaceAboveTheLoop)
{
    // 24 rows, the loop from row 3: the rows under it must number at least
    // twice 3; the right step lies below the loop
    struct Case {
        int last;
        int answer;
    } cases[] = {{10, 1}, {17, 1}, {18, 0}};
    for (const Case& c : cases) {
        Hand h(24, 16, kTallLoopKey);
        h.add(h->loops, 3, c.last, 3, 12);
        Hand::steps(h->right_jumps, {c.last + 2}, {3});
        h.cols(0, 0, 0, 0);
        EXPECT_EQ(FRE_oD(h.get()), c.answer) << "loop to row " << c.last;
        EXPECT_EQ(h->result_code, c.answer ? 'Q' : 0) << "loop to row " << c.last;
    }
}
