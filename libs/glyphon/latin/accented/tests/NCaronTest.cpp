// N with caron: the capital's caron beside it (the wedge under the
// diagonal, three strokes along it, the V at the first left step) and apart
// (the two bays of the N agreeing); the small n's arch open below, closed
// into a loop, or closed but for a pixel's gap with the V above the band.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using NCaron = fretest::RecogTest;

using Set = StateEdit;

// A caron's V over rows 0..3 narrowing going down, row 4 like row 3.
void caronV(FRE_CHAR_STATE* s)
{
    setRow(s, 0, {2, 4, 2});
    setRow(s, 1, {3, 4});
    setRow(s, 2, {3, 5});
    setRow(s, 3, {4, 6});
    setRow(s, 4, {4, 6});
}

FRE_REGION nCaronBay(int first, int last, std::array<int, 6> cols, int wide)
{
    FRE_REGION r = region(first, last);
    r.first_start = static_cast<int16_t>(cols[0]);
    r.first_end = static_cast<int16_t>(cols[1]);
    r.mid_left = static_cast<int16_t>(cols[2]);
    r.mid_right = static_cast<int16_t>(cols[3]);
    r.last_start = static_cast<int16_t>(cols[4]);
    r.last_end = static_cast<int16_t>(cols[5]);
    r.wide_len = static_cast<int16_t>(wide);
    return r;
}

// The capital with the caron beside it (two parts, no band): the notch in
// the caron, the wedge under the diagonal over rows 8..21 with `threeRuns`
// rows of three strokes, the first left step at row 4.
Set beside(int threeRuns)
{
    return [threeRuns](FRE_CHAR_STATE* s) {
        setParts(s, {3, 23});
        setList(s->shallow_top_bays, {region(0, 2)});
        setList(s->deep_bottom_bays, {nCaronBay(8, 21, {7, 8, 4, 10, 2, 12}, 10)});
        setSteps(s->left_jumps, {4});
        caronV(s);
        for (int r = 8; r < 8 + threeRuns; ++r)
            setRow(s, r, {0, 2, 2, 0});
    };
}

// The capital under a caron apart (band 4..5): the bay under the diagonal
// D and the N's own top bay T beside it.
const Set nCaronApart = [](FRE_CHAR_STATE* s) {
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    setList(s->deep_bottom_bays, {nCaronBay(8, 22, {3, 4, 3, 6, 2, 8}, 4)});
    setList(s->deep_top_bays, {nCaronBay(6, 18, {9, 12, 9, 12, 9, 13}, 4)});
};

TEST_F(NCaron, Capital)
{
    runTable(FRE_latin_capital_N_caron,
             {
                 {"beside, V at the left step", -1, kCzech, kNoMark, beside(8), 1, 327, 32},
                 {"beside, h_7_24 rows of three strokes", -1, kCzech, kNoMark, beside(7), 1, 327, 32},
                 {"beside, fewer rows of three strokes", -1, kCzech, kNoMark, beside(6), 0},
                 {"beside, the notch below the bay's top", -1, kCzech, kNoMark,
                  andThen(beside(8), [](FRE_CHAR_STATE* s) { setList(s->shallow_top_bays, {region(7, 9)}); }), 0},
                 {"beside, the bay not a wedge", -1, kCzech, kNoMark,
                  andThen(beside(8),
                          [](FRE_CHAR_STATE* s) {
                              setList(s->deep_bottom_bays, {nCaronBay(8, 21, {4, 8, 4, 10, 2, 12}, 10)});
                          }),
                  0},
                 {"beside, a top widening going down", -1, kCzech, kNoMark,
                  andThen(beside(8),
                          [](FRE_CHAR_STATE* s) {
                              setRow(s, 4, {1, 6});
                          }),
                  0},
                 {"apart, one deep top bay and no notch", 0, kCzech, kCaronFound, nCaronApart, 1, 327, 32},
                 {"apart, the notch a deep top bay before the N's", 0, kCzech, kCaronFound,
                  andThen(nCaronApart,
                          [](FRE_CHAR_STATE* s) {
                              setList(s->deep_top_bays, {region(0, 2), nCaronBay(6, 18, {9, 12, 9, 12, 9, 13}, 4)});
                          }),
                  1, 327, 32},
                 {"apart, two deep top bays and a shallow one", 0, kCzech, kCaronFound,
                  andThen(nCaronApart,
                          [](FRE_CHAR_STATE* s) {
                              setList(s->deep_top_bays, {region(0, 2), nCaronBay(6, 18, {9, 12, 9, 12, 9, 13}, 4)});
                              setList(s->shallow_top_bays, {region(0, 1)});
                          }),
                  0},
                 {"apart, the bays' heights differing by more than h_5_24", 0, kCzech, kCaronFound,
                  andThen(nCaronApart,
                          [](FRE_CHAR_STATE* s) {
                              setList(s->deep_top_bays, {nCaronBay(6, 12, {9, 12, 9, 12, 9, 13}, 4)});
                          }),
                  0},
                 {"apart, caron among several marks", 0, kCzech, kSeveralMarks, nCaronApart, 0},
                 {"a key it does not take", 1100, kCzech, kCaronFound, nCaronApart, 0},
             });
}

