/*
 * Runs one viewer window: it keeps the list of open files, the index and kind of the file shown,
 * and switches between the PDF, image and text pages. Page work goes out through the callbacks in
 * pages_, while the navigation bar, toolbar and database manager are owned here. New files come in
 * through buildVtFileList, and switchToProperContentView then loads one into its page. Recognition
 * requests leave through the navigation bar, and a helper's answer enters at
 * processOCRResultFromDsOCRAction, which stores the result in the database and shows it.
 * awakeFromNib has to run first, since it creates both file pages and sets the prompts that guard
 * unsaved changes.
 */
#include "apps/vistrel/core/VtWindowController.h"

#include "apps/vistrel/core/VtSmallWindows.h"
#include "apps/vistrel/core/VtUtility.h"
#include "apps/vistrel/core/nav/VtNavBarController.h"
#include "apps/vistrel/core/nav/VtOpenWithList.h"
#include "platform/events/Events.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Alert.h"
#include "platform/ui/FailureAlert.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/Panels.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <utility>

namespace ev = suite::events;
namespace plist = suite::plist;

namespace {
constexpr OSType kDossimoSignature = ev::fourCC("Ds9x");
constexpr OSType kShowWindowEvent = ev::fourCC("DsSW");
constexpr const char* kWindowSettingFile = "VistrelSetting.plist";
constexpr const char* kWindowTempDir = "VistrelTempDir";
// Negative so that zooms under 1 land left of zero on the slider; sliderValueForZoom multiplies by
// it.
constexpr double kZoomStepsPerUnitBelowOne = -10;

// What the open panel offers, in this order.
const std::vector<std::string>& openPanelTypes() {
  static const std::vector<std::string> types = {
      "jpg", "JPEG", "tif", "tiff", "TIFF", "PICT", "BMP", "PNG", "PDF", "GIF", "JP2", "jp2",
      "exr", "EXR",  "TGA", "tga",  "SGI",  "sgi",  "PSD", "psd", "rtf", "RTF", "rtfd", "RTFD",
      "htm", "HTM",  "html", "HTML", "xml", "XML", "txt", "TXT", "doc", "DOC"};
  return types;
}

// A date as its description, "YYYY-MM-DD HH:MM:SS +0000" (UTC), the text
// the utilities store with a result: stored and current dates compare as text.
std::string windowDateText(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  std::array<char, 40> buf{};
  std::strftime(buf.data(), buf.size(), "%Y-%m-%d %H:%M:%S +0000", &tm);
  // The text is 25 characters long, so it fits the buffer with its end mark. Time 0 gives
  // "1970-01-01 00:00:00 +0000".
  return buf.data();
}

// The file's creation and modification dates (links followed); the
// modification date stands in where the file system keeps no birth time.
std::pair<std::string, std::string> windowFileDates(const std::string& path) {
  struct statx sx {};
  // A file that cannot be read gives two empty strings, not an error.
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) return {};
  const std::time_t modified = sx.stx_mtime.tv_sec;
  // statx can succeed without a birth time, so the returned mask has to be checked before
  // stx_btime is used.
  const std::time_t born = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : modified;
  return {windowDateText(born), windowDateText(modified)};
}

// Tells by the extension alone, in any case, whether a file goes through recognition as a picture.
// PDF and text documents are not in the list, nor are some picture kinds the open panel offers,
// such as jp2 and exr.
bool recognisable(const std::string& path) {
  static const std::array<std::string_view, 11> exts = {"jpeg", "jpg", "tiff", "tif", "pict", "bmp",
                                                        "png",  "gif", "tga",  "sgi", "psd"};
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a folder: "/scans.png/page" has no extension, while
  // "/scans/page.PNG" gives "png".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  std::string ext = path.substr(dot + 1);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of non-ASCII names can be where char is signed.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return std::find(exts.begin(), exts.end(), ext) != exts.end();
}

}  // namespace

VtWindowController::VtWindowController(std::string settingsFolder, bool isJapanese)
    : settingsFolder_(std::move(settingsFolder)),
      dbManager_(std::make_unique<VtDBManager>(settingsFolder_, isJapanese)),
      navBar_(std::make_unique<VtNavBarController>(*this)) {
  // The defaults use a VtUtility without a database manager, as neither question needs the
  // database. Both members can be replaced afterwards, and buildVtFileList also copes with either
  // being empty.
  refusal = [](const std::string& path) { return VtUtility().whyFileIsRefused(path); };
  systemLanguageID = [] { return VtUtility().currentSystemLanguageID(); };
  // These callbacks capture this, so they must not be called once the controller is gone, and the
  // controller must stay at one address.
  pages_.openOCRResultPanel = [this](const std::string& path) { openOCRResultPanel(path); };
  pages_.getToolbarButtonsBeforeSwitch = [this](bool flag) {
    toolbar_.getToolbarButtonsBeforeSwitch(flag, fileTypeBeforeSwitch_, fileList_.empty());
  };
  pages_.setToolbarButtonsAfterSwitch = [this](int kind) { toolbar_.setToolbarButtonsAfterSwitch(kind); };
  pages_.removeAllToolbarItems = [this] { toolbar_.setToolbarItemsToDefaultStatus(); };
  pages_.changeSliderValue = [this](int type, double value) { changeSliderValue(type, value); };
  pages_.loadTextFile = [this](const std::string& path) { ocrPage_.loadTextFile(path); };
  pages_.setPDFPageIndexField = [this] { setPDFPageIndexField(); };
  pages_.setDefaultSliderValue = [this] { setDefaultSliderValue(); };
}

