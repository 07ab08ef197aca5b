/*
 * Drives the kernel's entry points against a table of fake subsystems and checks return codes,
 * global flags and the order of the subsystem calls. The fakes write to one shared record, which
 * also holds the results they are to return. For each test the fixture resets that record,
 * installs the table and points a control block at folders in a sandbox. A typical test writes a
 * database description, loads it, and compares the log and the control block the recognizer was
 * given. Loads within one test build on each other: after the first success the next one is a
 * reload, unless the kernel was freed in between.
 */
#include "libs/glyphon/api/KernelSdk.h"

#include "libs/glyphon/Kernel/Attribute.h"
#include "libs/glyphon/Kernel/CodeConvert.h"
#include "libs/glyphon/Kernel/KernelServices.h"
#include "libs/glyphon/Kernel/RecordPool.h"
#include "libs/glyphon/Kernel/RecordUtil.h"
#include "libs/glyphon/Kernel/segmentation/PageInfo.h"
#include "libs/glyphon/latin/LatinGlue.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What the kernel's neighbours were asked to do, in order.
struct Neighbours {
    std::vector<std::string> log;
    int recognizerResult = 1;
    int postLoadResult = 1;
    int closeRecognizerResult = 1;
    int trainResult = 1;
    // A copy of the control block as it stood when the recognizer was started, so a test can tell
    // what was already filled in by then.
    OCR_DBS_CTRL seen{};
    std::string postFolder;
    // No code page is negative, so -1 shows that PostInit has not run.
    int postCodePage = -1;
    OCR_PERCENT_CALLBACK percent = nullptr;
    int16_t trainedIndex = 0;
};
// The fakes are captureless lambdas stored as plain function pointers and cannot carry state of
// their own, so their record has to be global.
Neighbours n;

OCR_KERNEL_SERVICES fakeServices()
{
    // Value-initialised, so a service that is not assigned below stays null.
    OCR_KERNEL_SERVICES s{};
    s.init_charing_system = [] {
        n.log.push_back("init cutting");
        return init_char();
    };
    s.close_charing_system = [] {
        n.log.push_back("close cutting");
        return close_char();
    };
    s.init_recognizing_system = [](OCR_DBS_CTRL* ctrl) {
        n.log.push_back("init recognizer");
        n.seen = *ctrl;
        return n.recognizerResult;
    };
    s.close_recognizing_system = [] {
        n.log.push_back("close recognizer");
        return n.closeRecognizerResult;
    };
    s.init_oecr_system = [](OCR_DBS_CTRL*) {
        n.log.push_back("init checker");
        return 1;
    };
    s.close_oecr_system = [] {
        n.log.push_back("close checker");
        return 1;
    };
    s.PostInit = [](const char* folder, int codePage) {
        n.log.push_back("post init");
        n.postFolder = folder;
        n.postCodePage = codePage;
    };
    s.PostLoad = [] {
        n.log.push_back("post load");
        return n.postLoadResult;
    };
    s.PostClose = [] {
        n.log.push_back("post close");
        return 1;
    };
    s.RegisterRcgPercentCallbackFunc = [](OCR_PERCENT_CALLBACK f) {
        n.percent = f;
        return 1;
    };
    s.train_add_char = [](OCR_PAGE_IMAGE*, OCR_CHAR*, int16_t index, int16_t) {
        n.trainedIndex = index;
        return n.trainResult;
    };
    s.DisableHongKongFont = [](OCR_BLOCK*, int on) {
        n.log.push_back("hong kong " + std::to_string(on));
        return 1;
    };
    s.remove_Class_II_character = [](OCR_BLOCK*, int on) {
        n.log.push_back("class two " + std::to_string(on));
        return 1;
    };
    s.remove_invalid_candidate = [](OCR_BLOCK*) {
        n.log.push_back("invalid");
        return 1;
    };
    return s;
}

