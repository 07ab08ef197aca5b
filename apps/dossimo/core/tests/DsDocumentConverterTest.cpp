// Save As rules and conversions, multi-page TIFF merge and single-page splits.
#include "apps/dossimo/core/DsDocumentConverter.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"
#include "platform/pdf/tests/TextPdf.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace io = suite::imageio;
using suite::pdf::test::textPdf;

namespace {

class DsDocumentConverterTest : public suite::test::SandboxTest {
 protected:
  std::string picture(const std::string& name, int pages = 1, int w = 30, int h = 20) {
    std::vector<io::Bitmap> images;
    // The fill changes by one per page, from 0xff204060 on page 0 to 0xff204062 on page 2, so no
    // two pages hold the same pixels.
    for (int i = 0; i < pages; ++i)
      images.push_back({w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0xff204060u + i)});
    const std::string path = sandbox.path(name);
    // Names such as in/two.tif lie in a folder that need not exist yet, and the write below
    // expects it.
    suite::files::makeFolders(suite::files::parentPath(path));
    EXPECT_TRUE(io::writeImages(path, images));
    return path;
  }
  bool present(const std::string& rel) { return ::access(sandbox.path(rel).c_str(), F_OK) == 0; }
};

TEST_F(DsDocumentConverterTest, CategoriesDecideTheFormatsOffered) {
  struct Case {
    const char* path;
    int category;
    std::vector<std::string> offered;
  };
  const auto& t = DsDocumentConverter::formatTitles();
  // Fatal on purpose: with a shorter list, the step to begin() + 12 below could run past the end.
  ASSERT_EQ(t.size(), 19u);
  const std::vector<std::string> images(t.begin(), t.begin() + 12);
  std::vector<std::string> pdf = images;
  pdf.push_back("TXT");
  // The test creates none of these files, so the category must come from the extension alone, in
  // upper or lower case. Category 0 means not convertible, which holds for docx even though Word
  // formats are offered as targets.
  const Case cases[] = {
      {"/a/x.PCT", 1, images},
      {"/a/x.giff", 1, images},
      {"/a/x.Pdf", 2, pdf},
      {"/a/x.txt", 3, {"PDF", "TXT"}},
      {"/a/x.htm", 4, {"PDF", "Rich Text Format(RTF)", "HTML", "Word Format", "Word XML Format"}},
      {"/a/x.rtfd", 5, {"PDF", "Rich Text With Graphics Format(RTFD)", "Web Archive"}},
      {"/a/x.docx", 0, {}},
      {"/a/noext", 0, {}},
  };
  for (const Case& c : cases) {
    DsDocumentConverter converter;
    EXPECT_EQ(converter.fileCategoryWithPath(c.path), c.category) << c.path;
    EXPECT_EQ(converter.fileCategory(), c.category);
    // No converter is made for category 0, so the empty lists in the last two cases are never
    // compared.
    auto made = DsDocumentConverter::initWithPath(c.path);
    EXPECT_EQ(made != nullptr, c.category != 0) << c.path;
    if (made) {
      EXPECT_EQ(made->supportedFormats(), c.offered) << c.path;
    }
  }
  EXPECT_EQ(DsDocumentConverter().fileCategoryWithPath(""), 0);
}

TEST_F(DsDocumentConverterTest, TitlesExtensionsAndImageTypes) {
  DsDocumentConverter c;
  EXPECT_EQ(c.transferFileTypeFromMenu("JPEG"), ".jpg");
  EXPECT_EQ(c.transferFileTypeFromMenu("Multi-TIFF"), ".tiff");
  EXPECT_EQ(c.transferFileTypeFromMenu("Web Archive"), ".webarchive");
  EXPECT_FALSE(c.transferFileTypeFromMenu("jpeg"));
  EXPECT_EQ(c.transferExtToMenuTitle("TIF"), "TIFF");
  EXPECT_EQ(c.transferExtToMenuTitle("htm"), "HTML");
  EXPECT_FALSE(c.transferExtToMenuTitle("jpeg"));
  // A pct file is accepted as a source, yet there is no title to save it under.
  EXPECT_FALSE(c.transferExtToMenuTitle("pct"));
  EXPECT_EQ(c.savedExtensionType(5), "com.adobe.pdf");
  EXPECT_EQ(c.savedExtensionType(12), "public.jpeg");
  // The order of these calls matters, as the converter remembers the need for a quality value.
  // Types 5 and 12 leave it off, even though 12 is JPEG, so the 0.3 passed next is dropped; type 7
  // turns it on.
  EXPECT_FALSE(c.isNeedQualityValue());
  EXPECT_FALSE(c.saveMetaAndOpts(DsSize{72, 72}, 0.3f).quality);
  EXPECT_EQ(c.savedExtensionType(7), "public.jpeg-2000");
  EXPECT_TRUE(c.isNeedQualityValue());
  // Once set, the quality is written for every later save.
  EXPECT_EQ(c.savedExtensionType(4), "public.png");
  EXPECT_EQ(c.saveMetaAndOpts(DsSize{72, 72}, 0.3f).quality, 0.3f);
}

