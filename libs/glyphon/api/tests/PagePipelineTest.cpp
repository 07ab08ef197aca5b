/*
 * Runs the page pipeline (segment, edit regions, recognise, fix up, lay out) against fake kernel
 * services and checks the order of calls and the state left on the page. Each fixture set-up fills
 * a service table with recording neighbours, replaces some of them with small fakes that build
 * real records, and puts the pipeline's own functions into the same table. The fakes and recorders
 * append text to one shared trace, which tests compare whole, from a given entry on, or by
 * counting entries. Later tests call the region editor, the erasing of regions and the record
 * helpers directly, on hand-built pages and record chains. Much of the state is global (trace,
 * forced results, services, code page, region list, abort flag), so set-up and tear-down have to
 * leave it as the next test expects it.
 */
#include "libs/glyphon/api/PagePipeline.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/DudoState.h"
#include "libs/glyphon/Kernel/MemBank.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"
#include "libs/glyphon/api/KernelSdk.h"
#include "libs/glyphon/api/tests/RecordingNeighbours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using neighbours::trace;

// Segmentation of the fake neighbours: each block gets one horizontal text
// sub-block of the block's data type.
int fakeSegment(OCR_PAGE_IMAGE*, OCR_BLOCK** head, int mode)
{
    // The mode goes into the trace text because tests tell the two ways of segmenting apart by it:
    // a whole page arrives here with mode 1, selected regions with mode 0.
    trace.push_back("seg_image_to_block " + std::to_string(mode));
    for (OCR_BLOCK* b = *head; b; b = b->lpNext) {
        OCR_SUBBLOCK* s = subblock_alloc();
        s->ori_coord = s->coord = OCR_COORDINATE{10, 10, 200, 60};
        s->nKind = OCR_DIR_HORIZONTAL;
        std::memcpy(s->attri, b->attri, OCR_ATTRI_SIZE);
        // The direction has to be set after the copy, since the copy overwrites the whole
        // attribute array of the sub-block with the block's.
        set_attribute(OCR_ATTR_DIRECTION, s->attri, 1);
        s->nCharSize = 20;
        b->lpSubBlock = s;
    }
    return 1;
}

// One edit region per sub-block.
int fakeInitEdit(OCR_BLOCK* first, OCR_SEG_RECT** regions, int* count)
{
    trace.push_back("init_edit_block");
    std::vector<OCR_SEG_RECT> list;
    for (OCR_BLOCK* b = first; b; b = b->lpNext)
        for (OCR_SUBBLOCK* s = b->lpSubBlock; s; s = s->lpNext) {
            // Zero-initialised because only the original coordinates and the attributes are filled
            // in; the other fields would otherwise hold stack contents when the record is copied
            // out.
            OCR_SEG_RECT r{};
            r.ori_coord = s->ori_coord;
            std::memcpy(r.attri, s->attri, OCR_ATTRI_SIZE);
            list.push_back(r);
        }
    // With no sub-block at all the answer is -1, and the caller's array and count stay as they
    // were. Gathering into a vector first makes that possible and needs just one resize.
    if (list.empty())
        return -1;
    *regions = static_cast<OCR_SEG_RECT*>(OCR_realloc(*regions, static_cast<int>(list.size() * sizeof(OCR_SEG_RECT))));
    std::memcpy(*regions, list.data(), list.size() * sizeof(OCR_SEG_RECT));
    *count = static_cast<int>(list.size());
    return 1;
}

// Line cutting: one line per sub-block; cutting: two characters per line.
int fakeCutLine(OCR_PAGE_IMAGE*, OCR_SUBBLOCK* s, OCR_LINE** first)
{
    trace.push_back("seg_cut_line");
    OCR_LINE* l = line_alloc();
    // The line takes the full box of its sub-block, so later passes find a line that fills the
    // text area exactly.
    l->ori_coord = l->coord = s->ori_coord;
    l->nDirection = OCR_DIR_HORIZONTAL;
    s->lpLine = l;
    *first = l;
    // A test can force the result through the results table. The line is already attached by then,
    // so a forced -1 exercises the clean-up of a page that holds partly built records.
    return neighbours::results.count("seg_cut_line") ? neighbours::results["seg_cut_line"] : 1;
}
int fakeCutChar(OCR_PAGE_IMAGE*, OCR_SUBBLOCK* s, int mode)
{
    trace.push_back("cut_char_of_subblock " + std::to_string(mode));
    // Two characters per line, and one line per sub-block from fakeCutLine, give a one-block page
    // exactly two characters. The counts and percent entries in the tests rest on that number.
    for (OCR_LINE* l = s->lpLine; l; l = l->lpNext) {
        OCR_CHAR* a = char_alloc();
        OCR_CHAR* b = char_alloc();
        a->ori_coord = OCR_COORDINATE{20, 20, 40, 40};
        b->ori_coord = OCR_COORDINATE{50, 20, 70, 40};
        a->lpNext = b;
        l->lpChar = a;
    }
    return 1;
}
int fakeRecognize(OCR_PAGE_IMAGE*, OCR_CHAR* ch, int vertical)
{
    trace.push_back("recognize_one_character " + std::to_string(vertical));
    // An arbitrary code that a test can recognise later, when it checks that the page's current
    // character is one that passed through this fake.
    ch->Code[0] = 1234;
    ch->nCandidate = 1;
    return 1;
}

