#include "libs/glyphon/Kernel/CodeConvert.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

enum { kBig5 = 0, kGb = 1, kSjis = 2, kKsc = 3 };

std::string tableFolder() { return suite::test::buildDir() + "/share/glyphon/"; }

// Every test starts with the converter opened on the installed tables and
// leaves it closed, so no table or code parameter leaks into the next test.
class KernelCodeConvert : public suite::test::SandboxTest {
protected:
    void SetUp() override
    {
        SetCodeParameter(kBig5, kBig5);
        init_code_converter();
        ASSERT_EQ(set_code_converte_path(tableFolder().c_str()), 1);
    }
    void TearDown() override
    {
        close_code_converter();
        SetCodeParameter(0, 0);
    }
};

uint16_t toCode(int codePage, int index)
{
    SetCodeParameter(codePage, codePage);
    return IndexToCode(index);
}

int toIndex(int codePage, uint16_t code)
{
    SetCodeParameter(codePage, codePage);
    return CodeToIndex(code);
}

// ---------------------------------------------------------------------------
// Index arithmetic

struct IndexCase {
    int codePage;
    uint16_t code;
    int index;
};

const IndexCase kIndexCases[] = {
    {kGb, 0xB0A1, 1},       // first level-1 hanzi
    {kGb, 0xD7F9, 3755},    // last level-1 hanzi
    {kGb, 0xD8A1, 3756},    // first level-2 hanzi
    {kGb, 0xF7FE, 6763},    // last level-2 hanzi
    {kGb, 0xA1A1, 6764},    // symbols
    {kGb, 0xAFFE, 8173},
    {kGb, 0xD7FA, 8174},    // row 55, positions 90..94
    {kGb, 0xD7FE, 8178},
    {kBig5, 0xA440, 1},     // level 1
    {kBig5, 0xC67E, 5401},
    {kBig5, 0xC940, 5402},  // level 2
    {kBig5, 0xF9FE, 13094},
    {kBig5, 0xFEFE, 13879},
    {kBig5, 0xC6A1, 13880},
    {kBig5, 0xC8FE, 14287},
    {kBig5, 0x8140, 14288},
    {kBig5, 0xA140, 19312}, // symbols
    {kBig5, 0xA3FE, 19782},
    {kSjis, 0x889F, 281},   // kanji level 1
    {kSjis, 0x9872, 3245},
    {kSjis, 0x989F, 3246},  // level 2
    {kSjis, 0x9FFC, 4655},
    {kSjis, 0xE040, 4656},
    {kSjis, 0xEA9E, 6629},
    {kSjis, 0x8140, 6630},  // symbols, kana, Latin, Greek, Cyrillic
    {kSjis, 0x829F, 6912},
    {kSjis, 0x889E, 8039},
    {kKsc, 0xA1A1, 1},
    {kKsc, 0xB0A1, 1411},
    {kKsc, 0xFDFE, 8742},
    {kKsc, 0x8141, 8743},   // extension
    {kKsc, 0xA0FE, 14822},
    {kKsc, 0xA141, 14823},
    {kKsc, 0xC6A0, 18470},
};

TEST_F(KernelCodeConvert, IndexesAndCodesConvertBothWays)
{
    for (const IndexCase& c : kIndexCases) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << " code 0x" << std::hex << c.code);
        EXPECT_EQ(toIndex(c.codePage, c.code), c.index);
        EXPECT_EQ(toCode(c.codePage, c.index), c.code);
    }
    EXPECT_EQ(BIG5_to_index(0xC940), 5402);
    EXPECT_EQ(Index_to_BIG5(5402), 0xC940);
    EXPECT_EQ(GB_to_index(0xB0A1), 1);
    EXPECT_EQ(Index_to_GB(1), 0xB0A1);
    EXPECT_EQ(SJIS_to_index(0x889F), 281);
    EXPECT_EQ(Index_to_SJIS(281), 0x889F);
    EXPECT_EQ(KSC_to_index(0xB0A1), 1411);
    EXPECT_EQ(Index_to_KSC(8743), 0x8141);
}

// The Hong Kong characters of the Big5 user area: their indexes give the codes
// the C library's BIG5-HKSCS converter defines, and those codes give the same
// Unicode characters as that converter.
TEST_F(KernelCodeConvert, HongKongCharactersCarryTheirCodesAndUnicode)
{
    iconv_t hk = iconv_open("UTF-32LE", "BIG5-HKSCS");
    ASSERT_NE(hk, reinterpret_cast<iconv_t>(-1));
    ASSERT_EQ(InitCodeConvert(950), 1);
    int defined = 0, checkedUnicode = 0;
    for (int index = 13081; index <= 13880; ++index) {
        const uint16_t code = Index_to_BIG5(index);
        if (index < 13096 || index == 13880) {
            EXPECT_LT(code, 0xFA41) << index; // outside the area: the plain arithmetic
            continue;
        }
        ASSERT_GE(code, 0xFA41) << index;
        EXPECT_EQ(BIG5_to_index(code), index) << std::hex << code;
        char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        uint32_t out[2] = {};
        char* src = in;
        char* dst = reinterpret_cast<char*>(out);
        size_t srcLeft = 2, dstLeft = sizeof out;
        iconv(hk, nullptr, nullptr, nullptr, nullptr);
        if (iconv(hk, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1))
            continue;
        ++defined;
        if (out[0] <= 0xFFFF) {
            EXPECT_EQ(CodeToUnicode(code, kBig5), out[0]) << std::hex << code;
            ++checkedUnicode;
        }
    }
    iconv_close(hk);
    EXPECT_GT(defined, 700);
    EXPECT_GT(checkedUnicode, 400);
}

