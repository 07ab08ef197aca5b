// R and D with caron: the R's taken with a caron or a breve (also among
// several marks), the D's with a caron alone; the small r's margin attempts
// and its two-bay fallback, the capital D's bowl, and the small d's
// apostrophe apart, beside the ascender or joined to it.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using RDCaron = fretest::RecogTest;

// The mark over rows 0..3, one band, the R's bowl over the legs' bay.
auto closedBowl(int bayFirst)
{
    return [bayFirst](FRE_CHAR_STATE* s) {
        setParts(s, {3, 23});
        setBands(s, {{4, 5}});
        setList(s->loops, {region(8, 13, 8)});
        setList(s->deep_bottom_bays, {region(bayFirst, 23, 8)});
    };
}

TEST_F(RDCaron, CapitalR)
{
    runTable(FRE_latin_capital_R_caron,
             {
                 {"caron", 0, kCzech, {1, kCaron, 0}, closedBowl(16), 1, 344, 32},
                 {"several marks, caron among them", 0, kCzech, {1, 0xFFFF, 1}, closedBowl(16), 1, 344, 32},
                 {"Swedish", 0, kSwedish, {1, 0xFFFF, 1}, closedBowl(16), 1, 344, 32},
                 {"another mark", 0, kCzech, {1, kAcute, 0}, closedBowl(16), 0},
                 {"no mark found", 0, kCzech, {0, 0, 0}, closedBowl(16), 0},
                 {"the legs' bay reaching into the bowl", 0, kCzech, {1, kCaron, 0}, closedBowl(12), 0},
                 {"a key it does not take", -1, kCzech, {1, kCaron, 0}, closedBowl(16), 0},
             });
}

using Set = StateEdit;

void profile(int16_t* p, std::initializer_list<int> cols)
{
    int i = 0;
    for (int c : cols)
        p[i++] = static_cast<int16_t>(c);
}

// The small r under a mark over rows 0..3 and the band 4..5: the stem at
// column 2, the arm reaching the right on rows 6..8.
const Set smallR = [](FRE_CHAR_STATE* s) {
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    for (int r = 6; r < 24; ++r)
        setRow(s, r, {2, r <= 8 ? 1 : 10});
    setSteps(s->right_jumps, {9});
};
// The arm too short to be told from the stem: the two bays of the
// fallback decide, the first in the caron, the second the r's own.
const Set rDCaronTwoBays = [](FRE_CHAR_STATE* s) {
    smallR(s);
    for (int r = 6; r < 24; ++r)
        setRow(s, r, {2, 10});
    setSteps(s->right_jumps, {});
    s->right_stroke = -2;
    setList(s->shallow_top_bays, {region(0, 2, 8), region(5, 8, 9)});
};

TEST_F(RDCaron, SmallR)
{
    runTable(FRE_latin_small_R_caron,
             {
                 {"arm margins, caron", 0, kCzech, kCaronFound, smallR, 1, 345, 32},
                 {"arm margins, several marks", 0, kSwedish, kSeveralMarks, smallR, 1, 345, 32},
                 {"arm margins, another mark", 0, kCzech, {1, kAcute, 0}, smallR, 0},
                 {"a loop", 0, kCzech, kCaronFound,
                  andThen(smallR, [](FRE_CHAR_STATE* s) { setList(s->loops, {region(8, 12)}); }), 0},
                 {"two bays", 0, kCzech, kCaronFound, rDCaronTwoBays, 1, 345, 32},
                 {"two bays, the second reaching low", 0, kCzech, kCaronFound,
                  andThen(rDCaronTwoBays,
                          [](FRE_CHAR_STATE* s) {
                              setList(s->shallow_top_bays, {region(0, 2), region(5, 13)});
                          }),
                  0},
                 {"two bays, the right edge straight", 0, kCzech, kCaronFound,
                  andThen(rDCaronTwoBays, [](FRE_CHAR_STATE* s) { s->right_stroke = -1; }), 0},
                 {"two bays, a right bay left of the second", 0, kCzech, kCaronFound,
                  andThen(rDCaronTwoBays, [](FRE_CHAR_STATE* s) { setList(s->right_bays, {region(6, 9, 12, 4)}); }), 1,
                  345, 32},
                 {"two bays, a left bay right of the second", 0, kCzech, kCaronFound,
                  andThen(rDCaronTwoBays, [](FRE_CHAR_STATE* s) { setList(s->left_bays, {region(6, 9, 12, 6)}); }), 0},
             });
}

