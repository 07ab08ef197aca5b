// Reading the hand-off into the print list: what the browser writes, and
// every kind of entry it never writes, which is skipped while the rest is read.
#include "apps/tessaly/core/CPrintObjectArray.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "apps/tessaly/core/TessalyUtil.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "platform/files/Files.h"
#include "platform/ui/Alert.h"
#include "platform/ui/FailureAlert.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tessaly::test;

namespace {

// Runs the hand-off from end to end: a test writes pictures and a property list naming them, calls
// GetAllPrintObject, and compares the entries that reached the print list. The reader fills the
// array that gHandleArray points to, which is the fixture's list except where a test puts its own
// there. Entries left out do not change the result of the call; they are kept aside until
// TakeSkippedPictures collects them.
class HandOffTest : public PrintListFixture {
 protected:
  // The array counts from 1, so the loop runs from 1 up to and including GetCount().
  std::vector<std::string> listedPaths() {
    std::vector<std::string> out;
    for (long i = 1; i <= list.GetCount(); ++i) out.push_back(list.ItemAt(i)->fileSpec.path);
    return out;
  }
};

}  // namespace

TEST_F(HandOffTest, KeysAreTriedFromOneToTheirCount) {
  for (int i = 1; i <= 3; ++i) writePicture(pic(i), 40, 30, colourFor(i));
  // Three keys are present, so "1", "2" and "3" are tried. "3" is not there and "4" lies beyond
  // the count, which is why the third picture does not reach the list.
  writeHandOff(handOffPath(), {{"1", pic(1)}, {"2", pic(2)}, {"4", pic(3)}});
  EXPECT_EQ(TessalyUtil::GetAllPrintObject(), 0);
  EXPECT_EQ(listedPaths(), (std::vector<std::string>{pic(1), pic(2)}));
  const PrintObject* p = list.ItemAt(1);
  EXPECT_EQ(p->printFuncType, 'P');
  EXPECT_EQ(p->printCount, 1);
  EXPECT_EQ(p->sizeMode, 2);
  EXPECT_EQ(p->percentage, 100);
  EXPECT_EQ(p->alignment, 5);
  EXPECT_EQ(p->effect, 1);
  EXPECT_EQ(p->pixelWidth, 40);
  EXPECT_EQ(p->pixelHeight, 30);
  // A picture that states no resolution reads as 96 dots per inch.
  EXPECT_EQ(p->xResolution, 96);
  EXPECT_EQ(p->yResolution, 96);
  // The code has four characters, hence the space after PNG.
  EXPECT_EQ(p->fileType, FourCharCode("PNG "));
  EXPECT_EQ(p->qtfSupported, 0);
  EXPECT_STREQ(p->dateText, "2026-12-17");
  // Reading the hand-off fills in size and resolution but makes no preview image yet.
  EXPECT_EQ(p->previewImage, nullptr);
}

TEST_F(HandOffTest, AMissingFileIsSkippedAndTheRestRead) {
  for (int i = 1; i <= 5; ++i) writePicture(pic(i), 20, 20, colourFor(i));
  // All five files exist while the hand-off is written; the third is removed afterwards, so its
  // entry points to nothing by the time it is read.
  writeHandOff(handOffPath(), std::vector<std::string>{pic(1), pic(2), pic(3), pic(4), pic(5)});
  ::unlink(pic(3).c_str());
  TessalyUtil::GetAllPrintObject();
  EXPECT_EQ(listedPaths(), (std::vector<std::string>{pic(1), pic(2), pic(4), pic(5)}));
}