TEST_F(KernelCodeConvert, CodesOutsideTheRangesHaveNoIndex)
{
    const IndexCase kNoIndex[] = {
        {kBig5, 0xA17F, 0}, {kBig5, 0xA1A0, 0}, {kBig5, 0xFF40, 0}, {kBig5, 0xA13F, 0},
        {kGb, 0xA1A0, 0},   {kGb, 0xF8A1, 0},   {kGb, 0xA0A1, 0},   {kGb, 0xB0FF, 0},
        {kSjis, 0x9873, 0}, {kSjis, 0x989E, 0}, {kSjis, 0xA040, 0}, {kSjis, 0x817F, 0},
        {kSjis, 0x81FD, 0}, {kSjis, 0xEA9F, 0}, {kSjis, 0x8040, 0}, {kKsc, 0xFEA1, 0},
        {kKsc, 0xA1FF, 0},  {kKsc, 0xC741, 0},  {kKsc, 0x8140, 0},
    };
    for (const IndexCase& c : kNoIndex) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << " code 0x" << std::hex << c.code);
        EXPECT_EQ(toIndex(c.codePage, c.code), 0);
    }
}

TEST_F(KernelCodeConvert, IndexesWithoutCodeGiveABlank)
{
    const IndexCase kBlank[] = {
        {kBig5, 32, 0}, {kBig5, 32, 19783}, {kBig5, 32, -256}, {kGb, 32, 8179},  {kGb, 32, -1000},
        {kSjis, 32, 60}, {kSjis, 32, 111},  {kSjis, 32, 8040}, {kKsc, 32, 18471}, {kKsc, 32, 0},
    };
    for (const IndexCase& c : kBlank) {
        SCOPED_TRACE(testing::Message() << "code page " << c.codePage << " index " << c.index);
        EXPECT_EQ(toCode(c.codePage, c.index), 32);
    }
}

TEST_F(KernelCodeConvert, SingleBytesAreNegativeIndexesOnEveryCodePage)
{
    for (int cp : {0, 1, 2, 3, 4, 255}) {
        SCOPED_TRACE(cp);
        EXPECT_EQ(toIndex(cp, 0x41), -65);
        EXPECT_EQ(toIndex(cp, 0), 0);
        EXPECT_EQ(toCode(cp, -65), 0x41);
        EXPECT_EQ(toCode(cp, -255), 0xFF);
    }
    for (int cp : {4, 255}) {
        EXPECT_EQ(toIndex(cp, 0x8140), 0); // double-byte codes have no index
        EXPECT_EQ(toCode(cp, -13), 0);     // control characters have no code
        EXPECT_EQ(toCode(cp, 5), 0);
    }
}

