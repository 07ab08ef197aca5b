/*
 * Tests that a second reading replaces an ideograph only if it forms a known connection with a
 * neighbour. Two stub classifiers give a chosen code for the middle one of three characters, and a
 * small connection table, written to a sandbox file and loaded into the global Post_SimCnct,
 * decides which codes connect. The line hangs on page_, where the passes find it, and the tests
 * compare codes and numbers of reads. A block has to be freed before the next one is built,
 * because TearDown expects the pools to be empty.
 */
#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/recheck/tests/RecheckPage.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/Post/tests/PostFiles.h"
#include "libs/glyphon/Kernel/fuzz/FuzzPage.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Codes: the previous character reads 10, the one under test 20, the next
// 30. The connection table knows 10 -> 99 and 55 -> 30 only.
constexpr int kPrev = 10, kOwn = 20, kNext = 30, kJoinsPrev = 99, kJoinsNext = 55, kLoner = 77;

// What each classifier reads for the character under test (0: its own code).
int tfeatRead = 0, neuralRead = 0;
int tfeatCalls = 0, neuralCalls = 0;

int readWith(OCR_CHAR* c, int code, int& calls)
{
    // The neighbours are recognised by their codes and are neither changed nor counted, so the
    // counters speak only for the character in the middle.
    if (c->Code[0] == kPrev || c->Code[0] == kNext)
        return 1;
    ++calls;
    if (code)
        c->Code[0] = code;
    return 1;
}
int tfeat(OCR_PAGE_IMAGE*, OCR_CHAR* c) { return readWith(c, tfeatRead, tfeatCalls); }
int neural(OCR_PAGE_IMAGE*, OCR_CHAR* c) { return readWith(c, neuralRead, neuralCalls); }

class NeuralRecheck : public rechecktest::EnginePageTest {
protected:
    void useEngines(RECOG_ENGINES& e) override
    {
        e.recognize_chinese_character_by_new_Tfeat = tfeat;
        e.recognize_chinese_character_by_neural_engine = neural;
    }
    void SetUp() override
    {
        EnginePageTest::SetUp();
        nDudoLanguage = DUDO_CODEPAGE_GB;
        std::vector<std::vector<uint16_t>> rows(100);
        // The table counts from 0 and the codes from 1: code 10 is row 9, and the entry 98 there
        // stands for code 99. In the same way row 54 holds 29, which connects 55 to 30.
        rows[kPrev - 1] = {kJoinsPrev - 1};
        rows[kJoinsNext - 1] = {kNext - 1};
        // Set before the load, and equal to the number of rows written to the file.
        Post_SimCnct.nRows = 100;
        // A fatal failure in SetUp keeps the test body from running, since the expectations mean
        // nothing without the table.
        ASSERT_EQ(CnctTblLoad(box_.write("sim.tbl", posttest::connectionTable(rows)).c_str(), &Post_SimCnct), 1);
        tfeatRead = neuralRead = tfeatCalls = neuralCalls = 0;
        page_.PageImg.wWidthByte = 100;
        page_.PageImg.wHeight = 100;
    }
    void TearDown() override
    {
        CnctTblClose(&Post_SimCnct);
        // Loops that free their own block also clear lpBlock, or it would be freed a second time
        // here. The block has to go before the check that the pools are empty.
        if (page_.lpBlock)
            block_free(page_.lpBlock);
        EXPECT_TRUE(glyphonfuzz::poolsEmpty());
        EnginePageTest::TearDown();
    }
    // Previous, own and next character on one line; the neighbours settled.
    OCR_CHAR* threeOnALine(int confirm, int type = 1)
    {
        OCR_CHAR* p = withCodes({kPrev}, 1, 0);
        OCR_CHAR* c = withCodes({kOwn, 21, 22}, type, 30);
        OCR_CHAR* n = withCodes({kNext}, 1, 60);
        // 32 settles the neighbours; the middle character gets the value under test.
        p->cMark = n->cMark = 32;
        c->cMark = static_cast<int8_t>(confirm);
        // The old pointer is overwritten without a free, so a caller that builds several lines has
        // to free each block first.
        page_.lpBlock = block({subBlock({makeLine({p, c, n})})});
        return c;
    }

    suite::test::Sandbox box_;
    PAGEINFO page_{};
    OCR_PAGE_IMAGE image_{};
};

