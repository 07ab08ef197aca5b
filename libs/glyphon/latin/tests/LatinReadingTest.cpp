/*
 * Tests how the Latin engine's reading is weighed, corrected and put in place of the kernel's. The
 * first tests call single steps on small hand-made lines: the decision value, the fixes to misread
 * letters, dots and blanks, and the skew geometry. The later ones run the pass for one sub-block
 * and then for a whole page against a scripted engine, and look at which requests were made and
 * whose lines remain. Single-byte characters are stored as negated codes throughout, ideographs as
 * positive ones.
 */
#include "libs/glyphon/Kernel/recheck/TwoReadings.h"
#include "libs/glyphon/Kernel/recheck/tests/LatinWrapper.h"
#include "libs/glyphon/api/KernelSdk.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/fuzz/FuzzPage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using rechecktest::PageTest;

// The expected values equal ten times the square root of the English score minus the Chinese one,
// cut to a whole number. A difference of 60 gives 77.46 and so 77, 50 gives 70.7 and so 70, and
// 105, from a negative Chinese score, gives 102.
TEST(LatinReadingDecision, DecisionValueOfTheScores)
{
    const struct {
        int chinese, english, D;
    } cases[] = {{0, 100, 100}, {0, 60, 77}, {50, 100, 70}, {100, 100, 0}, {0, 0, 0}, {-5, 100, 102}};
    for (auto c : cases)
        EXPECT_EQ(InlineEnglishDecision(c.chinese, c.english), c.D) << c.chinese << " " << c.english;
}

class LatinReadingFixes : public PageTest {
protected:
    // A line of single-byte characters, one 10-px box per character; '^'
    // lies over the box before it (a hyphen on an i stem).
    static OCR_LINE* text(const std::string& s)
    {
        OCR_LINE* l = makeLine({});
        OCR_CHAR** tail = &l->lpChar;
        int left = 0;
        for (char ch : s) {
            // The marked character becomes an i and does not move the position on. In "-^" the
            // hyphen and the i therefore both cover 0 to 8, which is how the fix can tell the
            // hyphen from a real one, whose place no other character shares.
            const bool over = ch == '^';
            OCR_CHAR* c = makeChar(over ? left - 10 : left, 0, over ? left - 2 : left + 8, 19,
                                   over ? -'i' : ch == ' ' ? -32 : -static_cast<unsigned char>(ch));
            *tail = c;
            tail = &c->lpNext;
            if (!over)
                left += 10;
        }
        return l;
    }
    // Turns the negated codes back into text; meant for lines of single-byte characters.
    static std::string read(const OCR_LINE* l)
    {
        std::string s;
        for (const OCR_CHAR* c = l->lpChar; c; c = c->lpNext)
            s += static_cast<char>(-c->Code[0]);
        return s;
    }
};

// The fixes work on the line in place, so it can be read back through the same pointer. In the
// last case both apply: the hyphen under the i goes, and so does the blank between the thin
// letters t and l, which leaves "fitl".
TEST_F(LatinReadingFixes, TwoLatinMisreadings)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"-^", "i"},          // the hyphen was the i's dot
        {"a-b", "a-b"},       // a real hyphen
        {"l l", "ll"},        // wide-spaced thin letters
        {"a l", "a l"},       // one neighbour is not thin
        {"ll ", "ll "},       // a blank at the line end stays
        {" l", " l"},         // a head blank has no letter before it
        {"f-^t l", "fitl"},
    };
    for (auto c : cases) {
        OCR_LINE* l = text(c.in);
        OCR_SUBBLOCK* s = subBlock({l});
        ASSERT_EQ(FixRecognitionResultByEnglishEngine(s), 1);
        EXPECT_EQ(read(l), c.out) << c.in;
    }
    EXPECT_EQ(FixRecognitionResultByEnglishEngine(nullptr), 0);
}

