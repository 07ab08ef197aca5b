/*
 * Puts single codes and whole candidate lists to the classifiers of the post-processor and
 * compares their answers with tables of expected values. The classifiers take no page argument, so
 * usePage has to run before a question is asked. One test walks the lookup tables themselves,
 * since a table out of order would make a binary search miss codes that are present. The last one
 * covers the look-alike tests, which judge a character by several of its candidates together.
 */
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/PostIs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Selects the code page's tables the way start-up does (no file is read).
void usePage(int index)
{
    SetCodeParameter(index, index);
    PostInit("/nonexistent/", index);
}

enum class Ask { Dig, ArabicDig, Pair, SymbForDigit, Alphabet, Quan, PreQuan, Symb, Space, KanaSize, KanaType };

struct CodeCase {
    // Index of the code page, not a language id: 3 is Korean here, as the rows with Hangul show,
    // while the language id for Korean in ZirkBin.h is 4.
    int page;
    Ask ask;
    uint16_t code;
    // The exact result, which for digits is a class number and not just yes or no: 8 for '7', 2
    // for 十, 32 for the first entry of the Shift-JIS table.
    int32_t expected;
    uint16_t detail; // digit value or closing partner; 0xFFFF: the table header
};

TEST(PostClasses, CodePredicates)
{
    constexpr uint16_t kHeader = 0xFFFF;
    // Digit values are ASCII: 0x39 is '9', and 0x3130 packs '1' and '0' for 十. A result above 0
    // does not mean that an entry was found, since '7' gives 8 together with the table header.
    // Pairs work from the opening side only: 0x8175 leads to 0x8176, but 0x8176 itself gives 0.
    // Several codes are asked on two pages because the answer depends on the page: 0x8260 is a
    // letter on page 2 and nothing on page 1.
    const CodeCase cases[] = {
        {2, Ask::Dig, '7', 8, kHeader},
        {2, Ask::Dig, 0x8F5C, 2, 0x3130}, // 十
        {2, Ask::Dig, 0x0021, 32, 0x21},  // first entry
        {2, Ask::Dig, 0x985A, 1, 0x36},   // last entry
        {2, Ask::Dig, 0x824F, 5, 0x30},
        {2, Ask::Dig, 0x8258, 4, 0x39},
        {2, Ask::Dig, 0x8395, 16, 0},
        {2, Ask::Dig, 0x8140, 0, kHeader},
        {0, Ask::Dig, 0xA57C, 1, 0x34},
        {0, Ask::Dig, 0xA451, 1, 0x30}, // 十 stands for 0 in Big5
        {1, Ask::Dig, 0xD2BB, 1, 0x31},
        {1, Ask::Dig, 0xA3B1, 0, kHeader},
        {3, Ask::Dig, 0xA3B9, 1, 0x39},
        {0, Ask::ArabicDig, 0xA2B8, 8, 0x39},
        {2, Ask::ArabicDig, 0x8250, 0, kHeader},
        {2, Ask::ArabicDig, '0', 8, kHeader},
        {2, Ask::Pair, 0x8175, 1, 0x8176},
        {2, Ask::Pair, 0x0022, 1, 0x0022},
        {2, Ask::Pair, 0x00A2, 1, 0x00A3},
        {2, Ask::Pair, 0x8179, 1, 0x817A},
        {2, Ask::Pair, 0x8176, 0, 0},
        {0, Ask::Pair, 0xA17B, 1, 0xA17C},
        {0, Ask::Pair, 0xA15D, 1, 0xA15E},
        {0, Ask::Pair, 0xA17C, 0, 0},
        {1, Ask::Pair, 0xA3A8, 1, 0xA3A9},
        {3, Ask::Pair, 0x0028, 1, 0x0029},
        {3, Ask::Pair, 0x005B, 0, 0},
        {2, Ask::SymbForDigit, 0x817B, 1, 0},
        {2, Ask::SymbForDigit, 0x8172, 1, 0},
        {2, Ask::SymbForDigit, 0x0028, 1, 0},
        {2, Ask::SymbForDigit, 0x8193, 1, 0},
        {2, Ask::SymbForDigit, 0x8187, 0, 0},
        {0, Ask::SymbForDigit, 0x0028, 0, 0},
        {2, Ask::Alphabet, 0x8260, 2, 0},
        {1, Ask::Alphabet, 0x8260, 0, 0},
        {2, Ask::Alphabet, 0x8280, 0, 0},
        {0, Ask::Alphabet, 0xA343, 2, 0},
        {3, Ask::Alphabet, 'q', 1, 0},
        {3, Ask::Alphabet, '5', 0, 0},
        {1, Ask::Quan, 0xB4F2, 1, 0}, // 打, listed twice
        {1, Ask::Quan, 0xD8EE, 1, 0},
        {2, Ask::Quan, 0x8193, 1, 0},
        {2, Ask::Quan, 0x96BC, 1, 0},
        {0, Ask::Quan, 0xBBF5, 1, 0},
        {3, Ask::Quan, 0xB0A1, 0, 0},
        {2, Ask::PreQuan, 0x907D, 1, 0},
        {2, Ask::PreQuan, 0x0027, 1, 0},
        {0, Ask::PreQuan, 0x0027, 0, 0},
        {2, Ask::Symb, 0x8142, 1, 0},
        {2, Ask::Symb, 0x8143, 0, 0},
        {2, Ask::Symb, 0x829E, 1, 0},
        {2, Ask::Symb, 0x829F, 0, 0},
        {2, Ask::Symb, 0x002F, 0, 0},
        {0, Ask::Symb, 'A', 1, 0},
        {1, Ask::Symb, 0xF7FF, 1, 0},
        {3, Ask::Symb, 0xB0F1, 0, 0},
        {3, Ask::Symb, 0xB0A1, 0, 0}, // 가, the first syllable
        {3, Ask::Symb, 0xB0BC, 0, 0}, // 감
        {3, Ask::Symb, 0xA4A1, 0, 0}, // ㄱ, a compatibility jamo
        {3, Ask::Symb, 0xFDFE, 0, 0}, // the last hanja
        {3, Ask::Symb, 0xF8A1, 0, 0},
        {3, Ask::Symb, 0xA1A1, 1, 0}, // ideographic space, the first symbol
        {3, Ask::Symb, 0xA3AE, 1, 0}, // full-width full stop
        {3, Ask::Symb, 0xA3AC, 1, 0}, // full-width comma
        {3, Ask::Symb, 0xACFE, 1, 0}, // end of the Cyrillic row
        {3, Ask::Symb, '.', 1, 0},
        {1, Ask::Space, 0xA1A1, 1, 0},
        {0, Ask::Space, 0xA1A1, 0, 0},
        {2, Ask::Space, 0x0020, 0, 0},
        {2, Ask::KanaSize, 0x82C1, 0, 0}, // っ
        {2, Ask::KanaSize, 0x82C2, 1, 0}, // つ
        {2, Ask::KanaSize, 0x815B, 1, 0}, // ー
        {2, Ask::KanaSize, 0x8396, 0, 0}, // ヶ
        {2, Ask::KanaSize, 0x8394, 1, 0}, // ヴ
        {2, Ask::KanaSize, 0x829F, 0, 0}, // ぁ
        {2, Ask::KanaSize, 0x9000, 0, 0}, // outside the table
        {2, Ask::KanaType, 0x82A9, 1, 0}, // か
        {2, Ask::KanaType, 0x82AA, 0, 0}, // が
        {2, Ask::KanaType, 0x82C6, 0, 0}, // と
        {2, Ask::KanaType, 0x8392, 1, 0}, // ヲ
        {2, Ask::KanaType, 0x8140, 0, 0},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page << " ask " << static_cast<int>(c.ask) << " code 0x"
                                        << std::hex << c.code);
        // Neighbouring rows may belong to different pages, so the tables are selected again for
        // each row.
        usePage(c.page);
        const DIGIT_ENTRY* entry = nullptr;
        uint16_t partner = 0;
        // No row expects -99, so it cannot pass for an answer.
        int32_t got = -99;
        switch (c.ask) {
        case Ask::Dig: got = IsDig(c.code, &entry); break;
        case Ask::ArabicDig: got = IsArabicDig(c.code, &entry); break;
        case Ask::Pair: got = Is1stOfPair(c.code, &partner); break;
        case Ask::SymbForDigit: got = IsSymbForDigit(c.code); break;
        case Ask::Alphabet: got = IsAlphabet(c.code); break;
        case Ask::Quan: got = IsQuan(c.code); break;
        case Ask::PreQuan: got = IsPreQuan(c.code); break;
        case Ask::Symb: got = IsSymb(c.code); break;
        case Ask::Space: got = IsSpace(c.code); break;
        case Ask::KanaSize: got = KaNaSize(c.code); break;
        case Ask::KanaType: got = KaNaType(c.code); break;
        }
        EXPECT_EQ(got, c.expected);
        if (c.ask == Ask::Dig || c.ask == Ask::ArabicDig) {
            // The digit tests must set the entry even when they find nothing; it then points at
            // the table header.
            ASSERT_NE(entry, nullptr);
            if (c.detail == kHeader) {
                // The header is known by attribute 0 and value 1. Its code is not compared,
                // because that field holds the number of entries.
                EXPECT_EQ(entry->attri, 0);
                EXPECT_EQ(entry->value, 1);
            } else {
                EXPECT_EQ(entry->value, c.detail);
                EXPECT_EQ(entry->code, c.code);
            }
        }
        if (c.ask == Ask::Pair) {
            // Compared for refused codes as well, where the partner must be 0.
            EXPECT_EQ(partner, c.detail);
        }
    }
}

