// U with ring above and with double acute: each form of the two verifiers
// and the case decision's three ends (small, capital, small with the capital
// second), the slope threshold that differs by form, and the double acute's
// diaeresis candidates on an ambiguous detection.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using URingDoubleAcute = fretest::RecogTest;

constexpr uint32_t kHungarianCzech = kHungarian | kCzech;

FRE_REGION uRingDoubleAcuteWide(FRE_REGION r, int len, int firstStart = 0, int lastStart = 0)
{
    r.wide_len = static_cast<int16_t>(len);
    r.first_start = static_cast<int16_t>(firstStart);
    r.last_start = static_cast<int16_t>(lastStart);
    return r;
}

FRE_REGION withEnds(FRE_REGION r, int firstStart, int lastEnd)
{
    r.first_start = static_cast<int16_t>(firstStart);
    r.last_end = static_cast<int16_t>(lastEnd);
    return r;
}

// The lower right corner of a 24 x 16 U; `slope` is the lower right slope.
// capital: a right edge that neither hooks nor holds a foot or a tail.
void plainCorner(FRE_CHAR_STATE* s, int slope = -2)
{
    s->diff_sum_bottom_right = static_cast<int16_t>(slope);
    s->right_profile[3] = 15;
    s->right_profile[4] = 15;
    s->bottom_right_col = 15;
}

// What the decision reads, laid over a body.
const StateEdit kFoot = [](FRE_CHAR_STATE* s) { setList(s->shallow_bottom_bays, {withEnds(region(21, 23), 8, 12)}); };
const StateEdit kBottomRun = [](FRE_CHAR_STATE* s) { setRow(s, 23, {1, 2, 3}); };
const StateEdit kHook = [](FRE_CHAR_STATE* s) { s->right_profile[4] = 16; };
const StateEdit kFlat = [](FRE_CHAR_STATE* s) { s->diff_sum_bottom_right = 0; };
const StateEdit kSlopeOne = [](FRE_CHAR_STATE* s) { s->diff_sum_bottom_right = -1; };
const StateEdit kStopTail = [](FRE_CHAR_STATE* s) { setRow(s, 21, {1, 2, 2, 1}); };

// Ring beside the U (key -1): the ring loop at the upper middle and the
// arms apart from below it down to five sixths.
void ringBeside(FRE_CHAR_STATE* s)
{
    plainCorner(s);
    setParts(s, {4, 23});
    setList(s->loops, {uRingDoubleAcuteWide(region(1, 4), 4, 6, 6)});
    s->left_profile[0] = 5;
    s->left_profile[1] = 1;
    fillRows(s, 6, 20, {1, 6, 1});
}

// Ring apart over one band, a closed ring over the U's deep bay.
void ringOverBay(FRE_CHAR_STATE* s)
{
    plainCorner(s);
    setParts(s, {4, 23});
    setBands(s, {{5, 6}});
    setList(s->loops, {uRingDoubleAcuteWide(region(1, 4), 4, 6, 6)});
    setList(s->deep_top_bays, {region(8, 23)});
    s->left_profile[0] = 5;
    s->left_profile[2] = 1;
}

// Ring apart over the U's arms nearly touching: a small part above a part
// more than three times its height.
void ringOverArms(FRE_CHAR_STATE* s)
{
    plainCorner(s);
    setParts(s, {4, 23});
    s->black_parts->parts[0].left_col = 6;
    s->black_parts->parts[0].right_col = 10;
    s->black_parts->parts[1].top_row = 7;
    setBands(s, {{5, 6}});
    fillRows(s, 7, 21, {1, 1, 1});
    s->left_profile[0] = 5;
    s->left_profile[2] = 1;
}

void ringOpenOverBay(FRE_CHAR_STATE* s)
{
    ringOverBay(s);
    setList(s->loops, {});
    setList(s->deep_top_bays, {uRingDoubleAcuteWide(region(1, 4), 4), region(8, 23)});
}

// Ring joined: one loop (the ring) over the arms, or two (ring and U).
void ringJoinedOpen(FRE_CHAR_STATE* s)
{
    plainCorner(s);
    setList(s->loops, {uRingDoubleAcuteWide(region(1, 4), 4, 6, 6)});
    s->left_profile[0] = 5;
    s->left_profile[1] = 1;
    fillRows(s, 6, 21, {1, 6, 1});
}
void ringJoinedClosed(FRE_CHAR_STATE* s)
{
    plainCorner(s);
    setList(s->loops, {uRingDoubleAcuteWide(region(1, 4), 4, 6, 6), region(6, 22)});
    s->left_profile[0] = 5;
    s->left_profile[1] = 1;
}

