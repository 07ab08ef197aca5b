// The scan workflows' test fixture: the helper's shell and driver on the
// records stand-in engine (or none), with its answers, the files it opens
// and its log collected; scans are small JPEG pages with their records.
#pragma once

#include "apps/ocrrunner/core/OCRLog.h"
#include "apps/ocrrunner/core/ocrrunnerController.h"
#include "apps/ocrrunner/tests/ResultRecordsFixture.h"
#include "apps/ocrrunner/tests/ScanRequest.h"
#include "libs/zelcore/ZelCore.h"
#include "platform/events/Events.h"
#include "platform/imageio/ImageIO.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ocrrunner::test {

namespace fs = std::filesystem;
using suite::events::AppleEvent;
using suite::events::Descriptor;
using suite::events::fourCC;
using suite::test::runProgram;

// Runs the controller inside the test process and puts recorders where it would reach outside:
// answers become text lines, paths to open are only noted, and log lines are collected. A test
// makes scans with their result records, hands a request to the controller, and then compares the
// recorded lines and the files in the sandbox's out folder. SetUp and TearDown bracket the
// library's start and end around the controller's life.
class OCRScanWorkflowTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    ASSERT_EQ(qxZelInit(nullptr), 0);
    // The sink captures this fixture, so the one it replaces is kept for TearDown to put back.
    // Each line is a view and is copied into the log.
    previousSink = ocrrunner::setOCRLogSink([this](std::string_view line) { log.emplace_back(line); });
    controller = std::make_unique<ocrrunnerController>(loop, [] {});
    // An answer is recorded as "<class> to <target> <direct object>", with "none" if it has no
    // direct object.
    qx().sendAnswer = [this](const AppleEvent& event) {
      const Descriptor* d = event.directObject();
      std::string line = suite::events::fourCCString(event.eventClass) + " to " +
                         suite::events::fourCCString(event.target) + " " + (d ? d->describe() : "none");
      // Inputs without a result, named beside the list.
      if (const Descriptor* failed = event.param(OCRQXController::kFailedItemsKeyword)) {
        const Descriptor* number = event.param(suite::events::keyErrorNumber);
        line += " failed " + failed->describe() + " " + (number ? number->describe() : "no error number");
      }
      answers.push_back(line);
      return OSErr(noErr);
    };
    // Returning true tells the caller that the file was opened, though no application starts; the
    // second argument is ignored.
    qx().openWith = [this](const std::string& path, const std::string&) {
      opened.push_back(path);
      return true;
    };
    fs::create_directories(sandbox.path("out"));
  }
  void TearDown() override {
    // Taken out first, so nothing logged while the controller is destroyed reaches this fixture's
    // log.
    ocrrunner::setOCRLogSink(previousSink);
    controller.reset();
    qxZelTerm();
    SandboxTest::TearDown();
  }
  OCRQXController& qx() { return *controller->tempQXController; }

  // A 300-dpi JPEG scan whose recognition reads `text`.
  std::string scan(const std::string& name, const std::string& text = "Caf\xe9") {
    // The bitmap is plain grey: the text comes from the records alone. Characters are 12 wide from
    // 10, so the default four end at 58 of 120, and nine (118) are the most that fit.
    suite::imageio::Bitmap b{120, 60, std::vector<std::uint32_t>(120 * 60, 0xffd0d0d0u)};
    suite::imageio::WriteOptions options;
    options.dpiWidth = options.dpiHeight = 300;
    const std::string path = sandbox.path("scans/" + name);
    fs::create_directories(sandbox.path("scans"));
    EXPECT_TRUE(suite::imageio::writeImage(path, b, options));
    EXPECT_TRUE(ocrrunner::test::writeResultFor(path, text, 120, 60));
    return path;
  }
  std::string out(const std::string& name) { return sandbox.path("out/" + name); }
  std::vector<std::string> outFiles() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(sandbox.path("out"))) names.push_back(e.path().filename().string());
    // Directory iteration has no set order; sorting lets tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Output that doesn't start with a number counts as 0 pages.
  int pages(const std::string& pdf) { return std::atoi(runProgram("/usr/bin/qpdf", {"--show-npages", pdf}).out.c_str()); }
  std::string text(const std::string& pdf) { return runProgram("/usr/bin/pdftotext", {pdf, "-"}).out; }
  // The answer's list in the form Descriptor::describe gives it.
  std::string listed(const std::vector<std::string>& names) {
    // Two names give [["<out>/a", "<out>/b"]]; none gives [[]].
    std::string s = "[[";
    for (std::size_t i = 0; i < names.size(); ++i) s += std::string(i ? ", " : "") + "\"" + out(names[i]) + "\"";
    return s + "]]";
  }

  // Declared before the controller, which is built on it, so it is destroyed after it.
  suite::events::RunLoop loop;
  std::unique_ptr<ocrrunnerController> controller;
  std::vector<std::string> answers, opened, log;
  std::function<void(std::string_view)> previousSink;
};

// 'SKEW' items: folder, type, text mode, resolution, language, follow-up (0
// answers the main program), name prefix, application, images.
inline Descriptor deskewRequest(const std::string& folder, int type, const std::string& image) {
  // The items are positional, so their order here must follow the list above.
  Descriptor items = Descriptor::list();
  items.append(Descriptor::text(folder))
      .append(Descriptor::int32(type))
      .append(Descriptor::int32(0))
      .append(Descriptor::int32(150))
      .append(Descriptor::int32(0))
      .append(Descriptor::int32(2))
      .append(Descriptor::text("Scan"))
      .append(Descriptor::text("viewer.desktop"))
      .append(suite::events::textList({image}));
  return items;
}

}  // namespace ocrrunner::test
