/*
 * Runs the recogniser through preparation, recognition and finishing, then checks the result
 * records and engine globals left behind. A fake services table takes the place of the page stage:
 * when vzDoRecognize reaches it, the buildTree hook hangs blocks, sub-blocks, lines and characters
 * on the page, and the tests compare that tree with the records under resultInfo. The hook, the
 * counters, lpDocu, resultInfo and the language variables are process-wide, so the fixture resets
 * or frees them around a test. A test therefore sets buildTree before it recognises, and reads
 * document and page state before it finishes. The result outlives the finish and is freed
 * separately.
 */
#include "libs/glyphon/api/RecognitionDriver.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/Post/Post.h"
#include "libs/glyphon/Kernel/classify/ClassifierConfig.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/tests/KernelTestPage.h"
#include "libs/glyphon/api/DocumentStore.h"
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/KernelSdk.h"
#include "libs/glyphon/api/tests/WhiteBitmap.h"
#include "libs/glyphon/latin/LatinGlue.h"
#include "libs/glyphon/testkit/TextPage.h"
#include "libs/zelaccel/ZelAccel.h"
#include "libs/glyphon/api/tests/LoggedLines.h"

#include "libs/glyphon/api/tests/BuiltFeatureSet.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using resulttest::bitmapBytes;

using glyphontest::LoggedLines;

// Holds low, high and position of the progress reports in the order they came. It grows across
// recognitions within one test, so a test that looks at a single run must start from an empty
// list.
std::vector<std::array<int, 3>> progressCalls;
void recordProgress(int32_t low, int32_t high, int32_t position) { progressCalls.push_back({low, high, position}); }

// The page the fake pipeline leaves behind, built on the page it is given.
std::function<void(PAGEINFO*)> buildTree;
// What the fake page stage returns. With 0 the driver still reports success and hands out a page,
// as the test of pages without blocks shows.
int pipelineResult = 1;
int erasedRegionUpdates = 0;

// The lambdas capture nothing, because the table holds plain function pointers. Whatever a test
// wants to vary or count therefore goes through the variables above. Services not set here stay
// null from the value initialisation.
OCR_KERNEL_SERVICES fakeDriverServices()
{
    OCR_KERNEL_SERVICES s{};
    // These two forward to the real init_char and close_char, while the recognizing pair merely
    // reports success, so no classifier is started.
    s.init_charing_system = [] { return init_char(); };
    s.close_charing_system = [] { return close_char(); };
    s.init_recognizing_system = [](OCR_DBS_CTRL*) { return 1; };
    s.close_recognizing_system = [] { return 1; };
    s.UpdateErasedRegion = [](PAGEINFO*) {
        ++erasedRegionUpdates;
        return 1;
    };
    // By the time this runs the page image is in place, so a hook may read its size from PageImg
    // and lay out its tree to fit. Without a hook the page keeps no blocks.
    s.ProcessSinglePage = [](PAGEINFO* page, int command) {
        EXPECT_EQ(command, 3);
        if (buildTree)
            buildTree(page);
        return pipelineResult;
    };
    return s;
}

// Builds one character with the same rectangle in both frames and its candidates in the order
// given, the first being the one that becomes the character's code. A negative code is a negated
// ASCII value: -72 comes out as 'H'. A positive one is an index into the language's character set:
// 281 comes out as the bytes 0x88 0x9F under Japanese.
OCR_CHAR* character(OCR_COORDINATE rect, std::initializer_list<int> codes)
{
    OCR_CHAR* ch = char_alloc();
    ch->ori_coord = ch->coord = rect;
    // With this mark the result has kUncertain 0; a test that wants an uncertain character sets 16
    // afterwards.
    ch->cMark = 32;
    int k = 0;
    for (int code : codes)
        ch->Code[k++] = code;
    ch->nCandidate = k;
    return ch;
}

// ori_coord is the rectangle on the scan and coord the deskewed one. They start equal, which
// describes a straight line; the tilted-line test overwrites coord alone to pull them apart.
OCR_LINE* line(OCR_COORDINATE rect, std::initializer_list<OCR_CHAR*> chars, int fontSize = 12)
{
    OCR_LINE* l = line_alloc();
    l->ori_coord = l->coord = rect;
    l->nFontSize = fontSize;
    kerneltest::chain(l->lpChar, chars);
    return l;
}

// The type decides what the sub-block becomes: 1 gives a text block and 4 a picture. Direction 1
// is horizontal text and 2 vertical, which swaps the edges a character takes from its line.
OCR_SUBBLOCK* sub(OCR_COORDINATE rect, int type, std::initializer_list<OCR_LINE*> lines = {}, int direction = 1)
{
    OCR_SUBBLOCK* s = subblock_alloc();
    s->ori_coord = s->coord = rect;
    set_attribute(OCR_ATTR_TYPE, s->attri, type);
    set_attribute(OCR_ATTR_DIRECTION, s->attri, direction);
    kerneltest::chain(s->lpLine, lines);
    return s;
}

// The table flag sits on the block, while the result has one text block per text sub-block, so the
// sub-blocks of one table are tied together by their shared table number.
OCR_BLOCK* blk(bool table, std::initializer_list<OCR_SUBBLOCK*> subs)
{
    OCR_BLOCK* b = block_alloc();
    set_attribute(OCR_ATTR_TABLE, b->attri, table ? 1 : 0);
    kerneltest::chain(b->lpSubBlock, subs);
    return b;
}

void hang(PAGEINFO* page, std::initializer_list<OCR_BLOCK*> blocks)
{
    kerneltest::chain(page->lpBlock, blocks);
}

