// The layout list and the INI files: reading, the Part's line rules, safe
// rewriting, and lines that are outside the format.
#include "apps/tessaly/core/CommonUtil.h"
#include "apps/tessaly/core/PaperStyle.h"
#include "apps/tessaly/core/QXINIFileIO.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "platform/bundle/Bundle.h"
#include "platform/powerplant/UTextUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <unistd.h>

using namespace tessaly::test;

namespace {

class SettingsFilesTest : public TessalyTest {
 protected:
  // Writes the bytes into the sandbox and returns the spec for them. Using the same name again
  // starts a test step from fresh contents.
  FSSpec file(const std::string& rel, const std::string& bytes) {
    FSSpec spec;
    FSPathMakeSpec(sandbox.write(rel, bytes).c_str(), &spec);
    return spec;
  }
  // Returns copies of the layouts in one category, because the array and its items are freed
  // before the return. Array positions start at 1. Freeing must also null the caller's pointer,
  // which is checked on every load.
  std::vector<PaperStyleObject> load(const FSSpec& spec, short category) {
    LArray* array = nullptr;
    TessalyUtil::GetPaperStyleArray(&array, spec, category);
    std::vector<PaperStyleObject> out;
    for (LArray::ArrayIndexT i = 1; i <= array->GetCount(); ++i) out.push_back(*TessalyUtil::PaperStyleAt(array, i));
    TessalyUtil::FreePaperStyleArray(&array);
    EXPECT_EQ(array, nullptr);
    return out;
  }
  static PaperStyleObject layout(std::uint8_t category, const std::string& name) {
    PaperStyleObject l{};
    l.category = category;
    PP_ToStr255(name, l.name);
    l.paperHeight = 297;
    l.paperWidth = 210;
    l.topMargin = 10;
    // 12.5 and 0.25 are exact in binary and 4.9 is not, so the round trip also shows that the
    // short text of an inexact number reads back as the same float.
    l.leftMargin = 12.5f;
    l.rows = 2;
    l.columns = 2;
    l.cellHeight = 136;
    l.cellWidth = 0.25f;
    l.verticalGap = 5;
    l.horizontalGap = 4.9f;
    l.frameShape = 1;
    return l;
  }
};

}  // namespace

TEST_F(SettingsFilesTest, LayoutsAreWrittenShortAndReadBackEqual) {
  const PaperStyleObject l = layout(1, "Two by two");
  Str255 line;
  CLstProfile::Data2String(&l, line);
  // Height comes before width, and the name follows its comma without a blank. The last two zeros
  // are fields that layout() leaves unset.
  EXPECT_EQ(PP_FromStr255(line), "1,Two by two, 297, 210, 10, 12.5, 2, 2, 136, 0.25, 5, 4.9, 1, 0, 0");
  const FSSpec spec = file("PAPER.LST", "");
  {
    // The block closes the file before load opens it again.
    CLstProfile list(spec, LFile::fsRdWrPerm);
    EXPECT_EQ(list.WriteNewLine(&l), 0);
  }
  const auto read = load(spec, 1);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(PP_FromStr255(read[0].name), "Two by two");
  EXPECT_EQ(read[0].cellWidth, 0.25f);
  EXPECT_EQ(read[0].horizontalGap, 4.9f);
  EXPECT_EQ(read[0].rows, 2);
  EXPECT_EQ(read[0].frameShape, 1);
  // The category is a filter: the same file gives nothing for a category without lines.
  EXPECT_TRUE(load(spec, 0).empty());
}

