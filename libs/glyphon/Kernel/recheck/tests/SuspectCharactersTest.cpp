/*
 * Checks the second look at doubtful characters: by size and position
 * (RecheckSuspensiveCharacterByGeometry), by neighbour lists and a second classifier
 * (RecheckSuspensiveCharacterByNeighborhood), and the look-alike tables. The recognisers are
 * replaced by functions that answer from file-level variables, which a test sets before each call
 * and whose counters show which reader was asked. In most cases the expected result is a whole
 * candidate list, because new readings go in front, a marker code follows and the old readings
 * move down.
 */
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/recheck/tests/RecheckPage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rechecktest::EnginePageTest;

// What the stand-ins answer: the symbol reader's code, the pure T-feature
// reader's two codes, the first code of the lists after a previous and
// before a next character (0: an empty list).
int symbolAnswer = 0, symbolCalls = 0;
// The engine table holds plain function pointers, so answers and counters have to live outside the
// fixture. SetUp clears them for each test, but not between the cases of one test.
int pureFirst = 0, pureSecond = 0, suspectCharactersPureCalls = 0;
int afterPrevious = 0, beforeNext = 0;

// Writes the first code alone and leaves the candidate count as it is.
int suspectCharactersSymbolReader(OCR_PAGE_IMAGE*, OCR_CHAR* ch)
{
    ++symbolCalls;
    ch->Code[0] = symbolAnswer;
    return 1;
}
// Besides answering, it checks that the caller has set recog_method to 1 before asking.
int suspectCharactersPureReader(OCR_PAGE_IMAGE*, OCR_CHAR* ch)
{
    ++suspectCharactersPureCalls;
    EXPECT_EQ(ch->recog_method, 1);
    ch->Code[0] = pureFirst;
    ch->Code[1] = pureSecond;
    return 1;
}
int32_t relation(const OCR_CHAR* previous, const OCR_CHAR*, OCR_CHAR*, OCR_PAGE_IMAGE*, int32_t* count, int16_t** list,
                 int)
{
    // A previous character selects the left list and null selects the right one. The code is
    // written into the caller's array and has to fit 16 bits; an answer of 0 gives a count of 0
    // and leaves the array alone.
    const int code = previous ? afterPrevious : beforeNext;
    *count = code ? 1 : 0;
    if (code)
        (*list)[0] = static_cast<int16_t>(code);
    return 1;
}

class SuspectCharacters : public EnginePageTest {
protected:
    void useEngines(RECOG_ENGINES& engines) override
    {
        engines.recognize_symbol_character = suspectCharactersSymbolReader;
        engines.recognize_chinese_character_by_pure_Tfeat = suspectCharactersPureReader;
        engines.GetRelationFromNeighborhood = relation;
        engines.recognize_chinese_character = nullptr;
        engines.BeSlashCharacter = nullptr;
        engines.recognize_english_character = nullptr;
    }
    void SetUp() override
    {
        EnginePageTest::SetUp();
        symbolAnswer = symbolCalls = pureFirst = pureSecond = suspectCharactersPureCalls = afterPrevious = beforeNext =
            0;
    }
    static OCR_CHAR* glyph(int left, int top, int right, int bottom, int code, int type, bool isSuspect)
    {
        OCR_CHAR* c = makeChar(left, top, right, bottom, code);
        // The second reading, 4000, shows in the results whether old candidates were kept, moved
        // or brought to the front.
        c->Code[1] = 4000;
        c->nCandidate = 2;
        c->nType = type;
        c->cMark = 16;
        set_attribute(OCR_ATTR_DOUBTFUL, c->attri, isSuspect ? 1 : 0);
        return c;
    }
    // The averages are fixed at 30 px with a gap of 4 and marked valid, so the limits in the cases
    // can be worked out from these numbers.
    static OCR_SUBBLOCK* withSizes(OCR_LINE* l, int direction)
    {
        OCR_SUBBLOCK* s = subBlock({l}, 119, 1, direction);
        s->nCharSize = 30;
        s->AvgPara.avg_width = s->AvgPara.avg_height = 30;
        s->AvgPara.avg_gap = 4;
        s->AvgPara.valid = 1;
        return s;
    }
    // The first n codes (the candidate count is left as it was).
    static std::vector<int> leading(const OCR_CHAR* c, size_t n) { return std::vector<int>(c->Code, c->Code + n); }
};

