/*
 * Runs the passes that filter and rewrite the candidate codes of recognised characters, and
 * compares what each leaves in the character records. The tests build small pages by hand with the
 * helpers of PageTest, run one pass over them, read the codes back through pointers they kept, and
 * free the page last. Most passes depend on the global nDudoLanguage, so tests that need a code
 * page set it before the call. Codes are plain integers: printable single-byte characters are
 * stored as minus their ASCII value, so -65 is 'A', while ideographs are positive indices. The
 * later tests cover one pass, WidenMarksOfChineseAndJapanese, from several sides.
 */
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/recheck/Recheck.h"
#include "libs/glyphon/Kernel/recheck/tests/RecheckPage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rechecktest::PageTest;
using Codes = std::vector<int>;

// Adds one helper to the page fixture, for the tests that look at a single line. Tests about line
// breaks build their pages themselves, because the helper puts just one line on the page and the
// pass then finds no line before or after it.
class CandidateCleanup : public PageTest {
protected:
    // The first codes of a line of these characters (in this order) after
    // the marks of its code page's text are written as its language writes
    // them, the line standing alone in a sub-block of the direction.
    static std::vector<int> marksWritten(const std::vector<OCR_CHAR*>& chars, int direction = OCR_DIR_HORIZONTAL)
    {
        // The direction goes to both the line and its sub-block, so the two agree whichever of
        // them the pass consults.
        OCR_LINE* line = makeLine({}, direction);
        // The list must not be empty, as front() is taken unchecked.
        line->lpChar = chars.front();
        // Links each character to the next one. The last keeps the lpNext it came with, which has
        // to be null for the line to end there. Writing i + 1 < size() avoids subtracting from an
        // unsigned size.
        for (size_t i = 0; i + 1 < chars.size(); ++i)
            chars[i]->lpNext = chars[i + 1];
        OCR_BLOCK* page = block({subBlock({line}, 119, 1, direction)});
        EXPECT_EQ(WidenMarksOfChineseAndJapanese(page), 1);
        // The codes are copied out before block_free, because the characters hang from the page by
        // now and must not be read after it is freed.
        std::vector<int> after;
        for (const OCR_CHAR* ch : chars)
            after.push_back(ch->Code[0]);
        block_free(page);
        return after;
    }
};