TEST_F(DsDocumentConverterTest, SaveAsWritesAPageOrTheWholeFileAndReportsFailures) {
  const auto pdf = sandbox.write("in/doc.pdf", textPdf({"First", "Second"}));
  DsDocumentConverter c;
  // Pages count from 0, so 1 selects "Second". The next number follows the file categories: 2 for
  // a PDF, 1 for an image.
  DsConversionRequest page{pdf, 1, 2, 0.5f};
  ASSERT_EQ(c.convertFileToSave(page, sandbox.path("p.pdf"), "PDF", DsSize{0, 0}), 1);
  auto one = suite::pdf::Document::open(sandbox.path("p.pdf"));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->pageCount(), 1);
  EXPECT_NE(one->pageText(0)->find("Second"), std::string::npos);
  ASSERT_EQ(c.convertFileToSave(page, sandbox.path("p.txt"), "TXT", DsSize{0, 0}), 1);
  EXPECT_NE(suite::test::readAll(sandbox.path("p.txt")).find("Second"), std::string::npos);
  ASSERT_EQ(c.convertFileToSave(page, sandbox.path("p.png"), "PNG", DsSize{0, 300}), 1);
  auto props = io::ImageSource::open(sandbox.path("p.png"))->properties(0);
  EXPECT_EQ(props->pixelWidth, 300);  // one pixel per point
  EXPECT_NEAR(props->dpiWidth.value_or(0), 150, 0.5);

  // Page 2 of a three-image TIFF, and a whole image file.
  const auto tif = picture("in/three.tif", 3);
  ASSERT_EQ(c.convertFileToSave({tif, 2, 1, 0.5f}, sandbox.path("t.bmp"), "BMP", DsSize{72, 72}), 1);
  EXPECT_EQ(io::ImageSource::open(sandbox.path("t.bmp"))->format(), "BMP");
  // Page -1 asks for the file as a whole instead of one of its images.
  ASSERT_EQ(c.convertFileToSave({tif, -1, 1, 0.5f}, sandbox.path("w.jpg"), "JPEG", DsSize{72, 72}), 1);
  EXPECT_EQ(io::ImageSource::open(sandbox.path("w.jpg"))->format(), "JPEG");

  // Failures: no such page, no such file, a folder that does not exist.
  EXPECT_EQ(c.convertFileToSave({tif, 5, 1, 0.5f}, sandbox.path("f1.bmp"), "BMP", DsSize{72, 72}), -1);
  EXPECT_EQ(c.convertFileToSave({pdf, 9, 2, 0.5f}, sandbox.path("f2.pdf"), "PDF", DsSize{72, 72}), -1);
  EXPECT_EQ(c.convertFileToSave({pdf, 9, 2, 0.5f}, sandbox.path("f3.txt"), "TXT", DsSize{72, 72}), -1);
  EXPECT_EQ(c.convertFileToSave({sandbox.path("in/none.png"), -1, 1, 0}, sandbox.path("f4.png"), "PNG", {}), -1);
  EXPECT_EQ(c.convertFileToSave({tif, -1, 1, 0}, sandbox.path("no/dir/f5.png"), "PNG", {}), -1);
  // A failed conversion must leave no file behind. f5.png is not listed, since its folder does not
  // exist.
  for (const char* f : {"f1.bmp", "f2.pdf", "f3.txt", "f4.png"}) EXPECT_FALSE(present(f)) << f;
}