// The arithmetic is a bijection between each index range and its codes.
TEST_F(KernelCodeConvert, EveryIndexOfEveryCodePageReturnsFromItsCode)
{
    struct Range {
        int codePage, first, last;
    };
    for (Range r : {Range{kBig5, 1, 19782}, Range{kGb, 1, 8178}, Range{kSjis, 281, 8039}, Range{kKsc, 1, 18470}}) {
        SetCodeParameter(r.codePage, r.codePage);
        int wrong = 0;
        for (int i = r.first; i <= r.last; ++i) {
            uint16_t code = IndexToCode(i);
            if (code < 0x8100 || CodeToIndex(code) != i)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "code page " << r.codePage;
        int mapped = 0;
        for (int code = 0x8100; code <= 0xFFFF; ++code) {
            int index = CodeToIndex(static_cast<uint16_t>(code));
            if (index == 0)
                continue;
            ++mapped;
            EXPECT_EQ(IndexToCode(index), code) << "code page " << r.codePage;
        }
        EXPECT_EQ(mapped, r.last - r.first + 1) << "code page " << r.codePage;
    }
}

// ---------------------------------------------------------------------------
// Patching

TEST_F(KernelCodeConvert, PatchTurnsDatabaseNumbersIntoCodeIndexes)
{
    EXPECT_EQ(IndexPatch(kSjis, 112), 6912);
    EXPECT_EQ(IndexReversePatch(kSjis, 6912), 112);
    EXPECT_EQ(IndexPatch(kGb, -7), 3223);
    EXPECT_EQ(IndexReversePatch(kGb, 3223), 3223);
    EXPECT_EQ(Index_to_SJIS(100), 0x8160);
    EXPECT_EQ(Index_to_SJIS(60), 32);
    EXPECT_EQ(Index_to_SJIS(1), 0x8141);  // first database symbol
    EXPECT_EQ(Index_to_SJIS(49), 0x81AB); // last database symbol
    EXPECT_EQ(Index_to_SJIS(195), 0x8340); // katakana
    EXPECT_EQ(Index_to_SJIS(258), 0x8380);
    EXPECT_EQ(Index_to_SJIS(280), 0x8396);
    // Other code pages leave database numbers as they are.
    EXPECT_EQ(IndexPatch(kBig5, 112), 112);
    EXPECT_EQ(IndexPatch(kKsc, 49), 49);
    EXPECT_EQ(IndexPatch(4, -1), -1);
    EXPECT_EQ(IndexReversePatch(4, 6912), 6912);
}

TEST_F(KernelCodeConvert, KanaNumbersRoundTripThroughThePatch)
{
    for (int kana = 112; kana <= 280; ++kana) {
        int index = IndexPatch(kSjis, kana);
        EXPECT_GE(index, 6630) << kana;
        EXPECT_EQ(IndexReversePatch(kSjis, index), kana);
    }
}

// End of line is the class -13: a bracket on the double-byte code pages.
TEST_F(KernelCodeConvert, PunctuationClassesBecomeTheCodePagesSymbols)
{
    EXPECT_EQ(toCode(kSjis, -13), 0x8177);
    EXPECT_EQ(toCode(kBig5, -13), 0xA179);
    EXPECT_EQ(toCode(kGb, -13), 0xA1BA);
    EXPECT_EQ(toCode(kKsc, -13), 0xA1BA);
    EXPECT_EQ(toCode(kBig5, -7), 0xA440);
    EXPECT_EQ(toCode(kGb, -1), 0xA1A3);
    EXPECT_EQ(toCode(kSjis, -31), 0x81A5);
}

// Korean marks as the symbol recogniser and the classifiers give them: the
// comma, full stop, colon, semicolon, parentheses and bar come out as their
// ASCII bytes, as Korean writes them; the ideographic marks keep their KS C
// 5601 symbols. Chinese and Japanese keep all of them full width.
TEST_F(KernelCodeConvert, KoreanMarksBecomeAsciiWhereKoreanWritesThem)
{
    struct Case {
        const char* mark;
        int index;
        uint16_t ksc, gb, sjis, big5;
    };
    const Case cases[] = {
        {"full stop class", -8, '.', 0xA1A4, 0x8145, 0xA144},
        {"small full stop", -24, '.', 0xA3AE, 0x8144, 0xA14F},
        {"full-width comma", -3, ',', 0xA3AC, 0x8143, 0xA141},
        {"semicolon", -4, ';', 0xA3BB, 0x8147, 0xA146},
        {"colon", -5, ':', 0xA3BA, 0x8146, 0xA147},
        {"opening parenthesis", -21, '(', 0xA3A8, 0x8169, 0xA15F},
        {"closing parenthesis", -22, ')', 0xA3A9, 0x816A, 0xA160},
        {"vertical bar", -23, '|', 0xA3FC, 0x8162, 0xA155},
        {"ideographic full stop", -1, 0xA1A3, 0xA1A3, 0x8142, 0xA143},
        {"ideographic comma", -2, 0xA1A2, 0xA1A2, 0x8141, 0xA142},
        {"full stop", -'.', '.', '.', '.', '.'},
        {"comma", -',', ',', ',', ',', ','},
        {"question mark", -'?', '?', '?', '?', '?'},
        {"exclamation mark", -'!', '!', '!', '!', '!'},
        {"quotation mark", -'"', '"', '"', '"', '"'},
        {"apostrophe", -'\'', '\'', '\'', '\'', '\''},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toCode(kKsc, c.index), c.ksc) << c.mark;
        EXPECT_EQ(toCode(kGb, c.index), c.gb) << c.mark;
        EXPECT_EQ(toCode(kSjis, c.index), c.sjis) << c.mark;
        EXPECT_EQ(toCode(kBig5, c.index), c.big5) << c.mark;
    }
}

// A Korean page stored with the full-width codes (or a database holding
// them) reads back as the same mark classes, which now give ASCII.
TEST_F(KernelCodeConvert, KoreanFullWidthMarksStillReadBackAsTheirClasses)
{
    struct Case {
        uint16_t code;
        int cls;
        char ascii;
    };
    for (const Case c : {Case{0xA3AC, -3, ','}, Case{0xA3AE, -8, '.'}, Case{0xA3A8, -21, '('}, Case{0xA3A9, -22, ')'}}) {
        EXPECT_EQ(IndexReversePatch(kKsc, KSC_to_index(c.code)), c.cls) << std::hex << c.code;
        EXPECT_EQ(toCode(kKsc, c.cls), static_cast<uint16_t>(c.ascii)) << std::hex << c.code;
    }
}

// No code a classifier can answer (a class index, a single byte, a mark
// class, the reject code or an empty slot) reaches a result as a control
// character, on any double-byte code page.
TEST_F(KernelCodeConvert, NoAnswerBecomesAControlCharacter)
{
    struct Range {
        int codePage, last;
    };
    for (Range r : {Range{kBig5, 19782}, Range{kGb, 8178}, Range{kSjis, 8039}, Range{kKsc, 18470}}) {
        std::vector<int> control;
        for (int index = -255; index <= r.last; ++index) {
            if (index == -127)
                continue; // DEL: no recogniser answers it
            const uint16_t code = toCode(r.codePage, index);
            if (code < 0x20 || code == 0x7F)
                control.push_back(index);
        }
        EXPECT_TRUE(control.empty()) << "code page " << r.codePage << ": " << control.size()
                                     << " answers become control characters, the first " << control.front();
    }
}

