/*
 * Keeps the file strip, the page strip and the window in step. A path list comes in through
 * buildMainNavItemCellList, which fills the file strip and opens the first file. Later clicks
 * arrive as notifications, and their handlers set a page index and have the window change its
 * content. mainNavFileIndex_ and filePathList_ are the shared state: together they say which file
 * the page strip belongs to. generation_ is raised with each new list, so pictures made for an
 * earlier list are dropped. The recognition request is built from the strips' selection and sent
 * through sendToHelper.
 */
#include "apps/vistrel/core/nav/VtNavBarController.h"

#include "apps/vistrel/core/VtWindowController.h"
#include "platform/events/Events.h"
#include "platform/process/OnDemand.h"

#include <algorithm>

namespace ev = suite::events;
namespace plist = suite::plist;
using suite::ui::NotificationCenter;

namespace {
constexpr OSType kOCRRequest = ev::fourCC("OCRU");
constexpr OSType kNavBarHelperSignature = ev::fourCC("OCRU");
enum UpdateType : int { pdfUpdate = 1, imageUpdate = 2 };
constexpr int kCurrentPageOnly = -1;
}  // namespace

VtNavBarController::VtNavBarController(VtWindowController& window) : window_(window), extensionNav_(window) {
  mainNav_.requestThumbnail = [this](int index, const std::string& path) { requestFileThumbnail(index, path); };
  mainNav_.whetherToContinue = [this] { return vtCall(window_.pages().whetherToContinue, true); };
  mainNav_.saveAsOCRResult = [this] { vtCall(window_.pages().saveAsOCRResult); };
  // The view is looked up at each call and may be null, so a strip can ask for a redraw before the
  // window has a view.
  auto redraw = [this] {
    if (window_.view()) window_.view()->stripsChanged();
  };
  mainNav_.needsDisplay = redraw;
  extensionNav_.needsDisplay = redraw;
  sendToHelper = [](const ev::AppleEvent& e) { suite::process::sendStartingProgram(e, kOCRHelperProgram); };
}

// Members go in reverse order of declaration: the observer registrations first, then generation_,
// and the strips after both. A thumbnail callback that runs later finds its weak pointer expired
// and does not touch the strips.
VtNavBarController::~VtNavBarController() = default;

void VtNavBarController::awakeFromNib() {
  NotificationCenter& c = NotificationCenter::workspaceCenter();
  // Dropping the earlier registrations first keeps a second call from handling each click twice.
  observers_.clear();
  observers_.emplace_back(c, c.addObserver(kVtMainNavMouseDown, &mainNav_, [this](const auto& n) { mainNavViewMouseDown(n); }));
  observers_.emplace_back(
      c, c.addObserver(kVtExtensionNavMouseDown, &extensionNav_, [this](const auto& n) { extensionNavViewMouseDown(n); }));
  // The click observers name this controller's own strips as sender; the renewal request is
  // observed with no sender named.
  observers_.emplace_back(c, c.addObserver(kVtNavbarUpdateThumbnail, nullptr, [this](const auto& n) { navbarUpdateThumbnail(n); }));
  extensionNav_.showOrHideSelf(false);
}

void VtNavBarController::requestFileThumbnail(int index, const std::string& path) {
  // This part may run on the queue's worker thread, so it captures a copy of the path and nothing
  // of the controller.
  auto make = [path] {
    auto thumbs = createThumbnailAtPath(path, kFileStripThumbnail, true);
    if (thumbs.size() > 1) thumbs.resize(1);
    return thumbs;
  };
  std::weak_ptr<int> alive = generation_;
  const int generation = *generation_;
  auto done = [this, alive, generation, index, path](std::vector<VtImagePtr> thumbs) {
    const auto g = alive.lock();
    // Three cases end here: the controller is gone, another list was built since the request, or
    // the file gave no picture. For example, a request made at generation 1 is ignored once a new
    // list has raised the number to 2.
    if (!g || *g != generation || thumbs.empty()) return;
    mainNav_.setCellImage(index, path, thumbs.front());
  };
  if (VtThumbnailQueue* q = window_.thumbnailQueue()) q->request(make, done);
  else done(make());
}

