// The viewer's toolbox on real files: pictures in every type with their
// resolution, multi-page TIFF rewrites that never lose the file, thumbnails,
// names, dates, languages, space, results in the database and comments.
#include "apps/vistrel/core/VtUtility.h"
#include "apps/vistrel/db/VtDBManager.h"
#include "libs/zelcore/ZelCore.h"
#include "platform/files/Comments.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/imageio/tests/TurnedPhoto.h"
#include "platform/pdf/PDF.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace imageio = suite::imageio;
using suite::test::Sandbox;

// A picture of one colour with a mark in its top left corner, so pages and
// turns tell apart.
imageio::Bitmap picture(int width, int height, std::uint32_t colour) {
  // The pixels are one row after another from the top, each packed as alpha, red, green, blue. The
  // cast to size_t comes before the multiplication, so the product is not formed in int.
  imageio::Bitmap b{width, height, std::vector<std::uint32_t>(std::size_t(width) * height, colour)};
  // The mark spans a quarter of each side by whole-number division: 40 x 30 gives a black block of
  // 10 x 7. The bottom right corner always keeps the page's colour.
  for (int y = 0; y < height / 4; ++y)
    for (int x = 0; x < width / 4; ++x) b.pixels[std::size_t(y) * width + x] = 0xFF000000;
  return b;
}

// A file that cannot be opened gives an empty list, so callers assert the size before they index
// it. Each page the source counts is taken to decode.
std::vector<imageio::Bitmap> pagesOf(const std::string& path) {
  std::vector<imageio::Bitmap> pages;
  auto source = imageio::ImageSource::open(path);
  if (!source) return pages;
  for (int i = 0; i < source->count(); ++i) pages.push_back(*source->image(i));
  return pages;
}

// Directory order is unspecified, so the names are sorted before they are compared. Dot files are
// listed too, which is how a temporary file left behind would show up.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The imaging library runs while the program does.
class VtUtilityTest : public suite::test::SandboxTest {
 protected:
  // This runs before each test body, and a failed start skips the body altogether. TearDown
  // balances it, so no test inherits the library's state from the one before.
  void SetUp() override { ASSERT_EQ(qxZelInit(nullptr), 0); }
  void TearDown() override { qxZelTerm(); }
};

// One opaque colour for each page; the index into this table is the page's place in the files
// written below.
const std::uint32_t kColours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};

// The file gets a folder of its own, so that namesIn on "work" shows exactly what a rewrite left
// there. The write is checked with EXPECT because ASSERT cannot be used in a function that returns
// a value.
std::string fourPageTiff(const Sandbox& sandbox) {
  std::vector<imageio::Bitmap> pages;
  for (std::uint32_t c : kColours) pages.push_back(picture(40, 30, c));
  std::filesystem::create_directories(sandbox.path("work"));
  const std::string path = sandbox.path("work/four.tiff");
  imageio::WriteOptions options;
  options.format = "TIFF";
  EXPECT_TRUE(imageio::writeImages(path, pages, options));
  return path;
}

