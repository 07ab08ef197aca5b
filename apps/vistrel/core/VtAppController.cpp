#include "apps/vistrel/core/VtAppController.h"

#include "platform/bundle/Bundle.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"
#include "platform/process/Process.h"
#include "platform/plist/Plist.h"
#include "platform/ui/FailureAlert.h"
#include "platform/ui/Localizable.h"
#include "apps/vistrel/core/VtUtility.h"

#include <algorithm>
#include <map>
#include <syslog.h>

namespace ev = suite::events;

namespace {

constexpr OSType kQuitHelperEvent = ev::fourCC("OCRQ");
constexpr OSType kRefreshEvent = ev::fourCC("VtRF");
constexpr OSType kOCRResultEvent = ev::fourCC("OCRP");
constexpr OSType kOCRErrorEvent = ev::fourCC("OERR");
// The helper beside the viewer, as its bundle would name it.
constexpr const char* kHelperBundlePath = "Utilities/ocrrunner.app";
// The second top-level menu loses its first four items (the standard
// document items the viewer does not use).
constexpr std::size_t kPrunedFileItems = 4;
constexpr std::size_t kFileMenuPosition = 1;
// The maker's support page is a setting of the viewer's settings file: the
// suite ships no address of its own. Only web addresses are opened.
constexpr const char* kSupportPageKey = "SupportPageURL";

constexpr std::string_view kOpenSupportPage = "open the support web page";

// The support page's address; nothing, with the reason the user reads in
// `why`, when none is set or what is set is no plain web address.
std::string supportPageURL(std::string& why) {
  suite::plist::Value root;
  const suite::plist::Dict* settings = nullptr;
  if (suite::plist::readFile(VtUtility::vistrelSettingFolder() + "/VistrelSetting.plist", root) ==
      suite::plist::Status::ok)
    settings = root.get<suite::plist::Dict>();
  const std::string url = settings ? settings->string(kSupportPageKey) : std::string();
  if (url.empty()) {
    why = suite::ui::localizedStringOr("NoSupportPageMsg", "No support web page is set.");
    return {};
  }
  const bool web = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  const bool plain = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7F; });
  if (web && plain) return url;
  why = suite::ui::localizedStringOr("SupportPageNotWebMsg", "The support page set is not a web address.");
  return {};
}

// Commands that only go to the window controller: the operation and whether
// the item's tag travels with it.
struct Forward {
  const char* operation;
  bool sender;
};
const std::map<std::string, Forward>& forwards() {
  static const std::map<std::string, Forward> table = {
      {"openFiles", {"openFiles", false}},
      {"fileSave", {"saveCurrentFile:NO", false}},
      {"fileSaveAs", {"saveCurrentFile:YES", false}},
      {"fileSaveAsPDF", {"saveCurrentFileAsPDF", false}},
      {"filePrint", {"printSelectedFile", false}},
      {"setOCRLanguage", {"setOCRLanguage", false}},
      {"annotationSetting", {"modifyAnnotationSettings", false}},
      {"switchToOriginalFile", {"switchToOriginalFileOfOCRResult", false}},
      {"switchToOCRResult", {"switchToOCRPageForOCRResult", false}},
      {"rotateFile", {"rotateLeftOrRight", true}},
      {"flipFile", {"flipImage", true}},
      {"invertFile", {"invertImage", false}},
      {"removeFileNoise", {"removeImageNoise", false}},
      {"fileColorAdjust", {"adjustImageColor", false}},
      {"fileOCR", {"ocrProcess", false}},
      {"fileSplitOrMerge", {"splitOrMerge", true}},
      {"backwardOrForwardPDFFile", {"forwardOrBackward", true}},
      {"nextOrPreviousPDFFile", {"nextOrPreviousPage", true}},
      {"customizeToolbar", {"runToolbarCustomizationPalette", false}},
  };
  return table;
}

bool alwaysEnabled(const std::string& action) {
  static const char* const always[] = {"openFiles",       "fileSave",         "fileSaveAs",       "fileSaveAsPDF",
                                       "filePrint",       "setOCRLanguage",   "annotationSetting", "quitApp",
                                       "lineSetting",     "fontSetting",      "colorSetting",     "rotateFile",
                                       "flipFile",        "invertFile",       "removeFileNoise",  "fileColorAdjust",
                                       "selectImageTools", "selectPDFTools",  "customizeToolbar", "showAnnotations",
                                       "openHelpFiles",   "LinkeToCorvane"};
  for (const char* a : always)
    if (action == a) return true;
  return false;
}

}  // namespace