void VtNavBarController::postAdjustTabView(bool extensionHidden) {
  plist::Dict info;
  info.set("isExtensionHidden", plist::Value(extensionHidden));
  NotificationCenter::workspaceCenter().post(kVtAdjustTabViewNotification, this, std::move(info));
}

void VtNavBarController::buildMainNavItemCellList(const std::vector<std::string>& paths) {
  filePathList_ = paths;
  // The number rises and the queue is emptied before the new cells are set up. Requests made from
  // here on carry the new number, and cancelPending cannot drop them. A job the worker has already
  // started is not cancelled; its result fails the generation check instead.
  ++*generation_;
  if (VtThumbnailQueue* q = window_.thumbnailQueue()) q->cancelPending();
  if (VtWindowView* v = window_.view()) mainNav_.setContainerHeight(v->mainNavContainerHeight());
  mainNav_.initItemCells(paths);
  pageButtonsHidden_ = mainNav_.updateViewSize(static_cast<int>(paths.size()));
  if (VtWindowView* v = window_.view()) v->setPageButtonsHidden(pageButtonsHidden_);
  mainNav_.adjustViewPositionToFirstItemCell();
  extensionNav_.showOrHideSelf(false);
  // Setting the status directly, not through the click handler, matters here: the handler returns
  // early for an unchanged index, and index 0 of a new list is usually another file. An empty list
  // leaves the page strip closed.
  if (!paths.empty()) setInitStatus(0);
  updatePageUpAndDownButtonStatus();
  if (VtWindowView* v = window_.view()) v->stripsChanged();
}

void VtNavBarController::fillPageStrip(int index) {
  // An index outside the list leaves the page strip as it is.
  if (index < 0 || index >= static_cast<int>(filePathList_.size())) return;
  extensionNav_.setExtensionViewThumbnails(filePathList_[static_cast<std::size_t>(index)]);
}

void VtNavBarController::showFileFromFirstPage(int index) {
  // The page index is reset before the switch, so that the content view opens on page 0 and not on
  // the page last shown of another file. For other kinds only the switch is made.
  const int kind = window_.decideTheFileType(index);
  if (kind == kVtKindPDF) vtCall(window_.pages().setPDFIndex, 0);
  else if (kind == kVtKindImage) vtCall(window_.pages().setMultiTiffIndex, 0);
  window_.switchToProperContentView(index, true);
}

void VtNavBarController::setInitStatus(int index) {
  mainNavFileIndex_ = index;
  // The notification carries "hidden", the opposite of what showOrHideSelf takes, so false here
  // goes with true on the next line.
  postAdjustTabView(false);
  extensionNav_.showOrHideSelf(true);
  fillPageStrip(index);
  adjustExtensionViewHeight();
  mainNav_.updateViewSize(static_cast<int>(filePathList_.size()));
  mainNav_.setSpecifiedSelectedItemIndex(index);
  showFileFromFirstPage(index);
}

void VtNavBarController::mainNavViewMouseDown(const suite::ui::Notification& n) {
  const bool extended = n.userInfo.boolean("selectedItemExtended");
  extensionNav_.showOrHideSelf(extended);
  postAdjustTabView(!extended);
  const int index = static_cast<int>(n.userInfo.integer("selectIndex"));
  // A click on the file already chosen only opens or closes its page strip. Anything past this
  // line would refill the strip and move it back to its first item.
  if (index == mainNavFileIndex_) return;
  mainNavFileIndex_ = index;
  fillPageStrip(index);
  adjustExtensionViewHeight();
  // The file index and the page strip follow the click in either case; the window's content
  // changes only when the notification asks for a reload.
  if (n.userInfo.boolean("isReloadFile")) showFileFromFirstPage(index);
}

void VtNavBarController::extensionNavViewMouseDown(const suite::ui::Notification& n) {
  const int page = static_cast<int>(n.userInfo.integer("selectIndex"));
  const int kind = window_.decideTheFileType(mainNavFileIndex_);
  if (kind == kVtKindPDF) {
    // The new page index is stored first, then the go-to-page command runs with the same page, and
    // the page field is refreshed last.
    vtCall(window_.pages().setPDFIndex, page);
    vtCall(window_.pages().handleActionsFromToolBarOrMenu, VtWindowController::kGoToPageCommand, page);
    vtCall(window_.pages().setPDFPageIndexField);
  } else if (kind == kVtKindImage) {
    vtCall(window_.pages().setMultiTiffIndex, page);
    window_.switchToProperContentView(mainNavFileIndex_, true);
  }
}