// Every picture handed over is in the list or named with its reason, and
// the program shows them all in one alert as its first window opens.
TEST_F(HandOffTest, PicturesLeftOutAreNamedWithTheirReason) {
  // The folder carries a picture's suffix, so the name alone cannot tell it from a file.
  const std::string folder = sandbox.path("pictures/a folder.jpg");
  suite::files::makeFolders(folder);
  const std::string text = sandbox.path("pictures/notes.txt");
  suite::files::writeFileAtomically(text, "not a picture");
  // Half of the bytes keep the PNG signature and header but lose image data. The file is thus
  // recognised as a picture and gets the reason for damage, not the one for a foreign format.
  std::string cut = suite::test::readAll(writePicture(sandbox.path("pictures/cut.png"), 400, 300, Qt::red));
  cut.resize(cut.size() / 2);
  suite::files::writeFileAtomically(sandbox.path("pictures/cut.png"), cut);
  // The order here is also the order of the hand-off, and the skipped pictures are compared with
  // it index by index.
  const struct {
    std::string path;
    const char* reason;
  } cases[] = {
      {writeJpegClaiming(sandbox.path("pictures/huge.jpg"), 20000, 20000),
       "The picture is too large to print (20000 \u00d7 20000 pixels)."},
      {sandbox.path("pictures/gone.jpg"), "The file no longer exists."},
      {text, "It is not a picture in a format that can be printed."},
      {sandbox.path("pictures/cut.png"), "The picture is damaged and cannot be read."},
      {folder, "It is a folder or device, not a picture file."},
  };
  // One good picture goes first, to show that the five bad ones after it add nothing to the list.
  writePicture(pic(1), 20, 20, Qt::blue);
  std::vector<std::string> paths{pic(1)};
  for (const auto& c : cases) paths.push_back(c.path);
  writeHandOff(handOffPath(), paths);
  TessalyUtil::GetAllPrintObject();
  EXPECT_EQ(listedPaths(), (std::vector<std::string>{pic(1)}));
  const auto skipped = TessalyUtil::TakeSkippedPictures();
  // Has to stop the test on a mismatch, because the loop below uses the index of a skipped picture
  // to look into cases.
  ASSERT_EQ(skipped.size(), std::size(cases));
  for (std::size_t i = 0; i < skipped.size(); ++i) {
    EXPECT_EQ(skipped[i].path, cases[i].path);
    EXPECT_EQ(skipped[i].reason, cases[i].reason) << cases[i].path;
  }
  // Taking the skipped pictures empties the store, so a second call must not report them again.
  EXPECT_TRUE(TessalyUtil::TakeSkippedPictures().empty());

  // The script has to exist before the alert is raised, since it is what records the alert for the
  // checks below.
  suite::ui::AlertScript alerts;
  AlertPictureProblems(PictureStage::handOff, skipped);
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_EQ(alerts.alerts()[0].title, "Could not open these pictures.");
  for (const auto& c : cases)
    EXPECT_NE(alerts.alerts()[0].message.find("\u201c" + suite::ui::displayName(c.path) + "\u201d: " + c.reason),
              std::string::npos)
        << alerts.alerts()[0].message;
}

TEST_F(HandOffTest, NamesAreCutAtACharacter) {
  writePicture(pic(1), 20, 20, Qt::red);
  // 241 bytes is the longest name kept whole. The other name has 240 bytes before a two-byte
  // character, which would end at byte 242; the cut therefore falls before it, at 240, and not
  // through its middle.
  const std::string fits(241, 'a');
  // 240 bytes and a two-byte character: the character does not fit.
  const std::string across = std::string(240, 'b') + "\xC3\xA9" + "tail";
  const std::string longDate = "2026-12-17 10:11:12";
  // Both entries name the same picture, and both are listed: a repeated path is not dropped.
  writeHandOff(handOffPath(), {{"1", pic(1), fits}, {"2", pic(1), across, longDate}});
  TessalyUtil::GetAllPrintObject();
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(std::string(list.ItemAt(1)->fileName), fits);
  EXPECT_EQ(std::string(list.ItemAt(2)->fileName), std::string(240, 'b'));
  // The date is cut to 11 bytes, which leaves the ten of the day and the space after it.
  EXPECT_EQ(std::string(list.ItemAt(2)->dateText), "2026-12-17 ");
}

TEST_F(HandOffTest, NoHandOffLeavesTheListEmpty) {
  // A hand-off that is not there gives -1, unlike a damaged one, which gives 0 and an empty list.
  EXPECT_EQ(TessalyUtil::GetAllPrintObject(), -1);
  EXPECT_EQ(list.GetCount(), 0);
}

