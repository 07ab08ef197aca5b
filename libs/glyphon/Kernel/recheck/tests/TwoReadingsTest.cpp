/*
 * Checks how two readings of the same text, the kernel's (C) and the Latin engine's (E), are
 * weighed against each other and how the better parts of one are put into the other. A reading is
 * an array of WORK_CHAR records; `link` is an index into the other array, and flags and class_
 * carry the verdicts from step to step. The weighing tests work on hand-made records, nearly all
 * without a character behind them. The repair tests tie records to real character lists through
 * char_, because there the list itself is changed.
 */
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/recheck/TwoReadings.h"
#include "libs/glyphon/Kernel/recheck/tests/RecheckPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rechecktest::PageTest;

// A record of a reading: its code, a 20-px box at `left`, flags, link, class.
WORK_CHAR rec(int code, int left, uint32_t flags = 0, int link = -1, int cls = 2)
{
    WORK_CHAR r{};
    r.code = code;
    // The ASCII form is derived from the code, so the two agree in every record made here.
    r.ascii = GetValidAsciiCode(code);
    r.rect[0] = left;
    r.rect[1] = 0;
    r.rect[2] = left + 19;
    r.rect[3] = 19;
    r.flags = flags;
    r.link = static_cast<int16_t>(link);
    r.class_ = static_cast<int8_t>(cls);
    // The record belongs to no word; tests with words describe them in a separate WORK_WORD.
    r.word_no = -1;
    return r;
}
// Latin codes are stored negated: L('a') is -97. The cast to unsigned char keeps a character above
// 127 from turning positive.
constexpr int L(char c) { return -static_cast<unsigned char>(c); }

// ---------------------------------------------------------------------------
// Weighing the readings.

TEST(TwoReadingsWeighing, PureChineseRuleByItsLimits)
{
    const uint32_t firm = WCF_CJK_FIRM;
    struct Case {
        const char* what;
        std::vector<WORK_CHAR> c;
        int pure;
    };
    // Letters are limited by number, digits by share. Four letters among 14 records, under 29 %,
    // are already too many, while four digits among 13 (30.8 %) pass and four among 12 (33.3 %) do
    // not. Five firm ideographs are enough alone, but not as 5 of 11 records when six symbols
    // stand beside them.
    const std::vector<Case> cases = {
        {"five settled ideographs", {rec(900, 0, firm), rec(901, 20, firm), rec(902, 40, firm), rec(903, 60, firm), rec(904, 80, firm)}, 1},
        {"four counted are too few", {rec(900, 0, firm), rec(901, 20, firm), rec(902, 40, firm), rec(903, 60, firm)}, 0},
        {"four letters", {rec(900, 0, firm), rec(L('a'), 20), rec(L('b'), 40), rec(L('c'), 60), rec(L('d'), 80), rec(901, 100, firm), rec(902, 120, firm), rec(903, 140, firm), rec(904, 160, firm), rec(905, 180, firm), rec(906, 200, firm), rec(907, 220, firm), rec(908, 240, firm), rec(909, 260, firm)}, 0},
        {"digits at 30 %", {rec(900, 0, firm), rec(L('1'), 20), rec(L('2'), 40), rec(L('3'), 60), rec(L('4'), 80), rec(901, 100, firm), rec(902, 120, firm), rec(903, 140, firm), rec(904, 160, firm), rec(905, 180, firm), rec(906, 200, firm), rec(907, 220, firm), rec(908, 240, firm)}, 1},
        {"digits at 33 %", {rec(900, 0, firm), rec(L('1'), 20), rec(L('2'), 40), rec(L('3'), 60), rec(L('4'), 80), rec(901, 100, firm), rec(902, 120, firm), rec(903, 140, firm), rec(904, 160, firm), rec(905, 180, firm), rec(906, 200, firm), rec(907, 220, firm)}, 0},
        {"ideographs nobody settled", {rec(900, 0), rec(901, 20), rec(902, 40), rec(903, 60), rec(904, 80)}, 0},
        {"symbols are not counted", {rec(900, 0, firm), rec(901, 20, firm), rec(902, 40, firm), rec(903, 60, firm), rec(904, 80, firm), rec(-1, 100, WCF_SYMBOL), rec(-1, 120, WCF_SYMBOL), rec(-1, 140, WCF_SYMBOL), rec(-1, 160, WCF_SYMBOL), rec(-1, 180, WCF_SYMBOL), rec(-1, 200, WCF_SYMBOL)}, 0},
    };
    // Each case is copied because the function takes a pointer to records it may write to.
    for (auto c : cases)
        EXPECT_EQ(BePureChineseSubBlock(c.c.data(), static_cast<int>(c.c.size())), c.pure) << c.what;
    EXPECT_EQ(BePureChineseSubBlock(nullptr, 5), 0);
}

