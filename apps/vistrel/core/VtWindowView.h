// What the window controller and the navigation bar ask of the window on
// screen. The Qt window implements it; headless tests record the calls.
#pragma once

#include <string>
#include <vector>

class VtWindowView {
 public:
  virtual ~VtWindowView() = default;
  // The tab view shows the page of that identifier ("PDFPage", "ImagePage", "OCRPage").
  virtual void selectTabViewItem(const std::string& /*identifier*/) {}
  virtual void setPathField(const std::string& /*text*/) {}
  virtual void setZoomSliderValue(double /*value*/) {}
  // The zoom buttons and the slider, hidden or shown together.
  virtual void setZoomControlsHidden(bool /*hidden*/) {}
  // The tab view's left edge and width in the window's content.
  virtual void setTabViewFrame(double /*left*/, double /*width*/) {}
  virtual double contentWidth() const { return 0; }
  virtual void orderFront() {}
  // Takes the frame the main application left for the window, when it left
  // one (it writes it just before it hands over a list).
  virtual void placeWindow() {}
  // ---- the navigation bar ----
  virtual void setButViewWidth(double /*width*/) {}
  // The page strip's scroll container: 124 wide when shown, 0 when hidden.
  virtual void setExtensionContainerWidth(double /*width*/) {}
  virtual void setPageButtonsHidden(bool /*hidden*/) {}
  virtual void setPageButtonsEnabled(bool /*up*/, bool /*down*/) {}
  // The strips' models changed: draw them again (sizes and scroll positions too).
  virtual void stripsChanged() {}
  // The file strip's and page strip's scroll containers' heights.
  virtual double mainNavContainerHeight() const { return 0; }
  virtual double extensionContainerHeight() const { return 0; }
  // The stamp titles as a menu at the mouse; the chosen index goes to
  // the window controller's selectAnnoMode.
  virtual void popUpStampMenu(const std::vector<std::string>& /*titles*/) {}
  // The toolbar's customisation palette.
  virtual void runToolbarCustomizationPalette() {}
  // The line width panel, in front or put away.
  virtual void showLineWidthPanel(bool /*shown*/) {}
  // The recognition progress panel.
  virtual void showOCRProcessingPanel(bool /*shown*/) {}
};
