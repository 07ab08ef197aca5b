// C with acute and caron, Z with caron: the C under a mark apart read from
// its two right bays or from the rows under the band (never past the last
// row), the caron's notch, the joined marks told by the top outline (a
// slant for the acute, a V crossing the second row in two arms for the
// caron), and the z's framed and stepped forms with their single
// candidate.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using CZMarks = fretest::RecogTest;

constexpr uint16_t kSmallCAcute = 263, kCapitalCAcute = 262, kSmallCCaron = 269, kCapitalCCaron = 268;
constexpr uint16_t kSmallZCaron = 382, kCapitalZCaron = 381;
constexpr int H = 24;

FRE_REGION bay(int first, int last, int open, int centre = 8)
{
    FRE_REGION r = region(first, last, centre, open);
    r.first_start = r.last_start = r.mid_left = 4;
    r.first_end = r.last_end = r.mid_right = 12;
    return r;
}

// The C under a mark apart, read from the rows under the band: a bottom
// bar, one black run two rows under the band and, on the middle row under
// it, a first run no longer than a stroke.
auto cUnderBand(int bandFirst, int bandLast, bool notch = false)
{
    return [=](FRE_CHAR_STATE* s) {
        setParts(s, {bandFirst - 1, H - 1});
        setBands(s, {{bandFirst, bandLast}});
        s->bottom_hbar = 1;
        s->bottom_hbar_width = 10;
        setRow(s, (bandLast + H) / 2, {0, 10});
        if (notch)
            setList(s->shallow_top_bays, {region(0, 1, 8)});
    };
}

// The C with both right bays under a mark apart (band 2..3): the upper open
// at its lower right, the lower at its upper right. `thickTip` widens the
// upper bay's stroke at its tip against its middle; `centre` places the
// upper bay.
auto cFramed(bool thickTip, int centre, bool notch = false)
{
    return [=](FRE_CHAR_STATE* s) {
        setParts(s, {1, H - 1});
        setBands(s, {{2, 3}});
        setList(s->right_bays, {bay(6, 11, kOpenLowerRight, centre), bay(14, 20, kOpenUpperRight)});
        s->bottom_hbar = 1;
        s->bottom_hbar_width = 6; // too narrow for the rows-under-the-band form
        if (thickTip)
            setRow(s, 8, {0, 4});
        if (notch)
            setList(s->shallow_top_bays, {region(0, 1, 8)});
    };
}

// The acute joined over a C, leaving a third right bay under it (key 1800).
auto cThreeBays(bool v)
{
    return [v](FRE_CHAR_STATE* s) {
        topRows(s, v);
        setList(s->right_bays, {bay(2, 5, kOpenUpperRight, 10), bay(6, 12, kOpenLowerRight), bay(13, 21, kOpenUpperRight)});
        setTurns(s->right_profile, {3, 12});
    };
}

// The caron joined over a C (keys 1700 .. 2800): the notch, both bars, the
// last two right bays of the C; `thirdBay` puts one more bay above them.
auto cCaronJoined(bool v, bool thirdBay = false)
{
    return [=](FRE_CHAR_STATE* s) {
        topRows(s, v, {fre::accented::Ladder(s).h_unit()});
        const FRE_REGION a = bay(8, 12, kOpenLowerRight), z = bay(13, 22, kOpenUpperRight);
        if (thirdBay)
            setList(s->right_bays, {bay(2, 5, kOpenUpperRight, 10), a, z});
        else
            setList(s->right_bays, {a, z});
        setList(s->shallow_top_bays, {region(0, 1, 8)});
        s->bottom_hbar = 1;
        s->upper_hbar = 1;
    };
}