// The limit is strict. Counting both edges, the first circle is 12 px wide and high and becomes a
// full stop at a limit of 13, while the second is exactly 13 and keeps its code.
TEST_F(LatinReadingFixes, DotsBySizeAndTemporarySpaces)
{
    OCR_CHAR* small = makeChar(0, 0, 11, 11, -10);
    OCR_CHAR* atLimit = makeChar(20, 0, 32, 12, -10);
    // A blank with an empty box, as opposed to the next one, which has a place on the page. The
    // removal drops the first kind and keeps the second, though both have the code -32.
    OCR_CHAR* spelling = makeChar(0, 0, 0, 0, -32);
    OCR_CHAR* real = makeChar(40, 0, 45, 19, -32);
    OCR_LINE* l = makeLine({small, atLimit, spelling, real});
    OCR_SUBBLOCK* s = subBlock({l});
    ASSERT_EQ(RecheckSymbolBySize(s, 13), 1);
    EXPECT_EQ(small->Code[0], -46) << "a black circle below the limit is a full stop";
    EXPECT_EQ(atLimit->Code[0], -10);
    ASSERT_EQ(RemoveTemporarySpaceCharactersPerSblk(s), 1);
    EXPECT_EQ(count(l->lpChar), 3);
    EXPECT_EQ(l->lpChar->lpNext->lpNext, real);
}

TEST_F(LatinReadingFixes, SkewOfASubBlock)
{
    OCR_SUBBLOCK* s = subBlock({});
    s->ori_coord = s->coord = OCR_COORDINATE{100, 100, 300, 200};
    // Equal original and current boxes mean no skew, and the answer is exactly 0.
    EXPECT_EQ(GetSkewedAngleOfSubblock(s), 0.0f);
    s->coord = OCR_COORDINATE{100, 101, 300, 201}; // skewed by about 0.0026 rad
    const float angle = GetSkewedAngleOfSubblock(s);
    EXPECT_GT(std::fabs(angle), 0.0001f);
    // Turning a character by no angle keeps its centre (truncated) and half sizes.
    OCR_CHAR* c = makeChar(10, 20, 29, 49);
    // Wiped, so the values checked below must have been computed from the original box.
    c->coord = OCR_COORDINATE{0, 0, 0, 0};
    float a = 0, cs = 0, sn = 0, ca = 0, sa = 0, d = 0;
    get_sin_cos_parameter(&a, &cs, &sn, &ca, &sa, &d);
    ASSERT_EQ(RotateSingleCharacter(cs, sn, ca, sa, d, c), 1);
    // The centre is (10 + 29) / 2 = 19 and (20 + 49) / 2 = 34 after truncation, the half sizes are
    // 20 / 2 = 10 and 30 / 2 = 15. That gives 9 to 29 across and 19 to 49 down, so the box grows
    // by a pixel on two sides and the width becomes 21.
    EXPECT_EQ(c->coord.left, 9);
    EXPECT_EQ(c->coord.top, 19);
    EXPECT_EQ(c->coord.right, 29);
    EXPECT_EQ(c->coord.bottom, 49);
    EXPECT_EQ(c->nWidth, 21);
    EXPECT_EQ(GetSkewedAngleOfSubblock(nullptr), 0.0f);
}

