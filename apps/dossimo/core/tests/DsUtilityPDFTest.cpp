// PDF merge and split, one PDF per file, multi-page TIFF files.
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsUtility.h"
#include "apps/dossimo/core/tests/FakeOCRHelper.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"
#include "platform/pdf/tests/TextPdf.h"
#include "platform/plist/Plist.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace io = suite::imageio;
namespace plist = suite::plist;
using suite::pdf::test::textPdf;
using suite::test::runProgram;

namespace {

class DsUtilityPDFTest : public suite::test::SandboxTest {
 protected:
  DsUtility u;
  // Writes a test picture with the given number of pages and returns its full path. Page i adds i
  // to the colour, so the pages of 0x203040 become 0x203040, 0x203041 and 0x203042 and can be told
  // apart. The alpha byte is forced to opaque.
  std::string picture(const std::string& name, std::uint32_t rgb, int w = 40, int h = 20, int pages = 1) {
    std::vector<io::Bitmap> images;
    for (int i = 0; i < pages; ++i)
      images.push_back({w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0xff000000u | (rgb + i))});
    io::WriteOptions o;
    o.dpiWidth = 72;
    o.dpiHeight = 72;
    const std::string path = sandbox.path(name);
    ::mkdir(suite::files::parentPath(path).c_str(), 0755);
    // EXPECT is used because the ASSERT macros return without a value, which a function returning
    // a string does not allow.
    EXPECT_TRUE(io::writeImages(path, images, o));
    return path;
  }
  // The program's output is returned as it stands, with its line end, so callers compare with
  // "1\n" and not "1".
  std::string qpdfPages(const std::string& path) { return runProgram("/usr/bin/qpdf", {"--show-npages", path}).out; }
  // Gives one text per page, with white space cut from the end. A page without text gives an empty
  // string, so positions still match page numbers; a document that cannot be opened gives an empty
  // list.
  std::vector<std::string> texts(const std::string& path) {
    std::vector<std::string> out;
    auto doc = suite::pdf::Document::open(path);
    for (int i = 0; doc && i < doc->pageCount(); ++i) {
      std::string t = doc->pageText(i).value_or("");
      while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
      out.push_back(t);
    }
    return out;
  }
  // Lists a folder without names that begin with a dot. readdir promises no order, so the names
  // are sorted before they are compared. A folder that cannot be opened looks the same as an empty
  // one.
  std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Writes a preference file holding nothing but the OCRMatrix setting, replacing any earlier one.
  // Call it before the operation that should see the setting.
  void setRecognition(int ocrMatrix) {
    plist::Dict pdf;
    pdf.set("OCRMatrix", plist::Value(ocrMatrix));
    plist::Dict root;
    root.set("PDFOption", plist::Value(std::move(pdf)));
    const std::string file = DsEnvironment::defaultDsEnvironment().dsPreferenceSettingFile();
    suite::files::makeFolders(suite::files::parentPath(file));
    ASSERT_EQ(plist::writeFile(file, plist::Value(std::move(root))), 0);
  }
};

TEST_F(DsUtilityPDFTest, AFourPageSplitGivesOneNumberedFilePerPage) {
  const auto src = sandbox.write("in/four.PDF", textPdf({"One", "Two", "Three", "Four"}));
  ::mkdir(sandbox.path("out").c_str(), 0755);
  const auto written = u.spliteSelectedFileToPDF(src, sandbox.path("out/p.pdf"));
  // The first page takes the requested name itself and numbering starts with the second, so four
  // pages end at p_3.pdf. The source's upper-case extension must not stop it being taken as a PDF.
  const std::vector<std::string> want{sandbox.path("out/p.pdf"), sandbox.path("out/p_1.pdf"),
                                      sandbox.path("out/p_2.pdf"), sandbox.path("out/p_3.pdf")};
  ASSERT_EQ(written, want);
  const char* words[] = {"One", "Two", "Three", "Four"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(qpdfPages(want[i]), "1\n");
    EXPECT_EQ(texts(want[i]), std::vector<std::string>{words[i]});
  }
  // A source that is no readable PDF gives an empty list instead of a partial result.
  EXPECT_TRUE(u.spliteSelectedFileToPDF(sandbox.write("bad.pdf", "x"), sandbox.path("out/q.pdf")).empty());
}

