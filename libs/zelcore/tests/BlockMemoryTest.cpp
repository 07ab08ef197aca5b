/*
 * Checks the paged block memory, in which numbered blocks of fixed size live in temp files and are
 * brought into a limited number of RAM slots when asked for. A typical test allocates a table of
 * block numbers, touches blocks by address or through the copying calls, and then compares the
 * counters with the sizes of the files on disk. Restarting with few slots forces evictions that
 * would otherwise not happen. The memory is one global shared by all tests, so a test that stops
 * it has to start it again before it ends, and blocks are given back together with their table.
 */
#include "libs/zelcore/memory/BlockMemory.h"
#include "libs/zelcore/tests/ZelTestSupport.h"

#include <fstream>

using namespace zeltest;

namespace {

constexpr int32_t kBlock = QX_BLOCK_SIZE;

// Lists the default temp folder afresh at each call, so a result is a snapshot that must be taken
// again after blocks are allocated or freed. Files in a folder named by the caller do not show up
// here.
std::vector<std::string> tempPaths() {
  std::vector<std::string> paths;
  for (const auto& n : filesIn(defaultTempFolder())) paths.push_back(defaultTempFolder() + "/" + n);
  return paths;
}

// Reads the temp file directly, past the block memory, to see what has really been written. The
// string is cut to the bytes actually read, so a short or missing file gives a shorter or empty
// string and not padding zeros.
std::string blockFileBytes(const std::string& path, std::uintmax_t offset, std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  std::string s(count, '\0');
  in.read(s.data(), static_cast<std::streamsize>(count));
  s.resize(static_cast<std::size_t>(in.gcount()));
  return s;
}

// The last argument 0 asks for the address without loading the block, so the question itself does
// not bring it in. Any failure counts as not resident, including that of an invalid number.
bool resident(int32_t block) {
  void* p = nullptr;
  return qxMemGetBlockAddress(block, &p, 0, 0) == 0;
}

TEST_F(ZelTest, NewBlockReadsWhiteAndReachesItsFileOnFirstEviction) {
  restartWithSlots(1);
  int32_t* t = nullptr;
  ASSERT_EQ(qxMemBlockAlloc(2, &t), 0);
  EXPECT_EQ(t[0], 1);
  EXPECT_EQ(t[1], 2);
  void* p = nullptr;
  // The third argument 0 declares that the caller changes nothing. The block is still written when
  // it is evicted below, because its white content has not been in the file before.
  ASSERT_EQ(qxMemGetBlockAddress(t[0], &p, 0, 1), 0);
  const auto* bytes = static_cast<const uint8_t*>(p);
  EXPECT_TRUE(std::all_of(bytes, bytes + kBlock, [](uint8_t b) { return b == 0xFF; }));
  auto files = tempPaths();
  ASSERT_EQ(files.size(), 1u);
  // The file gets its full length at allocation, before any block is written, and the untouched
  // part reads as zeros.
  EXPECT_EQ(sizeOf(files[0]), 2u * kBlock);
  EXPECT_EQ(blockFileBytes(files[0], 0, 4), std::string(4, '\0'));  // nothing written yet
  // With a single slot this call reuses the memory behind the earlier address, so bytes must not
  // be read any more from here on.
  ASSERT_EQ(qxMemGetBlockAddress(t[1], &p, 0, 1), 0);         // the only slot goes to block 2
  EXPECT_EQ(blockFileBytes(files[0], 0, 4), std::string(4, '\xFF'));
  // Block 2 is white in its slot but has not been evicted, so its part of the file still holds
  // zeros.
  EXPECT_EQ(blockFileBytes(files[0], kBlock, 4), std::string(4, '\0'));
  EXPECT_EQ(qxMemBlockFree(2, t), 0);
}

TEST_F(ZelTest, TempFilesHoldAtMost8192BlocksEach) {
  int32_t* a = nullptr;
  ASSERT_EQ(qxMemBlockAlloc(8192, &a), 0);
  auto files = tempPaths();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(sizeOf(files[0]), 8192ull * kBlock);
  int32_t* b = nullptr;
  ASSERT_EQ(qxMemBlockAlloc(1, &b), 0);
  // Numbers run on across files: the first file holds blocks 1 to 8192, so the next block is 8193
  // and opens a second file.
  EXPECT_EQ(b[0], 8193);
  files = tempPaths();
  ASSERT_EQ(files.size(), 2u);
  // The sizes are added up so that the test does not depend on the order in which the folder lists
  // the two files.
  EXPECT_EQ(sizeOf(files[0]) + sizeOf(files[1]), 8193ull * kBlock);
  // The highest block is the only one of the second file: freeing it deletes the file.
  ASSERT_EQ(qxMemBlockFree(1, b), 0);
  ASSERT_EQ(tempPaths().size(), 1u);
  EXPECT_EQ(sizeOf(tempPaths()[0]), 8192ull * kBlock);
  EXPECT_EQ(blockCounts(qxMemGetDiskBlockCount), 8192u);
  ASSERT_EQ(qxMemBlockFree(8192, a), 0);
  EXPECT_TRUE(tempPaths().empty());
}

// The three tables hold 1-3, 4-6 and 7-9. Freed blocks in the middle stay in the file and count as
// free; the file shrinks only when the free blocks reach its end.
TEST_F(ZelTest, FreeingInTheMiddleKeepsTheFilesAndTheLowestNumbersComeBackFirst) {
  int32_t *a = nullptr, *b = nullptr, *c = nullptr;
  ASSERT_EQ(qxMemBlockAlloc(3, &a), 0);
  ASSERT_EQ(qxMemBlockAlloc(3, &b), 0);
  ASSERT_EQ(qxMemBlockAlloc(3, &c), 0);
  ASSERT_EQ(qxMemBlockFree(3, b), 0);
  EXPECT_EQ(blockCounts(qxMemGetDiskBlockCount), 9u);
  EXPECT_EQ(blockCounts(qxMemGetDiskFreeBlockCount), 3u);
  EXPECT_EQ(sizeOf(tempPaths()[0]), 9u * kBlock);
  int32_t* d = nullptr;
  ASSERT_EQ(qxMemBlockAlloc(4, &d), 0);
  // The three holes 4, 5 and 6 are used first, and the fourth block is added at the end as number
  // 10, so the file grows by one block.
  EXPECT_EQ(std::vector<int32_t>(d, d + 4), (std::vector<int32_t>{4, 5, 6, 10}));
  EXPECT_EQ(sizeOf(tempPaths()[0]), 10u * kBlock);
  ASSERT_EQ(qxMemBlockFree(3, c), 0);  // 7-9 free but block 10 still in use
  EXPECT_EQ(blockCounts(qxMemGetDiskBlockCount), 10u);
  ASSERT_EQ(qxMemBlockFree(4, d), 0);  // now 4 to 10 are free at the end
  // Freeing 10 joins it with the free blocks 4 to 9, and all seven are cut off at once: 10 - 7 =
  // 3.
  EXPECT_EQ(blockCounts(qxMemGetDiskBlockCount), 3u);
  EXPECT_EQ(blockCounts(qxMemGetDiskFreeBlockCount), 0u);
  EXPECT_EQ(sizeOf(tempPaths()[0]), 3u * kBlock);
  ASSERT_EQ(qxMemBlockFree(3, a), 0);
}

TEST_F(ZelTest, MoreBlocksThanTheLimitAreRefusedWithNothingLeftBehind) {
  int32_t* a = nullptr;
  ASSERT_EQ(qxMemBlockAlloc(10, &a), 0);
  int32_t* none = nullptr;
  // Ten blocks are in use, and QX_MEM_MAX_BLOCKS - 9 more would make one above the limit. The
  // request is refused as a whole, and not filled as far as it would go.
  EXPECT_EQ(qxMemBlockAlloc(QX_MEM_MAX_BLOCKS - 9, &none), 1006);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(blockCounts(qxMemGetDiskBlockCount), 10u);
  EXPECT_EQ(tempPaths().size(), 1u);
  ASSERT_EQ(qxMemBlockFree(10, a), 0);
}

TEST_F(ZelTest, AFailedFileCreationGivesBackEverythingTakenOnTheWay) {
  int32_t* first = nullptr;
  ASSERT_EQ(qxMemBlockAlloc(1, &first), 0);
  auto files = tempPaths();
  ASSERT_EQ(files.size(), 1u);
  // Block the name of the third temp file, as the memory chose it when it
  // started (from the clock: a slow start may have seen it move on).
  const std::string blocker = zel::mem::gGlobalMemInfo->files[2].path;
  // Both paths must share a folder, or the obstacle would not stand where the memory makes its
  // files.
  ASSERT_EQ(std::filesystem::path(blocker).parent_path(), std::filesystem::path(files[0]).parent_path());
  std::filesystem::create_directory(blocker);
  std::filesystem::create_directory(blocker + "/keep");  // a folder with content cannot be removed as a file

  int32_t* many = nullptr;
  // With one block in use, the request takes the 8191 places left in the first file and 8192 in
  // the second, and the last block needs the third file, whose name is blocked. The failure thus
  // comes after two files have already grown.
  EXPECT_EQ(qxMemBlockAlloc(2 * 8192, &many), 1007);
  EXPECT_EQ(many, nullptr);
  EXPECT_EQ(blockCounts(qxMemGetDiskBlockCount), 1u);
  EXPECT_EQ(blockCounts(qxMemGetDiskFreeBlockCount), 0u);
  auto after = tempPaths();
  // The obstacle may be listed as well, so it is taken out before the comparison. What remains
  // must be the first file alone, with the second one deleted again.
  after.erase(std::remove(after.begin(), after.end(), blocker), after.end());
  ASSERT_EQ(after, files);
  EXPECT_EQ(sizeOf(files[0]), 1u * kBlock);
  // The memory still works after the failure.
  int32_t* next = nullptr;
  ASSERT_EQ(qxMemBlockAlloc(2, &next), 0);
  EXPECT_EQ(next[0], 2);
  ASSERT_EQ(qxMemBlockFree(2, next), 0);
  ASSERT_EQ(qxMemBlockFree(1, first), 0);
  // The folder belongs to the test and not to the memory, so freeing the last block does not
  // remove it.
  std::filesystem::remove_all(blocker);
}

TEST_F(ZelTest, LeastRecentlyUsedBlockIsEvictedAndNotBroughtBackWhenAskedNotTo) {
  restartWithSlots(3);
  int32_t* t = nullptr;
  ASSERT_EQ(qxMemBlockAlloc(4, &t), 0);
  void* p = nullptr;
  // Touching the blocks in order 1, 2, 3 fills the three slots and makes block 1 the oldest.
  for (int i : {0, 1, 2}) ASSERT_EQ(qxMemGetBlockAddress(t[i], &p, 1, 1), 0);
  ASSERT_EQ(qxMemGetBlockAddress(t[0], &p, 0, 1), 0);  // block 1 is now newer than block 2
  ASSERT_EQ(qxMemGetBlockAddress(t[3], &p, 1, 1), 0);  // evicts block 2
  EXPECT_EQ(blockCounts(qxMemGetMemBlockCount), 3u);
  EXPECT_TRUE(resident(t[0]));
  EXPECT_TRUE(resident(t[2]));
  EXPECT_TRUE(resident(t[3]));
  EXPECT_EQ(qxMemGetBlockAddress(t[1], &p, 0, 0), 1015);
  // The question is asked twice because a first refusal that loaded the block all the same would
  // succeed here.
  EXPECT_EQ(qxMemGetBlockAddress(t[1], &p, 0, 0), 1015);  // and it stayed out
  ASSERT_EQ(qxMemBlockFree(4, t), 0);
}

TEST_F(ZelTest, TrailingFreeSlotsAreGivenBack) {
  int32_t *a = nullptr, *b = nullptr;
  // This test needs room for five blocks in RAM, so it runs without a slot limit. The blocks are
  // touched in order, which puts the first table in slots 1-3 and the second in 4-5.
  ASSERT_EQ(qxMemBlockAlloc(3, &a), 0);
  ASSERT_EQ(qxMemBlockAlloc(2, &b), 0);
  void* p = nullptr;
  for (int i = 0; i < 3; ++i) ASSERT_EQ(qxMemGetBlockAddress(a[i], &p, 1, 1), 0);
  for (int i = 0; i < 2; ++i) ASSERT_EQ(qxMemGetBlockAddress(b[i], &p, 1, 1), 0);
  EXPECT_EQ(blockCounts(qxMemGetMemBlockCount), 5u);
  EXPECT_EQ(blockCounts(qxMemGetMemFreeBlockCount), 0u);
  ASSERT_EQ(qxMemBlockFree(3, a), 0);  // slots 1-3 free, but slots 4-5 hold b
  EXPECT_EQ(blockCounts(qxMemGetMemBlockCount), 5u);
  EXPECT_EQ(blockCounts(qxMemGetMemFreeBlockCount), 3u);
  ASSERT_EQ(qxMemBlockFree(2, b), 0);
  // Freeing slots 4-5 leaves no used slot behind 1-3, so all five go at once, in the same way as
  // free blocks at the end of a temp file.
  EXPECT_EQ(blockCounts(qxMemGetMemBlockCount), 0u);
  EXPECT_EQ(blockCounts(qxMemGetMemFreeBlockCount), 0u);
}

TEST_F(ZelTest, ImagesLargerThanRamCopyIntoEachOther) {
  restartWithSlots(4);
  QX_ZEL_TAG *a = nullptr, *b = nullptr;
  ASSERT_EQ(qxZelCreate(&a, 8, 2000, 100, 72, 72, nullptr), 0);  // 32 rows a block: 4 blocks each
  ASSERT_EQ(qxZelCreate(&b, 8, 2000, 100, 72, 72, nullptr), 0);
  std::vector<uint8_t> row(static_cast<size_t>(a->rowBytes));
  for (int32_t y = 0; y < 100; ++y) {
    uint8_t* r = rowOf(a, y, true);
    for (int32_t i = 0; i < a->rowBytes; ++i) r[i] = static_cast<uint8_t>(i + y);
  }
  for (int round = 0; round < 2; ++round)
    for (int32_t y = 0; y < 100; ++y) {
      QX_ZEL_TAG* from = round == 0 ? a : b;
      QX_ZEL_TAG* to = round == 0 ? b : a;
      // The source row is copied out first, because asking for the destination row may bring in
      // another block. Nothing then depends on the source address staying valid.
      std::memcpy(row.data(), rowOf(from, y, false), row.size());
      uint8_t* r = rowOf(to, y, true);
      for (size_t i = 0; i < row.size(); ++i) r[i] = static_cast<uint8_t>(row[i] + 1);
    }
  for (int32_t y = 0; y < 100; ++y) {
    const uint8_t* r = rowOf(a, y, false);
    // Each round adds 1 to every byte, from a to b and then back to a. Byte 3 of row 5 starts at
    // 8, is 9 in b and ends as 10 in a.
    for (int32_t i = 0; i < a->rowBytes; ++i) ASSERT_EQ(r[i], static_cast<uint8_t>(i + y + 2)) << y << "," << i;
  }
  EXPECT_LE(blockCounts(qxMemGetMemBlockCount), 4u);
  qxZelRelease(a);
  qxZelRelease(b);
}

TEST_F(ZelTest, PagedPatternSurvivesAndTermLeavesNoTempFile) {
  restartWithSlots(4);
  QX_ZEL_TAG* image = nullptr;
  ASSERT_EQ(qxZelCreate(&image, 8, 3000, 3000, 72, 72, nullptr), 0);
  ASSERT_EQ(image->blockCount, 300);
  // Each colour byte mixes x and y differently, so a row or block that comes back in the wrong
  // place shows up. Pixel (1, 2) gives 9, 7 and 3, that is 0x090703.
  auto pixel = [](uint32_t x, uint32_t y) {
    return (((x * 7 + y) & 255) << 16) | (((x + y * 3) & 255) << 8) | ((x ^ y) & 255);
  };
  for (uint32_t y = 0; y < 3000; ++y) {
    auto* r = reinterpret_cast<uint32_t*>(rowOf(image, static_cast<int32_t>(y), true));
    for (uint32_t x = 0; x < 3000; ++x) r[x] = pixel(x, y);
  }
  // 300 blocks went through four slots, so most rows have to be read back from the file in the
  // loop below.
  EXPECT_EQ(blockCounts(qxMemGetMemBlockCount), 4u);
  for (uint32_t y = 0; y < 3000; ++y) {
    const auto* r = reinterpret_cast<const uint32_t*>(rowOf(image, static_cast<int32_t>(y), false));
    for (uint32_t x = 0; x < 3000; ++x) ASSERT_EQ(r[x], pixel(x, y)) << x << "," << y;
  }
  ASSERT_EQ(tempPaths().size(), 1u);
  EXPECT_EQ(sizeOf(tempPaths()[0]), 300u * kBlock);
  // The memory is stopped while the image still owns its blocks, and its temp file must be gone
  // regardless.
  ASSERT_EQ(qxZelTerm(), 0);
  EXPECT_TRUE(filesIn(defaultTempFolder()).empty());
  EXPECT_EQ(qxZelRelease(image), 0);  // after the stop only the record itself is left to free
  // Starts the memory again for whatever follows, since it was stopped above.
  ASSERT_EQ(qxZelInit(nullptr), 0);
}

TEST_F(ZelTest, RangeTransfersAndPatterns) {
  restartWithSlots(1);
  int32_t* t = nullptr;
  ASSERT_EQ(qxMemBlockAlloc(2, &t), 0);
  const char data[] = "abcdefgh";
  ASSERT_EQ(qxMemPutBlock(t[0], 100, 8, const_cast<char*>(data)), 0);
  char back[16] = {};
  ASSERT_EQ(qxMemGetBlock(t[1], 0, 4, back), 0);  // evicts block 1 with its change
  EXPECT_EQ(std::string(back, 4), std::string(4, '\xFF'));
  // Bytes 98 to 109 take in two bytes on each side of the eight written at 100, which shows that
  // the neighbours stayed white.
  ASSERT_EQ(qxMemGetBlock(t[0], 98, 12, back), 0);
  // The literal is split because a, b and c are hex digits: written in one piece, the escape would
  // swallow them.
  EXPECT_EQ(std::string(back, 12), std::string("\xFF\xFF" "abcdefgh" "\xFF\xFF", 12));

  // The last 4 bytes would lie outside the block. A range that does not fit is refused with 1011,
  // as is a negative offset, while a bad block number gives 1012 below.
  EXPECT_EQ(qxMemPutBlock(t[0], kBlock - 4, 8, const_cast<char*>(data)), 1011);
  EXPECT_EQ(qxMemPutBlock(t[0], -1, 2, const_cast<char*>(data)), 1011);
  EXPECT_EQ(qxMemPutBlock(t[0], 0, 8, nullptr), 1010);
  EXPECT_EQ(qxMemGetBlock(3, 0, 8, back), 1012);
  EXPECT_EQ(qxMemGetBlock(0, 0, 8, back), 1012);

  // A copy that would cross the block's end is not made, not even in part.
  ASSERT_EQ(qxMemBlockSet(t[0], kBlock - 8, 4, const_cast<char*>(data), 8, 0, 1), 0);
  ASSERT_EQ(qxMemGetBlock(t[0], kBlock - 4, 4, back), 0);
  EXPECT_EQ(std::string(back, 4), std::string(4, '\xFF'));
  ASSERT_EQ(qxMemBlockSet(t[0], 0, 1000, const_cast<char*>(data), 3, 2, 3), 0);
  ASSERT_EQ(qxMemGetBlock(t[0], 1000, 14, back), 0);
  // Three copies of three bytes with a gap of two start at 1000, 1005 and 1010. The gaps and the
  // byte after the last copy keep their old content.
  EXPECT_EQ(std::string(back, 14), std::string("abc\xFF\xFF" "abc\xFF\xFF" "abc\xFF", 14));
  // An invalid block number gives 1011 here, not the 1012 of the calls that read or fetch a block.
  EXPECT_EQ(qxMemBlockSet(5, 0, 0, const_cast<char*>(data), 1, 0, 1), 1011);

  // Fill: 2 three-byte patterns at the start of each 8-byte stride.
  ASSERT_EQ(qxMemBlockFill(t[1], const_cast<char*>("xyz"), 3, 8), 0);
  std::string all(kBlock, '\0');
  ASSERT_EQ(qxMemGetBlock(t[1], 0, kBlock, all.data()), 0);
  EXPECT_EQ(all.substr(0, 16), std::string("xyzxyz\xFF\xFF" "xyzxyz\xFF\xFF", 16));
  // The last stride ends exactly at the block's end and is filled like the first one.
  EXPECT_EQ(all.substr(kBlock - 8), std::string("xyzxyz\xFF\xFF", 8));
  EXPECT_EQ(qxMemBlockFill(t[1], const_cast<char*>("xyz"), 0, 8), 1011);
  ASSERT_EQ(qxMemBlockFree(2, t), 0);
}

TEST_F(ZelTest, BlockNumbersAreChecked) {
  int32_t* t = nullptr;
  ASSERT_EQ(qxMemBlockAlloc(2, &t), 0);
  void* p = nullptr;
  EXPECT_EQ(qxMemGetBlockAddress(0, &p, 0, 1), 1012);
  EXPECT_EQ(qxMemGetBlockAddress(3, &p, 0, 1), 1012);
  // qxMemBlockFree takes over the table it is given, so each call needs a separate one from
  // malloc, and none of them is freed here afterwards.
  int32_t* one = static_cast<int32_t*>(std::malloc(sizeof(int32_t)));
  one[0] = t[1];
  int32_t* again = static_cast<int32_t*>(std::malloc(sizeof(int32_t)));
  again[0] = t[1];
  // The number is saved before the original table is freed, because block 1 still has to be given
  // back at the end.
  int32_t first = t[0];
  std::free(t);
  ASSERT_EQ(qxMemBlockFree(1, one), 0);
  EXPECT_EQ(qxMemGetBlockAddress(2, &p, 0, 1), 1012);  // freed (and trimmed)
  EXPECT_EQ(qxMemBlockFree(1, again), 1011);           // freeing twice changes nothing
  EXPECT_EQ(blockCounts(qxMemGetDiskBlockCount), 1u);
  EXPECT_EQ(blockCounts(qxMemGetDiskFreeBlockCount), 0u);
  int32_t* last = static_cast<int32_t*>(std::malloc(sizeof(int32_t)));
  last[0] = first;
  ASSERT_EQ(qxMemBlockFree(1, last), 0);
  // Freeing no blocks with no table succeeds.
  EXPECT_EQ(qxMemBlockFree(0, nullptr), 0);
}

TEST_F(ZelTest, EveryCallAnswers1003WhileStopped) {
  ASSERT_EQ(qxZelTerm(), 0);
  int32_t* t = nullptr;
  void* p = nullptr;
  uint32_t n = 0;
  char b[4] = {};
  // The memory went down together with the library, so stopping it once more is refused like every
  // other call.
  EXPECT_EQ(qxMemTerm(), 1003);
  EXPECT_EQ(qxMemBlockAlloc(1, &t), 1003);
  EXPECT_EQ(qxMemBlockFree(1, t), 1003);
  EXPECT_EQ(qxMemGetBlockAddress(1, &p, 0, 1), 1003);
  EXPECT_EQ(qxMemGetBlock(1, 0, 4, b), 1003);
  EXPECT_EQ(qxMemPutBlock(1, 0, 4, b), 1003);
  EXPECT_EQ(qxMemBlockSet(1, 0, 0, b, 4, 0, 1), 1003);
  EXPECT_EQ(qxMemBlockFill(1, b, 4, 4), 1003);
  EXPECT_EQ(qxMemGetDiskBlockCount(&n), 1003);
  EXPECT_EQ(qxMemGetDiskFreeBlockCount(&n), 1003);
  EXPECT_EQ(qxMemGetMemBlockCount(&n), 1003);
  EXPECT_EQ(qxMemGetMemFreeBlockCount(&n), 1003);
  ASSERT_EQ(qxMemInit(nullptr), 0);
  EXPECT_EQ(qxMemInit(nullptr), 1001);
  // The memory was started alone for the check of the double start. It is stopped again because
  // qxZelInit starts it itself.
  ASSERT_EQ(qxMemTerm(), 0);
  ASSERT_EQ(qxZelInit(nullptr), 0);
}

TEST_F(ZelTest, ATempFolderThatCannotBeMadeFailsTheStart) {
  ASSERT_EQ(qxZelTerm(), 0);
  std::string base = sandbox.path("base");
  std::filesystem::create_directories(base);
  sandbox.write("base/ZelTempFile", "a file in the folder's place");
  FSSpec folder{};
  ASSERT_EQ(FSPathMakeSpec(base.c_str(), &folder), noErr);
  EXPECT_EQ(qxMemInit(&folder), 1004);
  // The failed start leaves the memory stopped, not half started, so there is nothing to end.
  EXPECT_EQ(qxMemTerm(), 1003);
  ASSERT_EQ(qxZelInit(nullptr), 0);
}

TEST_F(ZelTest, CallerNamedFolderHoldsTheTempFiles) {
  ASSERT_EQ(qxZelTerm(), 0);
  std::string base = sandbox.path("work");
  std::filesystem::create_directories(base);
  FSSpec folder{};
  ASSERT_EQ(FSPathMakeSpec(base.c_str(), &folder), noErr);
  ASSERT_EQ(qxZelInit(&folder), 0);
  int32_t* t = nullptr;
  ASSERT_EQ(qxMemBlockAlloc(1, &t), 0);
  // The files go into a subfolder ZelTempFile of the named folder, which the memory makes itself;
  // the test created just the parent.
  EXPECT_EQ(filesIn(base + "/ZelTempFile").size(), 1u);
  ASSERT_EQ(qxMemBlockFree(1, t), 0);
  EXPECT_TRUE(filesIn(base + "/ZelTempFile").empty());
}

}  // namespace