class KernelSdk : public suite::test::SandboxTest {
protected:
    void SetUp() override
    {
        // The record outlives each test, so the log, the chosen results and the callback pointer
        // are put back to their defaults here.
        n = Neighbours{};
        prefix_ = sandbox.path("prefix");
        fs::create_directories(prefix_ + "/share/glyphon/dbase/pecr");
        fs::create_directories(prefix_ + "/share/glyphon/dbase/pecrcomm");
        ::setenv("SUITE_PREFIX", prefix_.c_str(), 1);
        const OCR_KERNEL_SERVICES fakes = fakeServices();
        OCR_SetKernelServices(&fakes);
        ctrl_ = std::make_unique<OCR_DBS_CTRL>();
        std::memset(ctrl_.get(), 0, sizeof(OCR_DBS_CTRL));
        setFolders("/dbase/pecr", "/dbase/pecrcomm");
    }
    void TearDown() override
    {
        // A test that has already closed the kernel leaves OmbrinActive at 0 and is not closed a
        // second time.
        if (OmbrinActive)
            DUDO_free_database_and_working_buffer();
        OCR_TermClassIIFilter();
        RegisterDudoPercentCallbackFunc(nullptr);
        OCR_SetKernelServices(nullptr);
        ::unsetenv("SUITE_PREFIX");
    }

    // Writes both paths without a closing slash; FoldersEndWithASlash relies on that. Calling it
    // again also undoes whatever a load has changed in them.
    void setFolders(const std::string& recog, const std::string& common)
    {
        std::snprintf(ctrl_->szRecogPath, sizeof ctrl_->szRecogPath, "%s%s", prefix_.c_str(), recog.c_str());
        std::snprintf(ctrl_->szCommonPath, sizeof ctrl_->szCommonPath, "%s%s", prefix_.c_str(), common.c_str());
    }
    // The body follows the "[Database Info]" header, so its first keys belong to that section. A
    // body may open further sections itself, as the filter test does.
    void describe(const std::string& body) const
    {
        sandbox.write("prefix/dbase/pecr/dbsinfo.ini", "[Database Info]\n" + body);
    }

    std::string prefix_;
    std::unique_ptr<OCR_DBS_CTRL> ctrl_;
};

// Korean is matched by exact case, while Japanese is accepted in lower and upper case too. The
// first row loads the database, so the later rows run as reloads on the same control block. In
// refused rows the code page of -1 is a filler and is not compared.
TEST_F(KernelSdk, CharTypeChoosesTheCodePage)
{
    const struct {
        const char* value;
        int result;
        int codePage;
    } cases[] = {
        {"Traditional", 1, 0}, {"simplified", 1, 1}, {"japanese", 1, 2}, {"JAPANESE", 1, 2},
        {"Korean", 1, 3},      {"korean", -2, -1},   {"KOREAN", -2, -1}, {"Thai", -2, -1},
    };
    for (const auto& c : cases) {
        describe(std::string("CharSet=1\nCharType=") + c.value + "\n");
        // Cleared before each load, so that an empty log after a refusal speaks for that load
        // alone.
        n.log.clear();
        EXPECT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), c.result) << c.value;
        if (c.result == 1) {
            EXPECT_EQ(ctrl_->nCodePage, c.codePage) << c.value;
            EXPECT_EQ(n.seen.nCodePage, c.codePage) << c.value;
            EXPECT_EQ(nDudoLanguage, c.codePage) << c.value;
            EXPECT_EQ(ctrl_->nDisplayCodePage, c.codePage) << "display 255 follows the code page";
            EXPECT_EQ(nDispLanguage, c.codePage);
            EXPECT_EQ(n.postCodePage, c.codePage);
        } else {
            EXPECT_TRUE(n.log.empty()) << "a refused description touches no database: " << c.value;
        }
    }
}

// CharSubSet is refused here when the key is present but empty. Leaving the key out is a different
// case: with CharSet=7 the load goes through and the subset reads as 0.
TEST_F(KernelSdk, AMissingCharSetOrAnEmptySubsetIsRefused)
{
    for (const char* body : {"CharType=Japanese\n", "CharSet=\nCharType=Japanese\n",
                             "CharSet=2\nCharSubSet=\nCharType=Japanese\n"}) {
        describe(body);
        EXPECT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), -2) << body;
        EXPECT_TRUE(n.log.empty()) << body;
    }
    // A missing description file has no character set either.
    setFolders("/dbase/none", "/dbase/pecrcomm");
    EXPECT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), -2);
}

