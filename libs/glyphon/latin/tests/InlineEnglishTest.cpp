/*
 * Drives the inline-English pass over hand-made pages and a scripted Latin engine, so that the
 * expected codes, boxes and call counts follow from a few known pixel positions. A test spells a
 * sub-block from letters, hangs it on the fixture's page or uses it on its own, calls the kernel
 * function and then checks the records changed in place. The engine's script and its log of
 * requests are shared by the cases of a test, so the log is cleared before each case that counts
 * requests. A tree on the page must be released before the next one is hung there, and the
 * teardown checks that the record pools are empty.
 */
#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/recheck/WorkingBuffers.h"
#include "libs/glyphon/Kernel/recheck/tests/LatinWrapper.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/fuzz/FuzzPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rechecktest::latinResult;

// Sub-blocks spelt as lines of letters: S a sure Latin letter, C an
// ideograph, _ a blank, . a symbol. Characters are 20 px wide at a 24 px
// pitch along the line, lines 30 px apart (Latin letters of vertical lines lie
// sideways); the scripted Latin engine reads one letter 'B' per 24 px of
// whatever region it is given, along its longer side.
class InlineEnglish : public rechecktest::LatinPageTest {
protected:
    void SetUp() override
    {
        LatinPageTest::SetUp();
        nDudoLanguage = DUDO_CODEPAGE_GB;
        page_.PageImg.wWidthByte = 200;
        page_.PageImg.wHeight = 2000;
        page_.PageImg.wXReso = page_.PageImg.wYReso = 300;
        // Answers from the region alone, not from what was spelt, so the number of letters read
        // shows how wide a region the kernel asked for. A region must be strictly taller than wide
        // to be read downwards; a square one, such as a single 20 px cell, is read across. The 4
        // px of slack lets a last letter count although it sticks out a little: a region from 84
        // to 387 takes letters at 84, 108 and so on up to 372, since 372 + 19 = 391 = 387 + 4,
        // which makes 13.
        latin.read = [](const OCR_COORDINATE& r) {
            std::vector<OCR_CHAR> out;
            if (r.bottom - r.top > r.right - r.left) {
                for (int y = r.top; y + 19 <= r.bottom + 4; y += 24)
                    out.push_back(latinResult(-66, {r.left, y, r.right, y + 19}));
                return out;
            }
            for (int x = r.left; x + 19 <= r.right + 4; x += 24)
                out.push_back(latinResult(-66, {x, r.top, x + 19, r.bottom}));
            return out;
        };
    }
    void TearDown() override
    {
        // The page tree goes first, because its blocks, lines and characters would otherwise still
        // be taken from the pools when they are checked.
        freePage();
        EXPECT_TRUE(glyphonfuzz::poolsEmpty());
        LatinPageTest::TearDown();
    }
    // Builds a detached sub-block that the caller must either hang on the page or free itself.
    // Cell i of line j starts at 100 + 24 * i along the line and 100 + 30 * j across it; a
    // vertical sub-block swaps the two axes. Letters outside the key, C included, keep the
    // defaults: code 500, type 1 and a first distance of 100.
    OCR_SUBBLOCK* spelt(std::initializer_list<std::string> lines, int direction = OCR_DIR_HORIZONTAL)
    {
        OCR_SUBBLOCK* s = subBlock({}, 119, 1, direction);
        OCR_LINE** nl = &s->lpLine;
        const bool vertical = direction == OCR_DIR_VERTICAL;
        int across = 100;
        // Starts as the corner point of the first cell, so growing it by the line boxes gives
        // their exact union; a rectangle of zeros would stretch the box to the page origin.
        s->ori_coord = OCR_COORDINATE{100, 100, 100, 100};
        for (const std::string& text : lines) {
            OCR_LINE* l = makeLine({}, direction);
            set_attribute(OCR_ATTR_DATA_TYPE, l->attri, 119);
            OCR_CHAR** nc = &l->lpChar;
            int along = 100;
            const int x0 = vertical ? across : along, y0 = vertical ? along : across;
            // The line box begins as its first cell for the same reason, which also gives a line
            // without characters a 20 px box.
            l->ori_coord = OCR_COORDINATE{x0, y0, x0 + 19, y0 + 19};
            for (char k : text) {
                const int x = vertical ? across : along, y = vertical ? along : across;
                OCR_CHAR* c = makeChar(x, y, x + 19, y + 19, 500);
                c->nType = 1;
                c->Distance[0] = 100;
                c->lpCpnt = makeCpnt(x, y, x + 19, y + 19);
                if (k == 'S') {
                    c->Code[0] = -65;
                    c->nType = 4;
                    c->cMark = 32;
                    c->rotated = vertical ? 1 : 0;
                } else if (k == '_') {
                    c->Code[0] = -32;
                    c->nType = 9;
                } else if (k == '.') {
                    c->Code[0] = 6766;
                    c->nType = 2;
                }
                find_rectangle_boundary(&l->ori_coord, &c->ori_coord);
                *nc = c;
                nc = &c->lpNext;
                along += 24;
            }
            find_rectangle_boundary(&s->ori_coord, &l->ori_coord);
            *nl = l;
            nl = &l->lpNext;
            // The lines are linked by hand, so the count has to be kept in step here.
            ++s->nLineCount;
            across += 30;
        }
        return s;
    }
    // Hands the sub-blocks over to the page, which frees them with the block. An earlier tree is
    // not released here, so call freePage before hanging a second one.
    OCR_BLOCK* pageOf(std::initializer_list<OCR_SUBBLOCK*> subBlocks, bool table = false)
    {
        page_.lpBlock = block(subBlocks, table);
        return page_.lpBlock;
    }
    void freePage()
    {
        if (page_.lpBlock)
            block_free(page_.lpBlock);
        // Cleared so that the call in TearDown does nothing when a test has already freed its
        // page.
        page_.lpBlock = nullptr;
    }
    // Spells the codes back, with a slash between lines. Symbols come out as C, because just the
    // codes of B, S and the blank have letters of their own.
    static std::string firstCodes(const OCR_SUBBLOCK* s)
    {
        std::string out;
        for (const OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
            if (!out.empty())
                out += '/';
            for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
                out += c->Code[0] == -66 ? 'B' : c->Code[0] == -65 ? 'S' : c->Code[0] == -32 ? '_' : 'C';
        }
        return out;
    }