// Every reverse patch rule that names a punctuation class undoes the patch of
// that class, or of a class with the same symbol.
TEST_F(KernelCodeConvert, ReversePatchUndoesThePunctuationPatch)
{
    for (int cp : {kBig5, kGb, kSjis, kKsc}) {
        SetCodeParameter(cp, cp);
        for (int cls = -31; cls <= -1; ++cls) {
            int index = IndexPatch(cp, cls);
            if (cp == kKsc && index < 0) {
                // A mark Korean writes as Latin text does becomes its ASCII
                // byte, which no reverse rule turns back into a class.
                EXPECT_TRUE(index >= -126 && index <= -33) << cls << " " << index;
                EXPECT_EQ(IndexReversePatch(cp, index), index) << cls;
                continue;
            }
            ASSERT_GT(index, 0) << cp << " " << cls;
            int back = IndexReversePatch(cp, index);
            if (back == index)
                continue; // no reverse rule for this symbol
            // Big5's vertical parentheses read as the ASCII ones; otherwise a
            // class, or on Shift_JIS a database symbol number, of the same symbol.
            if (back == -40 || back == -41)
                continue;
            EXPECT_EQ(IndexPatch(cp, back), index) << cp << " " << cls << " " << back;
        }
    }
    EXPECT_EQ(IndexReversePatch(kBig5, 19343), -40);
    EXPECT_EQ(IndexReversePatch(kBig5, 19344), -41);
    EXPECT_EQ(IndexReversePatch(kKsc, 3), -1);
}

// ---------------------------------------------------------------------------
// Byte tests

TEST_F(KernelCodeConvert, ByteTestsFollowTheRecognitionCodePage)
{
    SetCodeParameter(kSjis, kSjis);
    EXPECT_TRUE(CChHigh(0x81));
    EXPECT_FALSE(CChHigh(0xA1)); // half-width katakana
    EXPECT_TRUE(CChHigh(0xE0));
    EXPECT_TRUE(DBCS(0x9FFF));
    EXPECT_FALSE(DBCS(0xA1A1));
    SetCodeParameter(kBig5, kBig5);
    EXPECT_TRUE(CChHigh(0xA1));
    EXPECT_FALSE(CChHigh(0x80));
    EXPECT_TRUE(DBCS(0xA1A1));
    EXPECT_FALSE(DBCS(0x7FFF));
    EXPECT_TRUE(PRINTABLECHAR(0x120));
    EXPECT_FALSE(PRINTABLECHAR(0x11F));

    uint8_t display = 9, recognition = 9;
    SetCodeParameter(0x105, 0x102); // low bytes are kept
    EXPECT_EQ(GetCodeParameter(&display, nullptr), 1);
    EXPECT_EQ(display, 5);
    EXPECT_EQ(GetCodeParameter(nullptr, &recognition), 1);
    EXPECT_EQ(recognition, 2);
}

// ---------------------------------------------------------------------------
// Big5 and GB2312

constexpr uint16_t kBig5Guo = 0xB0EA;  // 國
constexpr uint16_t kGbGuo = 0xB9FA;    // 国
constexpr uint16_t kGbGan = 0xB8C9;    // 干
constexpr uint16_t kBig5Gan1 = 0xB746; // 幹
constexpr uint16_t kBig5Gan2 = 0xB0AE; // 乾
constexpr uint16_t kBig5Gan3 = 0xA47A; // 干

TEST_F(KernelCodeConvert, TraditionalAndSimplifiedMapBothWays)
{
    uint16_t gb = 0;
    EXPECT_EQ(BIG5_to_GB(kBig5Guo, &gb), 1);
    EXPECT_EQ(gb, kGbGuo);
    EXPECT_EQ(BIG5_to_GBs(0xABE1), 0xBAF3); // 後 -> 后

    uint16_t big5[OCR_MAX_BIG5_ALTERNATIVES] = {};
    int n = GB_to_BIG5(kGbGuo, big5);
    ASSERT_GE(n, 1);
    EXPECT_NE(std::find(big5, big5 + n, kBig5Guo), big5 + n);
    EXPECT_EQ(GB_to_BIG5s(kGbGuo), kBig5Guo);

    n = GB_to_BIG5(kGbGan, big5);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(big5[0], kBig5Gan1);
    EXPECT_EQ(big5[1], kBig5Gan2);
    EXPECT_EQ(big5[2], kBig5Gan3);
    EXPECT_EQ(GB_to_BIG5s(kGbGan), kBig5Gan1);
}

TEST_F(KernelCodeConvert, UnmappedCharactersGetTheMarks)
{
    uint16_t gb = 0;
    EXPECT_EQ(BIG5_to_GB(0x41, &gb), 1);
    EXPECT_EQ(gb, 0x41);
    EXPECT_EQ(BIG5_to_GB(0xA17F, &gb), 0); // no Big5 code: the trail byte 0x7F is unused
    EXPECT_EQ(gb, OCR_BIG5_UNMAPPED);
    EXPECT_EQ(BIG5_to_GB(0xFA40, &gb), 0);  // beyond the mapped leads
    EXPECT_EQ(BIG5_to_GBs(0xC6A1), OCR_BIG5_UNMAPPED);
    EXPECT_EQ(BIG5_to_GBs(0x7A), 0x7A);
    EXPECT_EQ(BIG5_to_GB(0xA440, nullptr), 0);

    uint16_t big5[OCR_MAX_BIG5_ALTERNATIVES] = {};
    EXPECT_EQ(GB_to_BIG5(0xD7FA, big5), 0); // unassigned in GB2312
    EXPECT_EQ(big5[0], OCR_GB_UNMAPPED);
    EXPECT_EQ(GB_to_BIG5(0xF8A1, big5), 0);
    EXPECT_EQ(GB_to_BIG5(0x30, big5), 1);
    EXPECT_EQ(big5[0], 0x30);
    EXPECT_EQ(GB_to_BIG5s(0xAAA1), OCR_GB_UNMAPPED);
}

