// What a whole write leaves on disk: complete files or nothing, the
// caller's tree untouched, failures reported.
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/tests/Builders.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace qxexport::test;
namespace fs = std::filesystem;

namespace {

// Every format with a writer that makes a file.
const std::vector<int32_t> kFormats = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18};

// A page of forty lines in two blocks: some kilobytes in every format.
DocPtr longDocument() {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page, 2000, 3000);
  for (int b = 0; b < 2; ++b) {
    EM_BlockItem* block = EM_NewBlock(EM_BLOCK_TEXT);
    block->LocalX = 40;
    block->LocalY = static_cast<uint32_t>(40 + b * 1400);
    block->Width = 1800;
    block->Height = 1300;
    for (int line = 0; line < 20; ++line) {
      const uint32_t y = block->LocalY + static_cast<uint32_t>(line) * 60;
      EM_AddPhraseToText(block, textLine("Line " + std::to_string(line) + " of block " + std::to_string(b) +
                                             " with enough words to fill some bytes",
                                         40, y, 0, 20));
    }
    EM_AddBlockToPage(page, block);
  }
  return doc;
}

std::set<std::string> namesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

std::string readTree(const std::string& path) {
  if (!fs::is_directory(path)) return suite::test::readAll(path);
  std::string all;
  for (const auto& e : fs::recursive_directory_iterator(path))
    if (e.is_regular_file()) all += e.path().filename().string() + ":" + suite::test::readAll(e.path().string());
  return all;
}

class WriteOutcome : public suite::test::SandboxTest {};

}  // namespace

TEST_F(WriteOutcome, WritingTwiceGivesTheSameFileAndLeavesOnlyIt) {
  for (int32_t format : kFormats) {
    const std::string dir = sandbox.path("f" + std::to_string(format));
    fs::create_directories(dir);
    const std::string out = dir + "/doc.out";
    DocPtr doc = longDocument();
    ASSERT_EQ(EM_WriteDoc(doc.get(), out.c_str(), format), EM_OK) << format;
    const std::string target = format == 18 ? out + ".rtfd" : out;
    const std::string first = readTree(target);
    EXPECT_FALSE(first.empty()) << format;
    // The same tree again (over the first file): the same document.
    ASSERT_EQ(EM_WriteDoc(doc.get(), out.c_str(), format), EM_OK) << format;
    EXPECT_EQ(readTree(target), first) << format;
    EXPECT_EQ(namesIn(dir), std::set<std::string>{fs::path(target).filename().string()}) << format;
  }
}

TEST_F(WriteOutcome, AnEmptyPathIsRefusedAndMakesNothing) {
  DocPtr doc = longDocument();
  const std::string here = fs::current_path().string();
  fs::create_directories(sandbox.path("cwd"));
  fs::current_path(sandbox.path("cwd"));
  for (int32_t format : kFormats) EXPECT_EQ(EM_WriteDoc(doc.get(), "", format), EM_ERR_OPEN) << format;
  EXPECT_TRUE(namesIn(sandbox.path("cwd")).empty());
  fs::current_path(here);
}

TEST_F(WriteOutcome, AFullDeviceIsAFailure) {
  if (!fs::exists("/dev/full")) FAIL() << "no /dev/full";
  for (int32_t format : kFormats) {
    if (format == 18) continue;  // a package is a folder, never a device
    DocPtr doc = longDocument();
    EXPECT_EQ(EM_WriteDoc(doc.get(), "/dev/full", format), EM_ERR_WRITE) << format;
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// A file-size limit stops each write part way: the child reports the
// statuses it got; nothing may be left in its folder, and an older file of
// the same name stays as it was.
TEST_F(WriteOutcome, AFileSizeLimitFailsTheWriteAndLeavesNothing) {
  const std::string dir = sandbox.path("limited");
  fs::create_directories(dir);
  sandbox.write("limited/old.out", "older document");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{600, 600};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int bad = 0;
    for (size_t i = 0; i < kFormats.size(); ++i) {
      DocPtr doc = longDocument();
      const std::string out = dir + "/doc" + std::to_string(kFormats[i]) + ".out";
      if (EM_WriteDoc(doc.get(), out.c_str(), kFormats[i]) != EM_ERR_WRITE) bad |= 1 << i;
      if (EM_WriteDoc(doc.get(), (dir + "/old.out").c_str(), kFormats[i]) != EM_ERR_WRITE) bad |= 1 << i;
    }
    ::_exit(bad == 0 ? 0 : 1 + (bad % 250));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "formats failing to report, as bits of the list";
  EXPECT_EQ(namesIn(dir), std::set<std::string>{"old.out"});
  EXPECT_EQ(suite::test::readAll(dir + "/old.out"), "older document");
}

TEST_F(WriteOutcome, AMissingFolderIsAnOpenFailure) {
  DocPtr doc = longDocument();
  for (int32_t format : kFormats)
    EXPECT_EQ(EM_WriteDoc(doc.get(), sandbox.path("none/doc.out").c_str(), format), EM_ERR_OPEN) << format;
  EXPECT_FALSE(fs::exists(sandbox.path("none")));
}

// Negative positions (huge unsigned values) and absurd font sizes are
// brought to the page and the formats' limits: every format writes, and
// RTF's half-point sizes stay in range.
TEST_F(WriteOutcome, NegativePositionsAndAbsurdSizesAreClamped) {
  EM_Layout* page = nullptr;
  DocPtr doc = newDoc(&page, 1000, 1000);
  EM_BlockItem* block = EM_NewBlock(EM_BLOCK_TEXT);
  block->LocalX = static_cast<uint32_t>(-40);
  block->Width = 800;
  block->Height = 100;
  EM_Phrase* p = textLine("Huge", static_cast<uint32_t>(-30), 10);
  p->FontSize = 1000000000u;
  for (EM_Char* c = p->FirstChar; c; c = c->Next) c->FontSize = 1000000000u;
  EM_AddPhraseToText(block, p);
  EM_AddBlockToPage(page, block);
  for (int32_t format : kFormats) {
    const std::string out = sandbox.path("clamped." + std::to_string(format));
    EXPECT_EQ(EM_WriteDoc(doc.get(), out.c_str(), format), EM_OK) << format;
  }
  const std::string rtf = suite::test::readAll(sandbox.path("clamped.2"));
  for (size_t at = rtf.find("\\fs"); at != std::string::npos; at = rtf.find("\\fs", at + 3))
    EXPECT_LE(std::atol(rtf.c_str() + at + 3), 3276) << rtf.substr(at, 20);
  EXPECT_EQ(p->FontSize, 1000000000u);  // the caller's tree is as it was
}

// A file written over keeps its permissions and its links keep pointing at it.
TEST_F(WriteOutcome, AReplacedFileKeepsItsModeAndLinks) {
  const std::string file = sandbox.write("kept.txt", "old");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(file, sandbox.path("link.txt"));
  DocPtr doc = longDocument();
  ASSERT_EQ(EM_WriteDoc(doc.get(), sandbox.path("link.txt").c_str(), 11), EM_OK);
  EXPECT_TRUE(fs::is_symlink(sandbox.path("link.txt")));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_NE(suite::test::readAll(file).find("Line 0 of block 0"), std::string::npos);
}
