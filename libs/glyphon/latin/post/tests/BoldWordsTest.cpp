// Bold words of a page, on hand-made pages whose characters carry the black
// counts a light and a heavy face leave.
#include "libs/glyphon/latin/post/tests/PostLines.h"

#include "libs/glyphon/latin/post/CharAttributes.h"
#include "libs/glyphon/latin/post/LineAttributes.h"
#include "libs/glyphon/latin/post/Spelling.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace posttest;

namespace {

class BoldWords : public ocntest::EngineTest {
 protected:
    void TearDown() override
    {
        TerminateSpellingChecker();
        EngineTest::TearDown();
    }
};

// A line of words (boxes 10 x 20, 12 px apart, 24 px between words); a
// word written with '*' before it is heavy: 100 black pixels instead of 60.
OCN_LINE* lineOf(const std::vector<std::string>& words, int size = 10)
{
    std::vector<Ch> chars;
    std::vector<bool> heavy;
    int x = 10;
    for (const std::string& w : words) {
        const bool h = w[0] == '*';
        for (char c : w.substr(h ? 1 : 0)) {
            chars.push_back({static_cast<uint16_t>(c), x, 10, x + 9, 29});
            heavy.push_back(h);
            x += 12;
        }
        x += 12;
    }
    OCN_LINE* line = makeLine(chars);
    size_t i = 0;
    for (OCN_CHAR* c = line->char_list; c; c = c->next, ++i) {
        c->ink = heavy[i] ? 100 : 60;
        c->font_size = static_cast<uint16_t>(size);
        c->attr = attr_reserved; // cleared with every bold decision
    }
    line->gap_count = 1;
    line->seg_start[0] = 2;
    line->gap_table[0] = 10;
    line->char_width = 10;
    line->char_height = 20;
    return line;
}

OCN_BLOCK* pageOf(std::vector<OCN_LINE*> lines, uint8_t type = 1)
{
    OCN_BLOCK* b = ocn_block_alloc();
    b->sblk_list = ocn_subblock_alloc();
    b->sblk_list->type = type;
    OCN_LINE** tail = &b->sblk_list->line_list;
    for (OCN_LINE* l : lines) {
        *tail = l;
        tail = &l->next;
    }
    return b;
}

// Per word of the line: 'B' bold, '-' not, '?' mixed.
std::string boldOf(const OCN_LINE* line)
{
    std::string out;
    int run = -1;
    int prevRight = -1000;
    for (const OCN_CHAR* c = line->char_list; c; c = c->next) {
        const int b = (c->attr & attr_bold) ? 1 : 0;
        if (c->box.left - prevRight > 12) {
            out.push_back(b ? 'B' : '-');
            run = b;
        } else if (b != run) {
            out.back() = '?';
        }
        prevRight = c->box.right;
    }
    return out;
}

TEST_F(BoldWords, HeavyWordsAmongLightOnesAreBold)
{
    const struct {
        std::vector<std::string> words;
        const char* want;
    } cases[] = {
        {{"house", "*house", "mouse", "house", "*mouse", "house"}, "-B--B-"},
        {{"then", "*then", "hen", "*hen"}, "-B-B"},
        // letters seen only heavy once form no heavier cluster: "bold" holds
        // too few measured letters to be marked
        {{"the", "*bold", "word", "and", "*the", "rest"}, "----B-"},
        // digits alone on the page have no heavier cluster to be judged by
        {{"abc", "*12", "abc", "*abc"}, "---B"},
    };
    for (const auto& c : cases) {
        OCN_LINE* line = lineOf(c.words);
        OCN_BLOCK* page = pageOf({line});
        EXPECT_EQ(FRE_block_attribute_detect(page), 1);
        EXPECT_EQ(boldOf(line), c.want);
        for (const OCN_CHAR* ch = line->char_list; ch; ch = ch->next) {
            if (ch->attr & attr_bold) {
                EXPECT_EQ(ch->attr & attr_reserved, 0);
            }
        }
        ocn_block_free(page);
    }
}

TEST_F(BoldWords, NoBlockNoLettersAndPictures)
{
    EXPECT_EQ(FRE_block_attribute_detect(nullptr), 0);
    // Punctuation only: nothing to measure, nothing marked.
    OCN_LINE* dots = lineOf({"*...", "*,,,"});
    OCN_BLOCK* page = pageOf({dots});
    EXPECT_EQ(FRE_block_attribute_detect(page), 1);
    EXPECT_EQ(boldOf(dots), "--");
    ocn_block_free(page);
    // A picture sub-block is never judged.
    OCN_LINE* pic = lineOf({"house", "*house", "house", "*house"});
    page = pageOf({pic}, 4);
    EXPECT_EQ(FRE_block_attribute_detect(page), 1);
    EXPECT_EQ(boldOf(pic), "----");
    ocn_block_free(page);
}

} // namespace
