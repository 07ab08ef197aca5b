// The window's toolbar without a toolkit: the items it can hold, the sets
// shown for each kind of file (remembered between runs in
// ToolbarItems.plist), which items are enabled, the tool controls, the
// slider mapping and the merge entry. The Qt toolbar mirrors `items()`.
#pragma once

#include "apps/vistrel/core/VtMenu.h"
#include "apps/vistrel/core/canvas/VtCanvasCodes.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class VtUtility;

// The toolkit's plain space item, under the identifier the toolbar
// configuration files store for it.
inline constexpr std::string_view kVtToolbarSpaceItem = "NSToolbarSpaceItem";
inline constexpr std::string_view kVtToolbarTemplateItem = "Template";
inline constexpr std::string_view kVtMainToolbarIdentifier = "mainToolbar";
inline constexpr std::string_view kVtToolbarItemsFile = "ToolbarItems.plist";

struct VtToolbarItem {
  std::string identifier;
  std::string label;      // localisation key (the identifier); empty for a bare item
  std::string paletteLabel;
  std::string image;      // "<identifier>.png"; empty for view items
  std::string toolTip;    // localisation key "<identifier>Tips"; may be empty
  std::string action;     // the window controller's action; "doTest2:" for view items
  int tag = 0;
  int viewWidth = 0;      // a view item's fixed size, 0 for plain items
  int viewHeight = 0;
  bool isView() const { return viewWidth > 0; }
};

// What validation needs to know of the window.
struct VtToolbarState {
  int kind = 0;               // 1 PDF, 2 image, 3 text, 0 none
  int currentPDFDocCount = 0; // pages of the PDF page's document
  int fileCount = 0;          // files in the main strip
  bool canDoOCR = false;      // the PDF view can recognise its selection
};

// One menu entry of a view item's menu form.
struct VtToolbarMenuEntry {
  std::string key;  // localisation key
  int tag = 0;
  std::string action;
};

class VtToolbarController {
 public:
  // `toolbarChanged` is told after the items changed (the view rebuilds).
  std::function<void()> toolbarChanged;

  static VtToolbarItem itemForItemIdentifier(std::string_view identifier);
  static std::vector<VtToolbarMenuEntry> menuFormEntries(std::string_view identifier);
  // Default or allowed set of a kind; `showingResult` is an image showing its recognised text.
  static std::vector<std::string> decideToolbarItems(bool isDefault, int kind, bool showingResult);
  static bool validateToolbarItem(std::string_view identifier, const VtToolbarState& state);

  // Appends the three arrays of the file to the three sets; a missing or
  // damaged file, a missing or mistyped key gives nothing for that set.
  void readDefaultToolbarItems(const std::string& file);
  // Replaces the three keys of the file with the three sets; other keys of a
  // readable file are kept. False when it could not be written.
  bool writeToolbarItems(const std::string& file) const;
  // At close: records the kind shown (unless a recognition result is shown)
  // and writes the sets.
  bool saveCustomToolbarItems(const std::string& file, int currentKind, bool showingResult, bool fileListEmpty);

  void setToolbarItemsToDefaultStatus();
  void getToolbarButtonsBeforeSwitch(bool flag, int fileTypeBeforeSwitch, bool fileListEmpty);
  void setToolbarButtonsAfterSwitch(int kind);

  // The customisation dialog's (and the hooks') edits of the shown toolbar.
  bool insertItem(std::string_view identifier, std::size_t index);
  bool removeItem(std::string_view identifier);

  const std::vector<std::string>& items() const { return items_; }
  const std::vector<std::string>& setForKind(int kind) const;
  std::vector<std::string> vtPDFPageToolbarItems, vtImagePageToolbarItems, vtOCRPageToolbarItems;

 private:
  std::vector<std::string>* listForRecordedKind(int kind);
  void changed() {
    if (toolbarChanged) toolbarChanged();
  }
  std::vector<std::string> items_;
};

// ---- tools ----
// The image tool controls: `toolbarToolMode` (segments for tools 0-4) and
// `toolbarAnnoMode` (tools 5-10, segment 5 the stamp). -1: nothing selected.
struct VtImageToolControls {
  int toolModeSegment = -1;
  int annoModeSegment = -1;
  std::string stampSegmentLabel;
};
inline constexpr int kVtImageToolCount = 5;   // tools 0-4 on the tool control
inline constexpr int kVtPDFToolCount = 3;     // PDF tools 0-2, annotations 3-5

// Each answers the tool now chosen, after updating the controls.
int vtSelectMouseTool(VtImageToolControls& c, bool senderIsToolMode, int selectedSegment);
int vtSelectImageToolsFromTextMenu(VtImageToolControls& c, int tag);
// From the application menus: a value past 9 is 100 + stamp number.
int vtSelectToolbarImageToolsItem(VtImageToolControls& c, int tool, const std::vector<std::string>& stampTitles);
struct VtPDFToolControls {
  int toolsSegment = -1;
  int annotationSegment = -1;
};
int vtSelectPDFTools(VtPDFToolControls& c, bool senderIsTools, int selectedSegment);
int vtSelectPDFToolsFromTextMenu(VtPDFToolControls& c, int tag);
int vtSelectPDFSegmentTools(VtPDFToolControls& c, int tool);

// ---- sliders (the image operations' and sliders' codes: VtCanvasCodes.h) ----
// The slider's object name ("zoomSlider", "brightnessSlider", …) to its filter type; 0 for any other.
int vtFilterTypeForSlider(std::string_view sliderName);
// The PDF page's zoom scale for a zoom slider value.
double vtPDFZoomScale(double sliderValue);
// "lineWidth" of VistrelSetting.plist (0 when missing or not a number), and storing it.
int vtReadLineWidth(const std::string& settingFile);
bool vtStoreLineWidth(const std::string& settingFile, int width);

// ---- split and merge ----
// What the save panel's OK of a merge did. Not enough space: the alert
// "DiskFreeSpace.NotEnough" was shown and nothing written.
struct VtMergeOutcome {
  enum Status { written, noSpace, failed } status = failed;
  std::string target;
};
VtMergeOutcome vtMergeFilesToPDF(const VtUtility& utility, const std::string& chosenPath,
                                 const std::vector<std::string>& files);
