// E with caron: the capital under a caron apart (its middle arm from a bar
// or from the narrowest right margin with a bay above and below, its arms
// among the right steps, the middle dent and the lower-corner guard), the
// capital with the caron joined (the V above the notch, no accent check),
// and the small letter's closed and nearly closed eye.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using ECaron = fretest::RecogTest;

// Step rows of a side, every step `size` columns wide.
void eCaronSteps(int16_t* j, std::initializer_list<int> rows, int size)
{
    setSteps(j, rows);
    for (int k = 1; k <= j[0]; ++k)
        j[8 + k] = static_cast<int16_t>(size);
}

void middleBar(FRE_CHAR_STATE* s, int first, int last, int width)
{
    s->middle_hbar = 1;
    s->middle_hbar_first = static_cast<int16_t>(first);
    s->middle_hbar_last = static_cast<int16_t>(last);
    s->middle_hbar_width = static_cast<int16_t>(width);
}

void upperBar(FRE_CHAR_STATE* s, int first, int last, int width)
{
    s->upper_hbar = 1;
    s->upper_hbar_first = static_cast<int16_t>(first);
    s->upper_hbar_last = static_cast<int16_t>(last);
    s->upper_hbar_width = static_cast<int16_t>(width);
}

// The E's frame under a caron over rows 0..3 and the band 4..5 (24 x 16):
// the bottom bar from row 20, right steps at `rightSteps`.
void capitalFrame(FRE_CHAR_STATE* s, std::initializer_list<int> rightSteps)
{
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    s->bottom_hbar = 1;
    s->bottom_hbar_first = 20;
    s->bottom_hbar_last = 23;
    s->bottom_hbar_width = 12;
    eCaronSteps(s->right_jumps, rightSteps, 3);
}

// The middle arm drawn: white right of the stem over rows 9..11 and 14..19,
// the arm (a right margin of 2) on rows 12..13.
void drawnArms(FRE_CHAR_STATE* s)
{
    for (int r : {9, 10, 11, 14, 15, 16, 17, 18, 19})
        setRow(s, r, {0, 10});
    for (int r : {12, 13})
        setRow(s, r, {0, 2});
}

using Set = StateEdit;

const Set barArm = [](FRE_CHAR_STATE* s) {
    capitalFrame(s, {8, 14});
    middleBar(s, 12, 13, 8);
};
const Set marginArm = [](FRE_CHAR_STATE* s) {
    capitalFrame(s, {8, 14});
    drawnArms(s);
};