// The type number alone picks the format here. The last row shows the fallback: 42 is no known
// type and the name has no extension, and the result is a JPEG.
TEST_F(VtUtilityTest, PicturesAreWrittenInTheTypeOfTheirIndexWithTheirResolution) {
  const imageio::Bitmap image = picture(64, 48, 0xFF3366CC);
  const struct {
    int type;
    const char* name;
    const char* format;
    bool keepsResolution;
  } cases[] = {
      {0, "a.jpg", "JPEG", true},   {1, "a.tiff", "TIFF", true}, {3, "a.bmp", "BMP", true},
      {4, "a.png", "PNG", true},    {6, "a.gif", "GIF", false},  {7, "a.jp2", "JP2", false},
      {8, "a.exr", "EXR", false},   {9, "a.tga", "TGA", false},  {10, "a.sgi", "SGI", false},
      {11, "a.psd", "PSD", true},   {42, "other", "JPEG", true},
  };
  VtUtility utility;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = sandbox.path(c.name);
    ASSERT_EQ(utility.convertAndSaveImage(&image, nullptr, path, c.type, 300.0f), 1);
    auto source = imageio::ImageSource::open(path);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->format(), c.format);
    auto properties = source->properties(0);
    ASSERT_TRUE(properties.has_value());
    EXPECT_EQ(properties->pixelWidth, 64);
    // The other formats are checked for their type and width only; no resolution is expected back
    // from them.
    if (c.keepsResolution) {
      ASSERT_TRUE(properties->dpiWidth.has_value());
      // The half-dot tolerance is for formats that store whole pixels per metre, such as PNG: 300
      // dpi is 11811.02 per metre, is kept as 11811 and reads back as 299.9995.
      EXPECT_NEAR(*properties->dpiWidth, 300.0, 0.5);
    }
  }
  // Type 5 of the picture variant is PDF; the bitmap is used when no image is given.
  ASSERT_EQ(utility.convertAndSaveImage(nullptr, &image, sandbox.path("p.pdf"), 5, 72.0f), 1);
  EXPECT_EQ(suite::test::readAll(sandbox.path("p.pdf")).substr(0, 5), "%PDF-");
  // With neither picture given there is nothing to write: the answer is -1 and no file may be
  // created on the way to it.
  EXPECT_EQ(utility.convertAndSaveImage(nullptr, nullptr, sandbox.path("none.jpg"), 0, 72.0f), -1);
  EXPECT_FALSE(fs::exists(sandbox.path("none.jpg")));
}

// This overload takes a source path and numbers its types differently: 5 is GIF here but PDF for
// the bitmap overload, 6 is TIFF here but GIF there, and PDF is 12. A number carried from one
// overload to the other still answers 1 but writes another format.
TEST_F(VtUtilityTest, TheFileConversionNumbersItsTypesItsOwnWay) {
  const std::string source = sandbox.path("in.png");
  ASSERT_TRUE(imageio::writeImage(source, picture(32, 32, 0xFF00AA00)));
  VtUtility utility;
  const struct {
    int type;
    const char* format;
  } cases[] = {{5, "GIF"}, {1, "TIFF"}, {6, "TIFF"}, {4, "PNG"}, {11, "PSD"}, {0, "JPEG"}, {99, "JPEG"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // The output names have no extension, so the format found afterwards can only come from the
    // type number.
    const std::string out = sandbox.path("out" + std::to_string(c.type));
    // A resolution of zero in both directions is accepted for these types; the call still answers
    // 1.
    ASSERT_EQ(utility.convertAndSaveImage(source, out, c.type, {0.0f, 0.0f}), 1);
    auto written = imageio::ImageSource::open(out);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->format(), c.format);
  }
  ASSERT_EQ(utility.convertAndSaveImage(source, sandbox.path("out.pdf"), 12, {150.0f, 150.0f}), 1);
  auto pdf = suite::pdf::Document::open(sandbox.path("out.pdf"));
  ASSERT_NE(pdf, nullptr);
  // The resolution sets the page size: 32 pixels at 150 dpi are 32 * 72 / 150 = 15.36 points.
  EXPECT_NEAR(pdf->pageSize(0)->width, 32 * 72.0 / 150.0, 0.1);
  // A damaged or missing source writes nothing.
  const std::string damaged = sandbox.write("damaged.png", "\x89PNG\r\n\x1a\n broken");
  // The damaged source begins with a proper PNG signature, so looking at the first bytes is not
  // enough to refuse it; the decoding has to fail.
  EXPECT_EQ(utility.convertAndSaveImage(damaged, sandbox.path("d.jpg"), 0, {72.0f, 72.0f}), -1);
  EXPECT_EQ(utility.convertAndSaveImage(sandbox.path("absent.png"), sandbox.path("e.jpg"), 0, {72.0f, 72.0f}), -1);
  EXPECT_FALSE(fs::exists(sandbox.path("d.jpg")));
  EXPECT_FALSE(fs::exists(sandbox.path("e.jpg")));
}

