// Word post-processing on lines of one word: digit-flag words, letters in
// digit runs, suggestions and the correction lexicon, with the system's
// English dictionary open.
#include "libs/glyphon/latin/post/tests/PostLines.h"

#include "libs/glyphon/latin/engine/CharTypes.h"
#include "libs/glyphon/latin/post/Spelling.h"
#include "libs/glyphon/latin/post/WordPost.h"

using namespace posttest;

namespace {

class WordPost : public ocntest::EngineTest {
 protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        sandbox.write("dict/wordlist/English/ssceam2.clx", "en_US\n");
        sandbox.write("dict/correct.tlx", "recieve\treceive\n");
        ASSERT_EQ(InitialSpellingChecker(sandbox.path("dict/").c_str(), 1), 1);
    }
    void TearDown() override
    {
        TerminateSpellingChecker();
        EngineTest::TearDown();
    }
};

// The confidence of a letter the recogniser had no doubt about.
constexpr int16_t kSure = 100;

// One word, its letters 12 wide and 2 apart (`gapAfter` overrides single
// gaps), with alternatives per position.
OCN_LINE* wordPostWord(const std::string& w, const std::vector<std::u16string>& alternatives = {},
                       const std::vector<std::pair<int, int>>& gapAfter = {})
{
    std::vector<Ch> chars;
    int x = 10;
    for (size_t i = 0; i < w.size(); ++i) {
        // x-height letters 20 high, tall ones 30, descenders 10 below the baseline at 39
        const auto k = static_cast<uint16_t>(w[i]);
        const int top = isshort(k) ? 20 : ispunc(k) ? 34 : 10;
        const int bottom = isabovebaseline(k) ? 39 : 49;
        Ch c{k, x, top, x + 11, bottom};
        if (i < alternatives.size())
            c.alts = alternatives[i];
        chars.push_back(c);
        int gap = 2;
        for (auto [at, g] : gapAfter)
            if (at == static_cast<int>(i))
                gap = g;
        x += 12 + gap;
    }
    return makeLine(chars);
}

TEST_F(WordPost, WordsAreRepaired)
{
    const struct {
        const char* read;
        std::vector<std::u16string> alternatives;
        const char* want;
        std::vector<std::pair<int, int>> gapAfter = {}; // 2 unless given
    } cases[] = {
        {"1OOkbps", {}, "100kbps"},
        {"pageIO", {}, "page10"},
        {"page1O", {}, "page10"},
        {"pageO1", {}, "page01"}, // no digit flag; the third pass splits at O and reads O1 as a number
        {"5OOkbpsx", {}, "sOOkbpsx"}, // no unit at the end: a word of small letters
        {"tel:OlZ", {}, "tel:012"},
        {"Tel:OlZ", {}, "Tel:OlZ"}, // split before the capital O first, away from its label
        {"lt", {}, "It"},
        {"(house).", {}, "(house)."},
        {"McDonald", {}, "McDonald"},
        {"l0O7", {}, "1007"},
        {"l2.5O", {}, "12.50"},
        {"rnodem", {}, "modem", {{0, 1}}}, // r and n 1 pixel apart
        // An n whose thin arch broke off its stem reads as two i's a pixel
        // apart; letters set apart stay as read, and of two such pairs the
        // one that makes a known word is joined.
        {"wideiied", {}, "widened", {{4, 0}}},
        {"wideiied", {}, "wideiied"},
        {"shiiie", {}, "shine", {{2, 0}, {3, 0}}},
        {"shiiie", {}, "shine", {{3, 0}}},
        {"hovse", {u"", u"", u"u"}, "house"},
        // An e whose thin bar wore off reads c, with no alternative offered.
        {"thc", {}, "the"},
        {"hc", {}, "he"},
        {"thcrc", {}, "there"},
        {"placc", {}, "place"},
        {"cat", {}, "cat"},
        {"decide", {}, "decide"},
        // A letter worn past reading takes the commonest letter that makes a word.
        {"bre\x7f" "d", {}, "bread"},
        {"hou\x7f" "e", {}, "house"},
        {"\x7f" "ing", {}, "sing"},
        // A capital drawn as its small letter is, read by its shape inside a word.
        {"tO", {}, "to"},
        {"mOrning", {}, "morning"},
        {"hOuSe", {}, "house"},
        {"On", {}, "On"},
        {"TOWN", {}, "TOWN"},
        {"OSLO", {}, "OSLO"},
        {"recieve", {}, "receive"},
        {"house", {u"h"}, "house"},
        {"5:30", {}, "5:30"},
        {"5:30", {u"S", u"", u"o", u"oO"}, "5:30"},
        {"2.4", {u"Zz"}, "2.4"},
        {"2,300", {}, "2,300"},
        {"2.4", {}, "2.4"},
    };
    for (const auto& c : cases) {
        OCN_LINE* line = wordPostWord(c.read, c.alternatives, c.gapAfter);
        EXPECT_EQ(PerformPostProcessLine(0, line, 1), 1);
        EXPECT_EQ(ascii(line), c.want) << c.read;
        EXPECT_EQ(line->char_count, count(line));
        ocn_line_free(line);
    }
}

