// T with caron: the capital's caron apart over the bar's steps or the two
// bays under the bar (with the foot guard), joined to the bar, or a part of
// its own without a band; the small t's caron apart, beside the stem in one
// part or in two, and joined at its upper right, each over a one-run stem
// crossed by the bar.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

#include <utility>

using namespace acctest;
using namespace fre::accented;

namespace {

using TCaron = fretest::RecogTest;

using Set = StateEdit;

// Step rows of a side with their sizes.
void tCaronSteps(int16_t* j, std::initializer_list<std::pair<int, int>> rowSizes)
{
    for (int i = 0; i < FRE_JUMPS; ++i)
        j[i] = 0;
    for (const auto& [row, size] : rowSizes) {
        const int k = ++j[0];
        j[k] = static_cast<int16_t>(row);
        j[8 + k] = static_cast<int16_t>(size);
    }
}

void tCaronProfile(int16_t* p, std::initializer_list<int> cols)
{
    int i = 0;
    for (int c : cols)
        p[i++] = static_cast<int16_t>(c);
}

FRE_REGION tCaronOpening(int first, int last, int open) { return region(first, last, 0, open); }

// A caron's V over rows 0..3 narrowing going down.
void tCaronCaronV(FRE_CHAR_STATE* s)
{
    setRow(s, 0, {2, 4, 2});
    setRow(s, 1, {3, 4});
    setRow(s, 2, {3, 5});
    setRow(s, 3, {4, 6});
}

// The capital's bar on rows 6..7 over a stem of 4 columns from row 8.
void capitalBody(FRE_CHAR_STATE* s)
{
    s->middle_hbar = 0;
    s->bottom_hbar_width = 8;
    for (int r = 8; r < 24; ++r)
        setRow(s, r, {6, 6});
}

// Key 0: the caron apart (band 4..5), the bar's steps at row 8.
const Set tCaronCapitalApart = [](FRE_CHAR_STATE* s) {
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    capitalBody(s);
    tCaronSteps(s->left_jumps, {{8, 6}});
    tCaronSteps(s->right_jumps, {{8, 6}});
};
// The two bays under the bar instead of the first form's plain sides.
const Set tCaronTwoBays = [](FRE_CHAR_STATE* s) {
    setList(s->left_bays, {tCaronOpening(6, 8, 6)});
    setList(s->right_bays, {tCaronOpening(6, 8, 4)});
};
// Key 6600 and key -1: the caron's step pair at row 3, the bar's at row 8,
// the bays under the bar, the caron's notch over rows 0..2.
const Set capitalCaronSteps = [](FRE_CHAR_STATE* s) {
    capitalBody(s);
    tCaronCaronV(s);
    tCaronSteps(s->left_jumps, {{3, 6}, {8, 6}});
    tCaronSteps(s->right_jumps, {{3, 6}, {8, 6}});
    setList(s->shallow_top_bays, {region(0, 2)});
    tCaronTwoBays(s);
};

TEST_F(TCaron, Capital)
{
    runTable(FRE_latin_capital_T_caron,
             {
                 {"apart, the bar's steps", 0, kCzech, kCaronFound, tCaronCapitalApart, 1, 356, 32},
                 {"apart, caron among several marks", 0, kCzech, kSeveralMarks, tCaronCapitalApart, 0},
                 {"apart, a foot: wide bottom bar, long step low at the right", 0, kCzech, kCaronFound,
                  andThen(tCaronCapitalApart,
                          [](FRE_CHAR_STATE* s) {
                              s->bottom_hbar_width = 12;
                              tCaronSteps(s->right_jumps, {{8, 6}, {20, 8}});
                          }),
                  0},
                 {"apart, a wide bottom bar with a short last step", 0, kCzech, kCaronFound,
                  andThen(tCaronCapitalApart,
                          [](FRE_CHAR_STATE* s) {
                              s->bottom_hbar_width = 12;
                              tCaronSteps(s->right_jumps, {{8, 6}, {20, 4}});
                          }),
                  1, 356, 32},
                 {"apart, the stem's left edge uneven", 0, kCzech, kCaronFound,
                  andThen(tCaronCapitalApart,
                          [](FRE_CHAR_STATE* s) {
                              tCaronSteps(s->left_jumps, {{8, 2}});
                          }),
                  0},
                 {"apart, two bays under the bar", 0, kCzech, kCaronFound, andThen(tCaronCapitalApart, tCaronTwoBays),
                  1, 356, 32},
                 {"apart, two bays not level", 0, kCzech, kCaronFound,
                  andThen(andThen(tCaronCapitalApart, tCaronTwoBays),
                          [](FRE_CHAR_STATE* s) { setList(s->right_bays, {tCaronOpening(6, 12, 4)}); }),
                  0},
                 {"joined, V above the notch", 6600, kCzech, kNoMark,
                  andThen(capitalCaronSteps, [](FRE_CHAR_STATE* s) { setParts(s, {23}); }), 1, 356, 32},
                 {"joined, a top widening going down", 6600, kCzech, kNoMark,
                  andThen(capitalCaronSteps,
                          [](FRE_CHAR_STATE* s) {
                              setParts(s, {23});
                              setRow(s, 0, {4, 6});
                              setRow(s, 3, {2, 2});
                          }),
                  0},
                 {"a part of its own without a band", -1, kCzech, kNoMark,
                  andThen(capitalCaronSteps,
                          [](FRE_CHAR_STATE* s) {
                              setParts(s, {3, 23});
                          }),
                  1, 356, 32},
                 {"a part of its own, two deep top bays", -1, kCzech, kNoMark,
                  andThen(capitalCaronSteps,
                          [](FRE_CHAR_STATE* s) {
                              setParts(s, {3, 23});
                              setList(s->deep_top_bays, {region(0, 2), region(0, 1)});
                          }),
                  0},
                 {"a key it does not take", 1100, kCzech, kCaronFound, tCaronCapitalApart, 0},
             });
}

// The small t's stem of 6 columns at column 4, the bar jutting out to
// column 1 on rows 8..9, a right step at row 9.
void smallBody(FRE_CHAR_STATE* s)
{
    for (int r = 4; r < 24; ++r)
        setRow(s, r, {4, 6});
    setRow(s, 8, {1, 2});
    setRow(s, 9, {1, 2});
    s->upper_hbar = 1;
    s->upper_hbar_first = 8;
    s->upper_hbar_last = 9;
    s->upper_hbar_width = 10;
    s->bottom_hbar_width = 8;
    s->single_wing_row_a = 0;
    tCaronSteps(s->right_jumps, {{9, 3}});
}

const Set tCaronSmallApart = [](FRE_CHAR_STATE* s) {
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    smallBody(s);
};
// Key 1100: the caron beside the stem's top, rows 0..3 of two runs, the
// first left step at row 4.
const Set smallBeside = [](FRE_CHAR_STATE* s) {
    smallBody(s);
    for (int r = 0; r < 4; ++r)
        setRow(s, r, {4, 2, 3 + r});
    tCaronSteps(s->left_jumps, {{4, 3}});
};
// Key -1: the mark a part of its own at the upper right (rows 0..7,
// columns 11..13), the t's stem with margins of 5 and 6.
Set smallMarkPart(int markLeft)
{
    return [markLeft](FRE_CHAR_STATE* s) {
        smallBody(s);
        for (int r = 10; r < 24; ++r)
            setRow(s, r, {5, 6});
        setParts(s, {23, 7});
        FRE_BLACK_PART& mark = s->black_parts->parts[1];
        mark.top_row = 0;
        mark.left_col = static_cast<int16_t>(markLeft);
        mark.right_col = static_cast<int16_t>(markLeft + 2);
        s->black_parts->parts[0].right_col = 12;
    };
}
// The joined keys: the caron at the upper right of the stem's top over
// rows 0..3, the right edge far right at the top and pulled in below.
const Set smallJoined = [](FRE_CHAR_STATE* s) {
    smallBeside(s);
    for (int r = 0; r < 4; ++r)
        setRow(s, r, {4, 2, 1});
    s->top_right_col = 15;
    s->top_left_col = 4;
    tCaronProfile(s->right_profile, {15, 12, 9, 9, 9});
    tCaronProfile(s->left_profile, {4, 4, 2, 3, 4});
};
// A shallow top bay of the shape guarded against, with a straight left edge.
const Set straightLeftUnderBay = [](FRE_CHAR_STATE* s) {
    FRE_REGION z = region(0, 2);
    z.first_start = 6;
    z.first_end = 10;
    z.last_start = 6;
    z.last_end = 8;
    setList(s->shallow_top_bays, {z});
    tCaronProfile(s->left_profile, {4, 4, 4, 4, 4});
};

TEST_F(TCaron, Small)
{
    runTable(FRE_latin_small_T_caron,
             {
                 {"apart", 0, kCzech, kCaronFound, tCaronSmallApart, 1, 357, 32},
                 {"apart, caron among several marks", 0, kCzech, kSeveralMarks, tCaronSmallApart, 0},
                 {"apart, a foot to the right", 0, kCzech, kCaronFound,
                  andThen(tCaronSmallApart,
                          [](FRE_CHAR_STATE* s) {
                              s->bottom_hbar_width = 12;
                              tCaronSteps(s->right_jumps, {{9, 3}, {20, 8}});
                          }),
                  0},
                 {"apart, a bar not jutting out left", 0, kCzech, kCaronFound,
                  andThen(tCaronSmallApart,
                          [](FRE_CHAR_STATE* s) {
                              setRow(s, 8, {4, 2});
                              setRow(s, 9, {4, 2});
                          }),
                  0},
                 {"apart, no stem range: two runs below row 11", 0, kCzech, kCaronFound,
                  andThen(tCaronSmallApart,
                          [](FRE_CHAR_STATE* s) {
                              for (int r = 12; r < 24; ++r)
                                  setRow(s, r, {4, 1, 1});
                          }),
                  0},
                 {"beside the stem's top, two-run rows", 1100, kCzech, kNoMark, smallBeside, 1, 357, 32},
                 {"beside, no top bay and one two-run row", 1100, kCzech, kNoMark,
                  andThen(smallBeside,
                          [](FRE_CHAR_STATE* s) {
                              for (int r = 1; r < 4; ++r)
                                  setRow(s, r, {4, 6});
                          }),
                  0},
                 {"a part of its own right of the middle", -1, kCzech, kNoMark, smallMarkPart(11), 1, 357, 32},
                 {"a part of its own left of the middle", -1, kCzech, kNoMark, smallMarkPart(4), 0},
                 {"joined at the upper right", 1600, kCzech, kNoMark, smallJoined, 1, 357, 32},
                 {"joined, a guarded top bay over a straight left edge", 1600, kCzech, kNoMark,
                  andThen(smallJoined, straightLeftUnderBay), 0},
                 {"joined, a guarded top bay over a bent left edge", 6601, kCzech, kNoMark,
                  andThen(andThen(smallJoined, straightLeftUnderBay),
                          [](FRE_CHAR_STATE* s) {
                              tCaronProfile(s->left_profile, {4, 4, 2, 3, 4});
                          }),
                  1, 357, 32},
                 {"joined, the right edge not pulled in", 1600, kCzech, kNoMark,
                  andThen(smallJoined,
                          [](FRE_CHAR_STATE* s) {
                              tCaronProfile(s->right_profile, {15, 12, 12, 9, 9});
                          }),
                  0},
                 {"a key it does not take", 6100, kCzech, kNoMark, smallJoined, 0},
             });
}

} // namespace
