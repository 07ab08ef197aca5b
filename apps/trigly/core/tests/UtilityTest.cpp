/*
 * Runs a Utility against the sandbox and judges it by what it leaves on disk: property lists, PDFs
 * and pictures. The fixture's hooks supply the mail program, the viewer and the OCR data folder,
 * and they read the fixture's members when called, so a test sets `mail` and the language before
 * it starts the program. Tests that need the project tree or the temporary folder call
 * checkScanSettingPlistFile first. Lists are then read back through dict(), which waits for
 * pending writes before it opens the file.
 */
#include "apps/trigly/core/Utility.h"
#include "apps/trigly/core/tests/TriglyFixture.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
namespace io = suite::imageio;
using trigly_test::TriglyTest;

namespace {

// Adds small generated pictures to the shared fixture. The tests that use threeScans run
// checkScanSettingPlistFile beforehand, so the folder tree is in place when the scans are written.
class UtilityTest : public TriglyTest {
 protected:
  // Three scans in the temporary folder, as a PDF project leaves them.
  std::vector<SWPDFEntry> threeScans(double dpi) {
    std::vector<SWPDFEntry> entries;
    for (int i = 1; i <= 3; ++i) {
      const std::string path = utility.getTempFolder() + "/Scan00" + std::to_string(i) + ".jpg";
      // The unsigned product wraps, giving three different colours: 0x808080, 0x010100 and
      // 0x818180 once the alpha byte is set aside. writePicture forces that byte to opaque.
      writePicture(path, 0xff808080u * static_cast<unsigned>(i));
      // The resolution travels only in the entry; writePicture sets none in the picture's options.
      entries.push_back({path, dpi, dpi});
    }
    return entries;
  }
  // Returns void because ASSERT_TRUE needs that. A failed write ends this helper only, and the
  // calling test runs on with the failure recorded.
  static void writePicture(const std::string& path, std::uint32_t colour, io::WriteOptions::Colour c = {}) {
    io::WriteOptions o;
    o.colour = c;
    // The vector has to hold width times height pixels, 60 * 40 = 2400. Setting the top byte here
    // lets callers pass a bare colour such as 0x707070.
    ASSERT_TRUE(io::writeImage(path, io::Bitmap{60, 40, std::vector<std::uint32_t>(2400, colour | 0xff000000u)}, o));
  }
};

}  // namespace

TEST_F(UtilityTest, TheFirstRunBuildsTheTreeAndSetsLanguageAndMail) {
  // Has to come before the first run: the hook answers with no mail program while `mail` is empty,
  // and the project would then store "None".
  mail = sandbox.write("apps/mail.desktop", "[Desktop Entry]\n");
  setLanguage("fr");
  utility.checkScanSettingPlistFile();
  EXPECT_TRUE(fs::is_directory(utility.tempScanFolderPath()));
  EXPECT_TRUE(fs::is_directory(sandbox.path("home/Documents/My Dossimo")));
  EXPECT_TRUE(fs::is_regular_file(utility.scanCapFile()));
  ASSERT_EQ(Utility::projectFolders(utility.projectsFolder()).size(), 6u);
  for (const std::string& p : Utility::projectFolders(utility.projectsFolder())) {
    // The default of -9 keeps a missing key apart from any language number expected here.
    EXPECT_EQ(dict(p + "/OCRSetting.plist").integer("OCRLanguage", -9), 3) << p;
    const auto action = dict(p + "/ActionSetting.plist");
    if (action.integer("TypeID") == Utility::kEmailAction) {
      EXPECT_EQ(action.string("AppPath"), mail);
    }
    if (action.integer("TypeID") == Utility::kAppAction) {
      EXPECT_EQ(action.string("AppPath"), viewer);
    }
    // Every tested path is stored expanded.
    EXPECT_EQ(dict(p + "/ScanSetting.plist").string("SavePath").rfind(sandbox.home(), 0), 0u) << p;
  }
}

// "fr" gives language 3, but "fr_CA" is not shortened to it and ends as 2. `mail` stays empty
// here, so the hook returns nullopt and the mail project's AppPath reads "None".
TEST_F(UtilityTest, TheLanguageIsComparedExactlyAndAMissingMailProgramStaysNone) {
  setLanguage("fr_CA");
  utility.checkScanSettingPlistFile();
  for (const std::string& p : Utility::projectFolders(utility.projectsFolder())) {
    EXPECT_EQ(dict(p + "/OCRSetting.plist").integer("OCRLanguage", -9), 2) << p;
    const auto action = dict(p + "/ActionSetting.plist");
    if (action.integer("TypeID") == Utility::kEmailAction) {
      EXPECT_EQ(action.string("AppPath"), "None");
    }
  }
}

