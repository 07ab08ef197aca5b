// The per-block text confidence: what a block's readings count as, judged
// on kernel records built by hand.
#include "libs/glyphon/api/TextConfidence.h"

#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using glyphon::BlockConfidence;
using glyphon::BlockReading;

TEST(TextConfidence, JudgesReadingsByRejectsLettersAndWords)
{
    struct Case {
        const char* what;
        BlockReading reading;
        BlockConfidence judged;
    };
    const Case cases[] = {
        {"a line of words", {48, 0, 46, 7}, BlockConfidence::Words},
        {"words with a few rejects and signs", {60, 3, 50, 6}, BlockConfidence::Words},
        {"a page number", {2, 0, 2, 2}, BlockConfidence::Plausible},
        {"a short label", {5, 0, 5, 5}, BlockConfidence::Plausible},
        {"one reject alone", {1, 1, 0, 0}, BlockConfidence::Plausible},
        {"a picture's rejects", {145, 53, 24, 2}, BlockConfidence::Rejected},
        {"a picture's signs", {55, 2, 6, 1}, BlockConfidence::Rejected},
        {"mostly rejected, letters between", {10, 4, 5, 3}, BlockConfidence::Rejected},
        {"letters among many signs", {158, 28, 48, 3}, BlockConfidence::Plausible},
        {"no characters", {0, 0, 0, 0}, BlockConfidence::Plausible},
        // A 200-dpi photocopy's paragraph: broken letters read as signs
        // (";i" for a), letters below three quarters, yet a run of three
        // letters or more every dozen characters.
        {"a worn page's words among signs", {861, 39, 629, 8, 91}, BlockConfidence::Words},
        {"a short worn line", {54, 5, 39, 5, 7}, BlockConfidence::Words},
        {"a picture's texture with a few letter runs", {1836, 496, 399, 5, 13}, BlockConfidence::Rejected},
        {"signs with a run now and then", {600, 60, 300, 4, 8}, BlockConfidence::Plausible},
        {"a label of four runs", {20, 0, 14, 4, 4}, BlockConfidence::Plausible},
        // Broken letters read as rejects more than one time in four, yet a
        // run of letters every dozen characters: still text.
        {"a worn block with many rejects", {240, 66, 130, 6, 20}, BlockConfidence::Words},
        {"a worn block with rejects at a third", {139, 47, 86, 4, 6}, BlockConfidence::Words},
    };
    for (const Case& c : cases)
        EXPECT_EQ(glyphon::OCR_JudgeBlockReading(c.reading), c.judged) << c.what;
}

// Runs of three letters or more are counted within each line, whatever ends
// them: a blank, a reject, a sign or the line's end; shorter runs are not.
class BlockMeasure : public kerneltest::PoolsTest {};

OCR_LINE* lineOf(const std::string& text)
{
    OCR_LINE* line = line_alloc();
    OCR_CHAR* tail = nullptr;
    for (unsigned char c : text) {
        OCR_CHAR* ch = char_alloc();
        ch->nCandidate = 1;
        ch->Code[0] = -static_cast<int>(c); // '@' is the reject code, as the readings print it
        if (c == ' ')
            ch->nType = OCR_CHAR_TYPE_BLANK;
        (tail ? tail->lpNext : line->lpChar) = ch;
        tail = ch;
    }
    return line;
}

TEST_F(BlockMeasure, CountsRunsOfThreeLettersWithinLines)
{
    struct Case {
        std::vector<std::string> lines; // '@' a reject, ' ' a blank
        int characters, rejected, letters, longest, wordRuns;
    };
    const Case cases[] = {
        {{"the harbour town"}, 14, 0, 14, 7, 3},
        {{"h;ir@ur t<)w"}, 11, 1, 7, 2, 0},
        {{"abc@def", "ab;cd"}, 12, 1, 10, 3, 2},
        {{"ab", "cd"}, 4, 0, 4, 2, 0},
        {{"abc", "def"}, 6, 0, 6, 3, 2},
        {{"a1b2c3."}, 7, 0, 6, 6, 1},
    };
    for (const Case& c : cases) {
        OCR_SUBBLOCK* s = subblock_alloc();
        s->nKind = OCR_DIR_HORIZONTAL;
        OCR_LINE* tail = nullptr;
        for (const std::string& text : c.lines) {
            OCR_LINE* l = lineOf(text);
            (tail ? tail->lpNext : s->lpLine) = l;
            tail = l;
        }
        const glyphon::BlockReading r = glyphon::OCR_MeasureBlockReading(*s);
        const std::string what = c.lines.front();
        EXPECT_EQ(r.characters, c.characters) << what;
        EXPECT_EQ(r.rejected, c.rejected) << what;
        EXPECT_EQ(r.letters, c.letters) << what;
        EXPECT_EQ(r.longestLetterRun, c.longest) << what;
        EXPECT_EQ(r.wordRuns, c.wordRuns) << what;
        subblock_free(s);
    }
}

// A page holding a worn paragraph whose broken letters read as rejects
// nearly one time in three, and a photograph's rejects and signs: the
// paragraph keeps every line, the photograph gives no text.
TEST_F(BlockMeasure, AWornParagraphKeepsItsLinesBesideAPhotograph)
{
    const std::vector<std::string> worn = {
        "the h@@b@ur t@wn @f w@@t@@r w@k@s e@@ly; the m@@k@t hall",
        "op@ns @ts d@@rs at n@@e. @n @ g@@d d@y there @re f@rty",
        "st@@ls: f@@h, br@@d, ch@@se and fr@@t from the h@ll f@rms.",
    };
    const std::vector<std::string> photograph = {
        "@ p ' (li@ll!@ @;@ ^@ '",
        "@@ ;) @i@ !@ (@ ^^ @ ' p",
    };
    auto subBlockOf = [](const std::vector<std::string>& lines) {
        OCR_SUBBLOCK* s = subblock_alloc();
        s->nKind = OCR_DIR_HORIZONTAL;
        OCR_LINE* tail = nullptr;
        for (const std::string& text : lines) {
            OCR_LINE* l = lineOf(text);
            (tail ? tail->lpNext : s->lpLine) = l;
            tail = l;
        }
        s->nLineCount = static_cast<int>(lines.size());
        return s;
    };
    OCR_SUBBLOCK* paragraph = subBlockOf(worn);
    OCR_SUBBLOCK* picture = subBlockOf(photograph);
    const glyphon::BlockReading r = glyphon::OCR_MeasureBlockReading(*paragraph);
    ASSERT_GT(r.rejected * 4, r.characters) << "the paragraph reads more than a quarter of rejects";

    OCR_BLOCK* block = block_alloc();
    paragraph->lpNext = picture;
    block->lpSubBlock = paragraph;
    PAGEINFO page{};
    page.lpBlock = block;
    EXPECT_EQ(OCR_DropUnreadBlocks(&page), 1);
    int lines = 0;
    for (const OCR_LINE* l = paragraph->lpLine; !OCR_ALLOC_FAILED(l); l = l->lpNext)
        ++lines;
    EXPECT_EQ(lines, static_cast<int>(worn.size()));
    EXPECT_TRUE(OCR_ALLOC_FAILED(picture->lpLine));
}

} // namespace
