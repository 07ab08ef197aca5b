// Verifiers of y and z on states set by hand: the height gate of z before
// its key, its unwritten acceptance turned into a rejection that lets the
// list go on, and the capital Y of a fork with both feet.
#include "RenderedState.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using CaseAlikeYZ = RecogTest;


// A z on the one-left-bay path whose top bar is long and whose right side
// steps in low: step 1 decides by the bottom bar and the bottom left column.
StatePtr zOnTheLeftBayPath(const ByteImage& img, int bottomSpan, int bottomLeft)
{
    StatePtr s = stateOf(img.image);
    const int w = img.image.width;
    s->shape_key = 1100;
    s->black_parts->count = 1;
    s->left_bays->count = 1;
    FRE_REGION& lb = s->left_bays->regions[0];
    lb.kind = 6;
    lb.first_row = 4;
    lb.last_row = 8;
    s->top_hbar = s->bottom_hbar = 1;
    s->top_hbar_width = static_cast<int16_t>(w - 2);
    s->bottom_hbar_width = static_cast<int16_t>(bottomSpan);
    s->left_stroke = 2;
    s->right_stroke = -2;
    s->right_profile[10] = 1;
    s->right_profile[11] = 16;
    s->top_right_col = static_cast<int16_t>(w - 1);
    s->right_profile[1] = static_cast<int16_t>(w - 3);
    s->right_profile[2] = static_cast<int16_t>(w - 5);
    s->bottom_left_col = static_cast<int16_t>(bottomLeft);
    clearResult(s.get());
    return s;
}

} // namespace

TEST_F(CaseAlikeYZ, ZRejectsATallImageBeforeItsKey)
{
    // a z its path accepts, 24 rows high: taller than wide by h/2 + h/12
    // (14) is still read, by one more column it is refused
    struct Case {
        int w, key;
        int want;
    } cases[] = {{10, 1100, 1}, {9, 1100, 0}, {9, 1101, 0}, {10, 1101, 0}};
    for (const Case& c : cases) {
        ByteImage img = ByteImage::solid(24, c.w);
        StatePtr s = zOnTheLeftBayPath(img, c.w - 2, 0);
        s->shape_key = static_cast<int16_t>(c.key);
        EXPECT_EQ(FRE_latin_Z(s.get()), c.want) << c.w << " " << c.key;
        EXPECT_EQ(s->result_code, c.want ? 'z' : 0) << c.w << " " << c.key;
    }
}

TEST_F(CaseAlikeYZ, ZWithAShortBottomBarRejectsAndTheListGoesOn)
{
    ByteImage img = ByteImage::solid(24, 20);
    struct Case {
        const char* what;
        int bottomSpan, bottomLeft;
        int want;
        uint16_t c0, c1, flags;
    } cases[] = {
        {"bars alike: z with Z and 2", 16, 0, 1, 'Z', '2', 24},
        {"short bottom bar, left column right of w/6: rejected", 8, 5, 0, 0, 0, 0},
        {"bottom bar under w/3 + w/12: rejected", 6, 0, 0, 0, 0, 0},
        {"bottom bar long enough, left column near the edge: z with Z and 7", 8, 0, 1, 'Z', '7', 24},
    };
    for (const Case& c : cases) {
        StatePtr s = zOnTheLeftBayPath(img, c.bottomSpan, c.bottomLeft);
        const uint32_t writes = s->result_writes;
        EXPECT_EQ(FRE_latin_Z(s.get()), c.want) << c.what;
        EXPECT_EQ(s->result_writes - writes, static_cast<uint32_t>(c.want)) << c.what;
        EXPECT_EQ(s->result_code, c.want ? 'z' : 0) << c.what;
        EXPECT_EQ(s->candidates[0], c.c0) << c.what;
        EXPECT_EQ(s->candidates[1], c.c1) << c.what;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
    }
    // as the dispatch calls it: a rejection, whatever an earlier verifier
    // left in the result fields, so the key's list goes on
    StatePtr s = zOnTheLeftBayPath(img, 8, 5);
    s->result_code = 'Q';
    EXPECT_EQ(fre::callRecogniser(s.get(), FRE_latin_Z), 0);
    EXPECT_EQ(s->result_code, 'Q');
}

TEST_F(CaseAlikeYZ, YWithBothFeetWritesTheCapitalFirst)
{
    // one top bay, no side bays, both bottom feet of like size
    struct Case {
        const char* what;
        int topLast;
        uint16_t code, c0, flags;
    } cases[] = {
        {"top bay ending above h/3: Y with r", 7, 'Y', 'r', 8},
        {"top bay ending at h/3 or below: Y alone, certain", 9, 'Y', 0, 32},
    };
    ByteImage img = ByteImage::solid(24, 20);
    for (const Case& c : cases) {
        StatePtr s = stateOf(img.image);
        s->shape_key = 1101;
        s->black_parts->count = 1;
        s->right_stroke = -1;
        s->left_stroke = 1;
        s->deep_top_bays->count = 1;
        FRE_REGION& tb = s->deep_top_bays->regions[0];
        tb.last_row = static_cast<int16_t>(c.topLast);
        tb.open_start = 8;
        tb.open_end = 12;
        tb.last_start = 9;
        tb.last_end = 11;
        s->inner_foot[1] = 1;
        s->foot_left = 3;
        s->foot_right = 3;
        clearResult(s.get());
        EXPECT_EQ(FRE_latin_Y(s.get()), 1) << c.what;
        EXPECT_EQ(s->result_code, c.code) << c.what;
        EXPECT_EQ(s->candidates[0], c.c0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
    }
}
