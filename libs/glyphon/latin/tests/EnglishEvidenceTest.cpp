/*
 * Runs the passes that look for English in recognised text over records built from plain strings,
 * and checks the words and flags they leave behind. The dictionary pass needs an open lexicon to
 * accept words; it fills a word array and a count, which the two tagging passes then take as
 * input, so it runs first unless a test writes the words by hand. The trigram pass needs neither
 * words nor lexicon. Results are left in flags on the shared records, so records used for a second
 * run have to be cleared in between.
 */
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/recheck/TwoReadings.h"
#include "libs/glyphon/Kernel/recheck/tests/RecheckPage.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rechecktest::PageTest;

// Trigram symbols of a three-character string.
int weightOf(const char* t)
{
    // Each character is turned into its symbol index before the lookup, so t must hold at least
    // three characters.
    return TrigramWeight(GetIndexCodeForTrigram(t[0]), GetIndexCodeForTrigram(t[1]), GetIndexCodeForTrigram(t[2]));
}

// The fixture puts the lexicon file on disk but doesn't open it. Each test opens it itself,
// because one of them depends on it being closed.
class EnglishEvidence : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        sandbox_.write("dict/wordlist/English/ssceam2.clx", "en_US\n");
    }
    void TearDown() override
    {
        // An opened lexicon outlives the call that opened it, so it is closed here even when an
        // assertion ended the test early. Otherwise the next test could start with words already
        // accepted.
        TermSpellingCheck();
        PageTest::TearDown();
    }
    // A reading: every line starts with its blank, ' ' is a blank, every
    // other character its single-byte code; the last of a line ends it.
    std::vector<WORK_CHAR> reading(const std::vector<std::string>& lines)
    {
        std::vector<WORK_CHAR> out;
        // The position isn't reset between lines, so a second line lies to the right of the first.
        // The line break shows in the null lpNext of its last character, not in the coordinates.
        int left = 0;
        for (const std::string& text : lines) {
            OCR_CHAR* prev = nullptr;
            const std::string withHead = " " + text;
            for (char ch : withHead) {
                // Single-byte codes are stored negated: 'A' becomes -65 and a blank -32. The cast
                // keeps bytes above 127 from turning positive.
                const int code = ch == ' ' ? -32 : -static_cast<unsigned char>(ch);
                OCR_CHAR* c = makeChar(left, 0, left + 9, 19, code);
                if (prev)
                    prev->lpNext = c;
                prev = c;
                WORK_CHAR r{};
                r.char_ = c;
                r.code = code;
                r.ascii = GetValidAsciiCode(code);
                r.rect[0] = left;
                r.rect[2] = left + 9;
                r.rect[3] = 19;
                r.link = -1;
                r.word_no = -1;
                out.push_back(r);
                left += 10;
            }
        }
        return out;
    }
    std::string folder() const { return sandbox_.path("dict/"); }
    suite::test::Sandbox sandbox_;
};

TEST_F(EnglishEvidence, WordsTheLexiconAccepts)
{
    ASSERT_EQ(InitSpellingCheckInFolder(folder().c_str()), 1);
    EXPECT_EQ(InitSpellingCheckInFolder(folder().c_str()), 1) << "a second open changes nothing";
    // First and last are inclusive record indices that count each line's leading blank. "Examp-"
    // and "le" give 0 blank, 1-5 letters, 6 hyphen, 7 blank, 8-9 letters: a word from 1 to 9,
    // split at 6.
    struct Word {
        int first, last, spansLines, split;
    };
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        std::vector<Word> words;
    };
    // Capitals give two words, 1-4 and 5-9, while the token with a dot comes back as one word,
    // 1-8, with the dot inside it.
    const std::vector<Case> cases = {
        {"one letter is never looked up", {"a I"}, {}},
        {"a word broken at the line end", {"Examp-", "le"}, {{1, 9, 1, 6}}},
        {"digits read as letters", {"He11o"}, {{1, 5, 0, 0}}},
        {"a long token split by capitals", {"DataSheet"}, {{1, 4, 0, 0}, {5, 9, 0, 0}}},
        {"a token split at its dot", {"end.Next"}, {{1, 8, 0, 0}}},
        {"no word", {"xqzv wkrp"}, {}},
    };
    for (const auto& c : cases) {
        std::vector<WORK_CHAR> chars = reading(c.lines);
        // The pass isn't told the array's capacity, so room for the largest result has to be there
        // beforehand.
        std::vector<WORK_WORD> words(chars.size() * 2 + 32);
        // Starting at -1 exposes a pass that returns without setting the count.
        int n = -1;
        ASSERT_EQ(SpellingCheckByEnglishDictionary(chars.data(), static_cast<int>(chars.size()), words.data(), &n), 1);
        ASSERT_EQ(n, static_cast<int>(c.words.size())) << c.what;
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(words[k].first, c.words[k].first) << c.what;
            EXPECT_EQ(words[k].last, c.words[k].last) << c.what;
            EXPECT_EQ(words[k].spans_lines, c.words[k].spansLines) << c.what;
            if (c.words[k].spansLines) {
                EXPECT_EQ(words[k].split, c.words[k].split) << c.what;
            }
            EXPECT_TRUE(chars[words[k].first].flags & WCF_DICT_WORD) << c.what;
        }
        // This check is tied to the case's description, so rewording that text would silently skip
        // it.
        if (std::string(c.what) == "digits read as letters") {
            for (int i : {3, 4}) {
                // The accepted letter becomes the first candidate and the digit moves to second
                // place, so the original reading isn't lost. In "He11o" the two digits are records
                // 3 and 4.
                EXPECT_EQ(chars[i].char_->Code[0], -'l');
                EXPECT_EQ(chars[i].char_->Code[1], -'1');
                EXPECT_EQ(chars[i].ascii, 'l');
            }
        }
    }
}