// The small n under a caron apart (band 4..5), the arch's bay open below.
const Set openArch = [](FRE_CHAR_STATE* s) {
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    setList(s->deep_bottom_bays, {nCaronBay(9, 23, {4, 10, 4, 10, 4, 10}, 6)});
};
// The arch closed into a loop, a foot at the right, the caron's notch.
const Set nCaronLoop = [](FRE_CHAR_STATE* s) {
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    setList(s->loops, {nCaronBay(9, 22, {4, 10, 4, 10, 4, 10}, 6)});
    setList(s->shallow_top_bays, {region(0, 2)});
    s->foot_right = 2;
};
// The arch closed but for a gap of one column on `rows` rows from row 8,
// the caron's V above the band and the first left step at `step`.
Set nCaronNearlyClosed(int rows, int step)
{
    return [rows, step](FRE_CHAR_STATE* s) {
        setParts(s, {3, 23});
        setBands(s, {{4, 5}});
        caronV(s);
        if (step > 0)
            setSteps(s->left_jumps, {step});
        for (int r = 8; r < 8 + rows; ++r)
            setRow(s, r, {0, 1, 0});
    };
}

TEST_F(NCaron, Small)
{
    runTable(FRE_latin_small_N_caron,
             {
                 {"open arch", 0, kCzech, kCaronFound, openArch, 1, 328, 32},
                 {"open arch, caron among several marks", 0, kCzech, kSeveralMarks, openArch, 0},
                 {"open arch, a tall bay in the caron", 0, kCzech, kCaronFound,
                  andThen(openArch,
                          [](FRE_CHAR_STATE* s) {
                              setList(s->deep_top_bays, {region(0, 3), region(6, 16)});
                          }),
                  0},
                 {"open arch, the caron's bay and the arch's top bay", 0, kCzech, kCaronFound,
                  andThen(openArch,
                          [](FRE_CHAR_STATE* s) {
                              setList(s->deep_top_bays, {region(0, 3), nCaronBay(6, 8, {5, 8, 5, 8, 5, 8}, 3)});
                          }),
                  1, 328, 32},
                 {"loop with a foot", 0, kCzech, kCaronFound, nCaronLoop, 1, 328, 32},
                 {"loop without a foot hands over to the third form, which takes no loop", 0, kCzech, kCaronFound,
                  andThen(nCaronLoop, [](FRE_CHAR_STATE* s) { s->foot_right = 1; }), 0},
                 {"loop without a notch", 0, kCzech, kCaronFound,
                  andThen(nCaronLoop, [](FRE_CHAR_STATE* s) { setList(s->shallow_top_bays, {}); }), 0},
                 {"nearly closed, V above the band", 0, kCzech, kNoMark, nCaronNearlyClosed(12, 3), 1, 328, 32},
                 {"nearly closed on h_5_12 rows only", 0, kCzech, kNoMark, nCaronNearlyClosed(10, 3), 0},
                 {"nearly closed, no left step: the V's two strokes on row 0 pass", 0, kCzech, kNoMark,
                  nCaronNearlyClosed(12, 0), 1, 328, 32},
                 {"nearly closed, no left step: one black run on row 0 fails", 0, kCzech, kNoMark,
                  andThen(nCaronNearlyClosed(12, 0),
                          [](FRE_CHAR_STATE* s) {
                              setRow(s, 0, {3, 2});
                          }),
                  0},
             });
}

} // namespace
