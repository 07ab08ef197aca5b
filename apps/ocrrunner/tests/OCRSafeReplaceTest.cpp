// Replacing documents without ever losing the old or the new content.
#include "apps/ocrrunner/core/OCRUtility.h"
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
using ocrrunner::ReplaceOperations;

// Hidden entries are listed too, which is what lets the tests spot a forgotten temporary. Sorted,
// because a directory is read in no fixed order.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Fails the way a system call does, with -1 and the reason in `errno`, so that an injected
// operation looks like a real one to the code that calls it.
int failWith(int error) {
  errno = error;
  return -1;
}

TEST(OCRSafeReplaceTest, LeavesOneWholeContentInEveryCase) {
  const auto system = ocrrunner::systemReplaceOperations();
  // `operations` holds the exchange first and the move second, so a row can break either one.
  // `mode` counts only when a target exists.
  struct Case {
    const char* what;
    bool existing;
    mode_t mode;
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
          // Only a source with a hidden name, such as the temporary's, fails to move. Moving the
          // old file aside and back still works, and "old" can return only because the backup's
          // name is not hidden.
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
    // A new sandbox for each case, so leftovers of one cannot show up in the folder listing of the
    // next.
    suite::test::Sandbox sandbox;
    const std::string folder = sandbox.path("out");
    fs::create_directories(folder);
    const std::string target = folder + "/result.doc";
    if (c.existing) {
      sandbox.write("out/result.doc", "old");
      // Set explicitly, since the mode of a newly written file depends on the umask.
      ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    }
    // The replacing code chooses the path to write to. `sandbox.write` wants it relative to the
    // root, so the root and its slash are cut off. A failing write still leaves "partial" behind,
    // which must then be cleaned up.
    const auto write = [&](const std::string& path) {
      sandbox.write(path.substr(sandbox.root().size() + 1), c.writeFails ? "partial" : "new");
      return !c.writeFails;
    };
    EXPECT_EQ(ocrrunner::replaceFileSafely(target, write, c.operations), c.expectedResult);
    if (c.expectedContent) {
      EXPECT_EQ(suite::test::readAll(target), c.expectedContent);
      EXPECT_EQ(namesIn(folder), std::vector<std::string>{"result.doc"});  // no temporary, no backup
    } else {
      EXPECT_TRUE(namesIn(folder).empty());
    }
    if (c.existing) {
      struct stat st{};
      ASSERT_EQ(::stat(target.c_str(), &st), 0);
      // The mask drops the file type bits and keeps the permissions. They have to be carried over
      // to the new content, which is a different file with a mode of its own.
      EXPECT_EQ(st.st_mode & 07777, c.mode);
    }
  }
}

TEST(OCRSafeReplaceTest, ReplacesAnRtfdFolderWhole) {
  suite::test::Sandbox sandbox;
  const std::string target = sandbox.path("r.rtfd");
  sandbox.write("r.rtfd/TXT.rtf", "old");
  sandbox.write("r.rtfd/old.png", "picture");
  // The new folder has no old.png. If the two were merged and not swapped, the picture would still
  // be there.
  EXPECT_TRUE(ocrrunner::replaceFileSafely(target, [&](const std::string& path) {
    fs::create_directories(path);
    sandbox.write(path.substr(sandbox.root().size() + 1) + "/TXT.rtf", "new");
    return true;
  }));
  EXPECT_EQ(namesIn(target), std::vector<std::string>{"TXT.rtf"});
  EXPECT_EQ(suite::test::readAll(target + "/TXT.rtf"), "new");
  // The temporary and the replaced folder would lie beside the target, so it is the parent that is
  // searched for hidden names.
  for (const std::string& n : namesIn(sandbox.root())) EXPECT_NE(n.front(), '.') << n;
}

TEST(OCRSafeReplaceTest, TemporaryNamesAreHiddenBesideTheTargetAndNeverRepeat) {
  suite::test::Sandbox sandbox;
  const std::string a = ocrrunner::temporaryNameFor(sandbox.path("x.TXT"));
  const std::string b = ocrrunner::temporaryNameFor(sandbox.path("x.TXT"));
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind(sandbox.root() + "/.", 0), 0u);
  EXPECT_EQ(a.substr(a.size() - 4), ".TXT");
  // The name adds exactly two dashes. Those in the sandbox's own path are counted out: a root with
  // one dash needs three in total.
  EXPECT_EQ(std::count(a.begin(), a.end(), '-'), std::count(sandbox.root().begin(), sandbox.root().end(), '-') + 2);
}

TEST(OCRSafeReplaceTest, DocumentTypeFollowsTheExtensionExactly) {
  // Upper or lower case throughout is accepted, but the mixed .Txt is not and falls back to rtf,
  // as do unknown and missing extensions.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/a/b.TXT", "txt"}, {"/a/b.txt", "txt"}, {"/a/b.Txt", "rtf"}, {"/a/b.DOC", "doc"}, {"/a/b.xml", "xml"},
      {"/a/b.HTML", "html"}, {"/a/b.htm", "rtf"}, {"/a/b.RTFD", "rtfd"}, {"/a/b.webarchive", "rtf"},
      {"/a/b", "rtf"}};
  for (const auto& [path, type] : cases) EXPECT_EQ(OCRUtility::documentTypeForPath(path), type) << path;
}

TEST(OCRSafeReplaceTest, RefusesBadDestinationsWithoutTouchingThem) {
  suite::test::Sandbox sandbox;
  const std::string rtf = sandbox.write("in.rtf", "{\\rtf1 words}");
  const std::string folder = sandbox.path("folder.doc");
  sandbox.write("folder.doc/keep", "kept");
  const std::string existing = sandbox.write("old.doc", "old");
  const std::string damaged = sandbox.write("damaged.rtf", "PK\x03\x04 not rtf");
  struct Case {
    std::string source, dest;
  };
  // The first four rows have a good source and an unusable destination: empty, relative, in a
  // folder that does not exist, or itself a folder. The last three have a good destination but a
  // source that is absent or, despite its name, not RTF.
  for (const Case& c : {Case{rtf, ""}, Case{rtf, "relative.doc"}, Case{rtf, sandbox.path("missing/x.doc")},
                        Case{rtf, folder}, Case{sandbox.path("absent.rtf"), existing}, Case{damaged, existing},
                        Case{sandbox.path("absent.rtfd"), existing}}) {
    EXPECT_FALSE(OCRUtility().saveTextFile(c.source, c.dest)) << c.source << " -> " << c.dest;
  }
  EXPECT_EQ(suite::test::readAll(folder + "/keep"), "kept");
  // Three of the refused sources aimed at this file, so a bad source must be noticed before the
  // old content is given up.
  EXPECT_EQ(suite::test::readAll(existing), "old");
  // A missing parent folder is a reason to refuse, not something to create.
  EXPECT_FALSE(fs::exists(sandbox.path("missing")));
}

}  // namespace