// Follows the links instead of trusting kBlockCount, so a test can compare the two. The page must
// have its kTextInfo; an empty list gives an empty vector.
std::vector<TEXTBLOCKREC*> textBlocksOf(const PAGEINFOREC* page)
{
    std::vector<TEXTBLOCKREC*> out;
    for (TEXTBLOCKREC* b = page->kTextInfo->kBlockList; b; b = b->kNextBlock)
        out.push_back(b);
    return out;
}

// Gives a test its own database tree and page file in the sandbox, the fake services and cleared
// globals. Its teardown frees what a test left behind, so tests may stop after a recognition or a
// failed preparation without cleaning up.
class RecognitionDriver : public suite::test::SandboxTest {
protected:
    void SetUp() override
    {
        progressCalls.clear();
        buildTree = nullptr;
        pipelineResult = 1;
        erasedRegionUpdates = 0;
        // The baseline for the leak check in TearDown. It is taken before the test creates a
        // result, and the check compares against it instead of zero, so records alive earlier in
        // the process do not count.
        live_ = OCR_LiveResultRecords();
        prefix_ = sandbox.path("prefix");
        ::setenv("SUITE_PREFIX", prefix_.c_str(), 1);
        // No Korean folder is installed, and the failing-preparation test depends on that. The
        // dudo folder is paired with pccrcomm, not with a common folder built from its own name.
        install("pecr", "Traditional");
        install("pjcr", "japanese");
        install("pscr", "Simplified");
        install("dudo", "Traditional", "pccrcomm");
        const OCR_KERNEL_SERVICES fakes = fakeDriverServices();
        OCR_SetKernelServices(&fakes);
        ASSERT_EQ(ACC_qxZelInit(nullptr), 0);
        // The size matters: the one-page test expects exactly 48 by 30 in the result.
        sandbox.write("page.bmp", bitmapBytes(48, 30));
        std::snprintf(image_.path, sizeof image_.path, "%s", sandbox.path("page.bmp").c_str());
    }
    void TearDown() override
    {
        // The finish reports what it did, so its output is caught and dropped here. A test that
        // has already finished is no problem: the call then finds no document and returns 0.
        testing::internal::CaptureStdout();
        vzFinishRecognize();
        testing::internal::GetCapturedStdout();
        // The finish leaves the result alone, so it has to be freed here, and before the leak
        // check below. Clearing the pointer keeps the next test from seeing a freed result.
        qxFreeResultInfo(resultInfo);
        resultInfo = nullptr;
        ACC_qxZelTerm();
        OCR_SetKernelServices(nullptr);
        // The language variables belong to the process, not to the document, so they are put back
        // by hand after the finish.
        Set_LatinLanguage(0);
        mRecognizeLanguage = 0;
        ::unsetenv("SUITE_PREFIX");
        EXPECT_EQ(OCR_LiveResultRecords(), live_) << "result records leaked";
    }
    // Writes the two files a preparation looks for: the description in the language's folder and
    // the feature set in the common one. Without a name for the latter it is the folder's plus
    // "comm", so pecr gets pecrcomm. The CharSet line is required; a description without it makes
    // the preparation fail.
    void install(const std::string& folder, const std::string& charType, std::string common = "") const
    {
        if (common.empty())
            common = folder + "comm";
        sandbox.write("prefix/share/glyphon/dbase/" + folder + "/dbsinfo.ini",
                      "[Database Info]\nCharSet=1\nCharType=" + charType + "\n");
        sandbox.write("prefix/share/glyphon/dbase/" + common + "/feature.set", glyphon::apitest::builtFeatureSet(sandbox));
    }
    OCR_DOCUMENT* doc() const { return static_cast<OCR_DOCUMENT*>(lpDocu); }
    // Prepares and recognises image_ but does not finish, so the document and lpPageInfo can still
    // be examined afterwards. Failures are recorded without stopping, and the return may then be
    // null, which is why callers that use the page assert it first. The page belongs to
    // resultInfo. Calling this again in one test goes straight into a new preparation.
    PAGEINFOREC* recognise(int16_t language)
    {
        EXPECT_EQ(vzPrepareRecognize(language), 1);
        EXPECT_EQ(vzDoRecognize(image_, recordProgress), 1);
        return resultInfo ? resultInfo->kPageList : nullptr;
    }

    long live_ = 0;
    std::string prefix_;
    FSSpec image_{};
};