TEST_F(SettingsFilesTest, NamesAreUniqueInACategoryWithoutRegardToCase) {
  const FSSpec spec = file("PAPER.LST", "");
  const PaperStyleObject a = layout(1, "Summer"), b = layout(1, "SUMMER"), c = layout(2, "summer");
  // Each profile is a temporary that closes its file at the end of the statement, so the next one
  // sees what was written.
  EXPECT_EQ(CLstProfile(spec, LFile::fsRdWrPerm).WriteNewLine(&a), 0);
  // "SUMMER" clashes with "Summer" in category 1, while "summer" in category 2 is a name of its
  // own.
  EXPECT_EQ(CLstProfile(spec, LFile::fsRdWrPerm).WriteNewLine(&b), CLstProfile::kDuplicate);
  EXPECT_EQ(CLstProfile(spec, LFile::fsRdWrPerm).WriteNewLine(&c), 0);
  EXPECT_EQ(CLstProfile(spec, LFile::fsRdPerm).QueryNumOfItems(&a), 1);
  // Deleting matches category and name in the same way, so b removes the line written from a. A
  // second try finds no such line and reports it with the same kDuplicate code.
  EXPECT_EQ(CLstProfile(spec, LFile::fsRdWrPerm).DeleteLine(&b), 0);
  EXPECT_EQ(CLstProfile(spec, LFile::fsRdWrPerm).DeleteLine(&b), CLstProfile::kDuplicate);
  // The last line went with its line end.
  EXPECT_EQ(suite::test::readAll(spec.path).back(), '\r');
  EXPECT_EQ(load(spec, 2).size(), 1u);
}

TEST_F(SettingsFilesTest, ALastLineWithoutItsEndIsNotALineAndIsNotJoined) {
  const PaperStyleObject shown = layout(1, "Shown"), added = layout(1, "Added");
  Str255 line;
  CLstProfile::Data2String(&shown, line);
  // The second line has no end. While it is last it is not read, so the count is 1. The next write
  // must end it before adding its own line; otherwise "Added" would be glued to it. After that
  // there are three lines, with "Hidden" in the middle.
  const FSSpec spec = file("PAPER.LST", PP_FromStr255(line) + "\r1,Hidden, 297, 210, 0, 0, 1, 1, 297, 210, 0, 0, 0, 0, 0");
  EXPECT_EQ(load(spec, 1).size(), 1u);
  EXPECT_EQ(CLstProfile(spec, LFile::fsRdWrPerm).WriteNewLine(&added), 0);
  const auto read = load(spec, 1);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(PP_FromStr255(read[1].name), "Hidden");
  EXPECT_EQ(PP_FromStr255(read[2].name), "Added");
}

TEST_F(SettingsFilesTest, LineEndsOfEveryKindAreRead) {
  const std::string a = "1,A, 297, 210, 10, 10, 1, 1, 277, 190, 0, 0, 0, 0, 0";
  const std::string b = "1,B, 150, 100, 0, 0, 1, 1, 150, 100, 0, 0, 0, 0, 0";
  // The pair "\r\n" must count as one end, and an INI value must not keep the "\n" or "\r" after
  // it.
  for (const std::string& end : {std::string("\r"), std::string("\n"), std::string("\r\n")})
    EXPECT_EQ(load(file("PAPER.LST", a + end + b + end), 1).size(), 2u);
  const FSSpec ini = file("Korvath.ini", "[210x297]\r\nBH=1300\r\nBW=5\r\n");
  EXPECT_EQ(QX_GetIniProfileInt("210x297", "BW", 0, ini), 5);
}

TEST_F(SettingsFilesTest, LinesOutsideTheFormatAreSkipped) {
  // This line stands both before and after the bad ones. Two results therefore show that reading
  // goes on behind every bad line, not merely that the bad ones are dropped.
  const std::string good = "1,Good, 297, 210, 10, 10, 2, 2, 136, 92.5, 5, 5, 0, 0, 0\r";
  // Most names tell what is wrong with the line. 1e39 is beyond the largest float, about 3.4e38,
  // and the last name is 10 MiB long where a Str255 holds 255 bytes.
  const std::string bad[] = {
      "1,NaN, nan, 210, 10, 10, 1, 1, 277, 190, 0, 0, 0, 0, 0\r",
      "1,Huge, 1e39, 210, 10, 10, 1, 1, 277, 190, 0, 0, 0, 0, 0\r",
      "1,Negative, 297, 210, -10, 10, 1, 1, 277, 190, 0, 0, 0, 0, 0\r",
      "1,No rows, 297, 210, 10, 10, 0, 1, 277, 190, 0, 0, 0, 0, 0\r",
      "1,Flat, 0, 210, 10, 10, 1, 1, 277, 190, 0, 0, 0, 0, 0\r",
      "1,Many, 297, 210, 10, 10, 99999, 1, 277, 190, 0, 0, 0, 0, 0\r",
      std::string("1,Nul\0, 297, 210, 10, 10, 1, 1, 277, 190, 0, 0, 0, 0, 0\r", 58),
      "1," + std::string(10 * 1024 * 1024, 'x') + ", 297, 210, 10, 10, 1, 1, 277, 190, 0, 0, 0, 0, 0\r",
  };
  std::string all = good;
  for (const std::string& b : bad) all += b;
  const auto read = load(file("PAPER.LST", all + good), 1);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(PP_FromStr255(read[1].name), "Good");
}

