// The print plug-in, loaded as the application loads it, printing into PDF files.
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"
#include "platform/pdf/tests/TextPdf.h"
#include "platform/plist/Plist.h"
#include "platform/print/DsPrintJob.h"
#include "tools/testkit/PrivateCups.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

namespace plist = suite::plist;

namespace {

struct Plugin {
  void* handle = nullptr;
  decltype(&DsPrintJob_init) init = nullptr;
  decltype(&DsPrintJob_initWithContentsOfFile) initWithContentsOfFile = nullptr;
  decltype(&DsPrintJob_doPrintController) doPrintController = nullptr;
  decltype(&DsPrintJob_writeDsPrintInfoOfFile) writeDsPrintInfoOfFile = nullptr;
  decltype(&DsPrintJob_doPageSetup) doPageSetup = nullptr;
  decltype(&DsPrintJob_release) release = nullptr;
  decltype(&DsPrintJob_failureReason) failureReason = nullptr;
  Plugin() {
    handle = dlopen((suite::test::buildDir() + "/lib/libprint.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return;
    init = reinterpret_cast<decltype(init)>(dlsym(handle, "DsPrintJob_init"));
    initWithContentsOfFile =
        reinterpret_cast<decltype(initWithContentsOfFile)>(dlsym(handle, "DsPrintJob_initWithContentsOfFile"));
    doPrintController = reinterpret_cast<decltype(doPrintController)>(dlsym(handle, "DsPrintJob_doPrintController"));
    writeDsPrintInfoOfFile =
        reinterpret_cast<decltype(writeDsPrintInfoOfFile)>(dlsym(handle, "DsPrintJob_writeDsPrintInfoOfFile"));
    doPageSetup = reinterpret_cast<decltype(doPageSetup)>(dlsym(handle, "DsPrintJob_doPageSetup"));
    release = reinterpret_cast<decltype(release)>(dlsym(handle, "DsPrintJob_release"));
    failureReason = reinterpret_cast<decltype(failureReason)>(dlsym(handle, "DsPrintJob_failureReason"));
  }
  ~Plugin() {
    if (handle) dlclose(handle);
  }
};

class DsPrintJobTest : public suite::test::SandboxTest {
 protected:
  Plugin plugin;
  void SetUp() override {
    ASSERT_TRUE(plugin.handle) << dlerror();
    ASSERT_TRUE(plugin.init && plugin.initWithContentsOfFile && plugin.doPrintController &&
                plugin.writeDsPrintInfoOfFile && plugin.doPageSetup && plugin.release && plugin.failureReason);
  }
  std::string settings(const std::string& outputFile, bool landscape = false) {
    plist::Dict d;
    d.set("OutputFile", plist::Value(outputFile));
    d.set("ShowDialog", plist::Value(false));
    d.set("Landscape", plist::Value(landscape));
    const std::string path = sandbox.path("print.plist");
    EXPECT_EQ(plist::writeFile(path, plist::Value(std::move(d))), 0);
    return path;
  }
  int print(const std::string& settingFile, const std::vector<std::string>& files) {
    DsPrintJob* job = plugin.initWithContentsOfFile(settingFile.c_str());
    std::vector<const char*> paths;
    for (const auto& f : files) paths.push_back(f.c_str());
    const int pages = plugin.doPrintController(job, paths.data(), static_cast<int>(paths.size()));
    plugin.release(job);
    return pages;
  }
};

TEST_F(DsPrintJobTest, AnImageAndAPdfPrintIntoOnePdfWithBothPages) {
  const std::string image = sandbox.path("red.png");
  ASSERT_TRUE(suite::imageio::writeImage(image, {60, 40, std::vector<std::uint32_t>(2400, 0xffff0000)}));
  const std::string pdf = sandbox.write("doc.pdf", suite::pdf::test::textPdf({"Printed page"}));
  const std::string skipped = sandbox.write("notes.zip", "PK");
  const std::string out = sandbox.write("out/printed.pdf", "old");
  ASSERT_EQ(print(settings(out), {image, skipped, pdf}), 2);
  EXPECT_EQ(suite::test::runProgram("/usr/bin/qpdf", {"--show-npages", out}).out, "2\n");
  auto doc = suite::pdf::Document::open(out);
  ASSERT_TRUE(doc);
  auto first = doc->renderPage(0, 200);
  ASSERT_TRUE(first);
  const std::uint32_t centre = first->pixels[static_cast<std::size_t>(first->height / 2) * first->width + first->width / 2];
  EXPECT_GT((centre >> 16) & 0xff, 240u) << std::hex << centre;  // the red picture fills the page's middle
  EXPECT_LT((centre >> 8) & 0xff, 16u) << std::hex << centre;
  EXPECT_LT(centre & 0xff, 16u) << std::hex << centre;
  auto size = doc->pageSize(0);
  EXPECT_NEAR(size->width, 595, 2);  // A4 by default
  EXPECT_NEAR(size->height, 842, 2);
}

TEST_F(DsPrintJobTest, NothingPrintableOrNoWayToWriteLeavesTheFileAlone) {
  const std::string out = sandbox.write("out/kept.pdf", "kept");
  EXPECT_EQ(print(settings(out), {sandbox.write("a.zip", "PK")}), 0);
  EXPECT_EQ(print(settings(out), {}), 0);
  EXPECT_EQ(suite::test::readAll(out), "kept");
  const std::string image = sandbox.path("red.png");
  ASSERT_TRUE(suite::imageio::writeImage(image, {6, 4, std::vector<std::uint32_t>(24, 0xffff0000)}));
  EXPECT_EQ(print(settings(sandbox.path("no/such/folder/x.pdf")), {image}), -1);
  EXPECT_NE(::access(sandbox.path("no").c_str(), F_OK), 0);
}

TEST_F(DsPrintJobTest, SettingsAreStoredAndReadBack) {
  DsPrintJob* job = plugin.initWithContentsOfFile(settings("/tmp/x.pdf", true).c_str());
  const std::string stored = sandbox.path("stored.plist");
  ASSERT_EQ(plugin.writeDsPrintInfoOfFile(job, stored.c_str()), 1);
  EXPECT_EQ(plugin.doPageSetup(job), 0);  // no window system here
  plugin.release(job);
  plist::Value root;
  ASSERT_EQ(plist::readFile(stored, root), plist::Status::ok);
  const plist::Dict* d = root.get<plist::Dict>();
  ASSERT_TRUE(d);
  EXPECT_EQ(*d->find("OutputFile")->get<std::string>(), "/tmp/x.pdf");
  EXPECT_EQ(*d->find("Landscape")->get<bool>(), true);
  EXPECT_EQ(*d->find("ShowDialog")->get<bool>(), false);
  EXPECT_EQ(*d->find("PageSize")->get<std::string>(), "A4");
  // A missing or damaged file gives the defaults.
  DsPrintJob* fresh = plugin.initWithContentsOfFile(sandbox.write("bad.plist", "<plist>").c_str());
  ASSERT_EQ(plugin.writeDsPrintInfoOfFile(fresh, stored.c_str()), 1);
  plugin.release(fresh);
  ASSERT_EQ(plist::readFile(stored, root), plist::Status::ok);
  EXPECT_EQ(*root.get<plist::Dict>()->find("ShowDialog")->get<bool>(), true);
  EXPECT_EQ(*root.get<plist::Dict>()->find("OutputFile")->get<std::string>(), "");
}

}  // namespace

TEST_F(DsPrintJobTest, APdfAlonePrintedIntoAFileKeepsItsText) {
  const std::string pdf = sandbox.write("doc.pdf", suite::pdf::test::textPdf({"Printed words stay text"}));
  const std::string out = sandbox.write("out/printed.pdf", "old");
  ASSERT_EQ(print(settings(out), {pdf}), 1);
  EXPECT_NE(suite::test::runProgram("/usr/bin/pdftotext", {out, "-"}).out.find("Printed words stay text"), std::string::npos);
  // No page picture in it: the page is the document's own.
  const std::string images = suite::test::runProgram("/usr/bin/pdfimages", {"-list", out}).out;
  EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;  // the list's two heading lines only
  EXPECT_EQ(suite::test::runProgram("/usr/bin/qpdf", {"--check", out}).exitCode, 0);
}

// A job for a queue the scheduler refuses fails (-1) instead of counting its
// pages as printed; the scheduler is one of the test's own.
TEST_F(DsPrintJobTest, AJobTheSchedulerRefusesFails) {
  const suite::test::PrivateCupsQueue queue(sandbox.path("cups"), "photos", suite::test::PrivateCups::Jobs::refused);
  ASSERT_TRUE(queue.ok()) << queue.error();
  const std::string image = sandbox.path("red.png");
  ASSERT_TRUE(suite::imageio::writeImage(image, {6, 4, std::vector<std::uint32_t>(24, 0xffff0000)}));
  plist::Dict d;
  d.set("PrinterName", plist::Value(std::string("photos")));
  d.set("ShowDialog", plist::Value(false));
  const std::string path = sandbox.path("queue.plist");
  ASSERT_EQ(plist::writeFile(path, plist::Value(std::move(d))), 0);
  DsPrintJob* job = plugin.initWithContentsOfFile(path.c_str());
  const char* paths[] = {image.c_str()};
  EXPECT_EQ(plugin.doPrintController(job, paths, 1), -1);
  // The scheduler's own words for the refusal.
  const std::string reason = plugin.failureReason(job);
  EXPECT_NE(reason.find("not accepting jobs"), std::string::npos) << reason;
  plugin.release(job);
}

namespace {

// Prints the PDF to a queue "office" of a scheduler of the test's own whose
// printer takes PDF; the pages printed and the failure told.
std::pair<int, std::string> printToPdfQueue(const Plugin& plugin, suite::test::Sandbox& sandbox, const std::string& pdf) {
  plist::Dict d;
  d.set("PrinterName", plist::Value(std::string("office")));
  d.set("ShowDialog", plist::Value(false));
  const std::string path = sandbox.path("queue.plist");
  EXPECT_EQ(plist::writeFile(path, plist::Value(std::move(d))), 0);
  DsPrintJob* job = plugin.initWithContentsOfFile(path.c_str());
  const char* paths[] = {pdf.c_str()};
  const int pages = plugin.doPrintController(job, paths, 1);
  const std::string reason = plugin.failureReason(job);
  plugin.release(job);
  return {pages, reason};
}

using Driver = suite::test::PrivateCupsQueue::Driver;

}  // namespace

// A PDF alone sent to a queue reaches it as the document itself: the job the
// queue's device writes keeps the words as text, with no page picture.
TEST_F(DsPrintJobTest, APdfAloneSentToAQueueArrivesAsTheDocument) {
  const suite::test::PrivateCupsQueue queue(sandbox.path("cups"), "office", suite::test::PrivateCups::Jobs::accepted,
                                            Driver::pdf);
  ASSERT_TRUE(queue.ok()) << queue.error();
  const std::string pdf = sandbox.write("doc.pdf", suite::pdf::test::textPdf({"Queued words stay text"}));
  EXPECT_EQ(printToPdfQueue(plugin, sandbox, pdf).first, 1);
  ASSERT_TRUE(queue.cups().jobsDone("office")) << queue.cups().log();
  const std::string out = queue.cups().output();
  EXPECT_NE(suite::test::runProgram("/usr/bin/pdftotext", {out, "-"}).out.find("Queued words stay text"),
            std::string::npos);
  const std::string images = suite::test::runProgram("/usr/bin/pdfimages", {"-list", out}).out;
  EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;  // the list's two heading lines only
}

// The same document to a queue that takes no jobs: the print fails with the scheduler's words.
TEST_F(DsPrintJobTest, APdfAloneSentToARefusingQueueFails) {
  const suite::test::PrivateCupsQueue queue(sandbox.path("cups"), "office", suite::test::PrivateCups::Jobs::refused,
                                            Driver::pdf);
  ASSERT_TRUE(queue.ok()) << queue.error();
  const std::string pdf = sandbox.write("doc.pdf", suite::pdf::test::textPdf({"Queued words stay text"}));
  const auto [pages, reason] = printToPdfQueue(plugin, sandbox, pdf);
  EXPECT_EQ(pages, -1);
  EXPECT_NE(reason.find("not accepting jobs"), std::string::npos) << reason;
}
