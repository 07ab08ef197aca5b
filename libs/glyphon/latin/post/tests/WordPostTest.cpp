// Word post-processing on lines of one word: digit-flag words, letters in
// digit runs, suggestions and the correction lexicon, with the system's
// English dictionary open.
#include "libs/glyphon/latin/post/tests/PostLines.h"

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

// One word, its letters 12 wide and 2 apart (`gapAfter` overrides single
// gaps), with alternatives per position.
OCN_LINE* word(const std::string& w, const std::vector<std::u16string>& alternatives = {},
               const std::vector<std::pair<int, int>>& gapAfter = {})
{
    std::vector<Ch> chars;
    int x = 10;
    for (size_t i = 0; i < w.size(); ++i) {
        Ch c{static_cast<uint16_t>(w[i]), x, 10, x + 11, 39};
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
    } cases[] = {
        {"1OOkbps", {}, "100kbps"},
        {"pageIO", {}, "page10"},
        {"page1O", {}, "page10"},
        {"pageO1", {}, "pageO1"}, // the last character in a digit context was not converted
        {"5OOkbpsx", {}, "5OOkbpsx"},
        {"Tel:OlZ", {}, "Tel:012"},
        {"l0O7", {}, "1007"},
        {"l2.5O", {}, "12.50"},
        {"rnodem", {}, "modem"}, // r and n 1 pixel apart
        {"hovse", {u"", u"", u"u"}, "house"},
        {"recieve", {}, "receive"},
        {"house", {u"h"}, "house"},
    };
    for (const auto& c : cases) {
        OCN_LINE* line = word(c.read, c.alternatives, {{0, std::string(c.read) == "rnodem" ? 1 : 2}});
        EXPECT_EQ(PerformPostProcessLine(0, line, 1), 1);
        EXPECT_EQ(ascii(line), c.want) << c.read;
        EXPECT_EQ(line->char_count, count(line));
        ocn_line_free(line);
    }
}

TEST_F(WordPost, OtherModesAndLanguagesApplyNoRow)
{
    for (auto [mode, mask] : {std::pair{1, 1u}, {2, 1u}, {0, 2u}}) {
        OCN_LINE* line = word("1OOkbps");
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
    block->sblk_list->line_list = word("rnodem", {}, {{0, 1}});
    block->sblk_list->next = ocn_subblock_alloc();
    block->sblk_list->next->type = 4;
    block->sblk_list->next->line_list = word("rnodem", {}, {{0, 1}});
    EXPECT_EQ(PerformPostProcess(0, block, 1), 1);
    EXPECT_EQ(ascii(block->sblk_list->line_list), "modem");
    EXPECT_EQ(ascii(block->sblk_list->next->line_list), "rnodem"); // pictures are left alone
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], (std::array<uint32_t, 3>{0, 0, 23}));
    EXPECT_EQ(reports[1], (std::array<uint32_t, 3>{100, 100, 0}));
    RegisterPostprocPercentCallbackFunc(nullptr);
    ocn_block_free(block);
}

} // namespace