    PAGEINFO page_{};
};

// Checks the error levels at three scopes: the page, the sub-block and the table. The results show
// how errors are binned: a peak is reported as the lower edge of its bin, so errors of 1050 give
// 1000 and errors of 2210 give 2200.
TEST_F(InlineEnglish, ErrorStatisticsOfThePageAndItsSubBlocks)
{
    // Page-wide: 100-wide bins, more than 31 ideographs needed.
    struct PageCase {
        const char* what;
        std::vector<int> errors;
        int typical, spread;
    } const pageCases[] = {
        {"31 counted ideographs", std::vector<int>(31, 1050), 5000, 0},
        {"32 at one error", std::vector<int>(32, 1050), 1000, 0},
        {"spread over neighbouring bins", [] {
             std::vector<int> v(12, 1050);
             v.insert(v.end(), 10, 950);
             v.insert(v.end(), 10, 1150);
             return v;
         }(), 1000, 100},
    };
    for (const PageCase& c : pageCases) {
        SCOPED_TRACE(c.what);
        OCR_SUBBLOCK* s = spelt({std::string(c.errors.size(), 'C')});
        int i = 0;
        recheck::forEachChar(s, [&](OCR_CHAR* ch) { ch->Distance[0] = c.errors[static_cast<size_t>(i++)]; });
        // Not counted: settled, not ideographs, 5000 and above, negative.
        OCR_CHAR* extra[] = {makeChar(0, 0, 9, 9, 1), makeChar(0, 0, 9, 9, 1), makeChar(0, 0, 9, 9, 1),
                             makeChar(0, 0, 9, 9, 1)};
        // Each extra breaks one condition for being counted. Together with the 31 ideographs of
        // the first case, a single one counted by mistake would reach 32 and change the expected
        // 5000.
        extra[0]->nType = 1, extra[0]->cMark = 32, extra[0]->Distance[0] = 100;
        extra[1]->nType = 2, extra[1]->Distance[0] = 100;
        extra[2]->nType = 1, extra[2]->Distance[0] = 5000;
        extra[3]->nType = 1, extra[3]->Distance[0] = -500;
        // Put in front of the line from last to first, so they stand in array order. Being linked,
        // they are freed with the page.
        for (int k = 3; k >= 0; --k) {
            extra[k]->lpNext = s->lpLine->lpChar;
            s->lpLine->lpChar = extra[k];
        }
        pageOf({s});
        // Both start at -1, so an expected spread of 0 proves that the function wrote it.
        int typical = -1, spread = -1;
        EXPECT_EQ(get_average_error_count(page_.lpBlock, &typical, &spread), 1);
        EXPECT_EQ(typical, c.typical);
        EXPECT_EQ(spread, c.spread);
        freePage();
    }

    // Per sub-block: 0 for fewer than 3, the mean up to 8, the smoothed peak beyond.
    OCR_SUBBLOCK* two = spelt({"CC"});
    OCR_SUBBLOCK* five = spelt({"CCCCC"});
    OCR_SUBBLOCK* nine = spelt({"CCCCCCCCC"});
    OCR_SUBBLOCK* english = spelt({"CCC"});
    set_attribute(OCR_ATTR_DATA_TYPE, english->attri, 7);
    int k = 0;
    // Errors of 1000, 1100, 1200, 1300 and 1400, whose mean is 1200.
    recheck::forEachChar(five, [&](OCR_CHAR* ch) { ch->Distance[0] = 1000 + 100 * k++; });
    recheck::forEachChar(nine, [&](OCR_CHAR* ch) { ch->Distance[0] = 2210; });
    // A marker value that no mean or peak could give; finding it again shows that the line was not
    // written.
    english->lpLine->error_level = -7;
    OCR_BLOCK* page = pageOf({two, five, nine, english});
    EXPECT_EQ(calculate_average_error_for_Recore(page), 1);
    EXPECT_EQ(two->lpLine->error_level, 0);
    EXPECT_EQ(five->lpLine->error_level, 1200);
    EXPECT_EQ(nine->lpLine->error_level, 2200);
    EXPECT_EQ(english->lpLine->error_level, -7) << "pure English sub-blocks are left alone";
    EXPECT_EQ(get_total_line_number(page), 4);
    freePage();

    // A table block takes one level over all its sub-blocks.
    OCR_SUBBLOCK* a = spelt({"CC"});
    OCR_SUBBLOCK* b = spelt({"CC"});
    recheck::forEachChar(a, [](OCR_CHAR* ch) { ch->Distance[0] = 400; });
    recheck::forEachChar(b, [](OCR_CHAR* ch) { ch->Distance[0] = 600; });
    // The four characters are pooled: (400 + 400 + 600 + 600) / 4 = 500. Taken one by one, each
    // sub-block has two characters, below the minimum of 3, and would get 0.
    calculate_average_error_for_Recore(pageOf({a, b}, true));
    EXPECT_EQ(a->lpLine->error_level, 500);
    EXPECT_EQ(b->lpLine->error_level, 500);
}

