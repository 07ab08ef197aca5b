/*
 * Sends small result trees to bytes and back and checks that what returns matches what went in. A
 * test builds its tree with sampleTree, passes it through the file pair qxWriteResultInfoToFile
 * and qxReadResultInfoFromFile or the in-memory pair OCR_PackResultInfo and OCR_UnpackResultInfo,
 * then compares pages with expectSamePage. One trip reverses the order of pages and of pictures,
 * so comparisons are made crosswise. The fixture counts live result records around each test, so a
 * tree that is built or read must be released with qxFreeResultInfo before the body ends.
 */
#include "libs/glyphon/api/ResultFile.h"
#include "libs/glyphon/api/tests/ResultTreeSample.h"

#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace resulttest;

class ResultRecordFile : public suite::test::SandboxTest {
protected:
    // The baseline is read rather than taken as zero, so records alive before the test do not
    // count against it.
    void SetUp() override { live_ = OCR_LiveResultRecords(); }
    // Runs even when an ASSERT leaves the body early; the frees at the end are then skipped, and a
    // leak is reported next to the real failure.
    void TearDown() override { EXPECT_EQ(OCR_LiveResultRecords(), live_) << "result records leaked"; }

    FSSpec spec(const std::string& name)
    {
        FSSpec s{};
        FSPathMakeSpec(sandbox.path(name).c_str(), &s);
        return s;
    }
    static std::string longName()
    {
        // 89 bytes long, so it overflows the 63-byte name slot of the page record and can come
        // back whole only through the separately stored full path.
        return "a page image whose name is far longer than sixty-three bytes, scanned 2026-12-16 (1).tiff";
    }
    long live_ = 0;
};

TEST_F(ResultRecordFile, TreeComesBackWithPagesAndPicturesReversed)
{
    // Seed 1 with three pictures against seed 2 with two: the pages differ in size, counts and
    // contents, so a swapped page cannot pass for the other.
    PAGEINFOREC* first = samplePage("/data/scans/" + longName(), 1, 3, 2, 2, 4);
    PAGEINFOREC* second = samplePage("/data/scans/second.png", 2, 2, 3, 1, 5);
    RESULTINFOREC* tree = sampleTree({first, second});
    FSSpec file = spec("result.dat");
    ASSERT_EQ(qxWriteResultInfoToFile(&file, tree), 1);

    RESULTINFOREC* back = nullptr;
    ASSERT_EQ(qxReadResultInfoFromFile(&file, &back), 1);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->kPageCount, 2);
    ASSERT_NE(back->kPageList, nullptr);
    ASSERT_NE(back->kPageList->kNextPage, nullptr);
    EXPECT_EQ(back->kPageList->kNextPage->kNextPage, nullptr);
    // The head of the read list is the page that was written last.
    expectSamePage(*second, *back->kPageList, true);
    expectSamePage(*first, *back->kPageList->kNextPage, true);

    // Written again, the read tree reverses once more: the original order.
    FSSpec again = spec("again.dat");
    ASSERT_EQ(qxWriteResultInfoToFile(&again, back), 1);
    RESULTINFOREC* twice = nullptr;
    ASSERT_EQ(qxReadResultInfoFromFile(&again, &twice), 1);
    expectSamePage(*first, *twice->kPageList, false);
    expectSamePage(*second, *twice->kPageList->kNextPage, false);

    qxFreeResultInfo(twice);
    qxFreeResultInfo(back);
    // The pages are released through their tree, so first and second must not be used after this.
    qxFreeResultInfo(tree);
}

TEST_F(ResultRecordFile, StoredLayoutHasTheDocumentedOffsets)
{
    PAGEINFOREC* page = samplePage("/x/" + longName(), 0, 1, 1, 1, 1);
    RESULTINFOREC* tree = sampleTree({page});
    const std::vector<uint8_t> bytes = OCR_PackResultInfo(*tree);
    const size_t path = 3 + longName().size();
    // One picture, block, line and character, so every record size enters the sum once: 8 + 92 + 4
    // + 92 + 8 + 12 + 8 + 24 + 20 + 76 = 344, the path being 3 + 89 = 92 bytes with no terminator
    // stored.
    EXPECT_EQ(bytes.size(), 8 + 92 + 4 + path + 8 + 12 + 8 + 24 + 20 + 76);
    // Puts the value together byte by byte, so the check does not depend on the byte order of the
    // machine running it.
    auto u32 = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    EXPECT_EQ(u32(0), 1u);                      // page count, little-endian
    EXPECT_EQ(bytes[8 + 6], 63);                // the name slot holds the first 63 bytes
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[8 + 7]), 63), longName().substr(0, 63));
    // Offsets inside the page record are counted from byte 8, where the first page starts; the
    // width therefore sits at byte 80 and is 2480 for seed 0.
    EXPECT_EQ(u32(8 + 72), page->kImageWidth);
    EXPECT_EQ(u32(8 + 76), page->kImageHeight);
    EXPECT_EQ(u32(8 + 92), path);               // then the full path
    // The only character is the last record, so its start is found from the end: 344 - 76 = 268.
    const size_t chars = bytes.size() - 76;
    EXPECT_EQ(u32(chars + 32), page->kTextInfo->kBlockList->kLineList->kCharList->kCandidateCount);
    // With seed 0 the character has a candidate count of 0 while its first candidate is 0xA4A0:
    // the slots are stored whatever the count says.
    EXPECT_EQ(u32(chars + 36), page->kTextInfo->kBlockList->kLineList->kCharList->kCandidates[0]);
    qxFreeResultInfo(tree);
}