// Languages 1 to 9 share data type, database kind and page data type and differ in their Latin
// language alone. The numbers just outside the range, 0 and 14, read like row 3, so an unknown
// language gets a usable row instead of an error.
TEST(RecognitionLanguages, EachLanguageHasItsRow)
{
    const struct {
        int language;
        int dataType;
        long kind;
        int pageDataType;
        int latin;
    } rows[] = {
        {1, 0, 4, 7, 13},    {2, 0, 4, 7, 14},    {3, 0, 4, 7, 15},   {4, 0, 4, 7, 20},   {5, 0, 4, 7, 21},
        {6, 0, 4, 7, 28},    {7, 0, 4, 7, 41},    {8, 0, 4, 7, 50},   {9, 0, 4, 7, 52},   {10, 2, 2, 119, 15},
        {11, 0, 0, 71, 15},  {12, 1, 1, 71, 15},  {13, 3, 3, 119, 15}, {0, 0, 4, 7, 15},  {14, 0, 4, 7, 15},
    };
    for (const auto& r : rows) {
        const OCR_LANGUAGE_ROW row = OCR_LanguageRow(r.language);
        EXPECT_EQ(row.dataType, r.dataType) << r.language;
        EXPECT_EQ(row.databaseKind, r.kind) << r.language;
        EXPECT_EQ(row.pageDataType, r.pageDataType) << r.language;
        EXPECT_EQ(row.latinLanguage, r.latin) << r.language;
        // DsLanguageToPCCMLanguage takes no argument and works from this variable, so it must be
        // set before the call.
        mRecognizeLanguage = static_cast<int16_t>(r.language);
        EXPECT_EQ(DsLanguageToPCCMLanguage(), r.latin) << r.language;
        // xLanguageTransfer changes its argument, hence the copy. For 5 it returns the Latin
        // language 21 and turns the argument into 3; for 10 it returns 10 and leaves the argument
        // as it was.
        int language = r.language;
        const int transferred = xLanguageTransfer(language);
        if (r.language >= 1 && r.language <= 9) {
            EXPECT_EQ(transferred, r.latin);
            EXPECT_EQ(language, 3);
        } else {
            EXPECT_EQ(transferred, r.language);
            EXPECT_EQ(language, r.language);
        }
    }
    // This test runs without the fixture, so it puts the global back itself.
    mRecognizeLanguage = 0;
}

// The cases run one after another without a finish in between, so a later preparation must replace
// the paths, code pages and page data type of the one before. Language 11 shows that the two
// folders are looked up separately: dudo goes with pccrcomm.
TEST_F(RecognitionDriver, PreparationLoadsTheLanguagesDatabases)
{
    const struct {
        int16_t language;
        const char* folder;
        const char* common;
        int dataType;
        int codePage;
        int pageDataType;
    } cases[] = {
        {3, "dbase/pecr/", "dbase/pecrcomm/", 0, 0, 7},
        {10, "dbase/pjcr/", "dbase/pjcrcomm/", 2, 2, 119},
        {11, "dbase/dudo/", "dbase/pccrcomm/", 0, 0, 71},
        {12, "dbase/pscr/", "dbase/pscrcomm/", 1, 1, 71},
    };
    const std::string bundle = prefix_ + "/share/glyphon/";
    for (const auto& c : cases) {
        ASSERT_EQ(vzPrepareRecognize(c.language), 1) << c.language;
        ASSERT_NE(doc(), nullptr);
        EXPECT_EQ(doc()->bDataType, c.dataType) << c.language;
        EXPECT_EQ(doc()->bCodePage, c.codePage) << c.language;
        // No page has been read yet, and the current page stands at the largest 16-bit value
        // instead of 0, which would name a first page.
        EXPECT_EQ(doc()->wCurPage, 65535);
        EXPECT_EQ(std::string(doc()->szPath2), bundle + c.folder);
        EXPECT_EQ(std::string(doc()->szPath3), bundle + c.common);
        EXPECT_EQ(MaxDataType, c.pageDataType);
        EXPECT_EQ(lpPageInfo->swUserTrainedDB, 1);
        EXPECT_EQ(nDispLanguage, c.dataType) << "the document data type is the display code page";
    }
}

// Two ways to fail: the folder is not there, or its description lacks the character set. Both
// return 0, and the caller still has to finish, because the document made by the preparation
// remains allocated.
TEST_F(RecognitionDriver, MissingOrBadDatabasesFailThePreparationOnly)
{
    const LoggedLines logged;
    EXPECT_EQ(vzPrepareRecognize(13), 0) << "no Korean databases installed";
    EXPECT_EQ(logged.text(), "Load DB Failed : " + prefix_ + "/share/glyphon/\n");

    // Overwrites the good description from SetUp with one that has no CharSet line.
    sandbox.write("prefix/share/glyphon/dbase/pecr/dbsinfo.ini", "[Database Info]\nCharType=Traditional\n");
    EXPECT_EQ(vzPrepareRecognize(3), 0) << "no character set";
    EXPECT_NE(lpDocu, nullptr) << "the document stays until the finish";
}

TEST_F(RecognitionDriver, OnePageReportsItsProgressAndBecomesTheResult)
{
    buildTree = [](PAGEINFO* page) {
        hang(page, {blk(false, {sub({5, 6, 40, 20}, 1, {line({5, 6, 40, 20}, {character({5, 6, 12, 20}, {-72})})})})});
    };
    PAGEINFOREC* page = recognise(3);
    // The range stays 0 to 100 while the position climbs, and a last report sets the position back
    // to 0 after the page is done. A caller must not take that final 0 for a new start.
    EXPECT_EQ(progressCalls, (std::vector<std::array<int, 3>>{{0, 100, 20}, {0, 100, 50}, {0, 100, 70},
                                                              {0, 100, 100}, {0, 100, 0}}));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(resultInfo->kPageCount, 1);
    EXPECT_STREQ(page->kImageSpec.path, image_.path);
    EXPECT_EQ(page->kImageWidth, 48u);
    EXPECT_EQ(page->kImageHeight, 30u);
    EXPECT_EQ(erasedRegionUpdates, 1);
    ASSERT_EQ(page->kTextInfo->kBlockCount, 1u);
    EXPECT_EQ(page->kTextInfo->kBlockList->kLineList->kCharList->kCode[0], 'H');
    EXPECT_EQ(page->kImageInfo->kImageCount, 0u);
    EXPECT_EQ(doc()->wPageCount, 1);
    EXPECT_STREQ(OutPath, image_.path);
    EXPECT_STREQ(lpPageInfo->szImageFile, image_.path);
    // These follow from language 3's row: Latin language 15 and page data type 7. They can be read
    // here because recognise does not finish.
    EXPECT_EQ(lpPageInfo->bForeignLanguage, 15);
    EXPECT_EQ(ICR_Language, 15);
    EXPECT_EQ(get_attribute(OCR_ATTR_DATA_TYPE, lpPageInfo->Attri, nullptr), 7);
    EXPECT_EQ(lpPageInfo->command[3], 1);
    EXPECT_EQ(lpPageInfo->swSpellingCheck, 1);
    EXPECT_EQ(lpPageInfo->swInlineEnglish, 1);
    EXPECT_EQ(lpPageInfo->swHongKongFont, 0);
    EXPECT_EQ(lpPageInfo->swClassIIFilter, 0);
    EXPECT_EQ(lpPageInfo->swUserTrainedDB, 1);
}