// Follows the choice between one request for the whole sub-block and one request per run of Latin
// letters. Eleven letters of twelve are 91.7 % and go whole, nine of ten are exactly 90 % and go
// by runs. The whole read returns 13 letters for 12 cells, because the region starts 16 px further
// left and the script fits one more letter into it.
TEST_F(InlineEnglish, AlmostAllEnglishIsReadWholeAndTheRestByRuns)
{
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        int direction;
        int subBlockAnswer;
        bool whole;           // read as a whole sub-block
        size_t regions;       // line regions asked for
        std::string after;    // first codes afterwards
    } const cases[] = {
        {"91 % English is read whole", {"SSSSSSSSSSSC"}, 'h', 1, true, 0, "BBBBBBBBBBBBB"},
        {"90 % English goes by runs", {"SSSSSSSSSC"}, 'h', 1, false, 1, "BBBBBBBBBC"},
        {"a failed whole read keeps the kernel's lines", {"SSSSSSSSSSSC"}, 'h', 0, true, 0, "SSSSSSSSSSSC"},
        {"runs on two lines, merged in place", {"CSSC", "SSCCCC"}, 'h', 1, false, 2, "CBBC/BBCCCC"},
        {"vertical text is never read whole", {"SSSS"}, 'v', 1, false, 1, "BBBB"},
        {"no English at all", {"CCCC"}, 'h', 1, false, 0, "CCCC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        latin.subBlocks.clear();
        latin.lineRegions.clear();
        latin.angles.clear();
        latin.subBlockAnswer = c.subBlockAnswer;
        OCR_SUBBLOCK* s = nullptr;
        // An initializer list has a length fixed in the source, so the one-line and two-line cases
        // need calls of their own.
        if (c.lines.size() == 1)
            s = spelt({c.lines[0]}, c.direction);
        else
            s = spelt({c.lines[0], c.lines[1]}, c.direction);
        pageOf({s});
        // Kept to tell by address whether a failed whole read left the kernel's own line in place,
        // rather than a new line with equal codes.
        OCR_LINE* before = s->lpLine;
        page_.swInlineEnglish = 1;
        // The pass returns 1 in each case, even when the engine turned the whole read down; in
        // that case it does not fall back to runs either, hence 0 regions.
        EXPECT_EQ(process_inline_English_character(&page_), 1);
        EXPECT_EQ(latin.subBlocks.size(), c.whole ? 1u : 0u);
        EXPECT_EQ(latin.lineRegions.size(), c.regions);
        if (c.regions) {
            EXPECT_EQ(latin.angles.front(), c.direction == 'v' ? 90 : 0);
        }
        EXPECT_EQ(firstCodes(s), c.after);
        if (c.whole && c.subBlockAnswer == 1) {
            EXPECT_EQ(recheck::dataType(s->attri), 7);
            EXPECT_EQ(s->lpLine->lpChar->lang_class, 4);
            // The boundary: the sub-block widened by 16 on the left and 4 elsewhere.
            EXPECT_EQ(latin.subBlocks[0].left, s->ori_coord.left - 16);
            EXPECT_EQ(latin.subBlocks[0].bottom, s->ori_coord.bottom + 4);
        }
        if (c.whole && c.subBlockAnswer != 1) {
            EXPECT_EQ(s->lpLine, before);
            EXPECT_EQ(recheck::dataType(s->attri), 119);
        }
        freePage();
    }
}