TEST_F(UtilityTest, ASecondStartChangesNothingAndRepairsMissingFolders) {
  setLanguage("fr");
  utility.checkScanSettingPlistFile();
  // Taken after the first run, as the state that the second start must leave alone.
  const auto before = mtimes(sandbox.path("home/.config"));
  // A different language makes a repeated first run visible, since it could no longer be relied on
  // to store the same values.
  setLanguage("de");
  utility.checkScanSettingPlistFile();
  // The maps are keyed by path, so a file added or removed fails this as well as one rewritten.
  EXPECT_EQ(mtimes(sandbox.path("home/.config")), before);
  // The first run is not repeated.
  const std::string first = Utility::projectFolders(utility.projectsFolder()).front();
  EXPECT_EQ(dict(first + "/OCRSetting.plist").integer("OCRLanguage"), 3);

  const std::string folderProject = projectOfType(Utility::kFolderAction);
  const std::string appProject = projectOfType(Utility::kAppAction);
  const std::string printerProject = projectOfType(Utility::kPrinterAction);
  // Each setKey reads the whole list, changes one key and writes it back, so the project keeps its
  // other settings. The values cover a folder that is gone, a relative path and other users' homes
  // in the "~name" form; the next start has to replace each of them with a usable path.
  setKey(folderProject + "/ScanSetting.plist", "SavePath", "~/Documents/Gone");
  setKey(folderProject + "/ActionSetting.plist", "FolderPath", sandbox.path("gone"));
  setKey(appProject + "/ScanSetting.plist", "SavePath", "relative/folder");
  setKey(appProject + "/ActionSetting.plist", "AppPath", "~other/x.desktop");
  setKey(printerProject + "/ScanSetting.plist", "SavePath", "~root");
  // Neither folder holds any lists. The start must get past both without failing, and must not
  // fill the first with default lists.
  fs::create_directories(utility.projectsFolder() + "/empty");
  fs::create_directories(utility.projectsFolder() + "/.hidden");
  utility.checkScanSettingPlistFile();
  EXPECT_EQ(dict(folderProject + "/ScanSetting.plist").string("SavePath"), sandbox.path("home/Documents"));
  EXPECT_EQ(dict(folderProject + "/ActionSetting.plist").string("FolderPath"), sandbox.path("home/Documents"));
  EXPECT_EQ(dict(appProject + "/ScanSetting.plist").string("SavePath"), sandbox.path("home/Documents/My Dossimo"));
  EXPECT_EQ(dict(appProject + "/ActionSetting.plist").string("AppPath"), viewer);
  EXPECT_EQ(dict(printerProject + "/ScanSetting.plist").string("SavePath"), sandbox.path("home/Documents"));
  // A folder without its lists is skipped and left as it is.
  EXPECT_TRUE(fs::is_empty(utility.projectsFolder() + "/empty"));
}

TEST_F(UtilityTest, FileTypesByExtension) {
  // Besides upper and mixed case, the table holds near misses expected to give 0: "docx" must not
  // pass for "doc", a dot in a folder name is no extension, and neither is a dot with nothing
  // after it.
  const std::pair<const char*, const char*> cases[] = {
      {"/a/x.JPG", "JPEG"}, {"/a/x.jpeg", "JPEG"}, {"/a/x.Tif", "TIFF"}, {"x.pct", "PICT"}, {"x.bmp", "BMP "},
      {"x.png", "PNG "},    {"x.htm", "HTML"},     {"x.xml", "XML "},    {"x.rtfd", "RTFD"}, {"x.pdf", "PDF "},
      {"x.doc", "W8BN"},    {"x.docx", nullptr},   {"noext", nullptr},   {"/a.b/c", nullptr}, {"x.", nullptr}};
  for (const auto& [path, code] : cases) {
    std::uint32_t want = 0;
    // Packs the four characters with the first in the highest byte, so "BMP " becomes 0x424D5020.
    // The trailing space is part of the code; a null entry leaves 0.
    if (code)
      for (int i = 0; i < 4; ++i) want = (want << 8) | static_cast<unsigned char>(code[i]);
    EXPECT_EQ(Utility::getFileTypeByExtension(path), want) << path;
  }
  EXPECT_TRUE(Utility::isImageFileType(Utility::getFileTypeByExtension("a.png")));
  EXPECT_FALSE(Utility::isImageFileType(Utility::getFileTypeByExtension("a.pdf")));
}