TEST_F(SettingsFilesTest, TheShippedListAndProfileLoad) {
  FSSpec list, profile;
  FSPathMakeSpec(suite::bundle::resourcePath("Tessaly", "INI Files/PAPER.LST").c_str(), &list);
  FSPathMakeSpec(suite::bundle::resourcePath("Tessaly", "INI Files/Korvath.ini").c_str(), &profile);
  EXPECT_EQ(load(list, 0).size(), 3u);
  EXPECT_EQ(load(list, 1).size(), 11u);
  EXPECT_EQ(load(list, 2).size(), 3u);
  // The default of -1 tells a value that was found from a missing one. The last check asks for a
  // section the profile does not have and gets the default back.
  EXPECT_EQ(QX_GetIniProfileInt("210x297", "BH", -1, profile), 301);
  EXPECT_EQ(QX_GetIniProfileInt("100x150", "CRect.right", 0, profile), 288);
  EXPECT_EQ(QX_GetIniProfileInt("216x279", "BH", -1, profile), -1);
}

TEST_F(SettingsFilesTest, IniKeysValuesAndSections) {
  // The blank before "=" in "BH2 = 5" belongs to the key, so "BH2" is not found but "BH2 " is.
  // Keys also differ by case, so "bh" misses.
  const FSSpec ini = file("a.ini",
                          "[210x297]\rBH=1300 ; note\rBH2 = 5\r[A]\r[B]\rX=1\r[A]\rY=2\r"
                          "[C]\rZ=3\r; end of C\r[C]\rW=4\r[D]\rK=1\r[D]\rL=2\r");
  char text[64];
  const struct {
    const char* section;
    const char* key;
    int value;
  } ints[] = {{"210x297", "BH", 1300}, {"210x297", "bh", -7}, {"210x297", "BH2", -7}, {"A", "Y", 2},
              {"C", "W", 4},           {"D", "L", -7},        {"Nope", "BH", -7}};
  for (const auto& c : ints) EXPECT_EQ(QX_GetIniProfileInt(c.section, c.key, -7, ini), c.value) << c.section << c.key;
  // A string value keeps the note behind it, 11 characters in all, while the integer reader stops
  // after 1300.
  EXPECT_EQ(QX_GetIniProfileString("210x297", "BH", "", text, sizeof text, ini), 11);
  EXPECT_STREQ(text, "1300 ; note");
  EXPECT_EQ(QX_GetIniProfileString("210x297", "BH2 ", "", text, sizeof text, ini), 1);
  // The size includes the closing zero, so 4 leaves room for "fal". The result is the number of
  // characters copied, not the length of the full text.
  EXPECT_EQ(QX_GetIniProfileString("x", "y", "fallback", text, 4, ini), 3);
  EXPECT_STREQ(text, "fal");
  FSSpec missing;
  FSPathMakeSpec(sandbox.path("none.ini").c_str(), &missing);
  // Reading from a missing file gives the default and does not create the file, as the next check
  // confirms.
  EXPECT_EQ(QX_GetIniProfileInt("A", "Y", 9, missing), 9);
  EXPECT_FALSE(bExistFile(missing));
  EXPECT_EQ(QXINIFileIO(missing).GetReadWriteFileData(), fnfErr);
  // Positions count from 0. The last argument ignores case: with it the "b" at 1 matches first,
  // without it the "B" at 3.
  EXPECT_EQ(iStringFind("abcB", 'B', false), 3);
  EXPECT_EQ(iStringFind("abcB", 'B', true), 1);
}

