#include "apps/vistrel/core/nav/VtExtensionNavView.h"

#include "apps/vistrel/core/VtWindowController.h"
#include "apps/vistrel/core/nav/VtNavBarController.h"
#include "platform/events/Events.h"
#include "platform/process/OnDemand.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/NotificationCenter.h"

#include <algorithm>

namespace ev = suite::events;

namespace {
constexpr OSType kOpenWithRequest = ev::fourCC("VtOP");
constexpr OSType kHelperSignature = ev::fourCC("OCRU");
// The type flag: 0 the application reads result packages, 1 plain RTF.
constexpr int kReadsPackage = 0;
constexpr int kPlainRTF = 1;
}  // namespace

VtExtensionNavView::VtExtensionNavView(VtWindowController& window)
    : applications(VtOpenWithList::desktopApplications()), window_(window) {}

VtExtensionNavView::~VtExtensionNavView() = default;

void VtExtensionNavView::showOrHideSelf(bool show) { containerWidth_ = show ? kShownWidth : 0; }

DsRect VtExtensionNavView::cellRectAt(int index, double stripHeight) {
  return {kCellX, stripHeight - (index + 1) * kCellPitch - kCellTop, kCellSide, kCellSide};
}

void VtExtensionNavView::layoutCells() {
  for (std::size_t i = 0; i < extensionThumbList_.size(); ++i)
    extensionThumbList_[i].cellRect = cellRectAt(static_cast<int>(i), stripHeight_);
}

void VtExtensionNavView::scrollTo(double y) {
  visibleY_ = std::clamp(y, 0.0, std::max(0.0, stripHeight_ - containerHeight_));
}

void VtExtensionNavView::fill(const std::string& path, std::vector<VtImagePtr> thumbs) {
  extensionThumbList_.clear();
  selectedItemIndex_ = 0;
  for (std::size_t i = 0; i < thumbs.size(); ++i) {
    VtExtensionThumbCell cell;
    cell.thumbImage = std::move(thumbs[i]);
    cell.isSelected = i == 0;
    cell.cellIndex = static_cast<int>(i) + 1;
    cell.realMultiTiffIndex = static_cast<int>(i);
    cell.cellImagePath = path;
    extensionThumbList_.push_back(std::move(cell));
  }
  adjustExtensionViewSize();
  adjustExtensionViewToFirstItem();
  if (needsDisplay) needsDisplay();
}

void VtExtensionNavView::setExtensionViewThumbnails(const std::string& path) {
  if (isPreviewWindowShown_) {
    vtCall(window_.pages().closeImagePreviewPanel);
    isPreviewWindowShown_ = false;
  }
  extensionThumbList_.clear();
  selectedItemIndex_ = 0;
  loading_ = true;
  const int generation = ++*generation_;
  std::weak_ptr<int> alive = generation_;
  auto make = [path] { return createThumbnailAtPath(path, VtNavBarController::kPageStripThumbnail, false); };
  auto done = [this, alive, generation, path](std::vector<VtImagePtr> thumbs) {
    const auto g = alive.lock();
    if (!g || *g != generation) return;
    loading_ = false;
    fill(path, std::move(thumbs));
  };
  if (VtThumbnailQueue* q = window_.thumbnailQueue()) q->request(make, done);
  else done(make());
  if (needsDisplay) needsDisplay();
}

void VtExtensionNavView::updateExtensionViewThumbnail(const std::string& path, int multiIndex) {
  std::weak_ptr<int> alive = generation_;
  const int generation = *generation_;
  auto make = [path] { return createThumbnailAtPath(path, VtNavBarController::kPageStripThumbnail, false); };
  auto done = [this, alive, generation, path, multiIndex](std::vector<VtImagePtr> thumbs) {
    const auto g = alive.lock();
    if (!g || *g != generation) return;
    if (multiIndex < 0 || multiIndex >= static_cast<int>(thumbs.size()) ||
        multiIndex >= static_cast<int>(extensionThumbList_.size()))
      return;
    extensionThumbList_[static_cast<std::size_t>(multiIndex)].thumbImage = thumbs[static_cast<std::size_t>(multiIndex)];
    extensionThumbList_[static_cast<std::size_t>(multiIndex)].cellImagePath = path;
    if (needsDisplay) needsDisplay();
  };
  if (VtThumbnailQueue* q = window_.thumbnailQueue()) q->request(make, done);
  else done(make());
}

