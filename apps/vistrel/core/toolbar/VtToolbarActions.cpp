// The window controller's side of the toolbar on screen: plain items'
// clicks, the split and merge save panel, the image and PDF tool controls,
// the colour and zoom sliders and the line width panel.
#include "apps/vistrel/core/VtMenu.h"
#include "apps/vistrel/core/VtWindowController.h"
#include "apps/vistrel/core/nav/VtNavBarController.h"
#include "platform/ui/Panels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// The colour sliders with their defaults and the image canvas's keys for them.
struct ColourSlider {
  // The name is the key into sliders_ and the one the slider callbacks receive; canvasKey is used
  // only when setSliderValue takes values over from the canvas.
  const char* name;
  double defaultValue;
  const char* canvasKey;
};
// Resetting, loading, the fallback in sliderValue and the colour test all walk this table, so a
// new row joins them at once. Its changes are stored, though, only if vtFilterTypeForSlider gives
// its name a type.
constexpr ColourSlider kColourSliders[] = {
    {"saturationSlider", 1, "saturationKey"}, {"brightnessSlider", 0, "brightnessKey"},
    {"contrastSlider", 1, "contrastKey"},     {"noiseLevelSlider", 0, "noiseLevelKey"},
    {"sharpnessSlider", 0, "sharpnessKey"},   {"hueSlider", 0, "hueKey"},
    {"exposureSlider", 0, "exposureKey"},
};
constexpr const char* kZoomSliderName = "zoomSlider";
constexpr const char* kLineWidthSliderName = "lineWidthSlider";

// A value truncated into the integers a width can take.
int truncatedWidth(double value) {
  // Converting a double outside int's range is undefined, hence the clamp; NaN would pass through
  // the clamp, hence the finite test before it. 2.7 gives 2, -2.7 gives -2, 1e9 gives 1000000 and
  // infinity gives 0.
  constexpr double kLargest = 1e6;
  if (!std::isfinite(value)) return 0;
  return static_cast<int>(std::trunc(std::clamp(value, -kLargest, kLargest)));
}

bool isColourSlider(const std::string& name) {
  for (const ColourSlider& s : kColourSliders)
    if (name == s.name) return true;
  return false;
}

}  // namespace

// Finds the item for the identifier and dispatches on its action string, with the item's tag
// choosing the direction or variant. An action not listed here does nothing.
void VtWindowController::toolbarItemAction(const std::string& identifier) {
  const VtToolbarItem item = VtToolbarController::itemForItemIdentifier(identifier);
  const std::string& a = item.action;
  if (a == "rotateLeftOrRight:") rotateLeftOrRight(item.tag);
  else if (a == "flipImage:") flipImage(item.tag);
  else if (a == "invertImage:") invertImage();
  else if (a == "removeImageNoise:") removeImageNoise();
  else if (a == "forwardOrBackward:") forwardOrBackward(item.tag);
  else if (a == "nextOrPreviousPage:") nextOrPreviousPage(item.tag);
  else if (a == "splitOrMerge:") runSplitOrMerge(item.tag);
  else if (a == "ocrProcess:") ocrProcess();
  // Printing, saving and the colour panel belong to the window's other parts.
  else if (a == "vtPrint:") perform("printSelectedFile", -1);
  else if (a == "vtSaveAs:") perform("saveCurrentFile:YES", -1);
  else if (a == "adjustImageColor:") perform("adjustImageColor", -1);
}

void VtWindowController::runSplitOrMerge(int tag) {
  // The proposed path is cut in two for the panel: "/a/b.pdf" opens in "/a" with "b.pdf" filled
  // in.
  const std::string proposal = splitOrMerge(tag);
  suite::ui::PanelRequest request;
  request.kind = suite::ui::PanelRequest::Kind::save;
  request.title = " ";
  const std::filesystem::path proposed(proposal);
  request.directory = proposed.parent_path().string();
  request.fileName = proposed.filename().string();
  request.extensions = {"pdf"};
  const suite::ui::PanelResult result = suite::ui::runPanel(request);
  // Only OK acts; a cancelled panel writes nothing.
  if (!result.ok || result.paths.empty()) return;
  splitOrMergeDidEnd(1, result.paths.front());
}

