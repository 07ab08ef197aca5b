// Whether a line inside a picture is text, judged against the nearest text
// line, on hand-built records.
#include "libs/glyphon/latin/fre/PictureText.h"

#include "libs/glyphon/latin/post/tests/PostLines.h"

#include <gtest/gtest.h>

using namespace posttest;

namespace {

// Adds nothing to EngineTest but a suite name. Each test builds its own records and gives them
// back at its end.
class TextLineDecision : public ocntest::EngineTest {};

// A word at x0, top row y: tall letters `scale` x 20 rows, short ones
// scale x 14, each scale x 9 columns wide plus 2 apart (capitals 12).
std::vector<Ch> word(const std::u16string& w, int x0, int y, double scale = 1.0)
{
    std::vector<Ch> out;
    int x = x0;
    for (char16_t k : w) {
        // Only these six letters count as tall; any other letter, even l or t, gets the short
        // height. Extend the list before using a new word with ascenders.
        const bool tall = k == u'S' || k == u'd' || k == u'b' || k == u'h' || k == u'k' || k == u'T';
        // The casts cut off fractions: at scale 1.2 a tall letter is 24 rows, a short one 16 (from
        // 16.8) and a common one 10 columns wide (from 10.8).
        const int h = static_cast<int>((tall ? 20 : 14) * scale), wd = static_cast<int>((k == u'S' || k == u'T' ? 12 : 9) * scale);
        // The bottom row depends on y and scale alone, so all letters share one baseline. With y
        // 10 and scale 1 it is row 29; tall letters then start at row 10 and short ones at row 16.
        const int bottom = y + static_cast<int>(20 * scale) - 1;
        out.push_back({static_cast<uint16_t>(k), x, bottom - h + 1, x + wd, bottom, 3});
        // The gap is not scaled. From column 0 an S gets the edges 0 and 12, and the next letter
        // starts at 15.
        x += wd + 3;
    }
    return out;
}

TEST_F(TextLineDecision, AgainstTheNearestTextLine)
{
    const struct {
        const char* name;
        // The case with unknown characters passes the length 4 explicitly, because a string built
        // from the pointer alone would end at the first zero, right after the b.
        std::u16string candidate;
        double scale;
        // Two sure letters out of the four in "bank" turn the refusal at scale 3 into acceptance,
        // yet the same two do not help when there is no text line to compare with.
        int sure;
        bool textBesides; // a text sub-block with a long line exists
        int want;
    } cases[] = {
        {"same sizes", u"bank", 1.0, 0, true, 1},
        {"three times taller", u"bank", 3.0, 0, true, 0},
        {"three times taller but half of it sure", u"bank", 3.0, 2, true, 1},
        {"half unknown plus one", std::u16string(u"b\0\0\0", 4), 1.0, 0, true, 0},
        {"no text line to compare", u"bank", 1.0, 2, false, 0},
        {"a little larger", u"bank", 1.2, 1, true, 1},
    };
    for (const auto& c : cases) {
        OCN_BLOCK* b = ocn_block_alloc();
        OCN_SUBBLOCK* picture = ocn_subblock_alloc();
        picture->type = 4;
        picture->box = {0, 100, 300, 300};
        OCN_LINE* q = makeLine(word(c.candidate, 20, 150, c.scale));
        // The height is the difference of the box edges, one less than the number of rows: 19 at
        // scale 1 and 59 at scale 3. The width stays 9 at every scale, so the cases differ in
        // height here and in the letter boxes.
        q->char_height = q->box.bottom - q->box.top;
        q->char_width = 9;
        picture->line_list = q;
        b->sblk_list = picture;
        if (c.textBesides) {
            OCN_SUBBLOCK* text = ocn_subblock_alloc();
            text->type = 1;
            // This line lies in rows 10 to 29, above the picture, which starts at row 100.
            text->line_list = makeLine(word(u"Sandbox", 0, 10));
            text->box = text->line_list->box;
            picture->next = text;
        }
        EXPECT_EQ(Detect_is_TextLine(b, picture, q, c.sure, 0), c.want) << c.name;
        ocn_block_free(b);
    }
}

TEST_F(TextLineDecision, SizesOfALine)
{
    OCN_LINE* line = makeLine(word(u"Sandbox", 0, 10));
    int s = 0, t = 0, n = 0, w = 0;
    // The expected heights count both end rows, so rows 10 to 29 give 20, while the expected
    // widths are right minus left, so the S from 0 to 12 gives 12.
    Calc_Ht_Wd(line, &s, &t, &n, &w);
    EXPECT_EQ(s, 14);
    EXPECT_EQ(t, 20);
    EXPECT_EQ(n, 9);
    EXPECT_EQ(w, 12);
    ocn_line_free(line);
    // The four variables still hold the sizes just read, so a zero sum shows that a null line sets
    // the outputs to zero and does not leave them as they were.
    Calc_Ht_Wd(nullptr, &s, &t, &n, &w);
    EXPECT_EQ(s + t + n + w, 0);
}

TEST_F(TextLineDecision, InsideModeLooksOnlyWithinThePicture)
{
    OCN_BLOCK* b = ocn_block_alloc();
    OCN_SUBBLOCK* picture = ocn_subblock_alloc();
    picture->type = 4;
    picture->box = {0, 100, 300, 300};
    OCN_LINE* q = makeLine(word(u"bank", 20, 150));
    q->char_height = 20;
    picture->line_list = q;
    OCN_SUBBLOCK* outside = ocn_subblock_alloc();
    outside->type = 1;
    outside->line_list = makeLine(word(u"Sandbox", 0, 140)); // on the picture's edge: not inside
    OCN_SUBBLOCK* inside = ocn_subblock_alloc();
    inside->type = 1;
    inside->line_list = makeLine(word(u"Sandbox", 30, 250));
    b->sblk_list = picture;
    // The outer line comes first in the list, so finding the inner one in mode 1 cannot come from
    // merely taking the first text line.
    picture->next = outside;
    outside->next = inside;
    // The outer line's rows 140 to 159 overlap the candidate's, which start at row 150, whereas
    // the inner line starts only at row 250.
    EXPECT_EQ(Find_NearLine(b, picture, q, 0), outside->line_list);
    EXPECT_EQ(Find_NearLine(b, picture, q, 1), inside->line_list);
    inside->line_list->box.top = 10 * 20 + 150; // ten line heights away (still inside)
    EXPECT_EQ(Find_NearLine(b, picture, q, 1), nullptr);
    ocn_block_free(b);
}

} // namespace