// Every code the maps hold is a character of the other code page.
TEST_F(KernelCodeConvert, MapsHoldOnlyCodesOfTheOtherCodePage)
{
    int big5Mapped = 0, gbMapped = 0;
    for (int lead = 0xA1; lead <= 0xF9; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            auto code = static_cast<uint16_t>(lead << 8 | trail);
            uint16_t gb = 0;
            if (!BIG5_to_GB(code, &gb))
                continue;
            ++big5Mapped;
            EXPECT_GT(GB_to_index(gb), 0) << std::hex << code;
            EXPECT_NE(CodeToUnicode(gb, kGb), 0) << std::hex << code;
        }
    for (int lead = 0xA1; lead <= 0xF7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            uint16_t big5[OCR_MAX_BIG5_ALTERNATIVES] = {};
            int n = GB_to_BIG5(static_cast<uint16_t>(lead << 8 | trail), big5);
            ASSERT_LE(n, OCR_MAX_BIG5_ALTERNATIVES);
            gbMapped += n > 0;
            for (int k = 0; k < n; ++k) {
                EXPECT_GT(BIG5_to_index(big5[k]), 0) << std::hex << lead << trail;
                EXPECT_NE(CodeToUnicode(big5[k], kBig5), 0) << std::hex << lead << trail;
            }
        }
    // GB2312's hanzi nearly all have a Big5 form, its kana and Cyrillic none;
    // Big5's level 2 is mostly characters GB2312 lacks.
    EXPECT_GT(gbMapped, 6700);
    EXPECT_GT(big5Mapped, 7000);
}

TEST_F(KernelCodeConvert, DisplayCodeCrossesBetweenBig5AndGb)
{
    int gbGan = GB_to_index(kGbGan);
    SetCodeParameter(kBig5, kGb); // GB recognition, Big5 display
    EXPECT_EQ(Index_to_code(gbGan), kBig5Gan1);
    EXPECT_EQ(Index_to_code_with_offset(gbGan, 1), kBig5Gan2);
    EXPECT_EQ(Index_to_code_with_offset(gbGan, 2), kBig5Gan3);
    EXPECT_EQ(Index_to_code_with_offset(gbGan, 3), kBig5Gan1);
    EXPECT_EQ(Index_to_code_with_offset(gbGan, -1), kBig5Gan1);

    uint8_t k = 9;
    EXPECT_EQ(Code_to_index_for_train_with_offset(kBig5Gan2, &k), gbGan);
    EXPECT_EQ(k, 1);
    EXPECT_EQ(Code_to_index_for_train_with_offset(kBig5Gan1, &k), gbGan);
    EXPECT_EQ(k, 0);
    EXPECT_EQ(Code_to_index_for_train(kBig5Guo), GB_to_index(kGbGuo));
    EXPECT_EQ(Code_to_index(kGbGuo), BIG5_to_index(kBig5Guo)); // GB code, Big5 index space

    SetCodeParameter(kGb, kBig5); // Big5 recognition, GB display
    EXPECT_EQ(Index_to_code(BIG5_to_index(kBig5Guo)), kGbGuo);
    EXPECT_EQ(Code_to_index_for_train(kGbGuo), BIG5_to_index(GB_to_BIG5s(kGbGuo)));
    EXPECT_EQ(Code_to_index(kBig5Guo), GB_to_index(kGbGuo));

    SetCodeParameter(kSjis, kSjis);
    EXPECT_EQ(Code_to_index_for_train(0x889F), 281);
    EXPECT_EQ(Code_to_index(0x889F), 281);
    SetCodeParameter(kKsc, kSjis); // training needs the same Japanese display
    EXPECT_EQ(Code_to_index_for_train(0x889F), 0);
    EXPECT_EQ(Code_to_index(0xB0A1), 0);
}

TEST_F(KernelCodeConvert, StringsConvertToTheDisplayCodePage)
{
    char out[16];
    SetCodeParameter(kBig5, kGb);
    const char gb[] = {static_cast<char>(0xB9), static_cast<char>(0xFA), 'A', 0};
    EXPECT_EQ(convert_string_to_display_code(gb, out), 3);
    EXPECT_EQ(static_cast<uint8_t>(out[0]), 0xB0);
    EXPECT_EQ(static_cast<uint8_t>(out[1]), 0xEA);
    EXPECT_STREQ(out + 2, "A");

    // A lead byte with nothing after it is copied, never paired with the end.
    const char cut[] = {'x', static_cast<char>(0xB9), 0, 'y', 0};
    std::memset(out, 'z', sizeof out);
    EXPECT_EQ(convert_string_to_display_code(cut, out), 2);
    EXPECT_EQ(static_cast<uint8_t>(out[1]), 0xB9);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[3], 'z');

    SetCodeParameter(kGb, kBig5);
    const char big5[] = {static_cast<char>(0xB0), static_cast<char>(0xEA), 0};
    EXPECT_EQ(convert_string_to_display_code(big5, out), 2);
    EXPECT_EQ(static_cast<uint8_t>(out[0]), 0xB9);

    SetCodeParameter(kSjis, kSjis);
    EXPECT_EQ(convert_string_to_display_code("same", out), 4);
    EXPECT_STREQ(out, "same");

    SetCodeParameter(kKsc, kSjis);
    EXPECT_EQ(convert_string_to_display_code("other", out), 0);
    EXPECT_STREQ(out, "");
}

