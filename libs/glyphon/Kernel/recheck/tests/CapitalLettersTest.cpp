/*
 * Checks how letters whose capital and small forms look alike are told apart, by size and by
 * position on the line. One group of tests derives the threshold height from a sub-block or a
 * table block; the others store a threshold of 25 in cap_threshold and run
 * process_capital_english_per_sblk, which rewrites the codes in place. Letters are laid out as
 * plain boxes, so a row needs just a code, a height and sometimes a top. Rows count downwards, so
 * a smaller top means a higher letter.
 */
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/recheck/tests/RecheckPage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rechecktest::PageTest;

// A character on the baseline y = 40 of the given height, read as `code`.
struct Letter {
    int code;
    int height;
    // The tables use 1 for ideographs and other Chinese-typed characters and 10 for results of the
    // Latin engine.
    int type = 4;
    int top = -1; // -1: 41 - height
};

// Supplies the line builder, a sub-block with a chosen threshold, and a reader for the first
// codes.
class CapitalLetters : public PageTest {
protected:
    static OCR_LINE* line(const std::vector<Letter>& letters, int direction = OCR_DIR_HORIZONTAL, int charHeight = 30)
    {
        OCR_LINE* l = makeLine({}, direction);
        OCR_CHAR** tail = &l->lpChar;
        int x = 0;
        for (const Letter& t : letters) {
            // A height of 30 gives rows 11 to 40 and a height of 21 gives 20 to 40, so letters
            // share the baseline unless a top is given. A top of 0 counts as given.
            const int top = t.top >= 0 ? t.top : 41 - t.height;
            OCR_CHAR* c = makeChar(x, top, x + 15, top + t.height - 1, t.code);
            c->nType = t.type;
            *tail = c;
            tail = &c->lpNext;
            x += 20;
        }
        // This is the line's own character height. The pass compares it with the sub-block's
        // nCharSize to scale the threshold.
        l->nPresentHigh = charHeight;
        l->coord = OCR_COORDINATE{0, 10, x, 50};
        return l;
    }
    // The sub-block takes over the line, so subblock_free on the result ends the use of both.
    static OCR_SUBBLOCK* withThreshold(OCR_LINE* l, int threshold, int charHeight = 30)
    {
        OCR_SUBBLOCK* s = subBlock({l}, 7);
        s->cap_threshold = threshold;
        s->nCharSize = charHeight;
        return s;
    }
    static std::vector<int> firstCodes(const OCR_LINE* l)
    {
        std::vector<int> out;
        for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
            out.push_back(c->Code[0]);
        return out;
    }
};