TEST_F(WordPost, OtherModesAndLanguagesApplyNoRow)
{
    for (auto [mode, mask] : {std::pair{1, 1u}, {2, 1u}, {0, 2u}}) {
        OCN_LINE* line = wordPostWord("1OOkbps");
        EXPECT_EQ(PerformPostProcessLine(mode, line, mask), 1);
        EXPECT_EQ(ascii(line), "1OOkbps") << mode << " " << mask;
        ocn_line_free(line);
    }
    OCN_LINE* empty = makeLine({});
    EXPECT_EQ(PerformPostProcessLine(0, empty, 1), 0);
    ocn_line_free(empty);
}

TEST_F(WordPost, ABlockIsProcessedWithItsProgressReported)
{
    static std::vector<std::array<uint32_t, 3>> reports;
    reports.clear();
    RegisterPostprocPercentCallbackFunc([](uint32_t d, uint32_t t, uint32_t s) { reports.push_back({d, t, s}); });
    OCN_BLOCK* block = ocn_block_alloc();
    block->sblk_list = ocn_subblock_alloc();
    block->sblk_list->line_list = wordPostWord("rnodem", {}, {{0, 1}});
    block->sblk_list->next = ocn_subblock_alloc();
    block->sblk_list->next->type = 4;
    block->sblk_list->next->line_list = wordPostWord("rnodem", {}, {{0, 1}});
    EXPECT_EQ(PerformPostProcess(0, block, 1), 1);
    EXPECT_EQ(ascii(block->sblk_list->line_list), "modem");
    EXPECT_EQ(ascii(block->sblk_list->next->line_list), "rnodem"); // pictures are left alone
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], (std::array<uint32_t, 3>{0, 0, 23}));
    EXPECT_EQ(reports[1], (std::array<uint32_t, 3>{100, 100, 0}));
    RegisterPostprocPercentCallbackFunc(nullptr);
    ocn_block_free(block);
}