TEST_F(KernelSdk, DamagedDescriptionsAreRefusedOrReadSafely)
{
    // Binary garbage has no character set.
    sandbox.write("prefix/dbase/pecr/dbsinfo.ini", std::string("\0\xFF[Database Info\n\x01=\0\n", 20));
    EXPECT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), -2);
    EXPECT_TRUE(n.log.empty());
    // Over-long values are cut to 32 characters; numbers that are not numbers read as 0.
    describe("CharSet=" + std::string(5000, '9') + "\nFeatDim=abc\nCharType=" + std::string(40, 'x') + "\n");
    // The 5000 nines of CharSet are no reason for refusal, as the last load of this test shows. It
    // is the CharType, still unknown after the cut, that gives -2.
    EXPECT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), -2) << "an unknown char type";
    describe("CharSet=1\nFeatDim=abc\nTraMenuStr=" + std::string(100, 'm') + "\n");
    EXPECT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), 1);
    // A key that is present but not numeric gives 0, not the default of 128 used when FeatDim is
    // missing.
    EXPECT_EQ(n.seen.nFeatureDim, 0);
    // CharType is missing here, yet TraMenuStr is the menu that gets used, as it is for display
    // code page 0. Its 100 characters are cut to 32.
    EXPECT_EQ(std::string(ctrl_->szMenuString), std::string(32, 'm'));
    describe("CharSet=" + std::string(5000, '9') + "\nCharSubSet=-" + std::string(40, '9') + "\n");
    EXPECT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), 1);
    // After the cut CharSet is 32 nines and CharSubSet is a minus sign with 31 nines. Both are
    // still far outside the int range and end at its limits.
    EXPECT_EQ(n.seen.nCharSet, INT_MAX) << "numbers are held to the int range";
    EXPECT_EQ(n.seen.nCharSubSet, INT_MIN);
}

TEST_F(KernelSdk, FoldersEndWithASlash)
{
    describe("CharSet=1\n");
    EXPECT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), 1);
    EXPECT_EQ(std::string(ctrl_->szRecogPath), prefix_ + "/dbase/pecr/");
    EXPECT_EQ(std::string(ctrl_->szCommonPath), prefix_ + "/dbase/pecrcomm/");
    EXPECT_EQ(n.postFolder, prefix_ + "/dbase/pecrcomm/");
    // Loads again with the control block whose paths the first load has already extended.
    EXPECT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), 1);
    EXPECT_EQ(std::string(ctrl_->szRecogPath), prefix_ + "/dbase/pecr/") << "a slash is never doubled";
}

TEST_F(KernelSdk, DescriptionValuesAndDefaultsReachTheControlBlock)
{
    describe("CharSet=7\nCharType=Simplified\nPureTfeature=2\nSimMenuStr=Jian\nTraMenuStr=Fan\n");
    EXPECT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), 1);
    EXPECT_EQ(n.seen.nCharSet, 7);
    // GroupNum, CharSubSet, FeatDim and RecognitionSpeed are missing from this description, so 3,
    // 0, 128 and 5 are the defaults.
    EXPECT_EQ(n.seen.nGroupNum, 3);
    EXPECT_EQ(n.seen.nCharSubSet, 0);
    EXPECT_EQ(n.seen.nFeatureDim, 128);
    EXPECT_EQ(n.seen.nRecognitionSpeed, 5);
    EXPECT_EQ(n.seen.nPureTFeature, 0) << "only the value 1 sets it";
    // Display follows code page 1 here, which selects SimMenuStr. The next load keeps code page 1
    // but asks for display 0 and so gets TraMenuStr.
    EXPECT_STREQ(n.seen.szMenuString, "Jian");

    describe("CharSet=7\nCharType=Simplified\nPureTfeature=1\nGroupNum=4\nFeatDim=64\nRecognitionSpeed=2\n"
             "HongKongFont=1\nExpandDBS=1\nSimMenuStr=Jian\nTraMenuStr=Fan\n");
    EXPECT_EQ(DUDO_load_database(0, ctrl_.get(), 1), 1);
    EXPECT_EQ(n.seen.nPureTFeature, 1);
    EXPECT_EQ(n.seen.nGroupNum, 4);
    EXPECT_EQ(n.seen.nFeatureDim, 64);
    EXPECT_EQ(n.seen.nRecognitionSpeed, 2);
    EXPECT_EQ(n.seen.nHongKongFont, 1);
    EXPECT_EQ(n.seen.nExpandDBS, 1);
    EXPECT_EQ(n.seen.nDisplayCodePage, 0) << "a display argument other than 255 is kept";
    EXPECT_EQ(n.seen.nCodePage, 1);
    EXPECT_STREQ(n.seen.szMenuString, "Fan") << "the menu of the display code page";
    // Both start at 9, a value neither check expects, so the call must have written them.
    uint8_t display = 9;
    uint8_t recognition = 9;
    GetCodeParameter(&display, &recognition);
    EXPECT_EQ(display, 0);
    EXPECT_EQ(recognition, 1);
}