// Fixture for the whole pipeline. It owns one small page in the file-loaded stage and installs the
// service table. A test that deletes the page must create another in the same member, because
// tear-down deletes whatever the member holds.
class PagePipeline : public kerneltest::PoolsTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first here and torn down last in TearDown, so the page and
        // its records live entirely within its span.
        PoolsTest::SetUp();
        // The trace and the forced results are globals that outlive a test, so leftovers from an
        // earlier one would break the exact trace comparisons.
        neighbours::reset();
        OCR_KERNEL_SERVICES s = neighbours::recording();
        s.seg_image_to_block = fakeSegment;
        s.init_edit_block = fakeInitEdit;
        s.seg_cut_line = fakeCutLine;
        s.cut_char_of_subblock = fakeCutChar;
        s.recognize_one_character = fakeRecognize;
        // The real functions go into the table, so a call that the pipeline makes through its
        // services reaches the code under test and not a recorder.
        s.ProcessSinglePage = ProcessSinglePage;
        s.UpdateErasedRegion = UpdateErasedRegion;
        // Wrapped so that a call through the table leaves a trace entry while the real work is
        // still done. A direct call leaves none, which is why the entry shows up for the Latin
        // page but not for the Chinese one. The leading colons pick the global function.
        s.SegmentPage = [](PAGEINFO* p) {
            trace.push_back("SegmentPage");
            return ::SegmentPage(p);
        };
        OCR_SetKernelServices(&s);
        neighbours::hostCallbacks(true);
        // The code page is a global that steers the fix-ups, and some tests change it; the value
        // found here is put back in TearDown.
        savedLanguage_ = nDudoLanguage;
        nDudoLanguage = DUDO_CODEPAGE_BIG5;
        ASSERT_EQ(Create_PageInfo(&page), 1);
        page->bStage = OCR_STAGE_FILELOADED;
        // At one bit per pixel, 64 pixels take 64 / 8 = 8 bytes, so the width and the row size
        // below have to change together.
        page->PageImg.wWidth = 64;
        page->PageImg.wHeight = 32;
        page->PageImg.wWidthByte = 8;
        page->PageImg.wXReso = page->PageImg.wYReso = 300;
        set_attribute(OCR_ATTR_DATA_TYPE, page->Attri, 119);
    }
    void TearDown() override
    {
        Delete_PageInfo(page);
        // The region list is global too. Freeing it, clearing the pointer and zeroing the count go
        // together, or the next test would start with a dangling list. Tests that fill it by hand
        // must therefore allocate it with OCR_malloc.
        OCR_free(seg_rect);
        seg_rect = nullptr;
        seg_rect_num = 0;
        neighbours::hostCallbacks(false);
        OCR_SetKernelServices(nullptr);
        nDudoLanguage = savedLanguage_;
        // An aborted run can leave this flag raised, and it would then stop the next test's
        // recognition.
        BeAbort = 0;
        PoolsTest::TearDown();
    }

    // The trace from the first entry with this text on.
    std::vector<std::string> traceFrom(const std::string& first) const
    {
        // If the text never occurs, the search ends at the end of the trace and the result is
        // empty, so a comparison with a non-empty list fails instead of crashing.
        auto it = std::find(trace.begin(), trace.end(), first);
        return {it, trace.end()};
    }

    PAGEINFO* page = nullptr;
    uint8_t savedLanguage_ = 0;
};

// Compares the complete trace, so an added, dropped or moved call anywhere in the pipeline fails
// this test. The command asks for space insertion and both switches are on, to bring in the
// optional steps as well.
TEST_F(PagePipeline, ChinesePageRunsEveryStageInOrder)
{
    page->command[3] = OCR_CMD_INSERT_SPACE;
    page->swInlineEnglish = 1;
    page->swSpellingCheck = 1;
    ASSERT_EQ(ProcessSinglePage(page, OCR_PROCESS_RECOGNIZE), 1);
    const std::vector<std::string> expected = {
        // segmentation
        "InitBlockParam", "seg_image_to_block 1", "percent 98/100/0", "percent 100/100/0", "init_edit_block",
        // region editor done, recognition starts
        "screen 255", "be_neural_engine_launched", "end_edit_block", "seg_cut_line", "Line_Post",
        "cut_char_of_subblock 0", "window 1", "percent 0/0/21",
        // the characters
        "mark 2", "recognize_one_character 0", "window 2", "percent 0/2/0", "recognize_one_character 0", "window 2",
        "percent 1/2/0",
        // fix-ups
        "check_similar_character_by_size", "remove_Class_II_character", "DisableHongKongFont", "recheck_pure_english",
        "process_direction_of_hor_title", "recheck_inline_English_by_Latin_engine", "process_error_reading_of_I",
        "recheck_parenthesis", "patch_index_for_AP", "SpellingMarkPage", "process_similar_character",
        "SpellingMarkPage", "RecheckSuspensiveCharacter", "SpellingMarkPage", "process_similar_character",
        "settle_traditional_look_alikes", "SpellingCheckPage", "process_En_in_table", "remove_invalid_candidate",
        "calculate_fone_face_id", "calculate_fone_size",
        // always
        "reverse_patch_index_for_AP", "RemoveInvalidEnglishResult", "ConvertDoubleByteEnglishToSingleByte",
        "WidenMarksOfChineseAndJapanese",
        "window 5", "screen 8", "screen 1",
        // layout finish
        "InsertSpaceBetweenCharacters"};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(page->bStage, OCR_STAGE_RECOGNIZED);
    EXPECT_EQ(page->bEditDone, 1);
    // One block gives one sub-block, one line and two characters, which also accounts for the
    // single region and the single line checked below.
    EXPECT_EQ(page->wTotalChars, 2);
    EXPECT_EQ(page->nSegRgn, 1);
    EXPECT_EQ(page->wCharIndex, 255);
    EXPECT_EQ(page->wLineCount, 1);
    ASSERT_NE(page->lpCurLine, nullptr);
    // With one line on the page, the current line and the top line are the same record, and the
    // current character is the first one of that line.
    EXPECT_EQ(page->lpTopLine, page->lpCurLine);
    EXPECT_EQ(page->lpCurChar, page->lpCurLine->lpChar);
    EXPECT_EQ(page->lpCurChar->Code[0], 1234);
}

TEST_F(PagePipeline, CodePageFixUpsAndOriginalInlineFollowTheCodePage)
{
    // JIS adds the kana passes; "Original Inline" the kernel's own inline pass and the case passes.
    nDudoLanguage = DUDO_CODEPAGE_JIS;
    page->command[3] = OCR_CMD_ORIGINAL_INLINE;
    page->swInlineEnglish = 1;
    // With this switch off, SpellingCheckPage drops out of the list, while the SpellingMarkPage
    // passes stay. InsertSpaceBetweenCharacters is gone from the end as well, since the command no
    // longer asks for it.
    page->swSpellingCheck = 0;
    ASSERT_EQ(ProcessSinglePage(page, OCR_PROCESS_RECOGNIZE), 1);
    const std::vector<std::string> expected = {
        "check_similar_character_by_size", "remove_Class_II_character", "DisableHongKongFont", "recheck_pure_english",
        "process_fuzzy_kana", "process_inline_English_character", "process_error_reading_of_I",
        "CheckSimilarGanaAndKana", "Distinguish_KANA_By_Size", "recheck_parenthesis", "patch_index_for_AP",
        "SpellingMarkPage", "process_similar_character", "SpellingMarkPage", "RecheckSuspensiveCharacter",
        "SpellingMarkPage", "process_similar_character", "process_capital_and_small_english",
        "process_alpha_numeric", "process_En_in_table", "remove_invalid_candidate", "calculate_fone_face_id",
        "calculate_fone_size", "reverse_patch_index_for_AP", "RemoveInvalidEnglishResult",
        "ConvertDoubleByteEnglishToSingleByte", "WidenMarksOfChineseAndJapanese", "window 5", "screen 8", "screen 1"};
    EXPECT_EQ(traceFrom("check_similar_character_by_size"), expected);
    // Looked up separately because cutting comes before the first fix-up and so lies outside the
    // compared part. These settings ask the cutter for mode 2, where those of the previous test
    // gave 0.
    EXPECT_NE(std::find(trace.begin(), trace.end(), "cut_char_of_subblock 2"), trace.end());
}