bool VtWindowController::canUndo(VtUndoTarget target) const {
  // imagePage_ is null until the image page is first selected, so a null page simply means there
  // is nothing to undo.
  if (target == VtUndoTarget::imageCanvas) return imagePage_ && imagePage_->vtImageView().undoManager().canUndo();
  return target == VtUndoTarget::ocrTextView && ocrPage_.vtOCRView() && ocrPage_.vtOCRView()->canUndo();
}

bool VtWindowController::canRedo(VtUndoTarget target) const {
  if (target == VtUndoTarget::imageCanvas) return imagePage_ && imagePage_->vtImageView().undoManager().canRedo();
  return target == VtUndoTarget::ocrTextView && ocrPage_.vtOCRView() && ocrPage_.vtOCRView()->canRedo();
}

void VtWindowController::undo(VtUndoTarget target) {
  if (target == VtUndoTarget::imageCanvas && imagePage_) {
    // The frames go first: the object they show may leave with the step.
    imagePage_->vtImageView().setSelectedIndexToNegative();
    imagePage_->vtImageView().undoManager().undo();
  }
  // The two targets keep separate histories: a step in the text view never touches the image's
  // undo manager, and the other way round.
  if (target == VtUndoTarget::ocrTextView && ocrPage_.vtOCRView()) ocrPage_.vtOCRView()->undo();
}

void VtWindowController::redo(VtUndoTarget target) {
  if (target == VtUndoTarget::imageCanvas && imagePage_) imagePage_->vtImageView().undoManager().redo();
  if (target == VtUndoTarget::ocrTextView && ocrPage_.vtOCRView()) ocrPage_.vtOCRView()->redo();
}

// The selected tab is asked before the file kind, because a recognition result can be shown while
// currentFileType_ still says image or PDF. In that case the text's undo state counts. An empty
// answer means that no page could tell, which is different from false, "not edited".
std::optional<bool> VtWindowController::editedState() const {
  if (selectedTab_ == kVtOCRPage && ocrPage_.vtOCRView()) return ocrPage_.vtOCRView()->canUndo();
  if (currentFileType_ == kVtKindPDF && pages_.whetherThePDFChanged) return pages_.whetherThePDFChanged();
  // A new page order of a multi-page TIFF counts as an edit of its own, even with an empty undo
  // stack.
  if (currentFileType_ == kVtKindImage && imagePage_)
    return imagePage_->vtImageView().undoStackCount() > 0 || imagePage_->multiTIffOrderChanged();
  return std::nullopt;
}

namespace {
// Commands of the PDF page's toolbar handler.
constexpr int kPDFHistoryCommand = 1, kPDFNextPageCommand = 2, kPDFRotateCommand = 3;
}  // namespace

// Goes by the selected tab, so nothing turns while a recognition result is shown. A tag other than
// 0 turns an image right, 0 turns it left; for a PDF the tag is passed on as it is.
void VtWindowController::rotateLeftOrRight(int tag) {
  if (selectedTab_ == kVtImagePage) {
    // Without an annotation check the answer is YES.
    if (!vtCall(pages_.needRemoveAnnotations, true)) return;
    // Set only after the annotation check has agreed; a refusal leaves the file counted as
    // unchanged.
    currentFileChanged_ = true;
    vtCall(pages_.receiveToolbarAction, (tag ? kVtImageRotateRight : kVtImageRotateLeft));
  } else if (selectedTab_ == kVtPDFPage) {
    vtCall(pages_.handleActionsFromToolBarOrMenu, kPDFRotateCommand, tag);
  }
}

void VtWindowController::flipImage(int tag) {
  if (!vtCall(pages_.needRemoveAnnotations, true)) return;
  currentFileChanged_ = true;
  vtCall(pages_.receiveToolbarAction, (tag ? kVtImageFlipV : kVtImageFlipH));
}

void VtWindowController::invertImage() {
  currentFileChanged_ = true;
  vtCall(pages_.receiveToolbarAction, kVtImageInvert);
}

void VtWindowController::removeImageNoise() {
  currentFileChanged_ = true;
  vtCall(pages_.receiveToolbarAction, kVtImageRemoveNoise);
}

void VtWindowController::forwardOrBackward(int tag) {
  vtCall(pages_.handleActionsFromToolBarOrMenu, kPDFHistoryCommand, tag);
  // The field is refreshed after the move, since it shows the page the handler ended on.
  vtCall(pages_.setPDFPageIndexField);
}

void VtWindowController::nextOrPreviousPage(int tag) {
  vtCall(pages_.handleActionsFromToolBarOrMenu, kPDFNextPageCommand, tag);
  vtCall(pages_.setPDFPageIndexField);
}

void VtWindowController::switchToPageIndex(int fieldValue) {
  // The field counts pages from 1 and the handler from 0, so an entry of 3 goes to index 2. The
  // number is not checked against the page count here.
  vtCall(pages_.handleActionsFromToolBarOrMenu, kGoToPageCommand, fieldValue - 1);
  vtCall(pages_.setPDFPageIndexField);
}

// Remembers which operation the save panel is for and answers the name to propose: the current
// file with its extension changed, "/a/scan.tif" giving "/a/scan.pdf". Without a current file the
// proposal is empty. splitOrMergeDidEnd reads the flag later, so this call has to come first.
std::string VtWindowController::splitOrMerge(int tag) {
  splitMergeFlag_ = tag;
  const auto path = fileToAddComments(currentFileIndex_);
  return path ? std::filesystem::path(*path).replace_extension(".pdf").string() : std::string();
}

