/*
 * Checks that a comment is kept in an extended attribute of its entry, and in a .xdg-comments file
 * of the folder when the entry is a symbolic link. The tests write with writeComment and read with
 * readComment, then look at the attribute and the store file directly to show which of the two
 * holds the text. Parsing, formatting and length counting are checked on plain strings. The last
 * test keeps a CommentStoreCache alive while folders are swapped underneath it.
 */
#include "platform/files/Comments.h"
#include "platform/files/Files.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <sys/xattr.h>
#include <unistd.h>

using namespace suite::files;
using suite::test::readAll;
using suite::test::SandboxTest;

class CommentsTest : public SandboxTest {};

namespace {
std::string attributeOf(const std::string& path) {
  char buffer[8192];
  ssize_t n = ::lgetxattr(path.c_str(), kCommentAttribute, buffer, sizeof buffer);
  return n < 0 ? std::string("<none>") : std::string(buffer, static_cast<std::size_t>(n));
}
}  // namespace

TEST_F(CommentsTest, CommentOfAFileLivesInItsAttributeAndRoundTrips) {
  std::string doc = sandbox.write("lib/Überweisung.pdf", "x");
  const std::string text = "Rechnung für März — 請求書 \U0001F4C4 50 %";
  ASSERT_EQ(writeComment(doc, text), noErr);
  EXPECT_EQ(attributeOf(doc), text);
  EXPECT_EQ(readComment(doc), text);
  // When the attribute takes the text, no store file may appear beside the document.
  EXPECT_FALSE(exists(sandbox.path("lib/.xdg-comments")));

  ASSERT_EQ(writeComment(doc, ""), noErr);
  EXPECT_EQ(attributeOf(doc), "<none>");
  EXPECT_EQ(readComment(doc), "");
}

TEST_F(CommentsTest, MissingEntryReadsEmptyAndCannotBeWritten) {
  EXPECT_EQ(readComment(sandbox.path("nothing.txt")), "");
  EXPECT_EQ(writeComment(sandbox.path("nothing.txt"), "note"), fnfErr);
  EXPECT_EQ(writeComment("", "note"), paramErr);
  std::string doc = sandbox.write("a.txt", "x");
  // The explicit length keeps the NUL byte in the string; built from the bare literal it would end
  // after "a" and be a valid comment.
  EXPECT_EQ(writeComment(doc, std::string("a\0b", 3)), paramErr);
}

TEST_F(CommentsTest, ASymbolicLinkKeepsItsOwnCommentInTheFolderStore) {
  std::string target = sandbox.write("lib/target.txt", "x");
  std::string link = sandbox.path("lib/link to target");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

  ASSERT_EQ(writeComment(link, "the link's note\nsecond line"), noErr);
  ASSERT_EQ(writeComment(target, "the target's note"), noErr);
  EXPECT_EQ(readComment(link), "the link's note\nsecond line");
  // Link and target share neither text nor place: the target's note went to its attribute, so the
  // exact match below finds the link's line alone in the store.
  EXPECT_EQ(readComment(target), "the target's note");
  // The store is one line per entry, blanks and line ends encoded.
  EXPECT_EQ(readAll(sandbox.path("lib/.xdg-comments")), "link%20to%20target the%20link's%20note%0Asecond%20line\n");

  // A second link in the same folder keeps the first entry.
  std::string link2 = sandbox.path("lib/second");
  ASSERT_EQ(::symlink(target.c_str(), link2.c_str()), 0);
  ASSERT_EQ(writeComment(link2, "2"), noErr);
  EXPECT_EQ(readComment(link), "the link's note\nsecond line");
  EXPECT_EQ(readComment(link2), "2");

  // Clearing both removes the store.
  ASSERT_EQ(writeComment(link, ""), noErr);
  ASSERT_EQ(writeComment(link2, ""), noErr);
  EXPECT_EQ(readComment(link), "");
  EXPECT_FALSE(exists(sandbox.path("lib/.xdg-comments")));
}