// Each row stores candidates under a data type and states which remain. The data type is a set of
// bits: in these rows 1 admits digits, 2 small letters, 4 capitals, 0x10 katakana and 0x40
// ideographs, and 119 is 0x77, so it contains all of these. A character left with no candidate
// gets the single code -64, the negated '@', as its unread mark.
TEST_F(CandidateCleanup, DataTypeFilterKeepsOnlyAllowedClasses)
{
    nDudoLanguage = DUDO_CODEPAGE_JIS;
    // Both kana codes are built through IndexPatch, so the filter is given patched indices rather
    // than the raw numbers 150 and 200.
    const int hiragana = IndexPatch(DUDO_CODEPAGE_JIS, 150);
    const int katakana = IndexPatch(DUDO_CODEPAGE_JIS, 200);
    struct Case {
        // Character types 1 and 12 are filtered in these rows, while -1, 2 and 25 leave the same
        // 'O' in place under the digits-only data type. Symbols and the blank, -46 and -32, pass
        // even when only digits are allowed.
        const char* what;
        int dataType;
        int charType;
        int count; // cand_count as stored (may be out of range)
        Codes in;
        Codes out;
        // Tells which slot the surviving front candidate came from. For 'O', '0', 'D' under digits
        // the distances are 100, 200 and 300; only '0' stays, and it must bring its 200 to the
        // front. When every candidate goes, the unread mark keeps the 100 of the first slot.
        int firstDistance;
    } const cases[] = {
        {"O 0 D in digits", 1, 1, 3, {-79, -48, -68}, {-48}, 200},
        {"letters only in digits", 1, 1, 2, {-79, -68}, {-64}, 100},
        {"symbols and blank survive", 1, 1, 3, {-46, -32, -79}, {-46, -32}, 100},
        {"everything allowed", 119, 1, 3, {-79, -48, 500}, {-79, -48, 500}, 100},
        {"fresh record type -1 not filtered", 1, -1, 2, {-79, -68}, {-79, -68}, 100},
        {"type 25 outside the table", 1, 25, 1, {-79}, {-79}, 100},
        {"type 2 not filtered", 1, 2, 1, {-79}, {-79}, 100},
        {"type 12 filtered", 1, 12, 1, {-79}, {-64}, 100},
        {"capitals keep capitals", 4, 1, 3, {-97, -65, -48}, {-65}, 200},
        {"small letters", 2, 1, 2, {-65, -122}, {-122}, 200},
        {"ideograph in katakana", 0x10, 1, 3, {hiragana, katakana, 3000}, {katakana}, 200},
        {"JIS symbols below 281 pass", 0x40, 1, 2, {100, 3000}, {100, 3000}, 100},
        {"count 0 becomes unread", 1, 1, 0, {}, {-64}, 0},
        {"count 99 read as ten", 1, 1, 99, {-48, -49, -50, -51, -52, -53, -54, -55, -56, -79},
         {-48, -49, -50, -51, -52, -53, -54, -55, -56}, 100},
        {"no data type left alone", 0, 1, 1, {-79}, {-79}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Created without codes, so that the loop can fill the slots and the count can be set
        // apart from them.
        OCR_CHAR* ch = withCodes({}, c.charType);
        int i = 0;
        for (int code : c.in) {
            ch->Code[i] = code;
            ch->Distance[i] = 100 * (i + 1);
            ++i;
        }
        // The count is stored as the row gives it, even when it disagrees with the codes written.
        // The row with 99 fills ten slots; the filter must read ten, drop the 'O' in the last one
        // and leave nine.
        ch->nCandidate = c.count;
        OCR_SUBBLOCK* s = subBlock({makeLine({ch})}, c.dataType);
        EXPECT_EQ(remove_invalid_candidate_per_sblk(s), 1);
        EXPECT_EQ(codes(ch), c.out);
        EXPECT_EQ(ch->Distance[0], c.firstDistance);
        subblock_free(s);
    }
    // A null sub-block is accepted and gives 1, the same result as a completed run.
    EXPECT_EQ(remove_invalid_candidate_per_sblk(nullptr), 1);
}

// Covers removal on two levels: lines without characters go first, then sub-blocks that have no
// lines left. Picture sub-blocks are exempt from both steps, and sub-blocks of a table block from
// the second only, so the table cell loses its line but stays in the list.
TEST_F(CandidateCleanup, EmptyLinesAndSubBlocksGoExceptInTablesAndPictures)
{
    nDudoLanguage = DUDO_CODEPAGE_BIG5;
    // The middle line holds an 'O' under the digits-only data type. It loses its candidate but not
    // its character, so the line still counts as filled and stays with the code -64.
    OCR_SUBBLOCK* text = subBlock({makeLine({}), makeLine({withCodes({-79})}), makeLine({})}, 1);
    OCR_SUBBLOCK* emptied = subBlock({makeLine({})}, 119);
    OCR_SUBBLOCK* picture = subBlock({makeLine({})}, 119, 4);
    // Has no lines from the start, whereas the one named emptied loses its line during the pass.
    // Both must go, which leaves text linked directly to picture.
    OCR_SUBBLOCK* bare = subBlock({}, 119);
    OCR_BLOCK* page = block({text, emptied, picture, bare});
    OCR_SUBBLOCK* tableCell = subBlock({makeLine({})}, 119);
    // The second argument makes this a table block. It follows the first block, so the pass also
    // has to walk the list of blocks.
    page->lpNext = block({tableCell}, true);

    EXPECT_EQ(remove_invalid_candidate(page), 1);
    ASSERT_EQ(page->lpSubBlock, text);
    EXPECT_EQ(count(text->lpLine), 1);
    EXPECT_EQ(codes(text->lpLine->lpChar), Codes{-64});
    EXPECT_EQ(text->lpNext, picture) << "text sub-blocks without lines are removed";
    EXPECT_EQ(count(picture->lpLine), 1) << "a picture sub-block keeps its lines";
    EXPECT_EQ(picture->lpNext, nullptr);
    EXPECT_EQ(page->lpNext->lpSubBlock, tableCell) << "a table block keeps its empty sub-block";
    EXPECT_EQ(tableCell->lpLine, nullptr);
    // The table block is freed by its own call and then unlinked, so page holds no pointer to
    // freed memory when its turn comes.
    block_free(page->lpNext);
    page->lpNext = nullptr;
    block_free(page);
}

// The Hong Kong filter acts when the code page is Big5, the switch is 0 and the data type admits
// ideographs; each of the other rows breaks one of these conditions and keeps all four codes. In
// the row that filters, 13096 and 13879 go while 500 and 13880 stay, so 13879 and 13880 pin the
// upper end of the removed range.
TEST_F(CandidateCleanup, HongKongAndClassIIFiltersFollowTheirSwitches)
{
    struct Case {
        const char* what;
        int codePage;
        int hongKongSwitch;
        int dataType;
        Codes out;
    } const cases[] = {
        {"Big5, switch 0", DUDO_CODEPAGE_BIG5, 0, 0x40, {500, 13880}},
        {"Big5, switch 1", DUDO_CODEPAGE_BIG5, 1, 0x40, {13096, 500, 13879, 13880}},
        {"GB page", DUDO_CODEPAGE_GB, 0, 0x40, {13096, 500, 13879, 13880}},
        {"JIS page", DUDO_CODEPAGE_JIS, 0, 0x40, {13096, 500, 13879, 13880}},
        {"KSC page", DUDO_CODEPAGE_KSC, 0, 0x40, {13096, 500, 13879, 13880}},
        {"no ideographs allowed", DUDO_CODEPAGE_BIG5, 0, 7, {13096, 500, 13879, 13880}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nDudoLanguage = static_cast<uint8_t>(c.codePage);
        OCR_CHAR* ch = withCodes({13096, 500, 13879, 13880});
        OCR_BLOCK* page = block({subBlock({makeLine({ch})}, c.dataType)});
        // Note the sense of the switch: 0 removes the codes and 1 lets them stay.
        EXPECT_EQ(DisableHongKongFont(page, c.hongKongSwitch), 1);
        EXPECT_EQ(codes(ch), c.out);
        // Runs on what the first filter left. With its switch at 0 the second filter must change
        // nothing, so the expected codes are the same as before.
        EXPECT_EQ(remove_Class_II_character(page, 0), 1);
        EXPECT_EQ(codes(ch), c.out) << "Class II filter switched off";
        block_free(page);
    }
    // Each null call passes the switch value that turns its filter on, so the result 1 does not
    // come from the filter being off.
    EXPECT_EQ(DisableHongKongFont_per_sblk(nullptr, 0), 1);
    EXPECT_EQ(remove_Class_II_character_per_sblk(nullptr, 1), 1);
}

// A round trip over real codes: for each code page the test asks IndexPatch and IndexReversePatch
// which codes survive there and back, puts all of them on one page, and runs the page-wide passes
// in both directions. The expected values thus follow the conversion tables instead of being
// listed here.
TEST_F(CandidateCleanup, PatchThenReversePatchGivesEveryCoveredCodeBack)
{
    for (int codePage = 0; codePage <= 3; ++codePage) {
        SCOPED_TRACE(codePage);
        nDudoLanguage = static_cast<uint8_t>(codePage);
        // The codes the patch changes and the reverse patch maps back (the
        // reverse patch gives some symbols their single-byte or other
        // double-byte twin instead), ten to a character.
        std::vector<int> covered;
        // The scan begins below zero to take in the negative class codes as well as the indices.
        // Code 0 is left out, and so is a code the patch does not change, since it could not show
        // that the pass ran.
        for (int code = -31; code <= 20000; ++code) {
            const int patched = IndexPatch(codePage, code);
            if (code != 0 && patched != code && IndexReversePatch(codePage, patched) == code)
                covered.push_back(code);
        }
        // Without a lower bound the checks further down would pass on an almost empty list. The
        // Korean page is not held to this bound.
        if (codePage != DUDO_CODEPAGE_KSC) {
            EXPECT_GT(covered.size(), 20u);
        }
        std::vector<OCR_CHAR*> chars;
        // Ten codes fill one character and the last takes the rest: 25 covered codes would give
        // characters of 10, 10 and 5 candidates.
        for (size_t i = 0; i < covered.size(); i += 10) {
            OCR_CHAR* ch = withCodes({});
            // nCandidate serves as the write position and ends as the right count.
            for (size_t k = i; k < covered.size() && k < i + 10; ++k)
                ch->Code[ch->nCandidate++] = covered[k];
            chars.push_back(ch);
        }
        OCR_LINE* line = makeLine({});
        // Puts each character in front of the list, going from the last to the first, so the line
        // ends up in the order of covered. The comparisons below depend on that order, as they
        // walk both with one running index. The test i-- > 0 lets the unsigned index reach 0 and
        // stop.
        for (size_t i = chars.size(); i-- > 0;) {
            chars[i]->lpNext = line->lpChar;
            line->lpChar = chars[i];
        }
        OCR_BLOCK* page = block({subBlock({line})});
        // Its direction is 0, and the page-wide patch must pass over it. The codes -1 and -2 lie
        // within the scanned range of class codes.
        OCR_SUBBLOCK* untouched = subBlock({makeLine({withCodes({-1, -2})})}, 119, 1, 0);
        page->lpSubBlock->lpNext = untouched;

        EXPECT_EQ(patch_index_for_AP(page), 1);
        EXPECT_EQ(codes(untouched->lpLine->lpChar), (Codes{-1, -2})) << "sub-blocks without text direction";
        // k runs on across the characters and is not reset for each one, so it stays in step with
        // covered. Every code was chosen because the patch changes it, so the number of changes
        // must equal the size of the list.
        size_t changed = 0, k = 0;
        for (OCR_CHAR* ch : chars)
            for (int i = 0; i < ch->nCandidate; ++i)
                changed += ch->Code[i] != covered[k++];
        EXPECT_EQ(changed, covered.size());
        EXPECT_EQ(reverse_patch_index_for_AP(page), 1);
        // Back to the start of covered for the second walk, which now expects each code to have
        // its old value.
        k = 0;
        for (OCR_CHAR* ch : chars)
            for (int i = 0; i < ch->nCandidate; ++i, ++k)
                ASSERT_EQ(ch->Code[i], covered[k]) << "code " << covered[k];
        // The per-sub-block forms do the same.
        patch_index_for_AP_per_sblk(page->lpSubBlock);
        // Undoes the call before it, so the first code must be back at its starting value. A
        // single code is compared here because the full list was already checked through the
        // page-wide calls.
        reverse_patch_index_for_AP_per_sblk(page->lpSubBlock);
        EXPECT_EQ(chars.front()->Code[0], covered.front());
        block_free(page);
    }
}

// The rows probe the ends of the full-width ranges, which lie at different indices on each code
// page. On page 2 'A' is 6850, so 'Z' is 6875 and 6876 must stay; on page 1 'A' is 6984 and 6983
// must stay; on page 0 '0' is 19546, so '9' is 19555 and 19556 must stay. Page 3 and the unknown
// page 255 convert nothing.
TEST_F(CandidateCleanup, FullWidthLatinBecomesSingleByte)
{
    struct Case {
        int codePage;
        long in;
        long out;
    } const cases[] = {
        {2, 6850, -65},   {0, 6850, 6850},   {2, 6833, -48},   {2, 6842, -57},   {2, 6882, -97},
        {2, 6907, -122},  {2, 6876, 6876},   {1, 6967, -48},   {1, 6984, -65},   {1, 7041, -122},
        {1, 6983, 6983},  {0, 19546, -48},   {0, 19578, -65},  {0, 19604, -97},  {0, 19629, -122},
        {0, 19556, 19556}, {3, 6850, 6850},  {3, 19546, 19546}, {255, 6850, 6850},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.codePage << " " << c.in);
        nDudoLanguage = static_cast<uint8_t>(c.codePage);
        // A copy, because the function rewrites the code through its pointer and the row is const.
        long code = c.in;
        EXPECT_EQ(ConvertToSingleByteEnglish(&code), 1);
        EXPECT_EQ(code, c.out);
        // The code sits behind 500 in second place, which shows that the pass goes beyond the
        // first candidate and leaves an ideograph index alone. The sub-block has type 4 and
        // direction 0, so neither may keep the pass away.
        OCR_CHAR* ch = withCodes({500, static_cast<int>(c.in)});
        OCR_BLOCK* page = block({subBlock({makeLine({ch})}, 119, 4, 0)});
        EXPECT_EQ(ConvertDoubleByteEnglishToSingleByte(page), 1);
        EXPECT_EQ(codes(ch), (Codes{500, static_cast<int>(c.out)})) << "every sub-block, every candidate";
        block_free(page);
    }
    // A null pointer is accepted and gives 1, the same result as a conversion that ran.
    EXPECT_EQ(ConvertToSingleByteEnglish(nullptr), 1);
}

// With bForeignLanguage at 15 the codes below -127 are removed. In the first row -200 and -128 go,
// while -127, the last one allowed, and the positive 40 stay.
TEST_F(CandidateCleanup, HighHalfResultsGoOnForeignLanguagePages)
{
    struct Case {
        const char* what;
        int foreign;
        Codes in;
        Codes out;
        // 200 shows that -65 moved up from the second slot together with its distance. When
        // nothing is left, the unread mark -64 gets 32767 here, unlike the data type filter, which
        // leaves the first slot's distance.
        int firstDistance;
    } const cases[] = {
        {"mixed", 15, {-200, -65, -128, -127, 40}, {-65, -127, 40}, 200},
        {"all high", 15, {-200, -130}, {-64}, 32767},
        {"other setting", 0, {-200, -65}, {-200, -65}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zeroed and kept on the stack, so only the block attached to it has to be freed.
        PAGEINFO page{};
        page.bForeignLanguage = static_cast<uint8_t>(c.foreign);
        OCR_CHAR* ch = withCodes({});
        for (int code : c.in) {
            // The count is raised last, so the slot and its distance use the same index: the first
            // code gets 100, the second 200.
            ch->Code[ch->nCandidate] = code;
            ch->Distance[ch->nCandidate] = 100 * (ch->nCandidate + 1);
            ++ch->nCandidate;
        }
        page.lpBlock = block({subBlock({makeLine({ch})}, 7, 4, 0)});
        EXPECT_EQ(RemoveInvalidEnglishResult(&page), 1);
        EXPECT_EQ(codes(ch), c.out);
        EXPECT_EQ(ch->Distance[0], c.firstDistance);
        block_free(page.lpBlock);
    }
    EXPECT_EQ(RemoveInvalidEnglishResult(nullptr), 1);
    EXPECT_EQ(RemoveInvalidEnglishResultPerSubBlock(nullptr), 1);
}

// A colon or semicolon read as its single-byte self between characters of a
// Chinese or Japanese line's own script takes the full-width class; beside
// Latin letters or digits, and on Korean pages, it stays single-byte.
TEST_F(CandidateCleanup, ChineseAndJapaneseColonsBetweenTheirCharactersGoFullWidth)
{
    // The codes fall into separate ranges: ideographs are positive, full-width classes are small
    // negative numbers, and single-byte characters are negated ASCII, such as -58 for the colon. A
    // bracket class counts as the line's own script when it follows the colon.
    constexpr int kIdeograph = 5000, kBracket = -11, kBlank = OCR_CODE_BLANK;
    constexpr int kColonClass = -5, kSemicolonClass = -4;
    struct Case {
        const char* what;
        int codePage;
        // The two sides are not treated alike: a colon with an ideograph before it and nothing
        // after it is widened, but one that opens the line is not. In the time 12:30 the nearest
        // characters are '2' and '3', so the colon stays even though the line begins with an
        // ideograph.
        std::vector<int> line; // first codes
        std::vector<int> after;
    } const cases[] = {
        {"colon between ideographs", 0, {kIdeograph, -':', kIdeograph}, {kIdeograph, kColonClass, kIdeograph}},
        {"semicolon, Simplified", 1, {kIdeograph, -';', kIdeograph}, {kIdeograph, kSemicolonClass, kIdeograph}},
        {"colon before a bracket, Japanese", 2, {kIdeograph, -':', kBracket}, {kIdeograph, kColonClass, kBracket}},
        {"colon ending the line", 0, {kIdeograph, -':'}, {kIdeograph, kColonClass}},
        {"blanks passed over", 0, {kIdeograph, kBlank, -':', kBlank, kIdeograph},
         {kIdeograph, kBlank, kColonClass, kBlank, kIdeograph}},
        {"a time", 0, {kIdeograph, -'1', -'2', -':', -'3', -'0'}, {kIdeograph, -'1', -'2', -':', -'3', -'0'}},
        {"a Latin label", 1, {-'T', -'e', -'l', -':', kIdeograph}, {-'T', -'e', -'l', -':', kIdeograph}},
        {"before Latin text", 0, {kIdeograph, -':', -'A'}, {kIdeograph, -':', -'A'}},
        {"opening the line", 0, {-':', kIdeograph}, {-':', kIdeograph}},
        {"Korean writes it single-byte", 3, {kIdeograph, -':', kIdeograph}, {kIdeograph, -':', kIdeograph}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nDudoLanguage = static_cast<uint8_t>(c.codePage);
        // Characters are placed 25 apart in reading order. Blanks need their own type as well as
        // the blank code, as the pass has to look past them to the next real character.
        std::vector<OCR_CHAR*> chars;
        for (size_t i = 0; i < c.line.size(); ++i)
            chars.push_back(withCodes({c.line[i]}, c.line[i] == kBlank ? OCR_CHAR_TYPE_BLANK : 1,
                                      25 * static_cast<int>(i)));
        EXPECT_EQ(marksWritten(chars), c.after);
    }
    EXPECT_EQ(WidenMarksOfChineseAndJapanese(nullptr), 1);
}

// A parenthesis read as its single-byte self around characters of a Chinese
// or Japanese line's own script is written full width: Traditional text
// takes Big5's own parentheses (its classes hold the forms of vertical
// text), Simplified and Japanese the classes. Around Latin text, and on
// Korean pages, it stays single-byte.
TEST_F(CandidateCleanup, ChineseAndJapaneseParenthesesAroundTheirCharactersGoFullWidth)
{
    // What stands inside the parentheses settles these rows. Ideographs outside do not widen a
    // pair around 'AB', and in the empty pair each parenthesis has just the other one inside. An
    // opening parenthesis without its partner is still widened, so the two are judged one by one.
    constexpr int kIdeograph = 5000, kBlank = OCR_CODE_BLANK;
    constexpr int kOpeningClass = -21, kClosingClass = -22;
    // Computed at run time from the Big5 character codes, because Traditional text expects an
    // index here and not a class.
    const int open5 = BIG5_to_index(0xA15D), close5 = BIG5_to_index(0xA15E);
    struct Case {
        const char* what;
        int codePage;
        std::vector<int> line; // first codes
        std::vector<int> after;
    } const cases[] = {
        {"around ideographs, Traditional", 0, {kIdeograph, -'(', kIdeograph, -')', kIdeograph},
         {kIdeograph, open5, kIdeograph, close5, kIdeograph}},
        {"around ideographs, Simplified", 1, {kIdeograph, -'(', kIdeograph, -')', kIdeograph},
         {kIdeograph, kOpeningClass, kIdeograph, kClosingClass, kIdeograph}},
        {"Japanese, at the line's ends", 2, {-'(', kIdeograph, -')'}, {kOpeningClass, kIdeograph, kClosingClass}},
        {"blanks passed over", 0, {kIdeograph, kBlank, -'(', kBlank, kIdeograph},
         {kIdeograph, kBlank, open5, kBlank, kIdeograph}},
        {"around a Latin word", 0, {kIdeograph, -'(', -'A', -'B', -')', kIdeograph},
         {kIdeograph, -'(', -'A', -'B', -')', kIdeograph}},
        {"after a Latin word", 1, {-'f', -'(', -'x', -')'}, {-'f', -'(', -'x', -')'}},
        {"empty", 0, {kIdeograph, -'(', -')', kIdeograph}, {kIdeograph, -'(', -')', kIdeograph}},
        {"Korean writes them single-byte", 3, {kIdeograph, -'(', kIdeograph, -')'},
         {kIdeograph, -'(', kIdeograph, -')'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nDudoLanguage = static_cast<uint8_t>(c.codePage);
        // Built in the same way as for the colons, with blanks marked by type and a step of 25
        // between characters.
        std::vector<OCR_CHAR*> chars;
        for (size_t i = 0; i < c.line.size(); ++i)
            chars.push_back(withCodes({c.line[i]}, c.line[i] == kBlank ? OCR_CHAR_TYPE_BLANK : 1,
                                      25 * static_cast<int>(i)));
        EXPECT_EQ(marksWritten(chars), c.after);
    }
}

// Where a Traditional line broke beside a full-stop dot read for a comma,
// the ideograph on the dot's other side is the last of the line before or
// the first of the line after: the dot between them takes the comma. Beside
// Latin text or a line of blanks it keeps its reading.
TEST_F(CandidateCleanup, TraditionalFullStopDotsAtALineBreakTakeTheComma)
{
    // The dot may be full-width, small or single-byte; the two lines of a row decide whether it
    // becomes the class -3.
    constexpr int kIdeograph = 5000, kBlank = OCR_CODE_BLANK;
    constexpr int kComma = -3, kFullWidthStop = -8, kSmallStop = -24;
    struct Case {
        const char* what;
        // Both lines are compared afterwards, so a row also shows that the neighbouring line is
        // not altered. A lone blank gives no ideograph to go by, and the dot before it stays as it
        // was read.
        std::vector<int> first, second; // the two lines' first codes
        std::vector<int> firstAfter, secondAfter;
    } const cases[] = {
        {"ending the line", {kIdeograph, kFullWidthStop}, {kIdeograph, kIdeograph}, {kIdeograph, kComma},
         {kIdeograph, kIdeograph}},
        {"opening the line", {kIdeograph}, {kSmallStop, kIdeograph}, {kIdeograph}, {kComma, kIdeograph}},
        {"blanks at the break", {kIdeograph, kFullWidthStop, kBlank}, {kBlank, kIdeograph},
         {kIdeograph, kComma, kBlank}, {kBlank, kIdeograph}},
        {"a Latin word after the break", {kIdeograph, kFullWidthStop}, {-'A', kIdeograph},
         {kIdeograph, kFullWidthStop}, {-'A', kIdeograph}},
        {"a line of blanks after", {kIdeograph, kFullWidthStop}, {kBlank}, {kIdeograph, kFullWidthStop}, {kBlank}},
        {"a Latin word before the break", {kIdeograph, -'A'}, {-'.', kIdeograph}, {kIdeograph, -'A'},
         {-'.', kIdeograph}},
    };
    nDudoLanguage = DUDO_CODEPAGE_BIG5;
    // Builds a line character by character and gives each a box 20 wide in rows 36 to 44, stored
    // in ori_coord, with 50 from one left edge to the next.
    const auto lineOf = [](const std::vector<int>& codes) {
        OCR_LINE* l = makeLine({});
        // Points at the link to be filled next, first the head of the line and then each lpNext,
        // so the first character needs no separate case.
        OCR_CHAR** next = &l->lpChar;
        for (size_t i = 0; i < codes.size(); ++i) {
            *next = withCodes({codes[i]}, codes[i] == kBlank ? OCR_CHAR_TYPE_BLANK : 1, 50 * static_cast<int>(i));
            (*next)->ori_coord = {50 * static_cast<int>(i), 36, 50 * static_cast<int>(i) + 20, 44};
            next = &(*next)->lpNext;
        }
        // The line was created empty, so its character count has to be set by hand to match the
        // list.
        l->nCharCount = static_cast<int>(codes.size());
        return l;
    };
    const auto firsts = [](const OCR_LINE* l) {
        std::vector<int> out;
        for (const OCR_CHAR* ch = l->lpChar; ch; ch = ch->lpNext)
            out.push_back(ch->Code[0]);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both pointers are kept, because the lines are read through them after the pass; they are
        // valid until block_free.
        OCR_LINE* first = lineOf(c.first);
        OCR_LINE* second = lineOf(c.second);
        OCR_BLOCK* page = block({subBlock({first, second})});
        EXPECT_EQ(WidenMarksOfChineseAndJapanese(page), 1);
        EXPECT_EQ(firsts(first), c.firstAfter);
        EXPECT_EQ(firsts(second), c.secondAfter);
        block_free(page);
    }
}

// A colon that opens a line where the line broke after the word it
// follows takes the full-width class when that word, the last of the line
// before, and the character after it are of the line's own script; after a
// Latin word or a blank line, and before Latin text, it stays single-byte.
TEST_F(CandidateCleanup, ColonsOpeningALineFollowTheLineBefore)
{
    // A colon opening a line on its own stays single-byte, as the earlier colon test shows; these
    // rows add the line before it, which can supply the missing left neighbour.
    constexpr int kIdeograph = 5000, kBlank = OCR_CODE_BLANK;
    constexpr int kColonClass = -5, kSemicolonClass = -4;
    struct Case {
        const char* what;
        // Only its last character that is not blank matters: in the row ending in 'Tel' the
        // ideograph at the front does not help, and a line of blanks offers no neighbour at all.
        std::vector<int> before; // the first codes of the line before
        std::vector<int> line;
        std::vector<int> after;
    } const cases[] = {
        {"after an ideograph", {kIdeograph, kIdeograph}, {-':', kIdeograph}, {kColonClass, kIdeograph}},
        {"a semicolon", {kIdeograph}, {-';', kIdeograph}, {kSemicolonClass, kIdeograph}},
        {"blanks ending the line before", {kIdeograph, kBlank}, {kBlank, -':', kIdeograph},
         {kBlank, kColonClass, kIdeograph}},
        {"after a Latin word", {kIdeograph, -'T', -'e', -'l'}, {-':', kIdeograph}, {-':', kIdeograph}},
        {"after a line of blanks", {kBlank}, {-':', kIdeograph}, {-':', kIdeograph}},
        {"before Latin text", {kIdeograph}, {-':', -'A'}, {-':', -'A'}},
    };
    nDudoLanguage = DUDO_CODEPAGE_BIG5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Links the characters through the address of the next free link and sets the count to
        // match, as the page needs complete lines.
        const auto lineOf = [](const std::vector<int>& codes) {
            OCR_LINE* l = makeLine({});
            OCR_CHAR** next = &l->lpChar;
            for (size_t i = 0; i < codes.size(); ++i) {
                *next = withCodes({codes[i]}, codes[i] == kBlank ? OCR_CHAR_TYPE_BLANK : 1, 25 * static_cast<int>(i));
                next = &(*next)->lpNext;
            }
            l->nCharCount = static_cast<int>(codes.size());
            return l;
        };
        OCR_LINE* second = lineOf(c.line);
        // The line before is made in place and belongs to the page from then on. No pointer to it
        // is kept, as only the second line is compared.
        OCR_BLOCK* page = block({subBlock({lineOf(c.before), second})});
        EXPECT_EQ(WidenMarksOfChineseAndJapanese(page), 1);
        std::vector<int> read;
        for (const OCR_CHAR* ch = second->lpChar; ch; ch = ch->lpNext)
            read.push_back(ch->Code[0]);
        EXPECT_EQ(read, c.after);
        block_free(page);
    }
}

// Running Traditional text writes the comma and the ideographic full stop: a
// full-stop dot (full-width, small or single-byte) read between two
// ideographs is the comma whose tail small or brush type blurred away, and
// a quotation mark reaching well below the middle of a horizontal line's
// ideographs is a ring set in the cell's middle whose thin top and bottom
// the binarisation lost. Dots of numbers and Latin text, quotation marks at
// the top of the line, vertical lines and the other code pages keep theirs.
TEST_F(CandidateCleanup, TraditionalTextKeepsItsCommasAndFullStops)
{
    // Two repairs are checked together, each with its own evidence. A dot needs an ideograph on
    // both sides, blanks aside, and works in either direction; a quotation mark is judged by its
    // height in a horizontal line.
    constexpr int kIdeograph = 5000, kBlank = OCR_CODE_BLANK;
    constexpr int kComma = -3, kIdeographicFullStop = -1, kFullWidthStop = -8, kSmallStop = -24;
    // Ideographs fill rows 0..44 of the line, their middle row 22.
    struct Mark {
        // First and last row of the character's box, both inclusive, with rows counted downwards.
        int code, top, bottom;
    };
    constexpr Mark ideograph{kIdeograph, 0, 44};
    constexpr Mark blankMark{kBlank, 0, 44};
    // Puts a mark in rows 36 to 44, at the foot of the line, where a full stop would sit.
    const auto at = [](int code) { return Mark{code, 36, 44}; };
    struct Case {
        const char* what;
        int codePage;
        int direction;
        // The quotation mark rows close in on the limit around the middle row 22. A bottom at 27
        // or 44 turns the mark into a full stop, while 14 and 24 do not, so passing the middle by
        // two rows is too little and by five is enough. At the line's end one ideograph before it
        // will do, unlike for a dot, which stays there without a following line.
        std::vector<Mark> line;
        std::vector<int> after; // first codes
    } const cases[] = {
        {"full-width stop between ideographs", 0, OCR_DIR_HORIZONTAL, {ideograph, at(kFullWidthStop), ideograph},
         {kIdeograph, kComma, kIdeograph}},
        {"small stop between ideographs", 0, OCR_DIR_HORIZONTAL, {ideograph, at(kSmallStop), ideograph},
         {kIdeograph, kComma, kIdeograph}},
        {"single-byte stop between ideographs", 0, OCR_DIR_HORIZONTAL, {ideograph, at(-'.'), ideograph},
         {kIdeograph, kComma, kIdeograph}},
        {"blanks passed over", 0, OCR_DIR_HORIZONTAL, {ideograph, blankMark, at(kSmallStop), blankMark, ideograph},
         {kIdeograph, kBlank, kComma, kBlank, kIdeograph}},
        {"vertical line, by its neighbours", 0, OCR_DIR_VERTICAL, {ideograph, at(kSmallStop), ideograph},
         {kIdeograph, kComma, kIdeograph}},
        {"a number's point", 0, OCR_DIR_HORIZONTAL, {ideograph, at(-'3'), at(-'.'), at(-'5'), ideograph},
         {kIdeograph, -'3', -'.', -'5', kIdeograph}},
        {"before Latin text", 0, OCR_DIR_HORIZONTAL, {ideograph, at(-'.'), at(-'A')}, {kIdeograph, -'.', -'A'}},
        {"ending the line", 0, OCR_DIR_HORIZONTAL, {ideograph, at(kFullWidthStop)}, {kIdeograph, kFullWidthStop}},
        {"opening the line", 0, OCR_DIR_HORIZONTAL, {at(kSmallStop), ideograph}, {kSmallStop, kIdeograph}},
        {"Simplified keeps its dots", 1, OCR_DIR_HORIZONTAL, {ideograph, at(kFullWidthStop), ideograph},
         {kIdeograph, kFullWidthStop, kIdeograph}},
        {"Japanese keeps its dots", 2, OCR_DIR_HORIZONTAL, {ideograph, at(kFullWidthStop), ideograph},
         {kIdeograph, kFullWidthStop, kIdeograph}},
        {"ring in the cell's middle read as a quotation mark", 0, OCR_DIR_HORIZONTAL,
         {ideograph, {-'"', 17, 27}, ideograph}, {kIdeograph, kIdeographicFullStop, kIdeograph}},
        {"ring at the cell's foot, ending the line", 0, OCR_DIR_HORIZONTAL, {ideograph, ideograph, {-'"', 34, 44}},
         {kIdeograph, kIdeograph, kIdeographicFullStop}},
        {"quotation mark at the top of the line", 0, OCR_DIR_HORIZONTAL, {ideograph, {-'"', 2, 14}, ideograph},
         {kIdeograph, -'"', kIdeograph}},
        {"quotation mark barely past the middle", 0, OCR_DIR_HORIZONTAL, {ideograph, {-'"', 10, 24}, ideograph},
         {kIdeograph, -'"', kIdeograph}},
        {"quotation mark of a vertical line", 0, OCR_DIR_VERTICAL, {ideograph, {-'"', 17, 27}, ideograph},
         {kIdeograph, -'"', kIdeograph}},
        {"quotation mark of a line without ideographs", 0, OCR_DIR_HORIZONTAL,
         {at(-'A'), {-'"', 17, 27}, at(-'B')}, {-'A', -'"', -'B'}},
        {"Simplified keeps its quotation marks", 1, OCR_DIR_HORIZONTAL, {ideograph, {-'"', 17, 27}, ideograph},
         {kIdeograph, -'"', kIdeograph}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nDudoLanguage = static_cast<uint8_t>(c.codePage);
        std::vector<OCR_CHAR*> chars;
        for (size_t i = 0; i < c.line.size(); ++i) {
            const Mark& m = c.line[i];
            const int left = 50 * static_cast<int>(i);
            // Boxes are 50 apart and 45 wide, which leaves a gap between neighbours. The rows come
            // from the table, since the quotation mark cases depend on them.
            OCR_CHAR* ch = makeChar(left, m.top, left + 44, m.bottom, m.code);
            // The type is set after makeChar, so that blanks are recognised as blanks and the rest
            // as ordinary characters of type 1.
            ch->nType = m.code == kBlank ? OCR_CHAR_TYPE_BLANK : 1;
            chars.push_back(ch);
        }
        EXPECT_EQ(marksWritten(chars, c.direction), c.after);
    }
}

} // namespace
