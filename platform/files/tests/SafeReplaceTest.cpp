// Replacing documents without ever losing the old or the new content.
#include "platform/files/SafeReplace.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using suite::files::ReplaceOperations;

// Hidden names are included, so a leftover temporary or backup would show up in the exact
// comparisons below.
std::vector<std::string> safeReplaceNamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Behaves like a failed system call, setting errno and returning -1, so that a fake operation can
// choose which refusal the replacement sees.
int failWith(int error) {
  errno = error;
  return -1;
}

TEST(SafeReplaceTest, LeavesOneWholeContentInEveryCase) {
  // The real operations. One case's lambda holds a reference to this object, so it must outlive
  // the table of cases.
  const auto system = suite::files::systemReplaceOperations();
  struct Case {
    const char* what;
    bool existing;
    mode_t mode;
    // The exchange comes first and the move second. Faking one and keeping the other real leads
    // the replacement down a single chosen path.
    ReplaceOperations operations;
    bool writeFails;
    bool expectedResult;
    const char* expectedContent;  // nullptr: nothing at the target
  };
  const std::vector<Case> cases = {
      {"new target", false, 0, system, false, true, "new"},
      {"existing target", true, 0644, system, false, true, "new"},
      {"read-only target keeps its mode", true, 0444, system, false, true, "new"},
      {"exchange refused: moves", true, 0640,
       {[](auto&, auto&) { return failWith(EXDEV); }, system.move}, false, true, "new"},
      {"exchange refused twice for permission: moves", true, 0600,
       {[](auto&, auto&) { return failWith(EPERM); }, system.move}, false, true, "new"},
      {"exchange and moving in fail: old content back", true, 0644,
       {[](auto&, auto&) { return failWith(EXDEV); },
        [&system](const std::string& from, const std::string& to) {
          // The temporary has a hidden name, so a source with "/." in it is the new content on its
          // way in, and that move gets EIO. Moving result.doc aside still works, and has to be
          // undone.
          return from.find("/.") != std::string::npos ? failWith(EIO) : system.move(from, to);
        }},
       false, false, "old"},
      {"exchange and moving aside fail: old content stays", true, 0644,
       {[](auto&, auto&) { return failWith(EXDEV); }, [](auto&, auto&) { return failWith(EIO); }}, false, false,
       "old"},
      {"write fails over an existing target", true, 0644, system, true, false, "old"},
      {"write fails with no target", false, 0, system, true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new sandbox for each case, so nothing left by one can be counted in the next.
    suite::test::Sandbox sandbox;
    const std::string folder = sandbox.path("out");
    fs::create_directories(folder);
    const std::string target = folder + "/result.doc";
    if (c.existing) {
      sandbox.write("out/result.doc", "old");
      ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    }
    const auto write = [&](const std::string& path) {
      // The path is absolute but the sandbox wants it relative, so the root and its slash are cut
      // off. A failing writer still leaves "partial" behind, which gives the clean-up something to
      // remove.
      sandbox.write(path.substr(sandbox.root().size() + 1), c.writeFails ? "partial" : "new");
      return !c.writeFails;
    };
    EXPECT_EQ(suite::files::replaceFileSafely(target, write, c.operations), c.expectedResult);
    if (c.expectedContent) {
      EXPECT_EQ(suite::test::readAll(target), c.expectedContent);
      EXPECT_EQ(safeReplaceNamesIn(folder), std::vector<std::string>{"result.doc"});  // no temporary, no backup
    } else {
      EXPECT_TRUE(safeReplaceNamesIn(folder).empty());
    }
    // Checked after failures as well: the old file must come back with its own mode. After a
    // success the new file has to take it over; 0640, 0600 and 0444 are not modes it would get by
    // default under a umask of 022.
    if (c.existing) {
      struct stat st{};
      ASSERT_EQ(::stat(target.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, c.mode);
    }
  }
}

TEST(SafeReplaceTest, ReplacesAnRtfdFolderWhole) {
  suite::test::Sandbox sandbox;
  const std::string target = sandbox.path("r.rtfd");
  sandbox.write("r.rtfd/TXT.rtf", "old");
  sandbox.write("r.rtfd/old.png", "picture");
  EXPECT_TRUE(suite::files::replaceFileSafely(target, [&](const std::string& path) {
    // The callback makes the folder itself, so the same call serves files and folders.
    fs::create_directories(path);
    sandbox.write(path.substr(sandbox.root().size() + 1) + "/TXT.rtf", "new");
    return true;
  }));
  // Without old.png the folder was replaced, not merged.
  EXPECT_EQ(safeReplaceNamesIn(target), std::vector<std::string>{"TXT.rtf"});
  EXPECT_EQ(suite::test::readAll(target + "/TXT.rtf"), "new");
  // The target lies directly in the sandbox root, so a leftover temporary would be here under a
  // dot name.
  for (const std::string& n : safeReplaceNamesIn(sandbox.root())) EXPECT_NE(n.front(), '.') << n;
}

TEST(SafeReplaceTest, TemporaryNamesAreHiddenBesideTheTargetAndNeverRepeat) {
  suite::test::Sandbox sandbox;
  // Neither name is created on disk, so the two must differ by how they are made and not because
  // the first was found taken.
  const std::string a = suite::files::temporaryNameFor(sandbox.path("x.TXT"));
  const std::string b = suite::files::temporaryNameFor(sandbox.path("x.TXT"));
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind(sandbox.root() + "/.", 0), 0u);
  EXPECT_EQ(a.substr(a.size() - 4), ".TXT");
  // The sandbox's own path may contain hyphens, so they are counted out: with one in the root, the
  // whole name must have three.
  EXPECT_EQ(std::count(a.begin(), a.end(), '-'), std::count(sandbox.root().begin(), sandbox.root().end(), '-') + 2);
}

}  // namespace