namespace {

TEST_F(ZelTest, ABlockThatCannotBeReadBackFailsAndLeavesItsSlotFree) {
  restartWithSlots(1);
  int32_t* t = nullptr;
  ASSERT_EQ(qxMemBlockAlloc(2, &t), 0);
  void* p = nullptr;
  ASSERT_EQ(qxMemGetBlockAddress(t[0], &p, 1, 1), 0);
  ASSERT_EQ(qxMemGetBlockAddress(t[1], &p, 1, 1), 0);  // block 1 goes to its file
  // Without this step block 2 would still be in the only slot, and cutting the file could not harm
  // it.
  ASSERT_EQ(qxMemGetBlockAddress(t[0], &p, 0, 1), 0);  // block 2 goes to its file, block 1 comes back clean
  // Block 1 fills the first kBlock bytes and stays whole. Half of block 2 remains, so reading it
  // back comes up short.
  ASSERT_EQ(::truncate(tempPaths()[0].c_str(), kBlock + kBlock / 2), 0);  // half of block 2 is lost
  EXPECT_EQ(qxMemGetBlockAddress(t[1], &p, 0, 1), 1004);
  // Block 1 had to leave the slot before the read was tried. After the failure the slot counts as
  // free and does not hold half a block.
  EXPECT_EQ(blockCounts(qxMemGetMemFreeBlockCount), 1u);
  EXPECT_EQ(qxMemGetBlockAddress(t[1], &p, 0, 0), 1015);  // still on disk only
  ASSERT_EQ(qxMemBlockFree(2, t), 0);
}

}  // namespace
