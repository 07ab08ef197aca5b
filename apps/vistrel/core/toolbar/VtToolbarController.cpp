/*
 * Keeps the identifiers shown on the window's toolbar, plus three remembered lists for kinds 1, 2
 * and 3 that are loaded from and saved to a plist file. On a change of kind,
 * getToolbarButtonsBeforeSwitch first copies the shown items into the old kind's list, then
 * setToolbarButtonsAfterSwitch replaces them with the new kind's list; reversed, the new items
 * would be recorded under the old kind. Static lookups describe items and decide what is enabled.
 * The free functions keep pairs of segmented controls in step with one tool number, map slider
 * values, handle the line width setting and run a merge to PDF.
 */
#include "apps/vistrel/core/toolbar/VtToolbarController.h"

#include "apps/vistrel/core/VtUtility.h"
#include "platform/plist/Plist.h"
#include "platform/ui/Alert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <syslog.h>

namespace plist = suite::plist;

namespace {

constexpr const char* kPDFSetKey = "PDFPageToolbarItems";
constexpr const char* kImageSetKey = "ImagePageToolbarItems";
constexpr const char* kOCRSetKey = "OCRPageToolbarItems";
constexpr const char* kViewItemAction = "doTest2:";
constexpr const char* kLineWidthKey = "lineWidth";

// Two items may share an action and differ by tag alone: RotateL sends rotateLeftOrRight: with tag
// 0, RotateR sends the same with tag 1.
struct PlainItem {
  const char* identifier;
  const char* action;
  int tag;
};
constexpr std::array kPlainItems{
    PlainItem{"Print", "vtPrint:", 0},           PlainItem{"SaveAs", "vtSaveAs:", 0},
    PlainItem{"RotateL", "rotateLeftOrRight:", 0}, PlainItem{"RotateR", "rotateLeftOrRight:", 1},
    PlainItem{"NextPage", "nextOrPreviousPage:", 0}, PlainItem{"PreviousPage", "nextOrPreviousPage:", 1},
    PlainItem{"Backward", "forwardOrBackward:", 0}, PlainItem{"Forward", "forwardOrBackward:", 1},
    PlainItem{"Split", "splitOrMerge:", 0},      PlainItem{"Merge", "splitOrMerge:", 1},
    PlainItem{"ColorAdjust", "adjustImageColor:", 0}, PlainItem{"FlipH", "flipImage:", 0},
    PlainItem{"FlipV", "flipImage:", 1},         PlainItem{"Invert", "invertImage:", 0},
    PlainItem{"RemoveNoise", "removeImageNoise:", 0}, PlainItem{"OCR", "ocrProcess:", 0},
};

struct ViewItem {
  const char* identifier;
  int width, height;
  bool hasToolTip;
};
constexpr int kViewItemHeight = 30;
// Widths must stay above 0, because isView() recognises a view item by that.
constexpr std::array kViewItems{
    ViewItem{"PageIndex", 74, kViewItemHeight, true},      ViewItem{"Tools", 105, kViewItemHeight, true},
    ViewItem{"Annotation", 105, kViewItemHeight, true},    ViewItem{"ImageToolMode", 180, kViewItemHeight, false},
    ViewItem{"ImageAnnoMode", 300, kViewItemHeight, false}, ViewItem{"Stamps", 112, kViewItemHeight, true},
};

std::vector<std::string> strings(std::initializer_list<std::string_view> ids) {
  return {ids.begin(), ids.end()};
}

// Elements that are not strings, and empty strings, are dropped singly, so one bad element does
// not cost the rest of the set.
std::vector<std::string> readSet(const plist::Dict& d, const char* key) {
  std::vector<std::string> out;
  const plist::Array* a = d.array(key);
  if (!a) return out;
  for (const plist::Value& v : *a)
    if (const auto* s = v.get<std::string>(); s && !s->empty()) out.push_back(*s);
  return out;
}

plist::Value toArray(const std::vector<std::string>& ids) {
  plist::Array a;
  for (const std::string& id : ids) a.emplace_back(id);
  return plist::Value(std::move(a));
}

// Clears a segmented control as the toolbar does (all segments off).
void clear(int& segment) { segment = -1; }

}  // namespace