VtAppController::VtAppController(std::function<std::string(const std::string&)> localized)
    : localized_(std::move(localized)) {
  if (!localized_) localized_ = [](const std::string& key) { return key; };
  menus_ = makeVtMenus(localized_);
  startHelper = [] {
    const std::string helper = suite::bundle::resolveBundlePath(kHelperBundlePath);
    if (!suite::files::isRegularFile(helper)) {
      ev::logLine("Launch OCR Application failure !");
      return;
    }
    // A helper that already runs is not started twice.
    if (suite::process::isRunning(kOCRHelperSignature)) return;
    if (suite::process::launchProgram("ocrrunner") != noErr) ev::logLine("Launch OCR Application failure !");
  };
}

VtAppController::~VtAppController() = default;

void VtAppController::launchOCRHelper() {
  if (startHelper) startHelper();
}

void VtAppController::awakeFromNib(bool japanese) {
  isShowAnnotations_ = true;
  languageType_ = japanese ? 0 : 1;
  if (VtMenuItem* file = menus_.mainMenu->itemAt(kFileMenuPosition); file && file->submenu) {
    auto& items = file->submenu->items;
    items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(std::min(kPrunedFileItems, items.size())));
  }
}

void VtAppController::applicationWillFinishLaunching(ev::EventServer& eventManager) {
  eventManager.installHandler(kSignature, kSignature, [this](const ev::AppleEvent& e, ev::AppleEvent& r) {
    return handleAppleEventFromDs(e, r);
  });
  eventManager.installHandler(kOCRResultEvent, kOCRResultEvent, [this](const ev::AppleEvent& e, ev::AppleEvent& r) {
    return handleAppleEventFromocrrunner(e, r);
  });
  eventManager.installHandler(kOCRErrorEvent, kOCRErrorEvent, [this](const ev::AppleEvent& e, ev::AppleEvent& r) {
    return handleAppleEventFromocrrunnerForErr(e, r);
  });
}

void VtAppController::openUntitledDocument(std::unique_ptr<VtDocument> document) {
  document_ = std::move(document);
  if (VtWindowController* c = document_ ? document_->vtWinController() : nullptr) {
    c->relaunchOCRHelper = [this] { launchOCRHelper(); };
    c->contentChanged = [this](int kind) { updateMenus(kind); };
  }
}

void VtAppController::applicationDidFinishLaunching() {
  vtDocument_ = document_.get();
  if (!vtDocument_) ev::logLine("vtDocument is NULL.");
}

VtWindowController* VtAppController::currentWindowController() {
  VtDocument* doc = vtCurrentDoc();
  return doc ? doc->vtWinController() : nullptr;
}

// ---- the helper and the main application ------------------------------------------

void VtAppController::quitOCRHelper() {
  const OSErr err = ev::sendEvent(
      ev::AppleEvent::make(kQuitHelperEvent, kOCRHelperSignature, ev::textList({"Quit OCR application !"})),
      ev::kAEQueueReply);
  if (err != noErr) ev::logLine("Send AppleEvent to OCR aqpplication failed for quit OCR application !");
}

void VtAppController::sendAppleEventToDsForUpdateCommentsOfFile(const std::string& path) {
  ev::sendEvent(ev::AppleEvent::make(kRefreshEvent, kDossimoSignature, ev::textList({path})), ev::kAEQueueReply);
}

// ---- events received -------------------------------------------------------------------

OSErr VtAppController::handleAppleEventFromDs(const ev::AppleEvent& event, ev::AppleEvent&) {
  const ev::Descriptor* d = event.directObject();
  const ev::Descriptor* paths = d ? d->item(1) : nullptr;
  if (!paths || !paths->isList() || paths->count() == 0) return noErr;
  VtWindowController* c = currentWindowController();
  if (!c) return noErr;
  // Elements that are no text are left out; a missing flag is NO, a
  // missing language the system's.
  std::vector<std::string> list;
  for (std::size_t i = 1; i <= paths->count(); ++i)
    if (const ev::Descriptor* p = paths->item(i))
      if (auto text = p->asText()) list.push_back(*text);
  c->buildVtFileList(list, d->boolAt(2).value_or(false), d->int32At(3).value_or(-1));
  return noErr;
}