TEST_F(EnglishEvidence, WithoutTheLexiconNoWordIsAccepted)
{
    EXPECT_EQ(InitSpellingCheckInFolder(sandbox_.path("nowhere/").c_str()), 0);
    EXPECT_EQ(InitSpellingCheckInFolder(nullptr), 0);
    // The file exists but is empty, which makes opening fail just as a missing folder does.
    sandbox_.write("broken/wordlist/English/ssceam2.clx", "");
    EXPECT_EQ(InitSpellingCheckInFolder(sandbox_.path("broken/").c_str()), 0);
    char hello[] = "Hello";
    EXPECT_EQ(CheckEnglishWord(hello, 1), 0);
    std::vector<WORK_CHAR> chars = reading({"Hello world"});
    std::vector<WORK_WORD> words(64);
    int n = -1;
    // A closed lexicon still counts as a completed run with zero words; a return of 0 is what an
    // empty record array gives, as checked below.
    EXPECT_EQ(SpellingCheckByEnglishDictionary(chars.data(), static_cast<int>(chars.size()), words.data(), &n), 1);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(TermSpellingCheck(), 0);
    EXPECT_EQ(SpellingCheckByEnglishDictionary(chars.data(), 0, words.data(), &n), 0);
    EXPECT_EQ(n, 0);
}

TEST_F(EnglishEvidence, OddReadingsDoNotOverrun)
{
    ASSERT_EQ(InitSpellingCheckInFolder(folder().c_str()), 1);
    // These stress token length, long runs of symbols, a hyphen with nothing before it, a hyphen
    // with no following line, and an empty line, which still yields one blank record.
    const std::vector<std::vector<std::string>> odd = {
        {std::string(300, 'a')}, {std::string(10000, '^')}, {std::string(2000, '@')}, {"-"}, {"word-"}, {""},
    };
    for (const auto& lines : odd) {
        std::vector<WORK_CHAR> chars = reading(lines);
        std::vector<WORK_WORD> words(chars.size() * 2 + 32);
        int n = -1;
        const int count = static_cast<int>(chars.size());
        EXPECT_EQ(SpellingCheckByEnglishDictionary(chars.data(), count, words.data(), &n), 1);
        EXPECT_EQ(SpellingCheckByEnglishTrigram(chars.data(), count), 1);
        // Takes the count from the dictionary pass above, so the tagging passes see the words that
        // pass really produced.
        EXPECT_EQ(TaggingByEnglishSpellingCheck(chars.data(), count, words.data(), n), 1);
        EXPECT_EQ(TaggingDigitArea(chars.data(), count, words.data(), n), 1);
    }
}

// Uses no fixture: weights and the trigram test work with no lexicon opened.
TEST(EnglishEvidenceTables, TellingTrigramsAndTheTest)
{
    const std::vector<std::pair<const char*, int>> telling = {
        {"the", 10}, {"and", 10}, {"ing", 10}, {"ion", 10}, {"tio", 10}, {" th", 10},
        {"he ", 10}, {"e. ", 7},  {"aaa", 2},  {"zzz", 1},  {"qzx", 0},  {"...", 0},
    };
    for (auto [t, w] : telling)
        EXPECT_EQ(weightOf(t), w) << t;
    EXPECT_EQ(GetIndexCodeForTrigram('#'), 27) << "unmapped bytes read as blanks";
    EXPECT_EQ(GetIndexCodeForTrigram(200), 27);
    EXPECT_EQ(GetIndexCodeForTrigram('Q'), GetIndexCodeForTrigram('q'));

    struct Case {
        const char* what;
        std::string text;
        // One character per record, so it must be as long as text. In " the " the three letters
        // pass and the blanks at both ends don't.
        std::string passes; // '+' for a record that passes
    };
    const std::vector<Case> cases = {
        {"a common word", " the ", " +++ "},
        {"noise", " qxz ", "     "},
        {"one record has no triple", "a", " "},
        {"digits read as letters score as the letters", " he11o ", " +++++ "},
        {"the same word in letters", " hello ", " +++++ "},
        {"digits alone are blanks to the test", " 1234 ", "      "},
    };
    for (const auto& c : cases) {
        // The records start zeroed, with no flags and no character behind them; code and ascii are
        // all the trigram pass is given.
        std::vector<WORK_CHAR> chars(c.text.size());
        for (size_t i = 0; i < c.text.size(); ++i) {
            chars[i].code = c.text[i] == ' ' ? -32 : -static_cast<unsigned char>(c.text[i]);
            chars[i].ascii = c.text[i];
        }
        ASSERT_EQ(SpellingCheckByEnglishTrigram(chars.data(), static_cast<int>(chars.size())), 1);
        std::string got;
        for (const auto& r : chars)
            got += r.flags & WCF_TRIGRAM_OK ? '+' : ' ';
        EXPECT_EQ(got, c.passes) << c.what;
    }
    EXPECT_EQ(SpellingCheckByEnglishTrigram(nullptr, 3), 0);
}