TEST_F(VtUtilityTest, AMultiPageTiffIsReorderedAndAPageReplaced) {
  const std::string path = fourPageTiff(sandbox);
  const auto before = pagesOf(path);
  ASSERT_EQ(before.size(), 4u);
  ::chmod(path.c_str(), 0640);
  VtUtility utility;
  // The list swaps the first two pages and leaves the last two alone. A swap is its own inverse,
  // so it reads the same as a list of sources or of destinations.
  ASSERT_EQ(utility.changeMultiTiffOrder(path, 200.0f, {1, 0, 2, 3}), 1);
  const auto after = pagesOf(path);
  ASSERT_EQ(after.size(), 4u);
  EXPECT_EQ(after[0].pixels, before[1].pixels);
  EXPECT_EQ(after[1].pixels, before[0].pixels);
  EXPECT_EQ(after[2].pixels, before[2].pixels);
  EXPECT_EQ(after[3].pixels, before[3].pixels);
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The rewrite must carry over the permissions set above. The mask drops the file type bits of
  // st_mode, and 0640 differs from the 0644 a new file usually gets.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Any working file the rewrite made beside the original has to be gone once the call returns.
  EXPECT_EQ(namesIn(sandbox.path("work")), std::vector<std::string>{"four.tiff"});

  const imageio::Bitmap replacement = picture(40, 30, 0xFF808080);
  // Pages count from 0, so 2 replaces the third page. The fourth must come through this second
  // rewrite with its pixels unchanged.
  ASSERT_EQ(utility.saveMultiTiffImage(replacement, path, 200.0f, 2), 1);
  const auto replaced = pagesOf(path);
  ASSERT_EQ(replaced.size(), 4u);
  EXPECT_EQ(replaced[2].pixels, replacement.pixels);
  EXPECT_EQ(replaced[3].pixels, before[3].pixels);

  // Orders that do not name every page once, and pages outside the file.
  const std::string bytes = suite::test::readAll(path);
  // Each order breaks the rule in its own way for a four-page file: one page short, an index past
  // 3, a negative index, and no pages at all.
  for (const std::vector<int>& order : std::vector<std::vector<int>>{{0, 1, 2}, {0, 1, 2, 4}, {-1, 0, 1, 2}, {}})
    EXPECT_EQ(utility.changeMultiTiffOrder(path, 200.0f, order), -1);
  // The last valid index is 3, so 4 is the first one outside the file.
  EXPECT_EQ(utility.saveMultiTiffImage(replacement, path, 200.0f, 4), -1);
  EXPECT_EQ(suite::test::readAll(path), bytes);
  EXPECT_EQ(utility.changeMultiTiffOrder(sandbox.path("absent.tiff"), 200.0f, {0}), -1);
  // The length is given because the header holds a zero byte: built from the literal alone, the
  // string would stop after "II*". The 11 bytes are a TIFF signature with nonsense behind it.
  const std::string damaged = sandbox.write("damaged.tiff", std::string("II*\0 broken", 11));
  EXPECT_EQ(utility.changeMultiTiffOrder(damaged, 200.0f, {0}), -1);
  EXPECT_EQ(suite::test::readAll(damaged), std::string("II*\0 broken", 11));
}