// ---------------------------------------------------------------------------
// Numerals

TEST_F(KernelCodeConvert, NumeralIdeographsBecomeDigits)
{
    SetCodeParameter(kBig5, kBig5);
    EXPECT_EQ(convert_CNumber_to_digit(1), -49);
    EXPECT_EQ(convert_CNumber_to_digit(6), -57);
    EXPECT_EQ(convert_CNumber_to_digit(19343), -40);
    EXPECT_EQ(convert_CNumber_to_digit(7), 7);
    EXPECT_TRUE(be_Chinese_number(18));
    EXPECT_FALSE(be_Chinese_number(7));

    SetCodeParameter(kGb, kGb);
    EXPECT_EQ(convert_CNumber_to_digit(1), 1);
    EXPECT_EQ(convert_CNumber_to_digit(3223), -49);
    EXPECT_EQ(convert_CNumber_to_digit(19344), -41);
    // 3223 is the ideograph for one in the GB index.
    EXPECT_EQ(Index_to_GB(3223), 0xD2BB);

    SetCodeParameter(kSjis, kSjis);
    EXPECT_EQ(convert_CNumber_to_digit(6658), -49);
    EXPECT_EQ(convert_CNumber_to_digit(147), -56);
    EXPECT_EQ(convert_CNumber_to_digit(2548), -56);
    EXPECT_FALSE(be_Chinese_number(6658));
    EXPECT_TRUE(be_Chinese_number(1531));

    SetCodeParameter(kKsc, kKsc);
    EXPECT_EQ(convert_CNumber_to_digit(4320), -57);
    EXPECT_TRUE(be_Chinese_number(6306));

    SetCodeParameter(4, 4);
    EXPECT_EQ(convert_CNumber_to_digit(1), 1);
    EXPECT_EQ(convert_CNumber_to_digit(19343), -40);
    EXPECT_FALSE(be_Chinese_number(1));
}

// ---------------------------------------------------------------------------
// Unicode

TEST_F(KernelCodeConvert, HiraganaConvertsToItsCodePoint)
{
    EXPECT_EQ(CodeToUnicode(0x82A0, kSjis), 0x3042); // あ
    EXPECT_EQ(CodeToUnicode(0x8396, kSjis), 0x30F6); // ヶ
    EXPECT_EQ(CodeToUnicode(0xB9FA, kGb), 0x56FD);   // 国
    EXPECT_EQ(CodeToUnicode(0xB0EA, kBig5), 0x570B); // 國
    EXPECT_EQ(CodeToUnicode(0xC7D1, kKsc), 0xD55C);  // 한
    EXPECT_EQ(CodeToUnicode(0x41, kKsc), 0x41);
    EXPECT_EQ(CodeToUnicode(0, kGb), 0);
    EXPECT_EQ(CodeToUnicode(0x8140, kGb), 0x4E02);   // the GBK extension is in the table
    EXPECT_EQ(CodeToUnicode(0xA1B7, 4), 0x25CE);     // anything else reads as Big5

    EXPECT_EQ(UnicodeToCode(0x3042, kSjis), 0x82A0);
    EXPECT_EQ(UnicodeToCode(0x56FD, kGb), 0xB9FA);
    EXPECT_EQ(UnicodeToCode(0x570B, kBig5), 0xB0EA);
    EXPECT_EQ(UnicodeToCode(0xD55C, kKsc), 0xC7D1);
    EXPECT_EQ(UnicodeToCode(0x41, kSjis), 0x41);
    EXPECT_EQ(UnicodeToCode(0x0E01, kSjis), 0); // Thai has no Shift_JIS code
    EXPECT_EQ(UnicodeToCode(0xD800, kGb), 0);   // a lone surrogate is no character
    EXPECT_EQ(UnicodeToCode(0, kGb), 0);
}

TEST_F(KernelCodeConvert, UnicodeDisplayConvertsIndexesAndTrainingCodes)
{
    SetCodeParameter(5, kSjis);
    EXPECT_EQ(Index_to_code(6912), 0x3041); // small a
    EXPECT_EQ(Index_to_code(-65), 0x41);
    EXPECT_EQ(Code_to_index_for_train(0x3041), 6912);
    EXPECT_EQ(Code_to_index(0x3041), 0); // the display index space of Unicode is empty
    SetCodeParameter(5, kGb);
    EXPECT_EQ(Index_to_code(GB_to_index(kGbGuo)), 0x56FD);
    EXPECT_EQ(Code_to_index_for_train(0x56FD), GB_to_index(kGbGuo));
}