// A short word is confirmed as a whole: each letter must equal the kernel's character or belong to
// its family, and one that fails leaves the whole word unmarked. Mere friends, such as 'r' on -11,
// are not enough here.
TEST(TwoReadingsWeighing, ShortWordsAgreeByFamilyAndLineCharactersNeedNoVote)
{
    struct Case {
        const char* what;
        std::vector<int> eCodes;
        std::vector<int> cCodes;
        bool english;
    };
    const std::vector<Case> cases = {
        {"'O' on the ideographic full stop, 'l' on a full-width colon", {L('O'), L('l')}, {-1, -5}, true},
        {"equal codes", {L('a'), L('b')}, {L('a'), L('b')}, true},
        {"'S' on a '5'", {L('S')}, {L('5')}, true},
        {"one letter disagrees", {L('O'), L('x')}, {-1, L('y')}, false},
        {"friends do not count for words", {L('r')}, {-11}, false},
    };
    for (const auto& c : cases) {
        std::vector<WORK_CHAR> E, C;
        for (size_t i = 0; i < c.eCodes.size(); ++i) {
            // Record i of one reading lies on record i of the other, with the same box and with
            // links both ways.
            E.push_back(rec(c.eCodes[i], 20 * static_cast<int>(i), 0, static_cast<int>(i)));
            C.push_back(rec(c.cCodes[i], 20 * static_cast<int>(i), 0, static_cast<int>(i)));
        }
        WORK_WORD w{};
        w.first = 0;
        // `last` is the index of the last letter itself, not one past it.
        w.last = static_cast<int16_t>(E.size() - 1);
        EXPECT_EQ(DoubleCheckShortWordByChineseResult(E.data(), static_cast<int>(E.size()), &w, 1, C.data(),
                                                      static_cast<int>(C.size())),
                  1);
        for (const auto& r : E)
            EXPECT_EQ((r.flags & (WCF_ENGLISH | WCF_AGREED)) == (WCF_ENGLISH | WCF_AGREED), c.english) << c.what;
    }

    // A wide hyphen matching a component is English without a vote; a
    // narrow one is not a line character.
    WORK_CHAR wide = rec(L('-'), 0, WCF_CPNT_MATCH);
    // This makes the hyphen 20 px wide and 4 px high, five to one. The narrow copy is 16 by 4,
    // four to one, and is refused; the loose copy keeps the shape but lacks the component match.
    wide.rect[3] = wide.rect[1] + 3;
    WORK_CHAR narrow = wide;
    narrow.rect[2] = narrow.rect[0] + 15;
    WORK_CHAR loose = wide;
    loose.flags = 0;
    EXPECT_EQ(BeLineCharacter(&wide), 1);
    EXPECT_EQ(BeLineCharacter(&narrow), 0);
    EXPECT_EQ(BeLineCharacter(&loose), 0);
}