// Runs an operation by its bare name, without the colon that item actions carry. False means that
// nothing was run: the name is unknown, or the customization palette was asked for while there is
// no view. True says only that the call was made, not that it had an effect.
bool VtWindowController::performToolbarOperation(const std::string& operation, int argument) {
  if (operation == "rotateLeftOrRight") rotateLeftOrRight(argument);
  else if (operation == "flipImage") flipImage(argument);
  else if (operation == "invertImage") invertImage();
  else if (operation == "removeImageNoise") removeImageNoise();
  else if (operation == "forwardOrBackward") forwardOrBackward(argument);
  else if (operation == "nextOrPreviousPage") nextOrPreviousPage(argument);
  else if (operation == "splitOrMerge") runSplitOrMerge(argument);
  else if (operation == "selectToolbarImageToolsItem") selectToolbarImageToolsItem(argument);
  else if (operation == "setCurrentMouseTool") vtCall(pages_.setCurrentMouseTool, argument);
  else if (operation == "setSelectedStampIndex") vtCall(pages_.setSelectedStampIndex, argument);
  else if (operation == "selectPDFSegmentTools") selectPDFSegmentTools(argument);
  else if (operation == "runToolbarCustomizationPalette" && view_) view_->runToolbarCustomizationPalette();
  else return false;
  return true;
}

void VtWindowController::setPDFPageIndexField() {
  if (pageIndexFieldChanged) pageIndexFieldChanged();
  // Only a PDF's pages are the page strip's cells here.
  if (currentFileType_ == kVtKindPDF)
    navBar_->vtExtenstionNavView().changeItemSelection(vtCall(pages_.currentPDFIndex, 0));
}

void VtWindowController::pdfPageChanged(int index) {
  // The page the field, the strip and the page commands count from.
  vtCall(pages_.setPDFIndex, index);
  // The index is set before this command and before the refresh below, which reads the current
  // index back from pages_ to select the strip's cell.
  vtCall(pages_.handleActionsFromToolBarOrMenu, kGoToPageCommand, index);
  setPDFPageIndexField();
}

// ---- image tools ----

void VtWindowController::selectMouseTool(bool senderIsToolMode, int selectedSegment) {
  selectMouseToolsItems(vtSelectMouseTool(imageTools_, senderIsToolMode, selectedSegment));
}

void VtWindowController::selectImageToolsFromTextMenu(int tag) {
  selectMouseToolsItems(vtSelectImageToolsFromTextMenu(imageTools_, tag));
}

void VtWindowController::selectToolbarImageToolsItem(int tool) {
  // Unlike selectMouseTool, this route does not go through selectMouseToolsItems, so it sets no
  // mouse tool on the pages, pops up no stamp menu and leaves the menu hooks uncalled.
  vtSelectToolbarImageToolsItem(imageTools_, tool, stampTitles ? stampTitles() : std::vector<std::string>{});
  if (toolbar_.toolbarChanged) toolbar_.toolbarChanged();
}

// The shared last step of selectMouseTool and selectImageToolsFromTextMenu: it hands the chosen
// tool to the pages, then to the menus, and has the toolbar refreshed last, when the tool state is
// settled.
void VtWindowController::selectMouseToolsItems(int tool) {
  vtCall(pages_.setCurrentMouseTool, tool);
  // The stamp tool asks which stamp at once, with the stamp menu at the mouse.
  if (tool == kVtStampTool && view_) view_->popUpStampMenu(stampTitles ? stampTitles() : std::vector<std::string>{});
  if (setAnnotationMenuStatus) setAnnotationMenuStatus(tool);
  // Tags above the last tool tag do not reach this hook from here; selectAnnoMode passes it the
  // stamp tags.
  if (tool <= kVtLastToolTag && selectImageToolsMenuItem) selectImageToolsMenuItem(tool);
  if (toolbar_.toolbarChanged) toolbar_.toolbarChanged();
}

void VtWindowController::selectAnnoMode(int index) {
  const std::vector<std::string> titles = stampTitles ? stampTitles() : std::vector<std::string>{};
  // An index outside the titles keeps the old label, as does an unset stampTitles hook, which
  // counts as an empty list.
  if (index >= 0 && static_cast<std::size_t>(index) < titles.size())
    imageTools_.stampSegmentLabel = titles[static_cast<std::size_t>(index)];
  vtCall(pages_.setSelectedStampIndex, index);
  // Menu tags for stamps run on from the first one, so index 2 is kVtFirstStampTag + 2.
  if (setAnnotationMenuStatus) setAnnotationMenuStatus(kVtFirstStampTag + index);
  if (selectImageToolsMenuItem) selectImageToolsMenuItem(kVtFirstStampTag + index);
  if (toolbar_.toolbarChanged) toolbar_.toolbarChanged();
}

// Passes the index on alone; the segment label, menus and toolbar stay as they are, unlike in
// selectAnnoMode.
void VtWindowController::selectStamps(int index) { vtCall(pages_.setSelectedStampIndex, index); }

// ---- PDF tools ----

void VtWindowController::selectPDFTools(bool senderIsTools, int selectedSegment) {
  const int tool = vtSelectPDFTools(pdfTools_, senderIsTools, selectedSegment);
  // The tool returned by the state helper goes to both the menu and the pages, so the two cannot
  // differ.
  if (setToolsAnnoMenuStatus) setToolsAnnoMenuStatus(tool);
  vtCall(pages_.setAnnotationType, tool);
  if (toolbar_.toolbarChanged) toolbar_.toolbarChanged();
}