TEST_F(RecognitionDriver, AGermanPageUsesTheGermanLatinLanguage)
{
    recognise(5);
    EXPECT_EQ(lpPageInfo->bForeignLanguage, 21);
    EXPECT_EQ(ICR_Language, 21);
}

// Japanese comes first and last, so its second run follows a simplified one and would show a value
// left over from it. The pages have different file names for the same reason: a stale path could
// not pass unnoticed.
TEST_F(RecognitionDriver, EachRecognitionInOneProcessReadsItsOwnLanguageAndPage)
{
    // The stages' language variables and the page path all come from the
    // recognition under way, whichever recognition ran before it (the
    // classifier and dictionary passes are not even started here: only the
    // front's context sets their code page).
    const struct {
        int16_t language;
        const char* page;
        int codePage, display, latin;
    } recognitions[] = {
        {10, "japanese.bmp", 2, 2, 15},
        {5, "german.bmp", 0, 0, 21},
        {12, "simplified.bmp", 1, 1, 15},
        {10, "japanese.bmp", 2, 2, 15},
    };
    for (const auto& r : recognitions) {
        SCOPED_TRACE(r.language);
        sandbox.write(r.page, bitmapBytes(48, 30));
        std::snprintf(image_.path, sizeof image_.path, "%s", sandbox.path(r.page).c_str());
        ASSERT_NE(recognise(r.language), nullptr);
        EXPECT_EQ(mRecognizeLanguage, r.language);
        EXPECT_EQ(nDudoLanguage, r.codePage);
        EXPECT_EQ(nDispLanguage, r.display);
        uint8_t display = 0, recognition = 0;
        GetCodeParameter(&display, &recognition);
        EXPECT_EQ(display, r.display);
        EXPECT_EQ(recognition, r.codePage);
        EXPECT_EQ(recog_language, r.codePage);
        EXPECT_EQ(nMyRecogLanguage, r.codePage);
        EXPECT_EQ(ICR_Language, r.latin);
        EXPECT_STREQ(OutPath, image_.path);
        EXPECT_STREQ(lpPageInfo->szImageFile, image_.path);
        EXPECT_STREQ(resultInfo->kPageList->kImageSpec.path, image_.path);
    }
}

// Table numbers count table blocks, not sub-blocks. The first table gives its three text blocks
// number 1 and the second gives 2; the empty third one uses up 3 without producing a text block,
// so the last table is 4. Text outside a table gets -1. That makes 1 + 3 + 1 + 1 = 6 text blocks,
// and the two type 4 sub-blocks go to the picture list instead.
TEST_F(RecognitionDriver, BlocksBecomeTextBlocksTablesAndPictures)
{
    buildTree = [](PAGEINFO* page) {
        hang(page, {
                       blk(false, {sub({0, 0, 99, 49}, 1), sub({1, 2, 3, 4}, 4)}),
                       blk(true, {sub({0, 50, 9, 59}, 1), sub({10, 50, 19, 59}, 1), sub({20, 50, 29, 59}, 1)}),
                       blk(true, {sub({0, 60, 9, 69}, 1)}),
                       blk(true, {}),
                       blk(true, {sub({0, 70, 9, 79}, 1)}),
                       blk(false, {sub({5, 6, 7, 8}, 4)}),
                   });
    };
    PAGEINFOREC* page = recognise(3);
    ASSERT_NE(page, nullptr);
    const std::vector<TEXTBLOCKREC*> blocks = textBlocksOf(page);
    ASSERT_EQ(blocks.size(), 6u);
    EXPECT_EQ(page->kTextInfo->kBlockCount, 6u);
    const int tables[] = {-1, 1, 1, 1, 2, 4};
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(blocks[i]->kTableNo, tables[i]) << i;
    EXPECT_EQ(blocks[1]->kRect.left, 10 - 10) << "sub-blocks keep their order";
    EXPECT_EQ(blocks[2]->kRect.left, 10);
    EXPECT_EQ(blocks[0]->kRect.bottom, 49);
    EXPECT_EQ(blocks[0]->kRect.right, 99);
    ASSERT_EQ(page->kImageInfo->kImageCount, 2u);
    // Text blocks keep the tree's order, but the picture list runs backwards, so the picture of
    // the last block is at its head.
    const IMAGEINFOREC* first = page->kImageInfo->kImageList;
    EXPECT_EQ(first->kRect.top, 6) << "the later picture comes first";
    EXPECT_EQ(first->kRect.left, 5);
    EXPECT_EQ(first->kRect.bottom, 8);
    EXPECT_EQ(first->kRect.right, 7);
    ASSERT_NE(first->kNextImage, nullptr);
    EXPECT_EQ(first->kNextImage->kRect.top, 2);
    EXPECT_EQ(first->kNextImage->kNextImage, nullptr);
}

