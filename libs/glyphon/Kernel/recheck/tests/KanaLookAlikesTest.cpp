#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/api/KernelServices.h"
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
        PageTest::SetUp();
        nDudoLanguage = 2;
    }
    // A 30 x 30 character read as code (second candidate 4000) with the
    // given components.
    static OCR_CHAR* glyph(int code, std::vector<OCR_COORDINATE> parts = {}, int left = 0)
    {
        OCR_CHAR* c = makeChar(left, 0, left + 29, 29, code);
        c->Code[1] = 4000;
        c->nCandidate = 2;
        c->nType = 11;
        seg_component** tail = &c->lpCpnt;
        for (const OCR_COORDINATE& r : parts) {
            *tail = makeCpnt(left + r.left, r.top, left + r.right, r.bottom);
            (*tail)->nRun = r.bottom - r.top + 1;
            tail = &(*tail)->lpNext;
        }
        return c;
    }
    static std::vector<int> leading(const OCR_CHAR* c, size_t n) { return std::vector<int>(c->Code, c->Code + n); }
    // A sub-block of one line reading the codes, 40 px apart.
    static OCR_SUBBLOCK* text(std::initializer_list<int> codes)
    {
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
    const OCR_COORDINATE dot1{20, 1, 22, 5}, dot2{25, 1, 27, 5};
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
    const OCR_COORDINATE stroke{5, 5, 8, 25};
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
        std::initializer_list<int> line;
        int (*pass)(OCR_SUBBLOCK*);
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
    s->lpLine->lpChar->lpNext->nType = 3;
    process_line_after_kana_per_sblk(s);
    EXPECT_EQ(s->lpLine->lpChar->lpNext->Code[0], 6657) << "a bar read as Latin after kana is the long vowel";
    subblock_free(s);

    // A kana of 15 pixels is never re-read.
    OCR_CHAR* tiny = makeChar(0, 0, 14, 29, kHiraganaA);
    OCR_LINE* line = makeLine({tiny});
    EXPECT_EQ(re_recognize_KANA_character(line, nullptr), 1);
    EXPECT_EQ(tiny->Code[0], kHiraganaA);
    EXPECT_EQ(tiny->nCandidate, 1);

    // Other code pages: nothing changes.
    nDudoLanguage = 1;
    OCR_SUBBLOCK* gb = text({kKatakanaA, kU, kKatakanaI});
    OCR_BLOCK* b = block({gb});
    EXPECT_EQ(CheckSimilarGanaAndKana(b), 0);
    EXPECT_EQ(process_similar_kana_per_sblk(nullptr, gb), 1);
    EXPECT_EQ(re_recognize_KANA_character(gb->lpLine, nullptr), 0);
    EXPECT_EQ(Distinguish_Similar_KANA_Set(nullptr, gb->lpLine->lpChar, 0), 0);
    EXPECT_EQ(gb->lpLine->lpChar->lpNext->Code[0], kU);
    EXPECT_EQ(gb->lpLine->lpChar->lpNext->Code[1], 4000);
    block_free(b);
}

} // namespace

namespace {

TEST_F(KanaLookAlikes, StrokesStandingInVerticalLines)
{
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

} // namespace