TEST_F(CommentsTest, AnAttributeWinsOverAStaleStoreEntryAndWritingItClearsTheEntry) {
  std::string doc = sandbox.write("lib/a.txt", "x");
  // No b.txt exists on disk; its line is there to show that writing a.txt's comment takes out
  // a.txt's entry and leaves the others.
  sandbox.write("lib/.xdg-comments", "a.txt old\nb.txt kept\n");
  EXPECT_EQ(readComment(doc), "old");  // no attribute yet: the store answers
  ASSERT_EQ(writeComment(doc, "new"), noErr);
  EXPECT_EQ(readComment(doc), "new");
  EXPECT_EQ(readAll(sandbox.path("lib/.xdg-comments")), "b.txt kept\n");
}

TEST_F(CommentsTest, DamagedStoreLinesAreSkipped) {
  // Dropped are a line without a blank, a malformed escape, an escape cut short, a name that
  // decodes to one with a slash, and an empty line. The last line counts although no newline ends
  // it, and its carriage return stays part of the text.
  auto entries = parseCommentStore("good note\nno-blank-line\nbad%ZZ x\nx%2 y\n%2Fslash y\n\ngood2 a%20b\r");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries["good"], "note");
  EXPECT_EQ(entries["good2"], "a b\r");
  EXPECT_EQ(parseCommentStore(formatCommentStore({{"n %\t", "c\x7f\x01 100%"}})).at("n %\t"), "c\x7f\x01 100%");
}

TEST(CommentLength, CountsUtf16Units) {
  // A character beyond U+FFFF counts as a surrogate pair, so 2. Bytes that form no valid UTF-8
  // count one each: the cut-off "\xe6\x97" gives 2, and "a" with the overlong pair C0 80 gives 3.
  struct Case {
    std::string text;
    std::size_t units;
  } cases[] = {
      {"", 0}, {"abc", 3}, {"é", 1}, {"日本", 2}, {"\U0001F4C4", 2}, {"\xff", 1}, {"\xe6\x97", 2}, {"a\xc0\x80", 3},
  };
  for (const auto& c : cases) EXPECT_EQ(utf16Length(c.text), c.units) << c.text;
}

// While an operation keeps the stores it read, what this process changes is
// never answered from an old copy: a store written, and a folder (with its
// store) moved away or removed and another put in its place.
TEST_F(CommentsTest, KeptStoresNeverOutliveTheChangesOfThisProcess) {
  struct Row {
    const char* what;
    std::function<void(const std::string& folder)> change;
  };
  const std::vector<Row> rows = {
      {"folder moved away", [&](const std::string& f) { ASSERT_EQ(moveNoReplace(f, f + "-moved"), noErr); }},
      {"folder removed", [&](const std::string& f) { ASSERT_EQ(removeAll(f), noErr); }},
      {"folder moved away by a copy across file systems",
       [&](const std::string& f) {
         // The seam is set back before the result is asserted, because a failing ASSERT leaves the
         // lambda at once and would keep the forced mode on for what runs later.
         seams::setForceCrossDevice(true);
         const OSErr err = moveNoReplace(f, f + "-copied");
         seams::setForceCrossDevice(false);
         ASSERT_EQ(err, noErr);
       }},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // A folder of its own for each row, f0, f1 and f2, so no row meets what another left.
    const std::string rel = "f" + std::to_string(n++);
    const std::string folder = sandbox.path(rel);
    sandbox.write(rel + "/doc.txt", "x");
    // The store is written as a file, not through writeComment, so doc.txt has no attribute and
    // "old" can only come from the store.
    ASSERT_EQ(writeFileAtomically(folder + "/" + kCommentStoreName, formatCommentStore({{"doc.txt", "old"}})), noErr);
    const CommentStoreCache kept;
    // This read has to come before the change: it loads the store while kept is alive, so there is
    // an old copy that could wrongly answer later.
    ASSERT_EQ(readComment(folder + "/doc.txt"), "old");
    r.change(folder);
    // A new folder of that name, its document without a comment.
    sandbox.write(rel + "/doc.txt", "y");
    // "old" here would mean that the copy read from the former folder still answered.
    EXPECT_EQ(readComment(folder + "/doc.txt"), "");
    // A comment written to the store (a link refuses the attribute) is read back at once.
    std::filesystem::create_symlink("doc.txt", folder + "/link");
    ASSERT_EQ(writeComment(folder + "/link", "on the link"), noErr);
    EXPECT_EQ(readComment(folder + "/link"), "on the link");
    // Writing the link's entry must not bring doc.txt's former entry back into the new store.
    EXPECT_EQ(readComment(folder + "/doc.txt"), "");
  }
}
