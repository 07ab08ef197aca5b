// Verifiers of the capitals L, M and N: their edge rules on states set by
// hand, and rendered letters of four faces.
#include "FreFixture.h"
#include "RenderedState.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using CapitalLMN = RecogTest;

// A plain L on path A (no bay, the foot a step of the right profile).
StatePtr plainL(int h, int w)
{
    // Static storage keeps each image until the program ends. A local image would be destroyed on
    // return, while the returned state still needs it.
    static std::vector<ByteImage> keep; // the images outlive the states
    keep.push_back(ByteImage::solid(h, w));
    StatePtr s = stateOf(keep.back().image);
    s->shape_key = 1600;
    s->black_parts->count = 1;
    s->blank_bands[0] = 0;
    s->bottom_hbar = 1;
    // The foot spans the full width and the top bar has none, which sets the L apart from shapes
    // with an upper arm.
    s->bottom_hbar_width = static_cast<int16_t>(w);
    s->top_hbar_width = 0;
    s->right_profile[10] = 1;
    // The step to the foot sits four rows above the bottom edge: row 21 for the 25-row cases.
    s->right_profile[11] = static_cast<int16_t>(h - 4);
    s->top_right_col = 2;
    s->left_stroke = 1;
    s->right_stroke = -1;
    // A refused case is expected to leave zeros in these fields, so they must start as zeros.
    s->result_code = 0;
    s->verifier_flags = 0;
    s->candidates[0] = s->candidates[1] = s->candidates[2] = 0;
    return s;
}

// An N drawn by hand: two stems t columns thick and the diagonal between
// them, taken through the feature passes as a cut character is.
std::vector<std::string> drawnN(int h, int w, int t)
{
    std::vector<std::string> rows(static_cast<size_t>(h), std::string(static_cast<size_t>(w), '.'));
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < t; ++c)
            rows[r][c] = rows[r][w - 1 - c] = '#';
        // The diagonal's left edge moves from 0 in the first row to w - t in the last, so it
        // starts on the left stem and ends on the right one. For 20 by 31 with t = 2, row 10 gives
        // 29 * 10 / 19 = 15 in integer division. The height must be above 1, or the divisor is
        // zero.
        const int x = (w - t) * r / (h - 1);
        for (int c = x; c < x + t && c < w; ++c)
            rows[r][c] = '#';
    }
    return rows;
}

} // namespace