TEST_F(KernelCodeConvert, MissingTableGivesZeroNotACrash)
{
    close_code_converter();
    init_code_converter();
    EXPECT_EQ(CodeToUnicode(0x82A0, kSjis), 0); // no folder set
    EXPECT_EQ(InitCodeConvert(932), 0);
    EXPECT_EQ(set_code_converte_path(""), 0);
    EXPECT_EQ(set_code_converte_path(nullptr), 0);
    ASSERT_EQ(set_code_converte_path((sandbox.root() + "/nothing/").c_str()), 1);
    EXPECT_EQ(CodeToUnicode(0x82A0, kSjis), 0);
    EXPECT_EQ(InitCodeConvert(437), 0);
    // The reverse direction needs no table.
    EXPECT_EQ(UnicodeToCode(0x3042, kSjis), 0x82A0);
}

std::string pairs(std::initializer_list<uint16_t> values)
{
    std::string bytes;
    for (uint16_t v : values) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    }
    return bytes;
}

TEST_F(KernelCodeConvert, DamagedTablesAreRefused)
{
    struct Damage {
        const char* what;
        std::string bytes;
    };
    const Damage kDamaged[] = {
        {"empty", ""},
        {"odd size", pairs({0x41, 0x41, 0xFFFF, 0}) + "x"},
        {"half a pair", pairs({0x41, 0x41, 0xFFFF})},
        {"no end pair", pairs({0x41, 0x41, 0x82A0, 0x3042})},
        {"codes out of order", pairs({0x82A0, 0x3042, 0x41, 0x41, 0xFFFF, 0})},
        {"repeated code", pairs({0x41, 0x41, 0x41, 0x42, 0xFFFF, 0})},
        {"data behind the end", pairs({0x41, 0x41, 0xFFFF, 0, 0x82A0, 0x3042})},
        {"too large", std::string((65536 + 2) * 4, '\x01')},
    };
    std::string folder = sandbox.root() + "/tables/";
    ASSERT_EQ(set_code_converte_path(folder.c_str()), 1);
    for (const Damage& d : kDamaged) {
        SCOPED_TRACE(d.what);
        sandbox.write("tables/sjis.bin", d.bytes);
        EXPECT_EQ(InitCodeConvert(932), 0);
        EXPECT_EQ(CodeToUnicode(0x82A0, kSjis), 0);
        EXPECT_EQ(Conv(0x41), 0);
    }
    // A sound small table is used as it stands.
    sandbox.write("tables/sjis.bin", pairs({0x41, 0x61, 0x82A0, 0x3042, 0xFFFF, 0}));
    EXPECT_EQ(InitCodeConvert(932), 1);
    EXPECT_EQ(Conv(0x41), 0x61);
    EXPECT_EQ(Conv(0x82A0), 0x3042);
    EXPECT_EQ(Conv(0x82A1), 0);
    EXPECT_EQ(ReConv(0x3042), 0x82A0);
}

TEST_F(KernelCodeConvert, WideTextConvertsThroughTheSelectedTable)
{
    SetCodeParameter(kSjis, kSjis);
    const char text[] = {static_cast<char>(0x82), static_cast<char>(0xA0), 'A', static_cast<char>(0xB1), 0};
    uint32_t wide[8];
    std::fill(std::begin(wide), std::end(wide), 0xEEEEu);
    EXPECT_EQ(OCR_MultiByteToWideChar(932, 0, text, 8, wide), 3);
    EXPECT_EQ(wide[0], 0x3042u);
    EXPECT_EQ(wide[1], 0x41u);
    EXPECT_EQ(wide[2], 0xFF71u); // half-width katakana is a single byte
    EXPECT_EQ(wide[3], 0u);
    std::fill(std::begin(wide), std::end(wide), 0xEEEEu);
    EXPECT_EQ(OCR_mbstowcs(wide, text, 1), 1); // at most n characters
    EXPECT_EQ(wide[1], 0xEEEEu);

    // A lead byte right before the end is read alone.
    const char cut[] = {'A', static_cast<char>(0x82), 0, 'B', 0};
    EXPECT_EQ(OCR_mbstowcs(wide, cut, 8), 2);
    EXPECT_EQ(wide[1], 0u);
    EXPECT_EQ(wide[2], 0u);
    EXPECT_EQ(OCR_mbstowcs(nullptr, text, 1), -1);
    EXPECT_EQ(OCR_mbstowcs(wide, nullptr, 1), -1);

    char bytes[8] = {};
    EXPECT_EQ(OCR_wcstombs(bytes, wide, 4), 0); // nothing through a double-byte table
    EXPECT_EQ(OCR_wcstombs(nullptr, wide, 4), -1);

    TermCodeConvert();
    std::fill(std::begin(wide), std::end(wide), 0xEEEEu);
    EXPECT_EQ(OCR_mbstowcs(wide, "ab", 8), 2); // no table: every character is 0
    EXPECT_EQ(wide[0], 0u);
    EXPECT_EQ(wide[1], 0u);
}