void VtExtensionNavView::updateExtensionViewThumbnailForRotateAndFlip(VtImagePtr image, int cellIndex) {
  const int at = cellIndex == -1 ? selectedItemIndex_ : cellIndex;
  if (at < 0 || at >= static_cast<int>(extensionThumbList_.size())) return;
  extensionThumbList_[static_cast<std::size_t>(at)].thumbImage = std::move(image);
  if (needsDisplay) needsDisplay();
}

void VtExtensionNavView::adjustExtensionViewSize() {
  stripHeight_ = std::max(containerHeight_, static_cast<double>(kSizePitch) * static_cast<double>(extensionThumbList_.size()) + kSizeMargin);
  scrollTo(visibleY_);
  layoutCells();
}

void VtExtensionNavView::adjustExtensionViewToFirstItem() { scrollTo(stripHeight_ - containerHeight_); }

void VtExtensionNavView::changeItemSelection(int position) {
  for (std::size_t i = 0; i < extensionThumbList_.size(); ++i)
    extensionThumbList_[i].isSelected = static_cast<int>(i) == position;
  if (!extensionThumbList_.empty() && position >= 0 && position < static_cast<int>(extensionThumbList_.size())) {
    // Scrolled into view: the cell's rectangle inside the visible one.
    const DsRect r = cellRectAt(position, stripHeight_);
    if (r.y < visibleY_) scrollTo(r.y);
    else if (r.maxY() > visibleY_ + containerHeight_) scrollTo(r.maxY() - containerHeight_);
  }
  if (needsDisplay) needsDisplay();
}

std::vector<int> VtExtensionNavView::realMultiTtffOrder() const {
  std::vector<int> order;
  for (const auto& c : extensionThumbList_) order.push_back(c.realMultiTiffIndex);
  return order;
}

void VtExtensionNavView::releaseAllObjects() {
  extensionThumbList_.clear();
  ++*generation_;
  if (isPreviewWindowShown_) vtCall(window_.pages().closeImagePreviewPanel);
  isPreviewWindowShown_ = false;
}

// ---- the mouse ---------------------------------------------------------------------------

bool VtExtensionNavView::mouseDown(double x, double y, bool control) {
  if (control) return rightMouseDown(x, y).has_value();
  layoutCells();
  int hit = -1;
  for (std::size_t i = 0; i < extensionThumbList_.size(); ++i)
    if (extensionThumbList_[i].cellRect.contains(x, y)) hit = static_cast<int>(i);
  if (hit < 0) return false;
  if (window_.isCurrentOCRResultView()) return true;
  if (window_.currentFileType() == kVtKindImage) {
    if (extensionThumbList_.size() == 1) {
      if (!vtCall(window_.pages().whetherToContinue, true)) return true;
    } else if (vtCall(window_.pages().imageChangedButOrderNotChanged, false)) {
      return true;
    }
  }
  for (auto& c : extensionThumbList_) c.isSelected = false;
  extensionThumbList_[static_cast<std::size_t>(hit)].isSelected = true;
  selectedItemIndex_ = hit;
  if (needsDisplay) needsDisplay();
  int page = hit;
  if (window_.currentFileType() == kVtKindImage) {
    page = extensionThumbList_[static_cast<std::size_t>(hit)].realMultiTiffIndex;
    vtCall(window_.pages().saveModifiedMultiTiffImageIndex, page);
  }
  suite::plist::Dict info;
  info.set("selectIndex", suite::plist::Value(page));
  suite::ui::NotificationCenter::workspaceCenter().post(kVtExtensionNavMouseDown, this, std::move(info));
  return true;
}

void VtExtensionNavView::mouseDragged(double x, double y) {
  layoutCells();
  for (std::size_t i = 0; i < extensionThumbList_.size(); ++i)
    if (extensionThumbList_[i].cellRect.contains(x, y)) droppedItemIndex_ = static_cast<int>(i);
  tempPointY_ = y;
  if (needsDisplay) needsDisplay();
}

std::optional<DsRect> VtExtensionNavView::dropLine() {
  const int count = static_cast<int>(extensionThumbList_.size());
  if (droppedItemIndex_ == -1 || droppedItemIndex_ == selectedItemIndex_ || count == 0) return std::nullopt;
  const int target = droppedItemIndex_ >= count ? count - 1 : droppedItemIndex_;
  const DsRect t = cellRectAt(target, stripHeight_);
  const DsRect last = cellRectAt(count - 1, stripHeight_);
  if (tempPointY_ > last.y) return DsRect{t.x, t.y + t.height, t.width, 1};
  // Below the last cell: the page goes after the last one.
  droppedItemIndex_ = count;
  return DsRect{t.x, t.y - kDropLineBelow, t.width, 1};
}