void VtNavBarController::navbarUpdateThumbnail(const suite::ui::Notification& n) {
  const int type = static_cast<int>(n.userInfo.integer("updateType"));
  const int whole = static_cast<int>(n.userInfo.integer("wholePage"));
  if (type == pdfUpdate) {
    if (!pdfPageThumbnail) return;
    // A renewal covers either the current page (-1) or the whole document.
    if (whole == kCurrentPageOnly) {
      const int page = vtCall(window_.pages().currentPDFIndex, 0);
      VtImagePtr image = pdfPageThumbnail(-1);
      extensionNav_.updateExtensionViewThumbnailForRotateAndFlip(image, -1);
      // The file strip shows a file's first page, so its picture changes only when page 0 was
      // turned. Turning page 3 renews the page strip alone.
      if (page == 0) mainNav_.updateThumbnailImage(image);
    } else {
      const int count = vtCall(window_.pages().pdfPageCount, 0);
      // With three pages this renews page cells 0, 1 and 2, and the file's own cell once, at 0. A
      // count of 0 renews nothing.
      for (int i = 0; i < count; ++i) {
        VtImagePtr image = pdfPageThumbnail(i);
        extensionNav_.updateExtensionViewThumbnailForRotateAndFlip(image, i);
        if (i == 0) mainNav_.updateThumbnailImage(image);
      }
    }
  } else if (type == imageUpdate) {
    if (!canvasThumbnail) return;
    VtImagePtr image = canvasThumbnail();
    extensionNav_.updateExtensionViewThumbnailForRotateAndFlip(image, -1);
    if (extensionNav_.selectedItemIndex() == 0) mainNav_.updateThumbnailImage(image);
  }
}

void VtNavBarController::updateThumbnailList(int fileIndex, int multiTiffIndex) {
  mainNav_.updateItemCellList(fileIndex);
  // The page strip belongs to the file at mainNavFileIndex_, which need not be the `fileIndex`
  // whose cell was just renewed.
  if (mainNavFileIndex_ >= 0 && mainNavFileIndex_ < static_cast<int>(filePathList_.size()))
    extensionNav_.updateExtensionViewThumbnail(filePathList_[static_cast<std::size_t>(mainNavFileIndex_)],
                                               multiTiffIndex);
}

void VtNavBarController::updateThumbnailList(int flag, const std::string& updateFilePath) {
  // The file strip is renewed only for flag 0; the page strip is refilled from the given path for
  // any flag.
  if (flag == 0) mainNav_.updateItemCellList(window_.currentFileIndex());
  extensionNav_.setExtensionViewThumbnails(updateFilePath);
}

void VtNavBarController::setSelectedItemIndex(int index) {
  selectedItemIndex_ = index;
  // Both indices move together, so a later click on this same file counts as unchanged in
  // mainNavViewMouseDown.
  mainNavFileIndex_ = index;
  mainNav_.selectedCell(index);
  if (index >= 0 && index < static_cast<int>(filePathList_.size()))
    extensionNav_.updateExtensionViewThumbnail(filePathList_[static_cast<std::size_t>(index)], 0);
}

void VtNavBarController::pageDownUpAction(bool up) {
  mainNav_.moveItemUpOrDown(up);
  updatePageUpAndDownButtonStatus();
}

void VtNavBarController::updatePageUpAndDownButtonStatus() {
  if (VtWindowView* v = window_.view()) v->setPageButtonsEnabled(mainNav_.needToEabled(0), mainNav_.needToEabled(1));
}

void VtNavBarController::adjustButViewSize(bool extensionHidden) {
  butViewWidth_ = extensionHidden ? kButViewNarrow : kButViewWide;
  if (VtWindowView* v = window_.view()) v->setButViewWidth(butViewWidth_);
}

void VtNavBarController::adjustExtensionViewHeight() {
  // The container height is handed over before the strip is sized and scrolled to its first item.
  if (VtWindowView* v = window_.view()) extensionNav_.setContainerHeight(v->extensionContainerHeight());
  extensionNav_.adjustExtensionViewSize();
  extensionNav_.adjustExtensionViewToFirstItem();
  if (VtWindowView* v = window_.view()) v->stripsChanged();
}

