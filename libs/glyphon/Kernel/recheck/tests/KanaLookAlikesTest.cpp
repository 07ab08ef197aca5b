/*
 * Builds single characters and three-character lines by hand, runs the kana passes on them, and
 * compares the candidate lists that come out. The early tests call the passes directly with a null
 * page image and decide by components, neighbours or width. The later ones put a fake kana
 * recogniser behind the engine table, which answers from kanaAnswer and logs its requests in
 * kanaClassSets. Those two globals are shared between test and reader, so each case sets them
 * before the call. The passes depend on nDudoLanguage, which both fixtures set to 2 and some tests
 * change to 1 to show that readings then stay.
 */
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/recheck/tests/RecheckPage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rechecktest::PageTest;

// JIS kana and kanji indexes used below.
constexpr int kTa = 142, kDa = 143, kHa = 158, kBa = 159, kPa = 160, kU = 117, kSmallU = 116, kRa = 267;
constexpr int kSo = 223, kNo = 240, kTsu = 230, kKatakanaA = 196, kKatakanaI = 198, kHiraganaA = 113, kHiraganaI = 115;
constexpr int kKou = 1125, kRo = 271, kGa = 123, kParticleNo = 157, kKanji = 2000;

class KanaLookAlikes : public PageTest {
protected:
    void SetUp() override
    {
        // The language is set after the base set-up, so this value is the one the test body sees.
        PageTest::SetUp();
        nDudoLanguage = 2;
    }
    // A 30 x 30 character read as code (second candidate 4000) with the
    // given components.
    static OCR_CHAR* glyph(int code, std::vector<OCR_COORDINATE> parts = {}, int left = 0)
    {
        OCR_CHAR* c = makeChar(left, 0, left + 29, 29, code);
        // The 4000 is a tracer: it belongs to no kana family used here, so its place in the list
        // afterwards shows how far the old candidates were pushed back.
        c->Code[1] = 4000;
        c->nCandidate = 2;
        c->nType = 11;
        seg_component** tail = &c->lpCpnt;
        // Parts are given relative to the character's left edge but with page rows, which agree
        // because the character's top is 0.
        for (const OCR_COORDINATE& r : parts) {
            *tail = makeCpnt(left + r.left, r.top, left + r.right, r.bottom);
            (*tail)->nRun = r.bottom - r.top + 1;
            tail = &(*tail)->lpNext;
        }
        return c;
    }
    // Copies n slots whatever nCandidate says, so callers can look at codes past the count; the
    // tables choose n by the length of the expected list.
    static std::vector<int> leading(const OCR_CHAR* c, size_t n) { return std::vector<int>(c->Code, c->Code + n); }
    // A sub-block of one line reading the codes, 40 px apart.
    static OCR_SUBBLOCK* text(std::initializer_list<int> codes)
    {
        // The line starts empty and the characters are chained on afterwards, 30 wide at a step of
        // 40, so three of them cover 0-29, 40-69 and 80-109 with gaps of 10.
        OCR_LINE* l = makeLine({});
        OCR_CHAR** tail = &l->lpChar;
        int x = 0;
        for (int code : codes) {
            *tail = glyph(code, {}, x);
            tail = &(*tail)->lpNext;
            x += 40;
        }
        return subBlock({l});
    }
};