// A worn letter the recogniser offered no alternative for: the one place
// where a dictionary word differs from the word as read takes that word's
// letter, when nothing on the page speaks against it.
TEST_F(WordPost, AWornLetterTakesTheOneLetterADictionaryWordNeeds)
{
    const struct {
        const char* read;
        std::vector<std::u16string> alternatives;
        const char* want;
        int16_t confidence = 0;
    } cases[] = {
        {"alreadv", {}, "already"},
        {"peorle", {}, "people"},
        {"stotms", {}, "storms"},
        {"visitnrs", {}, "visitors"},
        // a mark drawn like a letter inside the word, before it cuts the word in two
        {"h?use", {}, "house"},
        {"sto!m", {}, "storm"},
        // two words one letter away: the recogniser's alternative names one
        {"proterts", {u"", u"", u"", u"", u"", u"c"}, "protects"},
        {"proterts", {}, "proterts"},
        {"fnrms", {}, "fnrms"},
        // letters the recogniser was sure of are not doubted, but as the
        // letters whose worn strokes read as them: a p's opened bowl as r,
        // a b's as h, an r's lost arm as t, a t's lost bar as l
        {"alreadv", {}, "alreadv", kSure},
        {"peorle", {}, "people", kSure},
        {"climhs", {}, "climbs", kSure},
        {"lectute", {}, "lecture", kSure},
        {"converled", {}, "converted", kSure},
        // a short word one worn shape away stays unless the page reads it
        {"ath", {}, "ath", kSure},
        // of words one letter away, the one a worn shape reaches
        {"sione", {}, "stone"},
        {"converled", {}, "converted"},
        // the recogniser's alternative before a worn shape
        {"sione", {u"", u"h"}, "shone"},
        // numbers, ordinals, names and abbreviations stay as read
        {"7nd", {}, "7nd"},
        {"AlreadV", {}, "AlreadV"},
        // the correction lexicon's word comes first
        {"recieve", {}, "receive"},
        {"Westmere", {}, "Westmere"},
        // known words stay
        {"people", {}, "people"},
        {"smell", {}, "smell"},
        // British spellings are words: they stay, and a worn letter mends to them
        {"metres", {}, "metres"},
        {"neighbours", {}, "neighbours"},
        {"har6our", {}, "harbour"},
        {"kilometrcs", {}, "kilometres"},
        {"progr\x7fmme", {}, "programme"},
    };
    for (const auto& c : cases) {
        OCN_LINE* line = wordPostWord(c.read, c.alternatives);
        for (OCN_CHAR* x = line->char_list; x; x = x->next)
            x->confidence = c.confidence;
        EXPECT_EQ(PerformPostProcessLine(0, line, 1), 1);
        EXPECT_EQ(ascii(line), c.want) << c.read;
        ocn_line_free(line);
    }
}

// An l worn to one stroke reads as a bracket or a bar, and the marks then cut
// the word into pieces no check mends; a word that only its marks keep from
// the dictionary takes the l they stand for. A word beside a real bracket
// and a name in brackets stay as read.
TEST_F(WordPost, AStrokeReadAsABracketIsTheLetterLOfItsWord)
{
    const struct {
        const char* read;
        const char* want;
    } cases[] = {
        {"]ong", "long"},
        {"severa[", "several"},
        {"ha]I", "hall"},
        {"wi[[", "will"},
        {"bui]dings,", "buildings,"},
        {"(and", "(and"},
        {"said)", "said)"},
        {"(Westmere)", "(Westmere)"},
        {"[x]", "[x]"},
    };
    for (const auto& c : cases) {
        OCN_LINE* line = wordPostWord(c.read);
        EXPECT_EQ(PerformPostProcessLine(0, line, 1), 1);
        EXPECT_EQ(ascii(line), c.want) << c.read;
        ocn_line_free(line);
    }
}

// A v or a w cut apart reads as a backslash and a shard, an o as a c and a
// bracket: the pieces become the one letter of the dictionary word, and the
// word keeps one character (one box) for it. A word beside a bracket, a short
// word the page does not confirm and a cut with two words in reach stay.
TEST_F(WordPost, ALetterCutIntoAStrokeAndAShardIsOneLetterAgain)
{
    const struct {
        const char* read;
        const char* want;
    } cases[] = {
        {"o\\^er", "over"},
        {"gi\\sen", "given"},
        {"ne\\^er,", "never,"},
        {"ans,\\hers.", "answers."},
        {"c)ffice", "office"},
        {"\\^isitors", "visitors"},
        {"(and", "(and"},
        {"(buill", "(buill"},
        {"word(s)", "word(s)"},
        {"tc)", "tc)"},
        {"a\\b", "a\\b"},
    };
    for (const auto& c : cases) {
        OCN_LINE* line = wordPostWord(c.read);
        EXPECT_EQ(PerformPostProcessLine(0, line, 1), 1);
        EXPECT_EQ(ascii(line), c.want) << c.read;
        int n = 0;
        for (const OCN_CHAR* x = line->char_list; x; x = x->next)
            ++n;
        EXPECT_EQ(line->char_count, n) << c.read;
        ocn_line_free(line);
    }
}

