/*
 * Tests page-level corrections: turning an ideograph that looks like a box into the white square,
 * re-reading doubtful ideographs, and the spelling passes when their data is not loaded. The
 * font-face detector and the pure T-feature reader are stubs with known answers, and several other
 * engines are set to null. The tests build a line inside a sub-block or block, run the pass and
 * check the codes it leaves.
 */
#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/classify/RecognitionEngines.h"
#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/recheck/tests/RecheckPage.h"
#include "libs/glyphon/api/KernelSdk.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rechecktest::EnginePageTest;

int8_t faceBit = 0;
int pureCalls = 0;
int8_t detectFace(OCR_PAGE_IMAGE*, OCR_CHAR*) { return faceBit; }
int pureReader(OCR_PAGE_IMAGE*, OCR_CHAR* ch)
{
    ++pureCalls;
    ch->Code[0] = 601;
    ch->Code[1] = 602;
    return 1;
}

class PageFixups : public EnginePageTest {
protected:
    void useEngines(RECOG_ENGINES& engines) override
    {
        engines.get_font_face_ID = detectFace;
        engines.recognize_chinese_character_by_pure_Tfeat = pureReader;
        // With these entries null, none of them can supply a reading or a decision, which leaves
        // pureReader as the source of 601 and 602.
        engines.GetRelationFromNeighborhood = nullptr;
        engines.recognize_chinese_character = nullptr;
        engines.recognize_symbol_character = nullptr;
        engines.recognize_english_character = nullptr;
        engines.BeSlashCharacter = nullptr;
    }
    void SetUp() override
    {
        EnginePageTest::SetUp();
        pureCalls = 0;
    }
    static OCR_CHAR* ideograph(int code, int width, int height, int left, bool isSuspect = false)
    {
        OCR_CHAR* c = makeChar(left, 0, left + width - 1, height - 1, code);
        c->Code[1] = 4000;
        c->nCandidate = 2;
        c->nType = 1;
        set_attribute(OCR_ATTR_DOUBTFUL, c->attri, isSuspect ? 1 : 0);
        return c;
    }
};

TEST_F(PageFixups, WhiteSquaresBySizeAndFace)
{
    // char_height 30: the squared height is 900; the GB look-alike is 1468.
    struct Case {
        const char* what;
        uint8_t language;
        int8_t face;
        // The limits are shares of 900: 90 % is 810, 80 % is 720 and 70 % is 630. So 750 fails
        // with face 2 but passes with face 1, and 650 fails with face 1 but passes with face 4.
        int area; // width x 10
        bool square;
    } const cases[] = {
        {"plain face, above 90 %", 1, 2, 820, true},   {"plain face, at 80 %", 1, 2, 750, false},
        {"face 1, above 80 %", 1, 1, 750, true},        {"face 1, at 70 %", 1, 1, 650, false},
        {"face 4, above 70 %", 1, 4, 650, true},        {"Big5 look-alike", 0, 2, 820, true},
        {"JIS pages untouched", 2, 2, 890, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nDudoLanguage = c.language;
        faceBit = c.face;
        // The JIS case also gets 1468, the code that is replaced on a GB page, and is expected to
        // keep it.
        const int code = c.language == 0 ? 39 : 1468;
        // The height is fixed at 10, so an area of 820 becomes a box 82 wide.
        OCR_CHAR* box = ideograph(code, c.area / 10, 10, 40);
        OCR_LINE* l = makeLine({ideograph(700, 30, 30, 0), box});
        OCR_SUBBLOCK* s = subBlock({l});
        s->nCharSize = 30;
        check_similar_character_by_size_per_sblk(s, nullptr);
        EXPECT_EQ(box->Code[0], c.square ? -6 : code);
        // The square is added in front and not swapped in, so the count grows from 2 to 3.
        EXPECT_EQ(box->nCandidate, c.square ? 3 : 2);
        subblock_free(s);
    }
}

TEST_F(PageFixups, SuspectRateChoosesTheSecondClassifier)
{
    nDudoLanguage = 1;
    struct Case {
        const char* what;
        // 1 of 5 is 20 % and still passes; 2 of 5 is 40 % and is too high.
        int suspects; // of five ideographs
        bool tooHigh;
    } const cases[] = {{"one in five: 20 %", 1, false}, {"two in five", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OCR_LINE* l = makeLine({});
        OCR_CHAR** tail = &l->lpChar;
        // The doubtful ones come first in the line, so the first character, whose codes are
        // checked below, is doubtful in both cases.
        for (int i = 0; i < 5; ++i) {
            *tail = ideograph(600 + i, 30, 30, 40 * i, i < c.suspects);
            tail = &(*tail)->lpNext;
        }
        OCR_SUBBLOCK* s = subBlock({l});
        s->nCharSize = 30;
        OCR_BLOCK* b = block({s});
        // The rate is taken before the re-read, which changes the characters it is computed from.
        EXPECT_EQ(SuspenseRateTooHigh(b), c.tooHigh ? 1 : 0);
        PAGEINFO page{};
        page.lpBlock = b;
        pureCalls = 0;
        EXPECT_EQ(RecheckSuspensiveCharacter(&page), 1);
        // Either way a suspect ideograph of a GB page is re-read by pure T.
        EXPECT_EQ(pureCalls, c.suspects);
        // The reader's 601 takes first place, -'%' lands in the third, and the old code 600 is
        // kept in recheck_code.
        EXPECT_EQ(l->lpChar->Code[0], 601);
        EXPECT_EQ(l->lpChar->Code[2], -'%');
        EXPECT_EQ(l->lpChar->recheck_code, 600);
        block_free(b);
    }
    EXPECT_EQ(SuspenseRateTooHigh(nullptr), 1) << "no ideographs count as 100 %";
}

TEST_F(PageFixups, DictionaryPassesNeedTheirData)
{
    // The flag is global, so its value is saved here and put back at the end for the tests that
    // follow.
    const int saved = bDudoPOSTloaded;
    bDudoPOSTloaded = 0;
    OCR_LINE* l = makeLine({ideograph(600, 30, 30, 0, true)});
    OCR_BLOCK* b = block({subBlock({l})});
    PAGEINFO page{};
    page.lpBlock = b;
    EXPECT_EQ(SpellingMarkPage(&page, 4), 1);
    EXPECT_EQ(SpellingCheckPage(&page, 4), 1);
    EXPECT_EQ(SpellingMarkPage(nullptr, 4), 1);
    // With the flag at 0 both passes return 1 and leave even a doubtful character as it was.
    EXPECT_EQ(l->lpChar->Code[0], 600);
    bDudoPOSTloaded = saved;
    block_free(b);
}

} // namespace