void VtNavBarController::releaseAllObjects() {
  // With the list empty, fillPageStrip and the other range checks on it turn every index away.
  filePathList_.clear();
  extensionNav_.releaseAllObjects();
}

ev::Descriptor VtNavBarController::ocrRequestItems(const std::vector<std::string>& paths, bool doOCRFromDs,
                                                   const std::optional<std::string>& needOCR, int language,
                                                   bool selectionOCR) {
  // Both forms of the request hold seven items, and their order is the message format. Places
  // three to seven are a text, a number, the language, the selection flag and the list of paths.
  // The main application's form sends all paths with its flags; the viewer's form sends one path
  // with the selected file and page.
  ev::Descriptor list = ev::Descriptor::list();
  if (doOCRFromDs) {
    list.append(ev::Descriptor::int32(1))
        .append(ev::Descriptor::int32(-1))
        .append(ev::Descriptor::text(needOCR.value_or("")))
        .append(ev::Descriptor::int32(0))
        .append(ev::Descriptor::int32(language))
        .append(ev::Descriptor::boolean(selectionOCR))
        .append(ev::textList(paths));
    return list;
  }
  const int fileIndex = mainNav_.selectedItemIndex();
  const int pageIndex = extensionNav_.selectedItemIndex();
  std::string path;
  // For a selection the first path is sent as it is, whatever page is chosen in the strip.
  if (selectionOCR) {
    if (!paths.empty()) path = paths.front();
  } else if (fileIndex >= 0 && fileIndex < static_cast<int>(paths.size())) {
    const std::string& file = paths[static_cast<std::size_t>(fileIndex)];
    // Page 0 sends the file itself; a later page is first turned into a file of its own. With
    // paths {a.tif, b.tif}, file 1 and page 2 chosen, the path is what imagePage("b.tif", 2)
    // returns. Without imagePage the whole file is sent.
    path = pageIndex == 0 || !imagePage ? file : imagePage(file, pageIndex);
  } else if (!paths.empty()) {
    // A list that is not the window's (a single file asked for directly).
    path = pageIndex == 0 || !imagePage ? paths.front() : imagePage(paths.front(), pageIndex);
  }
  list.append(ev::Descriptor::boolean(false))
      .append(ev::Descriptor::int32(fileIndex))
      .append(ev::Descriptor::text(kNoOCRList))
      .append(ev::Descriptor::int32(pageIndex))
      .append(ev::Descriptor::int32(language))
      .append(ev::Descriptor::boolean(selectionOCR))
      .append(ev::textList({path}));
  return list;
}

void VtNavBarController::sendFileToocrrunner(const std::vector<std::string>& paths, bool doOCRFromDs,
                                             const std::optional<std::string>& needOCR, int language,
                                             bool selectionOCR) {
  ev::Descriptor items = ocrRequestItems(paths, doOCRFromDs, needOCR, language, selectionOCR);
  if (doOCRFromDs) {
    // The flags' 'Y' letters: one answer each.
    const std::string flags = needOCR.value_or("");
    // Flags "YNY" give 2 answers to wait for. The count is set before the request goes out, so an
    // answer is counted down from the right number.
    remainedOCRFileCount_ = static_cast<int>(std::count(flags.begin(), flags.end(), 'Y'));
  } else {
    remainedOCRFileCount_ = 1;
  }
  // A helper that is not running is started and the request sent once it
  // serves; nothing waits here for either.
  if (sendToHelper) sendToHelper(ev::AppleEvent::make(kOCRRequest, kNavBarHelperSignature, std::move(items)));
  window_.setSelfWindowActive();
  // The panel is shown for a request without flags or with at least one 'Y'; "NN" shows none.
  if (!needOCR || needOCR->find('Y') != std::string::npos) window_.showOCRProcessingPanel();
}

void VtNavBarController::reduceRemainedOCRFileCount() {
  // Takes one answer off the count that sendFileToocrrunner set. Reaching 0 triggers nothing here;
  // the value is read through remainedOCRFileCount().
  --remainedOCRFileCount_;
  ev::logLine("remainedOCRFileCount : " + std::to_string(remainedOCRFileCount_));
  ev::logLine("--------------");
}