TEST_F(KanaLookAlikes, VoicedMarksFromTheUpperRightCorner)
{
    const OCR_COORDINATE body{2, 10, 12, 28};
    // Two marks 3 wide and 5 high, right of the body and wholly above its top row 10, so they lie
    // in the upper right corner of the 30 x 30 box.
    const OCR_COORDINATE dot1{20, 1, 22, 5}, dot2{25, 1, 27, 5};
    // The expected codes show the family put in front of the old list. Ta with four parts gets ta,
    // da before its own ta and 4000, giving {ta, da, ta, 4000}; ha with two marks gets ba, pa, ha
    // and its old ha comes fourth. A repeated code is therefore expected, not an accident.
    struct Case {
        const char* what;
        int code;
        std::vector<OCR_COORDINATE> parts;
        std::vector<int> codes;
        int fixed;
    } const cases[] = {
        {"ta with four components stays ta", kTa, {body, body, body, body}, {kTa, kDa, kTa, 4000}, 1},
        {"ta with five components is da", kTa, {body, body, body, body, body}, {kDa, kTa, kTa, 4000}, 0},
        {"ha with two corner marks reads ba", kHa, {body, dot1, dot2}, {kBa, kPa, kHa, kHa}, 0},
        {"ba with two thin corner marks is settled", kBa, {body, dot1, dot2}, {kBa, kPa, kHa, kBa}, 1},
        {"ha with none keeps its reading", kHa, {body}, {kHa, kHa, kBa, kPa}, 1},
        {"ka row: one mark is voiced", 205, {body, dot1}, {206, 205, 205, 4000}, 0},
        {"small ka, no mark: ka first behind it", 279, {body}, {279, 205, 206, 4000}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_CHAR* ch = glyph(c.code, c.parts);
        EXPECT_EQ(Distinguish_Similar_KANA_Set(nullptr, ch, 0), 1);
        EXPECT_EQ(leading(ch, c.codes.size()), c.codes);
        EXPECT_EQ(ch->fixed_mark, c.fixed);
    }
}

TEST_F(KanaLookAlikes, StrokeCounts)
{
    // The same rectangle is used for every part, so only the number of components differs between
    // the cases, not their position.
    const OCR_COORDINATE stroke{5, 5, 8, 25};
    // So, no and tsu are one group: the winner and the other two go in front and the old first
    // reading lands fourth. For ni as one part, the old list {237, 4000, 0} gives {4000, 0, 237,
    // 237}, so the empty third slot moves up to second place.
    struct Case {
        const char* what;
        int code, components;
        std::vector<int> codes;
    } const cases[] = {
        {"one stroke: no", kSo, 1, {kNo, kSo, kTsu, kSo}},
        {"two: so", kTsu, 2, {kSo, kTsu, kNo, kTsu}},
        {"six-part so keeps its reading", kSo, 6, {kSo, 4000}},
        {"ni as one part: the old second and third go first", 237, 1, {4000, 0, 237, 237}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_CHAR* ch = glyph(c.code, std::vector<OCR_COORDINATE>(c.components, stroke));
        Distinguish_Fuzzy_KANA(ch);
        EXPECT_EQ(leading(ch, c.codes.size()), c.codes);
    }
}

TEST_F(KanaLookAlikes, NeighboursDecide)
{
    struct Case {
        const char* what;
        // The list's backing array lives as long as the cases array because it is initialised in
        // place there; a Case copied out of this scope would be left pointing at dead storage.
        std::initializer_list<int> line;
        int (*pass)(OCR_SUBBLOCK*);
        // Both values are for the middle character. In this table fixed_mark becomes 1 only where
        // kou is turned into ro; swaps between hiragana and katakana leave it 0.
        int first, fixed;
    } const cases[] = {
        {"u between hiragana", {kHiraganaA, kRa, kHiraganaI}, CheckSimilarGanaAndKanaPerSblk, kU, 0},
        {"u between katakana", {kKatakanaA, kU, kKatakanaI}, CheckSimilarGanaAndKanaPerSblk, kRa, 0},
        {"u after a kanji before katakana", {kKanji, kSmallU, kKatakanaA}, CheckSimilarGanaAndKanaPerSblk, kSmallU, 0},
        {"he between katakana", {kKatakanaA, 167, kKatakanaI}, CheckSimilarGanaAndKanaPerSblk, 250, 0},
        {"kou between katakana", {kKatakanaA, kKou, kKatakanaI}, DistinctionSimilarKanjiAndKataKana, kRo, 1},
        {"kou between ga and no", {kGa, kKou, kParticleNo}, DistinctionSimilarKanjiAndKataKana, kKou, 0},
        {"kou after a particle, before katakana", {kGa, kKou, kKatakanaI}, DistinctionSimilarKanjiAndKataKana, kRo, 1},
        {"kou between kanji", {kKanji, kKou, kKanji}, DistinctionSimilarKanjiAndKataKana, kKou, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_SUBBLOCK* s = text(c.line);
        c.pass(s);
        const OCR_CHAR* middle = s->lpLine->lpChar->lpNext;
        EXPECT_EQ(middle->Code[0], c.first);
        EXPECT_EQ(middle->fixed_mark, c.fixed);
        subblock_free(s);
    }
}

TEST_F(KanaLookAlikes, LongVowelSmallKanaAndOtherPages)
{
    OCR_SUBBLOCK* s = text({kKatakanaA, kKanji});
    // Only the second character is retyped; the katakana in front keeps the nType of 11 that glyph
    // gave it.
    s->lpLine->lpChar->lpNext->nType = 3;
    process_line_after_kana_per_sblk(s);
    EXPECT_EQ(s->lpLine->lpChar->lpNext->Code[0], 6657) << "a bar read as Latin after kana is the long vowel";
    subblock_free(s);

    // A kana of 15 pixels is never re-read.
    OCR_CHAR* tiny = makeChar(0, 0, 14, 29, kHiraganaA);
    OCR_LINE* line = makeLine({tiny});
    // Columns 0 to 14 make a width of 15, although the height is 30. The answer is still 1, so 1
    // does not mean that something was re-read.
    EXPECT_EQ(re_recognize_KANA_character(line, nullptr), 1);
    EXPECT_EQ(tiny->Code[0], kHiraganaA);
    EXPECT_EQ(tiny->nCandidate, 1);

    // Other code pages: nothing changes.
    nDudoLanguage = 1;
    OCR_SUBBLOCK* gb = text({kKatakanaA, kU, kKatakanaI});
    OCR_BLOCK* b = block({gb});
    EXPECT_EQ(CheckSimilarGanaAndKana(b), 0);
    // This pass answers 1 even on the other language, so the return value proves nothing here and
    // the codes have to be checked below.
    EXPECT_EQ(process_similar_kana_per_sblk(nullptr, gb), 1);
    EXPECT_EQ(re_recognize_KANA_character(gb->lpLine, nullptr), 0);
    EXPECT_EQ(Distinguish_Similar_KANA_Set(nullptr, gb->lpLine->lpChar, 0), 0);
    // The same line turns u into ra when the language is 2, as the neighbour table shows, so an
    // unchanged u proves that the language test took effect.
    EXPECT_EQ(gb->lpLine->lpChar->lpNext->Code[0], kU);
    EXPECT_EQ(gb->lpLine->lpChar->lpNext->Code[1], 4000);
    block_free(b);
}

} // namespace

namespace {

TEST_F(KanaLookAlikes, StrokesStandingInVerticalLines)
{
    // Latin characters are negative ASCII codes, so -'1' is the digit one. With a height of 30, a
    // width of 6 counts as narrow and 10 does not; the limit lies somewhere between.
    struct Case {
        const char* what;
        int code, width;
        int vertical;
        int first;
    } const cases[] = {
        {"a narrow kanji reads as a stroke", 1125, 6, 1, -'1'},
        {"a narrow l stays", -'l', 6, 1, -'l'},
        {"not narrow enough", 1125, 10, 1, 1125},
        {"horizontal lines are not looked at", 1125, 6, 0, 1125},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_CHAR* ch = makeChar(0, 0, c.width - 1, 29, c.code);
        Distinguish_Similar_KANA_Set(nullptr, ch, c.vertical);
        EXPECT_EQ(ch->Code[0], c.first);
    }
}

// The kana re-read of a JIS line: the kana classifier (a stand-in answering
// kanaAnswer, noting the class sets it is asked with) reads kana and what
// may be kana again, and its answer goes first.
int kanaAnswer = 0;
std::vector<int> kanaClassSets;
// Overwrites only Code[0]. Where a test finds the old reading in second place, the calling pass
// has put it there, not this reader.
int kanaReader(OCR_CHAR_IMAGE*, OCR_CHAR* ch, int classSet, int)
{
    kanaClassSets.push_back(classSet);
    ch->Code[0] = kanaAnswer;
    return 1;
}

class KanaReread : public rechecktest::EnginePageTest {
protected:
    void useEngines(RECOG_ENGINES& engines) override { engines.Recognize_kana = kanaReader; }
    void SetUp() override
    {
        EnginePageTest::SetUp();
        nDudoLanguage = 2;
        // The log is a global and outlives a test, so it is emptied here as well as before each
        // case.
        kanaClassSets.clear();
    }
};

TEST_F(KanaReread, KanaAndWhatMayBeKanaAreReadAgain)
{
    constexpr int kKanji2 = 2000, kStop = -1, kA = -'A';
    // An empty classSets means the reader must not be called at all. The letter before a mark
    // shows two stages: a request with 11 first, then one with 15 only if the first answer was
    // kana; an answer of -64 stops after the first and the letter stays.
    struct Case {
        const char* what;
        int before, code, after, size, answer;
        std::vector<int> codes;
        std::vector<int> classSets;
    } const cases[] = {
        {"a kana between kanji", kKanji2, kTa, kKanji2, 30, kDa, {kDa, kTa}, {11}},
        {"a letter between kana-like marks", kStop, kA, kStop, 30, kKatakanaA, {kKatakanaA, kA}, {15}},
        {"a letter between kanji", kKanji2, kA, kKanji2, 30, kKatakanaA, {kA, 4000}, {}},
        {"a letter before a mark, the probe rejects", kKanji2, kA, kStop, 30, -64, {kA, 4000}, {11}},
        {"a letter before a mark, the probe reads kana", kKanji2, kA, kStop, 30, kKatakanaA, {kKatakanaA, kA}, {11, 15}},
        {"15 px or less is left alone", kKanji2, kTa, kKanji2, 15, kDa, {kTa, 4000}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kanaAnswer = c.answer;
        kanaClassSets.clear();
        kerneltest::BinaryPage page(200, 40);
        page.fill(0, 0, 150, 29);
        auto make = [](int code, int left, int size) {
            OCR_CHAR* ch = makeChar(left, 0, left + size - 1, size - 1, code);
            ch->Code[1] = 4000;
            ch->Code[2] = 4001; // a kanji's list holds no kana
            ch->nCandidate = 2;
            // Only the mark code -1 gets type 2; the letter under test is type 1 like the kanji,
            // so it is its code that tells it apart.
            ch->nType = code == -1 ? 2 : 1;
            return ch;
        };
        OCR_CHAR* mid = make(c.code, 40, c.size);
        // Clears the 4001 that make put behind the two counted candidates, so the middle
        // character's list ends after 4000.
        mid->Code[2] = 0;
        OCR_LINE* l = makeLine({make(c.before, 0, 30), mid, make(c.after, 80, 30)});
        EXPECT_EQ(re_recognize_KANA_character(l, &page.image), 1);
        EXPECT_EQ(std::vector<int>(mid->Code, mid->Code + 2), c.codes);
        EXPECT_EQ(kanaClassSets, c.classSets);
        line_free(l);
    }
    nDudoLanguage = 1;
    OCR_LINE* l = makeLine({makeChar(0, 0, 29, 29, kTa)});
    EXPECT_EQ(re_recognize_KANA_character(l, nullptr), 0) << "other code pages are left alone";
    line_free(l);
}

} // namespace
