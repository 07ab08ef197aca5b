// Print from the window and from the palette, aimed into a PDF file through
// the print plug-in's stored settings: only the printable files print, after
// the question when some are not.
#include "apps/dossimo/browser/DsPalleteViewController.h"
#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/browser/DsWindowController.h"
#include "apps/dossimo/browser/tests/FakeMainWindowView.h"

#include "apps/dossimo/core/AppController.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsMainThreadProxy.h"
#include "apps/dossimo/core/DsPrintManager.h"
#include "platform/events/RunLoop.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "platform/pdf/PDF.h"
#include "platform/pdf/tests/TextPdf.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace files = suite::files;
namespace plist = suite::plist;

namespace {

class DsPrintCommandsTest : public suite::test::SandboxTest {
 protected:
  const DsEnvironment& env = DsEnvironment::defaultDsEnvironment();
  suite::events::RunLoop loop;
  std::string folder, out;

  void SetUp() override {
    suite::ui::setProgramName("Dossimo");
    env.initDsWorkDir();
    DsMainThread::setMainThread([this](std::function<void()> work) { loop.post(std::move(work)); });
    folder = sandbox.path("library");
    files::makeFolders(folder);
    ASSERT_TRUE(suite::imageio::writeImage(folder + "/a.png", {30, 40, std::vector<std::uint32_t>(1200, 0xff0000ff)}));
    sandbox.write("library/doc.pdf", suite::pdf::test::textPdf({"One", "Two"}));
    sandbox.write("library/clip.mov", "not a picture");
    sandbox.write("library/pack.zip", "PK");
    out = sandbox.path("printed.pdf");
    plist::Dict d;
    d.set("OutputFile", plist::Value(out));
    d.set("ShowDialog", plist::Value(false));
    const std::string settings = sandbox.path("print-settings.plist");
    ASSERT_EQ(plist::writeFile(settings, plist::Value(std::move(d))), 0);
    ASSERT_EQ(::access(DsPrintManager::frameworkPath().c_str(), R_OK), 0) << DsPrintManager::frameworkPath();
    DsPrintManager::defaultPrintManager().setPrintSettingFile(settings);
  }
  void TearDown() override {
    DsPrintManager::defaultPrintManager().setPrintSettingFile(std::nullopt);
    DsMainThread::setMainThread({});
  }
  // Pages in the printed PDF; 0 when nothing was printed.
  int printedPages() {
    if (!files::exists(out)) return 0;
    auto d = suite::pdf::Document::open(out);
    const int pages = d ? d->pageCount() : -1;
    files::removeAll(out);
    return pages;
  }
};

struct Case {
  std::vector<std::string> selection;
  int answer;        // to the question, when it is asked
  bool asked;
  int pages;
};

const Case kCases[] = {
    {{"a.png", "clip.mov"}, suite::ui::NSAlertDefaultReturn, true, 1},   // the movie is left out
    {{"a.png", "clip.mov"}, suite::ui::NSAlertAlternateReturn, true, 0}, // Cancel prints nothing
    {{"a.png", "doc.pdf"}, suite::ui::NSAlertDefaultReturn, false, 3},   // all printable: no question
    {{"clip.mov", "pack.zip"}, suite::ui::NSAlertDefaultReturn, false, 0},
};

TEST_F(DsPrintCommandsTest, TheWindowPrintsOnlyThePrintableDocuments) {
  AppController app;
  FakeView view;
  auto c = std::make_unique<DsWindowController>(app, &loop);
  c->awakeFromNib(view);
  c->reSetCurrentDirectory(folder);
  DsTabViewController& t = *c->tabViewController();
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.selection[0] + " " + k.selection[1] + " answer " + std::to_string(k.answer));
    for (const auto& item : t.itemPool()->itemList()) item->setSelected(false);
    for (const auto& item : t.itemPool()->itemList())
      if (std::find(k.selection.begin(), k.selection.end(), files::fileName(item->path())) != k.selection.end())
        t.selectOneItem(item);
    t.updateView();
    suite::ui::AlertScript alerts;
    alerts.answer(k.answer);
    c->doPrint();
    ASSERT_EQ(alerts.alerts().size(), k.asked ? 1u : 0u);
    if (k.asked) {
      EXPECT_EQ(alerts.alerts()[0].messageKey, "SupportFileAlertMessage");
    }
    EXPECT_EQ(printedPages(), k.pages);
  }
  c->teardown();
}

TEST_F(DsPrintCommandsTest, ThePalettePrintsOnlyThePrintableDocuments) {
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.selection[0] + " " + k.selection[1] + " answer " + std::to_string(k.answer));
    DsPalleteViewController pallete;
    std::vector<std::string> paths;
    for (const std::string& name : k.selection) paths.push_back(files::joinPath(folder, name));
    ASSERT_TRUE(pallete.dropFiles(paths));
    for (const auto& cell : pallete.palleteMatrix().cells()) cell->setSelected(true);
    suite::ui::AlertScript alerts;
    alerts.answer(k.answer);
    pallete.print();
    ASSERT_EQ(alerts.alerts().size(), k.asked ? 1u : 0u);
    EXPECT_EQ(printedPages(), k.pages);
  }
}

}  // namespace