TEST(PostClasses, TablesAreSorted)
{
    // Binary searches need every counted list, pair and digit table in order.
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(page);
        for (const DIGIT_ENTRY* t : {pwMultDigitBcr[page], pwMultWideCharacterDigit[page]}) {
            // Entry 0 is the header and its code field the count, so the real entries run from 1
            // up to and including that count.
            EXPECT_EQ(t[0].attri, 0);
            for (int k = 2; k <= t[0].code; ++k)
                EXPECT_LT(t[k - 1].code, t[k].code);
        }
        // Element 0 is the count. Equal neighbours are allowed here, unlike in the digit tables,
        // because a code may be listed twice, as 打 is on page 1.
        for (const uint16_t* list : {pwMultQuan[page], pwMultSymbForDigit[page]})
            for (int k = 2; k <= list[0]; ++k)
                EXPECT_LE(list[k - 1], list[k]);
        const uint16_t* pairs = pwMultPostpair[page];
        // Records are three words long and record 0 starts with the count. The word compared is
        // the second of each record, at 3k + 1: for k = 2, element 4 of record 1 against element 7
        // of record 2.
        for (int k = 2; k <= pairs[0]; ++k)
            EXPECT_LT(pairs[3 * k - 2], pairs[3 * k + 1]);
    }
    // The counts leave out the header. An entry added to or taken from one of these tables has to
    // be followed here.
    EXPECT_EQ(pwMultDigitBcr[2][0].code, 33);
    EXPECT_EQ(pwMultQuan[1][0], 53);
    EXPECT_EQ(pwMultQuan[2][0], 54);
}

