// The viewer's one window: its menu bar drawn from the delegate's menus, its
// content (the navigation bar with both strips, the split view's divider,
// the tab view, the path field and the zoom controls under it) drawn from
// the window controller, and its close button running the close sequence.
#pragma once

#include "apps/vistrel/core/VtAppController.h"
#include "apps/vistrel/core/VtWindowPlacement.h"
#include "apps/vistrel/core/VtWindowView.h"

#include <QMainWindow>

#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QMenu;
class QSlider;
class QToolButton;
class VtButView;
class VtExtensionNavViewWidget;
class VtMainNavViewWidget;
class VtSplitViewDivider;
class VtTabViewWidget;
class VtOCRViewWidget;
class VtOCRPagePreviewPanel;
class VtMainToolbar;
class VtLineWidthPanel;

class VtMainWindow : public QMainWindow, public VtWindowView {
 public:
  static constexpr int kPageButtonHeight = 20;
  static constexpr int kBottomBarHeight = 30;
  static constexpr int kExtensionX = 76;
  static constexpr int kZoomSliderMinimum = -10;
  static constexpr int kZoomSliderMaximum = 20;

  // `windowStatusFile`: where the main application left its window's frame.
  VtMainWindow(VtAppController& app, const std::string& windowStatusFile);

  void rebuildMenus();
  void validateMenus();
  VtMenuItem* itemAtPath(const std::string& path, VtMenu** owner = nullptr);
  std::function<void()> onClosed;

  // ---- VtWindowView ----
  void selectTabViewItem(const std::string& identifier) override;
  void setPathField(const std::string& text) override;
  void setZoomSliderValue(double value) override;
  void setZoomControlsHidden(bool hidden) override;
  void setTabViewFrame(double left, double width) override;
  double contentWidth() const override;
  void orderFront() override;
  void placeWindow() override;
  void setButViewWidth(double width) override;
  void setExtensionContainerWidth(double width) override;
  void setPageButtonsHidden(bool hidden) override;
  void setPageButtonsEnabled(bool up, bool down) override;
  void stripsChanged() override;
  void showOCRProcessingPanel(bool shown) override;
  void popUpStampMenu(const std::vector<std::string>& titles) override;
  void runToolbarCustomizationPalette() override;
  void showLineWidthPanel(bool shown) override;
  VtMainToolbar* mainToolbar() const { return toolbar_; }
  VtLineWidthPanel* lineWidthPanel() const { return lineWidthPanel_; }
  double mainNavContainerHeight() const override;
  double extensionContainerHeight() const override;

  VtMainNavViewWidget* mainNavWidget() const { return mainNav_; }
  VtExtensionNavViewWidget* extensionNavWidget() const { return extensionNav_; }
  VtTabViewWidget* tabView() const { return tabView_; }
  VtOCRViewWidget* ocrView() const { return ocrView_; }
  // The source preview (none before its first use).
  VtOCRPagePreviewPanel* previewPanel() const { return previewPanel_; }
  QToolButton* pageUpButton() const { return pageUp_; }
  QToolButton* pageDownButton() const { return pageDown_; }
  // The content's widgets' frames in the window's coordinates.
  QRect frameInWindow(const QWidget* w) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fill(QMenu* qmenu, const VtMenuRef& menu);
  void noteFrame();
  void buildContent();
  void buildTextPage();
  void buildToolbar();
  void layOutContent();
  // The strips, tab view and bottom bar laid out for the content's size now.
  void contentResized();
  // The height the toolbar takes from the content (0 while it is hidden).
  int toolbarHeight() const;
  // The available areas of the attached screens, the primary first.
  std::vector<VtWindowFrame> screenAreas() const;
  // Once the window manager has framed the window: the window moved and if
  // need be shrunk so that its frame lies inside the screen's available area.
  void fitFrameToScreen();
  // The window's inside (without the window manager's frame) at `f`.
  void setFrame(const VtWindowFrame& f);
  VtWindowController* controller() const { return app_.currentWindowController(); }

  // The stored frame on the attached screens; none when nothing usable is stored.
  std::optional<VtWindowFrame> storedFrame() const;

  VtAppController& app_;
  std::string windowStatusFile_;
  bool closing_ = false;
  bool framedOnScreen_ = false;
  int laidOutToolbarHeight_ = 0;
  QWidget* content_ = nullptr;
  VtButView* butView_ = nullptr;
  VtMainNavViewWidget* mainNav_ = nullptr;
  VtExtensionNavViewWidget* extensionNav_ = nullptr;
  VtSplitViewDivider* divider_ = nullptr;
  VtTabViewWidget* tabView_ = nullptr;
  QToolButton* pageUp_ = nullptr;
  QToolButton* pageDown_ = nullptr;
  QLineEdit* pathField_ = nullptr;
  QToolButton* zoomIn_ = nullptr;
  QToolButton* zoomOut_ = nullptr;
  QToolButton* fit_ = nullptr;
  QSlider* zoomSlider_ = nullptr;
  class QDialog* ocrPanel_ = nullptr;
  VtOCRViewWidget* ocrView_ = nullptr;
  VtOCRPagePreviewPanel* previewPanel_ = nullptr;
  VtMainToolbar* toolbar_ = nullptr;
  VtLineWidthPanel* lineWidthPanel_ = nullptr;
  double butViewWidth_ = 72;
  double extensionWidth_ = 0;
  double tabLeft_ = 73;
};