TEST_F(NeuralRecheck, OnlyUnconfirmedIdeographsAreReadAndOnlyConnectedReadingsTaken)
{
    struct Case {
        const char* what;
        int confirm, type, read;
        bool suspect;
        int calls;
        // When a reading is accepted it goes first, 47 second and the old first reading third:
        // {20, 21, 22} becomes {99, 47, 20}, and 21 and 22 are gone.
        std::vector<int> codes;
    } const cases[] = {
        {"a different code joining the previous", 0, 1, kJoinsPrev, true, 1, {kJoinsPrev, 47, kOwn}},
        {"a different code joining the next", 0, 1, kJoinsNext, true, 1, {kJoinsNext, 47, kOwn}},
        {"an equal code changes nothing", 0, 1, kOwn, true, 1, {kOwn, 21, 22}},
        {"a code without a connection changes nothing", 0, 1, kLoner, true, 1, {kOwn, 21, 22}},
        {"not suspect: not read", 0, 1, kJoinsPrev, false, 0, {kOwn, 21, 22}},
        {"not an ideograph: not read", 0, 2, kJoinsPrev, true, 0, {kOwn, 21, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_CHAR* own = threeOnALine(c.confirm, c.type);
        // This pass goes by the doubtful attribute, so the test sets it by hand.
        // RecheckByNeuralEngine is tested without that step and goes by cMark.
        set_attribute(OCR_ATTR_DOUBTFUL, own->attri, c.suspect ? 1 : 0);
        tfeatRead = c.read;
        tfeatCalls = 0;
        EXPECT_EQ(CheckSuspectedCharactersBySpecificEngine(&page_, &image_, 1, 1), 1);
        EXPECT_EQ(tfeatCalls, c.calls);
        EXPECT_EQ(std::vector<int>(own->Code, own->Code + 3), c.codes);
        EXPECT_EQ(own->nCandidate, 3) << "the count stays";
        block_free(page_.lpBlock);
        page_.lpBlock = nullptr;
    }
}

TEST_F(NeuralRecheck, BothPassesJudgeByConfirmationAndConnectionsAlone)
{
    struct Case {
        const char* what;
        // The limit lies between 31, which is still read, and 32, which is not.
        int confirm;
        int tfeat, neural;
        int tfeatCalls, neuralCalls;
        int first;
    } const cases[] = {
        {"confirmation 32 is never read", 32, kJoinsPrev, kJoinsPrev, 0, 0, kOwn},
        {"accepted in pass one, the neural engine never sees it", 31, kJoinsPrev, kLoner, 1, 0, kJoinsPrev},
        {"the neural engine's reading taken in pass two", 31, kLoner, kJoinsNext, 1, 1, kJoinsNext},
        {"neither connects", 31, kLoner, kLoner, 1, 1, kOwn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_CHAR* own = threeOnALine(c.confirm);
        tfeatRead = c.tfeat;
        neuralRead = c.neural;
        tfeatCalls = neuralCalls = 0;
        // The T-feature reader goes first and the neural engine sees only what is still open. 99
        // is accepted in pass one, so the neural count stays 0; 77 connects with nothing and
        // leaves the character to pass two.
        EXPECT_EQ(RecheckByNeuralEngine(&page_), 1);
        EXPECT_EQ(tfeatCalls, c.tfeatCalls);
        EXPECT_EQ(neuralCalls, c.neuralCalls);
        EXPECT_EQ(own->Code[0], c.first);
        block_free(page_.lpBlock);
        page_.lpBlock = nullptr;
    }
}

TEST_F(NeuralRecheck, MarksAndConnections)
{
    OCR_CHAR* own = threeOnALine(31);
    OCR_BLOCK* blocks = page_.lpBlock;
    EXPECT_EQ(ResetCharacterSuspenseIndex(blocks), 1);
    int marked = 0;
    recheck::forEachChar(blocks->lpSubBlock, [&](OCR_CHAR* ch) { marked += recheck::suspect(ch); });
    // All three are marked at first, whatever their cMark. The next call takes the mark off the
    // previous character with its 32 and leaves it on the middle one with 31.
    EXPECT_EQ(marked, 3);
    EXPECT_EQ(UnmarkCharacterByComfirmIndex(blocks), 1);
    EXPECT_TRUE(recheck::suspect(own));
    EXPECT_FALSE(recheck::suspect(blocks->lpSubBlock->lpLine->lpChar));
    EXPECT_EQ(UnmarkCharacterByComfirmIndex(nullptr), 1);

    OCR_CHAR prev{}, next{};
    prev.Code[0] = kPrev;
    next.Code[0] = kNext;
    // One connection is enough: 99 follows 10 but does not lead to 30, and 55 leads to 30 but does
    // not follow 10.
    EXPECT_EQ(BeConnectedCharacters(kJoinsPrev, &prev, &next), 1);
    EXPECT_EQ(BeConnectedCharacters(kJoinsNext, &prev, &next), 1);
    EXPECT_EQ(BeConnectedCharacters(kLoner, &prev, &next), 0);
    // A null neighbour counts as no connection: 99 connects only backwards and 55 only forwards,
    // so each fails once that side is missing.
    EXPECT_EQ(BeConnectedCharacters(kJoinsPrev, nullptr, &next), 0);
    EXPECT_EQ(BeConnectedCharacters(kJoinsNext, &prev, nullptr), 0);
    // The table has nothing in the row for code 1, so the connection can come only through
    // recheck_code.
    prev.Code[0] = 1;
    prev.recheck_code = kPrev;
    EXPECT_EQ(BeConnectedCharacters(kJoinsPrev, &prev, nullptr), 1) << "the neighbour's re-check counts";
    // Without a page or without an image the call still returns 1.
    EXPECT_EQ(CheckSuspectedCharactersBySpecificEngine(nullptr, &image_, 1, 1), 1);
    EXPECT_EQ(CheckSuspectedCharactersBySpecificEngine(&page_, nullptr, 1, 1), 1);
}

} // namespace