// Once the regions are set up, one engine call replaces line cutting, character recognition and
// the fix-ups, and the page goes straight from loaded to recognised.
TEST_F(PagePipeline, LatinPageIsReadInOnePassWithTheKernelSegmentingACopy)
{
    set_attribute(OCR_ATTR_DATA_TYPE, page->Attri, 1);
    page->bForeignLanguage = 0;
    ASSERT_EQ(ProcessSinglePage(page, OCR_PROCESS_RECOGNIZE), 1);
    const std::vector<std::string> expected = {
        "SegmentPage", "InitBlockParam", "seg_image_to_block 1", "percent 98/100/0", "percent 100/100/0",
        "init_edit_block", "DcDuvadRecogEngPage", "screen 8", "screen 1"};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(page->bStage, OCR_STAGE_RECOGNIZED);
    EXPECT_EQ(page->lpBlock, nullptr) << "the copy's blocks stay the copy's";
}

// Here the engine leaves a block without sub-blocks, so the layout finish finds no line to point
// to. It still sets the character index to 255 but must not touch the line count or the two line
// pointers.
TEST_F(PagePipeline, LayoutFinishLeavesTheLineFieldsWithoutASubBlock)
{
    // Works on a copy of the installed table, so that one entry can be replaced while the
    // fixture's other fakes stay in force. Several tests below do the same.
    OCR_KERNEL_SERVICES k = *OCR_KernelServices();
    k.DcDuvadRecogEngPage = [](PAGEINFO* p, int, OCR_TABLE_INFO*, int) {
        p->lpBlock = block_alloc();
        return 1;
    };
    OCR_SetKernelServices(&k);
    set_attribute(OCR_ATTR_DATA_TYPE, page->Attri, 1);
    page->wLineCount = 7;
    // The page's own address serves as a recognisable non-null value. It is only compared and must
    // never be followed, because there is no line record behind it.
    auto* marker = reinterpret_cast<OCR_LINE*>(page);
    page->lpCurLine = page->lpTopLine = marker;
    ASSERT_EQ(ProcessSinglePage(page, OCR_PROCESS_RECOGNIZE), 1);
    EXPECT_EQ(page->bStage, OCR_STAGE_RECOGNIZED);
    EXPECT_EQ(page->wCharIndex, 255);
    EXPECT_EQ(page->wLineCount, 7);
    EXPECT_EQ(page->lpCurLine, marker);
    EXPECT_EQ(page->lpTopLine, marker);
    // The false line pointers are taken off the page before tear-down passes it to
    // Delete_PageInfo.
    page->lpCurLine = page->lpTopLine = nullptr;
}

// The return value does not tell this failure from success, as both give 1. A caller has to look
// at the stage, which stays at file-loaded when the engine answers 0.
TEST_F(PagePipeline, FailedOnePassLeavesTheStageAndAnswersOne)
{
    set_attribute(OCR_ATTR_DATA_TYPE, page->Attri, 1);
    neighbours::results["DcDuvadRecogEngPage"] = 0;
    EXPECT_EQ(ProcessSinglePage(page, OCR_PROCESS_RECOGNIZE), 1);
    EXPECT_EQ(page->bStage, OCR_STAGE_FILELOADED);
    EXPECT_EQ(trace.back(), "screen 1");
}

TEST_F(PagePipeline, LatinRegionsAreSegmentedByTheKernelAndAnalysedByTheLatinEngine)
{
    // With selected regions a Latin page is not read in one pass.
    OCR_KERNEL_SERVICES k = *OCR_KernelServices();
    k.CreateBlockHead = [](int count, const OCR_RECTANGLE* regions, OCR_BLOCK** head, int*, const OCR_PAGE_PARAM*) {
        trace.push_back("CreateBlockHead " + std::to_string(count));
        // Runs backwards because each block is put in front of the chain: with two regions, block
        // 1 goes in first and block 0 before it, so the chain ends up in the order of the
        // selections.
        for (int i = count - 1; i >= 0; --i) {
            OCR_BLOCK* b = block_alloc();
            b->ori_coord = b->coord = regions[i].coord;
            b->lpNext = *head;
            *head = b;
        }
        return 1;
    };
    OCR_SetKernelServices(&k);
    set_attribute(OCR_ATTR_DATA_TYPE, page->Attri, 1);
    set_attribute(OCR_ATTR_LAYOUT_STYLE, page->Attri, 3);
    page->nSelRgn = 2;
    // The two selections are side by side with a gap at column 31, and both lie inside the 64 by
    // 32 page.
    page->lpSelRgn[0].coord = OCR_COORDINATE{0, 0, 30, 31};
    page->lpSelRgn[1].coord = OCR_COORDINATE{32, 0, 63, 31};
    ASSERT_EQ(ProcessSinglePage(page, OCR_PROCESS_SEGMENT), 1);
    const std::vector<std::string> expected = {"InitBlockParam", "CreateBlockHead 2", "seg_image_to_block 0",
                                               "percent 95/100/0", "DcDuvadSegmentEngPage", "percent 100/100/0",
                                               "init_edit_block"};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(page->bStage, OCR_STAGE_SEGMENTED);
    ASSERT_NE(page->lpBlock, nullptr);
    ASSERT_NE(page->lpBlock->lpNext, nullptr);
    // Looks at the second block, because a style copied only to the head of the chain would pass a
    // check on the first.
    EXPECT_EQ(get_attribute(OCR_ATTR_LAYOUT_STYLE, page->lpBlock->lpNext->attri, nullptr), 3)
        << "every block takes the page's layout style";
    // fakeSegment gives both blocks the same box, columns 10 to 200 and rows 10 to 60. The
    // selections cut it to columns 10..30 and 32..63, so two segments times two selections make 4
    // regions.
    EXPECT_EQ(page->nSegRgn, 4) << "each region cut by each selection";
}