// Sub-blocks read again by the scripted Latin engine: one 'B' per 24 px.
class LatinReadingPass : public rechecktest::LatinPageTest {
protected:
    void SetUp() override
    {
        LatinPageTest::SetUp();
        nDudoLanguage = DUDO_CODEPAGE_GB;
        page_.PageImg.wWidth = 1600;
        page_.PageImg.wWidthByte = 200;
        page_.PageImg.wHeight = 2000;
        page_.PageImg.wXReso = page_.PageImg.wYReso = 300;
        // Reads across the region whatever its shape, so a tall narrow line region gives few
        // letters. For vertical text the tests therefore check the requests and not the codes.
        latin.read = [](const OCR_COORDINATE& r) {
            std::vector<OCR_CHAR> out;
            for (int x = r.left; x + 19 <= r.right + 4; x += 24)
                out.push_back(rechecktest::latinResult(-66, {x, r.top, x + 19, r.bottom}));
            return out;
        };
    }
    void TearDown() override
    {
        // Frees the tree a test may have left, before the pools are checked.
        if (page_.lpBlock)
            block_free(page_.lpBlock);
        page_.lpBlock = nullptr;
        EXPECT_TRUE(glyphonfuzz::poolsEmpty());
        LatinPageTest::TearDown();
    }
    // Lines of characters with the codes, 24 px apart along the line.
    OCR_SUBBLOCK* lines(const std::vector<std::vector<int>>& codes, int direction)
    {
        OCR_SUBBLOCK* s = subBlock({}, 119, 1, direction);
        OCR_LINE** nl = &s->lpLine;
        int across = 100;
        for (const auto& line : codes) {
            OCR_LINE* l = makeLine({}, direction);
            OCR_CHAR** nc = &l->lpChar;
            int along = 100;
            for (int code : line) {
                OCR_CHAR* c = direction == OCR_DIR_VERTICAL ? makeChar(across, along, across + 19, along + 19, code)
                                                           : makeChar(along, across, along + 19, across + 19, code);
                // The sign of the code picks the type, ideograph or Latin letter, and the mark
                // below is the same for both.
                c->nType = code > 0 ? 1 : 4;
                c->cMark = 32;
                *nc = c;
                nc = &c->lpNext;
                along += 24;
            }
            l->ori_coord = l->coord = l->lpChar->ori_coord;
            for (OCR_CHAR* c = l->lpChar; c; c = c->lpNext) {
                // Growing to the right and downwards is enough, since the characters are laid out
                // in those directions from the first.
                l->ori_coord.right = std::max(l->ori_coord.right, c->ori_coord.right);
                l->ori_coord.bottom = std::max(l->ori_coord.bottom, c->ori_coord.bottom);
            }
            *nl = l;
            nl = &l->lpNext;
            across += 30;
        }
        s->nLineCount = static_cast<int>(codes.size());
        // The original and current boxes are made equal, so the sub-block counts as not skewed.
        s->ori_coord = s->coord = OCR_COORDINATE{100, 100, 400, 400};
        page_.lpBlock = block({s});
        return s;
    }
    PAGEINFO page_{};
};

TEST_F(LatinReadingPass, WhichSubBlocksTheLatinEngineReads)
{
    const std::vector<int> ideographs = {3000, 3001, 3002, 3003, 3004, 3005};
    const std::vector<int> letters = {-'a', -'b', -'c', -'d', -'e', -'f'};
    struct Case {
        const char* what;
        std::vector<std::vector<int>> codes;
        int direction;
        size_t subBlocks, lineRegions;
        int typeAfter; // 3 once the sub-block holds the Latin engine's lines
        // With -1 the count set by the builder is left as it is.
        int staleLineCount = -1; // a line count left behind by earlier edits
    };
    // The letters a to f come back from the engine as B, disagree with the kernel's reading and
    // leave the type at 1, although the engine was asked. A line of B agrees and is replaced,
    // which sets the type to 3. With the stale count of 1, three lines still make three requests,
    // so the pass follows the linked lines and not the count.
    const std::vector<Case> cases = {
        {"pure Chinese is left alone", {ideographs}, OCR_DIR_HORIZONTAL, 0, 0, 1},
        {"a horizontal sub-block is read whole", {letters}, OCR_DIR_HORIZONTAL, 1, 0, 1},
        {"a vertical one line by line", {letters, letters}, OCR_DIR_VERTICAL, 0, 2, 1},
        {"every line, whatever the stale count says", {letters, letters, letters}, OCR_DIR_VERTICAL, 0, 3, 1, 1},
        {"letters both engines read alike take the Latin reading", {{-66, -66, -66, -66, -66, -66}},
         OCR_DIR_HORIZONTAL, 1, 0, 3},
    };
    for (const auto& c : cases) {
        latin.subBlocks.clear();
        latin.lineRegions.clear();
        latin.angles.clear();
        OCR_SUBBLOCK* s = lines(c.codes, c.direction);
        if (c.staleLineCount >= 0)
            s->nLineCount = c.staleLineCount;
        OCR_PAGE_IMAGE view{};
        AddBlankCharacterForSpellingCheck(s); // as the page pass's word spaces would be
        RemoveBlankCharacterForSpellingCheck(s);
        ASSERT_EQ(process_inline_English_character_per_sblk(s, &page_, &view), 1);
        // Blanks put in for the spelling check have to go before the characters are counted below.
        RemoveTemporarySpaceCharactersPerSblk(s);
        EXPECT_EQ(latin.subBlocks.size(), c.subBlocks) << c.what;
        EXPECT_EQ(latin.lineRegions.size(), c.lineRegions) << c.what;
        for (int angle : latin.angles)
            EXPECT_EQ(angle, 90) << c.what;
        EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, s->attri, nullptr), c.typeAfter) << c.what;
        if (c.typeAfter == 3) {
            ASSERT_NE(s->lpLine, nullptr);
            EXPECT_EQ(s->lpLine->lpChar->Code[0], -66) << c.what;
            EXPECT_EQ(s->lpLine->lpChar->ori_coord.left, 99) << "the Latin engine's box, widened area" ;
        }
        if (c.subBlocks + c.lineRegions == 0) {
            // With no request made, the six ideographs must still be there as the kernel read
            // them.
            EXPECT_EQ(count(s->lpLine->lpChar), 6) << c.what;
            EXPECT_EQ(s->lpLine->lpChar->Code[0], 3000) << c.what;
        }
        block_free(page_.lpBlock);
        page_.lpBlock = nullptr;
    }
    EXPECT_EQ(process_inline_English_character_per_sblk(nullptr, &page_, nullptr), 1);
}

} // namespace

