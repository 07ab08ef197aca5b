// Vistrel, the viewer: one window, started by the main application, which
// hands it files by event; it starts the recognition helper and asks it to
// quit when it ends.
#include "apps/vistrel/app/VtDialogViews.h"
#include "apps/vistrel/app/VtAnnotationViews.h"
#include "apps/vistrel/app/VtImagePageView.h"
#include "apps/vistrel/app/VtMainWindow.h"
#include "apps/vistrel/app/VtNavViews.h"
#include "apps/vistrel/app/VtPDFViews.h"
#include "apps/vistrel/app/VtTestHooks.h"
#include "apps/vistrel/app/VtWorkDir.h"
#include "apps/vistrel/core/VtAppController.h"
#include "apps/vistrel/core/VtUtility.h"
#include "apps/vistrel/core/nav/VtNavBarController.h"
#include "apps/vistrel/core/nav/VtThumbnails.h"
#include "platform/imageio/ImageIO.h"
#include "platform/launch/Applications.h"
#include "apps/vistrel/db/VtStampReaderAndWriter.h"
#include "libs/zelcore/ZelCore.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Localizable.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontDatabase>
#include <QMetaObject>
#include <QUrl>

#include <filesystem>

namespace {

bool japaneseInterface() { return suite::ui::localizedString("CurrentSystemLanguage") == "Lan_Japanese"; }

void wireWindowController(VtWindowController& c, const std::string& settings) {
  VtNavBarController* nav = c.vtNavBarController();
  // One page of a multi-page image as a file of its own, and the installed languages: the utilities'.
  nav->imagePage = [](const std::string& path, int page) { return VtUtility().imagePage(path, page); };
  c.ocrLanguageList = [] {
    std::vector<VtLanguageRecord> list;
    for (const VtOCRLanguage& l : VtUtility().ocrLanguageList()) list.push_back({l.LanName, l.LanID});
    return list;
  };
  nav->vtExtenstionNavView().sampleDocument = settings + "/TemplateRTF.rtf";
  c.openWithApplication = [](const std::string& file, const std::string& app) {
    std::string error;
    if (!suite::launch::openFilesWithApplication({file}, app, &error))
      suite::events::logLine("Vistrel: cannot open " + file + " with " + app + ": " + error);
  };
}

class Delegate : public suite::ui::ApplicationDelegate {
 public:
  Delegate(VtAppController& controller, suite::ui::Application& app, const suite::ui::HookModule* hooks)
      : controller_(controller), app_(app), hooks_(hooks) {}