TEST_F(CZMarks, CMarkApart)
{
    const std::vector<uint16_t> acuteAlone{kCapitalCAcute}, caronAlone{kCapitalCCaron};
    runTable(FRE_latin_C_acute,
             {
                 {"rows under the band", 0, kSwedish, kMarkFound, cUnderBand(4, 5), 1, kSmallCAcute, 16, acuteAlone},
                 {"several marks with the caron: caron letters offered",
                  0,
                  kSwedish,
                  kSeveralMarks,
                  cUnderBand(4, 5),
                  1,
                  kSmallCAcute,
                  24,
                  {kSmallCCaron, kCapitalCCaron}},
                 {"the check failing", 0, kSwedish, kNoMark, cUnderBand(4, 5), 0},
                 {"a language giving C no acute", 0, kCzech, kMarkFound, cUnderBand(4, 5), 0},
                 {"the band ending three rows up: the last row tested", 0, kSwedish, kMarkFound, cUnderBand(20, 21), 1,
                  kSmallCAcute, 16, acuteAlone},
                 {"the band ending two rows up: the row tested lies past the last", 0, kSwedish, kMarkFound,
                  cUnderBand(21, 22), 0},
                 {"the middle row's first run too long", 0, kSwedish, kMarkFound,
                  [](FRE_CHAR_STATE* s) {
                      cUnderBand(4, 5)(s);
                      setRow(s, 14, {0, 0});
                  },
                  0},
                 {"both right bays", 0, kSwedish, kMarkFound, cFramed(false, 12), 1, kSmallCAcute, 16, acuteAlone},
                 {"both right bays, a thick tip but centred", 0, kSwedish, kMarkFound, cFramed(true, 8), 1,
                  kSmallCAcute, 16, acuteAlone},
                 {"both right bays, a thick tip off centre", 0, kSwedish, kMarkFound, cFramed(true, 12), 0},
                 {"a left bay", 0, kSwedish, kMarkFound,
                  [](FRE_CHAR_STATE* s) {
                      cUnderBand(4, 5)(s);
                      setList(s->left_bays, {bay(8, 12, kOpenLowerLeft)});
                  },
                  0},
             });
    runTable(FRE_latin_C_caron,
             {
                 {"rows under the band, a shallow notch", 0, kCzech, kMarkFound, cUnderBand(4, 5, true), 1,
                  kSmallCCaron, 16, caronAlone},
                 {"no middle-row test for the caron", 0, kCzech, kMarkFound,
                  [](FRE_CHAR_STATE* s) {
                      cUnderBand(4, 5, true)(s);
                      setRow(s, 14, {0, 0});
                  },
                  1, kSmallCCaron, 16, caronAlone},
                 {"several marks with the acute: acute letters offered",
                  0,
                  kSwedish,
                  kSeveralMarks,
                  cUnderBand(4, 5, true),
                  1,
                  kSmallCCaron,
                  24,
                  {kSmallCAcute, kCapitalCAcute}},
                 {"no top bay at all", 0, kCzech, kMarkFound, cUnderBand(4, 5), 0},
                 {"a deep notch alone", 0, kCzech, kMarkFound,
                  [](FRE_CHAR_STATE* s) {
                      cUnderBand(4, 5)(s);
                      setList(s->deep_top_bays, {region(0, 1, 8)});
                  },
                  1, kSmallCCaron, 16, caronAlone},
                 {"the band ending two rows up", 0, kCzech, kMarkFound, cUnderBand(21, 22, true), 0},
                 {"both right bays under the notch", 0, kCzech, kMarkFound, cFramed(false, 12, true), 1, kSmallCCaron,
                  16, caronAlone},
                 {"an acute found", 0, kSwedish, ScriptedDetection{1, kAcute, 0}, cUnderBand(4, 5, true), 0},
             });
}

TEST_F(CZMarks, CMarkJoined)
{
    const std::vector<uint16_t> acuteAlone{kCapitalCAcute}, caronAlone{kCapitalCCaron};
    for (int16_t key : {int16_t{1800}, int16_t{2800}})
        runTable(FRE_latin_C_acute,
                 {
                     {"three bays, a slant on top", key, kSwedish, kNoMark, cThreeBays(false), 1, kSmallCAcute, 16,
                      acuteAlone},
                     {"three bays, a V on top", key, kSwedish, kNoMark, cThreeBays(true), 0},
                     {"three bays, the right edge without turns", key, kSwedish, kNoMark,
                      [](FRE_CHAR_STATE* s) {
                          cThreeBays(false)(s);
                          setTurns(s->right_profile, {});
                      },
                      0},
                 });
    for (int16_t key : {int16_t{1700}, int16_t{1800}, int16_t{2700}, int16_t{2800}})
        runTable(FRE_latin_C_caron,
                 {
                     {"a V crossing row 1 in two arms", key, kCzech, kNoMark, cCaronJoined(true), 1, kSmallCCaron, 16,
                      caronAlone},
                     {"the last two of three bays", key, kCzech, kNoMark, cCaronJoined(true, true), 1, kSmallCCaron, 16,
                      caronAlone},
                     {"a slant", key, kCzech, kNoMark, cCaronJoined(false), 0},
                     {"one arm", key, kCzech, kNoMark,
                      [](FRE_CHAR_STATE* s) {
                          cCaronJoined(true)(s);
                          setRow(s, 1, {1, 1});
                      },
                      0},
                     {"no upper bar", key, kCzech, kNoMark,
                      [](FRE_CHAR_STATE* s) {
                          cCaronJoined(true)(s);
                          s->upper_hbar = 0;
                      },
                      0},
                 });
    runTable(FRE_latin_C_acute, {{"a key of neither", 1900, kSwedish, kMarkFound, cThreeBays(false), 0}});
}