TEST(TwoReadingsWeighing, LatinOnConfidentIdeographsIsRejectedUnlessTheKernelReadingIsWeak)
{
    // Strong kernel reading: 20 settled ideographs; E has three letters lying on two of them.
    std::vector<WORK_CHAR> C;
    for (int i = 0; i < 20; ++i)
        C.push_back(rec(900 + i, 20 * i, WCF_UNMARKED));
    // 'a' and 'b' share the first ideograph and 'c' lies on the second. With all 20 kernel records
    // settled, the three letters are rejected.
    std::vector<WORK_CHAR> E = {rec(L('a'), 0, 0, 0), rec(L('b'), 10, 0, 0), rec(L('c'), 20, 0, 1)};
    ASSERT_EQ(TaggingEnglishResultByChineseResult(C.data(), 20, E.data(), 3), 1);
    for (const auto& r : E)
        EXPECT_TRUE(r.flags & WCF_REJECTED);

    // Weak reading (mostly Latin, few records): the stretch on two ideographs is let through.
    std::vector<WORK_CHAR> weakC = {rec(900, 0, WCF_UNMARKED), rec(L('x'), 20), rec(L('y'), 40), rec(L('z'), 60),
                                    rec(901, 80, WCF_UNMARKED), rec(L('w'), 100), rec(L('v'), 120), rec(L('u'), 140)};
    // Here six of the eight kernel records are Latin. 'a' and 'b' lie on one ideograph, 'c' on
    // another and 'd' on a Latin record, so the stretch covers two ideographs and passes.
    std::vector<WORK_CHAR> weakE = {rec(L('a'), 0, 0, 0), rec(L('b'), 10, 0, 0), rec(L('c'), 80, 0, 4),
                                    rec(L('d'), 100, 0, 5)};
    ASSERT_EQ(TaggingEnglishResultByChineseResult(weakC.data(), 8, weakE.data(), 4), 1);
    for (const auto& r : weakE)
        EXPECT_FALSE(r.flags & WCF_REJECTED);

    // Three rejected in a row on three ideographs stay rejected even when weak.
    std::vector<WORK_CHAR> three = {rec(900, 0, WCF_UNMARKED), rec(901, 20, WCF_UNMARKED), rec(902, 40, WCF_UNMARKED),
                                    rec(L('x'), 60), rec(L('y'), 80), rec(L('z'), 100), rec(L('w'), 120),
                                    rec(L('v'), 140), rec(L('u'), 160), rec(L('t'), 180)};
    // The kernel reading is again mostly Latin, seven letters to three ideographs, but now each
    // Latin record has an ideograph of its own.
    std::vector<WORK_CHAR> threeE = {rec(L('a'), 0, 0, 0), rec(L('b'), 20, 0, 1), rec(L('c'), 40, 0, 2)};
    ASSERT_EQ(TaggingEnglishResultByChineseResult(three.data(), 10, threeE.data(), 3), 1);
    for (const auto& r : threeE)
        EXPECT_TRUE(r.flags & WCF_REJECTED);
}

TEST(TwoReadingsWeighing, ClassesAndScores)
{
    // 'A-B' between blanks: the hyphen between two sure letters becomes sure;
    // a leading '(' needs only the sure letter after it.
    std::vector<WORK_CHAR> E = {rec(-32, 0),
                                rec(L('('), 20),
                                rec(L('A'), 40, WCF_DICT_WORD | WCF_ENGLISH),
                                rec(L('-'), 60),
                                rec(L('B'), 80, WCF_AGREED | WCF_ENGLISH),
                                rec(-32, 100),
                                rec(L('-'), 120),
                                rec(L('c'), 140, WCF_TRIGRAM_OK),
                                rec(L('d'), 160, WCF_DICT_WORD | WCF_REJECTED),
                                rec(L('e'), 180, WCF_AGREED)};
    // Must run before the scoring further down, which reads the class_ values set here.
    ASSERT_EQ(AnalyseEnglishResult(E.data(), static_cast<int>(E.size())), 1);
    std::string classes;
    for (const auto& r : E)
        classes += static_cast<char>('0' + r.class_);
    // One digit for each record, from 0 (rejected) to 4 (sure Latin). The second hyphen has a
    // blank on its left and stays 2. Rejection outweighs the dictionary: 'd' has both flags and
    // gets 0. WCF_AGREED alone gives 'e' a 3; together with WCF_ENGLISH it gives 'B' a 4.
    EXPECT_EQ(classes, "2444422303");

    std::vector<WORK_CHAR> C = {rec(900, 0, WCF_UNMARKED), rec(901, 20, WCF_LOW_DISTANCE), rec(902, 40),
                                rec(L('a'), 60, WCF_DICT_WORD), rec(L('b'), 80, WCF_TRIGRAM_OK), rec(-32, 100),
                                rec(-1, 120, WCF_SYMBOL)};
    ASSERT_EQ(AnalyseChineseResult(C.data(), static_cast<int>(C.size())), 1);
    classes.clear();
    for (const auto& r : C)
        classes += static_cast<char>('0' + r.class_);
    // On the kernel side, 0 is a settled ideograph, 1 one with a low distance and 2 an open case.
    // A dictionary word is enough for a 4 here, even without WCF_ENGLISH.
    EXPECT_EQ(classes, "0124322");

    // Points come from the distance to class 2: for English a 4 counts 2 and a 3 counts 1, for
    // Chinese a 0 counts 2 and a 1 counts 1. Blanks and symbols stay out of the English count.
    int chinese = -1, english = -1;
    ASSERT_EQ(GetAttributeOfRecognitionResult(C.data(), static_cast<int>(C.size()), E.data(),
                                              static_cast<int>(E.size()), &chinese, &english),
              1);
    // E: 8 counted records, sum 2+2+2+2+0+1+0+1 = 10 -> 1000/16.
    EXPECT_EQ(english, 62);
    // C: 6 counted, 3 double-byte, sum 3 -> 300 / (6 + sqrt 3 = 1).
    EXPECT_EQ(chinese, 42);

    // No double-byte code: chinese 0; no counted Latin record: english 0.
    std::vector<WORK_CHAR> latinOnly = {rec(L('a'), 0), rec(-32, 20)};
    std::vector<WORK_CHAR> blanks = {rec(-32, 0), rec(-1, 20, WCF_SYMBOL)};
    // Both outputs still hold 62 and 42 from above, so the zeros prove that they are written.
    ASSERT_EQ(GetAttributeOfRecognitionResult(latinOnly.data(), 2, blanks.data(), 2, &chinese, &english), 1);
    EXPECT_EQ(chinese, 0);
    EXPECT_EQ(english, 0);
    int untouched = 7;
    // Without records the call still returns 1 but leaves the output alone, and a null output
    // pointer is accepted.
    EXPECT_EQ(GetAttributeOfRecognitionResult(nullptr, 0, nullptr, 0, &untouched, nullptr), 1);
    EXPECT_EQ(untouched, 7);
}

