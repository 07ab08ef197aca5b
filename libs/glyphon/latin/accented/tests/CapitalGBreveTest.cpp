// Capital G with breve: the breve apart over a closed or an open G, closed
// by the accent check on the breve alone; the joined forms with two and
// three right bays decided by their bays, walls and turns.
#include "AccentedFixture.h"

#include <gtest/gtest.h>

using namespace acctest;
using namespace fre::accented;

namespace {

using CapitalGBreve = fretest::RecogTest;

constexpr uint16_t kGBreve = 286;

FRE_REGION capitalGBreveBay(int first, int last, int centre, int open)
{
    FRE_REGION r = region(first, last, centre, open);
    r.first_start = r.last_start = r.mid_left = 1;
    r.first_end = r.last_end = r.mid_right = 6;
    return r;
}

// The breve apart (24 x 16) over one band at rows 4..5, the breve's own
// notch a shallow top bay above it.
void breveApart(FRE_CHAR_STATE* s)
{
    setParts(s, {3, 23});
    setBands(s, {{4, 5}});
    setList(s->shallow_top_bays, {region(1, 2, 8)});
}

// The closed G: the arm's bay, open below, over the loop of the mouth.
void closedG(FRE_CHAR_STATE* s)
{
    breveApart(s);
    setList(s->right_bays, {region(7, 10, 8, 4)});
    setList(s->loops, {region(12, 20, 8)});
    setTurns(s->right_profile, {-10, 12});
}

// The open G: the arm's bay over the bar's, the first wide at its foot.
void openG(FRE_CHAR_STATE* s)
{
    breveApart(s);
    FRE_REGION rb0 = region(7, 11, 9, 4), rb1 = region(14, 19, 9, 2);
    rb0.last_start = 4;
    rb0.last_end = 13;
    rb1.first_start = 9;
    rb1.first_end = rb1.mid_right = 13;
    setList(s->right_bays, {rb0, rb1});
    setSteps(s->right_jumps, {8, -14});
}

// The bar's bay as wide at its top as the arm's at its foot: only the
// shortcut of a bottom bay under it passes.
void openGWideBar(FRE_CHAR_STATE* s)
{
    openG(s);
    FRE_REGION rb1 = reg(s->right_bays, 1);
    rb1.first_start = 6;
    s->right_bays->regions[1] = rb1;
}

// The breve joined: two right bays, the arm's walls on its middle row.
void twoBays(FRE_CHAR_STATE* s)
{
    setList(s->shallow_top_bays, {region(0, 2, 8)});
    FRE_REGION rb0 = capitalGBreveBay(4, 9, 8, 4), rb1 = capitalGBreveBay(13, 19, 8, 2);
    rb0.last_start = 4;
    rb0.last_end = 13;
    rb1.first_start = 9;
    rb1.first_end = 13;
    setList(s->right_bays, {rb0, rb1});
    setRow(s, rb0.mid_row, {0, 6, 0});
    setTurns(s->right_profile, {-9, 12});
}

// Three right bays: the breve's, the arm's and the bar's, a bottom bay
// under the last.
auto threeBays(std::initializer_list<int> turns)
{
    return [turns](FRE_CHAR_STATE* s) {
        setList(s->shallow_top_bays, {region(0, 1, 8)});
        FRE_REGION rb1 = capitalGBreveBay(6, 11, 8, 4), rb2 = capitalGBreveBay(14, 19, 9, 2), sb0 = region(20, 23, 10);
        rb1.last_start = 4;
        rb1.last_end = 13;
        rb2.first_start = 9;
        rb2.first_end = 13;
        sb0.mid_left = 10;
        setList(s->right_bays, {region(2, 5, 10, 2), rb1, rb2});
        setList(s->shallow_bottom_bays, {sb0});
        setRow(s, rb1.mid_row, {0, 6, 0});
        setTurns(s->right_profile, turns);
    };
}

TEST_F(CapitalGBreve, FormsByKey)
{
    const ScriptedDetection breve{1, kBreve, 0}, caron{1, kCaron, 0}, failed{0, 0, 0}, several{1, 0xFFFF, 1};
    const auto yes = [](const char* what, int16_t key, ScriptedDetection d, std::function<void(FRE_CHAR_STATE*)> set) {
        return Case{what, key, kTurkish, d, std::move(set), 1, kGBreve, 32, {}};
    };
    const auto no = [](const char* what, int16_t key, ScriptedDetection d, std::function<void(FRE_CHAR_STATE*)> set,
                       uint32_t language = kTurkish) { return Case{what, key, language, d, std::move(set), 0}; };
    runTable(FRE_latin_capital_G_breve,
             {
                 yes("closed G, breve found", 0, breve, closedG),
                 yes("closed G, several marks fitting: same flag", 0, several, closedG),
                 no("closed G, only a caron found", 0, caron, closedG),
                 no("closed G, the check failing: the open form needs no loop", 0, failed, closedG),
                 no("closed G where the language gives G no mark", 0, several, closedG, kCzech),
                 no("closed G with three parts", 0, breve,
                    [](FRE_CHAR_STATE* s) {
                        closedG(s);
                        setParts(s, {3, 3, 23});
                    }),
                 yes("open G, the bays placed and spans in proportion", 0, breve, openG),
                 no("open G, the bar's bay as wide as the arm's", 0, breve, openGWideBar),
                 yes("open G, a bottom bay under the bar skips the span tests", 0, breve,
                     [](FRE_CHAR_STATE* s) {
                         openGWideBar(s);
                         setList(s->shallow_bottom_bays, {region(21, 23, 8)});
                     }),
                 no("open G, one right step", 0, breve,
                    [](FRE_CHAR_STATE* s) {
                        openG(s);
                        setSteps(s->right_jumps, {8});
                    }),
                 yes("two right bays with their walls", 1700, failed, twoBays),
                 no("two right bays without walls on the arm's middle row", 2700, failed,
                    [](FRE_CHAR_STATE* s) {
                        twoBays(s);
                        setRow(s, reg(s->right_bays, 0).mid_row, {0, 0});
                    }),
                 no("two right bays, a turn above the arm's bay", 1700, failed,
                    [](FRE_CHAR_STATE* s) {
                        twoBays(s);
                        setTurns(s->right_profile, {-8, 12});
                    }),
                 yes("three bays, three turns, the middle one at the arm's bay foot", 1800, failed,
                     threeBays({2, -12, 14})),
                 no("three bays, the middle turn inside the arm's bay", 2800, failed, threeBays({2, -10, 14})),
                 no("three bays, first and third turn out of order", 1800, failed, threeBays({14, -12, 2})),
                 yes("three bays, two turns between the arm's and the bar's bays", 2800, failed,
                     threeBays({-11, 14})),
                 no("a key it does not take", 1600, breve, twoBays),
             },
             24, 16);
}

} // namespace