void VtWindowController::splitOrMergeDidEnd(int returnCode, const std::string& chosenPath) {
  // Only return code 1 with a chosen path goes on; a cancelled panel changes nothing.
  if (returnCode != 1 || chosenPath.empty()) return;
  const VtUtility utility(dbManager_.get());
  if (splitMergeFlag_ == 1) {
    // Merging takes the whole file list in its order, not just the current file.
    vtMergeFilesToPDF(utility, chosenPath, fileList_);
    return;
  }
  const auto current = fileToAddComments(currentFileIndex_);
  if (!current) return;
  const std::filesystem::path chosen(chosenPath);
  // The check wants room for the current file's size and 5 MB more on the target's file system,
  // and runs before the page starts writing.
  if (!utility.compareSpaceSize({*current}, chosen.parent_path().string())) {
    suite::ui::runAlertPanel(" ", "DiskFreeSpace.NotEnough", "OK");
    return;
  }
  // The split gets the chosen path without its extension: "/out/book.pdf" becomes "/out/book".
  vtCall(pages_.splitCurrentPDFFile, std::filesystem::path(chosen).replace_extension().string());
  splitMergeFlag_ = 1;
}

// Index 2 of 10 pages reads "3/10". Without a PDF page to ask, the text is "1/0".
std::string VtWindowController::pdfPageIndexText() const {
  return std::to_string(vtCall(pages_.currentPDFIndex, 0) + 1) + "/" + std::to_string(vtCall(pages_.pdfPageCount, 0));
}

// The kind of the current file decides what a slider means. For a PDF the value is a zoom whatever
// the filter type says; for an image it goes to the filter, and any filter but zoom changes the
// picture and so marks the file as changed. Other kinds ignore it.
void VtWindowController::changeSliderValue(int filterType, double value) {
  if (currentFileType_ == kVtKindPDF) {
    vtCall(pages_.setZoomScales, vtPDFZoomScale(value));
  } else if (currentFileType_ == kVtKindImage) {
    vtCall(pages_.applyFilterToImage, value, filterType);
    if (filterType != kVtFilterZoom) currentFileChanged_ = true;
  }
}

std::string VtWindowController::toolbarItemsFile() const {
  return (std::filesystem::path(settingsFolder_) / kVtToolbarItemsFile).string();
}

void VtWindowController::saveCustomToolbarItems() {
  // While a recognition result is shown, the kind stored before the switch is kept, so that the
  // items are not filed under a kind worked out anew. An empty list keeps it too.
  if (!isOCRResultView_ && !fileList_.empty()) fileTypeBeforeSwitch_ = decideTheFileType(currentFileIndex_);
  toolbar_.saveCustomToolbarItems(toolbarItemsFile(), fileTypeBeforeSwitch_, isOCRResultView_, fileList_.empty());
}

// Gathers what the toolbar's rule depends on at this moment and leaves the decision to the static
// check, which has no access to the window. Missing page callbacks count as no pages and no
// recognition.
bool VtWindowController::validateToolbarItem(const std::string& identifier) const {
  VtToolbarState state;
  state.kind = currentFileType_;
  state.currentPDFDocCount = vtCall(pages_.pdfPageCount, 0);
  state.fileCount = static_cast<int>(fileList_.size());
  state.canDoOCR = vtCall(pages_.canDoOCR, false);
  return VtToolbarController::validateToolbarItem(identifier, state);
}

// The preferences lie in a folder beside the settings folder: "/x/Vistrel" leads to
// "/x/DsSetting/Settings/DsPreferenceSetting.plist". The settings path must not end in a slash, or
// parent_path would strip only the slash and the result would lie inside the settings folder.
std::string VtWindowController::dsPreferenceFile() const {
  return (std::filesystem::path(settingsFolder_).parent_path() / "DsSetting/Settings/DsPreferenceSetting.plist").string();
}

VtWindowController::~VtWindowController() {
  // The observer captures this and uses the navigation bar, so it goes before the bar is released.
  observers_.clear();
  if (navBar_) navBar_->releaseAllObjects();
}

std::string VtWindowController::settingFile() const { return settingsFolder_ + "/" + kWindowSettingFile; }

// ---- start-up --------------------------------------------------------------------------------