// The whole-page picture is a fallback for a page with no blocks. Here a block exists, though it
// yields no text, so the one picture must be the sub-block's own, ending at 20 and not at the
// page's edge.
TEST_F(RecognitionDriver, APictureOnlyPageHasNoWholePagePicture)
{
    buildTree = [](PAGEINFO* page) { hang(page, {blk(false, {sub({3, 4, 20, 25}, 4)})}); };
    PAGEINFOREC* page = recognise(3);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->kImageInfo->kImageCount, 1u);
    EXPECT_EQ(page->kImageInfo->kImageList->kRect.right, 20);
    EXPECT_EQ(page->kTextInfo->kBlockCount, 0u);
    EXPECT_EQ(page->kTextInfo->kBlockList, nullptr);
}

// SetUp left buildTree empty, so the page stage adds nothing. The driver then reports one picture
// whose rectangle starts at 1, not 0, and ends at the page image's full width and height. The
// outcome is the same whether the page stage returns 1 or 0.
TEST_F(RecognitionDriver, APageWithoutBlocksIsOneWholePagePicture)
{
    for (int result : {1, 0}) {
        pipelineResult = result;
        PAGEINFOREC* page = recognise(3);
        ASSERT_NE(page, nullptr) << result;
        ASSERT_EQ(page->kImageInfo->kImageCount, 1u);
        const RESULTRECT r = page->kImageInfo->kImageList->kRect;
        EXPECT_EQ(r.top, 1);
        EXPECT_EQ(r.left, 1);
        EXPECT_EQ(r.bottom, lpPageInfo->PageImg.wHeight);
        EXPECT_EQ(r.right, lpPageInfo->PageImg.wWidth);
        EXPECT_EQ(page->kTextInfo->kBlockCount, 0u);
    }
}

TEST_F(RecognitionDriver, CharactersCarryTheirCodesRectanglesAndMarks)
{
    // Language 10 is used because code 281 needs the Japanese set to become two bytes. The style
    // 0x0F comes out as 7, without its fourth bit. The font size 70000 does not fit 16 bits and is
    // cut to 70000 - 65536 = 4464. The vertical line starts at 99 while its sub-block starts at
    // 100, so the check of the left edge shows that the line's rectangle is the one used.
    buildTree = [](PAGEINFO* page) {
        OCR_CHAR* latin = character({12, 14, 19, 28}, {-65, -66});
        latin->cMark = 16;
        latin->bStyle = 0x0F;
        OCR_CHAR* kanji = character({21, 11, 40, 30}, {281});
        OCR_CHAR* vertical = character({100, 50, 120, 70}, {-97});
        hang(page, {blk(false, {
                                   sub({10, 10, 60, 30}, 1, {line({10, 10, 60, 30}, {latin, kanji}, 70000)}),
                                   sub({100, 40, 121, 90}, 1, {line({99, 40, 121, 90}, {vertical})}, 2),
                               })});
    };
    PAGEINFOREC* page = recognise(10);
    ASSERT_NE(page, nullptr);
    const std::vector<TEXTBLOCKREC*> blocks = textBlocksOf(page);
    ASSERT_EQ(blocks.size(), 2u);
    const TEXTLINEREC* line = blocks[0]->kLineList;
    ASSERT_EQ(line->kCharCount, 2u);
    const TEXTCHARREC* a = line->kCharList;
    EXPECT_EQ(a->kCodeLength, 1);
    EXPECT_EQ(a->kCode[0], 'A');
    EXPECT_EQ(a->kCandidateCount, 2u);
    EXPECT_EQ(a->kCandidates[1], uint32_t{'B'});
    EXPECT_EQ(a->kUncertain, 1);
    EXPECT_EQ(a->kStyle, 7);
    EXPECT_EQ(a->kVertical, 0);
    EXPECT_EQ(a->kFontSize, static_cast<int16_t>(70000));
    // Horizontal: top and bottom of the line, left and right of the character;
    // the first character starts where its line starts.
    EXPECT_EQ(a->kRect.top, 10);
    EXPECT_EQ(a->kRect.bottom, 30);
    EXPECT_EQ(a->kRect.left, 10);
    EXPECT_EQ(a->kRect.right, 19);
    const TEXTCHARREC* k = a->kNextChar;
    EXPECT_EQ(k->kCodeLength, 2);
    EXPECT_EQ(k->kCode[0], 0x88);
    EXPECT_EQ(k->kCode[1], 0x9F);
    EXPECT_EQ(k->kUncertain, 0);
    EXPECT_EQ(k->kNextChar, nullptr);

    const TEXTCHARREC* v = blocks[1]->kLineList->kCharList;
    EXPECT_EQ(v->kVertical, 1);
    EXPECT_EQ(v->kCode[0], 'a');
    EXPECT_EQ(v->kRect.left, 99) << "vertical: left and right of the line";
    EXPECT_EQ(v->kRect.right, 121);
    EXPECT_EQ(v->kRect.top, 40) << "the first character moved to its line's top";
    EXPECT_EQ(v->kRect.bottom, 70);
}

// A line read from a tilted page: its rectangle on the scan boxes the whole
// slanting line (here 2,000 pixels long and tilted 5 degrees: 220 pixels
// tall for a line 50 high), its deskewed one is the line itself. A text layer
// drawn in the scan's box would stack several lines on each other.
struct TiltedLineCase {
    const char* name;
    bool vertical;
    OCR_COORDINATE scan;      // the line's rectangle on the scan
    OCR_COORDINATE deskewed;  // and in the deskewed frame
    // For a horizontal line these are top and bottom, for a vertical one left and right.
    int nearEdge, farEdge;    // the band every character takes across the line
};

