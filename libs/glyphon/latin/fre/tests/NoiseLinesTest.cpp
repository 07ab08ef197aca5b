// Noise lines of text sub-blocks over pictures, on hand-built records.
#include "libs/glyphon/latin/fre/PictureText.h"

#include "libs/glyphon/latin/post/tests/PostLines.h"

#include <gtest/gtest.h>

using namespace posttest;

namespace {

// Holds the noise verdicts to tables of small lines and then runs the pass that acts on noise over
// a whole block. One verdict looks at a line's own characters, the other at the picture and text
// lines near it, and both answer 1 for noise. The block pass takes noise lines out of text
// sub-blocks (type 1) and hangs them on the picture (type 4), so line lists, line counts and
// character counts must change together. Each block or line is built by hand, judged, then freed.
class NoiseLines : public ocntest::EngineTest {};

TEST_F(NoiseLines, WhatTheCharactersSay)
{
    // The share of weak characters decides several rows: an unknown, a period and an o make two
    // weak out of three and the line is noise, while a, o and one unknown make one out of three
    // and it stays.
    const struct {
        const char* name;
        std::vector<Ch> chars;
        int16_t baseline; // rows from the line's top
        // Set on unknown characters too, so in the row with 6600 the two unknowns carry the same
        // key as the s.
        int16_t key;      // shape key of every character
        int want;
    } cases[] = {
        {"two unknown characters", {{0, 0, 0, 9, 19}, {0, 12, 0, 21, 19}}, 0, 0, 1},
        {"one character", {{0, 0, 0, 9, 19}}, 0, 0, 0},
        {"a sure character keeps it", {{0, 0, 0, 9, 19}, {0, 12, 0, 21, 19}, {'s', 24, 0, 33, 19}}, 0, 6600, 0},
        {"even letters above the baseline", {{'a', 0, 10, 9, 19}, {'o', 12, 10, 21, 19}, {0, 24, 10, 33, 19}}, 19, 0, 0},
        {"unknowns and punctuation over half", {{0, 0, 0, 9, 19}, {'.', 12, 16, 14, 19}, {'o', 24, 10, 33, 19}}, 0, 0, 1},
        {"words below a zero baseline with few unknowns", {{'a', 0, 10, 9, 19}, {'o', 12, 10, 21, 19}, {0, 24, 10, 33, 19}}, 0, 0, 0},
        {"doubtful l and i with an unknown", {{'l', 0, 0, 2, 19}, {'i', 5, 0, 7, 19}, {0, 10, 0, 19, 19}, {'o', 22, 10, 31, 19}}, 0, 1100, 1},
        {"tall and short far apart", {{'a', 0, 40, 9, 49}, {'b', 12, 0, 21, 49}, {'c', 24, 40, 33, 49}}, 49, 0, 0},
    };
    for (const auto& c : cases) {
        OCN_LINE* line = makeLine(c.chars);
        line->baseline = c.baseline;
        for (OCN_CHAR* ch = line->char_list; ch; ch = ch->next)
            ch->shape_key = c.key;
        EXPECT_EQ(Filter_noise_with_charInfo(line), c.want) << c.name;
        ocn_line_free(line);
    }
    EXPECT_EQ(Filter_noise_with_charInfo(nullptr), 0);
}

TEST_F(NoiseLines, ANoiseLineMovesIntoThePicture)
{
    // Lists are linked by hand, so the counts must be set to match: 3 + 2 + 2 characters make the
    // 7 of the text sub-block.
    OCN_BLOCK* b = ocn_block_alloc();
    b->box = {0, 0, 400, 400};
    OCN_SUBBLOCK* picture = ocn_subblock_alloc();
    picture->type = 4;
    picture->box = {100, 100, 300, 300};
    OCN_SUBBLOCK* text = ocn_subblock_alloc();
    text->type = 1;
    text->box = {0, 0, 400, 320};
    text->line_list = makeLine({{'T', 0, 0, 9, 19}, {'h', 12, 0, 21, 19}, {'e', 24, 5, 33, 19}});
    // This line lies wholly inside the picture box of 100 to 300, though it belongs to the text
    // sub-block, whose own box also covers the picture.
    text->line_list->next = makeLine({{0, 150, 150, 159, 169}, {0, 162, 150, 171, 169}});
    text->line_list->next->next = makeLine({{0, 350, 310, 359, 319}, {0, 362, 310, 371, 319}}); // beside the picture
    text->line_count = 3;
    text->char_count = 7;
    OCN_SUBBLOCK* lone = ocn_subblock_alloc(); // a text sub-block holding only noise goes
    lone->type = 1;
    lone->box = {200, 200, 230, 220};
    lone->line_list = makeLine({{0, 200, 200, 209, 220}, {0, 212, 200, 230, 220}});
    lone->line_count = 1;
    lone->char_count = 2;
    b->sblk_list = picture;
    picture->next = text;
    text->next = lone;
    // Two lines move here and the result is still 1, as it is for a null block below, so it is no
    // count of moved lines.
    EXPECT_EQ(FilterImgNoise_From_TextLine(b), 1);
    EXPECT_EQ(picture->next, text);
    // The lone sub-block lost its single line and must be unlinked, not left in the list empty.
    EXPECT_EQ(text->next, nullptr);
    EXPECT_EQ(text->line_count, 2);
    // 7 less the 2 characters of the moved line; the picture gains those 2 and the 2 of the lone
    // line, giving 4.
    EXPECT_EQ(text->char_count, 5);
    EXPECT_EQ(ascii(text->line_list), "The");
    ASSERT_NE(text->line_list->next, nullptr);
    EXPECT_EQ(text->line_list->next->box.left, 350);
    EXPECT_EQ(picture->line_count, 2);
    EXPECT_EQ(picture->char_count, 4);
    ASSERT_NE(picture->line_list, nullptr);
    // Moved lines keep their order: the one from the text sub-block at 150 comes before the lone
    // one at 200.
    EXPECT_EQ(picture->line_list->box.left, 150);
    ASSERT_NE(picture->line_list->next, nullptr);
    EXPECT_EQ(picture->line_list->next->box.left, 200);
    EXPECT_EQ(FilterImgNoise_From_TextLine(nullptr), 1);
    ocn_block_free(b);
}

} // namespace

