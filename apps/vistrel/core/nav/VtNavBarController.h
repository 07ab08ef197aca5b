// The navigation bar: the file strip, the page strip and their background,
// the clicks in both turned into what the window shows, thumbnails renewed
// after a turn, and the viewer's recognition request 'OCRU' with the count
// of answers still to come.
#pragma once

#include "apps/vistrel/core/nav/VtExtensionNavView.h"
#include "apps/vistrel/core/nav/VtMainNavView.h"
#include "platform/events/AppleEvent.h"
#include "platform/ui/NotificationCenter.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class VtWindowController;

inline constexpr const char* kVtNavbarUpdateThumbnail = "QXNavbarUpdateThumbnailNotification";

class VtNavBarController {
 public:
  static constexpr double kButViewNarrow = 72;
  static constexpr double kButViewWide = 204;
  static constexpr int kFileStripThumbnail = 56;
  static constexpr int kPageStripThumbnail = 102;
  static constexpr const char* kNoOCRList = "NO OCR LIST";
  static constexpr const char* kOCRHelperProgram = "ocrrunner";
  // The pause before the request goes out (a quarter of a second).
  static constexpr int kSendDelayMs = 250;

  explicit VtNavBarController(VtWindowController& window);
  ~VtNavBarController();
  VtNavBarController(const VtNavBarController&) = delete;
  VtNavBarController& operator=(const VtNavBarController&) = delete;

  // Observes the strips' notifications and closes the page strip.
  void awakeFromNib();
  VtMainNavView& vtMainNavView() { return mainNav_; }
  VtExtensionNavView& vtExtenstionNavView() { return extensionNav_; }
  const std::vector<std::string>& filePathList() const { return filePathList_; }
  int mainNavFileIndex() const { return mainNavFileIndex_; }

  void buildMainNavItemCellList(const std::vector<std::string>& paths);
  void setInitStatus(int index);
  void mainNavViewMouseDown(const suite::ui::Notification& n);
  void extensionNavViewMouseDown(const suite::ui::Notification& n);
  void navbarUpdateThumbnail(const suite::ui::Notification& n);
  void updateThumbnailList(int fileIndex, int multiTiffIndex);
  void updateThumbnailList(int flag, const std::string& updateFilePath);
  void setSelectedItemIndex(int index);
  int selectedItemIndex() const { return selectedItemIndex_; }
  void pageDownUpAction(bool up);
  void updatePageUpAndDownButtonStatus();
  bool pageButtonsHidden() const { return pageButtonsHidden_; }
  void adjustButViewSize(bool extensionHidden);
  double butViewWidth() const { return butViewWidth_; }
  void adjustExtensionViewHeight();
  void releaseAllObjects();

  // The recognition request: `needOCR` is the main application's Y/N flags
  // (none for the viewer's own request).
  void sendFileToocrrunner(const std::vector<std::string>& paths, bool doOCRFromDs,
                           const std::optional<std::string>& needOCR, int language, bool selectionOCR);
  // The event's direct object as the request builds it (for the request and tests).
  suite::events::Descriptor ocrRequestItems(const std::vector<std::string>& paths, bool doOCRFromDs,
                                            const std::optional<std::string>& needOCR, int language,
                                            bool selectionOCR);
  int remainedOCRFileCount() const { return remainedOCRFileCount_; }
  void setRemainedOCRFileCount(int count) { remainedOCRFileCount_ = count; }
  void reduceRemainedOCRFileCount();

  // How events reach the helper: started on demand (replaceable in tests).
  std::function<void(const suite::events::AppleEvent&)> sendToHelper;
  // One page of a multi-page image as a file of its own (the utilities').
  std::function<std::string(const std::string& path, int page)> imagePage;
  // A rendered PDF page and the image canvas's thumbnail, for renewals.
  std::function<VtImagePtr(int page)> pdfPageThumbnail;
  std::function<VtImagePtr()> canvasThumbnail;

 private:
  void requestFileThumbnail(int index, const std::string& path);
  void postAdjustTabView(bool extensionHidden);
  void fillPageStrip(int index);
  void showFileFromFirstPage(int index);

  VtWindowController& window_;
  VtMainNavView mainNav_;
  VtExtensionNavView extensionNav_;
  std::vector<std::string> filePathList_;
  int mainNavFileIndex_ = 0;
  int selectedItemIndex_ = 0;
  int remainedOCRFileCount_ = 0;
  bool pageButtonsHidden_ = true;
  double butViewWidth_ = kButViewNarrow;
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
  std::vector<suite::ui::ObserverRegistration> observers_;
};
