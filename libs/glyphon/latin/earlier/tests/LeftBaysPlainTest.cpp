// The left-bay discriminator's shapes without a left bay, on states set by
// hand: each case draws or fills the image, sets the features of the path it
// proves and names the answer, code and flags that path ends in.
#include "HandState.h"
#include "RegionLists.h"
#include "libs/glyphon/latin/earlier/EarlierKit.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace fretest;
using earliertest::addRegion;
using earliertest::Hand;

namespace {

using LeftBaysPlain = RecogTest;

// An I: full top and bottom bars over a four-column stem.
std::vector<std::string> capitalI()
{
    std::vector<std::string> rows(30, "....####....");
    for (int r : {0, 1, 2, 27, 28, 29})
        rows[r] = "############";
    return rows;
}

// A gamma-like stroke: a full top bar over a stem at the left edge.
std::vector<std::string> barOverLeftStem()
{
    std::vector<std::string> rows(30, "####........");
    for (int r : {0, 1, 2, 3})
        rows[r] = "############";
    return rows;
}

std::vector<std::string> solid(int h, int w) { return std::vector<std::string>(h, std::string(w, '#')); }

struct LeftBaysPlainCase {
    const char* what;
    std::vector<std::string> image;
    std::function<void(FRE_CHAR_STATE*)> set;
    int answer;
    uint16_t code, flags;
};

void setLeftJump(FRE_CHAR_STATE* s, int row, int size)
{
    s->left_profile[10] = 1;
    s->left_profile[11] = static_cast<int16_t>(row);
    s->left_profile[19] = static_cast<int16_t>(size);
}

} // namespace

TEST_F(LeftBaysPlain, PathsEndInTheirCodes)
{
    const auto cutPass = [](FRE_CHAR_STATE* s) { s->pass_tag = 0x108; };
    const auto iFeatures = [](FRE_CHAR_STATE* s) {
        s->top_hbar = s->bottom_hbar = 1;
        s->top_hbar_width = s->bottom_hbar_width = 12;
        s->top_foot_left = s->top_foot_right = s->foot_left = s->foot_right = 4;
        s->single_wing_row_a = 13;
        s->prone_8 = 1; // keeps the foot test of the i off this shape
    };
    const auto brokenSeven = [](FRE_CHAR_STATE* s) {
        setLeftJump(s, -8, 4);
        s->top_foot_left = 8;
        s->foot_left = 1;
    };
    const auto bars = [](int ftl, int fbl, int fbr) {
        return [=](FRE_CHAR_STATE* s) {
            s->top_hbar = s->bottom_hbar = 1;
            s->top_foot_left = static_cast<int16_t>(ftl);
            s->foot_left = static_cast<int16_t>(fbl);
            s->foot_right = static_cast<int16_t>(fbr);
            s->right_profile[1] = 5; // a right edge that widens below keeps the later l tests off
        };
    };
    const LeftBaysPlainCase cases[] = {
        {"one left bay with a right bay: no left-step test takes it", solid(30, 6),
         [](FRE_CHAR_STATE* s) {
             addRegion(s->left_bays, 4, 10, 6);
             addRegion(s->right_bays, 16, 22, 4);
         },
         0, 0, 0},
        {"I with equal bars and feet outside the cut pass is the bar marker", capitalI(), iFeatures, 1, 5, 1},
        {"the same I in the cut pass", capitalI(),
         [&](FRE_CHAR_STATE* s) {
             iFeatures(s);
             cutPass(s);
         },
         1, 'I', 32},
        {"bar over a left stem with a short left jump outside the cut pass is the broken-seven marker",
         barOverLeftStem(), brokenSeven, 1, 3, 1},
        {"the same in the cut pass goes on and is refused", barOverLeftStem(),
         [&](FRE_CHAR_STATE* s) {
             brokenSeven(s);
             cutPass(s);
         },
         0, 0, 0},
        {"high left wing, even bottom feet: i", solid(30, 6),
         [](FRE_CHAR_STATE* s) {
             s->single_wing_row_a = 9;
             s->foot_left = s->foot_right = 3;
         },
         1, 'i', 32},
        {"wing row with no feet on a tall stroke: t", solid(30, 6), [](FRE_CHAR_STATE* s) { s->wing_row2 = 3; }, 1,
         't', 32},
        {"the same with one short upper left step: l", solid(30, 6),
         [](FRE_CHAR_STATE* s) {
             s->wing_row2 = 3;
             s->left_jumps[0] = 1;
             s->left_jumps[1] = -4;
             s->left_jumps[9] = 2;
         },
         1, 'l', 32},
        {"wing row on a square x-height shape: plus", solid(12, 11), [](FRE_CHAR_STATE* s) { s->wing_row2 = 5; }, 1,
         '+', 32},
        // the bottom feet may differ by w/6 = 1 and no more
        {"bars with bottom feet one apart: l", solid(30, 6), bars(2, 3, 4), 1, 'l', 32},
        {"bars with bottom feet two apart go on and are refused", solid(30, 6), bars(2, 3, 5), 0, 0, 0},
    };
    for (const LeftBaysPlainCase& c : cases) {
        Hand hs(c.image, 6100);
        FRE_CHAR_STATE* s = hs.get();
        c.set(s);
        clearResult(s);
        const int r = fre::callRecogniser(s, FRE_6100);
        EXPECT_EQ(r, c.answer) << c.what;
        EXPECT_EQ(s->result_code, c.code) << c.what;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
        if (c.answer == 0) {
            EXPECT_EQ(s->result_writes, 0u) << c.what;
        }
    }
}