namespace {

TEST_F(TextLineDecision, UndefinedSubBlocksThatReadAsText)
{
    // the text line "Sandbox" spans columns 0..89, rows 10..29
    const struct {
        const char* name;
        // The first three cases move one period: close behind the line and ending on its last row
        // 29, then far to the right, then up to end at row 21. The large T and t share one box, so
        // only the character code separates them.
        Ch only;
        // These are written into the line by hand and equal the box differences: rows 26 to 29
        // give 3, columns 95 to 97 give 2.
        int16_t height, width; // of the candidate's line
        int wantType;
    } cases[] = {
        {"a period low after the line's end", {'.', 95, 26, 97, 29, 2}, 3, 2, 1},
        {"a period far beyond the line", {'.', 140, 26, 142, 29, 2}, 3, 2, 0},
        {"a dot in the middle of the line", {'.', 95, 18, 97, 21, 2}, 3, 2, 0},
        {"a large initial", {'T', 0, 40, 40, 100, 6}, 60, 40, 1},
        {"a large small letter", {'t', 0, 40, 40, 100, 6}, 60, 40, 0},
        {"a capital of the text's size reads as text", {'T', 0, 40, 12, 59, 6}, 19, 12, 1},
        {"an unknown character", {0, 0, 40, 12, 59, 6}, 19, 12, 0},
    };
    for (const auto& c : cases) {
        OCN_BLOCK* b = ocn_block_alloc();
        OCN_SUBBLOCK* text = ocn_subblock_alloc();
        text->type = 1;
        text->line_list = makeLine(word(u"Sandbox", 0, 10));
        text->box = text->line_list->box;
        OCN_SUBBLOCK* undef = ocn_subblock_alloc();
        // The sub-block starts as type 0, so a case that wants 0 expects it to be left alone, and
        // one that wants 1 expects it to become text.
        undef->type = 0;
        undef->line_list = makeLine({c.only});
        undef->line_list->char_height = c.height;
        undef->line_list->char_width = c.width;
        undef->box = undef->line_list->box;
        b->sblk_list = text;
        text->next = undef;
        // The return value is 1 whether or not a sub-block was changed, and for a null block too,
        // so the outcome can be read only from the type.
        EXPECT_EQ(PeelTextLine_From_ImgUndefSblk(b), 1);
        EXPECT_EQ(undef->type, c.wantType) << c.name;
        ocn_block_free(b);
    }
    EXPECT_EQ(PeelTextLine_From_ImgUndefSblk(nullptr), 1);
}

} // namespace