// The D's bowl under a mark over rows 0..3 and the band 4..5: the right
// edge runs out over rows 6..9 and back in over rows 21..23.
const Set capitalD = [](FRE_CHAR_STATE* s) {
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    FRE_REGION bowl = region(8, 20, 8);
    bowl.wide_len = 8;
    setList(s->loops, {bowl});
    s->bottom_hbar = 1;
    setRow(s, 6, {0, 6});
    setRow(s, 7, {0, 4});
    setRow(s, 8, {0, 2});
    setRow(s, 21, {0, 2});
    setRow(s, 22, {0, 4});
    setRow(s, 23, {0, 6});
};

TEST_F(RDCaron, CapitalD)
{
    runTable(FRE_latin_capital_D_caron,
             {
                 {"caron", 0, kCzech, kCaronFound, capitalD, 1, 270, 32},
                 {"caron among several marks", 0, kCzech, kSeveralMarks, capitalD, 0},
                 {"no mark found", 0, kCzech, {0, 0, 0}, capitalD, 0},
                 {"a tall top bay", 0, kCzech, kCaronFound,
                  andThen(capitalD, [](FRE_CHAR_STATE* s) { setList(s->deep_top_bays, {region(0, 6)}); }), 0},
                 {"a short top bay in the mark", 0, kCzech, kCaronFound,
                  andThen(capitalD, [](FRE_CHAR_STATE* s) { setList(s->deep_top_bays, {region(0, 3)}); }), 1, 270, 32},
                 {"a straight right edge", 0, kCzech, kCaronFound,
                  andThen(capitalD,
                          [](FRE_CHAR_STATE* s) {
                              for (int r : {6, 7, 8, 21, 22, 23})
                                  setRow(s, r, {0, 0});
                          }),
                  0},
                 {"no bottom bar", 0, kCzech, kCaronFound,
                  andThen(capitalD, [](FRE_CHAR_STATE* s) { s->bottom_hbar = 0; }), 0},
             });
    // Five rows: the mark, the band and the bowl fit only as rows 0, 1 and 2..4.
    const Set shortD = [](FRE_CHAR_STATE* s) {
        setParts(s, {0, 4});
        setBands(s, {{1, 1}});
        setList(s->loops, {region(2, 4, 4)});
        s->bottom_hbar = 1;
    };
    runTable(FRE_latin_capital_D_caron, {{"five rows", 0, kCzech, kCaronFound, shortD, 0}}, 5);
}

// The small d's stem at the right, its top column `rightTop` and the right
// edge columns below it.
Set rightEdge(std::initializer_list<int> cols)
{
    std::vector<int> c(cols);
    return [c](FRE_CHAR_STATE* s) {
        for (size_t i = 0; i < c.size(); ++i)
            s->right_profile[i] = static_cast<int16_t>(c[i]);
        profile(s->left_profile, {6, 0, 0, 0, 0});
    };
}

// Key 1600: the bowl open at the right beside the stem, `rows` rows of two
// strokes side by side from the left step's row 8.
Set openBowl(int rows)
{
    return [rows](FRE_CHAR_STATE* s) {
        rightEdge({15, 12, 12, 12, 12})(s);
        setList(s->right_bays, {region(10, 18, 12, 4)});
        setSteps(s->left_jumps, {8});
        s->left_stroke = 2;
        s->right_stroke = -2;
        for (int r = 8; r < 8 + rows; ++r)
            setRow(s, r, {0, 2, 0});
    };
}