// Covers the two-command route: segment, let the user edit the regions, then recognise.
// Recognition has to use the edited list and must not segment again.
TEST_F(PagePipeline, SegmentOnlyThenRecogniseTheEditedRegions)
{
    ASSERT_EQ(ProcessSinglePage(page, OCR_PROCESS_SEGMENT), 1);
    EXPECT_EQ(page->bStage, OCR_STAGE_SEGMENTED);
    EXPECT_EQ(page->nCurRegion, 0);
    ASSERT_EQ(page->nSegRgn, 1);
    // The whole page became one block: right is the width, bottom one less than the height.
    ASSERT_NE(page->lpBlock, nullptr);
    EXPECT_EQ(page->lpBlock->ori_coord.right, 64);
    EXPECT_EQ(page->lpBlock->ori_coord.bottom, 31);
    // The test sets no selection, so this one was filled in by the pipeline to cover the page. It
    // keeps the full height of 32, where the block ends at 31.
    EXPECT_EQ(page->lpSelRgn[0].coord.bottom, 32);
    EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, page->lpSelRgn[0].attri, nullptr), 1);

    // A second segment command on a segmented page is refused and changes nothing.
    trace.clear();
    EXPECT_EQ(ProcessSinglePage(page, OCR_PROCESS_SEGMENT), 0);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(page->bStage, OCR_STAGE_SEGMENTED);

    // The user moves the region; recognition rebuilds from the edited list.
    page->lpSegRgn[0].coord = OCR_COORDINATE{5, 6, 50, 30};
    // Cleared so that the first trace entries checked below belong to the second command. They
    // show that recognition starts at the engine check, with no segmentation call before it.
    trace.clear();
    ASSERT_EQ(ProcessSinglePage(page, OCR_PROCESS_RECOGNIZE), 1);
    EXPECT_EQ(page->bStage, OCR_STAGE_RECOGNIZED);
    ASSERT_EQ(seg_rect_num, 1);
    // The edited box travels from the page's region list into the global list that recognition is
    // rebuilt from; 5 and 30 are the left and bottom the user set.
    EXPECT_EQ(seg_rect[0].ori_coord.left, 5);
    EXPECT_EQ(seg_rect[0].ori_coord.bottom, 30);
    EXPECT_EQ(trace.front(), "be_neural_engine_launched");
    EXPECT_EQ(trace[1], "end_edit_block");
}

// An abort answers 0, whereas the failures tested further down answer 1. As this command also did
// the segmenting, its blocks, regions and edit flag are all undone.
TEST_F(PagePipeline, AbortDuringRecognitionResetsAFreshPageToStageOne)
{
    neighbours::abortAtCharacter = 1;
    int abort = 0;
    EXPECT_EQ(ProcessSinglePage(page, OCR_PROCESS_RECOGNIZE), 0);
    EXPECT_EQ(page->bStage, OCR_STAGE_FILELOADED);
    EXPECT_EQ(page->lpBlock, nullptr);
    EXPECT_EQ(page->nSegRgn, 0);
    EXPECT_EQ(page->bEditDone, 0);
    // The second character is never classified; only the final three fix-ups ran.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "recognize_one_character 0"), 1);
    // The character in progress is still reported before the run stops. The closing passes and
    // window 5 follow even so, but the "screen 8" entry of a completed page does not appear.
    const std::vector<std::string> tail = {"window 2", "percent 0/2/0", "reverse_patch_index_for_AP", "RemoveInvalidEnglishResult",
                                           "ConvertDoubleByteEnglishToSingleByte", "WidenMarksOfChineseAndJapanese",
                                           "window 5", "screen 1"};
    EXPECT_EQ(traceFrom("window 2"), tail);
    (void)abort;
}

// Aborts the same segmented page twice, first through RecogPage, which reports the abort in its
// output argument, and then through the command.
TEST_F(PagePipeline, AbortOnASegmentedPageKeepsItsStage)
{
    ASSERT_EQ(ProcessSinglePage(page, OCR_PROCESS_SEGMENT), 1);
    neighbours::abortAtCharacter = 2;
    int abort = 0;
    EXPECT_EQ(RecogPage(page, &abort), 0);
    EXPECT_EQ(abort, 1);
    // The abort flag and the recorder's character count are globals. Without clearing both, the
    // second run would start out aborted, or would count on from the first and miss its abort
    // point.
    BeAbort = 0;
    neighbours::charactersSeen = 0;
    // Through the command: no reset, result 0.
    page->bEditDone = 1;
    neighbours::abortAtCharacter = 1;
    EXPECT_EQ(ProcessSinglePage(page, OCR_PROCESS_RECOGNIZE), 0);
    // A page that was already segmented when the command began keeps its stage and blocks after an
    // abort, unlike the fresh page in the test before.
    EXPECT_EQ(page->bStage, OCR_STAGE_SEGMENTED);
    EXPECT_NE(page->lpBlock, nullptr);
}

TEST_F(PagePipeline, FailuresBeforeRecognition)
{
    // One way for a run to fail before the first character. The entry names the neighbour forced
    // to answer with value; the last case has no such neighbour and makes the host refuse its
    // window instead. The result is 1 in all three, so only the stage and the error message show
    // what happened.
    struct Case {
        const char* what;
        const char* entry;
        int value;
        int result;
        bool errorShown;
    } cases[] = {
        {"line cutting fails", "seg_cut_line", -1, 1, true},
        {"rebuilding the regions fails", "end_edit_block", -1, 1, true},
        {"the host refuses to start", "", 0, 1, false},
    };
    for (const Case& c : cases) {
        neighbours::reset();
        if (*c.entry)
            neighbours::results[c.entry] = c.value;
        else
            neighbours::windowOpenResult = 0;
        page->bStage = OCR_STAGE_FILELOADED;
        EXPECT_EQ(ProcessSinglePage(page, OCR_PROCESS_RECOGNIZE), c.result) << c.what;
        // Segmentation had succeeded before each of these failures, so the stage and the null
        // block chain show that its work was taken back.
        EXPECT_EQ(page->bStage, OCR_STAGE_FILELOADED) << c.what;
        EXPECT_EQ(page->lpBlock, nullptr) << c.what;
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "error 34307"), c.errorShown ? 1 : 0) << c.what;
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "recognize_one_character 0"), 0) << c.what;
    }
}

TEST_F(PagePipeline, CommandsAndStagesOutsideThePipelineAreRefused)
{
    EXPECT_EQ(ProcessSinglePage(page, 4), 0);
    // A recognised page is not laid out a second time by a refused command.
    page->bStage = OCR_STAGE_RECOGNIZED;
    // Asks for space insertion on purpose: if the refused command still ran the layout finish,
    // InsertSpaceBetweenCharacters would turn up in the trace that is expected to be empty.
    page->command[3] = OCR_CMD_INSERT_SPACE;
    EXPECT_EQ(ProcessSinglePage(page, OCR_PROCESS_RECOGNIZE), 0);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(ProcessSinglePage(nullptr, OCR_PROCESS_RECOGNIZE), 0);
}