enum class Like { Katakana, Hirakana, Horz, Vert, Dollar, Ni };

struct LikeCase {
    Like test;
    std::vector<uint16_t> codes; // Shift_JIS codes, best first
    // A count below the number of codes leaves stale candidates behind it, and one above ten tests
    // the upper limit.
    int count;                   // candidate count; -1: the number of codes
    int32_t expected;
};

TEST(PostClasses, LookAlikes)
{
    usePage(2);
    // The kana index ranges the tests rely on.
    ASSERT_EQ(SJIS_to_index(0x829F), 6912);
    ASSERT_EQ(SJIS_to_index(0x8340), 7006);
    ASSERT_EQ(SJIS_to_index(0x815B), 6657);
    // ア, あ, 漢 and ろ. The kanji is filler that none of the tests favours, and ろ, although hiragana,
    // is enough by itself for the katakana test.
    constexpr uint16_t A = 0x8341, a = 0x82A0, kan = 0x8ABF, ro = 0x82EB;
    // Place and list length both matter. A leading ア scores 4: too little among ten candidates,
    // where 5 are needed, but enough among two, where 2 are. The line and ni tests look only at
    // the front of the list, so a match in sixth place for the one, or fifth for the other, adds
    // nothing.
    const LikeCase cases[] = {
        {Like::Katakana, {A, kan, kan, kan, kan, kan, kan, kan, kan, kan}, -1, 0}, // 4 < 5
        {Like::Katakana, {A, a}, -1, 1},                                            // 4 >= 2
        {Like::Katakana, {ro}, -1, 1},
        {Like::Katakana, {}, -1, 0},
        {Like::Katakana, {a, A}, 1, 0}, // a stale katakana past the count does not count
        {Like::Katakana, {A, A, kan, kan, kan, kan, kan, kan, kan, kan}, 12, 1}, // count over ten is read as ten
        {Like::Hirakana, {kan, a, a}, -1, 1},
        {Like::Hirakana, {kan, kan, kan, a}, -1, 0},
        {Like::Horz, {0x815C}, -1, 1},
        {Like::Horz, {kan, kan, kan, kan, kan, 0x815C, 0x815C}, -1, 0}, // only five weighed
        {Like::Vert, {0x8162, 0x0031}, -1, 1},
        {Like::Dollar, {0x94BC, 0x936C}, -1, 1}, // 3 + 2
        {Like::Dollar, {0x0059, kan, kan, kan, kan, kan}, -1, 0},
        {Like::Ni, {0x836A}, -1, 1},
        {Like::Ni, {kan, kan, kan, kan, 0x836A}, -1, 0}, // only four weighed
        {Like::Ni, {0x82B1, 0x93F1}, -1, 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const LikeCase& c = cases[i];
        OCR_CHAR ch{};
        // Filling stops at the size of the candidate array, whatever the length of the row.
        for (size_t k = 0; k < c.codes.size() && k < OCR_MAX_CANDIDATES; ++k)
            ch.Code[k] = SJIS_to_index(c.codes[k]);
        ch.nCandidate = c.count < 0 ? static_cast<int32_t>(c.codes.size()) : c.count;
        int32_t got = -1;
        switch (c.test) {
        case Like::Katakana: got = SJIS_LikeKatakana(&ch); break;
        case Like::Hirakana: got = SJIS_LikeHirakana(&ch); break;
        case Like::Horz: got = SJIS_LikeHorzLine(&ch); break;
        case Like::Vert: got = SJIS_LikeVertLine(&ch); break;
        case Like::Dollar: got = SJIS_LikeDollarSign(&ch); break;
        case Like::Ni: got = SJIS_LikeNi(&ch); break;
        }
        EXPECT_EQ(got, c.expected);
    }
    EXPECT_EQ(SJIS_LikeKatakana(nullptr), 0);

    OCR_CHAR ch{};
    ch.nCandidate = 2;
    ch.Code[0] = SJIS_to_index(a);
    ch.Code[1] = SJIS_to_index(A);
    // The count is 2, so slot 2 lies behind the list and the search must not report it.
    ch.Code[2] = SJIS_to_index(ro); // stale
    // The result is the slot, with -1 for not found, so 0 is a hit. The slots hold indexes while
    // the search is given the Shift-JIS code.
    EXPECT_EQ(FindCandOcrChar(&ch, A), 1);
    EXPECT_EQ(FindCandOcrChar(&ch, ro), -1);
    EXPECT_EQ(FindCandOcrChar(nullptr, A), -1);
    // A negative count reads as an empty list, even though slot 0 still holds the code.
    ch.nCandidate = -3;
    EXPECT_EQ(FindCandOcrChar(&ch, a), -1);
}

} // namespace