TEST_F(DsUtilityPDFTest, AMultiPageTiffSplitsIntoOnePdfPerImage) {
  const auto src = picture("in/three.tif", 0x203040, 30, 15, 3);
  EXPECT_EQ(u.multiTiffCount(src), 3);
  // A missing file counts as zero images, not as an error value.
  EXPECT_EQ(u.multiTiffCount(sandbox.path("missing.tif")), 0);
  const auto written = u.spliteSelectedFileToPDF(src, sandbox.path("t.pdf"));
  ASSERT_EQ(written, (std::vector<std::string>{sandbox.path("t.pdf"), sandbox.path("t_1.pdf"), sandbox.path("t_2.pdf")}));
  auto doc = suite::pdf::Document::open(written[2]);
  ASSERT_TRUE(doc);
  // 30 pixels at 150 dpi make 14.4 points. The picture itself was stored at 72 dpi, which would
  // have given 30 points, so this also shows that the source's resolution is not used.
  EXPECT_NEAR(doc->pageSize(0)->width, 30 * 72.0 / 150, 0.01);  // written at 150 dpi
}

TEST_F(DsUtilityPDFTest, OnePdfPerFileNamesEachAfterThePrevious) {
  const std::vector<std::string> files{picture("in/a.png", 0x102030), sandbox.write("in/skip.pdf", textPdf({"x"})),
                                       picture("in/b.jpg", 0x405060), picture("in/c.tif", 0x708090)};
  ::mkdir(sandbox.path("out").c_str(), 0755);
  ASSERT_TRUE(u.convertFilesToPDF(files, sandbox.path("out/out.pdf"), 0, 1));
  // Each name is derived from the one before: out.pdf leads to out_1.pdf, and that to out_1_1.pdf,
  // not out_2.pdf. The PDF among the four inputs is skipped and uses up no name.
  EXPECT_EQ(entries(sandbox.path("out")), (std::vector<std::string>{"out.pdf", "out_1.pdf", "out_1_1.pdf"}));
  for (const char* name : {"out/out.pdf", "out/out_1.pdf", "out/out_1_1.pdf"})
    EXPECT_EQ(qpdfPages(sandbox.path(name)), "1\n") << name;
}

TEST_F(DsUtilityPDFTest, ASelectionBecomesOnePdfWithoutThePdfFilesAndLeavesNoWorkFiles) {
  const std::vector<std::string> files{picture("in/a.png", 0x102030), sandbox.write("in/c.pdf", textPdf({"C"})),
                                       sandbox.path("in/missing.png"), picture("in/b.tif", 0x405060, 40, 20, 1)};
  const std::string dest = sandbox.path("one.pdf");
  // The last argument chooses the form of the result: 0 gathers the pictures into one PDF, 1
  // writes one PDF per picture. Of the four inputs the PDF and the missing file are passed over,
  // which leaves two pages.
  ASSERT_TRUE(u.convertFilesToPDF(files, dest, 0, 0));
  EXPECT_EQ(qpdfPages(dest), "2\n");
  const auto temp = u.getTempFolder();
  ASSERT_TRUE(temp);
  EXPECT_TRUE(entries(*temp).empty());
  // Nothing to convert: nothing written.
  EXPECT_FALSE(u.convertFilesToPDF({sandbox.path("in/c.pdf")}, sandbox.path("none.pdf"), 0, 0));
  // A selection with only a PDF in it fails and must not leave an empty file at the destination.
  EXPECT_NE(::access(sandbox.path("none.pdf").c_str(), F_OK), 0);
}