TEST_F(SuspectCharacters, SmallMarksByTheSymbolReader)
{
    // An accepted mark gets the symbol, then -36 (the code of '$'), then its old readings: 600,
    // 4000 becomes -11, -36, 600, 4000. Against an average of 30, a settled ideograph of 4 px is
    // replaced and one of 13 px is not, while a suspect is taken at 10 px. An 'L' is looked at
    // even when settled; an 'a' is not.
    struct Case {
        const char* what;
        int width, height, code, type;
        bool isSuspect;
        int answer;
        std::vector<int> codes;
        int newType, fixed;
    } const cases[] = {
        {"small suspect read as a corner bracket", 10, 10, 600, 1, true, -11, {-11, -36, 600, 4000}, 2, 1},
        {"tiny ideograph becomes the symbol", 4, 4, 600, 1, false, -1, {-1, -36, 600, 4000}, 2, 0},
        {"small but not small enough keeps its code", 13, 13, 600, 1, false, -1, {600, 4000}, 1, 0},
        {"an 'L' between ideographs is a bracket", 10, 10, -'L', 3, false, -12, {-12, -36, -'L', 4000}, 2, 1},
        {"a settled Latin letter is no mark", 10, 10, -'a', 3, false, -12, {-'a', 4000}, 3, 0},
        {"not small", 20, 20, 600, 1, false, -11, {600, 4000}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        symbolAnswer = c.answer;
        // Right and bottom edges belong to the box, hence the - 1: a width of 10 from 40 ends at
        // 49.
        OCR_CHAR* mark = glyph(40, 0, 40 + c.width - 1, c.height - 1, c.code, c.type, c.isSuspect);
        OCR_LINE* l = makeLine({glyph(0, 0, 29, 29, 700, 1, false), mark, glyph(60, 0, 89, 29, 701, 1, false)});
        OCR_SUBBLOCK* s = withSizes(l, OCR_DIR_HORIZONTAL);
        EXPECT_EQ(RecheckSuspensiveCharacterByGeometry(s, nullptr, 1, 1), 1);
        // Compares as many codes as the case lists, since the stored candidate count need not
        // match them.
        EXPECT_EQ(leading(mark, c.codes.size()), c.codes);
        EXPECT_EQ(mark->nType, c.newType);
        EXPECT_EQ(mark->fixed_mark, c.fixed);
        subblock_free(s);
    }
}

TEST_F(SuspectCharacters, VerticalDotsFlatStrokesAndRejectsRunInMode0)
{
    // Two dots one above the other, then a flat stroke between ideographs,
    // then a settled reject with a second reading.
    struct Case {
        const char* what;
        int secondDotTop;
        int count;
    } const cases[] = {{"dots close together become a colon", 12, 5}, {"dots 2 x avg_height apart stay two", 54, 6}};
    // With the second dot at 12 the pair spans 18 px and is merged. At 54 it ends at 59, so the
    // pair spans 60 px, twice the average height, and stays two characters. The line has six
    // characters, so a merge leaves five.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_CHAR* dot = glyph(10, 0, 15, 5, -1, 2, false);
        OCR_CHAR* ideo = glyph(0, 70, 29, 99, 700, 1, false);
        OCR_CHAR* stroke = glyph(0, 105, 29, 108, 2000, 1, false);
        // The stroke is 30 px wide and 4 px high, rows 105 to 108; nHeight is set by hand to agree
        // with the box.
        stroke->nHeight = 4;
        OCR_CHAR* reject = glyph(0, 145, 29, 174, -64, 1, false);
        // Replaces the mark of 16 that glyph sets. The first code is -64, so the second reading,
        // 4000, is expected to take its place.
        reject->cMark = 32;
        OCR_LINE* l = makeLine({dot, glyph(10, c.secondDotTop, 15, c.secondDotTop + 5, -8, 2, false), ideo, stroke,
                                glyph(0, 110, 29, 139, 701, 1, false), reject},
                               OCR_DIR_VERTICAL);
        OCR_SUBBLOCK* s = withSizes(l, OCR_DIR_VERTICAL);
        EXPECT_EQ(RecheckSuspensiveCharacterByGeometry(s, nullptr, 1, 0), 1);
        EXPECT_EQ(count(l->lpChar), c.count);
        // The first dot's record survives the merge and carries exactly the two readings ':' and
        // ';'.
        if (c.count == 5)
            EXPECT_EQ(codes(dot), (std::vector<int>{-':', -';'}));
        else
            EXPECT_EQ(dot->Code[0], -1);
        EXPECT_EQ(stroke->Code[0], -7) << "flat between ideographs: one";
        EXPECT_EQ(reject->Code[0], 4000);
        EXPECT_EQ(symbolCalls, 0) << "mode 0 re-reads no marks";
        subblock_free(s);
    }
}

