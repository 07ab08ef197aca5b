// Text in pictures on a rendered page: lines rendered in a face held out of
// every database, read as the engine reads them and laid out by the test in
// a block of a text column, a picture with a caption above a rule, a large
// initial standing alone and a picture's texture taken for a text line.
#include "libs/glyphon/latin/fre/PictureText.h"

#include "libs/glyphon/latin/engine/layout/OcnLayout.h"
#include "libs/glyphon/latin/engine/tests/EngineFixture.h"
#include "libs/glyphon/latin/post/LinePost.h"
#include "libs/glyphon/testkit/LatinLine.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

using namespace glyphon::testkit;

namespace {

class PictureTextPage : public ocntest::EngineTest {};

void shift(OCN_RECT& r, int dx, int dy)
{
    r.left = static_cast<int16_t>(r.left + dx);
    r.right = static_cast<int16_t>(r.right + dx);
    r.top = static_cast<int16_t>(r.top + dy);
    r.bottom = static_cast<int16_t>(r.bottom + dy);
}

// One rendered line read through the line driver and the line passes, its
// records then moved to (dx, dy) on the page.
OCN_LINE* readLineAt(const std::string& text, double points, int dx, int dy)
{
    LineOptions o;
    o.face = LatinFace::DejaVuSans;
    o.pointSize = points;
    auto rendered = renderLatinLine(text, o);
    if (!rendered)
        return nullptr;
    OCN_LINE* line = buildLineRecord(*rendered);
    if (!line)
        return nullptr;
    obtain_line_info(line);
    runLineDriver(lineImage(*rendered), line);
    SPC_analyse_line(line);
    int16_t s = 0, t = 0, m = 0;
    FRE_Line_PostProc(line, &s, &t, &m);
    shift(line->box, dx, dy);
    shift(line->deskew_box, dx, dy);
    for (OCN_CHAR* c = line->char_list; c; c = c->next) {
        shift(c->box, dx, dy);
        shift(c->deskew_box, dx, dy);
    }
    return line;
}

std::string pictureAscii(const OCN_LINE* l)
{
    std::string s;
    for (const OCN_CHAR* c = l ? l->char_list : nullptr; c; c = c->next)
        s += c->codes[0] > 0 && c->codes[0] < 128 ? static_cast<char>(c->codes[0]) : '?';
    return s;
}

OCN_SUBBLOCK* subBlock(uint8_t type, std::initializer_list<OCN_LINE*> lines, OCN_RECT box = {})
{
    OCN_SUBBLOCK* s = ocn_subblock_alloc();
    s->type = type;
    OCN_LINE** tail = &s->line_list;
    bool first = true;
    for (OCN_LINE* l : lines) {
        *tail = l;
        tail = &l->next;
        ++s->line_count;
        s->char_count = static_cast<uint16_t>(s->char_count + l->char_count);
        if (first)
            s->box = l->box;
        s->box.left = std::min(s->box.left, l->box.left);
        s->box.top = std::min(s->box.top, l->box.top);
        s->box.right = std::max(s->box.right, l->box.right);
        s->box.bottom = std::max(s->box.bottom, l->box.bottom);
        first = false;
    }
    if (box.right > box.left)
        s->box = box;
    return s;
}

} // namespace

// The column's last line holds a wide letter ('w'): against a line of narrow
// letters only, a caption whose capitals are narrower than four thirds of
// that line's narrow letters is not taken for text.
TEST_F(PictureTextPage, CaptionInitialAndNoise)
{
    OCN_LINE* text[3] = {readLineAt("The harbour lies below the old town, where", 10, 400, 200),
                         readLineAt("boats come in each morning with the tide and", 10, 400, 270),
                         readLineAt("were back by noon, when the town woke.", 10, 400, 340)};
    OCN_LINE* initial = readLineAt("T", 36, 250, 190);
    OCN_LINE* caption = readLineAt("Figure 3. Boats at dawn in the old harbour", 10, 500, 1300);
    OCN_LINE* noise = readLineAt("\u2602 \u2663 \u263C _ \u265E \u260E \u266B", 10, 900, 800);
    for (OCN_LINE* l : {text[0], text[1], text[2], initial, caption, noise})
        ASSERT_NE(l, nullptr);
    caption->kind = 5; // a line the layout found inside the picture
    // the rule under the caption, as the layout cut it: one thin wide record
    OCN_LINE* rule = ocn_line_alloc();
    rule->char_list = ocn_char_alloc();
    rule->char_list->box = rule->char_list->deskew_box = {500, 1370, 1700, 1372};
    rule->box = rule->deskew_box = rule->char_list->box;
    rule->char_count = 1;
    rule->char_height = 3;
    rule->char_width = 1200;

    OCN_BLOCK* block = ocn_block_alloc();
    block->box = {0, 0, 2400, 1600};
    OCN_SUBBLOCK* column = subBlock(1, {text[0], text[1], text[2]});
    OCN_SUBBLOCK* picture = subBlock(4, {caption, rule}, {400, 500, 2000, 1450});
    OCN_SUBBLOCK* alone = subBlock(0, {initial});
    OCN_SUBBLOCK* texture = subBlock(1, {noise});
    block->sblk_list = column;
    column->next = picture;
    picture->next = alone;
    alone->next = texture;

    EXPECT_EQ(FilterImgNoise_From_TextLine(block), 1);
    EXPECT_EQ(PeelTextLine_From_ImgUndefSblk(block), 1);
    const OCN_SUBBLOCK* captionHome = nullptr;
    bool noiseInPicture = false;
    int i = 0;
    for (OCN_SUBBLOCK* s = block->sblk_list; s; s = s->next, ++i)
        for (OCN_LINE* l = s->line_list; l; l = l->next) {
            std::printf("sub-block %d type %d: %s\n", i, s->type, pictureAscii(l).c_str());
            captionHome = l == caption ? s : captionHome;
            noiseInPicture = noiseInPicture || (l == noise && s == picture);
        }
    ASSERT_NE(captionHome, nullptr);
    EXPECT_NE(captionHome, picture) << "the caption is peeled out of the picture";
    EXPECT_EQ(captionHome->type, 1);
    EXPECT_EQ(alone->type, 1) << "the large initial is text";
    EXPECT_TRUE(noiseInPicture) << "the texture line goes back into the picture";
    ocn_block_free(block);
}
