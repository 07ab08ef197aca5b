/*
 * Feeds small hand-built lines to the passes that correct look-alike readings (I, l and 1,
 * two-part marks, the yen sign, question marks, parentheses) and compares the candidate lists they
 * leave. The Latin and kana classifiers are stubs whose answers sit in file-level variables, so a
 * case sets the answer, builds its characters, runs one pass and then looks at Code. SetUp puts
 * those variables back before each test. Latin letters, digits and marks are given as negative
 * codes, ideographs and kana as positive ones.
 */
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/recheck/tests/RecheckPage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rechecktest::EnginePageTest;

// The Latin stub returns a positive character while Code holds the negated one, so an answer of
// 'l' shows up as -'l'. The default 64 is the value that the table of tall marks calls unreadable.
int latinAnswer = 64;
int lookAlikeFixupsLatinReader(OCR_PAGE_IMAGE*, OCR_CHAR*, int, int) { return latinAnswer; }
// The kana reader answers the byte set here (0: leaves the reading alone);
// it counts the characters it was shown.
int lookAlikeFixupsKanaAnswer = 0;
int kanaCalls = 0;
int lookAlikeFixupsKanaReader(OCR_CHAR_IMAGE*, OCR_CHAR* ch, int, int)
{
    ++kanaCalls;
    // Unlike the Latin stub, which returns its answer, this one negates it and writes it straight
    // into the character; the return value is 1 either way.
    if (lookAlikeFixupsKanaAnswer)
        ch->Code[0] = -lookAlikeFixupsKanaAnswer;
    return 1;
}

class LookAlikeFixups : public EnginePageTest {
protected:
    void useEngines(RECOG_ENGINES& engines) override
    {
        engines.recognize_english_character = lookAlikeFixupsLatinReader;
        engines.Recognize_kana = lookAlikeFixupsKanaReader;
    }
    void SetUp() override
    {
        EnginePageTest::SetUp();
        // File-level variables outlive a fixture, so without these resets an answer or a count
        // would carry over from the test before.
        latinAnswer = 64;
        lookAlikeFixupsKanaAnswer = 0;
        kanaCalls = 0;
    }
    static OCR_CHAR* glyph(int code, int width, int height, int left, int type = 1)
    {
        // Edges are inclusive, hence the - 1: width 54 at left 40 covers columns 40 to 93. The
        // second candidate 4000 is a filler that shows whether a pass moved, kept or replaced the
        // rest of the list.
        OCR_CHAR* c = makeChar(left, 0, left + width - 1, height - 1, code);
        c->Code[1] = 4000;
        c->nCandidate = 2;
        c->nType = type;
        c->cMark = 16;
        return c;
    }
    static std::vector<int> leading(const OCR_CHAR* c, size_t n) { return std::vector<int>(c->Code, c->Code + n); }
    // A horizontal sub-block of narrow characters (mixed Chinese and Latin).
    static OCR_SUBBLOCK* mixed(std::initializer_list<OCR_CHAR*> chars)
    {
        OCR_SUBBLOCK* s = subBlock({makeLine(chars)}, 0x47);
        // The averages are set by hand and need not match the characters: some cases put glyphs
        // 100 high into a sub-block that says 30.
        s->AvgPara.avg_width = 20;
        s->AvgPara.avg_height = 30;
        return s;
    }
};