// Tries all four combinations of engine launched and engine asked for; only the one with both set
// may take the neural flow.
TEST_F(PagePipeline, NeuralFlowIsChosenOnlyWhenLaunchedAndAsked)
{
    for (int launched : {0, 1})
        for (int asked : {0, 1}) {
            neighbours::reset();
            neighbours::results["be_neural_engine_launched"] = launched;
            page->command[3] = asked ? OCR_CMD_NEURAL_ENGINE : 0;
            page->bStage = OCR_STAGE_FILELOADED;
            EXPECT_EQ(ProcessSinglePage(page, OCR_PROCESS_RECOGNIZE), 1);
            const bool neural = std::count(trace.begin(), trace.end(), "RecogPageWithNeuralEngine") == 1;
            EXPECT_EQ(neural, launched && asked) << launched << asked;
            // The neural flow is just a recorder in this test, so end_edit_block can come only
            // from the ordinary flow and must appear in exactly the other three combinations.
            EXPECT_EQ(std::count(trace.begin(), trace.end(), "end_edit_block") == 1, !(launched && asked));
            // Each round needs a new page, because a recognised one has its edit marked as done
            // and would skip end_edit_block. The last page made here is left for tear-down.
            Delete_PageInfo(page);
            ASSERT_EQ(Create_PageInfo(&page), 1);
            page->PageImg.wWidth = 64;
            page->PageImg.wHeight = 32;
            page->PageImg.wWidthByte = 8;
            set_attribute(OCR_ATTR_DATA_TYPE, page->Attri, 119);
        }
}

TEST_F(PagePipeline, NeuralFlowSwapsOnlyTheMiddleOfTheFixUps)
{
    // The neural flow is the original flow with the marking, similar and
    // suspect passes replaced by the neural re-check (which ends with the
    // similar pass and one marking) and no font size; switches, code-page
    // steps and the closing steps are the same.
    OCR_KERNEL_SERVICES k = *OCR_KernelServices();
    // Puts the real neural flow in place of the recorder, so that its inner calls reach the trace.
    k.RecogPageWithNeuralEngine = RecogPageWithNeuralEngine;
    OCR_SetKernelServices(&k);
    struct Case {
        const char* what;
        int codePage;
        uint8_t command;
        int inlineEnglish, spelling;
        // The passes expected from the size check to the double-byte conversion. Comparing the
        // cases shows what drives them: GB has inline English switched off and loses the inline
        // pass but keeps the capital and alpha-numeric ones, which follow the Original Inline
        // command bit. KSC lacks that bit and gets the Latin engine's pass instead. Only JIS has
        // the kana passes.
        std::vector<std::string> fixUps;
    } const cases[] = {
        {"JIS with Original Inline", DUDO_CODEPAGE_JIS, OCR_CMD_NEURAL_ENGINE | OCR_CMD_ORIGINAL_INLINE, 1, 1,
         {"check_similar_character_by_size", "remove_Class_II_character", "DisableHongKongFont",
          "recheck_pure_english", "process_fuzzy_kana", "process_inline_English_character",
          "process_error_reading_of_I", "CheckSimilarGanaAndKana", "Distinguish_KANA_By_Size", "recheck_parenthesis",
          "patch_index_for_AP", "process_similar_character", "SpellingMarkPage", "process_capital_and_small_english",
          "process_alpha_numeric", "process_En_in_table", "remove_invalid_candidate", "calculate_fone_face_id",
          "reverse_patch_index_for_AP", "RemoveInvalidEnglishResult", "ConvertDoubleByteEnglishToSingleByte"}},
        {"GB, inline English off, spelling on", DUDO_CODEPAGE_GB, OCR_CMD_NEURAL_ENGINE | OCR_CMD_ORIGINAL_INLINE, 0,
         1,
         {"check_similar_character_by_size", "remove_Class_II_character", "DisableHongKongFont",
          "recheck_pure_english", "process_error_reading_of_I", "recheck_parenthesis", "patch_index_for_AP",
          "process_similar_character", "SpellingMarkPage", "process_capital_and_small_english",
          "process_alpha_numeric", "process_En_in_table", "remove_invalid_candidate", "calculate_fone_face_id",
          "reverse_patch_index_for_AP", "RemoveInvalidEnglishResult", "ConvertDoubleByteEnglishToSingleByte"}},
        {"KSC, the Latin engine's inline English", DUDO_CODEPAGE_KSC, OCR_CMD_NEURAL_ENGINE, 1, 1,
         {"check_similar_character_by_size", "remove_Class_II_character", "DisableHongKongFont",
          "recheck_pure_english", "recheck_inline_English_by_Latin_engine", "process_error_reading_of_I",
          "recheck_parenthesis", "patch_index_for_AP", "process_similar_character", "SpellingMarkPage",
          "process_En_in_table", "remove_invalid_candidate", "calculate_fone_face_id", "reverse_patch_index_for_AP",
          "RemoveInvalidEnglishResult", "ConvertDoubleByteEnglishToSingleByte"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        neighbours::reset();
        nDudoLanguage = static_cast<uint8_t>(c.codePage);
        page->command[3] = c.command;
        page->swInlineEnglish = c.inlineEnglish;
        page->swSpellingCheck = c.spelling;
        page->bStage = OCR_STAGE_FILELOADED;
        ASSERT_EQ(ProcessSinglePage(page, OCR_PROCESS_RECOGNIZE), 1);
        std::vector<std::string> fixUps = traceFrom("check_similar_character_by_size");
        // Drops what comes after the conversion, such as window and screen reports, so that the
        // comparison covers the fix-ups alone.
        fixUps.erase(std::find(fixUps.begin(), fixUps.end(), "ConvertDoubleByteEnglishToSingleByte") + 1,
                     fixUps.end());
        EXPECT_EQ(fixUps, c.fixUps);
        EXPECT_EQ(page->bStage, OCR_STAGE_RECOGNIZED);
        EXPECT_EQ(page->bEditDone, 1);
        // A second recognition of the same page finds its edit done.
        neighbours::reset();
        // Starts at -1 so that the 0 expected afterwards proves the function wrote the value
        // itself.
        int abort = -1;
        // Called directly, because ProcessSinglePage refuses a page that is already recognised,
        // while the flow itself runs on it again.
        EXPECT_EQ(RecogPageWithNeuralEngine(page, &abort), 1);
        EXPECT_EQ(abort, 0);
        EXPECT_EQ(std::count(trace.begin(), trace.end(), "end_edit_block"), 0);
        Delete_PageInfo(page);
        ASSERT_EQ(Create_PageInfo(&page), 1);
        page->PageImg.wWidth = 64;
        page->PageImg.wHeight = 32;
        page->PageImg.wWidthByte = 8;
        set_attribute(OCR_ATTR_DATA_TYPE, page->Attri, 119);
    }
}

// --- The region editor ---------------------------------------------------------

TEST_F(PagePipeline, RegionEditorClipsSegmentsToSelectedRegionsAndSkipsNonText)
{
    seg_rect = static_cast<OCR_SEG_RECT*>(OCR_malloc(3 * sizeof(OCR_SEG_RECT)));
    seg_rect_num = 3;
    seg_rect[0].ori_coord = OCR_COORDINATE{0, 0, 100, 100};
    seg_rect[1].ori_coord = OCR_COORDINATE{200, 0, 300, 100};
    // This segment spans both selections, so it would add regions if its type, 5, were not
    // skipped; types 1 and 4 are kept.
    seg_rect[2].ori_coord = OCR_COORDINATE{0, 0, 300, 100};
    set_attribute(OCR_ATTR_TYPE, seg_rect[0].attri, 1);
    set_attribute(OCR_ATTR_TYPE, seg_rect[1].attri, 4);
    set_attribute(OCR_ATTR_TYPE, seg_rect[2].attri, 5);
    page->nSelRgn = 2;
    page->lpSelRgn[0].coord = OCR_COORDINATE{50, 50, 250, 150};
    page->lpSelRgn[1].coord = OCR_COORDINATE{100, 0, 200, 100}; // touches both: no inside
    ASSERT_EQ(InitBlockEditor(page), 1);
    ASSERT_EQ(page->nSegRgn, 2);
    // Segment 0 covers columns 0..100 and the selection 50..250, which leaves 50..100. Segment 1
    // covers 200..300 and leaves 200..250.
    EXPECT_EQ(page->lpSegRgn[0].coord.left, 50);
    EXPECT_EQ(page->lpSegRgn[0].coord.right, 100);
    EXPECT_EQ(page->lpSegRgn[1].coord.left, 200);
    EXPECT_EQ(page->lpSegRgn[1].coord.right, 250);
    EXPECT_EQ(get_attribute(OCR_ATTR_TYPE, page->lpSegRgn[1].attri, nullptr), 4);
}

TEST_F(PagePipeline, RegionEditorGrowsPastItsStartSize)
{
    // 4 segments crossed by 5 selections: 20 regions from room for 12.
    seg_rect = static_cast<OCR_SEG_RECT*>(OCR_malloc(4 * sizeof(OCR_SEG_RECT)));
    seg_rect_num = 4;
    for (int i = 0; i < 4; ++i)
        seg_rect[i].ori_coord = OCR_COORDINATE{i * 100, 0, i * 100 + 90, 500};
    page->nSelRgn = 5;
    for (int k = 0; k < 5; ++k)
        page->lpSelRgn[k].coord = OCR_COORDINATE{0, k * 100, 400, k * 100 + 50};
    ASSERT_EQ(InitBlockEditor(page), 1);
    ASSERT_EQ(page->nSegRgn, 20);
    // The last region is segment 3 cut by selection 4: left is the larger of 300 and 0, top the
    // larger of 0 and 400.
    EXPECT_EQ(page->lpSegRgn[19].coord.left, 300);
    EXPECT_EQ(page->lpSegRgn[19].coord.top, 400);
    // Closing the editor writes the regions back to the global list, which here has to grow from
    // the 4 entries allocated above to 20.
    EXPECT_EQ(EndBlockEditor(page), 1);
    EXPECT_EQ(seg_rect_num, 20);
    EXPECT_EQ(seg_rect[19].ori_coord.top, 400);
}

TEST_F(PagePipeline, EmptyRegionListsResetThePage)
{
    // Starts from the segmented stage so that the fall back to file-loaded can be seen. Both ends
    // of the editor treat an empty list as an error, and each shows the message once.
    page->bStage = OCR_STAGE_SEGMENTED;
    seg_rect_num = 0;
    EXPECT_EQ(InitBlockEditor(page), 0);
    EXPECT_EQ(page->bStage, OCR_STAGE_FILELOADED);
    page->nSegRgn = 0;
    EXPECT_EQ(EndBlockEditor(page), 0);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "error 34307"), 2);
}

