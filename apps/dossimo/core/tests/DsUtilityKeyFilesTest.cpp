#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "tools/testkit/Sandbox.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using suite::test::readAll;
using suite::test::SandboxTest;

class DsKeyFilesTest : public SandboxTest {};

namespace {
const std::string kThreeLines = "<S>\rA=1\rB=2\r";
}

TEST_F(DsKeyFilesTest, KeyFileReading) {
  DsUtility u;
  const std::string f = sandbox.write("k.ini", kThreeLines);
  EXPECT_EQ(u.readFromFile("S", "B", f), "2");
  EXPECT_EQ(u.readFromFile("S", "A", f), "1");
  EXPECT_FALSE(u.readFromFile("S", "C", f).has_value());
  EXPECT_FALSE(u.readFromFile("T", "B", f).has_value());
  EXPECT_FALSE(u.readFromFile("s", "B", f).has_value());  // names keep their case
  EXPECT_FALSE(u.readFromFile("S", "B", sandbox.path("none.ini")).has_value());

  struct Case {
    const char* text;
    const char* section;
    const char* key;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"<S>\nA=1\nB=2", "S", "B", "2"},                          // LF line ends, no final line end
      {"<S>\r\nA=1\r\nB=2\r\n", "S", "B", "2"},                  // CRLF
      {"<S>\rB=\r", "S", "B", std::nullopt},                     // empty value reads as nothing
      {"<S>\rB\rB=x=y\r", "S", "B", "x=y"},                      // value is everything after the first "="
      {"<S>\rA=1\r<T>\rB=2\r", "S", "B", std::nullopt},          // only in a later section
      {"<T>\rB=0\r<S>\rB=2\r<S>\rB=3\r", "S", "B", "2"},         // the first section of the name
      {"<S>B=7\r", "S", "B", "7"},                               // the rest of the header line counts
      {"", "S", "B", std::nullopt},
      {"<S", "S", "B", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string p = sandbox.write("case.ini", c.text);
    EXPECT_EQ(u.readFromFile(c.section, c.key, p), c.want) << c.text;
  }
}

TEST(DsUtilityKeyFiles, LineMatching) {
  DsUtility u;
  EXPECT_EQ(u.MatchKeyStr("A=1", "A"), "1");
  EXPECT_FALSE(u.MatchKeyStr("A=", "A").has_value());
  EXPECT_FALSE(u.MatchKeyStr("AB=1", "A").has_value());
  EXPECT_FALSE(u.MatchKeyStr("A", "A").has_value());
  EXPECT_TRUE(u.MatchKeyStrAndReplace("A=", "A"));
  EXPECT_TRUE(u.MatchKeyStrAndReplace("=x", ""));
  EXPECT_FALSE(u.MatchKeyStrAndReplace("A", "A"));
}