TEST_F(LookAlikeFixups, IAndOneAmongIdeographs)
{
    nDudoLanguage = 1;
    struct Case {
        const char* what;
        // At 100 high the width is the percentage itself, so 54 and 55 test the limit for putting
        // 'I' first, and 65 and 66 the limit for adding 'I' and '1' at all.
        int width; // of 100 high
        std::vector<int> codes;
    } const cases[] = {
        {"54 %: I first", 54, {-'I', -'1', 850, 4000}},
        {"55 %: I and 1 behind", 55, {850, -'I', -'1', 4000}},
        {"65 %: I and 1 behind", 65, {850, -'I', -'1', 4000}},
        {"66 %: kept", 66, {850, 4000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_CHAR* i = glyph(850, c.width, 100, 40);
        OCR_BLOCK* b = block({mixed({glyph(700, 30, 100, 0), i})});
        process_error_reading_of_I(b);
        // Only as many codes as the case lists are compared. In the 55 % case 'I' and '1' slip in
        // behind 850, which moves the filler 4000 from second to fourth place.
        EXPECT_EQ(leading(i, c.codes.size()), c.codes);
        block_free(b);
    }

    struct Ell {
        const char* what;
        // Ink in the 4 x 30 box: 120 pixels fill it completely, 30 fill a quarter of it.
        int before, after, pixels;
        std::vector<int> codes;
    } const ells[] = {
        {"solid l between capitals", -'A', -'B', 120, {-'I', -'l', -'1'}},
        {"l between ideographs", 700, 701, 120, {-'1', -'l', -'I'}},
        {"thin l between capitals", -'A', -'B', 30, {-'l', 4000}},
    };
    for (const Ell& e : ells) {
        SCOPED_TRACE(e.what);
        OCR_CHAR* l = glyph(-'l', 4, 30, 40, 3);
        l->lpCpnt = makeCpnt(40, 0, 43, 29);
        // Overrides the component's pixel count, so the box stays the same while the solidity of
        // the stroke changes.
        l->lpCpnt->nPixel = e.pixels;
        OCR_BLOCK* b = block({mixed({glyph(e.before, 20, 30, 0), l, glyph(e.after, 20, 30, 60)})});
        process_error_reading_of_I(b);
        EXPECT_EQ(leading(l, e.codes.size()), e.codes);
        block_free(b);
    }
}

TEST_F(LookAlikeFixups, UnreadMarksAndLoneLetters)
{
    nDudoLanguage = 1;
    // Latin neighbours keep the re-read letters from the CJK classifier.
    struct Case {
        const char* what;
        // Height over width decides for the tall marks: 40 / 10 = 4 keeps the letter, 70 / 10 = 7
        // makes it a stroke written as -'1'. The field latin is the answer the stub gives.
        int width, height, latin;
        int first, type;
    } const cases[] = {
        {"three to six times taller: the letter", 10, 40, 'l', -'l', 4},
        {"taller than six: a vertical stroke", 10, 70, 'l', -'1', 3},
        {"unreadable tall mark: a vertical stroke", 10, 40, 64, -'1', 3},
        {"flat: a horizontal line", 40, 8, 'l', -7, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        latinAnswer = c.latin;
        OCR_CHAR* mark = glyph(-64, c.width, c.height, 40);
        // The neighbours are letters of type 4 that already have a reading, so the mark in the
        // middle, which starts as -64, is the one left to read.
        OCR_SUBBLOCK* s = mixed({glyph(-'a', 20, 30, 0, 4), mark, glyph(-'b', 20, 30, 100, 4)});
        recheck_pure_english_per_sblk(nullptr, s);
        EXPECT_EQ(mark->Code[0], c.first);
        EXPECT_EQ(mark->nType, c.type);
        // The sub-block was not put into a block, so it is freed on its own.
        subblock_free(s);
    }

    struct Lonely {
        const char* what;
        // A 0 in before or after means there is no neighbour and is passed on as a null pointer.
        int before, code, after, vertical;
        int lonely;
    } const lonely[] = {
        {"capital between ideographs", 700, -'A', 701, 0, 1},
        {"between a letter and an ideograph", -'a', -'A', 701, 0, 0},
        {"at a line's ends", 0, -'A', 0, 0, 1},
        {"bracket in horizontal text", 700, -'[', 701, 0, 0},
        {"bracket in vertical text", 700, -'[', 701, 1, 1},
        {"a digit is no letter", 700, -'1', 701, 0, 0},
    };
    for (const Lonely& l : lonely) {
        SCOPED_TRACE(l.what);
        OCR_CHAR* p = l.before ? glyph(l.before, 20, 20, 0) : nullptr;
        OCR_CHAR* n = l.after ? glyph(l.after, 20, 20, 60) : nullptr;
        // The characters are not linked into a line, so the neighbours count only through the
        // arguments.
        EXPECT_EQ(BeLonelyEnglish(p, glyph(l.code, 20, 20, 30), n, l.vertical), l.lonely);
    }

    // A long bar after kana on a JIS page.
    nDudoLanguage = 2;
    // 30 x 5 is six times as wide as high. The 20 x 8 bar further down is only 2.5 times as wide
    // and is refused.
    OCR_CHAR* bar = glyph(-'_', 30, 5, 30);
    EXPECT_EQ(BeLongToneAfterKana(glyph(113, 20, 20, 0), bar, 0), 1);
    EXPECT_EQ(BeLongToneAfterKana(glyph(1125, 20, 20, 0), bar, 0), 0) << "after a kanji";
    EXPECT_EQ(BeLongToneAfterKana(glyph(113, 20, 20, 0), glyph(-'_', 20, 8, 30), 0), 0) << "not long";
    // The same pair as in the first check: with nothing but the page language changed, the answer
    // turns to 0.
    nDudoLanguage = 1;
    EXPECT_EQ(BeLongToneAfterKana(glyph(113, 20, 20, 0), bar, 0), 0) << "JIS only";
}

TEST_F(LookAlikeFixups, StrokesByTheirTwoParts)
{
    struct Case {
        const char* what;
        // 11 against 10 is not enough for '!' to lead: the nearly equal pair reads ':' first and
        // has '!' as its second choice.
        int upper, lower; // heights
        std::vector<int> codes;
    } const cases[] = {
        {"long over short: !", 30, 8, {-'!', -':'}},
        {"a little longer: :", 11, 10, {-':', -'!'}},
        {"equal: : then ;", 10, 10, {-':', -';'}},
        {"short over long: ;", 8, 10, {-';', -':'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_CHAR* ch = glyph(-64, 6, 50, 0);
        // The upper part starts at row 0 and the lower one ends at row 40, so 30 over 8 covers
        // rows 0 to 29 and 33 to 40. As the lower part heads the list, a pass that went by list
        // order would take "long over short" for "short over long" and swap '!' and ';'.
        ch->lpCpnt = makeCpnt(0, 40 - c.lower + 1, 5, 40); // listed first but lower
        ch->lpCpnt->lpNext = makeCpnt(0, 0, 5, c.upper - 1);
        ReRecognizeVerLine(ch);
        EXPECT_EQ(leading(ch, 2), c.codes);
    }
}

TEST_F(LookAlikeFixups, YenBeforeADigitInJapaneseTables)
{
    struct Case {
        const char* what;
        uint8_t language;
        bool table;
        // A digit after the 'Y' is not enough by itself: in Y5ABC four of the five characters are
        // letters, and the 'Y' stays.
        std::vector<int> line;
        // Expected first code of the line: 6708 once the 'Y' has been taken for a yen sign,
        // otherwise the -'Y' it started with.
        int yen;
    } const cases[] = {
        {"Y before a digit", 2, true, {-'Y', -'5', -'0', -'0'}, 6708},
        {"Y, space, digit", 2, true, {-'Y', -' ', -'5', -'0'}, 6708},
        {"Y before a letter", 2, true, {-'Y', -'A', -'0', -'0'}, -'Y'},
        {"mostly letters", 2, true, {-'Y', -'5', -'A', -'B', -'C'}, -'Y'},
        {"not a table", 2, false, {-'Y', -'5', -'0', -'0'}, -'Y'},
        {"not JIS", 1, true, {-'Y', -'5', -'0', -'0'}, -'Y'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nDudoLanguage = c.language;
        OCR_LINE* l = makeLine({});
        // The line starts empty and grows through a pointer to its last link, because the number
        // of characters is known only at run time.
        OCR_CHAR** tail = &l->lpChar;
        int x = 0;
        for (int code : c.line) {
            *tail = glyph(code, 10, 20, x, 4);
            tail = &(*tail)->lpNext;
            // The characters are 10 wide, so a step of 12 leaves two blank columns between them.
            x += 12;
        }
        OCR_BLOCK* b = block({subBlock({l}, 0x47)}, c.table);
        process_En_in_table(b);
        EXPECT_EQ(l->lpChar->Code[0], c.yen);
        block_free(b);
    }
    // The result is more than yes or no and depends on the second argument: -'7' with 2 gives 2,
    // while -'I' gives 1 with 1 but 0 with 2.
    EXPECT_EQ(valid_digit(-'7', 2), 2);
    EXPECT_EQ(valid_digit(-'I', 2), 0);
    EXPECT_EQ(valid_digit(-'I', 1), 1);
    EXPECT_EQ(valid_digit(600, 3), 0);
}

} // namespace

namespace {

TEST_F(LookAlikeFixups, QuestionMarksAfterIdeographs)
{
    nDudoLanguage = 1;
    struct Case {
        const char* what;
        int previousType, type, code, latin;
        std::vector<int> codes;
    } const cases[] = {
        {"single byte after an ideograph read as ?", 1, 1, -'7', '?', {-'?', -'7'}},
        {"the Latin reader says otherwise", 1, 1, -'7', 'T', {-'7', 4000}},
        {"after a Latin letter", 4, 1, -'7', '?', {-'7', 4000}},
        {"an ideograph code", 1, 1, 700, '?', {700, 4000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        latinAnswer = c.latin;
        OCR_CHAR* mark = glyph(c.code, 20, 30, 40, c.type);
        // The ideograph and Latin cases differ only in the type of the character before; its code
        // stays 701. The pass therefore has to go by nType here.
        OCR_BLOCK* b = block({mixed({glyph(701, 30, 30, 0, c.previousType), mark})});
        recheck_parenthesis(nullptr, b);
        EXPECT_EQ(leading(mark, 2), c.codes);
        // The count stays 2 even when '?' goes first: -'7' moves to second place and the filler
        // 4000 drops out.
        EXPECT_EQ(mark->nCandidate, 2);
        block_free(b);
    }
}

// In vertical lines a one-part mark read as '=' or as one of the kana the
// parentheses are mistaken for is read again by the kana reader, which may
// put '(' or ')' first; a mark of two parts ends the walk of its line.
TEST_F(LookAlikeFixups, VerticalParenthesesByTheKanaReader)
{
    nDudoLanguage = 2;
    kerneltest::BinaryPage page(64, 200);
    struct Case {
        const char* what;
        int code, parts, answer;
        std::vector<int> codes; // of the mark, then of the '=' below it
        // Calls to the kana reader: 2 when both marks are asked, 1 when 700 is passed over and
        // only the '=' below is asked, 0 when the walk stops at the first mark.
        int calls;
    } const cases[] = {
        {"'=' read again as '('", -'=', 1, '(', {-'(', -'=', -'(', -'='}, 2},
        {"kana 134 read again as ')'", 134, 1, ')', {-')', 134, -')', -'='}, 2},
        {"the reader says otherwise", -'=', 1, 'x', {-'=', 4000, -'=', 4000}, 2},
        {"two parts end the line's walk", -'=', 2, '(', {-'=', 4000, -'=', 4000}, 0},
        {"another code is not asked", 700, 1, '(', {700, 4000, -'(', -'='}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lookAlikeFixupsKanaAnswer = c.answer;
        kanaCalls = 0;
        OCR_CHAR* mark = glyph(c.code, 12, 30, 20);
        // glyph() puts a character at row 0, so both sets of coordinates are moved to the rows
        // that are filled on the page.
        mark->ori_coord = mark->coord = OCR_COORDINATE{20, 10, 31, 39};
        // One part covers rows 10 to 39; two parts cover 10 to 22 and 27 to 39, with four empty
        // rows between them.
        mark->lpCpnt = makeCpnt(20, 10, 31, c.parts == 1 ? 39 : 22);
        if (c.parts == 2)
            mark->lpCpnt->lpNext = makeCpnt(20, 27, 31, 39);
        OCR_CHAR* below = glyph(-'=', 12, 30, 20);
        below->ori_coord = below->coord = OCR_COORDINATE{20, 60, 31, 89};
        below->lpCpnt = makeCpnt(20, 60, 31, 89);
        // The whole box is filled even for the mark of two parts, so the split exists only in the
        // component list.
        page.fill(20, 10, 31, 39);
        page.fill(20, 60, 31, 89);
        OCR_BLOCK* b = block({subBlock({makeLine({mark, below}, OCR_DIR_VERTICAL)}, 0x47, 1, OCR_DIR_VERTICAL)});
        recheck_parenthesis(&page.image, b);
        // The first two of the four listed codes belong to the mark, the last two to the '=' below
        // it.
        EXPECT_EQ(leading(mark, 2), std::vector<int>(c.codes.begin(), c.codes.begin() + 2));
        EXPECT_EQ(leading(below, 2), std::vector<int>(c.codes.begin() + 2, c.codes.end()));
        EXPECT_EQ(kanaCalls, c.calls);
        block_free(b);
    }
}

} // namespace