TEST_F(VtUtilityTest, AReorderThatCannotBeWrittenLeavesTheFileByteForByte) {
  const std::string path = fourPageTiff(sandbox);
  const std::string bytes = suite::test::readAll(path);
  // A child whose files may grow to only a few bytes: every write of the new
  // file fails part way (EFBIG), as on a full disk.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // itself fails with EFBIG, and the error handling under test gets to run.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{512, 512};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The child reports through its exit code, 0 when the call answered -1. It leaves by _exit so
    // that no fixture clean-up or test reporting runs a second time in the copy.
    const int result = VtUtility().changeMultiTiffOrder(path, 200.0f, {1, 0, 2, 3});
    ::_exit(result == -1 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code means something only after a normal exit; a child ended by a signal stops the
  // test here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write must answer -1";
  EXPECT_EQ(suite::test::readAll(path), bytes);
  EXPECT_EQ(namesIn(sandbox.path("work")), std::vector<std::string>{"four.tiff"}) << "nothing hidden is left";
}

// A phone photo the camera stored turned (orientation 6) converts, and has a
// page taken out, the way round it shows.
TEST_F(VtUtilityTest, ATurnedPhotoConvertsUpright) {
  using namespace suite::imageio::test;
  const std::string jpeg = writeTurnedPhoto(sandbox.path("in/phone.jpg"));
  const std::string tiff = writeTurnedPhoto(sandbox.path("in/phone.tif"), 2);
  ASSERT_FALSE(jpeg.empty());
  ASSERT_FALSE(tiff.empty());
  VtUtility utility;
  const struct {
    int type;
    const char* name;
  } cases[] = {{4, "PNG"}, {1, "TIFF"}, {0, "JPEG"}, {5, "GIF"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = sandbox.path(std::string("out.") + c.name);
    ASSERT_EQ(utility.convertAndSaveImage(jpeg, out, c.type, {72.0f, 72.0f}), 1);
    EXPECT_TRUE(fileShowsPhotoUpright(out));
  }
  // Index 1 is the second page, so the orientation must be followed beyond the first page of a
  // file as well.
  EXPECT_TRUE(fileShowsPhotoUpright(utility.imagePage(tiff, 1)));
}

TEST_F(VtUtilityTest, APageIsTakenOutIntoTheTemporaryFolder) {
  const std::string path = fourPageTiff(sandbox);
  VtUtility utility;
  const std::string first = utility.imagePage(path, 2);
  // Both pages are taken before anything is checked. The second call finds four.tiff already in
  // the temporary folder and so gets the next free name, four-1.tiff.
  const std::string second = utility.imagePage(path, 3);
  // The name comes from the source file, not from the page number. These exact names need a
  // temporary folder that holds no four.tiff beforehand.
  EXPECT_EQ(first, VtUtility::vistrelTempFolder() + "/four.tiff");
  EXPECT_EQ(second, VtUtility::vistrelTempFolder() + "/four-1.tiff");
  const auto pages = pagesOf(first);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].pixels, pagesOf(path)[2].pixels);
  // fourPageTiff sets no resolution of its own, yet the page taken out states 200 dpi.
  EXPECT_NEAR(*imageio::ImageSource::open(first)->properties(0)->dpiWidth, 200.0, 0.5);
  // A page the file lacks: the planned path, and nothing there.
  const std::string missing = utility.imagePage(path, 9);
  // The path alone does not prove that a page was written, so a caller has to look whether the
  // file exists. The suffix is -2 because the two earlier pages are still there.
  EXPECT_EQ(missing, VtUtility::vistrelTempFolder() + "/four-2.tiff");
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(VtUtilityTest, ThumbnailsPerPageOrTheFirstOnlyAndIconsForTextAndEmptyFiles) {
  std::vector<imageio::Bitmap> pages;
  for (int i = 0; i < 3; ++i) pages.push_back(picture(300, 200, kColours[i]));
  const std::string tiff = sandbox.path("three.tif");
  imageio::WriteOptions asTiff;
  asTiff.format = "TIFF";
  ASSERT_TRUE(imageio::writeImages(tiff, pages, asTiff));
  // The capital extension shows that text files are recognised in either case.
  const std::string rtf = sandbox.write("note.RTF", "{\\rtf1 words}");
  VtUtility utility;
  const auto all = utility.createThumbnailAtPath(tiff, {64, 64}, false);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].width, 64);
  // The page is fitted into the box with its proportions kept: 300 x 200 scaled to 64 wide is
  // 42.67 high, rounded to 43.
  EXPECT_EQ(all[0].height, 43);
  // The last pixel is far from the black corner mark, so it shows the page's plain colour and
  // proves that the thumbnails come in page order.
  EXPECT_EQ(all[1].pixels[all[1].pixels.size() - 1], kColours[1]);
  EXPECT_EQ(utility.createThumbnailAtPath(tiff, {64, 64}, true).size(), 1u);
  const auto icon = utility.createThumbnailAtPath(rtf, {64, 64}, false);
  ASSERT_EQ(icon.size(), 1u);
  // Icons do not follow the requested 64 x 64: the text icon is 512 square and the PDF icon below
  // is 56 wide. Callers must use the size of the bitmap they get.
  EXPECT_EQ(icon[0].width, 512);
  EXPECT_EQ(icon[0].height, 512);
  // A PDF with no page it can draw: one small icon. A damaged picture: its icon.
  const std::string pdf = sandbox.write("empty.pdf", "%PDF-1.4 nothing");
  const auto pdfIcon = utility.createThumbnailAtPath(pdf, {64, 64}, false);
  ASSERT_EQ(pdfIcon.size(), 1u);
  EXPECT_EQ(pdfIcon[0].width, 56);
  const auto damaged = utility.createThumbnailAtPath(sandbox.write("x.jpg", "not a picture"), {64, 64}, false);
  ASSERT_EQ(damaged.size(), 1u);
  EXPECT_EQ(damaged[0].width, 64);
}