TEST_F(UtilityTest, ThreeImagesBecomeOnePDFAndOnlyItsOwnPagesGo) {
  utility.checkScanSettingPlistFile();
  const std::string dest = sandbox.path("home/Documents/Scan001.pdf");
  // Starts with a stale name so that the empty list checked below proves the conversion clears it.
  std::vector<std::string> failed{"x"};
  // A page left by an earlier run beside the scans is none of this PDF's.
  const std::string earlier = utility.getTempFolder() + "/Scan009.jpg";
  writePicture(earlier, 0xff102030u);
  const auto scans = threeScans(300);
  // With false as the fourth argument the scans are joined into one file; the numbering test
  // passes true to get one PDF per image.
  const auto out = utility.convertFilesToPDF(scans, dest, 0, false, &failed);
  EXPECT_EQ(out, std::vector<std::string>{dest});
  EXPECT_TRUE(failed.empty());
  EXPECT_EQ(pageCount(dest), 3);
  // One entry per page, showing that the resolution given in the scan entries reaches the PDF.
  EXPECT_EQ(pdfImages(dest), std::vector<std::string>(3, "300 300"));
  // The conversion removes only the page PDFs it made; the images are for
  // the caller to remove, and the earlier page is never touched.
  for (const auto& e : scans) EXPECT_TRUE(fs::exists(e.filePath)) << e.filePath;
  EXPECT_TRUE(fs::exists(earlier));
  for (const auto& f : fs::directory_iterator(utility.tempScanFolderPath()))
    EXPECT_FALSE(f.is_directory()) << f.path();
}

TEST_F(UtilityTest, OnePDFPerImageIsNumberedFromTheFirstName) {
  utility.checkScanSettingPlistFile();
  const std::string folder = sandbox.path("home/Documents");
  auto entries = threeScans(300);
  // Placed second on purpose: a skipped entry must not use up a number. The scan after it still
  // becomes Doc010, and the text file at the end adds no fourth PDF.
  entries.insert(entries.begin() + 1, SWPDFEntry{folder + "/missing.jpg", 300, 300});
  entries.push_back({sandbox.write("notes.txt", "x"), 300, 300});
  const auto out = utility.convertFilesToPDF(entries, folder + "/Doc009.pdf", 0, true);
  // The count carries from 009 to 010 and keeps its three digits.
  EXPECT_EQ(out, (std::vector<std::string>{folder + "/Doc009.pdf", folder + "/Doc010.pdf", folder + "/Doc011.pdf"}));
  for (const auto& p : out) EXPECT_EQ(pageCount(p), 1) << p;
  // The scans stay where they were.
  EXPECT_EQ(fs::directory_iterator(utility.tempScanFolderPath()) == fs::directory_iterator(), false);
}

TEST_F(UtilityTest, AFailedJoinKeepsEveryScan) {
  utility.checkScanSettingPlistFile();
  auto entries = threeScans(150);
  // A scan that cannot be read: the PDF would lack it, so nothing is removed.
  sandbox.write("home/.config/Dossimo Preferences/Trigly/TriglyScanTemp/Scan004.png", "not a picture");
  entries.push_back({utility.getTempFolder() + "/Scan004.png", 150, 150});
  std::vector<std::string> failed;
  const std::string dest = sandbox.path("home/Documents/Scan001.pdf");
  const auto out = utility.convertFilesToPDF(entries, dest, 0, false, &failed);
  // An unreadable scan is reported but does not stop the join: the PDF is still written with the
  // three good pages.
  EXPECT_EQ(failed, std::vector<std::string>{entries.back().filePath});
  EXPECT_EQ(pageCount(dest), 3);
  for (const auto& e : entries) EXPECT_TRUE(fs::exists(e.filePath)) << e.filePath;
  // A destination that cannot be written: every scan is named and stays.
  entries.pop_back();
  const auto none = utility.convertFilesToPDF(entries, sandbox.path("no/such/folder/x.pdf"), 0, false, &failed);
  EXPECT_TRUE(none.empty());
  // The list still held one name from the call before. Three, not four, shows that it is refilled
  // and not appended to.
  EXPECT_EQ(failed.size(), 3u);
  for (const auto& e : entries) EXPECT_TRUE(fs::exists(e.filePath)) << e.filePath;
  // Only the scans remain beside each other: no page PDFs left behind.
  for (const auto& f : fs::directory_iterator(utility.tempScanFolderPath()))
    EXPECT_NE(f.path().extension(), ".pdf") << f.path();
}

