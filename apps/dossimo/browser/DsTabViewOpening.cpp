// Opening documents from the content area: the viewer hand-off (launch,
// then the 'vTrL' event once the launched viewer serves), the default
// programs for what the viewer cannot show, the Open With submenu, the
// properties dialog, and the libraries loaded at run time.
#include "apps/dossimo/browser/DsTabViewController.h"

#include "apps/dossimo/browser/DsItemSort.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/events/Log.h"
#include "platform/events/Send.h"
#include "platform/files/Files.h"
#include "platform/launch/Applications.h"
#include "platform/launch/FileManager.h"
#include "platform/plist/Plist.h"
#include "platform/process/Process.h"
#include "platform/ui/Localizable.h"

#include <algorithm>

namespace ev = suite::events;
namespace plist = suite::plist;

namespace {

constexpr OSType kViewerSignature = ev::fourCC("vTrL");
constexpr const char* kViewerProgram = "Vistrel";
// How long a launch request waits for the viewer to serve.
constexpr std::chrono::seconds kViewerLaunchWindow{30};

// The recognition language of the preferences ("ocrLanguage", 0 when
// missing), the system language (-1) resolved to the user's own.
int viewerLanguage() {
  plist::Value root;
  int language = 0;
  if (plist::readFile(DsEnvironment::defaultDsEnvironment().dsPreferenceSettingFile(), root) == plist::Status::ok)
    if (const plist::Dict* d = root.get<plist::Dict>()) {
      const std::int64_t v = d->integer("ocrLanguage", 0);
      language = v >= -1 && v <= 12 ? static_cast<int>(v) : 0;
    }
  return DsUtility().resolvedLanguageID(language);
}

// Opens the file in the program the desktop gives for it; logged when none.
void openInDefaultApplication(const std::string& path) {
  const std::optional<std::string> app = suite::launch::defaultApplicationForFile(path);
  std::string error = "no program opens it";
  if (!app || !suite::launch::openFilesWithApplication({path}, *app, &error))
    ev::logLine("Dossimo: cannot open " + path + ": " + error);
}

}  // namespace

void DsTabViewController::doOCR(bool recognise) {
  isSendAEToOCR_ = recognise;
  // A viewer that already runs gets no event: the file list travels only
  // with a launch this window asked for.
  if (ev::isServing(kViewerSignature)) return;
  if (pendingViewerLaunch_ && *pendingViewerLaunch_) return;  // one launch at a time; the flag above counts
  if (!suite::files::isRegularFile(DsEnvironment::defaultDsEnvironment().vistrelPath())) return;
  auto pending = std::make_shared<bool>(true);
  const OSErr err = suite::process::launchProgram(
      kViewerProgram, {}, kViewerSignature, loop_,
      [this, pending](OSErr result, pid_t) {
        if (!*pending) return;  // the controller went, or the request was answered
        *pending = false;
        if (result == noErr) launchVistrelAndSendAE();
      },
      kViewerLaunchWindow);
  if (err == noErr) pendingViewerLaunch_ = std::move(pending);
}

void DsTabViewController::launchVistrelAndSendAE() {
  // Where the viewer opens its window: the main window's frame.
  if (mainWindow_.frame) {
    const DsRect f = mainWindow_.frame();
    plist::Dict status;
    status.set("X", f.x);
    status.set("Y", f.y);
    status.set("Width", f.width);
    status.set("Height", f.height);
    plist::writeFile(DsEnvironment::defaultDsEnvironment().dsCurrentWindowStatusFile(), plist::Value(status));
  }
  const DsUtility util;
  std::vector<std::string> supported, others;
  for (const std::string& path : genarateSelectedItemsPath())
    (util.isSupportForVistrel(path) ? supported : others).push_back(path);
  ev::Descriptor list = ev::Descriptor::list();
  list.append(ev::textList(supported))
      .append(ev::Descriptor::boolean(isSendAEToOCR_))
      .append(ev::Descriptor::int32(viewerLanguage()));
  const OSErr err = ev::sendEvent(ev::AppleEvent::make(kViewerSignature, kViewerSignature, std::move(list)),
                                  ev::kAEQueueReply);
  if (err != noErr) ev::logLine("Dossimo: the viewer did not take its file list (" + std::to_string(err) + ")");
  if (mainWindow_.hideOrShow) mainWindow_.hideOrShow(true);
  for (const std::string& path : others) openInDefaultApplication(path);
}