void VtExtensionNavView::mouseUp() {
  // The drop position as the line shows it (below the last cell: the end).
  dropLine();
  const int count = static_cast<int>(extensionThumbList_.size());
  const int d = droppedItemIndex_;
  const int s = selectedItemIndex_;
  const int kind = window_.currentFileType();
  auto move = [&](int target) {
    if (kind == kVtKindPDF) vtCall(window_.pages().changePDFPageOrder, d, s);
    else if (kind == kVtKindImage) vtCall(window_.pages().setMultiTiffOrderChanged, true);
    chnageExtensionThumbListOrder(target, s);
  };
  if (d - s == 1) {
    // Just after itself: nothing moves.
  } else if (d == count && count > 0) {
    move(d - 1);
  } else if (d != -1 && d != s) {
    move(d);
  }
  droppedItemIndex_ = -1;
  if (needsDisplay) needsDisplay();
}

void VtExtensionNavView::chnageExtensionThumbListOrder(int target, int selected) {
  const int count = static_cast<int>(extensionThumbList_.size());
  if (selectedItemIndex_ < 0 || selectedItemIndex_ >= count || droppedItemIndex_ < 0 || droppedItemIndex_ > count) return;
  const VtExtensionThumbCell moving = extensionThumbList_[static_cast<std::size_t>(selectedItemIndex_)];
  extensionThumbList_.insert(extensionThumbList_.begin() + droppedItemIndex_, moving);
  const int old = selected < target ? selectedItemIndex_ : selectedItemIndex_ + 1;
  extensionThumbList_.erase(extensionThumbList_.begin() + old);
  selectedItemIndex_ = 0;
  for (std::size_t i = 0; i < extensionThumbList_.size(); ++i) {
    extensionThumbList_[i].cellIndex = static_cast<int>(i) + 1;
    if (extensionThumbList_[i].isSelected && selectedItemIndex_ == 0) selectedItemIndex_ = static_cast<int>(i);
  }
  if (std::none_of(extensionThumbList_.begin(), extensionThumbList_.end(), [](const auto& c) { return c.isSelected; }))
    selectedItemIndex_ = 0;
  if (window_.currentFileType() == kVtKindPDF) {
    vtCall(window_.pages().handleActionsFromToolBarOrMenu, VtWindowController::kGoToPageCommand, selectedItemIndex_);
    vtCall(window_.pages().setPDFPageIndexField);
  }
  layoutCells();
}

std::optional<std::vector<VtContextMenuItem>> VtExtensionNavView::rightMouseDown(double x, double y) {
  if (window_.currentFileType() != kVtKindImage) return std::nullopt;
  layoutCells();
  const bool onCell = std::any_of(extensionThumbList_.begin(), extensionThumbList_.end(),
                                  [&](const auto& c) { return c.cellRect.contains(x, y); });
  if (!onCell) return std::nullopt;
  return rightMouseDownMenu();
}

// ---- the context menu ----------------------------------------------------------------------

std::vector<VtContextMenuItem> VtExtensionNavView::rightMouseDownMenu() const {
  auto text = [](const char* key) { return suite::ui::localizedString(key); };
  const bool result = window_.isCurrentOCRResultView();
  std::vector<VtContextMenuItem> menu;
  menu.push_back({text("PageView"), pageViewTag, false, !result, validateMenuItem(pageViewTag), false});
  menu.push_back({text("OCRView"), ocrViewTag, false, result, validateMenuItem(ocrViewTag), false});
  menu.push_back({{}, -1, true, false, true, false});
  menu.push_back({text("Preview"), previewTag, false, isPreviewWindowShown_, validateMenuItem(previewTag), false});
  menu.push_back({{}, -1, true, false, true, false});
  menu.push_back({text("OCRResultOpenWith"), -1, false, false, true, true});
  return menu;
}

bool VtExtensionNavView::validateMenuItem(int tag) const {
  return tag != previewTag || window_.isCurrentOCRResultView();
}

