// The page strip beside the file strip, without a toolkit: one 102 x 102
// cell per page of the chosen file, the click that shows a page, the drag
// that reorders the pages of an image, the context menu of image pages with
// its open-with list, and the request that opens a page's recognition
// result with another application ('VtOP'). Coordinates count y upwards
// from the strip's bottom.
#pragma once

#include "apps/vistrel/core/nav/VtMainNavView.h"
#include "apps/vistrel/core/nav/VtOpenWithList.h"

#include <optional>
#include <string>
#include <vector>

class VtWindowController;

inline constexpr const char* kVtExtensionNavMouseDown = "QXExtensionViewMouseDownNotification";

struct VtExtensionThumbCell {
  VtImagePtr thumbImage;
  bool isSelected = false;
  DsRect cellRect;
  int cellIndex = 1;
  int realMultiTiffIndex = 0;
  std::string cellImagePath;
};

// One item of the page's context menu.
struct VtContextMenuItem {
  std::string title;
  int tag = -1;
  bool separator = false;
  bool checked = false;
  bool enabled = true;
  bool submenu = false;  // the open-with list hangs here
};

class VtExtensionNavView {
 public:
  static constexpr int kCellSide = 102;
  static constexpr int kCellPitch = 113;
  static constexpr int kCellX = 6;
  static constexpr int kCellTop = 6;
  static constexpr int kSizePitch = 114;
  static constexpr int kSizeMargin = 12;
  static constexpr double kShownWidth = 124;
  static constexpr double kDropLineBelow = 12;
  static constexpr int kFrameInset = 2;
  static constexpr double kFrameRadius = 3;
  static constexpr double kFrameLineWidth = 2;
  static constexpr int kNumberGap = 13;
  // The context menu's tags.
  enum MenuTag : int { pageViewTag = 0, ocrViewTag = 1, previewTag = 2 };

  explicit VtExtensionNavView(VtWindowController& window);
  ~VtExtensionNavView();

  std::function<void()> needsDisplay;
  // The open-with list comes from the desktop's applications.
  VtOpenWithList::Applications applications;
  // The sample whose type the open-with list is asked for (the template RTF).
  std::string sampleDocument;

  void showOrHideSelf(bool show);
  double containerWidth() const { return containerWidth_; }
  void setExtensionViewThumbnails(const std::string& path);
  void updateExtensionViewThumbnail(const std::string& path, int multiIndex);
  void updateExtensionViewThumbnailForRotateAndFlip(VtImagePtr image, int cellIndex);
  void adjustExtensionViewSize();
  void adjustExtensionViewToFirstItem();
  void changeItemSelection(int position);
  int selectedItemIndex() const { return selectedItemIndex_; }
  int extensionThumbListCount() const { return static_cast<int>(extensionThumbList_.size()); }
  const std::vector<VtExtensionThumbCell>& extensionThumbList() const { return extensionThumbList_; }
  std::vector<int> realMultiTtffOrder() const;
  bool isPreviewWindowShown() const { return isPreviewWindowShown_; }
  void setIsPreviewWindowShown(bool shown) { isPreviewWindowShown_ = shown; }
  void releaseAllObjects();
  // True while the thumbnails of the file are still being made.
  bool loading() const { return loading_; }

  // Sizes and scrolling (the clip view's visible bottom edge).
  void setContainerHeight(double height) { containerHeight_ = height; }
  double containerHeight() const { return containerHeight_; }
  double stripHeight() const { return stripHeight_; }
  double visibleY() const { return visibleY_; }
  void scrollTo(double y);
  static DsRect cellRectAt(int index, double stripHeight);
  void layoutCells();

  // ---- the mouse ----
  // True when the click hit a cell (with control: the context menu's answer).
  bool mouseDown(double x, double y, bool control = false);
  void mouseDragged(double x, double y);
  void mouseUp();
  // The context menu for a right click there; none when it does not open.
  std::optional<std::vector<VtContextMenuItem>> rightMouseDown(double x, double y);
  int droppedItemIndex() const { return droppedItemIndex_; }
  // The drop line while a page is dragged (a white rectangle 1 high).
  std::optional<DsRect> dropLine();
  void chnageExtensionThumbListOrder(int target, int selected);

  // ---- the context menu ----
  std::vector<VtContextMenuItem> rightMouseDownMenu() const;
  bool validateMenuItem(int tag) const;
  void rightMOuseDownAction(int tag);
  // The open-with list (stored) and its menu.
  const std::vector<VtOpenWithEntry>& viewTextWithMenu();
  const std::vector<VtOpenWithEntry>& openAppMenuList() const { return openAppMenuList_; }
  void setOpenAppMenuList(std::vector<VtOpenWithEntry> list) { openAppMenuList_ = std::move(list); }
  void openWithMenuActions(int tag);
  void openOCRResultBySpecifiedApp(const std::string& application, int srcFileType);

  // How the cell draws: its picture, its selection frame, its number.
  struct CellDrawing {
    DsRect picture;
    bool framed = false;
    DsRect frame;
    std::string number;
  };
  CellDrawing drawing(int index) const;

 private:
  void fill(const std::string& path, std::vector<VtImagePtr> thumbs);
  VtWindowController& window_;
  std::vector<VtExtensionThumbCell> extensionThumbList_;
  int selectedItemIndex_ = 0;
  std::vector<VtOpenWithEntry> openAppMenuList_;
  int droppedItemIndex_ = -1;
  double tempPointY_ = 0;
  bool isPreviewWindowShown_ = false;
  double containerWidth_ = 0;
  double containerHeight_ = 0;
  double stripHeight_ = 0;
  double visibleY_ = 0;
  bool loading_ = false;
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};