void DsTabViewController::doubleClickToOpen() {
  const std::vector<std::string> paths = genarateSelectedItemsPath();
  const DsUtility util;
  // Without the viewer installed every document opens in its desktop program.
  const bool viewer = suite::files::isRegularFile(DsEnvironment::defaultDsEnvironment().vistrelPath());
  if (viewer &&
      std::any_of(paths.begin(), paths.end(), [&](const std::string& p) { return util.isSupportForVistrel(p); })) {
    doOCR(false);
    return;
  }
  for (const std::string& path : paths) openInDefaultApplication(path);
}

void DsTabViewController::openFileInFinder(const std::string& path) {
  std::string error;
  if (!path.empty() && !suite::launch::revealInFileManager(path, &error))
    ev::logLine("Dossimo: cannot show " + path + ": " + error);
}

std::vector<std::string> DsTabViewController::openWithSubMenu() {
  const std::vector<std::string> paths = genarateSelectedItemsPath();
  std::vector<std::vector<std::string>> apps;
  if (!paths.empty()) apps = DsUtility().openWithApplications(paths);
  std::vector<std::string> menu;
  if (apps.size() < 2 || apps[0].empty()) {
    menu.push_back(suite::ui::localizedString("None"));
  } else {
    std::vector<std::string>& entries = apps[0];
    std::vector<std::string>& titles = apps[1];
    for (std::size_t j = 0; j < entries.size() && j < titles.size(); ++j) {
      if (titles[j] == "-") continue;
      // "path(version)": only a trailing version goes, so a "(" inside a folder name stays.
      const std::string& e = entries[j];
      const std::size_t version = !e.empty() && e.back() == ')' ? e.rfind('(') : std::string::npos;
      openWithAppsDict_[titles[j]] = e.substr(0, version);
    }
    // The default program and its separator stay first.
    const std::size_t from = titles.size() > 1 && titles[1] == "-" ? 2 : 0;
    std::stable_sort(titles.begin() + static_cast<std::ptrdiff_t>(std::min(from, titles.size())), titles.end(),
                     [](const std::string& a, const std::string& b) { return sortNameItem(a, b) < 0; });
    menu = titles;
  }
  if (!menu.empty() && menu.back() != "-") menu.push_back("-");
  menu.push_back(suite::ui::localizedString("Other"));
  return menu;
}

const std::vector<DsTabViewController::ContextMenuItem>& DsTabViewController::rightMouseDownMenu() {
  static const std::vector<ContextMenuItem> menu = {
      {"AsThumbnail", "switchToThumbnaillView:", {}},
      {"AsList", "switchToTileView:", {}},
      {},
      {"OpenWith", "", {}},
      {"SaveAs", "saveFileAs:", {}},
      {"Print", "doPrint:", {}},
      {"RevealInFinder", "openInFinder:", {}},
      {},
      {"Stack", "doStack:", {}},
      {"Unstack", "", {{"UnstackAll", "unStack:", {}}, {"UnstackCurrentPage", "unStackCurrentPage:", {}}}},
      {},
      {"Copoy", "copyFiles:", {}},
      {"Paste", "pasteFiles:", {}},
      {"Delete", "deleteFiles:", {}},
      {"Rename", "rename:", {}},
      {"BetchRename", "betchRename:", {}},
      {},
      {"Refresh", "refresh:", {}},
      {"SelectAll", "doSelectAll:", {}},
      {},
      {"Properties", "properties:", {}},
  };
  return menu;
}