namespace {

TEST_F(NoiseLines, WhatTheSurroundingLinesSay)
{
    const struct {
        const char* name;
        int pictureLines, textLines;
        int16_t key; // shape key of the candidate's characters
        int want;
    } cases[] = {
        {"three picture lines around", 3, 0, 0, 1},
        {"only two", 2, 0, 0, 0},
        {"a text line among them", 3, 1, 0, 0},
        {"a sure character keeps it", 3, 0, 6600, 0},
    };
    for (const auto& c : cases) {
        OCN_BLOCK* b = ocn_block_alloc();
        OCN_SUBBLOCK* S = ocn_subblock_alloc();
        // The candidate's own sub-block is of type 1 as well, yet the first case wants 1, so the
        // candidate must not count as a text line around itself.
        S->type = 1;
        S->line_list = makeLine({{'s', 100, 100, 109, 119}, {'s', 112, 100, 121, 119}}); // 21 x 19
        for (OCN_CHAR* ch = S->line_list->char_list; ch; ch = ch->next)
            ch->shape_key = c.key;
        OCN_SUBBLOCK* picture = ocn_subblock_alloc();
        picture->type = 4;
        OCN_SUBBLOCK* text = ocn_subblock_alloc();
        text->type = 1;
        OCN_LINE** tail = &picture->line_list;
        // Steps down and right below the candidate: tops at 130, 150 and 170, lefts at 90, 95 and
        // 100.
        for (int i = 0; i < c.pictureLines; ++i, tail = &(*tail)->next)
            *tail = makeLine({{'x', 90 + i * 5, 130 + i * 20, 99 + i * 5, 139 + i * 20}});
        // Ends 31 rows above the candidate's top (69 against 100). Without it the text sub-block
        // stays in the chain with no lines.
        if (c.textLines)
            text->line_list = makeLine({{'x', 95, 60, 104, 69}});
        b->sblk_list = S;
        S->next = picture;
        picture->next = text;
        EXPECT_EQ(Filter_noise_with_aroundln(b, S, S->line_list), c.want) << c.name;
        ocn_block_free(b);
    }
}

} // namespace