void VtWindowController::awakeFromNib() {
  currentFileIndex_ = 0;
  languageID_ = kDefaultLanguageID;
  currentFileChanged_ = false;
  // The save prompt before another file or page is shown.
  if (!pages_.whetherToContinue) pages_.whetherToContinue = [this] { return saveModifiedImage(); };
  // Leaving a recognition result shown offers it for saving.
  if (!pages_.saveAsOCRResult) pages_.saveAsOCRResult = [this] { whetherToSaveAsOCRResult(); };
  if (!pages_.imageChangedButOrderNotChanged)
    pages_.imageChangedButOrderNotChanged = [this] {
      // With an empty undo stack and a changed page order no prompt appears; in every other case
      // saveModifiedImage decides. The answer is false either way.
      const bool onlyOrder = imagePage_ && imagePage_->vtImageView().undoStackCount() == 0 && imagePage_->multiTIffOrderChanged();
      if (!onlyOrder) saveModifiedImage();
      return false;
    };
  // Both pages exist before any file arrives.
  for (const char* page : {kVtPDFPage, kVtImagePage}) {
    selectedTab_ = page;
    if (view_) view_->selectTabViewItem(page);
    // Called directly because page creation must also happen when there is no view. The image page
    // comes last and so stays the selected one.
    tabViewDidSelectTabViewItem(page);
  }
  isOCRResultView_ = false;
  toolbar_.readDefaultToolbarItems(toolbarItemsFile());
  vtCall(pages_.removeAllToolbarItems);
  plist::Value root;
  plist::readFile(settingFile(), root);
  const plist::Dict* settings = root.get<plist::Dict>();
  // A missing or unreadable settings file leaves root without a dictionary, and the language
  // becomes 0.
  languageID_ = settings ? static_cast<int>(settings->integer("LanName")) : 0;
  auto& center = suite::ui::NotificationCenter::workspaceCenter();
  // Kept in observers_ so that the destructor can end the subscription; the handler would
  // otherwise outlive this object.
  observers_.emplace_back(center, center.addObserver(kVtAdjustTabViewNotification, nullptr, [this](const auto& n) {
    adjustVtTabView(n.userInfo.boolean("isExtensionHidden"));
  }));
  navBar_->awakeFromNib();
  if (view_) {
    // The window starts with the extension view hidden, so the tab view and the button view are
    // both laid out with true. adjustVtTabView repeats the same pair when that changes.
    const VtTabViewFrame f = VtTabView::adjustSelfSize(true, view_->contentWidth());
    view_->setTabViewFrame(f.left, f.width);
  }
  navBar_->adjustButViewSize(true);
  navBar_->adjustExtensionViewHeight();
}

// ---- the file list ---------------------------------------------------------------------------

int VtWindowController::decideTheFileType(int index) const {
  // An index outside the list, or an empty list, gives the "none" kind, so callers may pass an
  // index that has become stale.
  if (fileList_.empty() || index < 0 || index >= static_cast<int>(fileList_.size())) return kVtKindNone;
  return VtUtility::fileKind(fileList_[static_cast<std::size_t>(index)]);
}

// Keeps the files that can be shown, in their order, and raises one failure message for each of
// the others. When accept is set it alone decides, and refusals then carry a general text;
// otherwise refusal supplies the reason, with an empty reason meaning the file is kept. With
// neither set, every file passes.
std::vector<std::string> VtWindowController::showablePaths(const std::vector<std::string>& paths) const {
  std::vector<std::string> kept;
  for (const std::string& p : paths) {
    const std::string why = accept ? (accept(p) ? std::string() : suite::ui::localizedStringOr("FileRefusedMsg", "The file cannot be shown."))
                                   : (refusal ? refusal(p) : std::string());
    if (why.empty()) kept.push_back(p);
    else suite::ui::alertFailureMessage("open", p, why);
  }
  return kept;
}

void VtWindowController::buildVtFileList(const std::vector<std::string>& paths, bool doOCR, int language) {
  // The order matters here. Files are checked before anything changes, and the save prompt comes
  // while fileList_ still names the file shown. An empty input is not the same as an input with
  // nothing showable: it goes on, empties the list, stores the language and stops before the
  // navigation bar.
  const std::vector<std::string> kept = showablePaths(paths);
  // Nothing of the new list can be shown: the window stays as it was.
  if (kept.empty() && !paths.empty()) return;
  // A new list leaves the file shown: its changes are asked about first.
  if (!fileList_.empty() && !saveModifiedImage()) return;
  if (view_) view_->placeWindow();
  if (!fileList_.empty()) vtCall(pages_.removeAllToolbarItems);
  fileList_ = kept;
  // zoomList_ runs parallel to fileList_, one entry per file, so both are always replaced
  // together.
  zoomList_.assign(kept.size(), kUnsetZoom);
  // -1 asks for the system's language; without a systemLanguageID callback the -1 itself is kept.
  languageID_ = language == -1 && systemLanguageID ? systemLanguageID() : language;
  // Read whole, changed and written back; a damaged file is left as it is.
  plist::Value root;
  plist::Dict settings;
  const plist::Status read = plist::readFile(settingFile(), root);
  // Starting from the stored dictionary keeps the other settings; only "ocrLanguage" is replaced.
  // A missing file starts from an empty one.
  if (const auto* d = root.get<plist::Dict>()) settings = *d;
  if (read == plist::Status::ok || read == plist::Status::missing) {
    settings.set("ocrLanguage", plist::Value(languageID_));
    plist::writeFile(settingFile(), plist::Value(settings));
  } else {
    ev::logLine("Vistrel: VistrelSetting.plist cannot be read; \"ocrLanguage\" not stored");
  }
  dsAskedForOCR_ = doOCR && !fileList_.empty();
  if (fileList_.empty()) return;
  navBar_->buildMainNavItemCellList(fileList_);
  // Runs last because it reads the file list, the language and the navigation view's selected
  // page, which the lines above have set.
  if (dsAskedForOCR_) ocrAEFromDs();
}

// The way in for files picked by the user: the same checks and prompt as above, but no language is
// chosen, the settings file is not touched and no recognition is started. An empty choice leaves
// the window as it was.
void VtWindowController::buildVtFileList(const std::vector<std::string>& fromOpenPanel) {
  const std::vector<std::string> kept = showablePaths(fromOpenPanel);
  if (kept.empty()) return;
  if (!fileList_.empty() && !saveModifiedImage()) return;
  if (!fileList_.empty()) vtCall(pages_.removeAllToolbarItems);
  fileList_ = kept;
  zoomList_.assign(kept.size(), kUnsetZoom);
  dsAskedForOCR_ = false;
  if (!fileList_.empty()) navBar_->buildMainNavItemCellList(fileList_);
}

