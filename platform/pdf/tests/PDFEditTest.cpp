/*
 * Joins, splits and extracts PDF pages and writes pictures as pages inside a sandbox folder, then
 * reads the results back through pdf::Document and through the qpdf and pdfimages tools, so the
 * writer is not judged by its own code alone. Failures are brought about with bad input, folders
 * that cannot be written, a file size limit and a write hook. After a failure the tests look at
 * the error code, the old contents of the destination and the folder listing. The size limit and
 * the hook act beyond a single call, so both must be undone before the next ordinary write.
 */
#include "platform/files/Files.h"
#include "platform/pdf/PDF.h"
#include "platform/pdf/PDFDocuments.h"
#include "platform/pdf/PDFEdit.h"
#include "platform/pdf/tests/TextPdf.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <csignal>
#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>
#include <sys/stat.h>

namespace pdf = suite::pdf;
using suite::pdf::test::textPdf;
using suite::test::readAll;
using suite::test::runProgram;

namespace {

class PDFEditTest : public suite::test::SandboxTest {
 protected:
  // Gives one entry per page with trailing white space cut off. A page whose text cannot be read
  // becomes "?", which keeps the later entries at their page index; a document that does not open
  // gives an empty list.
  std::vector<std::string> texts(const std::string& path) {
    std::vector<std::string> out;
    auto doc = pdf::Document::open(path);
    if (!doc) return out;
    for (int i = 0; i < doc->pageCount(); ++i) {
      std::string t = doc->pageText(i).value_or("?");
      while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
      out.push_back(t);
    }
    return out;
  }
  // What the qpdf tool says of the page count.
  std::string qpdfPages(const std::string& path) {
    auto r = runProgram("/usr/bin/qpdf", {"--show-npages", path});
    return r.out;
  }
  // A folder that cannot be opened gives the same empty list as an empty one. The names are sorted
  // because readdir promises no order.
  std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
      while (dirent* e = readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(PDFEditTest, MergeKeepsThePagesInOrderAndSkipsWhatIsNoPdf) {
  const auto a = sandbox.write("in/a.pdf", textPdf({"Alpha", "Bravo"}));
  const auto bad = sandbox.write("in/bad.pdf", "not a pdf at all");
  const auto b = sandbox.write("in/b.pdf", textPdf({"Charlie"}));
  const auto c = sandbox.write("in/c.pdf", textPdf({"Delta", "Echo"}));
  // Receives positions in the input list, not names: bad.pdf is the second of four, so the list
  // ends up as {1}.
  std::vector<std::size_t> skipped;
  pdf::Error error;
  // The folder is made by hand below, since a join into a missing folder is a write failure, as
  // AFailedWriteLeavesNoFileBehind shows.
  const std::string out = sandbox.path("out/m.pdf");
  ::mkdir(sandbox.path("out").c_str(), 0755);
  ASSERT_TRUE(pdf::mergeFiles({a, bad, b, c}, out, &skipped, &error)) << error.message;
  EXPECT_EQ(skipped, std::vector<std::size_t>{1});
  EXPECT_EQ(qpdfPages(out), "5\n");
  EXPECT_EQ(texts(out), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta", "Echo"}));
  EXPECT_EQ(pdf::editorPageCount(out), 5);
  // Nothing but the result is left in the folder.
  EXPECT_EQ(entries(sandbox.path("out")), std::vector<std::string>{"m.pdf"});
}

// The destination exists beforehand, so both refusals, for a damaged first file and for an empty
// list, can be seen to leave its bytes alone.
TEST_F(PDFEditTest, AMergeThatCannotStartLeavesTheDestinationAlone) {
  const auto bad = sandbox.write("bad.pdf", "%PDF-1.4 broken");
  const auto b = sandbox.write("b.pdf", textPdf({"Charlie"}));
  const auto out = sandbox.write("out/m.pdf", "old contents");
  pdf::Error error;
  EXPECT_FALSE(pdf::mergeFiles({bad, b}, out, nullptr, &error));
  EXPECT_EQ(error.code, pdf::ErrorCode::damaged);
  EXPECT_FALSE(pdf::mergeFiles({}, out, nullptr, &error));
  EXPECT_EQ(readAll(out), "old contents");
  EXPECT_EQ(entries(sandbox.path("out")), std::vector<std::string>{"m.pdf"});
}

TEST_F(PDFEditTest, AFailedWriteLeavesNoFileBehind) {
  const auto a = sandbox.write("a.pdf", textPdf({"Alpha"}));
  pdf::Error error;
  EXPECT_FALSE(pdf::mergeFiles({a}, sandbox.path("missing/m.pdf"), nullptr, &error));
  EXPECT_EQ(error.code, pdf::ErrorCode::writeFailed);
  // A read-only folder, tried as an ordinary user (root may write anyway).
  ::mkdir(sandbox.path("ro").c_str(), 0555);
  // The three checks are folded into the one result of the callback: the join fails, the code is
  // writeFailed, and the folder is still empty.
  EXPECT_TRUE(sandbox.asOrdinaryUser([&] {
    pdf::Error denied;
    return !pdf::mergeFiles({a}, sandbox.path("ro/m.pdf"), nullptr, &denied) &&
           denied.code == pdf::ErrorCode::writeFailed && entries(sandbox.path("ro")).empty();
  }));
  EXPECT_TRUE(entries(sandbox.path("ro")).empty());
  // A document without pages is refused, just as a join without files is.
  const std::vector<pdf::ImagePage> none;
  EXPECT_FALSE(pdf::writeImagePages(sandbox.path("x.pdf"), none, &error));
}

// Files written while this lives cannot grow past `bytes`: writes beyond
// fail as on a full disk.
class FileSizeLimit {
 public:
  // SIGXFSZ kills the process by default. It is ignored in the initialiser, before the body lowers
  // the limit, so a write past the limit returns an error to the caller instead.
  explicit FileSizeLimit(rlim_t bytes) : handler_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the soft
    // one again without special rights.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // Undone in reverse: the limit is lifted while the signal is still ignored, then the earlier
  // handler returns.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, handler_);
  }
  // A copy would put the old limit and handler back a second time, perhaps while another limit is
  // in force.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*handler_)(int);
};

// A ten-page join that runs out of room anywhere in its writing reports the
// failure and leaves the document it would have replaced as it was, with no
// partial file beside it.
TEST_F(PDFEditTest, AJoinThatRunsOutOfRoomLeavesTheOldDocument) {
  std::vector<std::string> parts;
  for (int i = 0; i < 10; ++i)
    parts.push_back(sandbox.write("in/p" + std::to_string(i) + ".pdf", textPdf({"Page " + std::to_string(i)})));
  // The same join is first done without a limit, to learn how many bytes it needs.
  const std::string whole = sandbox.path("whole.pdf");
  ASSERT_TRUE(pdf::mergeFiles(parts, whole));
  struct stat st{};
  ASSERT_EQ(::stat(whole.c_str(), &st), 0);
  const auto size = static_cast<rlim_t>(st.st_size);

  const std::string dest = sandbox.write("out/m.pdf", "old contents");
  for (int tenth = 1; tenth <= 10; ++tenth) {
    // Steps through tenths of the full size, multiplying before dividing so that little is lost to
    // rounding. The last step is one byte short, because at the full size the join would fit: 5000
    // bytes give 500, 1000 and so on to 4500, then 4999.
    const rlim_t room = tenth < 10 ? size * static_cast<rlim_t>(tenth) / 10 : size - 1;
    pdf::Error error;
    bool merged = true;
    {
      // The limit holds for the whole process, so it lives in a block of its own and ends before
      // the checks below run.
      const FileSizeLimit limit(room);
      merged = pdf::mergeFiles(parts, dest, nullptr, &error);
    }
    EXPECT_FALSE(merged) << room;
    EXPECT_EQ(error.code, pdf::ErrorCode::writeFailed) << room;
    EXPECT_EQ(readAll(dest), "old contents") << room;
    EXPECT_EQ(entries(sandbox.path("out")), std::vector<std::string>{"m.pdf"}) << room;
  }

  // The page writers alike.
  pdf::ImagePage page{{300, 300, std::vector<std::uint32_t>(300 * 300, 0xff336699)}, 72, 72};
  pdf::Error error;
  bool written = true;
  {
    // The limit has to stay below the size of the finished file, or the write would succeed.
    const FileSizeLimit limit(512);
    written = pdf::writeImagePages(dest, std::span(&page, 1), &error);
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(readAll(dest), "old contents");
  EXPECT_EQ(entries(sandbox.path("out")), std::vector<std::string>{"m.pdf"});
}

// A write the disk refuses is told by its errno, so the user reads why; and
// only a whole document with the pages expected counts as verified.
TEST_F(PDFEditTest, AFullDiskIsToldByItsErrnoAndOnlyASoundDocumentVerifies) {
  const std::vector<std::string> parts{sandbox.write("in/a.pdf", textPdf({"One"})),
                                       sandbox.write("in/b.pdf", textPdf({"Two"}))};
  const std::string dest = sandbox.path("m.pdf");
  // The hook answers with an errno for this destination and 0, no failure, for other paths. It
  // holds dest by reference and stays set until it is replaced, so it must be cleared before dest
  // goes away.
  suite::files::seams::setWriteFailure([&](const std::string& d) { return d == dest ? ENOSPC : 0; });
  pdf::Error error;
  EXPECT_FALSE(pdf::mergeFiles(parts, dest, nullptr, &error));
  EXPECT_EQ(error.errnoValue, ENOSPC);
  pdf::ImagePage page{{30, 30, std::vector<std::uint32_t>(30 * 30, 0xff336699)}, 72, 72};
  // Cleared so that the ENOSPC of the join cannot pass for that of the picture writer.
  error = {};
  EXPECT_FALSE(pdf::writeImagePages(dest, std::span(&page, 1), &error));
  EXPECT_EQ(error.errnoValue, ENOSPC);
  // Both writes failed, so there is no document at dest to verify.
  EXPECT_FALSE(pdf::verifyDocument(dest, 2));
  // Without this the join below would fail with ENOSPC too. The checks since the hook was set are
  // EXPECTs, which do not leave the test early, so this line is reached.
  suite::files::seams::setWriteFailure({});

  ASSERT_TRUE(pdf::mergeFiles(parts, dest));
  EXPECT_TRUE(pdf::verifyDocument(dest, 2));
  EXPECT_FALSE(pdf::verifyDocument(dest, 3));
  const std::string whole = readAll(dest);
  // Keeps the first two thirds, 600 of 900 bytes for example, and so loses the end of the file,
  // where a PDF reader looks for the cross-reference position.
  const std::string cut = sandbox.write("cut.pdf", whole.substr(0, whole.size() * 2 / 3));
  error = {};
  EXPECT_FALSE(pdf::verifyDocument(cut, 2, &error));
  EXPECT_EQ(error.code, pdf::ErrorCode::damaged);
}

TEST_F(PDFEditTest, SplitWritesEachPageUnderTheNameChosenAtThatMoment) {
  const auto src = sandbox.write("four.pdf", textPdf({"One", "Two", "Three", "Four"}));
  std::vector<std::string> asked;
  // The callback is given the page index from 0 and returns the path to write. Comparing its
  // record with the returned list shows that the names were asked for in page order and none was
  // left out.
  auto written = pdf::splitPages(src, [&](int i) {
    const std::string name = sandbox.path("p" + std::to_string(i) + ".pdf");
    asked.push_back(name);
    return name;
  });
  ASSERT_EQ(written, asked);
  ASSERT_EQ(written.size(), 4u);
  const char* want[] = {"One", "Two", "Three", "Four"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(qpdfPages(written[i]), "1\n");
    EXPECT_EQ(texts(written[i]), std::vector<std::string>{want[i]});
  }
  // An empty name stops the split.
  auto two = pdf::splitPages(src, [&](int i) { return i < 2 ? sandbox.path("q" + std::to_string(i) + ".pdf") : ""; });
  // Pages 0 and 1 were written before the stop and are still reported.
  EXPECT_EQ(two.size(), 2u);
  // Indexes count from 0, so 2 is the third page and 4 is one past the last of four.
  ASSERT_TRUE(pdf::extractPage(src, 2, sandbox.path("third.pdf")));
  EXPECT_EQ(texts(sandbox.path("third.pdf")), std::vector<std::string>{"Three"});
  pdf::Error error;
  EXPECT_FALSE(pdf::extractPage(src, 4, sandbox.path("fifth.pdf"), &error));
  EXPECT_EQ(error.code, pdf::ErrorCode::badIndex);
  EXPECT_NE(::access(sandbox.path("fifth.pdf").c_str(), F_OK), 0);
  EXPECT_TRUE(pdf::splitPages(sandbox.write("junk.pdf", "junk"), [](int) { return std::string("/x"); }, &error).empty());
  EXPECT_EQ(error.code, pdf::ErrorCode::damaged);
}

TEST_F(PDFEditTest, PicturePagesMeasureThePictureAtItsResolution) {
  // Points are pixels x 72 / dpi, for each axis on its own: 20 x 72 / 144 = 10 wide and 10 x 72 /
  // 72 = 10 high, so the page is square though the picture is not.
  pdf::ImagePage red{{20, 10, std::vector<std::uint32_t>(200, 0xffff0000)}, 144, 72};
  // The alpha is 0 but the blue is full, so a writer that dropped the alpha would show blue rather
  // than white. Resolutions of 0 and -1 both count as not given.
  pdf::ImagePage clear{{10, 10, std::vector<std::uint32_t>(100, 0x000000ff)}, 0, -1};
  const std::vector<pdf::ImagePage> pages{red, clear};
  pdf::Error error;
  const std::string out = sandbox.path("pics.pdf");
  ASSERT_TRUE(pdf::writeImagePages(out, pages, &error)) << error.message;
  EXPECT_EQ(qpdfPages(out), "2\n");
  auto doc = pdf::Document::open(out);
  ASSERT_TRUE(doc);
  EXPECT_NEAR(doc->pageSize(0)->width, 10, 1e-3);
  EXPECT_NEAR(doc->pageSize(0)->height, 10, 1e-3);
  EXPECT_NEAR(doc->pageSize(1)->width, 10, 1e-3);  // 72 dpi where none is given
  auto first = doc->renderPage(0, 40);
  ASSERT_TRUE(first);
  // The drawing is 40 x 40, so half of its 1600 pixels is the start of row 20, and 20 more is the
  // middle of that row.
  EXPECT_EQ(first->pixels[first->pixels.size() / 2 + 20], 0xffff0000u);
  auto second = doc->renderPage(1, 40);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->pixels[second->pixels.size() / 2 + 20], 0xffffffffu);  // transparent laid on white

  // Claims 5 x 5 pixels but holds none.
  pdf::ImagePage broken{{5, 5, {}}, 72, 72};
  const std::vector<pdf::ImagePage> bad{broken};
  EXPECT_FALSE(pdf::writeImagePages(out, bad, &error));
  EXPECT_EQ(qpdfPages(out), "2\n");  // the earlier file stays
}

}  // namespace

namespace {

TEST_F(PDFEditTest, PicturePagesKeepTheirDepth) {
  struct Case {
    std::uint32_t first, second;  // the two pixel values of a 16 x 8 picture
    const char* listed;           // colour space, components, bits and coding as pdfimages lists them
  };
  // The depth follows from the colours in use: black and white alone need one bit, equal channels
  // one grey byte, and a single coloured pixel value makes the picture RGB.
  const Case cases[] = {{0xff000000u, 0xffffffffu, "gray    1   1  ccitt"},
                        {0xff404040u, 0xffc0c0c0u, "gray    1   8  image"},
                        {0xffff0000u, 0xffffffffu, "rgb     3   8  image"}};
  std::vector<pdf::ImagePage> pages;
  for (const Case& c : cases) {
    pdf::ImagePage p{{16, 8, std::vector<std::uint32_t>(128, c.first)}, 72, 72};
    // Pixels 0, 3, 6 up to 126 take the second colour. As 3 does not divide the width of 16, the
    // pattern shifts from row to row, and a swapped or displaced row would show.
    for (std::size_t i = 0; i < 128; i += 3) p.image.pixels[i] = c.second;
    pages.push_back(p);
  }
  const std::string out = sandbox.path("depths.pdf");
  ASSERT_TRUE(pdf::writeImagePages(out, pages));
  EXPECT_EQ(suite::test::runProgram("/usr/bin/qpdf", {"--check", out}).exitCode, 0);
  const std::string list = suite::test::runProgram("/usr/bin/pdfimages", {"-list", out}).out;
  std::size_t at = 0;
  for (const Case& c : cases) {
    at = list.find(std::string(" 16     8  ") + c.listed, at);
    ASSERT_NE(at, std::string::npos) << c.listed << "\n" << list;  // and in page order
    // Moves past the start of this match, so the next search cannot find the same row again.
    ++at;
  }
  // The black-and-white picture comes back as it went in: eight pixels a byte, 1 for black.
  ASSERT_EQ(suite::test::runProgram("/usr/bin/pdfimages", {"-f", "1", "-l", "1", out, sandbox.path("back")}).exitCode, 0);
  const std::string pbm = suite::test::readAll(sandbox.path("back-000.pbm"));
  // The header takes 8 bytes, and 8 rows of 16 one-bit pixels take 2 bytes each, 16 in all.
  ASSERT_EQ(pbm.size(), 8u + 16);
  EXPECT_EQ(pbm.substr(0, 8), "P4\n16 8\n");
  for (std::size_t i = 0; i < 128; ++i) {
    // The width is a multiple of 8, so rows have no padding and i / 8 runs on across them. Pixel
    // 10 is in byte 8 + 1, bit 5, and must be 1, as 10 is no multiple of 3.
    const auto byte = static_cast<unsigned char>(pbm[8 + i / 8]);
    ASSERT_EQ((byte >> (7 - i % 8)) & 1, i % 3 == 0 ? 0u : 1u) << i;
  }
}

}  // namespace