namespace {

// The generated comparison lets a whole sequence of reports be checked in one expectation.
struct Progress {
    int current, total, phase;
    bool operator==(const Progress&) const = default;
};
// The callback has no argument for a context, so it finds the list through this pointer, which
// must be set before a report can arrive.
std::vector<Progress>* progress = nullptr;
int recordProgress(int current, int total, int phase)
{
    progress->push_back({current, total, phase});
    return 0;
}

// Runs the page pass on text that needs no second reading, to show that the dots are settled even
// then. The last character of each line is a black circle of code -10; the small one must become
// -46 and the one at the limit must stay.
TEST_F(LatinReadingPass, PagePassReportsProgressAndSettlesSmallDots)
{
    // A pure Chinese sub-block of two lines ending in black circles, one
    // small and one at the block's limit (entry 2 / 2 = 13).
    OCR_SUBBLOCK* s = lines({{3000, 3001, 3002, 3003, 3004, -10}, {3005, 3006, 3007, 3008, 3009, -10}},
                            OCR_DIR_HORIZONTAL);
    // The limit is half of this entry, 26 / 2 = 13.
    page_.lpBlock->PageParam.entry[2] = 26;
    OCR_CHAR* small = s->lpLine->lpChar;
    while (small->lpNext)
        small = small->lpNext;
    OCR_CHAR* large = s->lpLine->lpNext->lpChar;
    while (large->lpNext)
        large = large->lpNext;
    // The sizes are set directly while the boxes stay 20 px wide, so the result depends on the
    // stored width and height.
    small->nWidth = small->nHeight = 12;
    large->nWidth = large->nHeight = 13;
    std::vector<Progress> seen;
    progress = &seen;
    // The hook is global. It is put back before the list pointer is cleared, so the recorder is
    // not left installed without a list to write to.
    const auto saved = DudoShowPercent;
    DudoShowPercent = recordProgress;
    EXPECT_EQ(recheck_inline_English_by_Latin_engine(&page_, 0), 1);
    DudoShowPercent = saved;
    progress = nullptr;
    // One report at the start with nothing counted yet, and one at the end where the 2 matches the
    // two lines of the sub-block.
    EXPECT_EQ(seen, (std::vector<Progress>{{0, 0, 25}, {2, 2, 0}}));
    EXPECT_EQ(small->Code[0], -46);
    EXPECT_EQ(large->Code[0], -10);
    EXPECT_TRUE(latin.subBlocks.empty()) << "the pure Chinese sub-block is not read again";
    // A missing page counts as nothing to do and returns 1, as a missing sub-block does in the
    // pass for one sub-block.
    EXPECT_EQ(recheck_inline_English_by_Latin_engine(nullptr, 0), 1);
}

} // namespace