void VtWindowController::openFiles() {
  suite::ui::PanelRequest request;
  request.kind = suite::ui::PanelRequest::Kind::open;
  request.multipleSelection = true;
  request.extensions = openPanelTypes();
  const suite::ui::PanelResult result = suite::ui::runPanel(request);
  if (result.ok) buildVtFileList(result.paths);
}

// The bounds-checked way to a path of the list. Callers rely on the empty answer for an index that
// no longer fits, for instance after the list was replaced.
std::optional<std::string> VtWindowController::fileToAddComments(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= fileList_.size()) return std::nullopt;
  return fileList_[static_cast<std::size_t>(index)];
}

// ---- content ---------------------------------------------------------------------------------

void VtWindowController::tabViewDidSelectTabViewItem(const std::string& identifier) {
  const bool known = identifier == kVtPDFPage || identifier == kVtImagePage || identifier == kVtOCRPage;
  if (!known) return;
  selectedTab_ = identifier;
  if (!created_.count(identifier)) {
    // Each page is created once, on first selection. The mark is set before the creation, so a
    // selection made from inside createPageController does not create the page a second time.
    created_[identifier] = true;
    if (identifier == kVtImagePage) installImagePage();
    if (createPageController) createPageController(identifier);
  }
  if (view_) view_->setZoomControlsHidden(identifier == kVtOCRPage);
}

void VtWindowController::setSelectedFilePath(const std::string& path) {
  pathField_ = path;
  if (view_) view_->setPathField(path);
}

void VtWindowController::switchToProperContentView(int index, bool doSwitch) {
  if (doSwitch && !isOCRResultView_) {
    // Must read the old index, so it stands before currentFileIndex_ is changed. While a
    // recognition result is shown the step is skipped, because the kind before the switch is
    // already stored.
    fileTypeBeforeSwitch_ = decideTheFileType(currentFileIndex_);
    vtCall(pages_.getToolbarButtonsBeforeSwitch, false);
  }
  currentFileIndex_ = index;
  currentFileType_ = decideTheFileType(index);
  if (contentChanged) contentChanged(currentFileType_);
  vtCall(pages_.setToolbarButtonsAfterSwitch, currentFileType_);
  setFileToContentView(currentFileType_);
  if (const auto path = fileToAddComments(index)) setSelectedFilePath(*path);
  // Cleared last: changeSliderValue marks the file as changed for every filter but zoom, and any
  // such mark made while loading must not count as an edit by the user.
  currentFileChanged_ = false;
}

void VtWindowController::setFileToContentView(int kind) {
  // Filters and text annotations belong to the file being left, so they go before the next one is
  // loaded.
  vtCall(pages_.releaseFiltersObject);
  vtCall(pages_.dropTextAnnotationAndSettingList);
  const std::string path = fileToAddComments(currentFileIndex_).value_or("");
  auto select = [this](const char* page) {
    if (view_) view_->selectTabViewItem(page);
    tabViewDidSelectTabViewItem(page);
  };
  if (kind == kVtKindPDF) {
    select(kVtPDFPage);
    vtCall(pages_.loadPDFFile, path);
    // Done after loading, when the PDF page can tell its index; the page field follows so that it
    // shows the page arrived at.
    vtCall(pages_.handleActionsFromToolBarOrMenu, kGoToPageCommand, vtCall(pages_.currentPDFIndex, 0));
    vtCall(pages_.setPDFPageIndexField);
  } else if (kind == kVtKindImage) {
    select(kVtImagePage);
    // Sliders go back to their defaults before the new picture is loaded, so the reset does not
    // act on it.
    vtCall(pages_.setDefaultSliderValue);
    vtCall(pages_.loadImageFile, path, false);
  } else if (kind == kVtKindText) {
    select(kVtOCRPage);
    vtCall(pages_.loadTextFile, path);
  } else {
    // An unknown kind leaves the tab and the result flags as they are.
    return;
  }
  setIsCurrentOCRResultView(false);
}

void VtWindowController::setIsCurrentOCRResultView(bool shown) {
  isOCRResultView_ = shown;
  isCurrentOCRResultView_ = shown;
}

// ---- recognition results ---------------------------------------------------------------------

std::optional<std::string> VtWindowController::searchOCRResultForFile(const std::string& path, int page) const {
  // The utility lives for this one call and only borrows the manager; after closeVtDBManager the
  // pointer it gets is null.
  return VtUtility(dbManager_.get()).searchOCRResultForFile(path, page);
}

void VtWindowController::setOriginalFileAndOCRResultToDB(const std::string& result, const std::string& path, int page) {
  VtUtility(dbManager_.get()).setOriginalFileAndOCRResultToDB(result, path, page);
}

bool VtWindowController::canSwitchOCRResult() const {
  const auto path = fileToAddComments(currentFileIndex_);
  return path && recognisable(*path);
}

std::optional<std::string> VtWindowController::currentOCRResultPath() const {
  const auto path = fileToAddComments(currentFileIndex_);
  if (!path) return std::nullopt;
  // A result is looked up by file and page, the page being the one selected in the extension view.
  // The same file can therefore have a result on one page and none on another.
  return searchOCRResultForFile(*path, navBar_->vtExtenstionNavView().selectedItemIndex());
}

bool VtWindowController::isOCRResultExists() const { return currentOCRResultPath().has_value(); }