TEST_F(ECaron, CapitalApart)
{
    runTable(FRE_latin_capital_E_caron,
             {
                 {"middle bar", 0, kCzech, kCaronFound, barArm, 1, 282, 32},
                 {"arm from the narrowest margin between two bays", 0, kCzech, kCaronFound, marginArm, 1, 282, 32},
                 {"a middle bar above the first right step leaves the row to the margin search", 0, kCzech, kCaronFound,
                  andThen(marginArm, [](FRE_CHAR_STATE* s) { middleBar(s, 6, 7, 2); }), 1, 282, 32},
                 {"an upper bar at the step row gives the row, wide enough to hold", 0, kCzech, kCaronFound,
                  andThen(marginArm, [](FRE_CHAR_STATE* s) { upperBar(s, 12, 13, 8); }), 1, 282, 32},
                 {"an upper bar too narrow to hold: no bay scan ran", 0, kCzech, kCaronFound,
                  andThen(marginArm, [](FRE_CHAR_STATE* s) { upperBar(s, 8, 9, 2); }), 0},
                 {"no white under the middle arm", 0, kCzech, kCaronFound,
                  andThen(marginArm,
                          [](FRE_CHAR_STATE* s) {
                              for (int r = 14; r < 20; ++r)
                                  setRow(s, r, {0, 3});
                          }),
                  0},
                 {"the narrowest margin too wide for an arm", 0, kCzech, kCaronFound,
                  andThen(marginArm,
                          [](FRE_CHAR_STATE* s) {
                              for (int r = 9; r < 14; ++r)
                                  setRow(s, r, {0, 10});
                          }),
                  0},
                 {"no right step, no arms", 0, kCzech, kCaronFound,
                  andThen(barArm, [](FRE_CHAR_STATE* s) { setSteps(s->right_jumps, {}); }), 0},
                 {"no lower arm", 0, kCzech, kCaronFound,
                  andThen(barArm,
                          [](FRE_CHAR_STATE* s) {
                              eCaronSteps(s->right_jumps, {8, 10}, 3);
                          }),
                  0},
                 {"caron among several marks", 0, kCzech, kSeveralMarks, barArm, 0},
                 {"another mark", 0, kCzech, {1, kCircumflex, 0}, barArm, 0},
                 {"the notch reaching the band", 0, kCzech, kCaronFound,
                  andThen(barArm, [](FRE_CHAR_STATE* s) { setList(s->shallow_top_bays, {region(1, 4)}); }), 0},
                 {"a notch in the caron", 0, kCzech, kCaronFound,
                  andThen(barArm, [](FRE_CHAR_STATE* s) { setList(s->deep_top_bays, {region(0, 3)}); }), 1, 282, 32},
                 {"two deep top bays", 0, kCzech, kCaronFound,
                  andThen(barArm,
                          [](FRE_CHAR_STATE* s) {
                              setList(s->deep_top_bays, {region(0, 3), region(8, 11)});
                          }),
                  0},
                 {"the left edge bulging out at the middle arm", 0, kCzech, kCaronFound,
                  andThen(barArm,
                          [](FRE_CHAR_STATE* s) {
                              setRow(s, 9, {2, 0});
                              setRow(s, 15, {2, 0});
                          }),
                  0},
                 {"a narrow bottom bar", 0, kCzech, kCaronFound,
                  andThen(barArm, [](FRE_CHAR_STATE* s) { s->bottom_hbar_width = 6; }), 0},
                 {"a key it does not take", -1, kCzech, kCaronFound, barArm, 0},
             });
}

// The lower left corner flaring out under a top that runs in: refused when
// the last two right steps lie far apart, not looked at when they are near.
TEST_F(ECaron, LowerCornerGuard)
{
    const Set flared = [](FRE_CHAR_STATE* s) {
        setRow(s, 6, {3, 0});
        setRow(s, 7, {2, 0});
        setRow(s, 8, {1, 0});
        s->diff_sum_bottom_left = 2;
        s->diff_sum_bottom_right = -2;
    };
    runTable(FRE_latin_capital_E_caron,
             {
                 {"steps far apart", 0, kCzech, kCaronFound, andThen(barArm, flared), 0},
                 {"steps near", 0, kCzech, kCaronFound,
                  andThen(andThen(barArm, flared),
                          [](FRE_CHAR_STATE* s) {
                              eCaronSteps(s->right_jumps, {10, 14}, 3);
                          }),
                  1, 282, 32},
                 {"a straight lower left corner", 0, kCzech, kCaronFound,
                  andThen(andThen(barArm, flared), [](FRE_CHAR_STATE* s) { s->diff_sum_bottom_left = 0; }), 1, 282, 32},
             });
}

// The caron joined to the top: a V over rows 0..3 with its notch over rows
// 0..2, the caron's right step at row 3 and the E's at 8 and 14.
const Set joinedV = [](FRE_CHAR_STATE* s) {
    s->bottom_hbar = 1;
    s->bottom_hbar_first = 20;
    s->bottom_hbar_last = 23;
    s->bottom_hbar_width = 12;
    middleBar(s, 12, 13, 8);
    eCaronSteps(s->right_jumps, {3, 8, 14}, 3);
    setList(s->shallow_top_bays, {region(0, 2)});
    setRow(s, 0, {2, 4, 2});
    setRow(s, 1, {3, 4});
    setRow(s, 2, {3, 5});
    setRow(s, 3, {4, 6});
};

