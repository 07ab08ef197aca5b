// Verifiers of the digits 6 to 9: their edge rules on states set by hand.
#include "FreFixture.h"
#include "libs/glyphon/latin/fre/FreVerifiers.h"

#include <gtest/gtest.h>

using namespace fretest;

namespace {

using Digits6To9 = RecogTest;

constexpr uint16_t kUntouched = 0xEEEE; // a candidate no path writes

} // namespace

TEST_F(Digits6To9, SevenWithATopBarAndNoLeftBay)
{
    // key 6100 without a left bay: a solid h x w stroke under a wide top bar,
    // one inward left jump near the top (the end of the bar)
    struct Case {
        const char* what;
        int h, w, want;
        uint16_t c0, c1;
    } cases[] = {
        {"h exactly 2w, 24 rows: T and 1 offered", 24, 12, 1, 'T', '1'},
        {"h above 2w is refused", 25, 12, 0, kUntouched, kUntouched},
        {"h exactly 2w, 26 rows: T alone", 26, 13, 1, 'T', kUntouched},
    };
    for (const Case& c : cases) {
        ByteImage img = ByteImage::solid(c.h, c.w);
        StatePtr s = stateOf(img.image);
        s->shape_key = 6100;
        s->black_parts->count = 1;
        s->top_hbar = 1;
        s->top_hbar_width = static_cast<int16_t>(c.w);
        s->bottom_hbar_width = -1;
        s->left_stroke = 1;
        s->right_stroke = -1;
        s->left_profile[10] = 1;
        s->left_profile[11] = -3;
        s->left_profile[19] = static_cast<int16_t>(c.w / 2 + 1);
        s->result_code = 0;
        s->verifier_flags = 0;
        for (uint16_t& k : s->candidates)
            k = kUntouched;
        EXPECT_EQ(FRE_digit_7(s.get()), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.want ? '7' : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.want ? 8 : 0) << c.what;
        EXPECT_EQ(s->candidates[0], c.c0) << c.what;
        EXPECT_EQ(s->candidates[1], c.c1) << c.what;
    }
}

TEST_F(Digits6To9, EightLoopOverAnOpenBowlIsFlaggedOne)
{
    // 24 x 12, a loop in rows 1..12 over a bowl open at the bottom from row
    // 14; rows 12..14 indented by 2 on each side (the waist)
    struct Case {
        const char* what;
        int mouth, want;
    } cases[] = {
        {"a narrow mouth: 8 with flag 1 and no alternative", 2, 1},
        {"a mouth wider than w/4 is refused", 4, 0},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows(24, std::string(12, '#'));
        for (int r = 12; r <= 14; ++r)
            rows[r] = "..########..";
        ByteImage img(rows);
        StatePtr s = stateOf(img.image);
        s->shape_key = 1113;
        s->black_parts->count = 1;
        s->loops->count = 1;
        s->loops->regions[0].first_row = 1;
        s->loops->regions[0].last_row = 12;
        s->deep_bottom_bays->count = 1;
        s->deep_bottom_bays->regions[0].first_row = 14;
        s->deep_bottom_bays->regions[0].last_row = 23;
        s->deep_bottom_bays->regions[0].open_start = 5;
        s->deep_bottom_bays->regions[0].open_end = static_cast<int16_t>(5 + c.mouth);
        s->result_code = 0;
        s->verifier_flags = 0;
        for (uint16_t& k : s->candidates)
            k = kUntouched;
        EXPECT_EQ(FRE_digit_8(s.get()), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.want ? '8' : 0) << c.what;
        EXPECT_EQ(s->verifier_flags, c.want ? 1 : 0) << c.what;
        EXPECT_EQ(s->candidates[0], kUntouched) << c.what;
    }
}

// A serif 9's bowl closes at its top in a hairline; at 200 dpi scan noise
// that takes one pixel of it opens the bowl through a slit. The 9 verifier
// knew only bowls open wide; the earlier classifier read the shape y (its
// arms the two sides of the bowl), with no 9 listed.
TEST_F(Digits6To9, NineWhoseBowlBrokeOpenAtTheTop)
{
    const std::vector<std::string> nine = {
        "....####.##....",
        "...##.....##...",
        "..##.......##..",
        "..##.......##..",
        ".##.........##.",
        ".##.........##.",
        ".##.........##.",
        ".##.........##.",
        "..##.......###.",
        "..###.....####.",
        "...#########.##",
        "......###...##.",
        "............##.",
        "............##.",
        "...........##..",
        "..##.......##..",
        "..###.....##...",
        "...###...##....",
        "....#####......",
    };
    // a v's bay opens widest at its top
    const std::vector<std::string> vee = {
        "##...........##",
        "##...........##",
        ".##.........##.",
        ".##.........##.",
        "..##.......##..",
        "..##.......##..",
        "...##.....##...",
        "...##.....##...",
        "....##...##....",
        "....##...##....",
        ".....##.##.....",
        ".....##.##.....",
        "......###......",
        "......###......",
        "......##.......",
        ".....##........",
        "....##.........",
        "..###..........",
        "..##...........",
    };
    constexpr int kTallOnBaseline = 5, kHangsFromXHeight = 4;
    struct Case {
        const char* what;
        const std::vector<std::string>* rows;
        int type, want;
    } cases[] = {
        {"a 9 with a slit at its top, standing tall on the baseline", &nine, kTallOnBaseline, 1},
        {"the same bowl hanging from the x-height (a q's or g's place)", &nine, kHangsFromXHeight, 0},
        {"a v, its bay widest at its top", &vee, kTallOnBaseline, 0},
    };
    for (const Case& c : cases) {
        ByteImage img(*c.rows);
        StatePtr s = stateOf(img.image);
        s->pass_tag = 0x101;
        s->language_mask = OCN_LANG_ENGLISH;
        FRE_coll_feature(s.get());
        s->shape_key = 6301; // an open bowl over a stroke, as the passes key this 9
        s->char_type = static_cast<uint8_t>(c.type);
        s->result_code = 0;
        EXPECT_EQ(FRE_digit_9(s.get()), c.want) << c.what;
        EXPECT_EQ(s->result_code, c.want ? '9' : 0) << c.what;
    }
}