OSErr VtAppController::handleAppleEventFromocrrunner(const ev::AppleEvent& event, ev::AppleEvent&) {
  if (!vtDocument_) vtDocument_ = vtCurrentDoc();
  if (!vtDocument_) return noErr;
  VtWindowController* c = vtDocument_->vtWinController();
  if (!c) return noErr;
  c->reduceRemainedOCRFileCount();
  if (c->remainedOCRFileCount() == 0) c->closeOCRProcessingPanel();
  const ev::Descriptor* d = event.directObject();
  if (!d) return noErr;
  const auto result = d->textAt(1);
  const int index = d->int32At(2).value_or(-1);
  const bool fromDs = d->boolAt(3).value_or(false);
  const bool selection = d->boolAt(4).value_or(false);
  if (!result) return noErr;
  if (!fromDs) {
    c->switchToOCRPageForOCRResult(*result);
    if (selection) {
      // The source is the file at that place of the list; none outside it.
      if (const auto source = c->fileToAddComments(index)) {
        if (writeCommentFromResult) writeCommentFromResult(*result, *source);
        sendAppleEventToDsForUpdateCommentsOfFile(*source);
      }
    }
  } else {
    c->processOCRResultFromDsOCRAction(index, *result);
  }
  return noErr;
}

OSErr VtAppController::handleAppleEventFromocrrunnerForErr(const ev::AppleEvent&, ev::AppleEvent&) {
  if (!vtDocument_) return noErr;
  VtWindowController* c = vtDocument_->vtWinController();
  if (!c) return noErr;
  c->reduceRemainedOCRFileCount();
  if (c->remainedOCRFileCount() == 0) c->closeOCRProcessingPanel();
  return noErr;
}

// ---- quit and close ------------------------------------------------------------------------

bool VtAppController::quitApp() {
  VtWindowController* c = currentWindowController();
  if (c && !c->saveModifiedImage()) return false;
  hasQuit_ = true;
  quitOCRHelper();
  if (c) {
    c->removeAllTempFiles();
    c->whetherToSaveAsOCRResult();
    c->closeVtDBManager();
    c->setVtOCRlanguageToDsPlist();
    c->sendAEToShowDsWindow();
    c->saveCustomToolbarItems();
  }
  if (VtDocument* doc = vtCurrentDoc()) doc->stop();
  if (terminate) terminate();
  return true;
}

bool VtAppController::applicationShouldTerminate() {
  if (hasQuit_) return true;
  // The quit command runs its own steps and terminates again.
  quitApp();
  return false;
}

bool VtAppController::shouldCloseWindow() {
  VtWindowController* c = currentWindowController();
  if (c && !c->saveModifiedImage()) return false;
  if (c) {
    c->removeAllTempFiles();
    c->whetherToSaveAsOCRResult();
    c->closeVtDBManager();
    c->setVtOCRlanguageToDsPlist();
  }
  quitOCRHelper();
  if (c) {
    c->sendAEToShowDsWindow();
    c->saveCustomToolbarItems();
  }
  hasQuit_ = true;
  if (VtDocument* doc = vtCurrentDoc()) doc->stop();
  return true;
}

// ---- menus -----------------------------------------------------------------------------------

void VtAppController::removeDynamicallyAddedMenu() {
  auto& items = menus_.mainMenu->items;
  std::erase_if(items, [](const VtMenuItem& i) {
    return i.tag == kVtImageAnnoMenuTag || i.tag == kVtPDFAnnoMenuTag || i.tag == kVtFormatMenuTag;
  });
}

void VtAppController::attach(std::size_t position, const VtMenuRef& menu, const std::string& titleKey) {
  VtMenuItem* top = menus_.mainMenu->itemAt(position);
  if (!top) return;
  top->submenu = menu;
  top->title = localized_(titleKey);
}