TEST_F(SettingsFilesTest, IniRewritesReplaceInsertAndAppend) {
  const FSSpec ini = file("a.ini", "[A]\rX=1\rY=2\r[B]\rZ=3\r");
  // The three writes take the three paths: Y exists and is replaced, W is new in a section that
  // exists, and C is a new section.
  QX_WriteIniProfileInt("A", "Y", 20, ini);
  QX_WriteIniProfileInt("B", "W", 4, ini);
  QX_WriteIniProfileString("C", "T", "hello", ini);
  EXPECT_EQ(QX_GetIniProfileInt("A", "Y", 0, ini), 20);
  EXPECT_EQ(QX_GetIniProfileInt("A", "X", 0, ini), 1);
  EXPECT_EQ(QX_GetIniProfileInt("B", "W", 0, ini), 4);
  char text[16];
  QX_GetIniProfileString("C", "T", "", text, sizeof text, ini);
  EXPECT_STREQ(text, "hello");
  // The exact bytes are fixed, including the empty lines the rewrite puts before sections. The
  // last line has no end, yet "hello" was read back: unlike the layout list, the INI reader
  // accepts an unfinished last line.
  EXPECT_EQ(suite::test::readAll(ini.path), "\r[A]\rX=1\rY=20\r\r[B]\rZ=3\rW=4\r \r[C]\rT=hello");
  QXINIFileIO preloaded(ini);
  // Writing needs contents loaded first. After GetReadWriteFileData, changes stay in this object's
  // memory until WriteFileData stores them, so the plain readers go on seeing the old file.
  EXPECT_EQ(preloaded.WriteFileData(), QXINIFileIO::kNothingToWrite);
  ASSERT_EQ(preloaded.GetReadWriteFileData(), 0);
  preloaded.WritePrivateProfileInt("A", "X", 9);
  EXPECT_EQ(QX_GetIniProfileInt("A", "X", 0, ini), 1);  // not on disk yet
  EXPECT_EQ(preloaded.WriteFileData(), 0);
  EXPECT_EQ(QX_GetIniProfileInt("A", "X", 0, ini), 9);
}

// A rewrite stopped at any moment leaves the old file or the new one.
TEST_F(SettingsFilesTest, AStoppedRewriteLeavesAWholeFile) {
  const std::string lst = "1,A, 297, 210, 10, 10, 1, 1, 277, 190, 0, 0, 0, 0, 0\r";
  const FSSpec list = file("PAPER.LST", lst);
  const FSSpec ini = file("a.ini", "[A]\rX=1\r");
  for (int round = 0; round < 5; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child never leaves this loop and so never returns into the test framework; the parent's
    // kill ends it. It adds and removes B and switches X between 22 and 1, so each file has just
    // two whole states.
    if (child == 0) {
      const PaperStyleObject b = layout(1, "B");
      for (int i = 0;; ++i) {
        CLstProfile(list, LFile::fsRdWrPerm).WriteNewLine(&b);
        CLstProfile(list, LFile::fsRdWrPerm).DeleteLine(&b);
        QX_WriteIniProfileInt("A", "X", i % 2 ? 1 : 22, ini);
      }
    }
    // The wait grows from 20 to 80 ms over the five rounds, so the kill lands at different
    // moments. A round may start with B still in the list: the add is then refused, the delete
    // removes it, and the same two states remain.
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 15 * round));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const std::string now = suite::test::readAll(list.path);
    Str255 line;
    const PaperStyleObject b = layout(1, "B");
    CLstProfile::Data2String(&b, line);
    EXPECT_TRUE(now == lst || now == lst + PP_FromStr255(line) + "\r") << round;
    // The default 0 is neither of the written values, so a lost section or key fails the check.
    const int x = QX_GetIniProfileInt("A", "X", 0, ini);
    EXPECT_TRUE(x == 1 || x == 22) << round;
  }
}

namespace {

// The layout lists as shipped now and by the earlier version.
std::string shippedLines(const char* folder) {
  return suite::test::readAll(suite::bundle::resourcePath("Tessaly", std::string(folder) + "/PAPER.LST"));
}
// The lines of a list (each without its end), in order.
std::vector<std::string> linesOf(const std::string& bytes) {
  // Text after the last line end is dropped: "a\rb\rc" gives "a" and "b". Only "\r" counts as an
  // end here.
  std::vector<std::string> out;
  std::string line;
  for (char c : bytes) {
    if (c == '\r') out.push_back(std::exchange(line, {}));
    else line += c;
  }
  return out;
}
// Undoes linesOf for a list in which every line has its end.
std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r";
  return out;
}

}  // namespace