void DsTabViewController::showFileProperties() {
  const std::vector<DsSourceItemPtr> items = genarateSelectedItems();
  if (items.empty() || !filePropertiesPresenter_) return;
  filePropertiesPresenter_(items.front());
}

// ---- libraries loaded at run time ----

void DsTabViewController::loadthumbsmithFrameworks() {
  if (thumbsmith_) return;
  thumbsmith_ = DsRuntimeFramework::load(DsRuntimeFramework::frameworkPath("thumbsmith"), "thumbsmithController");
  if (!thumbsmith_) return;
  // The parser thread asks this while holding an item's lock: the call owns
  // the library for as long as it runs and never waits for the main thread.
  std::shared_ptr<DsRuntimeFramework> library = thumbsmith_;
  // The picture is copied into one of our own: what the library made (its
  // allocation, its shared pointer's deleter) must not outlive the library,
  // and items keep their thumbnails after it is closed.
  DsUtility::setQuickLookThumbnailer([library](const std::string& path, DsSize size) -> DsImagePtr {
    const DsImagePtr made =
        static_cast<DsThumbsmithController*>(library->controller())->thumbnailUseQuickLook(path, size);
    return made ? std::make_shared<DsImage>(*made) : nullptr;
  });
}

void DsTabViewController::unloadthumbsmithFrameworks() {
  if (!thumbsmith_) return;
  DsUtility::setQuickLookThumbnailer({});
  thumbsmith_.reset();  // closed once a call still running on the parser thread has returned
}

void DsTabViewController::loadQuickLookFrameworks() {
  if (quickLook_) return;
  quickLook_ = DsRuntimeFramework::load(DsRuntimeFramework::frameworkPath("QXQuickLook"), "QXQuickLookController");
}

void DsTabViewController::unLoadQuickLookFrameworks() {
  if (!quickLook_) return;
  if (DsQuickLookController* preview = quickLookController()) {
    preview->closeQuickLook();
    preview->setDelegate(nullptr);
  }
  quickLook_.reset();
}

DsQuickLookController* DsTabViewController::quickLookController() const {
  return quickLook_ ? static_cast<DsQuickLookController*>(quickLook_->controller()) : nullptr;
}

void DsTabViewController::showQLWindow() {
  DsQuickLookController* preview = quickLookController();
  if (!preview) return;
  const std::vector<std::string> paths = filePathsOfItems(genarateSelectedItems());
  if (paths.empty()) return;
  preview->setDelegate(this);
  preview->showQuickLookWithPaths(paths);
}

void DsTabViewController::closeQLWindow() {
  if (DsQuickLookController* preview = quickLookController()) preview->closeQuickLook();
}

void DsTabViewController::toggleQLWindow() {
  const DsQuickLookController* preview = quickLookController();
  if (preview && preview->isQuickLookShown()) closeQLWindow();
  else showQLWindow();
}

DsRect DsTabViewController::quickLookRect() const {
  return viewIndex_ == 1 && thumbnailView_ ? thumbnailView_->quickLookRect() : DsRect{};
}

// View 3 answers none: there the strip above the list stands for the documents.
DsContentView* DsTabViewController::quickLookView() const {
  if (viewIndex_ == 1) return thumbnailView_;
  if (viewIndex_ == 2) return listView_;
  return nullptr;
}

void DsTabViewController::loadFlowViewFrameworks(const std::string& path) {
  unloadFlowViewFrameworks();
  flowView_ = DsRuntimeFramework::load(path, "FlowdeckController");
}

void DsTabViewController::unloadFlowViewFrameworks() { flowView_.reset(); }

DsThumbsmithController* DsTabViewController::thumbsmithController() const {
  return thumbsmith_ ? static_cast<DsThumbsmithController*>(thumbsmith_->controller()) : nullptr;
}

DsFlowdeckController* DsTabViewController::flowViewController() const {
  return flowView_ ? static_cast<DsFlowdeckController*>(flowView_->controller()) : nullptr;
}