// --- Erased regions ----------------------------------------------------------------

TEST_F(PagePipeline, ErasedRegionsAreClippedAndClearOnlyTheirPixels)
{
    // 20 pixels need 3 bytes, which hold 24, so columns 20..23 are padding. The check at the end
    // runs over them too and expects them to stay set.
    constexpr int kWidth = 20, kHeight = 6, kRowBytes = 3;
    const int bank = mem_create_bank("g5erase", kRowBytes, kHeight);
    ASSERT_GT(bank, 0);
    for (int y = 0; y < kHeight; ++y)
        std::memset(mem_get_bank(bank, y, nullptr, 1), 0xFF, kRowBytes);
    page->PageImg.nBinHandle = bank;
    page->PageImg.wWidth = kWidth;
    page->PageImg.wHeight = kHeight;
    page->PageImg.wWidthByte = kRowBytes;
    // Right and bottom are exclusive, so left 10 and right 13 clear columns 10, 11 and 12.
    const OCR_COORDINATE rects[] = {
        {-5, -3, 3, 2},     // past the top-left corner: columns 0..2, rows 0..1
        {10, 1, 13, 2},     // inside one byte: columns 10..12 of row 1
        {16, 4, 900, 900},  // past the right and bottom: columns 16..19, rows 4..5
    };
    page->nErasedRgn = 3;
    // The list goes into its own OCR_malloc block because UpdateErasedRegion takes it off the
    // page: afterwards the pointer is null and the count 0, so a second call finds nothing to
    // erase.
    page->lpErasedRgn = static_cast<OCR_COORDINATE*>(OCR_malloc(sizeof rects));
    std::memcpy(page->lpErasedRgn, rects, sizeof rects);
    EXPECT_EQ(UpdateErasedRegion(page), 1);
    EXPECT_EQ(page->lpErasedRgn, nullptr);
    EXPECT_EQ(page->nErasedRgn, 0);
    auto cleared = [](int x, int y) {
        return (x <= 2 && y <= 1) || (x >= 10 && x <= 12 && y == 1) || (x >= 16 && x <= 19 && y >= 4);
    };
    for (int y = 0; y < kHeight; ++y) {
        const auto* row = static_cast<const uint8_t*>(mem_get_bank(bank, y, nullptr, 1));
        for (int x = 0; x < kRowBytes * 8; ++x) {
            // The leftmost pixel is the highest bit of a byte: x 10 lies in byte 1 under the mask
            // 0x80 >> 2 = 0x20.
            const bool black = row[x / 8] & (0x80 >> (x % 8));
            EXPECT_EQ(black, !cleared(x, y)) << "x " << x << " y " << y;
        }
    }
    // No erased region: nothing to do.
    EXPECT_EQ(UpdateErasedRegion(page), 1);
}