TEST_F(KernelSdk, LoadingReloadingAndFreeingWalkTheSubsystems)
{
    describe("CharSet=1\nCharType=Japanese\n");
    EXPECT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), 1);
    // The order is part of the contract: cutting first, then the recognizer, then the dictionary
    // data, with the checker last.
    EXPECT_EQ(n.log, (std::vector<std::string>{"init cutting", "init recognizer", "post init", "post load",
                                               "init checker"}));
    EXPECT_EQ(OmbrinActive, 1);
    EXPECT_EQ(Reload_DBS, 1);

    n.log.clear();
    EXPECT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), 1);
    // Cutting and the checker are left running. The recognizer is closed and started again before
    // the dictionary data are closed, so the two are replaced one after the other.
    EXPECT_EQ(n.log, (std::vector<std::string>{"close recognizer", "init recognizer", "post close", "post init",
                                               "post load"}))
        << "a reload keeps the English checker";

    n.log.clear();
    EXPECT_EQ(DUDO_free_database_and_working_buffer(), 1);
    // Freeing does not mirror the start: cutting, which started first, is also closed first.
    EXPECT_EQ(n.log, (std::vector<std::string>{"close cutting", "close checker", "close recognizer", "post close"}));
    EXPECT_EQ(OmbrinActive, 0);
    EXPECT_EQ(Reload_DBS, 0);
    EXPECT_EQ(nDispLanguage, 255);
    // With flags of 0 or 1 the sum is 0 just when none of the three is set.
    EXPECT_EQ(bDudoRCGloaded + bDudoPOSTloaded + bDudoOECRloaded, 0);

    // A later first load starts everything again.
    n.log.clear();
    EXPECT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), 1);
    EXPECT_EQ(n.log.front(), "init cutting");
}

// The dictionary data are optional. A failed PostLoad is followed at once by PostClose, the
// checker is still started and the load returns 1.
TEST_F(KernelSdk, DictionaryDataThatFailToLoadAreClosedAndCountAsAbsent)
{
    describe("CharSet=1\n");
    n.postLoadResult = -1;
    EXPECT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), 1) << "the page is still read";
    EXPECT_EQ(n.log, (std::vector<std::string>{"init cutting", "init recognizer", "post init", "post load",
                                               "post close", "init checker"}));
    EXPECT_EQ(bDudoPOSTloaded, 0);

    // Data that load on a reload count again.
    n.postLoadResult = 1;
    n.log.clear();
    EXPECT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), 1);
    // No "post close" appears before "post init", because the failed data were closed during the
    // first load and no longer count as loaded.
    EXPECT_EQ(n.log, (std::vector<std::string>{"close recognizer", "init recognizer", "post init", "post load"}));
    EXPECT_EQ(bDudoPOSTloaded, 1);
}

// Unlike the dictionary data, the recognizer is required: its failure makes the whole load return
// -1 and leaves its loaded flag at 0.
TEST_F(KernelSdk, ARecognizerThatFailsFailsTheLoad)
{
    describe("CharSet=1\n");
    n.recognizerResult = -1;
    EXPECT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), -1);
    EXPECT_EQ(bDudoRCGloaded, 0);

    // Without a classifier in the program the recognizer cannot load either.
    OCR_KERNEL_SERVICES none = fakeServices();
    // The rest of the table stays filled in, so the missing start-up function is the one
    // difference from a normal load. It has to be reported as -1, not called.
    none.init_recognizing_system = nullptr;
    OCR_SetKernelServices(&none);
    EXPECT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), -1);
}

TEST_F(KernelSdk, ClosingGoesOnPastAFailingSubsystem)
{
    describe("CharSet=1\n");
    ASSERT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), 1);
    // The load above has already started the kernel, so a direct second start is refused.
    EXPECT_EQ(init_dudo_system(ctrl_.get()), -1) << "the kernel starts once";
    n.closeRecognizerResult = -1;
    n.log.clear();
    EXPECT_EQ(close_dudo_system(), -1);
    // The recognizer's failure sets the result to -1, yet its flag and OmbrinActive are still
    // cleared. "post close" is absent from this log.
    EXPECT_EQ(n.log, (std::vector<std::string>{"close cutting", "close checker", "close recognizer"}));
    EXPECT_EQ(bDudoRCGloaded, 0);
    EXPECT_EQ(OmbrinActive, 0);
    // OmbrinActive is already 0, so TearDown will skip the freeing call. The converter and the
    // remaining flags are reset by hand, or the next test would begin as a reload.
    close_code_converter();
    if (bDudoPOSTloaded)
        bDudoPOSTloaded = 0;
    Reload_DBS = 0;
}