TEST_F(DsKeyFilesTest, KeyFileWriting) {
  DsUtility u;
  struct Case {
    const char* before;
    const char* section;
    const char* key;
    std::optional<std::string_view> value;
    const char* after;
  };
  const Case cases[] = {
      // A new key after the last entry of the last section.
      {"<S>\rA=1\rB=2\r", "S", "C", "3", "<S>\rA=1\rB=2\rC=3"},
      // An existing entry is replaced, the rest follows unchanged.
      {"<S>\rA=1\rB=2\r", "S", "A", "9", "<S>\rA=9\rB=2\r"},
      // An empty value is still an entry to replace.
      {"<S>\rB=\rC=1\r", "S", "B", "5", "<S>\rB=5\rC=1\r"},
      // No value writes the key with an empty one.
      {"<S>\rB=2\r", "S", "B", std::nullopt, "<S>\rB=\r"},
      // A new key goes before the next section.
      {"<S>\rA=1\r<T>\rX=1\r", "S", "C", "3", "<S>\rA=1\rC=3\r<T>\rX=1\r"},
      // A line without "=" is never replaced.
      {"<S>\rB\r", "S", "B", "1", "<S>\rB\rB=1"},
      // A section with no lines.
      {"<S>", "S", "B", "1", "<S>\rB=1"},
      {"<S>\r<T>\rB=0\r", "S", "B", "1", "<S>\rB=1\r<T>\rB=0\r"},
      // A missing section is appended after six carriage returns...
      {"<S>\rA=1\r", "T", "B", "2", "<S>\rA=1\r\r\r\r\r\r\r<T>\rB=2"},
      // ...except in an empty file, which starts with the header.
      {"", "T", "B", "2", "<T>\rB=2"},
      // A key only in a later section gets its own entry in the wanted one.
      {"<S>\rA=1\r<T>\rB=0\r", "S", "B", "7", "<S>\rA=1\rB=7\r<T>\rB=0\r"},
      // LF files are read as lines too.
      {"<S>\nA=1\nB=2\n", "S", "A", "x", "<S>\nA=x\rB=2\n\r"},
      // UTF-8 text passes unchanged.
      {"<S>\rName=Zoë\r", "S", "City", "Zürich", "<S>\rName=Zoë\rCity=Zürich"},
  };
  for (const Case& c : cases) {
    std::string p = sandbox.write("w.ini", c.before);
    EXPECT_TRUE(u.writeToFile(c.section, c.key, c.value, p)) << c.before;
    EXPECT_EQ(readAll(p), c.after) << c.before;
  }
  // What was written reads back.
  std::string p = sandbox.write("rt.ini", kThreeLines);
  ASSERT_TRUE(u.writeToFile("S", "C", "3", p));
  EXPECT_EQ(u.readFromFile("S", "C", p), "3");
  EXPECT_EQ(u.readFromFile("S", "B", p), "2");
}

TEST_F(DsKeyFilesTest, KeyFileWriteIsWholeAndKeepsTheFileWhenItCannot) {
  DsUtility u;
  // A file that cannot be read is not written.
  EXPECT_FALSE(u.writeToFile("S", "A", "1", sandbox.path("missing.ini")));
  EXPECT_FALSE(suite::files::exists(sandbox.path("missing.ini")));

  // The file is replaced whole (a new inode), keeps its mode, and no
  // temporary file stays behind.
  std::string p = sandbox.write("m/k.ini", kThreeLines);
  ::chmod(p.c_str(), 0600);
  struct stat before{};
  ASSERT_EQ(::stat(p.c_str(), &before), 0);
  ASSERT_TRUE(u.writeToFile("S", "A", "2", p));
  struct stat after{};
  ASSERT_EQ(::stat(p.c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ(after.st_mode & 0777, 0600u);
  int entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(sandbox.path("m"))) ++entries;
  EXPECT_EQ(entries, 1);

  // A link to a key file keeps pointing at the updated file.
  std::filesystem::create_symlink(p, sandbox.path("m/link.ini"));
  ASSERT_TRUE(u.writeToFile("S", "B", "5", sandbox.path("m/link.ini")));
  EXPECT_TRUE(std::filesystem::is_symlink(sandbox.path("m/link.ini")));
  EXPECT_EQ(u.readFromFile("S", "B", p), "5");
}

TEST_F(DsKeyFilesTest, OddTextNeverBreaksReadingOrWriting) {
  DsUtility u;
  const std::string odd[] = {
      std::string("<S>\r\0=\0\rA=1\r", 12), "<<<>>>\r>\r<\r=\r", "\r\r\r\r", "<S>>\r<S>\rA=2", std::string(5000, '<'),
      "\xff\xfe<S>\r\xc3(=\xa0\r",
  };
  for (const std::string& text : odd) {
    const std::string p = sandbox.write("odd.ini", text);
    (void)u.readFromFile("S", "A", p);
    ASSERT_TRUE(u.writeToFile("S", "A", "3", p));
    EXPECT_EQ(u.readFromFile("S", "A", p), "3");
  }
}