TEST_F(URingDoubleAcute, RingAboveEveryFormAndEnd)
{
    const ScriptedDetection ring{1, kRingAbove, 0}, ambiguous{1, kRingAbove | kDiaeresis, 1}, none{0, 0, 0};
    runTable(
        FRE_latin_U_ring_above,
        {
            {"beside, capital", -1, kCzech, none, ringBeside, 1, 366, 32},
            {"beside, foot gives small", -1, kCzech, none, andThen(ringBeside, kFoot), 1, 367, 32},
            {"beside, bottom run gives small", -1, kCzech, none, andThen(ringBeside, kBottomRun), 1, 367, 32},
            {"beside, hook gives both", -1, kCzech, none, andThen(ringBeside, kHook), 1, 367, 16, {366}},
            {"beside, stop row tail gives both", -1, kCzech, none, andThen(ringBeside, kStopTail), 1, 367, 16, {366}},
            {"beside, arms too short", -1, kCzech, none,
             andThen(ringBeside,
                     [](FRE_CHAR_STATE* s) {
                         fillRows(s, 6, 12, {1, 2, 1});
                     }),
             0},
            {"beside, ring too wide", -1, kCzech, none,
             andThen(ringBeside,
                     [](FRE_CHAR_STATE* s) { setList(s->loops, {uRingDoubleAcuteWide(region(1, 4), 7, 6, 6)}); }),
             0},
            {"closed ring over the bay", 0, kCzech, ring, ringOverBay, 1, 366, 32},
            {"closed ring, slope -1 stays capital", 0, kCzech, ring, andThen(ringOverBay, kSlopeOne), 1, 366, 32},
            {"closed ring, flat slope gives both", 0, kCzech, ring, andThen(ringOverBay, kFlat), 1, 367, 16, {366}},
            {"closed ring, foot right of the bay", 0, kCzech, ring, andThen(ringOverBay, kFoot), 1, 367, 32},
            {"closed ring, ambiguous mark", 0, kCzech, ambiguous, ringOverBay, 0},
            {"closed ring, no ring found", 0, kCzech, {1, kCaron, 0}, ringOverBay, 0},
            {"two loops apart", 0, kCzech, ring,
             andThen(ringOverBay,
                     [](FRE_CHAR_STATE* s) {
                         setList(s->loops, {region(1, 4), region(8, 20)});
                     }),
             0},
            {"arms nearly touching, capital", 0, kCzech, ring, ringOverArms, 1, 366, 32},
            {"arms nearly touching, slope -1 gives both",
             0,
             kCzech,
             ring,
             andThen(ringOverArms, kSlopeOne),
             1,
             367,
             16,
             {366}},
            {"arms nearly touching, mark part too tall", 0, kCzech, ring,
             andThen(ringOverArms, [](FRE_CHAR_STATE* s) { s->black_parts->parts[1].top_row = 12; }), 0},
            {"open ring, no accent check", 0, kCzech, none, ringOpenOverBay, 1, 366, 32},
            {"open ring, slope -1 stays capital", 0, kCzech, none, andThen(ringOpenOverBay, kSlopeOne), 1, 366, 32},
            {"three top bays", 0, kCzech, none,
             andThen(
                 ringOpenOverBay,
                 [](FRE_CHAR_STATE* s) {
                     setList(s->deep_top_bays, {uRingDoubleAcuteWide(region(1, 4), 4), region(8, 23), region(9, 23)});
                 }),
             0},
            {"joined, one loop", 6111, kCzech, none, ringJoinedOpen, 1, 366, 32},
            {"joined, one loop, hook", 6611, kCzech, none, andThen(ringJoinedOpen, kHook), 1, 367, 16, {366}},
            {"joined, two loops", 1114, kCzech, none, ringJoinedClosed, 1, 366, 32},
            {"joined, two loops, foot right of the ring", 2314, kCzech, none, andThen(ringJoinedClosed, kFoot), 1, 367,
             32},
            {"joined, the U's loop too short", 6614, kCzech, none,
             andThen(ringJoinedClosed,
                     [](FRE_CHAR_STATE* s) {
                         setList(s->loops, {uRingDoubleAcuteWide(region(1, 4), 4, 6, 6), region(6, 14)});
                     }),
             0},
            {"a key it does not take", 2112, kCzech, ring, ringOverBay, 0},
        });
}