TEST(TwoReadingsWeighing, LonelyCharactersNeighboursAndLongWords)
{
    constexpr uint32_t kAgreed = WCF_ENGLISH | WCF_AGREED;
    // 'c' on '(' agrees as a friend; 'r' on a corner bracket would too, but
    // a Chinese symbol never confirms; 'x' between two confirmed records joins
    // them; 'q' has no confirmed neighbour.
    std::vector<WORK_CHAR> C = {rec(-32, 0), rec(L('('), 20), rec(-11, 40), rec(3000, 60, WCF_UNMARKED),
                                rec(3001, 80, WCF_UNMARKED), rec(-32, 100)};
    // 'x' has no character, so the first step passes it over and its confirmation comes from 'a'
    // and 'b' on its two sides. 'q' has WCF_ENGLISH on its left alone, and that does not confirm
    // it.
    std::vector<WORK_CHAR> E = {rec(-32, 0),         rec(L('c'), 20, 0, 1), rec(L('r'), 40, 0, 2),
                                rec(L('a'), 60, WCF_ENGLISH), rec(L('x'), 70), rec(L('b'), 80, WCF_ENGLISH),
                                rec(L('q'), 90, 0, 4), rec(L('z'), 95, 0, 4)};
    OCR_CHAR latinChar{}; // the first step asks only records that have a character
    for (int i : {1, 2, 6, 7})
        E[i].char_ = &latinChar;
    // There are no words here, so each record is judged by itself; the count passed is 0.
    WORK_WORD none{};
    ASSERT_EQ(DoubleCheckLonelyCharacter(E.data(), 8, &none, 0, C.data(), 6, nullptr), 1);
    EXPECT_EQ(E[1].flags & kAgreed, kAgreed) << "friends agree";
    EXPECT_EQ(E[2].flags & kAgreed, 0u) << "not on a Chinese symbol";
    EXPECT_EQ(E[4].flags & kAgreed, kAgreed) << "between confirmed neighbours";
    EXPECT_EQ(E[6].flags & kAgreed, 0u);

    // A lone CJK character between blanks covered by matching Latin pieces.
    std::vector<WORK_CHAR> lone = {rec(-32, 0), rec(3000, 20), rec(-32, 40)};
    // Both pieces link to the one ideograph and match its components. The marks go both ways: the
    // ideograph becomes Latin-like and the pieces are confirmed.
    std::vector<WORK_CHAR> pieces = {rec(L('i'), 20, WCF_CPNT_MATCH | WCF_LATIN_LIKE, 1),
                                     rec(L('t'), 30, WCF_CPNT_MATCH | WCF_LATIN_LIKE, 1)};
    ASSERT_EQ(DoubleCheckLonelyCharacter(pieces.data(), 2, &none, 0, lone.data(), 3, nullptr), 1);
    EXPECT_TRUE(lone[1].flags & WCF_LATIN_LIKE);
    EXPECT_EQ(pieces[0].flags & kAgreed, kAgreed);
    EXPECT_EQ(pieces[1].flags & kAgreed, kAgreed);

    // Confident CJK under a Latin record: one record by any mark, a span of
    // several only by the firm ones.
    std::vector<WORK_CHAR> under = {rec(-32, 0), rec(3000, 20, WCF_CHINGLISH), rec(3001, 40), rec(-32, 60)};
    WORK_CHAR narrow = rec(L('l'), 22);
    // Columns 22 to 30 lie within the first ideograph, 20 to 39. The 'm' covers 25 to 44 and so
    // touches the second one too, which turns the question into one about a span.
    narrow.rect[2] = 30;
    WORK_CHAR wide = rec(L('m'), 25);
    EXPECT_EQ(BeFoundAnotherChinese(&narrow, 1, under.data(), 4), 1);
    EXPECT_EQ(BeFoundAnotherChinese(&wide, 1, under.data(), 4), 0) << "a span of two ignores Chinglish";
    EXPECT_EQ(BeFoundAnotherChinese(&narrow, 0, under.data(), 4), 0) << "the buffer's ends are not asked";

    // A long word undoes the rejections on both sides.
    std::vector<WORK_CHAR> longE = {rec(L('a'), 0, WCF_LONG_WORD | WCF_REJECTED, 0)};
    // The kernel record loses its settled mark as well as its rejection and is marked English, so
    // later steps no longer take it for a confident ideograph.
    std::vector<WORK_CHAR> longC = {rec(3000, 0, WCF_UNMARKED | WCF_REJECTED)};
    ASSERT_EQ(DoubleCheckLongEnglishWord(longE.data(), 1, longC.data(), 1), 1);
    EXPECT_EQ(longE[0].flags & (WCF_DICT_WORD | WCF_ENGLISH | WCF_REJECTED), WCF_DICT_WORD | WCF_ENGLISH);
    EXPECT_EQ(longC[0].flags & (WCF_UNMARKED | WCF_REJECTED | WCF_ENGLISH), WCF_ENGLISH);
}