// Shows a given result and records it for the current file and page. currentFileType_ keeps the
// original's kind on purpose: switchToOriginalFileOfOCRResult needs it to find the way back.
void VtWindowController::switchToOCRPageForOCRResult(const std::string& resultPath) {
  vtCall(pages_.setToolbarButtonsAfterSwitch, static_cast<int>(kVtKindText));
  if (view_) view_->selectTabViewItem(kVtOCRPage);
  tabViewDidSelectTabViewItem(kVtOCRPage);
  vtCall(pages_.loadTextFile, resultPath);
  isOCRResultView_ = true;
  if (const auto path = fileToAddComments(currentFileIndex_))
    setOriginalFileAndOCRResultToDB(resultPath, *path, navBar_->vtExtenstionNavView().selectedItemIndex());
  setSelectedFilePath(resultPath);
  shownResult_ = resultPath;
  setIsCurrentOCRResultView(true);
  vtCall(pages_.removeOCRSelection);
  if (contentChanged) contentChanged(kVtKindText);
}

// Shows the stored result of the current file and page; it is already in the database, so nothing
// is written. Without one, the whole file list is sent off for recognition, and the text arrives
// later through processOCRResultFromDsOCRAction.
void VtWindowController::switchToOCRPageForOCRResult() {
  if (const auto stored = currentOCRResultPath()) {
    vtCall(pages_.setToolbarButtonsAfterSwitch, static_cast<int>(kVtKindText));
    if (view_) view_->selectTabViewItem(kVtOCRPage);
    tabViewDidSelectTabViewItem(kVtOCRPage);
    vtCall(pages_.loadTextFile, *stored);
    isOCRResultView_ = true;
    setSelectedFilePath(*stored);
    shownResult_ = *stored;
  } else {
    navBar_->sendFileToocrrunner(fileList_, false, std::nullopt, languageID_, false);
  }
  setIsCurrentOCRResultView(true);
  vtCall(pages_.removeOCRSelection);
  if (contentChanged) contentChanged(kVtKindText);
}

void VtWindowController::switchToOriginalFileOfOCRResult() {
  vtCall(pages_.setDefaultSliderValue);
  const std::string path = fileToAddComments(currentFileIndex_).value_or("");
  // currentFileType_ still holds the kind of the original, because showing a result does not
  // change it. The file is loaded again from its path.
  if (currentFileType_ == kVtKindPDF) {
    vtCall(pages_.removeOCRSelection);
    vtCall(pages_.setToolbarButtonsAfterSwitch, static_cast<int>(kVtKindPDF));
    if (view_) view_->selectTabViewItem(kVtPDFPage);
    tabViewDidSelectTabViewItem(kVtPDFPage);
    vtCall(pages_.setThePDFChanged, false);
    vtCall(pages_.loadPDFFile, path);
  } else if (currentFileType_ == kVtKindImage) {
    vtCall(pages_.setToolbarButtonsAfterSwitch, static_cast<int>(kVtKindImage));
    if (view_) view_->selectTabViewItem(kVtImagePage);
    tabViewDidSelectTabViewItem(kVtImagePage);
    vtCall(pages_.loadImageFile, path, false);
    setSelectedFilePath(path);
  }
  isOCRResultView_ = false;
  isCurrentOCRResultView_ = false;
  if (contentChanged) contentChanged(currentFileType_);
}

// Decides for each file whether it needs recognition and sends the list with one flag per file,
// 'Y' or 'N'. With a.png stored and unchanged, b.pdf, and c.jpg without a result, the flags are
// "NNY". The flags must stay in step with fileList_, so every path through the loop adds exactly
// one character.
std::string VtWindowController::ocrAEFromDs() {
  std::string flags;
  const int page = navBar_->vtExtenstionNavView().selectedItemIndex();
  for (const std::string& path : fileList_) {
    if (!recognisable(path)) {
      flags += 'N';
      continue;
    }
    if (searchOCRResultForFile(path, page) && dbManager_) {
      const int32_t id = dbManager_->fileIDInObjectTable(path, page);
      const auto [created, modified] = windowFileDates(path);
      // The stored modification date equals the file's, so the result still fits and is not made
      // again.
      if (dbManager_->fieldModifiedDate(id) == modified) {
        flags += 'N';
        continue;
      }
      // The file changed since: only its result goes and the dates are
      // renewed; the page's annotations stay with the row.
      dbManager_->beginChanges();
      dbManager_->updateObjectTableRecord(id, std::string(), created, modified);
      dbManager_->commitChanges();
    }
    flags += 'Y';
  }
  navBar_->sendFileToocrrunner(fileList_, true, flags, languageID_, false);
  dsOCRFlags_ = flags;
  // The first file's stored result, once the answers are in.
  auto showFirst = [this, flags] {
    // 'N' alone does not mean a result exists, since files that are not recognisable get it too;
    // the second check tells the two apart. flags is captured by value because this may run after
    // the method has returned.
    if (!fileList_.empty() && !flags.empty() && flags[0] == 'N' && recognisable(fileList_.front()))
      switchToOCRPageForOCRResult();
  };
  // While the processing panel is up, the step waits in afterPanel_ until closeOCRProcessingPanel
  // runs it.
  if (isOCRProcessingPanelShown()) afterPanel_ = showFirst;
  else showFirst();
  return flags;
}

