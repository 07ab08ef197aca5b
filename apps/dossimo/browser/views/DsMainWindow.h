// Dossimo's main window on Qt Widgets: the tree column (quick links, folder
// tree, format filter) beside the right column (content area over the
// document palette), the status line and pane switches under them, the
// toolbar and the main menu. It only draws and forwards: every decision is
// the window controller's.
#pragma once

#include "apps/dossimo/browser/DsMainWindowView.h"
#include "apps/dossimo/browser/views/DsProgressSheetView.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <string>

class DsMainToolbar;
class DsSplitView;
class QDialog;
class DsWindowController;
class QAction;
class QPoint;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

class DsMainWindow : public QMainWindow, public DsMainWindowView {
 public:
  // `terminate` asks the application to quit (the window was closed).
  DsMainWindow(DsWindowController& controller, std::function<void()> terminate);
  ~DsMainWindow() override;

  // The menu bar's item of an action (nullptr when it has none).
  QAction* menuAction(const std::string& action) const;
  // Validates every item the way the menu does before it opens.
  void validateMenus();
  // The content area's context menu at a screen point (the views call it
  // on a right click or a control-click).
  void popUpContextMenu(const QPoint& globalPosition);
  // Runs a context-menu action; `title` is the chosen Open With entry.
  void performContextAction(const std::string& action, const std::string& title = {});

  // DsMainWindowView.
  void setWindowTitle(const std::string& title) override;
  DsRect windowFrame() const override;
  void setWindowFrame(const DsRect& frame) override;
  std::vector<DsRect> screenFrames() const override;
  void showWindow(bool show) override;
  bool isToolbarVisible() const override;
  void setToolbarVisible(bool visible) override;
  void requestTerminate() override;
  double mainSplitWidth() const override;
  double treeColumnWidth() const override;
  void setTreeColumnWidth(double width) override;
  DsTreePaneHeights treePaneHeights() const override;
  void setTreePaneHeights(const DsTreePaneHeights& heights) override;
  double rightColumnWidth() const override;
  double rightSplitHeight() const override;
  void setRightColumnHeights(double contentHeight, double paletteHeight) override;
  void setPaletteButton(int tag, const std::string& imageName) override;
  void setStatusLine(const std::string& text) override;
  void showFolder(const std::string& folder) override;
  DsProgressPresenter& progressPresenter() override { return progressSheet_; }
  void setSwitchViewSegment(int segment) override;
  void setScaleSlider(const DsScaleSlider& slider) override;
  void setToolbarItemEnabled(const std::string& identifier, bool enabled) override;
  void setToolbarDisplayMode(int mode) override;
  void showOCRPanel(std::function<void()> onCancel) override;
  void closeOCRPanel() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildMenus();
  void layOut();

  DsWindowController& controller_;
  std::function<void()> terminate_;
  DsSplitView* mainSplit_ = nullptr;
  DsSplitView* leftSplit_ = nullptr;
  DsSplitView* rightSplit_ = nullptr;
  QToolBar* toolbar_ = nullptr;
  std::unique_ptr<DsMainToolbar> toolbarItems_;
  QDialog* ocrPanel_ = nullptr;
  std::function<void()> ocrCancel_;
  QLabel* info_ = nullptr;
  QToolButton* paletteButton_ = nullptr;
  QToolButton* folderSegment_ = nullptr;
  QToolButton* filterSegment_ = nullptr;
  std::map<std::string, QAction*> actions_;
  std::map<int, QAction*> sortOrderItems_;  // Ascending and Descending, by item
  std::vector<QMenu*> menus_;
  bool closing_ = false;
  DsProgressSheetView progressSheet_{this};
};

class AppController;

// The window controller with its Qt window, made and shown: what the
// program installs as the application delegate's window maker.
std::unique_ptr<DsWindowController> makeMainWindowController(AppController& app, std::function<void()> terminate);