TEST(TwoReadingsWeighing, ClonesAndLinksByLargestOverlap)
{
    std::vector<WORK_CHAR> C = {rec(-32, 0), rec(900, 100), rec(901, 120)};
    // The ideograph at 100 to 119 shares 19 columns with 'a' (101 to 120) and 8 with 'b' (112 to
    // 131), so it links to 'a'. The one at 120 to 139 shares 1 with 'a' and 12 with 'b', so it
    // links to 'b'. 'c' touches neither and keeps -1.
    std::vector<WORK_CHAR> E = {rec(-32, 0), rec(L('a'), 101), rec(L('b'), 112), rec(L('c'), 300)};
    ASSERT_EQ(FindClones(C.data(), 3, E.data(), 4), 1);
    EXPECT_EQ(C[0].link, -1) << "blanks are not linked";
    EXPECT_EQ(C[1].link, 1);
    EXPECT_EQ(C[2].link, 2);
    EXPECT_EQ(E[3].link, -1);
    // The clone mark asks for nearly the same box: 'a' is off by one pixel and gets it, while 'b'
    // is linked without it.
    EXPECT_TRUE(C[1].flags & WCF_CLONE);
    EXPECT_TRUE(E[1].flags & WCF_CLONE);
    EXPECT_FALSE(E[2].flags & WCF_CLONE) << "offset by 8 pixels";
    EXPECT_FALSE(E[1].flags & WCF_CPNT_MATCH);

    // A Latin record matching a component of the character it lies on, by
    // the component's named page edges.
    seg_component part{};
    // The component has exactly the box of 'b', 112 to 131 and 0 to 19, and belongs to the
    // ideograph that 'b' is linked to.
    part.ox1 = 112;
    part.oy1 = 0;
    part.ox2 = 131;
    part.oy2 = 19;
    OCR_CHAR ideograph{};
    ideograph.lpCpnt = &part;
    C[2].char_ = &ideograph;
    ASSERT_EQ(FindClones(C.data(), 3, E.data(), 4), 1);
    EXPECT_TRUE(E[2].flags & WCF_CPNT_MATCH);
    EXPECT_FALSE(E[1].flags & WCF_CPNT_MATCH);
    EXPECT_EQ(FindClones(nullptr, 0, E.data(), 4), 0);
}