void VtWindowController::ocrProcess() {
  if (currentFileType_ == kVtKindPDF) {
    const std::string crop = settingsFolder_ + "/PDFCroppedImage.jpg";
    // The cropped part of the page is written to one fixed name in the settings folder. Nothing is
    // sent when the crop fails or no PDF page is there to make it.
    if (!vtCall(pages_.pdfCrop, false, crop)) return;
    navBar_->sendFileToocrrunner({crop}, false, std::nullopt, languageID_, true);
  } else if (currentFileType_ == kVtKindImage) {
    // A marked selection is saved as a picture of its own and sent alone; without one the whole
    // list goes. Both parts are checked, as calling an empty callback would throw.
    if (vtCall(pages_.isSelectionToOCR, false) && pages_.saveSelectedImageToOCR) {
      const std::string selection = pages_.saveSelectedImageToOCR(fileToAddComments(currentFileIndex_).value_or(""));
      navBar_->sendFileToocrrunner({selection}, false, std::nullopt, languageID_, true);
    } else {
      navBar_->sendFileToocrrunner(fileList_, false, std::nullopt, languageID_, false);
    }
  }
}

void VtWindowController::processOCRResultFromDsOCRAction(int index, const std::string& resultPath) {
  // The list may have been replaced while the helper worked.
  const auto path = fileToAddComments(index);
  if (!path) return;
  // Stored before the selection moves, so the page number is the one selected when the answer came
  // in.
  setOriginalFileAndOCRResultToDB(resultPath, *path, navBar_->vtExtenstionNavView().selectedItemIndex());
  currentFileIndex_ = index;
  navBar_->setSelectedItemIndex(index);
  setSelectedFilePath(*path);
  vtCall(pages_.setToolbarButtonsAfterSwitch, static_cast<int>(kVtKindText));
  if (view_) view_->selectTabViewItem(kVtOCRPage);
  tabViewDidSelectTabViewItem(kVtOCRPage);
  vtCall(pages_.loadTextFile, resultPath);
  shownResult_ = resultPath;
  if (contentChanged) contentChanged(kVtKindText);
  setIsCurrentOCRResultView(true);
}

// Asks the helper for a PDF made through recognition, with the options from the settings file. The
// items carry no names, so the order is the contract: language, document kind, size, option,
// target path, a false flag and the list of sources.
void VtWindowController::sendToOCRForSaveAsPDF(const std::vector<std::string>& paths, const std::string& savedPath) {
  plist::Value root;
  plist::readFile(settingFile(), root);
  const plist::Dict settings = root.get<plist::Dict>() ? *root.get<plist::Dict>() : plist::Dict{};
  ev::Descriptor items = ev::Descriptor::list();
  items.append(ev::Descriptor::int32(static_cast<int>(settings.integer("ocrLanguage"))))
      .append(ev::Descriptor::int32(static_cast<int>(settings.integer("saveDocumentAs"))))
      .append(ev::Descriptor::int32(static_cast<int>(settings.integer("saveDocumentSize"))))
      .append(ev::Descriptor::int32(static_cast<int>(settings.integer("ocrOption"))))
      .append(ev::Descriptor::text(savedPath))
      .append(ev::Descriptor::boolean(false))
      .append(ev::textList(paths));
  if (navBar_->sendToHelper)
    navBar_->sendToHelper(ev::AppleEvent::make(ev::fourCC("OPDF"), ev::fourCC("OCRU"), std::move(items)));
}

void VtWindowController::openOCRResultPanel(const std::string&) {
  suite::ui::PanelRequest request;
  request.kind = suite::ui::PanelRequest::Kind::open;
  request.extensions = {"desktop"};
  request.directory = "/usr/share/applications";
  const suite::ui::PanelResult result = suite::ui::runPanel(request);
  if (!result.ok || result.paths.empty()) return;
  const std::string& app = result.paths.front();
  // An application that reads RTFD gets 0, any other gets 1. A cancelled panel has already
  // returned.
  navBar_->vtExtenstionNavView().openOCRResultBySpecifiedApp(app, VtOpenWithList::readsRTFD(app) ? 0 : 1);
}

void VtWindowController::setOCRLanguage() {
  VtSetOCRLanController dialog(settingsFolder_, dsPreferenceFile());
  dialog.ocrLanguageList = ocrLanguageList;
  dialog.runModal = runLanguageDialog;
  dialog.showSetOCRLanDialog();
  // Read after the dialog has ended, so this window uses the choice from its next request on.
  languageID_ = dialog.languageIndex();
}

void VtWindowController::setVtOCRlanguageToDsPlist() {
  plist::Value root;
  // Anything but a settings file read in full leaves the preferences alone, so no made-up language
  // is written there.
  if (plist::readFile(settingFile(), root) != plist::Status::ok || !root.get<plist::Dict>()) return;
  vtWriteOCRLanguage(dsPreferenceFile(), static_cast<int>(root.get<plist::Dict>()->integer("ocrLanguage")), false);
}

// ---- zoom ------------------------------------------------------------------------------------

double VtWindowController::sliderValueForZoom(double zoom) {
  return zoom >= 1 ? zoom - 1 : (1 - zoom) * kZoomStepsPerUnitBelowOne;
}

// Remembers the zoom per file and moves the slider to match. With no current file only the slider
// moves.
void VtWindowController::setCurrentFileZoomValue(double zoom) {
  if (currentFileIndex_ >= 0 && currentFileIndex_ < static_cast<int>(zoomList_.size()))
    zoomList_[static_cast<std::size_t>(currentFileIndex_)] = zoom;
  setZoomSliderValue(sliderValueForZoom(zoom));
}

double VtWindowController::currentFileZoomValue() const {
  if (currentFileIndex_ < 0 || currentFileIndex_ >= static_cast<int>(zoomList_.size())) return kUnsetZoom;
  return zoomList_[static_cast<std::size_t>(currentFileIndex_)];
}