// Key 0: the caron apart over the band 4..5, the bowl's loop below it.
const Set dApart = [](FRE_CHAR_STATE* s) {
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    FRE_REGION bowl = region(10, 21, 4);
    bowl.wide_len = 6;
    setList(s->loops, {bowl});
    profile(s->left_profile, {6, 0, 0, 0, 0});
};

// Key -1: the apostrophe U (rows 0..7, columns 12..15) beside the letter V
// (rows 0..23, right column 11); `apostropheFirst` stores U as part 0.
Set dBeside(bool apostropheFirst, int letterBottom = 23)
{
    return [apostropheFirst, letterBottom](FRE_CHAR_STATE* s) {
        setParts(s, {0, 0});
        FRE_BLACK_PART& u = s->black_parts->parts[apostropheFirst ? 0 : 1];
        FRE_BLACK_PART& v = s->black_parts->parts[apostropheFirst ? 1 : 0];
        u.top_row = 0;
        u.bottom_row = 7;
        u.left_col = 12;
        u.right_col = 15;
        v.top_row = 0;
        v.bottom_row = static_cast<int16_t>(letterBottom);
        v.right_col = 11;
        FRE_REGION bowl = region(8, 21, 4);
        bowl.wide_len = 6;
        setList(s->loops, {bowl});
        profile(s->left_profile, {6, 0, 0, 0, 0});
    };
}

TEST_F(RDCaron, SmallD)
{
    runTable(
        FRE_latin_small_D_caron,
        {
            {"apart, caron", 0, kCzech, kCaronFound, dApart, 1, 271, 32},
            {"apart, caron among several marks", 0, kCzech, kSeveralMarks, dApart, 0},
            {"apart, the band below the third", 0, kCzech, kCaronFound,
             andThen(dApart,
                     [](FRE_CHAR_STATE* s) {
                         setBands(s, {{4, 8}});
                     }),
             0},
            {"open bowl, one row more than h_5_12 side by side", 1600, kCzech, kCaronFound, openBowl(11), 1, 271, 32},
            {"open bowl, exactly h_5_12 rows side by side", 1600, kCzech, kCaronFound, openBowl(10), 0},
            {"open bowl, the top edge pulled in by a sharp step", 1600, kCzech, kCaronFound,
             andThen(openBowl(11), rightEdge({15, 12, 11, 11, 11})), 1, 271, 32},
            {"open bowl, a steady slope falling to the bottom", 1600, kCzech, kCaronFound,
             andThen(openBowl(11), rightEdge({15, 12, 9, 8, 8})), 1, 271, 32},
            {"open bowl, a steady slope flattening", 1600, kCzech, kCaronFound,
             andThen(openBowl(11), rightEdge({15, 12, 9, 9, 8})), 0},
            {"open bowl, the top not at the far right", 1600, kCzech, kCaronFound,
             andThen(openBowl(11), rightEdge({14, 12, 12, 12, 12})), 0},
            {"open bowl in two parts", 1600, kCzech, kCaronFound,
             andThen(openBowl(11),
                     [](FRE_CHAR_STATE* s) {
                         setParts(s, {3, 23});
                     }),
             0},
            {"beside, the apostrophe stored first", -1, kCzech, kCaronFound, dBeside(true), 1, 271, 32},
            {"beside, both parts ending on one row take part 0", -1, kCzech, kCaronFound, dBeside(true, 7), 1, 271, 32},
            {"beside, both ending on one row, the letter stored first", -1, kCzech, kCaronFound, dBeside(false, 7), 0},
            {"a key it does not take", 1100, kCzech, kCaronFound, openBowl(11), 0},
        });
    runTable(FRE_latin_small_D_caron,
             {{"five rows, open bowl", 1600, kCzech, kCaronFound, openBowl(0), 0},
              {"five rows, apart", 0, kCzech, kCaronFound, dApart, 0}},
             5);
}

} // namespace