// The double acute's top: rows 0..5 white at both sides (the mark narrower
// than the U), so the widest right margin is row 5.
void dblTop(FRE_CHAR_STATE* s)
{
    plainCorner(s);
    fillRows(s, 0, 5, {4, 6});
    s->left_profile[0] = 5;
    s->left_profile[1] = 1;
}
void dblLoop(FRE_CHAR_STATE* s)
{
    dblTop(s);
    setList(s->loops, {region(1, 20)});
}
void dblBay(FRE_CHAR_STATE* s)
{
    dblTop(s);
    FRE_REGION t = region(1, 20);
    t.first_end = 8; // the bottom row's second run must start left of the bay's right end
    setList(s->deep_top_bays, {t});
}
void dblArms(FRE_CHAR_STATE* s)
{
    dblTop(s);
    fillRows(s, 5, 21, {1, 6, 1}); // the top ends at row 4, the arms counted from row 5
}
StateEdit dblBeside(std::initializer_list<int> bottoms)
{
    return [bottoms](FRE_CHAR_STATE* s) {
        dblArms(s);
        setParts(s, bottoms);
    };
}
// The mark apart over one band and arms one or two pixels apart.
void dblApart(FRE_CHAR_STATE* s)
{
    plainCorner(s);
    setParts(s, {4, 23});
    setBands(s, {{5, 6}});
    fillRows(s, 7, 21, {1, 1, 1});
}
// The strokes joined into a loop above the band, the U a deep bay.
void dblApartLoop(FRE_CHAR_STATE* s)
{
    plainCorner(s);
    setParts(s, {4, 23});
    setBands(s, {{5, 6}});
    fillRows(s, 0, 4, {4, 6});
    setList(s->loops, {region(1, 3)});
    setList(s->deep_top_bays, {region(8, 23)});
}

TEST_F(URingDoubleAcute, DoubleAcuteEveryFormAndEnd)
{
    const ScriptedDetection dbl{1, kDoubleAcute, 0}, withDots{1, kDoubleAcute | kDiaeresis, 1},
        none{0, 0, 0};
    const StateEdit leftTouch = [](FRE_CHAR_STATE* s) { s->left_stroke = 5; };
    const StateEdit leftSlant = [](FRE_CHAR_STATE* s) { s->left_stroke = 4; };
    runTable(FRE_latin_U_double_acute,
             {
                 {"joined loop, capital", 1109, kHungarian, none, dblLoop, 1, 368, 32},
                 {"joined loop, hook gives both", 2109, kHungarian, none, andThen(dblLoop, kHook), 1, 369, 16, {368}},
                 {"joined loop, foot strictly right", 1109, kHungarian, none,
                  andThen(dblLoop, [](FRE_CHAR_STATE* s) { setList(s->shallow_bottom_bays, {withEnds(region(21, 23), 8, 12)}); }),
                  1, 369, 32},
                 {"joined loop, left edge touching", 1109, kHungarian, none, andThen(dblLoop, leftTouch), 0},
                 {"joined loop, left line code outside 1..3", 1109, kHungarian, none, andThen(dblLoop, leftSlant), 0},
                 {"joined loop, top as wide as the U", 1109, kHungarian, none,
                  andThen(dblLoop, [](FRE_CHAR_STATE* s) { fillRows(s, 0, 5, {0, 0}); }), 0},
                 {"joined bay", 1101, kHungarian, none, dblBay, 1, 368, 32},
                 {"joined bay, bottom run beside the bay", 2101, kHungarian, none, andThen(dblBay, kBottomRun), 1, 369, 32},
                 {"joined arms", 1600, kHungarian, none, dblArms, 1, 368, 32},
                 {"joined arms, stop row tail", 2600, kHungarian, none, andThen(dblArms, kStopTail), 1, 369, 16, {368}},
                 {"joined arms too short", 1600, kHungarian, none,
                  andThen(dblArms, [](FRE_CHAR_STATE* s) { fillRows(s, 6, 12, {16}); }), 0},
                 {"beside, three parts", -1, kHungarian, none, dblBeside({4, 2, 23}), 1, 368, 32},
                 {"beside, two parts, mark high", -1, kHungarian, none, dblBeside({4, 23}), 1, 368, 32},
                 {"beside, two parts, mark low", -1, kHungarian, none, dblBeside({23, 12}), 0},
                 {"beside, slanted left line allowed", -1, kHungarian, none, andThen(dblBeside({4, 23}), leftSlant), 1,
                  368, 32},
                 {"apart, capital", 0, kHungarian, dbl, dblApart, 1, 368, 32},
                 {"apart, foot strictly right of column 0", 0, kHungarian, dbl, andThen(dblApart, kFoot), 1, 369, 32},
                 {"apart, both", 0, kHungarian, dbl, andThen(dblApart, kFlat), 1, 369, 16, {368}},
                 {"apart, dots fit too, capital", 0, kHungarian, withDots, dblApart, 1, 368, 8, {252, 220}},
                 {"apart, dots fit too, both", 0, kHungarian, withDots, andThen(dblApart, kFlat), 1, 369, 24,
                  {368, 252, 220}},
                 {"apart, no double acute found", 0, kHungarian, {1, kDiaeresis, 0}, dblApart, 0},
                 {"apart, the arms wide apart", 0, kHungarian, dbl,
                  andThen(dblApart, [](FRE_CHAR_STATE* s) { fillRows(s, 7, 21, {1, 6, 1}); }), 0},
                 {"apart, loop form", 0, kHungarian, dbl, dblApartLoop, 1, 368, 32},
                 {"apart, loop form, ambiguous", 0, kHungarian, withDots, dblApartLoop, 0},
                 {"a key it does not take", 2112, kHungarianCzech, dbl, dblLoop, 0},
             });
}

} // namespace