// A settings folder from the earlier version holds the layouts it shipped:
// they are brought up to date on the first look at the list, and everything
// the user made of it stays.
TEST_F(SettingsFilesTest, AnEarlierCopyOfTheLayoutsIsBroughtUpToDate) {
  const std::vector<std::string> earlier = linesOf(shippedLines("Earlier Layouts"));
  const std::vector<std::string> now = linesOf(shippedLines("INI Files"));
  // The two lists must match line for line, since the expected results below pair them by
  // position. They must also differ, or an update that did nothing would pass.
  ASSERT_EQ(earlier.size(), now.size());
  ASSERT_NE(earlier, now);
  const std::string custom = "1,My postcards, 148, 105, 4, 4, 1, 1, 140, 97, 0, 0, 0, 0, 0";
  const std::string customOval = "2,Oval pair, 297, 210, 20, 20, 2, 1, 120, 170, 10, 0, 2, 0, 0";
  // "A4 1-up" as the user changed it in the layout editor.
  const std::string changed = "1,A4 1-up, 297, 210, 20, 20, 1, 1, 257, 170, 0, 0, 0, 0, 0";
  // With the earlier "A4 2-up" removed, every other earlier line kept.
  std::vector<std::string> customised = earlier;
  // The same four edits are made to the earlier and the current list. What then differs between
  // the two results is just the shipped lines the user left alone, the ones the update has to
  // replace.
  customised[0] = changed;
  customised.erase(customised.begin() + 1);
  customised.insert(customised.begin() + 3, custom);
  customised.push_back(customOval);
  std::vector<std::string> customisedNow = now;
  customisedNow[0] = changed;
  customisedNow.erase(customisedNow.begin() + 1);
  customisedNow.insert(customisedNow.begin() + 3, custom);
  customisedNow.push_back(customOval);
  // Lines outside the format and a last line without its end stay byte for
  // byte; an earlier layout among them is brought up to date.
  using namespace std::string_literals;
  // The s suffix keeps the text after the "\0"; a plain literal would end there. The run of 300
  // letters is longer than a Str255 can hold.
  const std::string outside = "garbage\x01\xff line\r"s + std::string(300, 'x') + "\r1,Nul\0line, 1\r"s;
  // The tail is the first 20 characters of an earlier layout without a line end. It is not a whole
  // line, so the expected text keeps the earlier wording there, while earlier[3] in the middle
  // becomes now[3].
  const std::string damagedTail = outside + earlier[3] + "\r,,,\r" + earlier[4].substr(0, 20);
  const std::string damagedTailNow = outside + now[3] + "\r,,,\r" + earlier[4].substr(0, 20);
  const struct {
    const char* what;
    std::string before, after;
  } cases[] = {
      {"as the earlier version shipped it", joined(earlier), joined(now)},
      {"with the user's own, a changed and a removed layout", joined(customised), joined(customisedNow)},
      {"damaged", damagedTail, damagedTailNow},
      {"already up to date", joined(now), joined(now)},
      {"the user's own only", joined({custom, customOval}), joined({custom, customOval})},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case a settings folder of its own, as each user has.
    const std::string home = sandbox.path("home" + std::to_string(++n));
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    // The list is in place before the first request, so the folder counts as an existing one and
    // its file is updated rather than copied from the shipped folder.
    const std::string list = sandbox.write("home" + std::to_string(n) + "/.config/TessalyUB Setting/INI Files/PAPER.LST",
                                           c.before);
    Str255 name;
    FSSpec spec{};
    // This request does the update; the test calls nothing else for it.
    CommonUtil::GetProfrenceFile(name, &spec);
    EXPECT_EQ(std::string(spec.path), list);
    EXPECT_EQ(suite::test::readAll(list), c.after);
    // The layouts read from it are the shipped ones now.
    if (n == 1) {
      // Checked once, for the list exactly as shipped earlier: the new text must also load as
      // layouts, not just match as bytes.
      const auto layouts = load(spec, 1);
      ASSERT_FALSE(layouts.empty());
      EXPECT_EQ(PP_FromStr255(layouts[0].name), "A4 1-up");
      EXPECT_EQ(layouts[0].topMargin, 12.0f);
    }
    // Once brought up to date, it is not touched again.
    CommonUtil::GetProfrenceFile(name, &spec);
    EXPECT_EQ(suite::test::readAll(list), c.after);
  }
}