TEST_F(DsUtilityPDFTest, MergingASelectionKeepsItsOrderAndReplacesTheOldFileOnlyWhenDone) {
  const std::vector<std::string> files{sandbox.write("in/a.pdf", textPdf({"Alpha", "Bravo"})),
                                       picture("in/b.png", 0x405060),
                                       sandbox.write("in/c.pdf", textPdf({"Charlie"}))};
  // A file already stands at the destination, so a successful merge has to replace it and may not
  // move to another name.
  const std::string dest = sandbox.write("merged.pdf", "old merge");
  const auto written = u.mergeSelectedFilesToPDF(dest, files);
  ASSERT_EQ(written, dest);
  EXPECT_EQ(qpdfPages(dest), "4\n");
  // The picture becomes a page without text, hence the empty third entry. Two pages, one picture
  // and one more page add up to the four counted above.
  EXPECT_EQ(texts(dest), (std::vector<std::string>{"Alpha", "Bravo", "", "Charlie"}));
  // The merge folder is gone.
  const auto mergeFolder = u.getMergePDFTempFolder();
  ASSERT_TRUE(mergeFolder);
  EXPECT_TRUE(entries(*mergeFolder).empty());

  // A merge whose first part cannot be opened writes nothing; the old file stays.
  const std::string kept = sandbox.write("kept.pdf", "keep me");
  // The second part is a good PDF, so this shows that one unreadable part stops the whole merge
  // and does not just drop out of it.
  EXPECT_FALSE(u.mergeSelectedFilesToPDF(kept, {sandbox.write("in/broken.pdf", "broken"), files[2]}));
  EXPECT_EQ(suite::test::readAll(kept), "keep me");
  // An empty list of parts is refused as well, before the existing file is touched.
  EXPECT_FALSE(u.mergeFilesToPDF(kept, {}));
  EXPECT_EQ(suite::test::readAll(kept), "keep me");
}

TEST_F(DsUtilityPDFTest, AMergeRemovesOnlyItsOwnWorkFolder) {
  const auto mergeFolder = u.getMergePDFTempFolder();
  ASSERT_TRUE(mergeFolder);
  const std::string rel = mergeFolder->substr(sandbox.root().size() + 1);
  // Stands for the work of another merge going on at the same time under the same parent folder.
  // Clearing the parent as a whole would destroy it.
  const std::string other = sandbox.write(rel + "/other-job/part.pdf", "another merge's part");
  const std::vector<std::string> files{sandbox.write("in/a.pdf", textPdf({"Alpha"})), picture("in/b.png", 0x102030)};
  const std::string dest = sandbox.path("merged.pdf");
  ASSERT_EQ(u.mergeSelectedFilesToPDF(dest, files), dest);
  EXPECT_EQ(qpdfPages(dest), "2\n");
  EXPECT_EQ(entries(*mergeFolder), std::vector<std::string>{"other-job"});
  EXPECT_EQ(suite::test::readAll(other), "another merge's part");

  // Parts the recognition delivered into a job's folder: merged, then that folder goes.
  const std::string delivered = sandbox.write(rel + "/merge-ocr/p.pdf", textPdf({"Delta"}));
  // The part already lies in a folder below the merge folder, so that folder counts as this job's
  // own and is removed once the part is merged. The neighbouring other-job folder must survive
  // this too.
  ASSERT_EQ(u.mergeFilesToPDF(sandbox.path("ocr.pdf"), {delivered}), sandbox.path("ocr.pdf"));
  EXPECT_EQ(entries(*mergeFolder), std::vector<std::string>{"other-job"});
}