// The threshold is the mean of a capital and a small height. Without references the sub-block's 40
// and its half give 30. Nine capitals of 30 put the small height at two thirds, 20, and nine small
// letters of 20 put the capital height at three halves, 30; both give 25.
TEST_F(CapitalLetters, SubBlockThresholdFromReferenceLetters)
{
    struct Case {
        const char* what;
        int capitals, smalls; // 'A' 30 high, 'e' 20 high
        int threshold;
    } const cases[] = {
        {"no references: char_height and its half", 0, 0, (40 + 20) / 2},
        {"2 capitals, 3 small (8 or fewer)", 2, 3, (40 + 20) / 2},
        {"3 capitals, 2 small", 3, 2, (30 + 20) / 2},
        {"9 capitals, no small: two thirds", 9, 0, (30 + 20) / 2},
        {"9 small, 2 capitals: three halves", 2, 9, (30 + 20) / 2},
        {"both measured", 5, 5, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Letter> letters;
        for (int i = 0; i < c.capitals; ++i)
            letters.push_back({-'A', 30});
        for (int i = 0; i < c.smalls; ++i)
            letters.push_back({-'e', 20});
        // The sub-block height is 40 while the capitals are 30 high, so a fallback to it shows up
        // as 30 instead of 25.
        OCR_SUBBLOCK* s = withThreshold(line(letters), 0, 40);
        EXPECT_EQ(calculate_capital_height(s), c.threshold);
        subblock_free(s);
    }
    EXPECT_EQ(calculate_capital_height(nullptr), 0);
}

// The threshold itself still counts as small: at 25, 'c' of height 26 becomes 'C' but 'S' of
// height 25 becomes 's'. A low zero is read as 'o', while a tall one stays a zero. A line height
// of 60 against 30 raises the threshold to 50, so 30 is small and 51 is a capital.
TEST_F(CapitalLetters, CaseBySize)
{
    struct Case {
        int code, height, lineHeight, subBlockHeight, out;
    } const cases[] = {
        {-'o', 30, 30, 30, -'O'}, {-'O', 20, 30, 30, -'o'}, {-'0', 20, 30, 30, -'o'}, {-'0', 30, 30, 30, -'0'},
        {-'c', 26, 30, 30, -'C'}, {-'S', 25, 30, 30, -'s'}, {-'u', 30, 30, 30, -'U'}, {-'V', 20, 30, 30, -'v'},
        {-'w', 30, 30, 30, -'W'}, {-'Z', 20, 30, 30, -'z'}, {-'x', 30, 30, 30, -'x'}, {500, 30, 30, 30, 500},
        // A line twice the sub-block's height doubles the threshold.
        {-'o', 30, 60, 30, -'o'}, {-'o', 51, 60, 30, -'O'},
        // No sub-block height: the ratio is 100.
        {-'o', 30, 60, 0, -'O'},
        // A line never measured is left as it is.
        {-'o', 30, 0, 30, -'o'}, {-'O', 20, 0, 30, -'O'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.code << " " << c.height << " " << c.lineHeight << " " << c.subBlockHeight);
        // The 'x' behind the tested letter keeps it from being the last of the line, where an 'o'
        // on its own would be turned into the ideographic full stop.
        OCR_LINE* l = line({{c.code, c.height}, {-'x', 20}}, OCR_DIR_VERTICAL, c.lineHeight);
        OCR_SUBBLOCK* s = withThreshold(l, 25, c.subBlockHeight);
        EXPECT_EQ(process_capital_english_per_sblk(s, DUDO_CODEPAGE_GB), 1);
        EXPECT_EQ(l->lpChar->Code[0], c.out);
        subblock_free(s);
    }
    EXPECT_EQ(process_capital_english_per_sblk(nullptr, 0), 1);
}

TEST_F(CapitalLetters, PositionAgainstNeighboursAndDoubleStrokes)
{
    // The brackets are compared as patched indices, the form in which the pass meets and writes
    // them, not as the classes -11 to -14.
    const int open = IndexPatch(DUDO_CODEPAGE_GB, -11), whiteOpen = IndexPatch(DUDO_CODEPAGE_GB, -13);
    const int close = IndexPatch(DUDO_CODEPAGE_GB, -12), whiteClose = IndexPatch(DUDO_CODEPAGE_GB, -14);
    // Threshold 25: an 'n' 21 high on the baseline gives the reference 41 - 25 = 16.
    struct Case {
        // With the reference at row 16, a 'p' whose top is 20 stays small and one whose top is 12
        // becomes 'P'. The reference letter may stand up to two places away on either side; at
        // three places the letter keeps its reading. For 'r' the same comparison separates the
        // letter from an opening bracket.
        const char* what;
        std::vector<Letter> letters;
        int index;
        int out;
    } const cases[] = {
        {"p at x-height", {{-'n', 21}, {-'p', 21, 4, 20}}, 1, -'p'},
        {"p above the reference", {{-'n', 21}, {-'p', 29, 4, 12}}, 1, -'P'},
        {"P at x-height", {{-'P', 21, 4, 20}, {-'n', 21}}, 0, -'p'},
        {"reference two places away", {{-'P', 21, 4, 20}, {500, 30, 1}, {-'n', 21}}, 0, -'p'},
        {"no reference within two places", {{-'P', 21, 4, 20}, {500, 30, 1}, {500, 30, 1}, {-'n', 21}}, 0, -'P'},
        {"last without reference", {{-'n', 21}, {500, 30, 1}, {500, 30, 1}, {-'p', 29, 4, 12}}, 3, -'p'},
        {"r at x-height", {{-'n', 21}, {-'r', 21, 4, 20}}, 1, -'r'},
        {"r high becomes a bracket", {{-'n', 21}, {-'r', 21, 4, 10}}, 1, open},
        {"bracket low becomes r", {{-'n', 21}, {open, 21, 4, 20}}, 1, -'r'},
        {"white bracket low becomes r", {{-'n', 21}, {whiteOpen, 21, 4, 20}}, 1, -'r'},
        {"bracket high stays", {{-'n', 21}, {open, 21, 4, 10}}, 1, open},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_LINE* l = line(c.letters);
        OCR_SUBBLOCK* s = withThreshold(l, 25);
        process_capital_english_per_sblk(s, DUDO_CODEPAGE_GB);
        EXPECT_EQ(firstCodes(l)[static_cast<size_t>(c.index)], c.out);
        subblock_free(s);
    }

    // Double strokes show as many runs for the height. At height 20, 40 runs make an 'r' a white
    // bracket and 30 do not, while 31 are enough for a bracket. Type 10 and a height of zero are
    // left alone.
    struct Strokes {
        const char* what;
        int code, runs, height, type, out;
    } const strokes[] = {
        {"r of double strokes", -'r', 40, 20, 4, whiteOpen},
        {"r of single strokes", -'r', 30, 20, 4, -'r'},
        {"bracket", open, 31, 20, 1, whiteOpen},
        {"J", -'J', 40, 20, 4, whiteClose},
        {"closing bracket", close, 40, 20, 1, whiteClose},
        {"Latin-engine character", -'J', 40, 20, 10, -'J'},
        {"zero height", -'J', 40, 0, 4, -'J'},
    };
    for (const Strokes& c : strokes) {
        SCOPED_TRACE(c.what);
        // Placed high and alone: no reference decides it first.
        OCR_LINE* l = line({{c.code, 21, c.type, 5}});
        // Overrides the height used with the run count, apart from the box, which stays 21 rows
        // high.
        l->lpChar->nHeight = c.height;
        // A single component covering the character's box carries the run count.
        l->lpChar->lpCpnt = makeCpnt(0, 5, 15, 25);
        l->lpChar->lpCpnt->nRun = c.runs;
        OCR_SUBBLOCK* s = withThreshold(l, 25);
        process_capital_english_per_sblk(s, DUDO_CODEPAGE_GB);
        EXPECT_EQ(l->lpChar->Code[0], c.out);
        subblock_free(s);
    }
}

// Neighbours decide between 'I' and 'l', and the readings not chosen stay behind as candidates,
// three in all. An 'o' ending the line becomes -1, the ideographic full stop, unless the character
// before it is Latin by its type: an 'a' of type 4 protects it, the same 'a' of type 1 does not.
TEST_F(CapitalLetters, IAgainstLAndTheFinalO)
{
    struct Case {
        const char* what;
        std::vector<Letter> letters;
        int index;
        // All three slots are compared even when the count is 1, so unused slots must still be 0.
        std::vector<int> codes; // first three codes after
        int count;
    } const cases[] = {
        {"l between capitals", {{-'A', 30}, {-'l', 30}, {-'B', 30}}, 1, {-'I', -'l', -'1'}, 3},
        {"I between small letters", {{-'a', 20}, {-'I', 30}, {-'b', 30}}, 1, {-'l', -'I', -'1'}, 3},
        {"l alone", {{-'l', 30}}, 0, {-'l', 0, 0}, 1},
        {"I among ideographs", {{500, 30, 1}, {-'I', 30}, {501, 30, 1}}, 1, {-'I', 0, 0}, 1},
        {"Latin-engine l", {{-'A', 30}, {-'l', 30, 10}, {-'B', 30}}, 1, {-'l', 0, 0}, 1},
        {"o after an ideograph", {{500, 30, 1}, {-'o', 20}}, 1, {-1, 0, 0}, 1},
        {"o after a Latin letter", {{-'a', 20, 4}, {-'o', 20}}, 1, {-'o', 0, 0}, 1},
        {"o alone", {{-'o', 20}}, 0, {-1, 0, 0}, 1},
        {"o after a Latin-engine symbol", {{-'.', 5, 10}, {-'o', 20}}, 1, {-'o', 0, 0}, 1},
        {"o after a Chinese-typed letter", {{-'a', 20, 1}, {-'o', 20}}, 1, {-1, 0, 0}, 1},
    };
    // Both rules must give the same result in horizontal and vertical lines.
    for (int direction : {OCR_DIR_HORIZONTAL, OCR_DIR_VERTICAL})
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << " " << direction);
            OCR_LINE* l = line(c.letters, direction);
            OCR_SUBBLOCK* s = withThreshold(l, 25);
            process_capital_english_per_sblk(s, DUDO_CODEPAGE_BIG5);
            OCR_CHAR* ch = l->lpChar;
            for (int i = 0; i < c.index; ++i)
                ch = ch->lpNext;
            EXPECT_EQ(std::vector<int>(ch->Code, ch->Code + 3), c.codes);
            EXPECT_EQ(ch->nCandidate, c.count);
            subblock_free(s);
        }
}