TEST_F(CapitalLMN, CapitalLEdges)
{
    struct Case {
        const char* what;
        int h, w, key;
        int want;
        uint16_t code, flag, cand0, cand1;
    } cases[] = {
        {"h exactly 2.5 w takes the l branch", 25, 10, 1600, 1, 'L', 16, 'l', 'i'},
        {"shorter than 2.5 w: certain", 25, 11, 1600, 1, 'L', 32, 0, 0},
        {"a key not its own", 25, 11, 1601, 0, 0, 0, 0, 0},
        {"narrower than h/3", 25, 7, 1600, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        StatePtr s = plainL(c.h, c.w);
        // This replaces the key 1600 set by plainL; only the 1601 case really changes it.
        s->shape_key = static_cast<int16_t>(c.key);
        EXPECT_EQ(FRE_latin_capital_L(s.get()), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.code) << c.what;
        EXPECT_EQ(s->verifier_flags, c.flag) << c.what;
        EXPECT_EQ(s->candidates[0], c.cand0) << c.what;
        EXPECT_EQ(s->candidates[1], c.cand1) << c.what;
    }
}

// Each verifier is measured twice: on its own letter, where at least 95 percent must be accepted,
// and on similar letters, where at most 2 percent may be. M and N stand in each other's list, so
// loosening one verifier to gain its own letter can show up as a failure in the second figure.
TEST_F(CapitalLMN, RenderedLetters)
{
    const double l = acceptedShare("L", FRE_latin_capital_L, 'L');
    const double others = acceptedShare("EFTIlitJ", FRE_latin_capital_L, 'L');
    // The shares are printed before the checks, so they can be read even when the limits hold.
    std::printf("%-40s %5.1f%%\n%-40s %5.1f%%\n", "L accepted as L", l, "E F T I l i t J accepted as L", others);
    EXPECT_GE(l, 95.0);
    EXPECT_LE(others, 2.0);
    const double n = acceptedShare("N", FRE_latin_capital_N, 'N');
    const double notN = acceptedShare("HMUVWnuhmZ", FRE_latin_capital_N, 'N');
    std::printf("%-40s %5.1f%%\n%-40s %5.1f%%\n", "N accepted as N", n, "H M U V W n u h m Z accepted as N", notN);
    EXPECT_GE(n, 95.0);
    EXPECT_LE(notN, 2.0);
    const double m = acceptedShare("M", FRE_latin_capital_M, 'M');
    const double notM = acceptedShare("NWHmnwuV", FRE_latin_capital_M, 'M');
    std::printf("%-40s %5.1f%%\n%-40s %5.1f%%\n", "M accepted as M", m, "N W H m n w u V accepted as M", notM);
    EXPECT_GE(m, 95.0);
    EXPECT_LE(notM, 2.0);
}

TEST_F(CapitalLMN, CapitalMGradedEnding)
{
    // one deep top bay (a V) over one deep bottom bay, centred: the graded
    // ending is certain only when the top bay reaches below h/2
    struct Case {
        const char* what;
        int topLast;
        uint16_t flag, cand0;
    } cases[] = {
        {"top bay ending exactly at h/2", 12, 16, 'm'},
        {"top bay ending below h/2", 13, 32, 0},
    };
    // The image is solid, so the bays exist only as regions; 24 rows put h/2 at 12.
    ByteImage img = ByteImage::solid(24, 20);
    for (const Case& c : cases) {
        StatePtr s = stateOf(img.image);
        s->shape_key = 1105;
        s->black_parts->count = 1;
        s->blank_bands[0] = 0;
        s->deep_top_bays->count = 1;
        s->deep_bottom_bays->count = 1;
        FRE_REGION& dt = s->deep_top_bays->regions[0];
        // Resetting the whole region first leaves every field not listed below at zero.
        dt = FRE_REGION{};
        dt.last_row = static_cast<int16_t>(c.topLast);
        dt.open_start = 6;
        dt.open_end = 14;
        dt.first_start = 4;
        dt.first_end = 16;
        // The bay narrows downwards from 7..13 at its middle to 9..11 at its end. Both are centred
        // on column 10, half the width of 20.
        dt.mid_left = 7;
        dt.mid_right = 13;
        dt.last_start = 9;
        dt.last_end = 11;
        dt.gravity_col = 10;
        FRE_REGION& db = s->deep_bottom_bays->regions[0];
        db = FRE_REGION{};
        db.first_row = 10;
        db.single_bay = 1;
        db.open_start = 4;
        db.open_end = 12;
        // The bottom bay mirrors this: it starts narrow at 8..10 and widens to 4..16 at its end.
        db.first_start = 8;
        db.first_end = 10;
        db.last_start = 4;
        db.last_end = 16;
        db.mid_left = 6;
        db.mid_right = 14;
        s->result_code = 0;
        s->verifier_flags = 0;
        s->candidates[0] = 0;
        EXPECT_EQ(FRE_latin_capital_M(s.get()), 1) << c.what;
        EXPECT_EQ(s->result_code, 'M') << c.what;
        EXPECT_EQ(s->verifier_flags, c.flag) << c.what;
        EXPECT_EQ(s->candidates[0], c.cand0) << c.what;
    }
}

TEST_F(CapitalLMN, CapitalNWidthLimit)
{
    // the width must stay strictly under 1.6 h, compared in floating point
    struct Case {
        int h, w, want;
    } cases[] = {{20, 31, 1}, {20, 32, 0}, {25, 39, 1}, {25, 40, 0}, {30, 47, 1}, {30, 48, 0}};
    // Each height comes with the last accepted width and the first refused one: 1.6 * 20 = 32, so
    // 31 passes and 32 does not. Both stem thicknesses must give the same answer.
    for (const Case& c : cases)
        for (int t : {2, 3}) {
            ByteImage img(drawnN(c.h, c.w, t));
            StatePtr s = stateOf(img.image);
            // The pass tag and language are set before the feature passes run, so they are in
            // place for both passes and for the verifier.
            s->pass_tag = 0x101;
            s->language_mask = OCN_LANG_ENGLISH;
            FRE_coll_feature(s.get());
            FRE_hook_init(s.get());
            // Cleared after the passes, so a code found below was written by the verifier.
            s->result_code = 0;
            EXPECT_EQ(FRE_latin_capital_N(s.get()), c.want) << c.h << " x " << c.w << ", stems " << t;
            EXPECT_EQ(s->result_code, c.want ? 'N' : 0) << c.h << " x " << c.w << ", stems " << t;
        }
}
