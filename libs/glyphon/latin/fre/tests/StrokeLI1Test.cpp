// The stroke group l, I, 1: the plain path and the paths with a side bay on
// states set by hand over a solid bar, and rendered letters of four faces.
#include "FreFixture.h"
#include "RenderedState.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using StrokeLI1 = RecogTest;

constexpr uint16_t kStrokeUntouched = kUntouchedCandidate;

// A straight bar with no feet, no regions and no steps; the caller sets what
// its case is about.
struct Bar : HandSetBar {
    using HandSetBar::HandSetBar;
    void feet(int topLeft, int topRight, int bottomLeft, int bottomRight)
    {
        s->top_foot_left = static_cast<int16_t>(topLeft);
        s->top_foot_right = static_cast<int16_t>(topRight);
        s->foot_left = static_cast<int16_t>(bottomLeft);
        s->foot_right = static_cast<int16_t>(bottomRight);
    }
};

} // namespace

TEST_F(StrokeLI1, PathsOnStatesSetByHand)
{
    struct Case {
        const char* what;
        int h, w;
        int16_t key;
        std::function<void(Bar&)> set;
        int want;
        uint16_t code, flags, c0, c1, c2;
    };
    const uint16_t U = kStrokeUntouched;
    const std::vector<Case> cases = {
        {"four wide feet, straight sides: a certain I, no alternatives", 30, 8, 1100,
         [](Bar& b) { b.feet(3, 3, 3, 3); }, 1, 'I', 32, U, U, U},
        {"four narrow feet: I with the group", 30, 8, 1100, [](Bar& b) { b.feet(2, 2, 2, 2); }, 1, 'I', 8, '1', 'l',
         'i'},
        {"a lone lower right foot under 16 rows: l with t", 14, 5, 1100, [](Bar& b) { b.feet(0, 0, 0, 1); }, 1, 'l',
         8, 't', 'I', 'i'},
        {"the same stroke 16 rows high: l with the group", 16, 5, 1100, [](Bar& b) { b.feet(0, 0, 0, 1); }, 1, 'l', 8,
         'I', '1', 'i'},
        {"a key outside the group", 30, 8, 1101, [](Bar&) {}, 0, 0, 0, U, U, U},
        {"two black parts", 30, 8, 1100, [](Bar& b) { b.s->black_parts->count = 2; }, 0, 0, 0, U, U, U},
        // left bays
        {"left bay path, four feet of at least w/3 + w/8: a certain I", 30, 12, 6100,
         [](Bar& b) { b.feet(6, 6, 6, 6); }, 1, 'I', 32, U, U, U},
        {"left bay path, upper and lower left feet alike: l with 1, I and ]", 30, 12, 6100,
         [](Bar& b) { b.feet(2, 0, 2, 0); }, 1, 'l', 8, '1', 'I', ']'},
        {"the same with a deep right step in the middle: refused, ] stays", 30, 12, 6100,
         [](Bar& b) {
             b.feet(2, 0, 2, 0);
             b.s->right_jumps[0] = 1;
             b.s->right_jumps[1] = 15;
             b.s->right_jumps[9] = 3;
         },
         0, 0, 0, U, U, ']'},
        {"left bay path, a flag bay high on the left over a stem away from column 0: a certain 1", 30, 12, 6100,
         [](Bar& b) {
             b.s->left_bays->count = 1;
             b.s->left_bays->regions[0].kind = 6;
             b.s->left_bays->regions[0].first_row = 2;
             b.s->left_bays->regions[0].last_row = 8;
             for (int r = 0; r < 30; ++r) { // the stem starts at column 3
                 b.s->gap_table[r].runs[0].length = 3;
             }
         },
         1, '1', 32, U, U, U},
        // right bays
        {"right bay path, one bay: h exactly 1.5 w is refused", 15, 10, 1600,
         [](Bar& b) {
             b.s->right_bays->count = 1;
             b.s->right_bays->regions[0].kind = 2;
             b.s->right_bays->regions[0].first_row = 10;
         },
         0, 0, 0, U, U, U},
        {"right bay path, one bay, h above 1.5 w: l with L", 16, 10, 1600,
         [](Bar& b) {
             b.s->right_bays->count = 1;
             b.s->right_bays->regions[0].kind = 2;
             b.s->right_bays->regions[0].first_row = 10;
         },
         1, 'l', 16, 'L', U, U},
        {"right bay path without a bay: h exactly 1.5 w suffices, L when the edge stays out", 15, 10, 1600,
         [](Bar& b) {
             b.s->right_profile[10] = 1;
             b.s->right_profile[11] = 12;
             b.s->right_profile[19] = 1;
         },
         1, 'l', 16, 'L', U, U},
        {"right bay path without a bay, the edge moving in at the bottom: i with flag 8", 15, 10, 1600,
         [](Bar& b) {
             b.s->right_profile[10] = 1;
             b.s->right_profile[11] = 12;
             b.s->right_profile[19] = 1;
             b.s->diff_sum_bottom_right = -3;
         },
         1, 'l', 8, 'i', U, U},
        {"right bay path without a bay or a low right jump", 15, 10, 1600, [](Bar&) {}, 0, 0, 0, U, U, U},
    };
    for (const Case& c : cases) {
        Bar b(c.h, c.w, c.key);
        c.set(b);
        EXPECT_EQ(FRE_latin_lI1(b.s.get()), c.want) << c.what;
        EXPECT_EQ(b.s->result_code, c.code) << c.what;
        EXPECT_EQ(b.s->verifier_flags, c.flags) << c.what;
        EXPECT_EQ(b.s->candidates[0], c.c0) << c.what;
        EXPECT_EQ(b.s->candidates[1], c.c1) << c.what;
        EXPECT_EQ(b.s->candidates[2], c.c2) << c.what;
    }
}