// A table block takes one threshold from all its sub-blocks. Three of height 30 give two thirds,
// 20; with 15 capitals as references it is (30 + 20) / 2 = 25. Heights with no common peak, or
// only 0 and 250, give 0.
TEST_F(CapitalLetters, TableBlockThreshold)
{
    struct Case {
        const char* what;
        std::vector<int> heights; // char_height of each sub-block (one 100 x 40 line each)
        int capitals;             // 'A' 30 high in the first sub-block
        int threshold;
    } const cases[] = {
        {"one height, few references: two thirds of it", {30, 30, 30}, 0, 20},
        {"one height, 15 references", {30, 30}, 15, 25},
        {"spread heights: no single peak", {10, 50, 90, 130, 170}, 0, 0},
        {"no lines measured", {0, 250}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_BLOCK* b = block({}, true);
        // Sub-blocks are appended through the address of the last link, which keeps them in the
        // order of the row.
        OCR_SUBBLOCK** tail = &b->lpSubBlock;
        bool first = true;
        for (int h : c.heights) {
            std::vector<Letter> letters;
            // Only the first sub-block gets letters; the lines of the others are empty and
            // contribute by their size and height alone.
            if (first)
                letters.assign(static_cast<size_t>(c.capitals), Letter{-'A', 30});
            first = false;
            OCR_LINE* l = line(letters);
            // Replaces the box made by line(), whose width depends on the number of letters, so
            // that every sub-block's line has the same size.
            l->coord = OCR_COORDINATE{0, 0, 99, 39};
            OCR_SUBBLOCK* s = withThreshold(l, 0, h);
            *tail = s;
            tail = &s->lpNext;
        }
        EXPECT_EQ(calculate_capital_height_per_table_blk(b), c.threshold);
        block_free(b);
    }
    EXPECT_EQ(calculate_capital_height_per_table_blk(nullptr), 0);
    // A missing character counts as not English, so a null neighbour can be passed without a
    // check.
    EXPECT_EQ(not_a_english_char(nullptr), 1);
}

} // namespace