// Entries and files the browser never writes: each is skipped, the good
// entry after it is still read.
TEST_F(HandOffTest, ForeignEntriesAreSkipped) {
  writePicture(pic(1), 20, 20, Qt::blue);
  const std::string folder = sandbox.path("pictures/folder.png");
  suite::files::makeFolders(folder);
  // Opening a FIFO for reading normally blocks until a writer comes, so a reader that did not
  // check the kind of file first could hang here.
  const std::string fifo = sandbox.path("pictures/fifo.png");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A picture's suffix on plain text: the content has to decide.
  const std::string text = sandbox.write("pictures/notes.png", "not a picture at all");
  // A PNG whose header claims 100000 x 100000 pixels.
  const std::string huge = sandbox.write(
      "pictures/huge.png",
      std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x02\0\0\0\xd4\x1c\x8a\xb7", 33));
  // The keys run from 1 to 8 without a gap, so the last, good entry is within the count. Entries 5
  // and 6 name that same good picture and differ from entry 8 in their last value; a single pic(1)
  // in the result shows that both were refused for that value.
  const std::vector<HandOffEntry> entries = {
      {"1", folder}, {"2", fifo}, {"3", text}, {"4", huge}, {"5", pic(1), "", "", "X"}, {"6", pic(1), "", "", ""},
      {"7", ""},     {"8", pic(1)}};
  writeHandOff(handOffPath(), entries);
  TessalyUtil::GetAllPrintObject();
  EXPECT_EQ(listedPaths(), (std::vector<std::string>{pic(1)}));
}

TEST_F(HandOffTest, DamagedOrForeignFilesReadNothing) {
  writePicture(pic(1), 20, 20, Qt::blue);
  // One complete entry under key 1, shared by several cases, so that what differs between them is
  // the markup around it.
  const std::string entry = "<key>1</key><dict><key>filePath</key><string>" + pic(1) +
                            "</string><key>fileName</key><string>a</string><key>fileDate</key><string>d</string>"
                            "<key>printFuncType</key><string>P</string></dict>";
  const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
  // expected is the number of pictures read; -1 stands for a case in which more than one outcome
  // is accepted.
  struct Case {
    const char* what;
    std::string bytes;
    long expected;
  } cases[] = {
      {"malformed", head + "<dict>" + entry, 0},
      {"binary", std::string("bplist00\xd1\x01\x02", 11), 0},
      {"array root", head + "<array><string>x</string></array></plist>", 0},
      {"values of other types", head + "<dict><key>1</key><dict><key>filePath</key><integer>3</integer></dict>" +
                                    "<key>2</key><string>x</string></dict></plist>",
       0},
      // Three keys: "1" is read, the others never match a decimal key.
      {"keys not decimal", head + "<dict><key>01</key><dict/><key>x</key><dict/>" + entry + "</dict></plist>", 1},
      {"invalid UTF-8", head + "<dict><key>1</key><dict><key>filePath</key><string>" + pic(1) +
                            "</string><key>fileName</key><string>\xff\xfe</string><key>fileDate</key><string>d"
                            "</string><key>printFuncType</key><string>P</string></dict></dict></plist>",
       -1},
      {"well formed", head + "<dict>" + entry + "</dict></plist>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new array for each case keeps pictures read in one case out of the count of the next.
    CPrintObjectArray fresh;
    gHandleArray = &fresh;
    sandbox.write("home/.config/TessalyFile.plist", c.bytes);
    // Makes sure that the reader looks at the file just written; otherwise the cases that expect 0
    // pictures could pass without reading it.
    ASSERT_EQ(handOffPath(), sandbox.path("home/.config/TessalyFile.plist"));
    EXPECT_EQ(TessalyUtil::GetAllPrintObject(), 0);
    if (c.expected >= 0) {
      EXPECT_EQ(fresh.GetCount(), c.expected);
    } else {
      // Either the file is refused, or the picture is read with its own name.
      if (fresh.GetCount() == 1) {
        EXPECT_STREQ(fresh.ItemAt(1)->fileName, "p1.png");
      }
    }
    // The global must point back to the fixture's list before fresh is destroyed at the end of the
    // round.
    gHandleArray = &list;
  }
}