TEST(EnglishEvidenceTables, ConfirmedWordsAndDigitAreas)
{
    // Records: 0 ' ', 1-4 "lift", 5 ' ', 6-10 "house", 11-14 "mill" touching 10.
    const std::string text = " lift housemill";
    std::vector<WORK_CHAR> chars(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        chars[i].code = text[i] == ' ' ? -32 : -static_cast<unsigned char>(text[i]);
        chars[i].ascii = text[i];
    }
    std::vector<WORK_WORD> words(3);
    // The values are filled by position, so reordering the fields of WORK_WORD changes this test.
    // The eighth is 1 for "lift" and "mill" and 0 for "house", which is accepted unaided. It
    // confirms "lift" across the blank at 5, but "mill" starts at 11, right after 10.
    words[0] = WORK_WORD{1, 4, 4, 0, 0, 0, 0, 1, {}};
    words[1] = WORK_WORD{6, 10, 5, 0, 1, 0, 0, 0, {}};
    words[2] = WORK_WORD{11, 14, 4, 0, 2, 0, 0, 1, {}};
    ASSERT_EQ(TaggingByEnglishSpellingCheck(chars.data(), static_cast<int>(chars.size()), words.data(), 3), 1);
    EXPECT_EQ(words[0].english, 1) << "a thin word confirmed by its neighbour across blanks";
    EXPECT_EQ(words[1].english, 1);
    EXPECT_EQ(words[2].english, 0) << "touching words are not neighbours";
    EXPECT_TRUE(chars[2].flags & WCF_ENGLISH);
    EXPECT_FALSE(chars[12].flags & WCF_ENGLISH);

    // A confirmed neighbour lying past the buffer's end confirms nothing: the
    // gap up to it would be read beyond the records handed over (here blanks,
    // so reading them would have confirmed "lift").
    for (auto& r : chars)
        r.flags = 0;
    WORK_WORD near[2] = {WORK_WORD{1, 4, 4, 0, 0, 0, 0, 1, {}}, WORK_WORD{13, 14, 2, 0, 1, 1, 0, 0, {}}};
    for (int i = 5; i < 13; ++i)
        chars[static_cast<size_t>(i)].code = -32;
    // Only records 0 to 5 are handed over, while the second word starts at 13. The vector really
    // holds 15, so reading too far wouldn't crash; it would show as "lift" being confirmed.
    ASSERT_EQ(TaggingByEnglishSpellingCheck(chars.data(), 6, near, 2), 1);
    EXPECT_EQ(near[0].english, 0);
    EXPECT_FALSE(chars[2].flags & WCF_ENGLISH);

    // '1,234' outside any word: the digits and the '1' and ',' before them.
    const std::string digits = "x 1,234 Sun";
    std::vector<WORK_CHAR> d(digits.size());
    for (size_t i = 0; i < digits.size(); ++i) {
        d[i].code = digits[i] == ' ' ? -32 : -static_cast<unsigned char>(digits[i]);
        d[i].ascii = digits[i];
    }
    // "Sun" covers records 8 to 10 and is the one word listed, which leaves "x" and the number
    // outside any word.
    WORK_WORD so{8, 10, 3, 0, 0, 0, 0, 0, {}};
    ASSERT_EQ(TaggingDigitArea(d.data(), static_cast<int>(d.size()), &so, 1), 1);
    // The digit flag is tested first, so a record carrying both flags would show as 'D'. Records 1
    // to 7 are the number with its blanks, and "x" at 0 gets neither flag.
    std::string area;
    for (const auto& r : d)
        area += r.flags & WCF_DIGIT_AREA ? 'D' : r.flags & WCF_LETTER_WORD ? 'L' : '.';
    EXPECT_EQ(area, ".DDDDDDDLLL") << "the blanks next to the digits join the area";
    EXPECT_EQ(TaggingDigitArea(nullptr, 3, &so, 1), 0);
}

} // namespace