void VtAppController::updateMenus(int fileKind) {
  removeDynamicallyAddedMenu();
  auto insertAt5 = [&](VtMenuItem item) {
    auto& items = menus_.mainMenu->items;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(kVtKindMenuPosition, items.size())),
                 std::move(item));
  };
  if (fileKind == kVtKindImage || fileKind == kVtKindPDF) {
    const bool image = fileKind == kVtKindImage;
    attach(kVtViewMenuPosition, image ? menus_.imgViewMenu : menus_.pdfViewMenu, "ViewMenuTitle");
    attach(kVtToolsMenuPosition, image ? menus_.imgToolsMenu : menus_.pdfToolsMenu, "ToolsMenuTitle");
    VtMenuItem anno;
    anno.title = localized_("AnnoMenuTitle");
    anno.tag = image ? kVtImageAnnoMenuTag : kVtPDFAnnoMenuTag;
    anno.submenu = image ? menus_.imgAnnoMenu : menus_.pdfAnnoMenu;
    insertAt5(std::move(anno));
    if (image) {
      updateImageStampsMenu();
      if (VtMenuItem* show = menus_.imgAnnoMenu->itemAt(kVtShowAnnotationsItem)) show->checked = isShowAnnotations_;
    } else {
      setToolsAnnoMenuStatus(0);
    }
  } else if (fileKind == kVtKindText) {
    attach(kVtViewMenuPosition, menus_.docuViewMenu, "ViewMenuTitle");
    attach(kVtToolsMenuPosition, menus_.docuToolsMenu, "ToolsMenuTitle");
    insertAt5(menus_.docuFormatMenuItem);
    localizeFormatMenu();
  }
  if (menusChanged) menusChanged();
}

void VtAppController::updateImageStampsMenu() {
  VtMenuItem* stamps = menus_.imgAnnoMenu->itemAt(kVtStampsItem);
  if (!stamps || !stamps->submenu) return;
  auto& items = stamps->submenu->items;
  while (!items.empty()) items.pop_back();
  const std::vector<std::string> titles = stampTitles ? stampTitles() : std::vector<std::string>{};
  for (std::size_t i = 0; i < titles.size(); ++i) {
    VtMenuItem item;
    item.title = titles[i];
    item.action = "selectImageTools";
    item.tag = kVtFirstStampTag + static_cast<int>(i);
    items.push_back(std::move(item));
  }
  items.push_back(VtMenuItem::separatorItem());
  VtMenuItem settings;
  settings.title = localized_("StampsSettings");
  settings.action = "annotationSetting";
  items.push_back(std::move(settings));
}

void VtAppController::localizeFormatMenu() {
  VtMenuItem* format = menus_.mainMenu->itemAt(kVtKindMenuPosition);
  if (!format || !format->submenu) return;
  // Each key is the English title the item was defined with.
  std::function<void(VtMenu&)> localizeMenu = [&](VtMenu& m) {
    for (VtMenuItem& i : m.items) {
      if (i.separator) continue;
      const std::string key = i.action.rfind("text:", 0) == 0 ? i.action.substr(5) : i.title;
      i.title = localized_(key);
      if (i.submenu) {
        i.submenu->title = localized_(i.submenu->title);
        localizeMenu(*i.submenu);
      }
    }
  };
  // Keys come from the English definition each time, not from the last texts.
  menus_.docuFormatMenuItem = makeVtMenus([](const std::string& k) { return k; }).docuFormatMenuItem;
  *format = menus_.docuFormatMenuItem;
  format->title = localized_("Format");
  format->submenu->title = localized_("Format");
  localizeMenu(*format->submenu);
}

VtMenu* VtAppController::toolMenu(VtToolMenu which) {
  switch (which) {
    case VtToolMenu::imageTools: return menus_.imgToolsMenu.get();
    case VtToolMenu::imageAnno: return menus_.imgAnnoMenu.get();
    case VtToolMenu::pdfTools: return menus_.pdfToolsMenu.get();
    case VtToolMenu::pdfAnno: return menus_.pdfAnnoMenu.get();
  }
  return nullptr;
}

void VtAppController::setAnnotationMenuStatus(int tool) {
  vtSelectedMouseTool_.fill(false);
  if (tool >= 0 && tool < kImageToolCount) vtSelectedMouseTool_[static_cast<std::size_t>(tool)] = true;
}

int VtAppController::selectedMouseTool() const {
  for (std::size_t i = 0; i < vtSelectedMouseTool_.size(); ++i)
    if (vtSelectedMouseTool_[i]) return static_cast<int>(i);
  return -1;
}

void VtAppController::selectImageToolsMenuItem(int tool) {
  menus_.imgToolsMenu->uncheckAll();
  menus_.imgAnnoMenu->uncheckAll();
  VtMenuItem* stamps = menus_.imgAnnoMenu->itemAt(kVtStampsItem);
  if (stamps && stamps->submenu) stamps->submenu->uncheckAll();
  if (VtMenuItem* show = menus_.imgAnnoMenu->itemAt(kVtShowAnnotationsItem)) show->checked = isShowAnnotations_;
  if (tool > kVtLastToolTag) {
    if (stamps && stamps->submenu)
      if (VtMenuItem* item = stamps->submenu->itemAt(static_cast<std::size_t>(tool - kVtFirstStampTag)))
        item->checked = true;
  } else if (tool >= 0) {
    const VtToolPlace place = kVtImageToolPlaces[tool];
    if (VtMenuItem* item = toolMenu(place.menu)->itemAt(place.position)) item->checked = true;
  }
  if (menusChanged) menusChanged();
}