void VtExtensionNavView::rightMOuseDownAction(int tag) {
  VtPageSeams& pages = window_.pages();
  switch (tag) {
    case pageViewTag:
      if (isPreviewWindowShown_) {
        vtCall(pages.closeImagePreviewPanel);
        isPreviewWindowShown_ = false;
      }
      if (!window_.isCurrentOCRResultView()) return;
      if (!vtCall(pages.whetherToContinue, true)) return;
      vtCall(pages.saveAsOCRResult);
      window_.switchToOriginalFileOfOCRResult();
      return;
    case ocrViewTag:
      if (window_.isCurrentOCRResultView()) return;
      if (!vtCall(pages.whetherToContinue, true)) return;
      window_.switchToOCRPageForOCRResult();
      return;
    case previewTag:
      if (isPreviewWindowShown_) {
        // The panel reports its closing; without one the flag follows here.
        vtCall(pages.closeImagePreviewPanel);
        isPreviewWindowShown_ = false;
        return;
      }
      if (selectedItemIndex_ >= 0 && selectedItemIndex_ < static_cast<int>(extensionThumbList_.size()))
        vtCall(pages.showImagePreviewPanel, extensionThumbList_[static_cast<std::size_t>(selectedItemIndex_)].cellImagePath);
      isPreviewWindowShown_ = !isPreviewWindowShown_;
      return;
    default:
      return;
  }
}

const std::vector<VtOpenWithEntry>& VtExtensionNavView::viewTextWithMenu() {
  setOpenAppMenuList(VtOpenWithList::openAppList(sampleDocument, applications, suite::ui::localizedString("Other")));
  return openAppMenuList_;
}

void VtExtensionNavView::openWithMenuActions(int tag) {
  if (tag < 0 || tag >= static_cast<int>(openAppMenuList_.size())) return;
  const VtOpenWithEntry entry = openAppMenuList_[static_cast<std::size_t>(tag)];
  if (entry.appFullPath == VtOpenWithList::kSeparator) return;
  std::string path;
  if (selectedItemIndex_ >= 0 && selectedItemIndex_ < static_cast<int>(extensionThumbList_.size()))
    path = extensionThumbList_[static_cast<std::size_t>(selectedItemIndex_)].cellImagePath;
  if (entry.appFullPath == VtOpenWithList::kOther) {
    vtCall(window_.pages().openOCRResultPanel, path);
    return;
  }
  openOCRResultBySpecifiedApp(entry.appFullPath, VtOpenWithList::readsRTFD(entry.appFullPath) ? kReadsPackage : kPlainRTF);
}

void VtExtensionNavView::openOCRResultBySpecifiedApp(const std::string& application, int srcFileType) {
  if (const auto stored = window_.currentOCRResultPath(); stored && srcFileType == kReadsPackage) {
    if (window_.openWithApplication) window_.openWithApplication(*stored, application);
    return;
  }
  std::string path;
  if (selectedItemIndex_ >= 0 && selectedItemIndex_ < static_cast<int>(extensionThumbList_.size()))
    path = extensionThumbList_[static_cast<std::size_t>(selectedItemIndex_)].cellImagePath;
  ev::Descriptor items = ev::Descriptor::list();
  items.append(ev::Descriptor::int32(window_.languageID()))
      .append(ev::Descriptor::int32(srcFileType))
      .append(ev::Descriptor::text(path))
      .append(ev::Descriptor::text(application))
      .append(ev::Descriptor::int32(selectedItemIndex_));
  const ev::AppleEvent event = ev::AppleEvent::make(kOpenWithRequest, kHelperSignature, std::move(items));
  if (VtNavBarController* nav = window_.vtNavBarController(); nav && nav->sendToHelper) nav->sendToHelper(event);
}

// ---- drawing -------------------------------------------------------------------------------

VtExtensionNavView::CellDrawing VtExtensionNavView::drawing(int index) const {
  CellDrawing d;
  if (index < 0 || index >= static_cast<int>(extensionThumbList_.size())) return d;
  const VtExtensionThumbCell& cell = extensionThumbList_[static_cast<std::size_t>(index)];
  const DsRect rect = cellRectAt(index, stripHeight_);
  if (cell.thumbImage) d.picture = vtStripPictureRect(rect, cell.thumbImage->width, cell.thumbImage->height);
  d.framed = cell.isSelected;
  d.frame = rect.insetBy(kFrameInset, kFrameInset);
  d.number = std::to_string(cell.cellIndex);
  return d;
}
