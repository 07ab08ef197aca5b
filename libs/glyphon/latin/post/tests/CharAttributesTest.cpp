// Italic, serif and fixed-pitch marks of one character, on hand-set feature
// states: each case sets the few features its rule reads on a plain bar.
#include "libs/glyphon/latin/fre/tests/FreFixture.h"

#include "libs/glyphon/latin/post/CharAttributes.h"

#include <cstring>
#include <functional>
#include <random>
#include <gtest/gtest.h>
#include <string>

using namespace fretest;

namespace {

class CharAttributes : public RecogTest {};

// Left and right profiles with the given quarter, middle and three-quarter
// columns over sample rows 0, H/4, H/2, 3H/4, H-1.
void profiles(FRE_CHAR_STATE* s, int l1, int l2, int l3, int r1, int r2, int r3)
{
    const int H = s->height;
    const int rows[5] = {0, H / 4, H / 2, 3 * H / 4, H - 1};
    const int lc[5] = {l1, l1, l2, l3, l3}, rc[5] = {r1, r1, r2, r3, r3};
    for (int i = 0; i < 5; ++i) {
        s->left_profile[i] = static_cast<int16_t>(lc[i]);
        s->right_profile[i] = static_cast<int16_t>(rc[i]);
        s->left_profile[5 + i] = s->right_profile[5 + i] = static_cast<int16_t>(rows[i]);
    }
}

// An upright bar's state: straight sides, no corner extents or feet.
struct Glyph {
    HandSetBar bar;
    FRE_CHAR_STATE* s;
    Glyph(uint16_t code, int h, int w) : bar(h, w, 1), s(bar.s.get())
    {
        s->result_code = code;
        s->left_stroke = 0;
        s->right_stroke = 0;
        s->top_foot_left = s->top_foot_right = s->foot_left = s->foot_right = 0;
        s->top_left_col = s->bottom_left_col = 2;
        s->top_right_col = s->bottom_right_col = static_cast<int16_t>(w - 3);
        profiles(s, 2, 2, 2, w - 3, w - 3, w - 3);
    }
};

// A slanted edge: both halves lean by more than a column in five rows.
void slanted(FRE_CHAR_STATE* s)
{
    const int W = s->width;
    profiles(s, W / 2, W / 3, W / 10, W - 2, W - 2 - W / 5, W - 2 - 2 * W / 5);
    s->top_left_col = static_cast<int16_t>(W / 2);
    s->bottom_left_col = static_cast<int16_t>(W / 10);
    s->top_right_col = static_cast<int16_t>(W - 1);
    s->bottom_right_col = static_cast<int16_t>(W - 2 - 2 * W / 5);
}

struct Case {
    const char* name;
    uint16_t code;
    int h, w;
    std::function<void(FRE_CHAR_STATE*)> set;
    uint16_t bits; // of 0x03FE after detection
};

TEST_F(CharAttributes, TableOfCharacters)
{
    const uint16_t I = attr_italic, IS = attr_italic | attr_italic_sure;
    const uint16_t S = attr_serif | attr_serif_sure, SANS = attr_sans_serif;
    const uint16_t FP = attr_fixed_pitch, FL = attr_fixed_pitch_likely;
    const auto none = [](FRE_CHAR_STATE*) {};
    const Case cases[] = {
        {"upright l: sans by the slant rule, tall so no pitch", 'l', 40, 6, none, SANS},
        {"slanted l: both edges lean, sans by the slant rule", 'l', 60, 20, slanted, IS | SANS},
        {"gently leaning l: italic, not sure", 'l', 40, 12, slanted, I | SANS},
        {"l with both line shapes: straight-stem L5 italic", 'l', 40, 6,
         [](FRE_CHAR_STATE* s) {
             s->left_stroke = 2;
             s->right_stroke = -2;
         },
         I | SANS},
        {"slanted j stays upright; no band so no pitch", 'j', 40, 12, slanted, 0},
        {"slanted z stays upright", 'z', 30, 20, slanted, 0},
        {"slanted 3 stays upright, no serif bit", '3', 30, 20, slanted, 0},
        {"slanted 0 is italic by its own row", '0', 30, 20, slanted, IS},
        {"upright h with top and bottom feet: sure serif", 'h', 30, 20,
         [](FRE_CHAR_STATE* s) {
             s->top_foot_left = 3;
             s->foot_left = 3;
         },
         S},
        {"upright O: no serif outcome", 'O', 30, 24, none, 0},
        {"accented letter: italic cleared, no serif, pitch clear", 0xE9, 30, 20, slanted, 0},
        {"t short: fixed pitch likely", 't', 20, 12, none, FL},
        {"t tall: pitch clear", 't', 30, 12, none, 0},
        {"I with wide serifs: fixed, serif by the general test", 'I', 30, 20,
         [](FRE_CHAR_STATE* s) {
             profiles(s, 8, 8, 8, 11, 11, 11); // stroke 3
             s->top_foot_left = s->top_foot_right = s->foot_left = s->foot_right = 7;
         },
         FP | S},
        {"I with one narrow serif: likely", 'I', 30, 20,
         [](FRE_CHAR_STATE* s) {
             profiles(s, 8, 8, 8, 11, 11, 11);
             s->top_foot_left = s->top_foot_right = s->foot_left = 7;
             s->foot_right = 5;
         },
         FL | S},
        {"colon with the upper dot right of the lower: italic", ':', 30, 12,
         [](FRE_CHAR_STATE* s) {
             s->black_parts->count = 2;
             s->black_parts->parts[0].left_col = 8;
             s->black_parts->parts[0].right_col = 11;
             s->black_parts->parts[1].left_col = 0;
             s->black_parts->parts[1].right_col = 3;
         },
         I},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Glyph g(c.code, c.h, c.w);
        c.set(g.s);
        g.s->attribute_bits = 0x0001 | 0x0400 | attr_bold | attr_reserved;
        EXPECT_EQ(FRE_char_attribute_detect(g.s), 1);
        EXPECT_EQ(g.s->attribute_bits & 0x03FE, c.bits);
        EXPECT_EQ(g.s->attribute_bits & 0xFC01, 0x0401) << "bits outside the detected ones are kept";
    }
}

TEST_F(CharAttributes, NoCodeOrBrokenCodeTouchesNothing)
{
    for (uint16_t code : {uint16_t{0}, uint16_t{1}, uint16_t{16}}) {
        Glyph g(code, 30, 20);
        g.s->attribute_bits = 0xFFFF;
        EXPECT_EQ(FRE_char_attribute_detect(g.s), 0) << code;
        EXPECT_EQ(g.s->attribute_bits, 0xFFFF) << code;
    }
    EXPECT_EQ(FRE_char_attribute_detect(nullptr), 0);
}

TEST_F(CharAttributes, ResetClearsOnlyTheDetectedBits)
{
    Glyph g('a', 30, 20);
    g.s->attribute_bits = 0xFFFF;
    EXPECT_EQ(FRE_char_attribute_reset(g.s), 1);
    EXPECT_EQ(g.s->attribute_bits, 0xFC01);
}

TEST_F(CharAttributes, SlantTestsAndStraightStems)
{
    struct Slant {
        int l1, l2, l3;
        int expected;
    };
    // Rows 0, 10, 20, 30, 39: five-row windows are 10 rows, so a lean of 2
    // or fewer columns per half is not slanted.
    const Slant cases[] = {{10, 8, 6, 0}, {10, 7, 4, 1}, {10, 10, 4, -1}, {4, 7, 10, -1}, {10, 7, 5, 0}};
    for (const Slant& c : cases) {
        Glyph g('l', 40, 16);
        profiles(g.s, c.l1, c.l2, c.l3, c.l1 + 3, c.l2 + 3, c.l3 + 3);
        EXPECT_EQ(isLeftItalic(g.s), c.expected) << c.l1 << ' ' << c.l2 << ' ' << c.l3;
        EXPECT_EQ(isRightItalic(g.s), c.expected);
    }
    for (char c : std::string("bhklmnpuBDEFHIKLMNPRU"))
        EXPECT_EQ(isLeftStraight(static_cast<uint16_t>(c)), 1) << c;
    for (char c : std::string("adoqAOCGzZ19"))
        EXPECT_EQ(isLeftStraight(static_cast<uint16_t>(c)), 0) << c;
    EXPECT_EQ(isLeftStraight(0x142), 0);
}

TEST_F(CharAttributes, SerifOutcomes)
{
    // Upright h with top and bottom feet is sure by the general test; the
    // same h leaning goes on to its own row, which the bar's plain bottom
    // leaves open.
    Glyph upright('h', 30, 20);
    upright.s->top_foot_left = upright.s->foot_left = 3;
    EXPECT_EQ(FRE_char_serif_detect(upright.s), 1);
    EXPECT_EQ(upright.s->attribute_bits & 0x0218, attr_serif | attr_serif_sure);

    // A bottom-heavy n (feet either side of the bay, no inner feet) keeps
    // what the bits were: answer 1, nothing written.
    Glyph n('n', 30, 20);
    n.s->deep_bottom_bays->count = 1;
    n.s->foot_left = 1;
    n.s->foot_right = 1;
    n.s->attribute_bits = attr_sans_serif;
    EXPECT_EQ(FRE_char_serif_detect(n.s), 1);
    EXPECT_EQ(n.s->attribute_bits, attr_sans_serif);

    for (uint16_t d : {'0', '3', '5', '6', '8', '9'}) {
        Glyph g(d, 30, 20);
        EXPECT_EQ(FRE_char_serif_detect(g.s), 0) << static_cast<char>(d);
    }
    Glyph z('Z', 30, 20);
    z.s->left_bays->count = 1;
    z.s->left_bays->regions[0].last_row = 5;
    EXPECT_EQ(FRE_char_serif_detect(z.s), 1) << "Z is sure through its bay near the top";
    EXPECT_EQ(z.s->attribute_bits & attr_serif_sure, attr_serif_sure);
}

TEST_F(CharAttributes, ArbitraryFeaturesNeverReadOutsideTheState)
{
    // Features outside every range the recogniser writes (counts past the
    // lists, rows past the image, negative columns) for every character.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> any(-60, 60), count(-2, 30);
    for (uint16_t code = 33; code <= 126; ++code) {
        for (int round = 0; round < 8; ++round) {
            Glyph g(code, 1 + (round * 7) % 40, 1 + (round * 5) % 30);
            FRE_CHAR_STATE* s = g.s;
            for (int i = 0; i < 10; ++i) {
                s->left_profile[i] = static_cast<int16_t>(any(rng));
                s->right_profile[i] = static_cast<int16_t>(any(rng));
            }
            for (int i = 0; i < FRE_JUMPS; ++i) {
                s->left_jumps[i] = static_cast<int16_t>(i ? any(rng) : count(rng));
                s->right_jumps[i] = static_cast<int16_t>(i ? any(rng) : count(rng));
            }
            for (FRE_REGION_LIST* l : {s->loops, s->left_bays, s->right_bays, s->deep_top_bays, s->deep_bottom_bays,
                                       s->shallow_top_bays, s->shallow_bottom_bays}) {
                l->count = static_cast<int16_t>(count(rng));
                for (FRE_REGION& r : l->regions) {
                    int16_t raw[sizeof(FRE_REGION) / sizeof(int16_t)];
                    for (int16_t& v : raw)
                        v = static_cast<int16_t>(any(rng));
                    std::memcpy(&r, raw, sizeof r);
                }
            }
            s->blank_bands[0] = static_cast<int16_t>(count(rng) % 5);
            for (int i = 1; i < 1 + 2 * FRE_MAX_BANDS; ++i)
                s->blank_bands[i] = static_cast<int16_t>(any(rng));
            s->black_parts->count = static_cast<int16_t>(count(rng) % 3);
            for (int16_t* f : {&s->top_left_col, &s->top_right_col, &s->bottom_left_col, &s->bottom_right_col,
                               &s->top_foot_left, &s->top_foot_right, &s->foot_left, &s->foot_right,
                               &s->inner_foot[0], &s->inner_foot[1], &s->inner_foot[2], &s->inner_foot[3],
                               &s->diff_sum_top_left, &s->diff_sum_bottom_left, &s->diff_sum_top_right,
                               &s->diff_sum_bottom_right, &s->prone_2, &s->prone_4, &s->prone_6, &s->prone_8})
                *f = static_cast<int16_t>(any(rng));
            s->left_stroke = static_cast<int16_t>(round % 8);
            s->right_stroke = static_cast<int16_t>(-(round % 8));
            s->attribute_bits = 0x0401;
            EXPECT_EQ(FRE_char_attribute_detect(s), 1);
            EXPECT_EQ(s->attribute_bits & 0xFC01, 0x0401);
        }
    }
}

} // namespace