TEST_F(ECaron, CapitalJoined)
{
    runTable(FRE_latin_capital_E_caron,
             {
                 {"V above the notch", 7700, kCzech, kNoMark, joinedV, 1, 282, 32},
                 {"a top widening going down", 7700, kCzech, kCaronFound,
                  andThen(joinedV,
                          [](FRE_CHAR_STATE* s) {
                              setRow(s, 0, {4, 6});
                              setRow(s, 1, {3, 5});
                              setRow(s, 2, {3, 4});
                              setRow(s, 3, {2, 2});
                          }),
                  0},
                 {"two right steps", 7700, kCzech, kCaronFound,
                  andThen(joinedV,
                          [](FRE_CHAR_STATE* s) {
                              eCaronSteps(s->right_jumps, {3, 14}, 3);
                          }),
                  0},
                 {"the notch below the first step", 7700, kCzech, kCaronFound,
                  andThen(joinedV,
                          [](FRE_CHAR_STATE* s) {
                              eCaronSteps(s->right_jumps, {1, 8, 14}, 3);
                          }),
                  0},
                 {"no notch", 7700, kCzech, kCaronFound,
                  andThen(joinedV, [](FRE_CHAR_STATE* s) { setList(s->shallow_top_bays, {}); }), 0},
                 {"a left edge bent outwards", 7700, kCzech, kCaronFound,
                  andThen(joinedV, [](FRE_CHAR_STATE* s) { s->left_stroke = 5; }), 0},
             });
}

// The small e under a caron over rows 0..3 and the band 4..5: the top rows
// widening both ways, the lower sides closing in, the bottom stroke a right
// step of 6 columns at `stroke`.
Set smallE(int stroke)
{
    return [stroke](FRE_CHAR_STATE* s) {
        setParts(s, {3, 23});
        setBands(s, {{4, 5}});
        setRow(s, 6, {6, 6});
        setRow(s, 7, {4, 4});
        setRow(s, 8, {2, 2});
        s->diff_sum_bottom_left = 1;
        s->diff_sum_bottom_right = -1;
        eCaronSteps(s->right_jumps, {stroke}, 6);
    };
}

Set eye(int first, int last)
{
    return [first, last](FRE_CHAR_STATE* s) {
        FRE_REGION e = region(first, last, 8);
        e.first_start = 6;
        e.first_end = 9;
        e.wide_len = 10;
        setList(s->loops, {e});
    };
}

// Two rows with a white gap of one column inside the eye.
const Set nearlyClosed = [](FRE_CHAR_STATE* s) {
    setRow(s, 10, {0, 1, 0});
    setRow(s, 11, {0, 1, 0});
};

TEST_F(ECaron, Small)
{
    runTable(
        FRE_latin_small_E_caron,
        {
            {"closed eye", 0, kCzech, kCaronFound, andThen(smallE(18), eye(8, 15)), 1, 283, 32},
            {"closed eye, caron among several marks", 0, kCzech, kSeveralMarks, andThen(smallE(18), eye(8, 15)), 0},
            {"an eye reaching the lower quarter", 0, kCzech, kCaronFound, andThen(smallE(20), eye(8, 18)), 0},
            {"a top not widening to the left", 0, kCzech, kCaronFound,
             andThen(andThen(smallE(18), eye(8, 15)),
                     [](FRE_CHAR_STATE* s) {
                         setRow(s, 6, {0, 6});
                     }),
             0},
            {"nearly closed eye", 0, kCzech, kCaronFound, andThen(smallE(16), nearlyClosed), 1, 283, 32},
            {"one loop failing its bottom stroke does not fall back", 0, kCzech, kCaronFound,
             andThen(andThen(smallE(16), nearlyClosed), eye(8, 17)), 0},
            {"nearly closed eye, one gap row", 0, kCzech, kCaronFound,
             andThen(smallE(16),
                     [](FRE_CHAR_STATE* s) {
                         setRow(s, 10, {0, 1, 0});
                     }),
             0},
            {"nearly closed eye, the single step below the bounds", 0, kCzech, kCaronFound,
             andThen(smallE(22), nearlyClosed), 0},
            {"two loops", 0, kCzech, kCaronFound,
             andThen(andThen(smallE(18), eye(8, 15)),
                     [](FRE_CHAR_STATE* s) {
                         setList(s->loops, {region(8, 11), region(12, 15)});
                     }),
             0},
            {"a notch too tall", 0, kCzech, kCaronFound,
             andThen(andThen(smallE(18), eye(8, 15)),
                     [](FRE_CHAR_STATE* s) { setList(s->shallow_top_bays, {region(0, 5)}); }),
             0},
        });
}

} // namespace
