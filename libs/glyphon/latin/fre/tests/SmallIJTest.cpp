// Verifiers of the small letters i and j on rendered letters of four faces.
#include "FreFixture.h"
#include "RenderedState.h"
#include "libs/glyphon/latin/fre/FreDispatch.h"
#include "libs/glyphon/latin/fre/FreFeatures.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <cstdio>

#include <gtest/gtest.h>

using namespace fretest;
using namespace glyphon::testkit;

namespace {

using SmallIJ = RecogTest;

} // namespace

TEST_F(SmallIJ, RenderedLetters)
{
    const double j = acceptedShare("j", FRE_latin_small_J, 'j');
    const double notJ = acceptedShare("iIl1J;:!", FRE_latin_small_J, 'j');
    std::printf("%-40s %5.1f%%\n%-40s %5.1f%%\n", "j accepted as j", j, "i I l 1 J ; : ! accepted as j", notJ);
    EXPECT_GE(j, 95.0);
    EXPECT_LE(notJ, 2.0);
    const double i = acceptedShare("i", FRE_latin_small_I, 'i');
    const double notI = acceptedShare("lI1jJ;:!", FRE_latin_small_I, 'i');
    std::printf("%-40s %5.1f%%\n%-40s %5.1f%%\n", "i accepted as i", i, "l I 1 j J ; : ! accepted as i", notI);
    EXPECT_GE(i, 95.0);
    EXPECT_LE(notI, 2.0);
}

TEST_F(SmallIJ, SmallJEdges)
{
    ByteImage img = ByteImage::solid(24, 8);
    // key 0, three parts, stroke pair (-2, 2), the third part at column 0, one
    // left jump low down: certain before any layout test
    StatePtr z = stateOf(img.image);
    z->shape_key = 0;
    z->black_parts->count = 3;
    z->black_parts->parts[2] = FRE_BLACK_PART{};
    z->blank_bands[0] = 1;
    z->blank_bands[1] = 4;
    z->blank_bands[2] = 5;
    z->right_stroke = -2;
    z->left_stroke = 2;
    z->right_jumps[0] = 0;
    z->left_jumps[0] = 1;
    z->left_jumps[1] = 22;
    z->result_code = 0;
    z->verifier_flags = 0;
    EXPECT_EQ(FRE_latin_small_J(z.get()), 1);
    EXPECT_EQ(z->result_code, 'j');
    EXPECT_EQ(z->verifier_flags, 32);
    z->left_jumps[1] = 12; // the jump too high: the layout tests decide, and reject
    z->result_code = 0;
    EXPECT_EQ(FRE_latin_small_J(z.get()), 0);
    EXPECT_EQ(z->result_code, 0);

    // one stroke with its wing rows and a hooked bottom, but no left bay
    StatePtr s = stateOf(img.image);
    s->shape_key = 1100;
    s->black_parts->count = 1;
    s->blank_bands[0] = 0;
    s->wing_row = 6;
    s->single_wing_row_a = 8;
    s->diff_sum_bottom_right = -4;
    s->right_profile[3] = 7;
    s->right_profile[4] = 5;
    s->result_code = 0;
    EXPECT_EQ(FRE_latin_small_J(s.get()), 0);
    EXPECT_EQ(s->result_code, 0);
    s->shape_key = 1101; // not its key
    EXPECT_EQ(FRE_latin_small_J(s.get()), 0);
}

TEST_F(SmallIJ, SmallIStrokeNeckStaysInTheState)
{
    // A stroke 40 x 18 pinched at rows 8 and 9: the neck search finds row 9
    // and leaves it in wing_row whether the verifier then accepts or not.
    struct Case {
        const char* what;
        int neckLeft, neckRight; // black columns of the pinched rows
        int result;
    };
    const Case cases[] = {
        {"a neck of 12 of 18 columns is narrow enough: i, l, I", 3, 14, 1},
        {"a neck of 14 of 18 columns is too wide: rejected", 2, 15, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows(40, std::string(18, '.'));
        for (int r = 0; r < 40; ++r) {
            const bool neck = r == 8 || r == 9;
            for (int col = neck ? c.neckLeft : 1; col <= (neck ? c.neckRight : 16); ++col)
                rows[r][col] = '#';
        }
        ByteImage img(rows);
        StatePtr s = stateOf(img.image);
        s->shape_key = 1100;
        s->black_parts->count = 1;
        s->blank_bands[0] = 0;
        s->right_profile[10] = 3; // three slope changes on the right: straight to the neck test
        s->wing_row = 0;
        s->single_wing_row_a = 0;
        s->result_code = 0;
        s->verifier_flags = 0;
        s->candidates[0] = s->candidates[1] = 0;
        EXPECT_EQ(FRE_latin_small_I(s.get()), c.result) << c.what;
        EXPECT_EQ(s->wing_row, 9) << c.what;
        if (c.result) {
            EXPECT_EQ(s->result_code, 'i') << c.what;
            EXPECT_EQ(s->candidates[0], 'l') << c.what;
            EXPECT_EQ(s->candidates[1], 'I') << c.what;
            EXPECT_EQ(s->verifier_flags, 8) << c.what;
        } else {
            EXPECT_EQ(s->result_code, 0) << c.what;
        }
    }
    // another key is not looked at: nothing written
    ByteImage img = ByteImage::solid(24, 8);
    StatePtr s = stateOf(img.image);
    s->shape_key = 1101;
    s->wing_row = 0;
    EXPECT_EQ(FRE_latin_small_I(s.get()), 0);
    EXPECT_EQ(s->wing_row, 0);
}

TEST_F(SmallIJ, SmallIDotApartStraightStem)
{
    // key 0: a dot, a blank band ending at row b, a straight stem to the
    // bottom of a 24 x 8 image. A stem short against the height is certain;
    // a long one away from the left edge keeps j as its candidate.
    struct Case {
        const char* what;
        int b, stemLeft;
        uint16_t flags, candidate;
    };
    const Case cases[] = {
        {"short stem (h - b <= 7h/10): certain i", 9, 2, 32, 0},
        {"long stem at the left quarter: certain i", 5, 2, 32, 0},
        {"long stem right of the left quarter: i with j", 5, 3, 8, 'j'},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows(24, std::string(8, '.'));
        for (int r = 0; r < 24; ++r)
            if (r < 3 || r > c.b)
                for (int col = c.stemLeft; col < c.stemLeft + 4; ++col)
                    rows[r][col] = '#';
        ByteImage img(rows);
        StatePtr s = stateOf(img.image);
        s->shape_key = 0;
        s->black_parts->count = 2;
        s->black_parts->parts[1] = FRE_BLACK_PART{};
        s->black_parts->parts[1].left_col = static_cast<int16_t>(c.stemLeft);
        s->black_parts->parts[1].left_row = static_cast<int16_t>(c.b + 1);
        s->blank_bands[0] = 1;
        s->blank_bands[1] = 3;
        s->blank_bands[2] = static_cast<int16_t>(c.b);
        for (int i = 0; i < 5; ++i) {
            s->left_profile[i] = static_cast<int16_t>(c.stemLeft);
            s->right_profile[i] = static_cast<int16_t>(c.stemLeft + 3);
        }
        s->result_code = 0;
        s->verifier_flags = 0;
        s->candidates[0] = 0;
        EXPECT_EQ(FRE_latin_small_I(s.get()), 1) << c.what;
        EXPECT_EQ(s->result_code, 'i') << c.what;
        EXPECT_EQ(s->verifier_flags, c.flags) << c.what;
        EXPECT_EQ(s->candidates[0], c.candidate) << c.what;
    }
}