// ---------------------------------------------------------------------------
// Repair by confirmed regions, on real character lists.

class TwoReadingsRepair : public PageTest {
protected:
    // The line as text: ideographs '#', replaced characters left out.
    static std::string text(const OCR_LINE* l)
    {
        // Characters of type 8 are skipped, so the text can be read straight after a repair, while
        // replaced characters are still in the list.
        std::string s;
        for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
            if (c->nType != 8)
                s += c->Code[0] > 0 ? '#' : GetValidAsciiCode(c->Code[0]);
        return s;
    }
    // A line of characters (ideographs for positive codes) and their records.
    OCR_LINE* line(const std::vector<int>& codes, std::vector<WORK_CHAR>& buffer, int top = 0)
    {
        // Records point at the characters in the list, so a repair through the records shows in
        // the line. The buffer is appended to: a second call with the same buffer continues the
        // indexes, while the boxes start again at 0.
        OCR_LINE* l = makeLine({});
        OCR_CHAR** tail = &l->lpChar;
        int left = 0;
        for (int code : codes) {
            OCR_CHAR* c = makeChar(left, top, left + 19, top + 19, code);
            c->nType = code > 0 ? 1 : 0;
            *tail = c;
            tail = &c->lpNext;
            WORK_CHAR r = rec(code, left);
            r.char_ = c;
            buffer.push_back(r);
            left += 20;
        }
        return l;
    }
};

TEST_F(TwoReadingsRepair, ThreeLettersOnTwoIdeographsWithTheBlankAfter)
{
    std::vector<WORK_CHAR> C, E;
    OCR_LINE* kernel = line({900, 901, 902}, C);
    OCR_LINE* latin = line({L('a'), L('b'), L('c'), -32}, E);
    // 'a' and 'b' lie on the first ideograph and 'c' on the second; the blank has no link.
    E[0].link = 0;
    E[1].link = 0;
    E[2].link = 1;
    for (int i = 0; i < 3; ++i)
        E[i].class_ = 4; // a sure run too, but the word took its records
    C[0].link = 0;
    C[1].link = 2;
    WORK_WORD w{};
    w.first = 0;
    w.last = 2;
    w.english = 1;
    ASSERT_EQ(RepareChineseResult(E.data(), 4, &w, 1, C.data(), 3), 1);
    // Three letters replace two ideographs, the blank after the word comes along, and the third
    // ideograph stays.
    EXPECT_EQ(text(kernel), "abc #");
    EXPECT_EQ(kernel->lpChar->Code[1], 900) << "the ideograph's code moves down one place";
    EXPECT_EQ(C[1].char_, nullptr) << "the removed ideograph's record is cleared";
    EXPECT_TRUE(C[1].flags & WCF_TAKEN);
    EXPECT_TRUE(E[0].flags & WCF_TAKEN);
    OCR_SUBBLOCK* s = subBlock({kernel});
    // Takes the replaced characters out before the count is renewed: 'a', 'b', 'c', the blank and
    // one ideograph make 5.
    EXPECT_EQ(RemoveRedundantResult(s), 1);
    EXPECT_EQ(UpdateInformationInSubblock(s), 1);
    EXPECT_EQ(kernel->nCharCount, 5);
    (void)latin;
}

