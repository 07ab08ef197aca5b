// What the window controller needs of the main window's views. The Qt
// window implements it; tests drive the controller through a fake. Window
// frames and screens are in the window system's coordinates (y downwards);
// sizes are in points (pixels at scale 1).
#pragma once

#include "apps/dossimo/browser/DsGeometry.h"
#include "apps/dossimo/browser/DsProgressSheet.h"
#include "apps/dossimo/browser/DsToolbar.h"
#include "apps/dossimo/browser/DsWindowLayout.h"

#include <functional>
#include <string>
#include <vector>

class DsMainWindowView {
 public:
  virtual ~DsMainWindowView() = default;

  // The window.
  virtual void setWindowTitle(const std::string& title) = 0;
  virtual DsRect windowFrame() const = 0;
  virtual void setWindowFrame(const DsRect& frame) = 0;
  // The available areas of the attached screens, the primary first.
  virtual std::vector<DsRect> screenFrames() const = 0;
  virtual void showWindow(bool show) = 0;
  virtual bool isToolbarVisible() const = 0;
  virtual void setToolbarVisible(bool visible) = 0;
  // Asks the application to quit (after the window closed).
  virtual void requestTerminate() = 0;

  // The split views: the tree column beside the right column.
  virtual double mainSplitWidth() const = 0;
  virtual double treeColumnWidth() const = 0;
  // The tree column gets `width`, the right column the rest.
  virtual void setTreeColumnWidth(double width) = 0;
  virtual DsTreePaneHeights treePaneHeights() const = 0;
  virtual void setTreePaneHeights(const DsTreePaneHeights& heights) = 0;
  virtual double rightColumnWidth() const = 0;
  // The right column: content area over the document palette.
  virtual double rightSplitHeight() const = 0;
  virtual void setRightColumnHeights(double contentHeight, double paletteHeight) = 0;
  // The palette button's tag (1 while hidden) and image.
  virtual void setPaletteButton(int tag, const std::string& imageName) = 0;

  // The status line.
  virtual void setStatusLine(const std::string& text) = 0;
  // The content area shows another folder (until the content area has its
  // own controller, the view only names it).
  virtual void showFolder(const std::string& folder) = 0;

  // The sheet of long file operations, over this window.
  virtual DsProgressPresenter& progressPresenter() = 0;

  // The toolbar: the view switch's segment, the size slider, an item's
  // enabled state, the display mode (0 default, 1 icons and labels).
  virtual void setSwitchViewSegment(int /*segment*/) {}
  virtual void setScaleSlider(const DsScaleSlider& /*slider*/) {}
  virtual void setToolbarItemEnabled(const std::string& /*identifier*/, bool /*enabled*/) {}
  virtual void setToolbarDisplayMode(int /*mode*/) {}
  // The recognition panel: a message, an indeterminate indicator and
  // Cancel, modal for the application while shown; `onCancel` runs when
  // the user cancels.
  virtual void showOCRPanel(std::function<void()> /*onCancel*/) {}
  virtual void closeOCRPanel() {}
};