// The band is worked out from both rectangles. The scan's runs from 200 to 420, so its middle is
// 310; the deskewed one runs from 280 to 330, so the line is 50 high; 310 less and plus 25 gives
// 285 to 335. With equal heights the same sum returns the scan's own edges, and an empty deskewed
// rectangle gives no height, so the scan's band of 200 to 420 stays.
TEST_F(RecognitionDriver, CharactersOfATiltedLineTakeTheLinesOwnHeightWhereTheLineStands)
{
    const TiltedLineCase cases[] = {
        // The deskewed height (50) centred on the scan's middle row (310).
        {"horizontal, tilted", false, {100, 200, 2100, 420}, {110, 280, 2090, 330}, 285, 335},
        {"vertical, tilted", true, {200, 100, 420, 2100}, {280, 110, 330, 2090}, 285, 335},
        // The same size in both frames: the scan's rectangle as it is.
        {"horizontal, straight", false, {100, 200, 2100, 250}, {100, 200, 2100, 250}, 200, 250},
        // No deskewed rectangle to measure by: the scan's rectangle.
        {"horizontal, no deskewed box", false, {100, 200, 2100, 420}, {0, 0, 0, 0}, 200, 420},
    };
    for (const TiltedLineCase& c : cases) {
        buildTree = [&c](PAGEINFO* page) {
            // The two characters sit at opposite ends of the slant, one at 390 to 430 and the
            // other at 200 to 240, yet both must end up in the same band. A character that kept
            // its own extent across the line would fail.
            OCR_CHAR* first = c.vertical ? character({290, 110, 330, 150}, {'a'}) : character({110, 390, 150, 430}, {'a'});
            OCR_CHAR* last = c.vertical ? character({290, 2000, 330, 2040}, {'b'}) : character({2000, 200, 2040, 240}, {'b'});
            OCR_LINE* l = line(c.scan, {first, last});
            // The line alone gets a different deskewed rectangle; its characters and sub-block
            // keep equal ones.
            l->coord = c.deskewed;
            hang(page, {blk(false, {sub(c.scan, 1, {l}, c.vertical ? 2 : 1)})});
        };
        PAGEINFOREC* page = recognise(10);
        ASSERT_NE(page, nullptr) << c.name;
        const std::vector<TEXTBLOCKREC*> blocks = textBlocksOf(page);
        ASSERT_EQ(blocks.size(), 1u) << c.name;
        const TEXTLINEREC* line = blocks[0]->kLineList;
        ASSERT_EQ(line->kCharCount, 2u) << c.name;
        EXPECT_EQ(line->kRect.top, c.scan.top) << c.name << ": the line keeps its rectangle on the scan";
        EXPECT_EQ(line->kRect.bottom, c.scan.bottom) << c.name;
        for (const TEXTCHARREC* ch = line->kCharList; ch; ch = ch->kNextChar) {
            EXPECT_EQ(c.vertical ? ch->kRect.left : ch->kRect.top, c.nearEdge) << c.name;
            EXPECT_EQ(c.vertical ? ch->kRect.right : ch->kRect.bottom, c.farEdge) << c.name;
        }
        // The place along the line is checked on the last character, because the first one is
        // moved to where its line starts.
        const TEXTCHARREC* last = line->kCharList->kNextChar;
        EXPECT_EQ(c.vertical ? last->kRect.top : last->kRect.left, 2000) << c.name << ": along the line its own place";
        EXPECT_EQ(c.vertical ? last->kRect.bottom : last->kRect.right, 2040) << c.name;
    }
}