// Looks through the plain items, then the view items. Names are built from the identifier: "Print"
// gives the image "Print.png" and the tooltip key "PrintTips". View items get no image and no
// paletteLabel. An unknown identifier still yields an item, so a returned item does not prove that
// the identifier is known.
VtToolbarItem VtToolbarController::itemForItemIdentifier(std::string_view identifier) {
  VtToolbarItem item;
  item.identifier = std::string(identifier);
  for (const PlainItem& p : kPlainItems) {
    if (identifier != p.identifier) continue;
    item.label = item.paletteLabel = p.identifier;
    item.image = std::string(p.identifier) + ".png";
    item.toolTip = std::string(p.identifier) + "Tips";
    item.action = p.action;
    item.tag = p.tag;
    return item;
  }
  for (const ViewItem& v : kViewItems) {
    if (identifier != v.identifier) continue;
    item.label = v.identifier;
    if (v.hasToolTip) item.toolTip = std::string(v.identifier) + "Tips";
    item.action = kViewItemAction;
    item.viewWidth = v.width;
    item.viewHeight = v.height;
    return item;
  }
  return item;  // "Template", the space item and unknown identifiers: bare
}

// Tags run on across the two controls of a pair, so a tag is the tool number that the
// vtSelect...FromTextMenu functions take. HighLighter has tag 6, which is segment 6 - 5 = 1 of the
// annotation control. Unknown identifiers give no entries.
std::vector<VtToolbarMenuEntry> VtToolbarController::menuFormEntries(std::string_view identifier) {
  constexpr const char* pdfAction = "selectPDFToolsFromTextMenu:";
  constexpr const char* imageAction = "selectImageToolsFromTextMenu:";
  if (identifier == "Tools") return {{"SelectTool", 0, pdfAction}, {"MoveTool", 1, pdfAction}, {"Crop", 2, pdfAction}};
  if (identifier == "Annotation") return {{"Oval", 3, pdfAction}, {"Free Text", 4, pdfAction}, {"Text", 5, pdfAction}};
  if (identifier == "ImageToolMode")
    return {{"SelectTool", 0, imageAction}, {"MoveTool", 1, imageAction}, {"RectSelectionTool", 2, imageAction},
            {"Crop", 3, imageAction}, {"Eraser", 4, imageAction}};
  if (identifier == "ImageAnnoMode")
    return {{"Text", 5, imageAction},         {"HighLighter", 6, imageAction}, {"FreeHandLine", 7, imageAction},
            {"StragithLine", 8, imageAction}, {"StickyNotes", 9, imageAction}, {"Stamps", 10, ""}};
  return {};
}

std::vector<std::string> VtToolbarController::decideToolbarItems(bool isDefault, int kind, bool showingResult) {
  if (kind == 1) {
    std::vector<std::string> set = strings({"Print", "SaveAs", "RotateL", "NextPage", "PreviousPage", "PageIndex",
                                            "Backward", "Forward", "Split", "Merge", kVtToolbarSpaceItem, "Tools",
                                            "Annotation"});
    // Index 3 puts RotateR directly after RotateL; it depends on the order of the list above.
    if (!isDefault) set.insert(set.begin() + 3, "RotateR");
    return set;
  }
  if (kind == 2 && !showingResult) {
    if (isDefault)
      return strings({"SaveAs", "Print", "RotateL", "ColorAdjust", "OCR", "Merge", kVtToolbarSpaceItem,
                      "ImageToolMode", "ImageAnnoMode"});
    return strings({"SaveAs", "Print", "RotateL", "RotateR", "FlipH", "FlipV", "Invert", "RemoveNoise",
                    "ColorAdjust", "OCR", "Merge", kVtToolbarSpaceItem, "ImageToolMode", "ImageAnnoMode"});
  }
  // Reached by an image that shows its result and by kinds other than 1 and 2; isDefault makes no
  // difference here.
  return strings({"Print", "SaveAs", "Merge"});
}