TEST_F(SuspectCharacters, FlatStrokesByTheirNeighbours)
{
    // The same stroke is read by the kind of both neighbours: '1' among digits, 'I' among
    // capitals, 'l' among small letters. A '0' before a digit gives -7, the code also used between
    // ideographs, unless the '0' is rotated, which makes it count as a digit. Neighbours of
    // different kinds leave the code at 2000.
    struct Case {
        const char* what;
        int before, after;
        bool rotated;
        int result;
    } const cases[] = {
        {"digits", -'3', -'7', false, -'1'},    {"capitals", -'A', -'B', false, -'I'},
        {"small letters", -'a', -'b', false, -'l'}, {"zero and digit", -'0', -'5', false, -7},
        {"zero, lying digit", -'0', -'5', true, -'1'}, {"mixed", -'a', -'5', false, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_CHAR* p = glyph(0, 0, 29, 29, c.before, 3, false);
        p->rotated = c.rotated ? 1 : 0;
        OCR_CHAR* stroke = glyph(0, 35, 29, 38, 2000, 1, false);
        stroke->nHeight = 4;
        OCR_LINE* l = makeLine({p, stroke, glyph(0, 45, 29, 74, c.after, 3, false)}, OCR_DIR_VERTICAL);
        OCR_SUBBLOCK* s = withSizes(l, OCR_DIR_VERTICAL);
        RecheckSuspensiveCharacterByGeometry(s, nullptr, 1, 0);
        EXPECT_EQ(stroke->Code[0], c.result);
        subblock_free(s);
    }
}

TEST_F(SuspectCharacters, NeighboursAndTheSecondClassifier)
{
    const int ro = IndexPatch(2, 271); // katakana ro
    // The negative code after the new readings tells which rule applied: '%' (-37) for a pure T
    // reading, '\' (-92) for one that matches the left list, '&' (-38) and '$' (-36) for the
    // neighbour lists alone. In the KSC case the readings are 601 and 777; the left list has 777,
    // so it moves to the front. When the reading equals the old code, '^' (-94) follows, 600 is
    // not repeated and recheck_mark stays 0.
    struct Case {
        const char* what;
        char language;
        int code, type;
        int left, right;   // first codes of the neighbour lists
        int pure0, pure1;  // the pure T-feature reading
        std::vector<int> codes;
        int mark, pureCalls;
    } const cases[] = {
        {"GB suspect re-read by pure T", 1, 600, 1, 0, 0, 601, 602, {601, 602, -37, 600, 4000}, 1, 1},
        {"Big5 suspect: no look-alike, re-read", 0, 600, 1, 0, 0, 601, 602, {601, 602, -37, 600, 4000}, 1, 1},
        {"KSC: the second reading is the left list's", 3, 600, 1, 777, 0, 601, 777, {777, 601, -92, 600, 4000}, 1, 1},
        {"equal pure T reading gets ^", 1, 600, 1, 0, 0, 600, 605, {600, 605, -94, 4000}, 0, 1},
        {"JIS ro after kou's left list gets &", 2, ro, 11, 1125, 0, 0, 0, {1125, -38, ro, 4000}, 1, 0},
        {"JIS ro, both lists kou: $", 2, ro, 11, 1125, 1125, 0, 0, {1125, -36, ro, 4000}, 1, 0},
        {"JIS small and full forms agree: no change", 2, 6913, 1, 6912, 6912, 6913, 0, {6913, 4000}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        afterPrevious = c.left;
        beforeNext = c.right;
        pureFirst = c.pure0;
        pureSecond = c.pure1;
        // Reset for each case, because SetUp runs once for the whole table.
        suspectCharactersPureCalls = 0;
        OCR_CHAR* suspectChar = glyph(40, 0, 69, 29, c.code, c.type, true);
        OCR_LINE* l = makeLine({glyph(0, 0, 29, 29, 700, 1, false), suspectChar, glyph(80, 0, 109, 29, 701, 1, false)});
        OCR_SUBBLOCK* s = withSizes(l, OCR_DIR_HORIZONTAL);
        EXPECT_EQ(RecheckSuspensiveCharacterByNeighborhood(s, nullptr, c.language), 1);
        EXPECT_EQ(leading(suspectChar, c.codes.size()), c.codes);
        EXPECT_EQ(suspectChar->recheck_mark, c.mark);
        EXPECT_EQ(suspectCharactersPureCalls, c.pureCalls);
        subblock_free(s);
    }
}

TEST_F(SuspectCharacters, LookAlikeTables)
{
    int similar = -1;
    EXPECT_EQ(GetSimilarCode(2, 1125, &similar), 1);
    EXPECT_EQ(similar, 7082);
    // The return value is 1 with or without a look-alike, so a caller has to preset `similar` and
    // see whether it changed.
    similar = -1;
    EXPECT_EQ(GetSimilarCode(1, 1125, &similar), 1);
    EXPECT_EQ(similar, -1) << "only JIS has look-alikes";
    EXPECT_EQ(BeTheSameCategory(2, 7084, 7083), 1);
    EXPECT_EQ(BeTheSameCategory(1, 7084, 7083), 0);
    // Equal codes are of one category even where the language has no table entry for them.
    EXPECT_EQ(BeTheSameCategory(1, 5, 5), 1);

    OCR_CHAR* ka = makeChar(0, 0, 9, 9, IndexPatch(2, 279));
    ka->nType = 11;
    EXPECT_EQ(MayBeWrongAnswer(ka, 2, &similar), 0) << "not suspect";
    set_attribute(OCR_ATTR_DOUBTFUL, ka->attri, 1);
    EXPECT_EQ(MayBeWrongAnswer(ka, 2, &similar), 1);
    EXPECT_EQ(similar, 3147);
    // Unlike GetSimilarCode, a refusal here overwrites `similar` with 0.
    EXPECT_EQ(MayBeWrongAnswer(ka, 1, &similar), 0);
    EXPECT_EQ(similar, 0);
}

int slashAnswer = 0, suspectCharactersLatinAnswer = 64;
int slashTest(OCR_PAGE_IMAGE*, OCR_CHAR*) { return slashAnswer; }
// The answer is a positive character code, stored negated in the candidate list; 64 stands for no
// reading.
int suspectCharactersLatinReader(OCR_PAGE_IMAGE*, OCR_CHAR*, int, int) { return suspectCharactersLatinAnswer; }

// A suspect ideograph of full size that the slash test accepts becomes '/';
// a narrow ideograph standing apart from both neighbours (more than one and
// a half average gaps) takes the Latin reader's answer first.
TEST_F(SuspectCharacters, SlashesAndLoneNarrowIdeographs)
{
    engines_.BeSlashCharacter = slashTest;
    engines_.recognize_english_character = suspectCharactersLatinReader;
    // The table is installed again after the two slots have been filled.
    recog_set_engines(&engines_);
    // The average gap is 4, so the limit is 6. A gap of 10 puts the edges 11 apart, which is
    // enough; a gap of 5 puts them exactly 6 apart, which is not. A slash changes the type to 0,
    // while a Latin reading leaves it at 1.
    struct Case {
        const char* what;
        int width;
        bool isSuspect;
        int slash, latin, gap;
        std::vector<int> codes;
        int newType;
    } const cases[] = {
        {"suspect ideograph the slash test accepts", 30, true, 1, 64, 10, {-'/', -'$', 600, 4000}, 0},
        {"the slash test refuses", 30, true, 0, 64, 10, {600, 4000}, 1},
        {"a settled ideograph is not tested", 30, false, 1, 64, 10, {600, 4000}, 1},
        {"narrow ideograph standing apart", 10, false, 0, 'l', 10, {-'l', -'$', 600, 4000}, 1},
        {"narrow, its neighbours at the limit", 10, false, 0, 'l', 5, {600, 4000}, 1},
        {"the Latin reader finds nothing", 10, false, 0, 64, 10, {600, 4000}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slashAnswer = c.slash;
        suspectCharactersLatinAnswer = c.latin;
        // `gap` blank columns between the boxes: edges gap + 1 apart.
        const int left = 30 + c.gap;
        OCR_CHAR* mark = glyph(left, 0, left + c.width - 1, 29, 600, 1, c.isSuspect);
        // For a width of 10 and a gap of 10 the mark covers 40 to 49 and the next character starts
        // at 60, so both sides are 11 apart.
        const int next = left + c.width + c.gap;
        OCR_LINE* l = makeLine({glyph(0, 0, 29, 29, 700, 1, false), mark, glyph(next, 0, next + 29, 29, 701, 1, false)});
        OCR_SUBBLOCK* s = withSizes(l, OCR_DIR_HORIZONTAL);
        EXPECT_EQ(RecheckSuspensiveCharacterByGeometry(s, nullptr, 1, 1), 1);
        EXPECT_EQ(leading(mark, c.codes.size()), c.codes);
        EXPECT_EQ(mark->nType, c.newType);
        subblock_free(s);
    }
}

} // namespace