TEST_F(KernelSdk, TheRemovableCandidateListNeedsTheFilter)
{
    // 0xC940 is a Big5 character of the second level; a character read as it
    // with a first-level second candidate swaps them while the filter is on.
    const std::string list = "\xC9\x40";
    // Builds a fresh character on each call, so one check cannot affect the next. It returns true
    // when the swap has moved code 1 from second place to first.
    auto filtered = [] {
        OCR_CHAR ch{};
        ch.nType = OCR_CHAR_TYPE_IDEOGRAPH;
        ch.nCandidate = 2;
        ch.Code[0] = Code_to_index_for_train(0xC940);
        ch.Code[1] = 1;
        OCR_RemoveClassIICharacter(&ch);
        return ch.Code[0] == 1;
    };
    describe("CharSet=1\nFilter=1\n[Removable Candidate]\nCandyCount=1\nPart1=" + list + "\n");
    ASSERT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), 1);
    EXPECT_TRUE(filtered());

    // The description still carries the same list, and the load before it had the filter on. The
    // swap must stop, so this load has to drop the list already in force.
    describe("CharSet=1\nFilter=0\n[Removable Candidate]\nCandyCount=1\nPart1=" + list + "\n");
    ASSERT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), 1);
    EXPECT_FALSE(filtered()) << "filter 0 clears the list";

    // A count too small for the parts cuts them; a huge count is bounded.
    describe("CharSet=1\nFilter=1\n[Removable Candidate]\nCandyCount=99999999999\nPart1=" + list +
             "\nPart2=" + std::string(128, 'A') + "\n");
    // CandyCount is beyond the int range here and Part2 adds 128 more bytes. The entry from Part1
    // must still take effect.
    ASSERT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), 1);
    EXPECT_TRUE(filtered());
}

// Each field is given a value that differs from its reset value, so a field that was not touched
// shows up. The current region goes back to -1 rather than 0, while the selected region count and
// the spelling switch survive.
TEST_F(KernelSdk, ResetWorkingSpaceFreesTheTreeAndKeepsTheRest)
{
    describe("CharSet=1\n");
    ASSERT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), 1);
    PAGEINFO* page = nullptr;
    ASSERT_EQ(Create_PageInfo(&page), 1);
    OCR_BLOCK* block = block_alloc();
    block->lpSubBlock = subblock_alloc();
    page->lpBlock = block;
    page->bStage = OCR_STAGE_CHECKED;
    page->nSegRgn = 4;
    page->nSelRgn = 2;
    page->nCurRegion = 3;
    page->bResultSaved = 1;
    page->swSpellingCheck = 1;
    EXPECT_EQ(reset_working_space(page), 1);
    EXPECT_EQ(page->lpBlock, nullptr);
    EXPECT_EQ(page->bStage, OCR_STAGE_FILELOADED);
    EXPECT_EQ(page->nSegRgn, 0);
    EXPECT_EQ(page->nCurRegion, -1);
    EXPECT_EQ(page->bResultSaved, 0);
    EXPECT_EQ(page->nSelRgn, 2);
    EXPECT_EQ(page->swSpellingCheck, 1);
    Delete_PageInfo(page);
}

// The test below compares this function's address; its return value plays no part.
int hostPercent(int, int, int) { return 1; }

// Registering sets two pointers, the kernel's own and the one handed to the recognizer. Disabling
// clears the kernel's alone, and enabling brings it back without the caller passing it again.
// Registering null clears the recognizer's as well.
TEST_F(KernelSdk, PercentCallbackReachesTheSubsystemsAndCanBeSuspended)
{
    EXPECT_EQ(RegisterDudoPercentCallbackFunc(hostPercent), 1);
    EXPECT_EQ(DudoShowPercent, hostPercent);
    EXPECT_EQ(n.percent, hostPercent);
    DisableDudoPercentCallbackFunc();
    EXPECT_EQ(DudoShowPercent, nullptr);
    EXPECT_EQ(n.percent, hostPercent) << "the subsystems keep reporting";
    EnableDudoPercentCallbackFunc();
    EXPECT_EQ(DudoShowPercent, hostPercent);
    RegisterDudoPercentCallbackFunc(nullptr);
    EXPECT_EQ(n.percent, nullptr);
}