TEST_F(VtUtilityTest, NamesDatesRectanglesAndPaths) {
  VtUtility utility;
  sandbox.write("a/b.jpg", "1");
  sandbox.write("a/b-1.jpg", "2");
  sandbox.write("a/c", "3");
  // The numbers are tried from 1 until a name is free: b.jpg and b-1.jpg exist, so b-2.jpg is
  // given. A path that is not taken comes back unchanged.
  EXPECT_EQ(utility.uniqueName(sandbox.path("a/b.jpg")), sandbox.path("a/b-2.jpg"));
  EXPECT_EQ(utility.uniqueName(sandbox.path("a/c")), sandbox.path("a/c-1."));
  EXPECT_EQ(utility.uniqueName(sandbox.path("a/new.png")), sandbox.path("a/new.png"));

  const std::string stamped = utility.timeAndDateStrings("on %d at %T, %D");
  // The two dates take 10 characters each and the time 8, so in the result the first date starts
  // at 3, " at " at 13, the time at 17 and the second date at 27.
  ASSERT_EQ(stamped.size(), std::string("on  at , ").size() + 10 + 8 + 10);
  EXPECT_EQ(stamped.substr(0, 3), "on ");
  EXPECT_EQ(stamped[3 + 4], '-');
  EXPECT_EQ(stamped.substr(13, 4), " at ");
  EXPECT_EQ(stamped[17 + 2], ':');
  EXPECT_EQ(stamped.substr(27), stamped.substr(3, 10));
  // A percent sign that starts none of the known placeholders stays as it is.
  EXPECT_EQ(utility.timeAndDateStrings("no placeholders, 100% done"), "no placeholders, 100% done");

  // Every field is cut towards zero on its own: -2.7 becomes -2, not -3, and 3.99 becomes 3.
  EXPECT_EQ(utility.theCorrectRect({1.9, -2.7, 10.5, 3.99}), (VtRect{1, -2, 10, 3}));
  EXPECT_EQ(utility.absolutelyPath("/Volumes/Data/x.pdf"), "/Volumes/Data/x.pdf");
  EXPECT_EQ(utility.absolutelyPath("/home/a/b.jpg"), "/home/a/b.jpg");
  EXPECT_EQ(utility.currentVolumesPath(), "/");

  // This name passes although neither the file nor its folder exists, so for this extension the
  // name decides. The JPEG on the next line exists and is refused for what it holds.
  EXPECT_TRUE(utility.fileIsValide(sandbox.path("absent/notes.HTM")));
  EXPECT_FALSE(utility.fileIsValide(sandbox.write("x.jpg", "not a picture")));
  // None of these files exists: the answer comes from the extension alone, in any case.
  for (const char* yes : {"a.JPG", "b.tif", "c.Psd", "d.sgi", "e.TGA", "f.gif"})
    EXPECT_TRUE(utility.whetherTheFileShouldDoOCRProcess(yes)) << yes;
  for (const char* no : {"a.pdf", "b.rtf", "c.jp2", "d", "e.exr"})
    EXPECT_FALSE(utility.whetherTheFileShouldDoOCRProcess(no)) << no;
}