  void applicationWillFinishLaunching() override {
    controller_.applicationWillFinishLaunching(app_.eventManager());
    // The untitled document and its window.
    const std::string settings = initVistrelWorkDir();
    auto windowController = std::make_unique<VtWindowController>(settings, japaneseInterface());
    VtDBManager* db = windowController->vtDBMgr();
    // Thumbnails are made on a thread of their own; results come back on the main thread.
    thumbnails_ = std::make_unique<VtThumbnailQueue>([](std::function<void()> work) {
      QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
    });
    windowController->setThumbnailQueue(thumbnails_.get());
    wireWindowController(*windowController, settings);
    controller_.stampTitles = [&controller = controller_] {
      VtWindowController* c = controller.currentWindowController();
      VtDBManager* m = c ? c->vtDBMgr() : nullptr;
      if (!m) return std::vector<std::string>{};
      return VtStampReaderAndWriter(*m).createStampTitleNameListFromDB();
    };
    auto document = std::make_unique<VtDocument>(std::move(windowController), [](std::function<void()> work) {
      QMetaObject::invokeMethod(qApp, std::move(work), Qt::QueuedConnection);
    });
    document->start(app_.reactor());
    controller_.openUntitledDocument(std::move(document));
    window_ = std::make_unique<VtMainWindow>(
        controller_, suite::files::preferencesFolder() + "/Dossimo Preferences/Ds9/DsSetting/Settings/currentWindowStatus.plist");
    controller_.menusChanged = [this] { window_->rebuildMenus(); };
    if (VtWindowController* c = controller_.currentWindowController()) {
      c->setView(window_.get());
      c->runLanguageDialog = [this](VtSetOCRLanController& d) { vtRunSetOCRLanDialog(d, window_.get()); };
      c->runSaveAnnotationSettingDialog = [this](VtSaveAnnotationSettingController& d) {
        vtRunSaveAnnotationSettingDialog(d, window_.get());
      };
      c->runPDFOptionDialog = [this](VtSavePDFOptionController& d) { vtRunPDFOptionDialog(d, window_.get()); };
      c->createPageController = [this, c](const std::string& identifier) {
        if (identifier == kVtPDFPage && !pdfPage_)
          pdfPage_ = std::make_unique<VtPDFPage>(*c, window_->tabView()->page(identifier));
      };
      // The image page's view chains onto the page makers above.
      installVtImagePageView(*c, *window_);
      installVtAnnotationViews(controller_, *c, *window_);
      c->isShowAnnotations = [this] { return controller_.isShowAnnotations(); };
      c->awakeFromNib();
    }
    window_->onClosed = [this] {
      QMetaObject::invokeMethod(qApp, [this] { app_.terminate(); }, Qt::QueuedConnection);
    };
    if (auto* install = SUITE_HOOK(hooks_, installVtTestHooks))
      install(app_.eventManager(), controller_, *window_, [this] { return busy(); });
    window_->show();
    database_ = db;
  }
  void applicationDidFinishLaunching() override {
    controller_.applicationDidFinishLaunching();
    // A database that cannot be used is left alone; the user hears of it once.
    if (database_ && !database_->available())
      suite::ui::runAlertPanel(
          " ", database_->condition() == VtDBManager::Condition::busy ? "VtDataBaseBusy" : "VtDataBaseDamaged", "OK");
    if (window_) {
      window_->raise();
      window_->activateWindow();
    }
  }
  bool applicationShouldTerminate() override { return controller_.applicationShouldTerminate(); }
  bool applicationShouldTerminateAfterLastWindowClosed() override { return true; }
  // Files given on the command line or by an open-documents event are shown
  // as a list of their own, as Open Files… would.
  void openFiles(const std::vector<std::string>& paths) override {
    VtWindowController* c = controller_.currentWindowController();
    if (!c) return;
    std::vector<std::string> list;
    for (const std::string& p : paths) {
      std::error_code ec;
      const std::filesystem::path absolute = std::filesystem::absolute(p, ec);
      list.push_back(ec ? p : absolute.lexically_normal().string());
    }
    c->buildVtFileList(list);
  }

  void closeWindow() {
    if (VtWindowController* c = controller_.currentWindowController()) {
      c->setView(nullptr);
      c->setThumbnailQueue(nullptr);
    }
    pdfPage_.reset();
    window_.reset();
    thumbnails_.reset();
  }
  bool busy() const { return thumbnails_ && thumbnails_->busy(); }

 private:
  VtAppController& controller_;
  suite::ui::Application& app_;
  const suite::ui::HookModule* hooks_;
  std::unique_ptr<VtThumbnailQueue> thumbnails_;
  std::unique_ptr<VtMainWindow> window_;
  std::unique_ptr<VtPDFPage> pdfPage_;
  VtDBManager* database_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  suite::ui::Application app(argc, argv, "Vistrel", VtAppController::kSignature, VtAppController::kProcessName);
  // A second copy ends at once, before it touches any file.
  if (app.registerInstance() != noErr) return 0;
  // The imaging library the picture writer and the canvas use.
  qxZelInit(nullptr);
  const auto hooks = suite::ui::HookModule::open(kVtTestHooksModule, {"VISTREL_TEST_HOOKS", "VISTREL_ALERT_SCRIPT"});
  const auto alertScript = hooks ? hooks->alertScript("VISTREL_ALERT_SCRIPT") : nullptr;

  VtAppController controller([](const std::string& key) { return suite::ui::localizedString(key); });
  controller.launchOCRHelper();
  controller.awakeFromNib(japaneseInterface());
  controller.terminate = [&app] {
    QMetaObject::invokeMethod(qApp, [&app] { app.terminate(); }, Qt::QueuedConnection);
  };
  controller.openURL = [](const std::string& url) {
    const QString u = QString::fromStdString(url);
    QDesktopServices::openUrl(u.startsWith('/') ? QUrl::fromLocalFile(u) : QUrl(u));
  };
  controller.writeCommentFromResult = [](const std::string& result, const std::string& source) {
    writeSelectionOCRResultToSpotlightComments(result, source);
  };
  app.quitOnTerminationSignals();

  Delegate delegate(controller, app, hooks.get());
  const int rc = app.run(delegate);
  delegate.closeWindow();
  qxZelTerm();
  return rc;
}