void zSteps(FRE_CHAR_STATE* s, std::initializer_list<int> left, std::initializer_list<int> right, int size)
{
    setSteps(s->left_jumps, left);
    setSteps(s->right_jumps, right);
    for (int16_t* j : {s->left_jumps, s->right_jumps})
        for (int k = 1; k <= j[0]; ++k)
            j[8 + k] = static_cast<int16_t>(size);
}

// The z under a caron apart (band 4..5) whose notch is a shallow top bay:
// no side bays, the diagonal one step of each edge, the left above the
// right, over a bottom bar.
void zStepped(FRE_CHAR_STATE* s)
{
    setParts(s, {3, H - 1});
    setBands(s, {{4, 5}});
    setList(s->shallow_top_bays, {region(0, 2, 8)});
    zSteps(s, {10}, {-18}, 5);
    s->bottom_hbar = 1;
    s->bottom_hbar_width = 10;
}

// The z framed by its bays under a deep notch: the bay under the top bar
// open at its lower left, the bay over the bottom bar at its upper right;
// the middle row narrower than the top bar.
void zFramed(FRE_CHAR_STATE* s)
{
    setParts(s, {3, H - 1});
    setBands(s, {{4, 5}});
    setList(s->deep_top_bays, {region(0, 2, 8)});
    setList(s->shallow_top_bays, {region(6, 7, 8)});
    setList(s->shallow_bottom_bays, {region(20, 23, 8)});
    setList(s->left_bays, {bay(8, 12, kOpenLowerLeft)});
    setList(s->right_bays, {bay(14, 19, kOpenUpperRight)});
    zSteps(s, {10}, {-18}, 5);
    s->bottom_hbar = 1;
    s->bottom_hbar_width = 10;
    setRow(s, 14, {3, 3});
}

TEST_F(CZMarks, ZCaron)
{
    const std::vector<uint16_t> capital{kCapitalZCaron};
    runTable(FRE_latin_Z_caron,
             {
                 {"stepped", 0, kFinnish, kMarkFound, zStepped, 1, kSmallZCaron, 16, capital},
                 {"stepped, several marks: still flag 16 and one candidate", 0, kFinnish, kSeveralMarks, zStepped, 1,
                  kSmallZCaron, 16, capital},
                 {"stepped, Czech", 0, kCzech, kMarkFound, zStepped, 1, kSmallZCaron, 16, capital},
                 {"a language giving Z no caron", 0, kSwedish, kMarkFound, zStepped, 0},
                 {"the check failing", 0, kFinnish, kNoMark, zStepped, 0},
                 {"no notch", 0, kFinnish, kMarkFound,
                  [](FRE_CHAR_STATE* s) {
                      zStepped(s);
                      setList(s->shallow_top_bays, {});
                  },
                  0},
                 {"two left steps, the first a wide one", 0, kFinnish, kMarkFound,
                  [](FRE_CHAR_STATE* s) {
                      zStepped(s);
                      zSteps(s, {8, 10}, {-18}, 5);
                  },
                  0},
                 {"the left step under the right one", 0, kFinnish, kMarkFound,
                  [](FRE_CHAR_STATE* s) {
                      zStepped(s);
                      zSteps(s, {18}, {-10}, 5);
                  },
                  0},
                 {"framed under a deep notch", 0, kFinnish, kMarkFound, zFramed, 1, kSmallZCaron, 16, capital},
                 {"framed, the middle row as wide as the top bar", 0, kFinnish, kMarkFound,
                  [](FRE_CHAR_STATE* s) {
                      zFramed(s);
                      setRow(s, 14, {0, 0});
                  },
                  0},
                 {"a loop", 0, kFinnish, kMarkFound,
                  [](FRE_CHAR_STATE* s) {
                      zStepped(s);
                      setList(s->loops, {region(8, 10, 8)});
                  },
                  0},
                 {"a joined key", 6600, kFinnish, kMarkFound, zStepped, 0},
             });
}

} // namespace