// The region ends at column 16 of a 16-pixel row. That exclusive end falls on byte 2, one past the
// two bytes of the row, so the clearing has to stop before it.
TEST_F(PagePipeline, ErasedRegionToTheEndOfAFullByteRowStaysInTheRow)
{
    constexpr int kRowBytes = 2;
    const int bank = mem_create_bank("g5erase2", kRowBytes, 2);
    ASSERT_GT(bank, 0);
    for (int y = 0; y < 2; ++y)
        std::memset(mem_get_bank(bank, y, nullptr, 1), 0xFF, kRowBytes);
    page->PageImg.nBinHandle = bank;
    page->PageImg.wWidth = 16;
    page->PageImg.wHeight = 2;
    page->PageImg.wWidthByte = kRowBytes;
    page->nErasedRgn = 1;
    page->lpErasedRgn = static_cast<OCR_COORDINATE*>(OCR_malloc(sizeof(OCR_COORDINATE)));
    page->lpErasedRgn[0] = OCR_COORDINATE{4, 0, 16, 1};
    EXPECT_EQ(UpdateErasedRegion(page), 1);
    const auto* row0 = static_cast<const uint8_t*>(mem_get_bank(bank, 0, nullptr, 1));
    const auto* row1 = static_cast<const uint8_t*>(mem_get_bank(bank, 1, nullptr, 1));
    // Columns 0..3 keep their ones, which leaves 0xF0, and columns 4..15 are cleared. The
    // exclusive bottom of 1 keeps row 1 untouched.
    EXPECT_EQ(row0[0], 0xF0);
    EXPECT_EQ(row0[1], 0x00);
    EXPECT_EQ(row1[0], 0xFF);
    EXPECT_EQ(row1[1], 0xFF);
}

// --- Counting, blanks and layout ---------------------------------------------------

std::string str(const OCR_COORDINATE& r)
{
    return "{" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + "}";
}

// Adds builders for records made by hand, for tests that call the counting, blank and recognition
// functions directly. The page of the base fixture is still there for tests that hang a block on
// it.
class PipelineRecords : public PagePipeline {
protected:
    static OCR_CHAR* blank()
    {
        // A blank starts with an all-zero box, so any other coordinates seen later were assigned
        // by the code under test.
        OCR_CHAR* c = makeChar(0, 0, 0, 0, OCR_CODE_BLANK);
        c->nType = OCR_CHAR_TYPE_BLANK;
        return c;
    }
    static OCR_SUBBLOCK* subBlock(int direction, OCR_COORDINATE r, std::initializer_list<OCR_LINE*> lines)
    {
        OCR_SUBBLOCK* s = subblock_alloc();
        s->ori_coord = s->coord = r;
        // The direction is held twice, in the kind and in the attribute, and both are set from one
        // argument so that they agree. A test that wants another kind has to set it after this
        // call.
        s->nKind = direction == 2 ? OCR_DIR_VERTICAL : OCR_DIR_HORIZONTAL;
        set_attribute(OCR_ATTR_DIRECTION, s->attri, direction);
        kerneltest::chain(s->lpLine, lines);
        return s;
    }
    static std::string box(const OCR_CHAR* c) { return str(c->ori_coord); }
};

TEST_F(PipelineRecords, BlankCharactersGetEvenlySpacedCoordinates)
{
    // Horizontal: A blank blank B blank, in a sub-block from 100 to 300.
    OCR_CHAR* a = makeChar(110, 50, 130, 80);
    OCR_CHAR* b1 = blank();
    OCR_CHAR* b2 = blank();
    OCR_CHAR* b = makeChar(160, 50, 180, 80);
    OCR_CHAR* b3 = blank();
    OCR_LINE* line = makeLine({a, b1, b2, b, b3});
    line->ori_coord = OCR_COORDINATE{100, 50, 300, 80};
    OCR_SUBBLOCK* h = subBlock(1, {100, 40, 300, 90}, {line});
    EXPECT_EQ(AssignCoordinateOfBlankCharPerSblk(h), 1);
    // step (160 - 130 + 1) / 3 = 10; at the end (300 - 180 + 1) / 2 = 60; middle (50 + 80) / 2 = 65.
    EXPECT_EQ((box(b1)), "{139,64,141,66}");
    // Each blank is centred one step after its predecessor, with a box reaching one pixel to each
    // side: 130 + 10 = 140 for b1, 150 for b2 and 180 + 60 = 240 for b3. The middle 65 gives rows
    // 64..66.
    EXPECT_EQ((box(b2)), "{149,64,151,66}");
    EXPECT_EQ((box(b3)), "{239,64,241,66}");
    EXPECT_EQ((box(a)), "{110,50,130,80}") << "other characters keep theirs";

    // Vertical: a leading blank starts at the sub-block's top.
    OCR_CHAR* v1 = blank();
    OCR_CHAR* v = makeChar(20, 40, 40, 60);
    OCR_LINE* column = makeLine({v1, v}, OCR_DIR_VERTICAL);
    // The column begins at 0 but its sub-block at 10, which tells the two possible starts apart:
    // counted from the sub-block, the blank's centre is 10 + 15 = 25, hence rows 24..26.
    column->ori_coord = OCR_COORDINATE{20, 0, 41, 200};
    OCR_SUBBLOCK* vs = subBlock(2, {10, 10, 50, 200}, {column});
    h->lpNext = vs;
    OCR_BLOCK* block = block_alloc();
    block->lpSubBlock = h;
    EXPECT_EQ(AssignCoordinateOfBlankChar(block), 1);
    // step (40 - 10 + 1) / 2 = 15; middle (20 + 41) / 2 = 30.
    EXPECT_EQ((box(v1)), "{29,24,31,26}");
    block_free(block);
}

TEST_F(PipelineRecords, CountsEstimatesAndTextLayout)
{
    OCR_SUBBLOCK* horizontal = subBlock(1, {0, 0, 100, 100}, {makeLine({makeChar(0, 0, 9, 9)})});
    OCR_SUBBLOCK* vertical = subBlock(
        2, {0, 0, 100, 100},
        {makeLine({makeChar(0, 0, 9, 9), makeChar(0, 10, 9, 19)}, OCR_DIR_VERTICAL),
         makeLine({makeChar(20, 0, 29, 9)}, OCR_DIR_VERTICAL)});
    // It has no lines, so it adds nothing to the character count of 4.
    OCR_SUBBLOCK* english = subBlock(1, {0, 0, 100, 100}, {});
    set_attribute(OCR_ATTR_DATA_TYPE, english->attri, 1);
    OCR_SUBBLOCK* picture = subBlock(1, {0, 0, 100, 100}, {makeLine({makeChar(0, 0, 9, 9)})});
    picture->nKind = 0;
    horizontal->lpNext = vertical;
    vertical->lpNext = english;
    english->lpNext = picture;
    OCR_BLOCK* block = block_alloc();
    block->lpSubBlock = horizontal;

    EXPECT_EQ(GetCharacterNumber(block), 4) << "the picture's characters are not counted";
    // These two counts are filled in by GetCharacterNumber as it walks the records, so the checks
    // depend on the call above.
    EXPECT_EQ(vertical->nLineCount, 2);
    EXPECT_EQ(vertical->lpLine->nCharCount, 2);
    EXPECT_EQ(GetPseudoEnglishNumber(block), 300);
    EXPECT_EQ(Get_Text_Layout(block), 1) << "three vertical characters against one";
    EXPECT_EQ(GetCharacterNumberPerSblk(horizontal), 1);
    EXPECT_EQ(exist_table(block), 0);
    set_attribute(OCR_ATTR_TABLE, block->attri, 1);
    EXPECT_EQ(exist_table(block), 1);
    block_free(block);
}