// The page as read speaks for or against a one-letter repair: a word read the
// same twice is a name the dictionary lacks, and of two dictionary words the
// one the page reads elsewhere is taken.
TEST_F(WordPost, ThePageAsReadGuardsTheOneLetterRepair)
{
    const struct {
        const char* first;
        const char* second;
        const char* wantFirst;
        const char* wantSecond;
        int16_t confidence = 0; // of the first line's letters
    } cases[] = {
        {"alreadv", "alreadv", "alreadv", "alreadv"},
        {"alreadv", "house", "already", "house"},
        {"sm7ll", "small", "small", "small"},
        {"sm7ll", "smell", "smell", "smell"},
        // a short word read sure one worn shape from a word the page reads
        // elsewhere takes it; from none, it stays
        {"fiom", "from", "from", "from", kSure},
        {"fiom", "house", "fiom", "house", kSure},
        // a T worn to a 7 at the start of a word
        {"7he", "The", "The", "The", kSure},
        {"7he", "house", "7he", "house", kSure},
        {"7th", "The", "7th", "The", kSure},
    };
    for (const auto& c : cases) {
        OCN_BLOCK* block = ocn_block_alloc();
        block->sblk_list = ocn_subblock_alloc();
        OCN_LINE* one = wordPostWord(c.first);
        for (OCN_CHAR* x = one->char_list; x; x = x->next)
            x->confidence = c.confidence;
        one->next = wordPostWord(c.second);
        block->sblk_list->line_list = one;
        EXPECT_EQ(PerformPostProcess(0, block, 1), 1);
        EXPECT_EQ(ascii(block->sblk_list->line_list), c.wantFirst) << c.first << " " << c.second;
        EXPECT_EQ(ascii(block->sblk_list->line_list->next), c.wantSecond) << c.first << " " << c.second;
        ocn_block_free(block);
    }
}

// A mark no word ends in glued to a word's small letters is its last letter,
// worn: the one the page reads the word with often, of the six dictionary
// words "an" and one letter make.
TEST_F(WordPost, AMarkGluedAfterAWordIsTheLetterThePageReadsItWith)
{
    const struct {
        const char* read;
        const char* other;
        int otherLines;
        const char* want;
    } cases[] = {
        {"an+", "and", 3, "and"},
        {"an+", "any", 3, "any"},
        {"an+", "and", 1, "an+"},
        {"an+", "house", 3, "an+"},
        {"an+b", "and", 3, "an+b"},
        {"An+", "And", 3, "An+"},
    };
    for (const auto& c : cases) {
        OCN_BLOCK* block = ocn_block_alloc();
        block->sblk_list = ocn_subblock_alloc();
        OCN_LINE* first = wordPostWord(c.read);
        block->sblk_list->line_list = first;
        OCN_LINE* last = first;
        for (int i = 0; i < c.otherLines; ++i) {
            last->next = wordPostWord(c.other);
            last = last->next;
        }
        EXPECT_EQ(PerformPostProcess(0, block, 1), 1);
        EXPECT_EQ(ascii(first), c.want) << c.read << " beside " << c.otherLines << " " << c.other;
        ocn_block_free(block);
    }
}

// On a page read mostly as noise a word one letter from a dictionary word is
// chance: the same word is repaired on a page that reads as text.
TEST_F(WordPost, APageReadAsNoiseKeepsItsWordsAsRead)
{
    constexpr int kOtherLines = 24;
    for (const char* other : {"xqzt", "house"}) {
        OCN_BLOCK* block = ocn_block_alloc();
        block->sblk_list = ocn_subblock_alloc();
        OCN_LINE* first = wordPostWord("alreadv");
        block->sblk_list->line_list = first;
        OCN_LINE* last = first;
        for (int i = 0; i < kOtherLines; ++i) {
            last->next = wordPostWord(other);
            last = last->next;
        }
        EXPECT_EQ(PerformPostProcess(0, block, 1), 1);
        EXPECT_EQ(ascii(first), std::string(other) == "house" ? "already" : "alreadv") << other;
        ocn_block_free(block);
    }
}

} // namespace