// Page and split items need a document of at least two pages, Merge at least two files.
// Identifiers not named here are enabled, so a new item that needs a condition must be added.
bool VtToolbarController::validateToolbarItem(std::string_view id, const VtToolbarState& state) {
  if (id == "NextPage" || id == "PreviousPage" || id == "Backward" || id == "Forward" || id == "Split")
    return state.currentPDFDocCount > 1;
  if (id == "Merge") return state.fileCount >= 2;
  if (id == "OCR") return state.kind == 1 ? state.canDoOCR : true;
  return true;
}

// Call once per controller: the sets are appended to, so a second call would double their entries.
// A missing file is passed over without a log line, while other failures are logged.
void VtToolbarController::readDefaultToolbarItems(const std::string& file) {
  plist::Value root;
  std::string why;
  const plist::Status s = plist::readFile(file, root, &why);
  const plist::Dict* d = root.get<plist::Dict>();
  if (s != plist::Status::ok || !d) {
    if (s != plist::Status::missing) syslog(LOG_WARNING, "Vistrel: %s unreadable (%s); toolbars start empty", file.c_str(), why.c_str());
    return;
  }
  auto append = [](std::vector<std::string>& to, std::vector<std::string> from) {
    to.insert(to.end(), from.begin(), from.end());
  };
  append(vtPDFPageToolbarItems, readSet(*d, kPDFSetKey));
  append(vtImagePageToolbarItems, readSet(*d, kImageSetKey));
  append(vtOCRPageToolbarItems, readSet(*d, kOCRSetKey));
}

bool VtToolbarController::writeToolbarItems(const std::string& file) const {
  plist::Value root;
  plist::Dict d;
  // Other keys of a readable file stay; a damaged file holds nothing to keep.
  if (plist::readFile(file, root) == plist::Status::ok)
    if (const auto* old = root.get<plist::Dict>()) d = *old;
  // An empty set is written as an empty array, so a toolbar the user has emptied replaces the
  // older saved one.
  d.set(kPDFSetKey, toArray(vtPDFPageToolbarItems));
  d.set(kImageSetKey, toArray(vtImagePageToolbarItems));
  d.set(kOCRSetKey, toArray(vtOCRPageToolbarItems));
  if (plist::writeFile(file, plist::Value(std::move(d))) == noErr) return true;
  syslog(LOG_WARNING, "Vistrel: could not write %s", file.c_str());
  return false;
}

// Passes true as the flag so that an emptied toolbar is recorded too. While a result is shown, the
// visible items are not copied, which keeps them out of the current kind's set; the three sets are
// written either way.
bool VtToolbarController::saveCustomToolbarItems(const std::string& file, int currentKind, bool showingResult,
                                                 bool fileListEmpty) {
  if (!showingResult) getToolbarButtonsBeforeSwitch(true, currentKind, fileListEmpty);
  return writeToolbarItems(file);
}

// Every kind other than 1 and 2 reads the OCR set, including 0. listForRecordedKind differs: it
// answers null for 0, so nothing is recorded for that kind.
const std::vector<std::string>& VtToolbarController::setForKind(int kind) const {
  if (kind == 1) return vtPDFPageToolbarItems;
  if (kind == 2) return vtImagePageToolbarItems;
  return vtOCRPageToolbarItems;
}

std::vector<std::string>* VtToolbarController::listForRecordedKind(int kind) {
  if (kind == 1) return &vtPDFPageToolbarItems;
  if (kind == 2) return &vtImagePageToolbarItems;
  if (kind == 3) return &vtOCRPageToolbarItems;
  return nullptr;
}

// Empties the shown toolbar only; the three remembered sets keep their contents.
void VtToolbarController::setToolbarItemsToDefaultStatus() {
  items_.clear();
  changed();
}

// Works with a placeholder at the front. Shown items {Print, Merge} become {Template, Print,
// Merge}, the part after the placeholder goes into the old kind's set, and the placeholder is
// taken out again. With no files listed, nothing is recorded or changed.
void VtToolbarController::getToolbarButtonsBeforeSwitch(bool flag, int fileTypeBeforeSwitch, bool fileListEmpty) {
  if (fileListEmpty) return;
  items_.insert(items_.begin(), std::string(kVtToolbarTemplateItem));
  // Without the flag an empty toolbar is not recorded: the placeholder stays
  // until the rebuild after the switch removes it.
  if (!flag && items_.size() == 1) return;
  if (auto* list = listForRecordedKind(fileTypeBeforeSwitch)) list->assign(items_.begin() + 1, items_.end());
  items_.erase(items_.begin());
  changed();
}