TEST_F(VtUtilityTest, SpaceIsTheFolderFileSystemsFreeRoomBeyondTheFilesAndFiveMegabytes) {
  VtUtility utility;
  const float free = utility.getDiskFreeSize(sandbox.root());
  ASSERT_GT(free, 0.0f);
  // 5242880 is 5 * 1024 * 1024. With no files to count, that reserve is all the free room has to
  // exceed.
  EXPECT_EQ(utility.compareSpaceSize({}, sandbox.root()), free > 5242880.0f);
  const std::string file = sandbox.write("f.bin", std::string(1000, 'x'));
  EXPECT_EQ(utility.getFileSize(file), 1000.0f);
  // A missing file counts as zero bytes, not as an error, so it adds nothing to the sum.
  EXPECT_EQ(utility.getFileSize(sandbox.path("absent")), 0.0f);
  // A folder not made yet counts the file system it would be made on.
  EXPECT_GT(utility.getDiskFreeSize(sandbox.path("not/yet")), 0.0f);
  // A sparse file larger than the free room leaves no room for it: twice as
  // large, as the other tests' files come and go on the same file system
  // between the measure and the comparison.
  const std::string big = sandbox.path("big");
  // truncate only sets the length and takes up hardly any blocks, so the test does not fill the
  // disk. It works because files are counted by their length.
  ASSERT_EQ(::truncate(sandbox.write("big", "").c_str(), 2 * static_cast<off_t>(free)), 0);
  EXPECT_FALSE(utility.compareSpaceSize({big, file}, sandbox.root()));
}

TEST_F(VtUtilityTest, LanguagesFollowTheInstalledDataAndThePreferredLanguage) {
  // The content of these two files is a mere "x"; it is their presence under the data folder that
  // makes the two languages appear.
  sandbox.write("glyphon/dbase/pjcr/dbsinfo.ini", "x");
  sandbox.write("glyphon/wordlist/English", "x");
  VtUtility utility;
  const auto list = utility.ocrLanguageList(sandbox.path("glyphon"));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], (VtOCRLanguage{"English", 2}));
  EXPECT_EQ(list[1].LanID, 9);
  const char* old = std::getenv("LANGUAGE");
  // Copied before setenv, which may invalidate the pointer getenv returned.
  const std::string saved = old ? old : "";
  ::setenv("LANGUAGE", "zh-Hans", 1);
  EXPECT_EQ(utility.currentSystemLanguageID(), 11);
  ::setenv("LANGUAGE", "fi", 1);
  // This language gets 2, the ID that English has in the list above.
  EXPECT_EQ(utility.currentSystemLanguageID(), 2);
  // A variable that was not set has to be removed again; setting it to an empty string would leave
  // a different environment for later tests.
  if (old) ::setenv("LANGUAGE", saved.c_str(), 1);
  else ::unsetenv("LANGUAGE");
}