void VtAppController::setToolsAnnoMenuStatus(int tool) {
  for (const VtToolPlace& place : kVtPDFToolPlaces)
    if (VtMenuItem* item = toolMenu(place.menu)->itemAt(place.position)) item->checked = false;
  if (tool >= 0 && tool < static_cast<int>(std::size(kVtPDFToolPlaces))) {
    const VtToolPlace place = kVtPDFToolPlaces[tool];
    if (VtMenuItem* item = toolMenu(place.menu)->itemAt(place.position)) item->checked = true;
  }
}

VtUndoTarget VtAppController::undoTarget() {
  VtWindowController* c = currentWindowController();
  if (!c) return VtUndoTarget::none;
  const int kind = c->currentFileType();
  if (kind == kVtKindPDF) return VtUndoTarget::none;
  if (c->isCurrentOCRResultView() || kind == kVtKindText) return VtUndoTarget::ocrTextView;
  if (kind == kVtKindImage) return VtUndoTarget::imageCanvas;
  return VtUndoTarget::none;
}

VtAppController::Validation VtAppController::validateMenuItem(const VtMenuItem& item) {
  const std::string& a = item.action;
  VtWindowController* c = currentWindowController();
  const int kind = c ? c->currentFileType() : kVtKindNone;
  if (a == "hideOrShowToolbar") {
    const bool shown = c && c->isToolbarShown();
    return {true, localized_(shown ? "HideToolbar" : "ShowToolbar")};
  }
  if (alwaysEnabled(a)) return {true, {}};
  if (!c) return {};
  if (a == "switchToOriginalFile") return {c->canSwitchOCRResult(), {}};
  if (a == "switchToOCRResult") {
    if (kind == kVtKindPDF && !c->canDoOCR()) return {c->isOCRResultExists(), {}};
    return {c->canSwitchOCRResult(), {}};
  }
  if (a == "undo" || a == "redo") {
    const VtUndoTarget target = undoTarget();
    if (target == VtUndoTarget::none) return {};
    return {a == "undo" ? c->canUndo(target) : c->canRedo(target), {}};
  }
  if (a == "fileOCR") return {kind == kVtKindPDF ? c->canDoOCR() : kind == kVtKindImage, {}};
  // Delete removes the canvas's selected annotation; a PDF view and a text
  // view have the key themselves while they have the focus.
  if (a == "deleteSelected") return {kind == kVtKindImage && !c->isCurrentOCRResultView(), {}};
  if (a == "selectAll") return {kind == kVtKindText || c->isCurrentOCRResultView(), {}};
  if (a == "fileSplitOrMerge") {
    if (item.tag == 0) return {c->currentPDFDocCount() > 1, {}};
    if (item.tag == 1) return {c->navigationFileCount() > 1, {}};
    return {};
  }
  if (a == "backwardOrForwardPDFFile" || a == "nextOrPreviousPDFFile") return {c->currentPDFDocCount() > 1, {}};
  // The text actions of the Format menu go to the text view, which takes them.
  if (a.rfind("text:", 0) == 0) return {kind == kVtKindText || c->isCurrentOCRResultView(), {}};
  return {};
}

void VtAppController::forward(const std::string& operation, int argument) {
  if (VtDocument* doc = vtCurrentDoc())
    if (VtWindowController* c = doc->vtWinController()) c->perform(operation, argument);
}

void VtAppController::selectImageTools(VtMenuItem& item, VtMenu* menu) {
  const bool stamp = item.tag > kVtLastToolTag;
  const int tag = item.tag;
  if (menu) menu->uncheckAll();
  VtMenuItem* stamps = menus_.imgAnnoMenu->itemAt(kVtStampsItem);
  if (stamp && stamps && stamps->submenu) stamps->submenu->uncheckAll();
  menus_.imgToolsMenu->uncheckAll();
  menus_.imgAnnoMenu->uncheckAll();
  if (VtMenuItem* show = menus_.imgAnnoMenu->itemAt(kVtShowAnnotationsItem)) show->checked = isShowAnnotations_;
  item.checked = true;
  forward("selectToolbarImageToolsItem", tag);
  int tool = tag;
  if (stamp) {
    forward("setSelectedStampIndex", tag - kVtFirstStampTag);
    tool = kVtStampTool;
  }
  setAnnotationMenuStatus(tool);
  forward("setCurrentMouseTool", tool);
}