// The assign drops whatever was shown, including a placeholder left by the step before the switch.
// A kind outside 0 to 3 ends with an empty toolbar, and the callback still runs.
void VtToolbarController::setToolbarButtonsAfterSwitch(int kind) {
  items_.assign(1, std::string(kVtToolbarTemplateItem));
  if (kind >= 0 && kind <= 3) {
    const std::vector<std::string>& set = setForKind(kind);
    items_.insert(items_.end(), set.begin(), set.end());
  }
  items_.erase(items_.begin());
  changed();
}

// An index equal to the size appends; a larger one is refused without a callback. Duplicates are
// accepted, as a toolbar may hold several spaces.
bool VtToolbarController::insertItem(std::string_view identifier, std::size_t index) {
  if (index > items_.size()) return false;
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::string(identifier));
  changed();
  return true;
}

// Removes the first occurrence only, so with two spaces on the toolbar the second stays.
bool VtToolbarController::removeItem(std::string_view identifier) {
  const auto it = std::find(items_.begin(), items_.end(), identifier);
  if (it == items_.end()) return false;
  items_.erase(it);
  changed();
  return true;
}

// ---- tools ----

int vtSelectMouseTool(VtImageToolControls& c, bool senderIsToolMode, int selectedSegment) {
  // Selecting on one control clears the other, so the pair shows one tool at a time. The
  // annotation control's numbers follow the tool control's: its segment 2 is tool 5 + 2 = 7.
  if (senderIsToolMode) {
    c.toolModeSegment = selectedSegment;
    clear(c.annoModeSegment);
    return selectedSegment;
  }
  c.annoModeSegment = selectedSegment;
  clear(c.toolModeSegment);
  return kVtImageToolCount + selectedSegment;
}

// Reverse of the mapping in vtSelectMouseTool: tag 7 selects annotation segment 7 - 5 = 2, and tag
// 4 selects tool segment 4.
int vtSelectImageToolsFromTextMenu(VtImageToolControls& c, int tag) {
  if (tag >= kVtImageToolCount) {
    clear(c.toolModeSegment);
    c.annoModeSegment = tag - kVtImageToolCount;
  } else {
    clear(c.annoModeSegment);
    c.toolModeSegment = tag;
  }
  return tag;
}

int vtSelectToolbarImageToolsItem(VtImageToolControls& c, int tool, const std::vector<std::string>& stampTitles) {
  clear(c.toolModeSegment);
  clear(c.annoModeSegment);
  if (tool < kVtImageToolCount) c.toolModeSegment = tool;
  else if (tool < kVtStampTool) c.annoModeSegment = tool - kVtImageToolCount;
  else {
    c.annoModeSegment = kVtStampTool - kVtImageToolCount;
    // A number outside the title list leaves the old label in place, though the stamp segment is
    // still selected. The unchanged tool value is returned, so the caller can still tell which
    // stamp was chosen.
    const int stamp = tool - kVtFirstStampTag;
    if (stamp >= 0 && static_cast<std::size_t>(stamp) < stampTitles.size()) c.stampSegmentLabel = stampTitles[stamp];
  }
  return tool;
}

int vtSelectPDFTools(VtPDFToolControls& c, bool senderIsTools, int selectedSegment) {
  if (senderIsTools) {
    c.toolsSegment = selectedSegment;
    clear(c.annotationSegment);
    return selectedSegment;
  }
  c.annotationSegment = selectedSegment;
  clear(c.toolsSegment);
  // Annotation numbers start after the three PDF tools, so annotation segment 1 answers 3 + 1 = 4.
  return kVtPDFToolCount + selectedSegment;
}

int vtSelectPDFToolsFromTextMenu(VtPDFToolControls& c, int tag) {
  if (tag >= kVtPDFToolCount) {
    clear(c.toolsSegment);
    c.annotationSegment = tag - kVtPDFToolCount;
  } else {
    clear(c.annotationSegment);
    c.toolsSegment = tag;
  }
  return tag;
}