TEST_F(VtUtilityTest, ResultsAreRecordedOncePerPageAndFoundOnlyWhileTheirFileExists) {
  const std::string settings = sandbox.path("settings");
  // The folder must exist before the database is opened in it.
  fs::create_directories(settings);
  VtDBManager db(settings, false);
  ASSERT_TRUE(db.available());
  const std::string source = sandbox.write("scan.jpg", "x");
  const std::string first = sandbox.write("r1.rtf", "{\\rtf1 a}");
  const std::string second = sandbox.write("r2.rtf", "{\\rtf1 b}");
  VtUtility utility(&db);
  EXPECT_FALSE(utility.searchOCRResultForFile(source, 0).has_value());
  utility.setOriginalFileAndOCRResultToDB(first, source, 0);
  EXPECT_EQ(utility.searchOCRResultForFile(source, 0), first);
  // A result belongs to a path and a page together, so page 1 of the same file still has none.
  EXPECT_FALSE(utility.searchOCRResultForFile(source, 1).has_value());
  const std::int32_t id = db.fileIDInObjectTable(source, 0);
  const std::string modified = db.fieldModifiedDate(id);
  // Only the shape is checked: 10 characters of date, 8 of time, 5 of zone and two blanks make 25.
  EXPECT_EQ(modified.size(), std::string("2026-01-02 03:04:05 +0000").size());
  utility.setOriginalFileAndOCRResultToDB(second, source, 0);
  // The ID has to survive a new result because other records refer to it; the window's tests look
  // up annotation records by this same file ID.
  EXPECT_EQ(db.fileIDInObjectTable(source, 0), id) << "the row is kept, only its result changes";
  EXPECT_EQ(utility.searchOCRResultForFile(source, 0), second);
  fs::remove(second);
  // The row still names the second result, but a lookup whose file has gone answers as if there
  // were none.
  EXPECT_FALSE(utility.searchOCRResultForFile(source, 0).has_value());
  EXPECT_FALSE(VtUtility().searchOCRResultForFile(source, 0).has_value()) << "no database, no result";
}

TEST_F(VtUtilityTest, CommentsTakeTheResultsTextOnOneLine) {
  const std::string source = sandbox.write("scan.png", "x");
  const std::string result = sandbox.write("r.txt", "first line\r\nsecond \"line\"\nthird\\");
  VtUtility utility;
  utility.writeSelectionOCRResultToSpotlightComments(result, source);
  // Each line break character becomes one blank, so the pair \r\n leaves two and a lone \n leaves
  // one. Quotes and backslashes arrive unchanged.
  EXPECT_EQ(suite::files::readComment(source), "first line  second \"line\" third\\");
  utility.setSpotlightComments(source, "plain");
  // A new comment replaces the earlier one; nothing is appended.
  EXPECT_EQ(suite::files::readComment(source), "plain");
  utility.setSpotlightComments(sandbox.path("absent"), "x");  // logged, nothing made
  EXPECT_FALSE(fs::exists(sandbox.path("absent")));
}

TEST_F(VtUtilityTest, TextIsWrittenAsItsExtensionSaysAndReplacesAReadOnlyFileInPlace) {
  const std::string target = sandbox.write("out/notes.TXT", "old");
  ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
  struct stat before{};
  ASSERT_EQ(::stat(target.c_str(), &before), 0);
  VtUtility utility;
  EXPECT_EQ(utility.convertTextToOtherTypeDoc(target, "new words", 0), 1);
  EXPECT_EQ(suite::test::readAll(target), "new words");
  struct stat after{};
  ASSERT_EQ(::stat(target.c_str(), &after), 0);
  // The new text must not loosen the file: it is as read-only afterwards as it was before.
  EXPECT_EQ(after.st_mode & 07777, 0444u);
  EXPECT_EQ(namesIn(sandbox.path("out")), std::vector<std::string>{"notes.TXT"});
  // An extension outside the table writes nothing.
  EXPECT_EQ(utility.convertTextToOtherTypeDoc(sandbox.path("out/x.htm"), "words", 0), -1);
  EXPECT_EQ(utility.convertTextToOtherTypeDoc(sandbox.path("out/x.pdf"), "words", 0), -1);
  EXPECT_EQ(namesIn(sandbox.path("out")), std::vector<std::string>{"notes.TXT"});
  // The plain functions of the safe replacement.
  const std::string temporary = getTempFileName(target);
  EXPECT_EQ(fs::path(temporary).parent_path(), fs::path(target).parent_path());
  EXPECT_EQ(fs::path(temporary).filename().string().front(), '.');
  sandbox.write("out/" + fs::path(temporary).filename().string(), "exchanged");
  // After the exchange the target holds the new content and the temporary name is gone, so the
  // caller has nothing to clear up.
  EXPECT_TRUE(exchangeFileContents(temporary, target));
  EXPECT_EQ(suite::test::readAll(target), "exchanged");
  EXPECT_EQ(namesIn(sandbox.path("out")), std::vector<std::string>{"notes.TXT"});
}

}  // namespace