TEST_F(InlineEnglish, RegionsSkipBlankAndSymbolRunsAndTableBoundariesStayInside)
{
    // Classes set by hand: runs of class 4 become regions unless they hold
    // only blanks and symbols.
    OCR_SUBBLOCK* s = spelt({"C_.CSS_S", "_.C"});
    // One class per character in reading order, eight for the first line and three for the second.
    // The 4s at places 1 and 2 cover a blank and a symbol and give no region. Those at 4 to 7 are
    // S, S, blank, S and give one region with the blank inside it. The 4s go on into the second
    // line, yet the count stays 4, so a run ends with its line.
    const int classes[] = {0, 4, 4, 0, 4, 4, 4, 4, 4, 4, 0};
    int i = 0;
    recheck::forEachChar(s, [&](OCR_CHAR* ch) { ch->lang_class = static_cast<uint8_t>(classes[i++]); });
    OCR_COORDINATE rects[4]{};
    SDK_BOUNDARY runs[4]{};
    // Goes in as the room in both arrays and comes back as the number of regions found, so it must
    // be set again before each call.
    int count = 4;
    EXPECT_EQ(GetEnglishRegionInSubblock(s, rects, runs, &count), 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(runs[0].count, 4);
    EXPECT_EQ(rects[0].left, 100 + 4 * 24);
    EXPECT_EQ(rects[0].right, 100 + 7 * 24 + 19);
    count = 4;
    EXPECT_EQ(GetEnglishRegionInSubblock(s, nullptr, runs, &count), 1);
    EXPECT_EQ(count, 0);

    // Boundaries of an English sub-block.
    OCR_PAGE_IMAGE image{};
    image.nWidthByte = 50; // 400 px
    image.nHeight = 300;
    struct Case {
        const char* what;
        int table, wide;
        bool lines;
        OCR_COORDINATE sblk, expected;
    } const cases[] = {
        {"not a table: widened and clamped", 0, 0, true, {10, 2, 390, 298}, {0, 0, 394, 299}},
        {"a table without lines or components is empty", 1, 0, false, {10, 10, 200, 200}, {0, 0, 0, 0}},
        {"a table: inside the sub-block", 1, 0, true, {90, 90, 420, 200}, {93, 97, 417, 122}},
        {"a table, wide: the characters widened", 1, 1, true, {90, 90, 420, 200}, {84, 96, 399, 123}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_SUBBLOCK* t = c.lines ? spelt({"SSSSSSSSSSSSS"}) : subBlock({});
        t->ori_coord = c.sblk;
        OCR_COORDINATE out{-1, -1, -1, -1};
        EXPECT_EQ(GetBoundaryOfEnglishSubBlock(t, &image, c.table, c.wide, &out), 1);
        EXPECT_EQ(out.left, c.expected.left);
        EXPECT_EQ(out.top, c.expected.top);
        EXPECT_EQ(out.right, c.expected.right);
        EXPECT_EQ(out.bottom, c.expected.bottom);
        subblock_free(t);
    }
    OCR_COORDINATE out{};
    EXPECT_EQ(GetBoundaryOfEnglishSubBlock(nullptr, &image, 0, 0, &out), -2);
    EXPECT_EQ(GetBoundaryOfEnglishSubBlock(s, nullptr, 0, 0, &out), -2);
    EXPECT_EQ(GetBoundaryOfEnglishSubBlock(s, &image, 0, 0, nullptr), -2);
    subblock_free(s);

    // Sub-blocks skipped: no lines, the Latin engine's own, no Latin in the data type.
    OCR_SUBBLOCK* empty = subBlock({});
    OCR_SUBBLOCK* latinType = spelt({"S"});
    set_attribute(OCR_ATTR_TYPE, latinType->attri, 3);
    OCR_SUBBLOCK* noLatin = spelt({"S"});
    set_attribute(OCR_ATTR_DATA_TYPE, noLatin->attri, 8);
    OCR_SUBBLOCK* taken = spelt({"S"});
    // An answer of 1 means leave the sub-block out, 0 means work on it. The last one differs from
    // the two before it just in its attributes.
    EXPECT_EQ(skip_inline_English(empty), 1);
    EXPECT_EQ(skip_inline_English(latinType), 1);
    EXPECT_EQ(skip_inline_English(noLatin), 1);
    EXPECT_EQ(skip_inline_English(taken), 0);
    for (OCR_SUBBLOCK* x : {empty, latinType, noLatin, taken})
        subblock_free(x);
}

} // namespace