// A worn page scanned tilted is read from its image turned level: the
// kernel lays out the levelled page (wider and taller than the scan, holding
// all of it), and what it reads there comes back on the scan. The page keeps
// the scan's size, a line across the levelled page comes back as the box
// around the slanting line on the scan, inside its block's, and its
// characters take the line's own height where the line stands. An upright
// page, and a tilted one-bit page whose edges are smooth, are read as they
// lie, their rectangles as read.
TEST_F(RecognitionDriver, ATiltedPageIsReadLevelledAndWhatItReadsComesBackOnTheScan)
{
    namespace tk = glyphon::testkit;
    // The line the hook lays out is twice the half height, 40 pixels, and keeps this inset from
    // the left and right edges of the image being read.
    constexpr int kLineHalfHeight = 20, kLineInset = 100;
    struct Scan {
        double tilt;
        bool worn;
    };
    // Both directions of tilt are covered, since the sign decides which way the line slants on the
    // scan. The last case has the same 3 degrees as the second but no wear, and must come out
    // unlevelled.
    for (const Scan scanned : {Scan{0.0, true}, Scan{3.0, true}, Scan{-2.0, true}, Scan{3.0, false}}) {
        const double tilt = scanned.tilt;
        SCOPED_TRACE(testing::Message() << "tilted " << tilt << (scanned.worn ? ", worn" : ", clean"));
        tk::TextOptions o;
        o.font = tk::Font::LiberationSerif;
        o.pointSize = 12;
        o.width = 1200;
        o.height = 500;
        o.margin = 100;
        auto text = tk::renderText(tk::sampleParagraph(40, 7), o);
        ASSERT_TRUE(text) << "Liberation Serif is not installed (scripts/deps.sh installs it)";
        if (scanned.worn)
            tk::wearAsOfficeScan(text->page, 5);
        // The turn follows the wear, so the wear is tilted along with the text. From here on
        // text->page is what the file holds, and the sizes below are compared with it.
        text->page = tk::rotatePage(text->page, tilt);
        const std::string scan = sandbox.write("tilted.bmp", resulttest::minIsBlackBitmap(text->page, text->page.width));
        std::snprintf(image_.path, sizeof image_.path, "%s", scan.c_str());
        int seenWidth = 0, seenHeight = 0;
        OCR_COORDINATE read{};
        // The rectangle has to be worked out inside the hook, because the size of the image the
        // kernel is given is known only there. For an image of 1200 by 500 it would be left 100,
        // top 230, right 1099, bottom 270. The captured locals are filled during recognise and
        // read after it returns.
        buildTree = [&](PAGEINFO* page) {
            seenWidth = page->PageImg.wWidth;
            seenHeight = page->PageImg.wHeight;
            const int middle = seenHeight / 2;
            read = {kLineInset, middle - kLineHalfHeight, seenWidth - 1 - kLineInset, middle + kLineHalfHeight};
            OCR_CHAR* first = character({read.left, read.top, read.left + 30, read.bottom}, {'a'});
            OCR_CHAR* last = character({read.right - 30, read.top, read.right, read.bottom}, {'b'});
            hang(page, {blk(false, {sub(read, 1, {line(read, {first, last})})})});
        };
        PAGEINFOREC* page = recognise(3);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->kImageWidth, static_cast<uint32_t>(text->page.width)) << "the scan's size";
        EXPECT_EQ(page->kImageHeight, static_cast<uint32_t>(text->page.height));
        const std::vector<TEXTBLOCKREC*> blocks = textBlocksOf(page);
        ASSERT_EQ(blocks.size(), 1u);
        const TEXTLINEREC* line = blocks[0]->kLineList;
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->kCharCount, 2u);
        const RESULTRECT r = line->kRect;
        // Nothing was turned, so the rectangles must match exactly, without the tolerance the
        // levelled cases need.
        if (tilt == 0.0 || !scanned.worn) {
            EXPECT_EQ(seenWidth, text->page.width) << "the scan itself is read";
            EXPECT_EQ(seenHeight, text->page.height);
            EXPECT_EQ(r.left, read.left);
            EXPECT_EQ(r.top, read.top);
            EXPECT_EQ(r.right, read.right);
            EXPECT_EQ(r.bottom, read.bottom);
            continue;
        }
        EXPECT_GT(seenWidth, text->page.width) << "the levelled page holds the whole scan";
        EXPECT_GT(seenHeight, text->page.height);
        // The slanting line's box: as tall as the line climbs along its
        // length, a few pixels either way for the tilt as measured.
        const double radians = tilt * M_PI / 180.0;
        const double length = read.right - read.left, height = read.bottom - read.top;
        EXPECT_NEAR(r.bottom - r.top, length * std::abs(std::sin(radians)) + height * std::cos(radians), 5.0);
        EXPECT_NEAR(r.right - r.left, length * std::cos(radians) + height * std::abs(std::sin(radians)), 5.0);
        // Mapping back must not push the box off the scan, although the levelled page it was read
        // from is larger.
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LT(r.right, text->page.width);
        EXPECT_LT(r.bottom, text->page.height);
        const RESULTRECT b = blocks[0]->kRect;
        EXPECT_TRUE(b.left <= r.left && b.top <= r.top && r.right <= b.right && r.bottom <= b.bottom)
            << "the line inside its block";
        for (const TEXTCHARREC* ch = line->kCharList; ch; ch = ch->kNextChar) {
            EXPECT_EQ(ch->kRect.bottom - ch->kRect.top, 2 * kLineHalfHeight) << "the line's own height";
            // The characters are centred on the slanting line's box, not on their own spot along
            // the slope; one pixel is allowed for rounding to whole coordinates.
            EXPECT_NEAR((ch->kRect.top + ch->kRect.bottom) / 2.0, (r.top + r.bottom) / 2.0, 1.0)
                << "where the line stands";
            EXPECT_TRUE(r.left <= ch->kRect.left && ch->kRect.right <= r.right) << "along the line, inside it";
        }
        const TEXTCHARREC* last = line->kCharList->kNextChar;
        EXPECT_GT(last->kRect.left, line->kCharList->kRect.right) << "the characters in their order";
    }
}

// The return value tells whether there was a document to free: 1 the first time, 0 the second,
// when the call only logs. Repeating it is harmless, and TearDown relies on that.
TEST_F(RecognitionDriver, FinishingFreesTheDocumentOnce)
{
    recognise(3);
    // Logging starts after the recognition, so the list holds the two finishing calls' lines and
    // nothing else.
    const LoggedLines logged;
    EXPECT_EQ(vzFinishRecognize(), 1);
    EXPECT_EQ(vzFinishRecognize(), 0);
    EXPECT_EQ(logged.lines, (std::vector<std::string>{"Execute normally.", "lpDocu is NULL."}));
    EXPECT_EQ(OmbrinActive, 0);
    ASSERT_NE(resultInfo, nullptr) << "the result outlives the finish";
    EXPECT_EQ(resultInfo->kPageCount, 1);
}

}  // namespace