void VtWindowController::selectPDFToolsFromTextMenu(int tag) {
  const int tool = vtSelectPDFToolsFromTextMenu(pdfTools_, tag);
  if (setToolsAnnoMenuStatus) setToolsAnnoMenuStatus(tool);
  vtCall(pages_.setAnnotationType, tool);
  if (toolbar_.toolbarChanged) toolbar_.toolbarChanged();
}

// The toolbar's own route: it sets the annotation type but does not call setToolsAnnoMenuStatus.
void VtWindowController::selectPDFSegmentTools(int tool) {
  vtSelectPDFSegmentTools(pdfTools_, tool);
  vtCall(pages_.setAnnotationType, tool);
  if (toolbar_.toolbarChanged) toolbar_.toolbarChanged();
}

// ---- sliders ----

void VtWindowController::sliderChanged(const std::string& sliderName, double value) {
  const int type = vtFilterTypeForSlider(sliderName);
  // Stored before the hook runs, so a listener that asks sliderValue gets the new value. A name
  // without a filter type is not stored, yet changeSliderValue is still called for it.
  if (type != kVtFilterNone) sliders_[sliderName] = value;
  if (isColourSlider(sliderName) && slidersChanged) slidersChanged();
  changeSliderValue(type, value);
}

void VtWindowController::sliderMouseUp(const std::string& sliderName) {
  if (isColourSlider(sliderName)) {
    vtCall(pages_.markImageProcessStatus);
  } else if (sliderName == kLineWidthSliderName) {
    vtStoreLineWidth(settingFile(), lineWidthField_);
    vtCall(pages_.setvtLineWidth, static_cast<float>(lineWidthField_));
  }
}

// Changes only the stored values and reports once at the end; no filter is run, so the caller has
// to bring the image in line, as reSetSliderValues does.
void VtWindowController::setDefaultSliderValue() {
  sliders_[kZoomSliderName] = 0;
  for (const ColourSlider& s : kColourSliders) sliders_[s.name] = s.defaultValue;
  if (slidersChanged) slidersChanged();
}

// Takes over values under the canvas's keys. A key that is absent leaves its slider alone: a map
// holding only "hueKey" moves just hueSlider. The values are not sent back to the image.
void VtWindowController::setSliderValue(const std::map<std::string, double>& values) {
  for (const ColourSlider& s : kColourSliders)
    if (const auto found = values.find(s.canvasKey); found != values.end()) sliders_[s.name] = found->second;
  if (slidersChanged) slidersChanged();
}

void VtWindowController::reSetSliderValues() {
  setDefaultSliderValue();
  // When this hook is set it replaces the three steps below; otherwise the filters go back to
  // their defaults before the new image is requested.
  if (pages_.resetImageFilters) {
    pages_.resetImageFilters();
    return;
  }
  vtCall(pages_.setFiltersDefaultValue);
  vtCall(pages_.markImageProcessStatus);
  vtCall(pages_.setNewImage);
}

// A slider not yet stored reports its default, so saturationSlider starts at 1; zoomSlider and
// unknown names give 0. The lookup adds no entry.
double VtWindowController::sliderValue(const std::string& sliderName) const {
  if (const auto found = sliders_.find(sliderName); found != sliders_.end()) return found->second;
  for (const ColourSlider& s : kColourSliders)
    if (sliderName == s.name) return s.defaultValue;
  return 0;
}

// ---- the line width panel ----

void VtWindowController::showOrHideLineWidth(bool show) {
  lineWidthShown_ = show;
  if (show) {
    // The width is read from the settings at each showing, before the panel appears, so a change
    // that was never saved is dropped. Hiding leaves the values untouched.
    lineWidthField_ = vtReadLineWidth(settingFile());
    lineWidthSlider_ = lineWidthField_;
    if (slidersChanged) slidersChanged();
  }
  if (view_) view_->showLineWidthPanel(show);
}

void VtWindowController::lineWidthSliderChanged(double value) {
  lineWidthSlider_ = value;
  // The slider keeps its fraction while the field takes the whole part: 3.7 stays 3.7 on the
  // slider and shows as 3. Saving waits for sliderMouseUp.
  lineWidthField_ = truncatedWidth(value);
  if (slidersChanged) slidersChanged();
}

void VtWindowController::lineWidthFieldChanged(const std::string& text) {
  // What is not a number reads as 0.
  lineWidthField_ = truncatedWidth(std::strtod(text.c_str(), nullptr));
  // The slider follows the truncated number, not the typed text: "4.9 pt" puts both at 4, as
  // strtod stops at the first character that does not fit.
  lineWidthSlider_ = lineWidthField_;
  if (slidersChanged) slidersChanged();
}