void VtWindowController::setZoomSliderValue(double value) {
  zoomSlider_ = value;
  if (view_) view_->setZoomSliderValue(value);
}

void VtWindowController::windowBottomButtonAction(int tag) {
  double value = 0;
  if (tag == zoomInButton) {
    value = kZoomButtonStep;
  } else if (tag == zoomOutButton) {
    value = -kZoomButtonStep;
  } else if (tag == fitToWButton) {
    if (currentFileType_ == kVtKindPDF) {
      vtCall(pages_.adjustToFitWindow);
      // A PDF fits itself to the window, so the slider is left alone here.
      return;
    }
    // The page answers a zoom factor, which has to be turned into a slider value first. Without an
    // answer the factor is 1 and the slider goes to 0.
    value = sliderValueForZoom(vtCall(pages_.deltaToZoomInZoomOut, 1.0));
  } else {
    return;
  }
  vtCall(pages_.changeSliderValue, kZoomSlider, value);
  setZoomSliderValue(value);
}

// ---- window events ---------------------------------------------------------------------------

void VtWindowController::windowDidResize() {
  vtCall(pages_.adjustImageToCenter);
  vtCall(pages_.reSetTrackingRect);
}

void VtWindowController::adjustVtTabView(bool extensionHidden) {
  if (view_) {
    const VtTabViewFrame f = VtTabView::adjustSelfSize(extensionHidden, view_->contentWidth());
    view_->setTabViewFrame(f.left, f.width);
  }
  navBar_->adjustButViewSize(extensionHidden);
  vtCall(pages_.adjustImageToCenter);
}

bool VtWindowController::keyDown(char32_t character) {
  if (character != kDeleteKey && character != kForwardDeleteKey) return false;
  vtCall(pages_.deleteSelectedAnnotation);
  // Both delete keys count as handled even when no annotation is selected; other keys are answered
  // with false and left to the caller.
  return true;
}

// ---- the answers and the panel ---------------------------------------------------------------

void VtWindowController::setRemainedOCRFileCount(int count) { navBar_->setRemainedOCRFileCount(count); }
void VtWindowController::reduceRemainedOCRFileCount() { navBar_->reduceRemainedOCRFileCount(); }
int VtWindowController::remainedOCRFileCount() const { return navBar_->remainedOCRFileCount(); }

void VtWindowController::showOCRProcessingPanel() {
  panelShown_ = true;
  if (view_) view_->showOCRProcessingPanel(true);
}

void VtWindowController::closeOCRProcessingPanel() {
  // A second close does nothing, so the helper is not started again and the waiting step is not
  // repeated.
  if (!isOCRProcessingPanelShown()) return;
  navBar_->setRemainedOCRFileCount(0);
  panelShown_ = false;
  if (view_) view_->showOCRProcessingPanel(false);
  if (relaunchOCRHelper) relaunchOCRHelper();
  // Emptied before it is called, so the step runs once, and a new one set from inside it is kept
  // for the next close.
  if (auto after = std::exchange(afterPanel_, nullptr)) after();
}

void VtWindowController::setSelfWindowActive() {
  if (view_) view_->orderFront();
}

void VtWindowController::perform(const std::string& operation, int argument) {
  // Every request is recorded before it is matched, also those handed on below.
  performed_.emplace_back(operation, argument);
  if (operation == "openFiles") openFiles();
  else if (operation == "ocrProcess") ocrProcess();
  else if (operation == "setOCRLanguage") setOCRLanguage();
  else if (operation == "switchToOriginalFileOfOCRResult") switchToOriginalFileOfOCRResult();
  else if (operation == "switchToOCRPageForOCRResult") switchToOCRPageForOCRResult();
  else if (operation == "adjustImageColor") adjustImageColor();
  else if (operation == "modifyAnnotationSettings") modifyAnnotationSettings();
  else if (operation == "saveCurrentFile:NO") saveCurrentFile(false);
  else if (operation == "saveCurrentFile:YES") saveCurrentFile(true);
  else if (operation == "saveCurrentFileAsPDF") saveCurrentFileAsPDF();
  else if (operation == "printSelectedFile") printSelectedFile();
  else performToolbarOperation(operation, argument);
}

// ---- closing ---------------------------------------------------------------------------------

void VtWindowController::removeAllTempFiles() {
  std::error_code ec;
  const std::string temp = settingsFolder_ + "/" + kWindowTempDir;
  // Removes the folder with all its contents. The error code forms do not throw, so a file that
  // cannot be removed does not stop the closing.
  if (std::filesystem::exists(temp, ec)) std::filesystem::remove_all(temp, ec);
}

// From here on dbManager_ is null; ocrAEFromDs tests for that before it touches a row.
void VtWindowController::closeVtDBManager() { dbManager_.reset(); }

void VtWindowController::sendAEToShowDsWindow() {
  const VtWindowFrame f = windowFrame();
  // The receiver reads the items by position: true for showing, then x, y, width and height of
  // this window.
  ev::Descriptor list = ev::Descriptor::list({ev::Descriptor::boolean(true), ev::Descriptor::int32(f.x),
                                              ev::Descriptor::int32(f.y), ev::Descriptor::int32(f.width),
                                              ev::Descriptor::int32(f.height)});
  const OSErr err = ev::sendEvent(ev::AppleEvent::make(kShowWindowEvent, kDossimoSignature, std::move(list)),
                                  ev::kAEQueueReply);
  // A failure is only logged; this window goes on as before.
  if (err != noErr) ev::logLine("Send AppleEvent to Ds failed to show window!");
}