TEST_F(ResultRecordFile, PageWithoutTextIsFollowedByTheNextPage)
{
    // The first page has a picture but no blocks, the second has blocks but no picture, so an
    // empty list is met in both places and the reader must still find the record after it.
    RESULTINFOREC* tree = sampleTree({samplePage("/a.tif", 3, 1, 0, 0, 0), samplePage("/b.tif", 4, 0, 1, 1, 1)});
    RESULTINFOREC* back = nullptr;
    ASSERT_EQ(OCR_UnpackResultInfo(OCR_PackResultInfo(*tree), &back), 1);
    expectSamePage(*tree->kPageList, *back->kPageList->kNextPage, true);
    expectSamePage(*tree->kPageList->kNextPage, *back->kPageList, true);
    qxFreeResultInfo(back);
    qxFreeResultInfo(tree);
}

TEST_F(ResultRecordFile, WritingOverAnExistingFileReplacesIt)
{
    FSSpec file = spec("result.dat");
    // The tree packs to 258 bytes. Were the old 5000 not cut off, the rest would follow as
    // trailing bytes, which the reader refuses, so the successful read below proves the
    // replacement.
    sandbox.write("result.dat", std::string(5000, 'x'));
    RESULTINFOREC* tree = sampleTree({samplePage("/a.tif", 1, 1, 1, 1, 1)});
    ASSERT_EQ(qxWriteResultInfoToFile(&file, tree), 1);
    RESULTINFOREC* back = nullptr;
    ASSERT_EQ(qxReadResultInfoFromFile(&file, &back), 1);
    qxFreeResultInfo(back);
    qxFreeResultInfo(tree);
}

TEST_F(ResultRecordFile, MissingOrUnwritableFileIsReported)
{
    FSSpec missing = spec("nothing-here.dat");
    // Starts as a non-null value, so the check below shows that a failed read clears the pointer
    // itself.
    RESULTINFOREC* back = reinterpret_cast<RESULTINFOREC*>(1);
    EXPECT_EQ(qxReadResultInfoFromFile(&missing, &back), 0);
    EXPECT_EQ(back, nullptr);
    RESULTINFOREC* tree = sampleTree({});
    FSSpec inMissingFolder = spec("no/such/folder/result.dat");
    // The path is written straight into the record, so the write meets an absent folder whatever
    // FSPathMakeSpec stored.
    std::snprintf(inMissingFolder.path, sizeof inMissingFolder.path, "%s", sandbox.path("no/such/r.dat").c_str());
    EXPECT_EQ(qxWriteResultInfoToFile(&inMissingFolder, tree), 0);
    qxFreeResultInfo(tree);
}

TEST_F(ResultRecordFile, DamagedFilesAreRefusedAndLeaveNothingAllocated)
{
    RESULTINFOREC* tree = sampleTree({samplePage("/p/one.tif", 1, 2, 2, 2, 3), samplePage("/p/two.tif", 2, 1, 1, 1, 2)});
    const std::vector<uint8_t> good = OCR_PackResultInfo(*tree);
    // Only the bytes are needed from here on, and the live count must be back at live_ before the
    // loop below compares against it.
    qxFreeResultInfo(tree);

    // Takes the vector by value, so the shared good bytes stay intact for the next case.
    auto put32 = [](std::vector<uint8_t> bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The first seven entries must stay first: the strict loop further down picks them by index.
    std::vector<Case> cases = {
        {"empty", {}},
        {"head only", std::vector<uint8_t>(good.begin(), good.begin() + 8)},
        {"one byte trailing", [&] { auto b = good; b.push_back(0); return b; }()},
        {"negative page count", put32(good, 0, 0xFFFFFFFFu)},
        {"huge page count", put32(good, 0, 0x7FFFFFFFu)},
        {"path longer than a path", put32(good, 8 + 92, 0xFFFFFFF0u)},
        {"path with a NUL", [&] { auto b = good; b[8 + 96 + 2] = 0; return b; }()},
    };
    // Byte 20 falls inside the page record, 101 inside the path length at 100..103, and 150 beyond
    // the ten-byte path that ends at 113.
    for (size_t cut : {size_t(20), size_t(101), size_t(150), good.size() / 2, good.size() - 1})
        cases.push_back({"cut short", std::vector<uint8_t>(good.begin(), good.begin() + cut)});
    // Every byte of the counts set to all ones in turn: never a crash or a leak.
    for (size_t at = 0; at + 4 <= good.size(); at += 4)
        cases.push_back({"corrupted word", put32(good, at, 0xFFFFFFFFu)});

    for (const Case& c : cases) {
        RESULTINFOREC* back = nullptr;
        const int status = OCR_UnpackResultInfo(c.bytes, &back);
        if (status == 1) {  // a changed rectangle or code is still a readable file
            qxFreeResultInfo(back);
            continue;
        }
        EXPECT_EQ(status, -1) << c.what;
        EXPECT_EQ(back, nullptr) << c.what;
        // The caller gets no pointer on failure, so the records built before the damage was met
        // must already have been released by the unpacking.
        EXPECT_EQ(OCR_LiveResultRecords(), live_) << c.what;
    }
    // The loop above also accepts a status of 1; here the seven structural faults are required to
    // give -1.
    for (size_t i = 0; i < 7; ++i) {
        RESULTINFOREC* back = nullptr;
        EXPECT_EQ(OCR_UnpackResultInfo(cases[i].bytes, &back), -1) << cases[i].what;
    }

    sandbox.write("damaged.dat", std::string(good.begin(), good.begin() + 150));
    FSSpec file = spec("damaged.dat");
    RESULTINFOREC* back = nullptr;
    // A file that exists but cannot be decoded gives -1, unlike the 0 for one that cannot be
    // opened.
    EXPECT_EQ(qxReadResultInfoFromFile(&file, &back), -1);
    EXPECT_EQ(back, nullptr);
}

}  // namespace