TEST_F(PipelineRecords, LatinRegionOfATableSubBlockIsItsWordsWhenInside)
{
    OCR_SUBBLOCK* s = subBlock(1, {100, 100, 400, 300}, {});
    seg_Word* w1 = word_alloc();
    seg_Word* w2 = word_alloc();
    // Each word supplies two sides of the expected box: the first the left 120 and bottom 150, the
    // second the top 110 and right 380.
    w1->ox1 = 120, w1->oy1 = 130, w1->ox2 = 200, w1->oy2 = 150;
    w2->ox1 = 150, w2->oy1 = 110, w2->ox2 = 380, w2->oy2 = 140;
    w1->lpNext = w2;
    s->lpWord = w1;
    OCR_COORDINATE region{};
    EXPECT_EQ(GetValidEngSubBlock(s, &region, 1), 1);
    EXPECT_EQ(str(region), "{120,110,380,150}");
    // With the last argument 0 the words are ignored and the sub-block's own box is returned, even
    // though they lie inside it.
    EXPECT_EQ(GetValidEngSubBlock(s, &region, 0), 1);
    EXPECT_EQ(str(region), "{100,100,400,300}");
    w2->ox2 = 401; // reaches outside: the sub-block's own box
    EXPECT_EQ(GetValidEngSubBlock(s, &region, 1), 1);
    EXPECT_EQ(str(region), "{100,100,400,300}");
    subblock_free(s);
}

// Both sides of the small cell are below half the character size, 10 and 15 against 20, and its
// type becomes 2. Both sides of the big one are above, 25 and 30, and its type becomes 1.
TEST_F(PipelineRecords, RecognitionRemapsCellsSkipsBlanksAndMarksRejects)
{
    // Sub-block character size 40: half 20.
    OCR_CHAR* small = makeChar(0, 0, 9, 9);
    small->nType = 4, small->nWidth = 10, small->nHeight = 15;
    OCR_CHAR* big = makeChar(0, 0, 29, 29);
    big->nType = 4, big->nWidth = 25, big->nHeight = 30;
    OCR_CHAR* space = makeChar(0, 0, 5, 5, OCR_CODE_BLANK);
    OCR_CHAR* rejected = makeChar(0, 0, 5, 5);
    OCR_SUBBLOCK* s = subBlock(1, {0, 0, 100, 100}, {makeLine({small, big, space, rejected})});
    s->nCharSize = 40;
    set_attribute(OCR_ATTR_DATA_TYPE, s->attri, 113);
    // The page takes the block over, so this test does not free it as the ones above do with
    // theirs.
    page->lpBlock = block_alloc();
    page->lpBlock->lpSubBlock = s;
    OCR_KERNEL_SERVICES k = *OCR_KernelServices();
    k.recognize_one_character = [](OCR_PAGE_IMAGE*, OCR_CHAR* ch, int) {
        trace.push_back("recognize");
        // The box from 0 to 5 gives the last character a width of 6, which picks it out as the
        // reject. The blank has the same box but never gets here.
        ch->Code[0] = ch->nWidth == 6 ? OCR_CODE_REJECT : 77;
        return 1;
    };
    OCR_SetKernelServices(&k);
    // Both are global progress counters, so they need known values before a direct call. The
    // recognised count then ends at 4, blank included.
    TotalChars = 4;
    RecogChars = 0;
    OCR_PAGE_IMAGE image{};
    EXPECT_EQ(to_recognition(page, &image, 7), 1);
    EXPECT_EQ(small->nType, 2);
    EXPECT_EQ(big->nType, 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "recognize"), 3) << "the blank is not classified";
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "window 2"), 4) << "but it is reported";
    EXPECT_EQ(RecogChars, 4);
    // Despite its name, the attribute becomes 1 on the character whose code came back as a reject,
    // and stays 0 on the one that got a code.
    EXPECT_EQ(get_attribute(OCR_ATTR_RECOGNISED, rejected->attri, nullptr), 1);
    EXPECT_EQ(get_attribute(OCR_ATTR_RECOGNISED, big->attri, nullptr), 0);
    EXPECT_EQ(small->recog_method, 0) << "a mode outside 0..2 becomes 0";

    // A sub-block of data type 7 keeps its cells' types.
    set_attribute(OCR_ATTR_DATA_TYPE, s->attri, 15);
    // Set back to 4, since the first run turned it into 2.
    small->nType = 4;
    EXPECT_EQ(to_recognition(page, &image, 1), 1);
    EXPECT_EQ(small->nType, 4);
    EXPECT_EQ(small->recog_method, 1);
}

TEST_F(PipelineRecords, LatinTableBlockFallsBackToTheSubBlocksWhenTheEngineFails)
{
    OCR_SUBBLOCK* s = subBlock(1, {0, 0, 100, 100}, {makeLine({makeChar(0, 0, 9, 9)})});
    set_attribute(OCR_ATTR_DATA_TYPE, s->attri, 119);
    page->lpBlock = block_alloc();
    page->lpBlock->lpSubBlock = s;
    set_attribute(OCR_ATTR_TABLE, page->lpBlock->attri, 1);
    // The block has type 3 and its sub-block 119: the table block is offered to the Latin engine
    // as a whole, and if that fails the sub-block goes through the ordinary character recogniser.
    set_attribute(OCR_ATTR_DATA_TYPE, page->lpBlock->attri, 3);
    OCR_PAGE_IMAGE image{};
    TotalChars = 300;
    EXPECT_EQ(to_recognition(page, &image, 0), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "DcDuvadRecogEngTableBlock"), 1);
    // The engine read the whole block, so its one character must not be classified a second time.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "recognize_one_character 0"), 0);
    EXPECT_EQ(TotalChars, 300 + 1 - 300) << "the block's line counted, the estimate taken back";

    // Cleared so that the count below belongs to the second run alone, in which the engine answers
    // 0 and the single character is classified once.
    trace.clear();
    neighbours::results["DcDuvadRecogEngTableBlock"] = 0;
    EXPECT_EQ(to_recognition(page, &image, 0), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "recognize_one_character 0"), 1);
}

}  // namespace