void VtAppController::performMenuItem(VtMenuItem& item, VtMenu* menu) {
  const std::string& a = item.action;
  VtWindowController* c = currentWindowController();
  if (auto f = forwards().find(a); f != forwards().end()) {
    forward(f->second.operation, f->second.sender ? item.tag : -1);
  } else if (a == "quitApp") {
    quitApp();
  } else if (a == "deleteSelected") {
    if (c) c->keyDown(VtWindowController::kForwardDeleteKey);
  } else if (a == "selectAll") {
    if (selectAllInFocusedView) selectAllInFocusedView();
  } else if (a == "undo" || a == "redo") {
    const VtUndoTarget target = undoTarget();
    if (!c || target == VtUndoTarget::none) return;
    if (a == "undo") {
      // An undo on the image first clears the canvas's selection.
      if (target == VtUndoTarget::imageCanvas) forward("setSelectedIndexToNegative");
      c->undo(target);
    } else {
      c->redo(target);
    }
  } else if (a == "lineSetting") {
    if (!c) return;
    const bool shown = c->isLineWidthShown();
    item.title = localized_(shown ? "ShowLines" : "HideLines");
    c->showOrHideLineWidth(!shown);
  } else if (a == "fontSetting" || a == "colorSetting") {
    const bool font = a == "fontSetting";
    const bool shown = item.tag == 1;
    item.tag = shown ? 0 : 1;
    item.title = localized_(font ? (shown ? "ShowFonts" : "HideFonts") : (shown ? "ShowColors" : "HideColors"));
    if (showPanel) showPanel(font ? "fonts" : "colors", !shown);
  } else if (a == "showAnnotations") {
    isShowAnnotations_ = !isShowAnnotations_;
    item.checked = isShowAnnotations_;
    if (redrawCanvas) redrawCanvas();
  } else if (a == "selectImageTools") {
    selectImageTools(item, menu);
  } else if (a == "selectPDFTools") {
    forward("selectPDFSegmentTools", item.tag - kVtFirstPDFToolTag);
    setToolsAnnoMenuStatus(item.tag - kVtFirstPDFToolTag);
  } else if (a == "hideOrShowToolbar") {
    if (c) c->setToolbarShown(!c->isToolbarShown());
  } else if (a == "openHelpFiles") {
    // The help pages travel with the main application's resources.
    if (openURL) openURL(suite::bundle::resourcePath("Dossimo", localized_("HelpPathString")));
  } else if (a == "LinkeToCorvane") {
    std::string why;
    const std::string url = supportPageURL(why);
    if (url.empty()) {
      syslog(LOG_NOTICE, "Vistrel: no support page to open (%s in VistrelSetting.plist)", kSupportPageKey);
      suite::ui::alertFailureMessage(kOpenSupportPage, {}, why);
    } else if (openURL) {
      openURL(url);
    }
  } else if (a.rfind("text:", 0) == 0) {
    forward(a);
  }
  if (menusChanged) menusChanged();
}

void VtAppController::panelWillClose(const std::string& panel) {
  VtWindowController* c = currentWindowController();
  const int kind = c ? c->currentFileType() : kVtKindNone;
  if (kind != kVtKindPDF && kind != kVtKindImage) return;
  const bool pdf = kind == kVtKindPDF;
  if (panel == "fonts" || panel == "colors") {
    const bool font = panel == "fonts";
    VtMenu* m = pdf ? menus_.pdfAnnoMenu.get() : menus_.imgAnnoMenu.get();
    const std::size_t at = pdf ? (font ? kVtPDFFontsItem : kVtPDFColorsItem) : (font ? kVtFontsItem : kVtColorsItem);
    if (VtMenuItem* item = m->itemAt(at)) {
      item->tag = 0;
      item->title = localized_(font ? "ShowFonts" : "ShowColors");
    }
  } else if (panel == "lines" && !pdf && c) {
    const bool shown = c->isLineWidthShown();
    if (VtMenuItem* item = menus_.imgAnnoMenu->itemAt(kVtLinesItem)) item->title = localized_(shown ? "ShowLines" : "HideLines");
    c->showOrHideLineWidth(!shown);
  }
  if (menusChanged) menusChanged();
}