// The trained index goes in at the front and the others move down one place. Codes 100 to 109
// become the index followed by 100 to 108, and the count stays at 10.
TEST_F(KernelSdk, ATrainedCharacterBecomesTheFirstCandidate)
{
    describe("CharSet=1\n");
    ASSERT_EQ(DUDO_load_database(DUDO_SAME_AS_CODEPAGE, ctrl_.get(), 1), 1);
    PAGEINFO* page = nullptr;
    ASSERT_EQ(Create_PageInfo(&page), 1);
    OCR_CHAR ch{};
    ch.nCandidate = 10;
    for (int k = 0; k < 10; ++k)
        ch.Code[k] = 100 + k;
    const int index = Code_to_index_for_train(0xC940);
    EXPECT_EQ(AddNewCharacterToUserDataBase(page, &ch, 0xC940, 0), 1);
    EXPECT_EQ(n.trainedIndex, index);
    EXPECT_EQ(ch.Code[0], index);
    EXPECT_EQ(ch.Code[1], 100);
    EXPECT_EQ(ch.Code[9], 108) << "the last candidate drops out";
    EXPECT_EQ(ch.nCandidate, 10);

    // Already trained: reliable and its second candidate is the code.
    set_attribute(OCR_ATTR_RELIABLE, ch.attri, 1);
    ch.Code[1] = index;
    // Set to 0 so that the check after the call shows whether the training service was reached.
    n.trainedIndex = 0;
    EXPECT_EQ(AddNewCharacterToUserDataBase(page, &ch, 0xC940, 0), 0);
    EXPECT_EQ(n.trainedIndex, 0);

    // With the reliable mark gone the character no longer counts as trained, so this 0 comes from
    // the training service's own result.
    set_attribute(OCR_ATTR_RELIABLE, ch.attri, 0);
    n.trainResult = 0;
    EXPECT_EQ(AddNewCharacterToUserDataBase(page, &ch, 0xC940, 0), 0);
    Delete_PageInfo(page);
}

// With 7 the three removals run in a fixed order, the first with its switch at 0 and the second at
// 1. With 4 just the last one runs. A null page returns 0.
TEST_F(KernelSdk, UnwantedResultsAreRemovedInOrder)
{
    EXPECT_EQ(RemoveUnwantedRecognitionResult(nullptr, 7), 0);
    PAGEINFO page{};
    EXPECT_EQ(RemoveUnwantedRecognitionResult(&page, 7), 1);
    EXPECT_EQ(n.log, (std::vector<std::string>{"hong kong 0", "class two 1", "invalid"}));
    n.log.clear();
    EXPECT_EQ(RemoveUnwantedRecognitionResult(&page, 4), 1);
    EXPECT_EQ(n.log, std::vector<std::string>{"invalid"});
}

// Language 58 is mapped to 15, while 21 is taken as it is.
TEST_F(KernelSdk, ForeignLanguageSetsTheLatinLanguage)
{
    EXPECT_EQ(SetForeignLanguage(58), 1);
    EXPECT_EQ(ICR_Language, 15);
    EXPECT_EQ(SetForeignLanguage(21), 1);
    EXPECT_EQ(ICR_Language, 21);
    // The language is a global, so it is set back to 0 for the tests that follow.
    Set_LatinLanguage(0);
}

}  // namespace

namespace {

// Installing a table replaces the linked one as a whole: a null entry stays null and does not fall
// back to the linked function. Passing a null table brings the linked one back, which this test
// must do itself, having no fixture.
TEST(KernelServices, TheLinkedImplementationsAreTheDefaults)
{
    // Naming the classifier's start-up here links it into this program.
    int (*const classifier)(OCR_DBS_CTRL*) = &init_recognizing_system;
    EXPECT_EQ(OCR_LinkedKernelServices().init_recognizing_system, classifier);
    EXPECT_EQ(OCR_KernelServices()->init_recognizing_system, classifier);
    const OCR_KERNEL_SERVICES none{};
    OCR_SetKernelServices(&none);
    EXPECT_EQ(OCR_KernelServices()->init_recognizing_system, nullptr);
    OCR_SetKernelServices(nullptr);
    EXPECT_EQ(OCR_KernelServices()->init_recognizing_system, classifier);
}

}  // namespace