namespace {

// A 24 x 24 serif T of the x-height type: a full top bar three rows deep
// over a four-column stem, serifs down to row 6 at both ends (deeper than a
// corner stroke), its top feet, a wing row and a shallow top bay rows 0..1,
// so that the wing feature set reaches its last hand-off.
Hand wingedT()
{
    std::vector<std::string> rows(24, std::string(10, '.') + "####" + std::string(10, '.'));
    for (int r = 0; r < 3; ++r)
        rows[static_cast<size_t>(r)] = std::string(24, '#');
    for (int r = 3; r < 7; ++r)
        rows[static_cast<size_t>(r)] = "###" + std::string(7, '.') + "####" + std::string(7, '.') + "###";
    Hand h(rows, 6100);
    h->char_type = 2;
    h->prev_char_class = 1;
    h->wing_row2 = 2;
    h->top_hbar = 1;
    h->top_hbar_width = 12;
    h->top_foot_left = h->top_foot_right = 10;
    h.cols(0, 23, 10, 13);
    Hand::edges(h->left_profile, {0, 10, 10, 10, 10});
    Hand::edges(h->right_profile, {23, 13, 13, 13, 13});
    addRegion(h->shallow_top_bays, 0, 1);
    return h;
}

} // namespace

TEST_F(LeftBaysPlain, SmallRRecogniserAnswerIsKept)
{
    // The wing feature set hands a shape with one short shallow top bay to
    // the small-r recogniser: what that writes (here T, r second, flag 8
    // alone) is the answer. A bay h/4 deep, or none, is not offered; a
    // refusal there leaves t.
    struct LeftBaysPlainCase {
        const char* what;
        std::function<void(Hand&)> set;
        bool offered;
        uint16_t code, candidate, flags;
    };
    const LeftBaysPlainCase cases[] = {
        {"short shallow top bay: the small-r recogniser's T, r second, flag 8", [](Hand&) {}, true, 'T', 'r', 8},
        {"a shallow top bay h/4 = 6 rows deep is not offered: t", [](Hand& h) { h->shallow_top_bays->regions[0].last_row = 6; },
         false, 't', 0, 32},
        {"no shallow top bay: t", [](Hand& h) { h->shallow_top_bays->count = 0; }, false, 't', 0, 32},
        {"lines (-4, 4) the small-r recogniser refuses: t", [](Hand& h) {
             h->right_stroke = -4;
             h->left_stroke = 4;
         },
         true, 't', 0, 32},
    };
    for (const LeftBaysPlainCase& c : cases) {
        Hand h = wingedT();
        c.set(h);
        clearResult(h.get());
        h->candidates[0] = 0;
        fre::earlier::HandOffTrace trace;
        EXPECT_EQ(fre::callRecogniser(h.get(), FRE_6100), 1) << c.what;
        EXPECT_EQ(trace.offered(FRE_r_feature_detect), c.offered) << c.what;
        EXPECT_EQ(h->result_code, c.code) << c.what;
        EXPECT_EQ(h->candidates[0], c.candidate) << c.what;
        EXPECT_EQ(h->verifier_flags, c.flags) << c.what;
    }
}