TEST_F(StrokeLI1, RenderedLetters)
{
    // A sans-serif I is the same bar as an l: only the serif faces are asked
    // to tell it; every reading must offer the other members.
    const auto readsAs = [](uint16_t code) {
        return [code](FRE_CHAR_STATE& s) {
            s.result_code = 0;
            return FRE_latin_lI1(&s) == 1 && s.result_code == code;
        };
    };
    using glyphon::testkit::LatinFace;
    const std::vector<LatinFace> serif{LatinFace::DejaVuSerif, LatinFace::LiberationSerif};
    const double l = renderedShare("l", fourFaces(), readsAs('l'));
    const double serifI = renderedShare("I", serif, readsAs('I'));
    const double notI = renderedShare("lijJ!|", fourFaces(), readsAs('I'));
    std::printf("%-40s %5.1f%%\n%-40s %5.1f%%\n%-40s %5.1f%%\n", "l read as l", l, "serif I read as I", serifI,
                "l i j J ! | read as I", notI);
    EXPECT_GE(l, 95.0);
    EXPECT_GE(serifI, 95.0);
    EXPECT_LE(notI, 2.0);
}

namespace {

// The verifiers of the stroke, ring and capital group, each called on every
// other printable character whose shape key lists it in the new table: how
// often it takes that character for one of its own codes (at most 2 %).
// The plain stroke's gates ask for one part without bands, loops or bays
// and straight edges, but not for a stroke standing upright: alone it takes
// the bars, brackets and marks its keys' lists hand to their own verifiers
// first (and the vertical bar, which the sans faces draw as an l). It is
// printed, not held.
TEST_F(StrokeLI1, OtherCharactersOfTheVerifiersKeys)
{
    struct Verifier {
        const char* name;
        fre::Recogniser entry;
        int (*fn)(FRE_CHAR_STATE*);
        std::string own;
        bool held = true;
        int asked = 0, taken = 0;
        std::map<char, int> takenAs = {}; // other character -> times taken
    } table[] = {
        {"FRE_latin_lI1", fre::onState<FRE_latin_lI1>, FRE_latin_lI1, "lI1", false},
        {"FRE_latin_O0", fre::onState<FRE_latin_O0>, FRE_latin_O0, "oO0", true},
        {"FRE_latin_capital_L", fre::onState<FRE_latin_capital_L>, FRE_latin_capital_L, "L", true},
        {"FRE_latin_capital_M", fre::onState<FRE_latin_capital_M>, FRE_latin_capital_M, "M", true},
        {"FRE_latin_capital_N", fre::onState<FRE_latin_capital_N>, FRE_latin_capital_N, "N", true},
        {"FRE_latin_small_I", fre::onState<FRE_latin_small_I>, FRE_latin_small_I, "i", true},
        {"FRE_latin_small_J", fre::onState<FRE_latin_small_J>, FRE_latin_small_J, "j", true},
    };
    std::string printable;
    for (char ch = 33; ch < 127; ++ch)
        printable += ch;
    forEachRendering(printable, fourFaces(), [&](char ch, FRE_CHAR_STATE& s) {
        const auto list = fre::newLatinList(s.shape_key);
        for (Verifier& v : table) {
            if (v.own.find(ch) != std::string::npos || std::find(list.begin(), list.end(), v.entry) == list.end())
                continue;
            clearResult(&s);
            const int answer = v.fn(&s);
            ++v.asked;
            const bool took = answer == 1 && s.result_code < 128 && s.result_code != 0 &&
                              v.own.find(static_cast<char>(s.result_code)) != std::string::npos;
            v.taken += took;
            v.takenAs[ch] += took;
        }
    });
    for (const Verifier& v : table) {
        const double share = v.asked ? 100.0 * v.taken / v.asked : 0.0;
        std::printf("%-22s asked on %5d other characters of its keys, took %4d (%.2f%%)", v.name, v.asked, v.taken,
                    share);
        for (const auto& [ch, n] : v.takenAs)
            if (n)
                std::printf(" %c:%d", ch, n);
        std::printf("%s\n", v.held ? "" : "  (printed, not held)");
        if (v.held) {
            EXPECT_LE(share, 2.0) << v.name;
        }
    }
}

} // namespace