TEST_F(DsUtilityPDFTest, AMergeBesideAnEntryThatCannotBeReplacedGoesToAFreeName) {
  const auto a = sandbox.write("in/a.pdf", textPdf({"Alpha"}));
  // A folder holding a file stands where the merge should go.
  sandbox.write("out/m.pdf/inside.txt", "stays");
  // A folder with content cannot be replaced by a file, so the merge takes the next free name,
  // m_1.pdf. The caller has to use the returned path, which may differ from the one it asked for.
  const auto written = u.mergeFilesToPDF(sandbox.path("out/m.pdf"), {a});
  ASSERT_EQ(written, sandbox.path("out/m_1.pdf"));
  EXPECT_EQ(qpdfPages(*written), "1\n");
  EXPECT_EQ(suite::test::readAll(sandbox.path("out/m.pdf/inside.txt")), "stays");
  // A folder that cannot be written at all gets nothing, and says so.
  EXPECT_FALSE(u.mergeFilesToPDF(sandbox.path("no/such/folder/m.pdf"), {a}));
}

TEST_F(DsUtilityPDFTest, WithRecognitionOnTheMergeIsHandedOverAndNothingIsWritten) {
  setRecognition(1);
  std::string toldDest;
  std::vector<std::string> toldFiles;
  std::string toldFolder;
  // The handler is kept statically, beyond any one DsUtility, and this one refers to local
  // variables. It must be cleared again before the test ends, or a later merge would write into
  // variables that no longer exist.
  DsUtility::setMergeRecognitionHandler(
      [&](const std::string& d, const std::vector<std::string>& f, const std::string& folder) {
        toldDest = d;
        toldFiles = f;
        toldFolder = folder;
      });
  const std::vector<std::string> files{sandbox.write("in/a.pdf", textPdf({"Alpha"}))};
  // The request goes to a stand-in: a real helper started here would outlive
  // the test (and this sandbox), holding its output open.
  suite::test::FakeOCRHelper helper;
  // No result here means that the merge was handed over, not necessarily that it failed. The
  // merged file would come later, from the helper.
  EXPECT_FALSE(u.mergeSelectedFilesToPDF(sandbox.path("m.pdf"), files));
  DsUtility::setMergeRecognitionHandler({});
  // The request is handled only while the helper's loop runs, so nothing is received until next()
  // is called.
  const auto request = helper.next();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->eventID, suite::events::fourCC("MERG"));
  ASSERT_TRUE(request->directObject());
  // Item 7 of the request carries the source paths, and it must hold them in the order of the
  // selection because that order decides the pages.
  EXPECT_EQ(request->directObject()->item(7)->textList(), files);
  EXPECT_NE(::access(sandbox.path("m.pdf").c_str(), F_OK), 0);
  EXPECT_EQ(toldDest, sandbox.path("m.pdf"));
  EXPECT_EQ(toldFiles, files);
  // The helper delivers into the merge's own folder, which the answer is matched by.
  EXPECT_TRUE(std::filesystem::is_directory(toldFolder)) << toldFolder;
}

TEST_F(DsUtilityPDFTest, PicturesMergeIntoOneMultiPageTiff) {
  const std::vector<std::string> files{picture("in/two.tif", 0x102030, 20, 10, 2), picture("in/one.png", 0x405060)};
  const std::string dest = sandbox.path("all.tif");
  // The call answers 1 on success and -1 on failure. Two images from the first file and one from
  // the second give the three counted below.
  ASSERT_EQ(u.saveAsMutiTiffImage(files, dest), 1);
  EXPECT_EQ(u.multiTiffCount(dest), 3);
  EXPECT_EQ(u.fileResolution(dest).width, 72);
  EXPECT_EQ(u.saveAsMutiTiffImage({}, dest), -1);
  const std::string other = sandbox.path("other.tif");
  // The first file is readable and the second is not. The whole call fails and leaves no file with
  // just the first file's images.
  EXPECT_EQ(u.saveAsMutiTiffImage({files[0], sandbox.write("in/junk.png", "junk")}, other), -1);
  EXPECT_NE(::access(other.c_str(), F_OK), 0);
}

}  // namespace