TEST_F(TwoReadingsRepair, HyphenatedWordGoesInAsTwoRegionsEachOnItsLine)
{
    // Both calls for a reading fill the same buffer, so the second kernel line starts at index 2
    // and the second Latin line at index 3.
    std::vector<WORK_CHAR> C, E;
    OCR_LINE* k1 = line({900, 901}, C);
    OCR_LINE* k2 = line({902}, C, 40);
    k1->lpNext = k2;
    line({L('E'), L('x'), L('-')}, E);
    line({L('l'), L('e')}, E, 40);
    // Ex- on the first line's ideographs, le on the second's.
    const int links[] = {0, 1, 1, 2, 2};
    for (int i = 0; i < 5; ++i)
        E[i].link = static_cast<int16_t>(links[i]);
    WORK_WORD w{};
    w.first = 0;
    w.last = 4;
    // The split is the index of the hyphen, the last record on the first line: 0 to 2 go into the
    // first line and 3 to 4 into the second.
    w.split = 2;
    w.spans_lines = 1;
    w.english = 1;
    ASSERT_EQ(RepareChineseResult(E.data(), 5, &w, 1, C.data(), 3), 1);
    EXPECT_EQ(text(k1), "Ex-");
    EXPECT_EQ(text(k2), "le");
}

TEST_F(TwoReadingsRepair, SureEnglishRunsByLengthAndVotes)
{
    struct Case {
        const char* what;
        int runLength;
        bool weakVotes;
        bool used;
    };
    // With a vote score of 23 a run of three is dropped and a run of four is used; with 24 three
    // are enough. Length and votes can thus make up for each other.
    const std::vector<Case> cases = {
        {"three weakly voted records are dropped", 3, true, false},
        {"a fourth makes the run long enough", 4, true, true},
        {"three with strong votes are used", 3, false, true},
    };
    for (const auto& c : cases) {
        std::vector<WORK_CHAR> C, E;
        std::vector<int> ideographs(static_cast<size_t>(c.runLength), 900);
        OCR_LINE* kernel = line(ideographs, C);
        std::vector<int> letters(static_cast<size_t>(c.runLength), L('x'));
        // The added '.' has class 2 and no link. It closes the run and must not show up in the
        // kernel line.
        letters.push_back(L('.'));
        line(letters, E);
        for (int i = 0; i < c.runLength; ++i) {
            E[i].class_ = 4;
            E[i].link = static_cast<int16_t>(i);
            E[i].flags = WCF_VOTED;
            E[i].vote_score = static_cast<int8_t>(c.weakVotes ? 23 : 24);
            C[i].link = static_cast<int16_t>(i);
        }
        E.back().class_ = 2; // ends the run
        // With no words passed in, the runs of class 4 are the sole reason for a replacement.
        WORK_WORD none{};
        ASSERT_EQ(RepareChineseResult(E.data(), static_cast<int>(E.size()), &none, 0, C.data(),
                                      static_cast<int>(C.size())),
                  1);
        EXPECT_EQ(text(kernel), c.used ? std::string(static_cast<size_t>(c.runLength), 'x')
                                       : std::string(static_cast<size_t>(c.runLength), '#'))
            << c.what;
    }
}

TEST_F(TwoReadingsRepair, SettledRunsGoBackIntoTheLatinReadingButNotALoneIdeograph)
{
    std::vector<WORK_CHAR> C, E;
    line({L('a'), 900, L('b'), 901, 902, L('c')}, C);
    OCR_LINE* latin = line({L('a'), L('X'), L('b'), L('Y'), L('Z'), L('c')}, E);
    // 900 at index 1 is a settled ideograph between two Latin letters, a run of one. 901 and 902
    // at indexes 3 and 4, classes 0 and 1, make a run of two.
    const int cls[] = {4, 0, 4, 0, 1, 4};
    for (int i = 0; i < 6; ++i) {
        C[i].class_ = static_cast<int8_t>(cls[i]);
        C[i].link = static_cast<int16_t>(i);
        E[i].link = static_cast<int16_t>(i);
        E[i].class_ = static_cast<int8_t>(cls[i] == 4 ? 4 : 2);
    }
    WORK_WORD none{};
    ASSERT_EQ(RepareEnglishResult(C.data(), 6, &none, 0, E.data(), 6), 1);
    // The single ideograph does not replace 'X', while the pair replaces 'Y' and 'Z'.
    EXPECT_EQ(text(latin), "aXb##c");

    // The region 4 to 9 runs past the six records. It is refused with 0, as a null buffer is.
    EXPECT_EQ(RepareResultByConfirmedRegion(C.data(), 6, E.data(), 6, 4, 9, 1), 0) << "out of range";
    EXPECT_EQ(RepareResultByConfirmedRegion(nullptr, 6, E.data(), 6, 0, 1, 1), 0);
}

} // namespace