TEST_F(DsDocumentConverterTest, ThreePagePdfSplitsIntoNumberedTiffFiles) {
  const auto pdf = sandbox.write("in/three.pdf", textPdf({"A", "B", "C"}));
  DsDocumentConverter c;
  // The first page takes the given name itself; numbers start with the second page.
  auto names = c.spliteSelectedFileToTIFF(pdf, sandbox.path("x.tiff"));
  ASSERT_TRUE(names);
  EXPECT_EQ(*names, (std::vector<std::string>{sandbox.path("x.tiff"), sandbox.path("x_1.tiff"), sandbox.path("x_2.tiff")}));
  for (const auto& n : *names) EXPECT_EQ(io::ImageSource::open(n)->format(), "TIFF");
  // The destination taken: page 0 goes to x_0, the next pages go on from there.
  auto again = c.splitPDFToTiff(pdf, sandbox.path("x.tiff"));
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, (std::vector<std::string>{sandbox.path("x_0.tiff"), sandbox.path("x_3.tiff"), sandbox.path("x_4.tiff")}));
  // A file that is neither PDF nor TIFF gives an empty list, which is not the same as the missing
  // list of a failed split.
  EXPECT_EQ(c.spliteSelectedFileToTIFF(sandbox.write("a.png", "x"), sandbox.path("y.tiff")), std::vector<std::string>{});
}

TEST_F(DsDocumentConverterTest, MultiPageTiffMergesAndSplits) {
  DsDocumentConverter c;
  const auto two = picture("in/two.tif", 2);
  const auto one = picture("in/one.png");
  // Two images are enough and the PDF between them does no harm; with the PDF and just one image
  // there is nothing to merge.
  EXPECT_TRUE(c.canMergeToMultiTIFF({two, sandbox.path("x.pdf"), one}));
  EXPECT_FALSE(c.canMergeToMultiTIFF({two, sandbox.path("x.pdf")}));
  ASSERT_EQ(c.mergeToMutiTiffImage({two, one}, sandbox.path("all.tif")), 1);
  // Every page of each source is taken: two from the TIFF and one from the PNG.
  EXPECT_EQ(io::ImageSource::open(sandbox.path("all.tif"))->count(), 3);
  EXPECT_EQ(c.mergeToMutiTiffImage({}, sandbox.path("none.tif")), -1);

  auto names = c.spliteSelectedFileToTIFF(sandbox.path("all.tif"), sandbox.path("s.tif"));
  ASSERT_TRUE(names);
  EXPECT_EQ(names->size(), 3u);
  EXPECT_EQ(names->back(), sandbox.path("s_2.tif"));
  // A TIFF with one image has nothing to split, so the list is empty but present.
  EXPECT_EQ(c.splitMultiTiffToTiff(picture("in/single.tif"), sandbox.path("z.tif")), std::vector<std::string>{});
  // A page that cannot be written ends the split with nothing.
  EXPECT_FALSE(c.splitMultiTiffToTiff(two, sandbox.path("no/dir/z.tif")));
}

TEST_F(DsDocumentConverterTest, MergeListsAndExtensions) {
  DsDocumentConverter c;
  // Files are sorted by extension only and need not exist. The rtf can go into a PDF but not into
  // a TIFF, so it lands in different lists.
  c.determineFilesForMergeToPDF({"/a/x.jpg", "/a/y.zip", "/a/z.rtf"});
  c.determineFilesForMergeToTiff({"/a/x.jpg", "/a/z.rtf"});
  EXPECT_EQ(c.canMergeToPDFFileList(), (std::vector<std::string>{"/a/x.jpg", "/a/z.rtf"}));
  EXPECT_EQ(c.notCanMergeToPDFFileList(), std::vector<std::string>{"/a/y.zip"});
  EXPECT_EQ(c.canMergeToTiffFileList(), std::vector<std::string>{"/a/x.jpg"});
  EXPECT_EQ(c.notCanMergeToTiffFileList(), std::vector<std::string>{"/a/z.rtf"});
  EXPECT_EQ(c.extensionsString({"/a/a.tif", "/a/b.tiff"}), "tif,tiff");
  // The order of the files changes the result: once "tiff" is in the text, "tif" is found inside
  // it and not added, while "tif" first does not hold back "tiff".
  EXPECT_EQ(c.extensionsString({"/a/a.tiff", "/a/b.tif"}), "tiff");
  EXPECT_EQ(c.extensionsString({"/a/a.TIFF"}), "TIFF");
  // A file without an extension adds neither text nor a comma.
  EXPECT_EQ(c.extensionsString({"/a/noext", "/a/b.pdf"}), "pdf");
  EXPECT_EQ(c.currentVolumesPath(), "/");
}

}  // namespace