TEST_F(KernelCodeConvert, WindowsSingleByteTablesAreBuiltIn)
{
    uint32_t wide[4] = {};
    EXPECT_EQ(OCR_MultiByteToWideChar(1252, 0, "\x80\xE9", 4, wide), 2);
    EXPECT_EQ(wide[0], 0x20ACu); // euro
    EXPECT_EQ(wide[1], 0xE9u);
    EXPECT_EQ(OCR_MultiByteToWideChar(1253, 0, "\xE1", 4, wide), 1);
    EXPECT_EQ(wide[0], 0x3B1u); // alpha
    EXPECT_EQ(OCR_MultiByteToWideChar(1251, 0, "\xC0", 4, wide), 1);
    EXPECT_EQ(wide[0], 0x410u);
    EXPECT_EQ(OCR_MultiByteToWideChar(1250, 0, "\x8A", 4, wide), 1);
    EXPECT_EQ(wide[0], 0x160u);
    EXPECT_EQ(OCR_MultiByteToWideChar(1253, 0, "\xAA", 4, wide), 1);
    EXPECT_EQ(wide[0], 0u); // a byte code page 1253 leaves undefined

    const uint32_t greek[] = {0x3B1, 0x3B2, 0x41, 0};
    char bytes[8];
    std::memset(bytes, 'z', sizeof bytes);
    EXPECT_EQ(OCR_WideCharToMultiByte(1253, 0, greek, -1, bytes, sizeof bytes, nullptr, nullptr), 3);
    EXPECT_STREQ(bytes, "\xE1\xE2" "A");
    std::memset(bytes, 'z', sizeof bytes);
    EXPECT_EQ(OCR_WideCharToMultiByte(1253, 0, greek, 2, bytes, sizeof bytes, nullptr, nullptr), 2);
    EXPECT_EQ(bytes[2], 'z'); // the wide length bounds what is read
    EXPECT_EQ(OCR_WideCharToMultiByte(932, 0, greek, -1, bytes, sizeof bytes, nullptr, nullptr), 0);
    EXPECT_EQ(OCR_WideCharToMultiByte(1257, 0, greek, -1, bytes, sizeof bytes, nullptr, nullptr), 0);
}

TEST_F(KernelCodeConvert, ClosingTheLastUserReleasesTheTable)
{
    init_code_converter(); // a second user
    ASSERT_EQ(InitCodeConvert(936), 1);
    close_code_converter();
    EXPECT_EQ(Conv(0xB9FA), 0x56FD); // still selected for the first user
    EXPECT_EQ(InitCodeConvert(932), 0); // but the folder is cleared
    ASSERT_EQ(set_code_converte_path(tableFolder().c_str()), 1);
    ASSERT_EQ(InitCodeConvert(936), 1);
    close_code_converter();
    EXPECT_EQ(Conv(0xB9FA), 0);
    init_code_converter(); // balance TearDown
}

// ---------------------------------------------------------------------------
// The whole chain: index -> code -> Unicode -> code -> index.
//
// Holes, where the chain cannot come back:
// - codes the code page leaves unassigned (no Unicode): Big5's user areas
//   (leads 0x81..0xA0, 0xC6A1..0xC7FC, and of 0xFA..0xFE the Hong Kong
//   characters outside 16 bits or undefined; 0xC7FD..0xC8FE read as
//   private-use characters) and unused symbol cells,
//   GB2312's empty rows 10..15 and cells, Shift_JIS's unassigned symbol cells
//   and rows 0x85..0x86, KS C 5601's user rows and the trail bytes its
//   extension skips (0x5B..0x60, 0x7B..0x80);
// - characters the code page encodes twice, whose Unicode value comes back to
//   the other code (the chain then checks that both codes name the same
//   character): Big5's 十 and 卅 among the symbols of row 0xA2 and the box
//   drawing characters of 0xF9E9..0xF9FD that repeat row 0xA2; the nine NEC
//   mathematical symbols of Shift_JIS row 0x87 that repeat row 0x81.

struct ChainCase {
    int codePage;
    int first;
    int last;
    int unassigned;
    int duplicates;
};

class KernelCodeConvertChain : public KernelCodeConvert, public testing::WithParamInterface<ChainCase> {};

TEST_P(KernelCodeConvertChain, EveryIndexComesBackThroughUnicode)
{
    const ChainCase c = GetParam();
    SetCodeParameter(c.codePage, c.codePage);
    int unassigned = 0, duplicates = 0, broken = 0;
    for (int i = c.first; i <= c.last; ++i) {
        uint16_t code = IndexToCode(i);
        uint16_t u = CodeToUnicode(code, c.codePage);
        if (u == 0) {
            ++unassigned;
            continue;
        }
        uint16_t back = UnicodeToCode(u, c.codePage);
        if (back != code) {
            ++duplicates;
            if (CodeToUnicode(back, c.codePage) != u)
                ADD_FAILURE() << "index " << i << " code 0x" << std::hex << code << " U+" << u << " back 0x" << back;
            continue;
        }
        if (CodeToIndex(back) != i)
            ++broken;
    }
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(unassigned, c.unassigned);
    EXPECT_EQ(duplicates, c.duplicates);
}

std::string chainName(const testing::TestParamInfo<ChainCase>& info)
{
    static const char* const kNames[] = {"Big5", "GB2312", "ShiftJIS", "KSC5601"};
    return kNames[info.param.codePage];
}

INSTANTIATE_TEST_SUITE_P(, KernelCodeConvertChain,
                         testing::Values(ChainCase{kBig5, 1, 19782, 5396, 10}, ChainCase{kGb, 1, 8178, 700, 0},
                                         ChainCase{kSjis, 281, 8039, 803, 9},
                                         ChainCase{kKsc, 1, 18470, 1422, 0}),
                         chainName);

} // namespace