namespace {

// The pieces of the list with their marks after the first pass's pretreatments.
std::vector<std::pair<std::string, int>> pieces(OCN_WORD_CHECK* first)
{
    std::vector<std::pair<std::string, int>> out;
    for (OCN_WORD_CHECK* e = first; e; e = e->next) {
        std::string s;
        for (const OCN_CHAR* c = e->char_list; c; c = c->next)
            s.push_back(static_cast<char>(c->codes[0]));
        out.push_back({s, e->process_mark});
    }
    return out;
}

TEST_F(WordPost, WordsSplitAtPunctuationAndCapitals)
{
    using P = std::vector<std::pair<std::string, int>>;
    const struct {
        const char* word;
        int bits;
        P want;
    } cases[] = {
        {"(word).", 1, P{{"(", 2}, {"word", 0}, {").", 2}}},
        {"$12.50", 1, P{{"$12.50", 0}}},
        {"$abc", 1, P{{"$", 2}, {"abc", 0}}},
        {"McDonald", 4, P{{"Mc", 0}, {"Donald", 0}}},
        {"iPhone", 8, P{{"iPhone", 1}}},
        {"myName", 8, P{{"my", 0}, {"Name", 0}}},
        {"could/should", 2, P{{"could", 0}, {"/", 2}, {"should", 0}}},
        {"price$5", 2, P{{"price", 1}, {"$5", 0}}},
    };
    for (const auto& c : cases) {
        OCN_LINE* line = wordPostWord(c.word);
        OCN_WORD_CHECK* first = nullptr;
        ASSERT_EQ(CreateWordCheckList(line, &first), 1);
        PostPretreat(1, 0, first, c.bits);
        EXPECT_EQ(pieces(first), c.want) << c.word;
        FreeWordCheckList(first);
        EXPECT_EQ(ascii(line), c.word);
        ocn_line_free(line);
    }
    // inner punctuation keeps a word out of the first pass unless it sits between digits
    for (auto [w, mark] : {std::pair{"e.g", 1}, {"a-b", 1}, {"3.5", 0}, {"1,000", 0}}) {
        OCN_LINE* line = wordPostWord(w);
        OCN_WORD_CHECK* first = nullptr;
        ASSERT_EQ(CreateWordCheckList(line, &first), 1);
        MarkMidPuncWord(first);
        EXPECT_EQ(first->process_mark, mark) << w;
        FreeWordCheckList(first);
        ocn_line_free(line);
    }
}

} // namespace

namespace {

TEST_F(WordPost, TheSuggestionOfAWordIsSpelledWithoutChangingIt)
{
    const struct {
        const char* read;
        std::vector<std::u16string> alternatives;
        const char* suggested; // empty: none
        std::vector<std::pair<int, int>> gapAfter = {};
    } cases[] = {
        {"thc", {}, "the"},
        {"hovse", {u"", u"", u"u"}, "house"},
        {"bre\x7f" "d", {}, "bread"},
        {"mOrning", {}, "morning"},
        // two characters read as one letter, one character as two
        {"rnodem", {}, "modem", {{0, 1}}},
        {"wideiied", {}, "widened", {{4, 0}}},
        // a word the dictionary knows, and one no suggestion mends
        {"house", {}, ""},
        {"qzxv", {}, ""},
    };
    for (const auto& c : cases) {
        OCN_LINE* line = wordPostWord(c.read, c.alternatives, c.gapAfter);
        std::vector<const OCN_CHAR*> word;
        for (const OCN_CHAR* k = line->char_list; k; k = k->next)
            word.push_back(k);
        const std::vector<uint16_t> s = glyphon::latin::post::suggestedSpelling(word);
        EXPECT_EQ(std::string(s.begin(), s.end()), c.suggested) << c.read;
        // the line keeps its characters, their readings and their boxes
        EXPECT_EQ(ascii(line), c.read) << c.read;
        EXPECT_EQ(count(line), static_cast<int>(std::string(c.read).size())) << c.read;
        ocn_line_free(line);
    }
    EXPECT_TRUE(glyphon::latin::post::suggestedSpelling({}).empty());
}

} // namespace