namespace {

// The same round through the single entry point. The recognise command prepares as well, so no
// call to vzPrepareRecognize is needed, and its five progress reports match a direct run. The
// return value and the status are separate, and both are 0 on success.
TEST_F(RecognitionDriver, TheEngineCommandsRecogniseHandOutAndFinish)
{
    buildTree = [](PAGEINFO* page) {
        hang(page, {blk(false, {sub({5, 6, 40, 20}, 1, {line({5, 6, 40, 20}, {character({5, 6, 12, 20}, {-72})})})})});
    };
    OCR_Input input{};
    input.imageSpec = &image_;
    input.language = 8;
    input.progress = recordProgress;
    int16_t status = 0;
    EXPECT_EQ(glyphonMain(OCR_CMD_RECOGNIZE, &input, &status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(progressCalls.size(), 5u);
    EXPECT_EQ(ICR_Language, 50) << "Spanish";

    // The caller supplies the head and the command fills it in. Its page list is not freed here:
    // the records go with resultInfo in TearDown.
    RESULTINFOREC head{};
    EXPECT_EQ(glyphonMain(OCR_CMD_RESULT_HEAD, &head, &status), 0);
    ASSERT_EQ(head.kPageCount, 1);
    ASSERT_NE(head.kPageList, nullptr);
    EXPECT_EQ(head.kPageList->kTextInfo->kBlockList->kLineList->kCharList->kCode[0], 'H');

    const LoggedLines logged;
    EXPECT_EQ(glyphonMain(OCR_CMD_FINISH, nullptr, &status), 0);
    EXPECT_EQ(logged.lines, std::vector<std::string>{"Execute normally."});
    EXPECT_EQ(lpDocu, nullptr);
}

}  // namespace

namespace {

// A little-endian TIFF header whose one page claims width x height 1-bit
// pixels, with `dataBytes` bytes of strip data actually present.
std::string tiffHeader(uint32_t width, uint32_t height, uint32_t dataBytes)
{
    // The terminating zero of a literal is not copied into the string, so the fourth byte of the
    // signature is added by hand.
    std::string v = "II*";
    v.push_back('\0');
    // Writes the low n bytes of x, lowest first, as the "II" byte order requires: put(8, 4) gives
    // 08 00 00 00, the offset of the directory right after the 8-byte header.
    auto put = [&v](uint32_t x, int n) {
        for (int i = 0; i < n; ++i)
            v.push_back(static_cast<char>(x >> (8 * i)));
    };
    put(8, 4);
    // Must equal the number of entry calls below, because it is written to the file and also fixes
    // where the strip starts.
    const uint16_t entries = 8;
    put(entries, 2);
    // Header, entry count, eight entries of 12 bytes and the link to a next directory: 8 + 2 + 96
    // + 4 = 110.
    const uint32_t dataAt = 8 + 2 + entries * 12 + 4;
    // Rows are padded to whole bytes. For 800 by 600 that is 100 bytes a row and 60000 claimed in
    // all, of which the cut.tif case supplies 100.
    const uint32_t rowBytes = (width + 7) / 8;
    // One directory entry with a count of 1. Writing the value as four little-endian bytes suits
    // both field types, since a 16-bit value sits in the first two bytes of the field. The entries
    // have to be added in ascending tag order.
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
        put(tag, 2);
        put(type, 2);
        put(1, 4);
        put(value, 4);
    };
    entry(256, 4, width);
    entry(257, 4, height);
    entry(258, 3, 1);
    entry(259, 3, 1);
    entry(262, 3, 0);
    entry(273, 4, dataAt);
    entry(278, 4, height);
    entry(279, 4, rowBytes * height);
    // A zero link ends the chain of directories, so the file has one page.
    put(0, 4);
    v.append(dataBytes, '\0');
    return v;
}

// A page that cannot be read is a failed recognition with its own status,
// never an empty page recognised successfully.
TEST_F(RecognitionDriver, AnUnreadablePageFailsWithItsOwnStatus)
{
    // The cases fail in different ways: no bytes, no picture, a strip shorter than claimed, a huge
    // claimed size with 64 bytes behind it, and a bitmap from the same helper as the good page but
    // 7201 pixels wide.
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty.tif", ""},
        {"text.tif", "These are words, not a picture.\n"},
        {"cut.tif", tiffHeader(800, 600, 100)},
        {"huge.tif", tiffHeader(30000, 30000, 64)},
        {"wide.bmp", bitmapBytes(7201, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FSSpec spec{};
        std::snprintf(spec.path, sizeof spec.path, "%s", sandbox.write(c.name, c.bytes).c_str());
        ASSERT_EQ(vzPrepareRecognize(3), 1);
        // Drops the reports of earlier cases, so the checks below see this run's alone.
        progressCalls.clear();
        EXPECT_EQ(vzDoRecognize(spec, recordProgress), OCR_ERR_PAGE_UNREADABLE);
        EXPECT_EQ(resultInfo, nullptr);
        EXPECT_EQ(doc()->wPageCount, 0) << "the page is not kept in the document";
        ASSERT_FALSE(progressCalls.empty());
        EXPECT_EQ(progressCalls.back()[2], 0) << "the progress is taken back";
        // Finishes the direct run, so that the same page then goes through the entry point from a
        // fresh start.
        testing::internal::CaptureStdout();
        vzFinishRecognize();
        testing::internal::GetCapturedStdout();

        OCR_Input input{};
        input.imageSpec = &spec;
        input.language = 3;
        int16_t status = 0;
        // The return value carries the reason and the status is a plain -1, so a caller has to
        // look at the return value to tell an unreadable page from another failure. No progress
        // callback is given this time, and the command must cope with that.
        EXPECT_EQ(glyphonMain(OCR_CMD_RECOGNIZE, &input, &status), OCR_ERR_PAGE_UNREADABLE);
        EXPECT_EQ(status, -1);
        EXPECT_EQ(resultInfo, nullptr);
        testing::internal::CaptureStdout();
        glyphonMain(OCR_CMD_FINISH, nullptr, &status);
        testing::internal::GetCapturedStdout();
    }
}

}  // namespace