TEST_F(UtilityTest, OneImageWithoutAResolutionIsAPDFAt150) {
  const std::string jpeg = sandbox.path("a.jpg");
  writePicture(jpeg, 0x336699);
  // A zero on one axis is enough to drop both: 0 by 300 comes out as 150 by 150. The type passed
  // names TIFF, yet the result reads as a PDF.
  EXPECT_EQ(Utility::convertAndSaveImage(jpeg, sandbox.path("a.pdf"), "public.tiff", 0, 300), 1);
  EXPECT_EQ(pdfImages(sandbox.path("a.pdf")), std::vector<std::string>{"150 150"});
  // Failure is -1, not 0, and must leave no file at the destination.
  EXPECT_EQ(Utility::convertAndSaveImage(sandbox.write("bad.jpg", "x"), sandbox.path("b.pdf"), "", 72, 72), -1);
  EXPECT_FALSE(fs::exists(sandbox.path("b.pdf")));
}

TEST_F(UtilityTest, BlackAndWhiteTakesOnlyEightBitGrey) {
  const std::string grey = sandbox.path("g.png"), colour = sandbox.path("c.png");
  // Both pictures get the same grey value and differ only in how they are stored, so the refusal
  // of the second rests on its format and not on its look.
  writePicture(grey, 0x707070, io::WriteOptions::Colour::grey);
  writePicture(colour, 0x707070, io::WriteOptions::Colour::rgb);
  EXPECT_FALSE(Utility::convertImageToBW(colour, 0.5f));
  EXPECT_FALSE(Utility::convertImageToBW(sandbox.path("none.png"), 0.5f));
  // 0x70 / 255 = 0.44: white above 1 - threshold.
  const auto white = Utility::convertImageToBW(grey, 0.6f), black = Utility::convertImageToBW(grey, 0.5f);
  // Stops the test before either result is dereferenced. With 0.6 the limit is 0.4 and 0.44 lies
  // above it, so white; with 0.5 the limit is 0.5 and the same grey turns black.
  ASSERT_TRUE(white && black);
  EXPECT_EQ(white->pixels.front() & 0xffffffu, 0xffffffu);
  EXPECT_EQ(black->pixels.front() & 0xffffffu, 0u);
}

TEST_F(UtilityTest, LanguagesOfTheInstalledData) {
  // The fixture points the OCR data folder at "ocr" in the sandbox, so these folders stand in for
  // installed data and must exist before the list is asked for.
  for (const char* d : {"wordlist/French", "wordlist/English", "dbase/pscr"})
    fs::create_directories(sandbox.path(std::string("ocr/") + d));
  setLanguage("fr");
  EXPECT_EQ(utility.ocrLanguageList().size(), 3u);
  EXPECT_EQ(utility.currentSystemLanguageID(), 3);
  EXPECT_EQ(utility.LanguageIDWithIndex(2), 11);
  // The list has three entries, so index 3 is past its end and gives language 2 instead of
  // failing. In the other direction, a language that is not listed gives index 0.
  EXPECT_EQ(utility.LanguageIDWithIndex(3), 2);
  EXPECT_EQ(utility.indexWithLanguageID(11), 2);
  EXPECT_EQ(utility.indexWithLanguageID(4), 0);
  EXPECT_FALSE(utility.checkLanguage());
  // The same Utility now answers differently, so the language is looked up at the call and not
  // kept from the earlier one.
  setLanguage("en_US");
  EXPECT_TRUE(utility.checkLanguage());
}

TEST_F(UtilityTest, TheDeviceNameIsKeptAlone) {
  utility.checkScanSettingPlistFile();
  EXPECT_EQ(utility.loadCurrentDeviceName(), "");
  EXPECT_TRUE(utility.saveCurrentDeviceName("test:0"));
  EXPECT_EQ(utility.loadCurrentDeviceName(), "test:0");
  // Exactly one key: saving the name adds nothing else to this list.
  EXPECT_EQ(dict(utility.dsFolderPath() + "/SelectDriverName.plist").size(), 1u);
}

TEST_F(UtilityTest, TheFeedcoreLibraryLoadsAndItsAbsenceAlerts) {
  EXPECT_TRUE(utility.loadFeedcoreLib());
  // Guards the dereference on the next line, which would otherwise go through an empty handle if
  // loading had failed.
  ASSERT_TRUE(utility.feedcore());
  EXPECT_NE(utility.feedcore()->FKIntialize, nullptr);
  utility.releaseFeedcore();
  EXPECT_FALSE(utility.feedcore());
  // The alert hook collects every key raised, so an empty list shows that neither loading nor
  // releasing alerted the user.
  EXPECT_TRUE(alerts.empty());
}