int vtSelectPDFSegmentTools(VtPDFToolControls& c, int tool) {
  clear(c.toolsSegment);
  clear(c.annotationSegment);
  if (tool < kVtPDFToolCount) c.toolsSegment = tool;
  else c.annotationSegment = tool - kVtPDFToolCount;
  return tool;
}

// ---- sliders ----

int vtFilterTypeForSlider(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, int>, 8> kSliders{{
      {"zoomSlider", kVtFilterZoom},           {"brightnessSlider", kVtFilterBrightness},
      {"contrastSlider", kVtFilterContrast},   {"saturationSlider", kVtFilterSaturation},
      {"noiseLevelSlider", kVtFilterNoiseLevel}, {"sharpnessSlider", kVtFilterSharpness},
      {"hueSlider", kVtFilterHue},             {"exposureSlider", kVtFilterExposure},
  }};
  for (const auto& [slider, type] : kSliders)
    if (slider == name) return type;
  return kVtFilterNone;
}

// Zero means natural size. Upward each unit adds 1, so 3 gives 4; downward ten units span the way
// to zero, so -5 gives 0.5. Exactly -10 would give 0, which is replaced by 0.1 because a page
// cannot be drawn at scale zero.
double vtPDFZoomScale(double v) {
  constexpr double kNegativeSpan = 10.0;  // −10 … 0 maps onto 0 … 1
  constexpr double kSmallestScale = 0.1;
  const double scale = v >= 0 ? v + 1 : v / kNegativeSpan + 1;
  return scale == 0 ? kSmallestScale : scale;
}

int vtReadLineWidth(const std::string& settingFile) {
  plist::Value root;
  if (plist::readFile(settingFile, root) != plist::Status::ok) return 0;
  const auto* d = root.get<plist::Dict>();
  if (!d) return 0;
  const plist::Value* v = d->find(kLineWidthKey);
  if (!v) return 0;
  if (v->is<std::int64_t>() || v->is<double>()) {
    const double w = d->real(kLineWidthKey);
    // Range and finiteness are checked before the cast, since converting a double that does not
    // fit an int is undefined. Fractions are cut: 2.9 reads as 2.
    return std::isfinite(w) && std::abs(w) < 1e6 ? static_cast<int>(w) : 0;
  }
  if (const auto* s = v->get<std::string>()) {
    // stoi throws on text without a leading number and on overflow; both read as 0. Trailing
    // characters are ignored, so "3pt" reads as 3.
    try {
      return std::stoi(*s);
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

bool vtStoreLineWidth(const std::string& settingFile, int width) {
  plist::Value root;
  const plist::Status s = plist::readFile(settingFile, root);
  const auto* d = root.get<plist::Dict>();
  // A damaged settings file is left as it is: it holds the user's other settings.
  if (s != plist::Status::ok || !d) return false;
  // The whole dictionary is copied and one key replaced, so the other settings survive the
  // rewrite. A missing file is not created; the function has already returned false.
  plist::Dict settings = *d;
  settings.set(kLineWidthKey, plist::Value(static_cast<std::int64_t>(width)));
  return plist::writeFile(settingFile, plist::Value(std::move(settings))) == noErr;
}

// ---- split and merge ----

VtMergeOutcome vtMergeFilesToPDF(const VtUtility& utility, const std::string& chosenPath,
                                 const std::vector<std::string>& files) {
  VtMergeOutcome out;
  const std::filesystem::path chosen(chosenPath);
  // Space is checked on the folder of the chosen path, before a target name is worked out, so
  // target stays empty in the noSpace outcome.
  if (!utility.compareSpaceSize(files, chosen.parent_path().string())) {
    suite::ui::runAlertPanel(" ", "DiskFreeSpace.NotEnough", "OK");
    out.status = VtMergeOutcome::noSpace;
    return out;
  }
  // The extension is replaced first so that uniqueness is judged on the final name: "scan.tiff" is
  // looked up as "scan.pdf". The target can therefore differ from the path chosen, and callers
  // should use out.target.
  out.target = utility.uniqueName(std::filesystem::path(chosen).replace_extension(".pdf").string());
  out.status = utility.mergeSelectedFilesToPDF(out.target, files) == 1 ? VtMergeOutcome::written : VtMergeOutcome::failed;
  return out;
}
