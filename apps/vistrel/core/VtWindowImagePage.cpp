// The window controller's side of the image page: the page controller made
// on the tab's first selection and joined to the window's seams (the canvas
// reaches the sliders, the zoom kept per file and the strip's thumbnail),
// and the colour adjust panel shown.
#include "apps/vistrel/core/VtAnnotationSettingController.h"
#include "apps/vistrel/core/VtUtility.h"
#include "apps/vistrel/core/VtWindowController.h"
#include "apps/vistrel/core/VtUtility.h"
#include "apps/vistrel/core/nav/VtNavBarController.h"
#include "platform/events/Events.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Panels.h"

#include <cmath>
#include <filesystem>

namespace {
// A seam already filled (by a stand-in) keeps what it has.
template <class F, class G>
void fill(F& seam, G&& f) {
  // The test runs once, when the seam is offered its default, so a callable put in earlier wins
  // and the new one is dropped.
  if (!seam) seam = std::forward<G>(f);
}

// The canvas's own "back to the defaults", told apart from a stand-in's.
struct CanvasDefaults {
  // Borrowed, not owned. The struct has a name so that the reset seam in installImagePage can find
  // it again by type inside the stored callable, which a lambda written in place would not allow.
  VtImagePageController* page;
  void operator()() const { page->vtImageView().setFiltersDefaultValue(); }
};
}  // namespace

// Works in three steps: makes the page, hands its canvas a host of callbacks into the window, then
// fills the window's own seams with calls into the page. navBar_ has to exist by now, since its
// thumbnail seam is reached without a check at the end.
void VtWindowController::installImagePage() {
  imagePage_ = std::make_unique<VtImagePageController>();
  VtImageView& canvas = imagePage_->vtImageView();
  VtImageViewHost host;
  host.currentFileZoomValue = [this] { return currentFileZoomValue(); };
  host.setCurrentFileZoomValue = [this](double z) { setCurrentFileZoomValue(z); };
  host.setSliderValue = [this](const VtImageProcessStatus& s) {
    setSliderValue({{kVtSaturationKey, s.saturation}, {kVtBrightnessKey, s.brightness}, {kVtContrastKey, s.contrast},
                    {kVtNoiseLevelKey, s.noiseLevel}, {kVtSharpnessKey, s.sharpness}, {kVtHueKey, s.hue},
                    {kVtExposureKey, s.exposure}});
  };
  // The shared colour panel takes the colour, and as with any change of its
  // colour, the canvas's current colour follows it.
  host.setColorPanelColor = [this](const VtColor& c) {
    // Stored before the canvas is told, so a read through host.colorPanelColor during setvtColor
    // already gives the new colour.
    colorPanelColor_ = c;
    if (imagePage_) imagePage_->vtImageView().setvtColor(c);
  };
  // Captures the window, not the flag, so each call reads the value of that moment.
  host.currentFileChanged = [this] { return currentFileChanged_; };
  host.setNewContentForCroppedImage = [this] { setNewContentForCroppedImage(); };
  // With no hook set, annotations count as shown.
  host.isShowAnnotations = [this] { return !isShowAnnotations || isShowAnnotations(); };
  canvas.setSelectTempDir(settingsFolder_ + "/VistrelTempDir/SelectedImage");
  // Lends a plain pointer: the window keeps ownership, and the canvas gets null when there is no
  // database manager.
  host.vtDBMgr = [this] { return dbManager_.get(); };
  // Without a navigation bar the answer is page 0.
  host.selectedPageIndex = [this] { return navBar_ ? navBar_->vtExtenstionNavView().selectedItemIndex() : 0; };
  host.settingFile = [this] { return settingFile(); };
  host.fileDates = [](const std::string& path) { return vtFileDates(path); };
  host.readAnnotationsFromDB = [this](const std::string& path) {
    if (imagePage_) imagePage_->vtImageView().readAnnotationsFromDB(path);
  };
  // The hook is looked up on each call, so the view may set or replace canvasChanged after the
  // page is installed.
  host.needsDisplay = [this] {
    if (imagePageView.canvasChanged) imagePageView.canvasChanged();
  };
  // The placed kinds: the catalogue, the date and time of a text stamp, the
  // colour panel's colour, the note dialog and the in-place editor on screen.
  host.timeAndDateStrings = [](const std::string& text) { return VtUtility().timeAndDateStrings(text); };
  host.colorPanelColor = [this] { return colorPanelColor_; };
  host.runStickyNoteDialog = [this](VtStickyNoteDialogController& d) {
    if (imagePageView.runStickyNoteDialog) imagePageView.runStickyNoteDialog(d);
  };
  host.textFieldChanged = [this] {
    if (imagePageView.textFieldChanged) imagePageView.textFieldChanged();
  };
  // The host is moved away here, so a callback has to be assigned above this line to reach the
  // canvas.
  canvas.setHost(std::move(host));

  // The seams below keep this plain pointer, so they are valid only while imagePage_ holds this
  // same page.
  VtImagePageController* page = imagePage_.get();
  fill(pages_.loadImageFile, [page](const std::string& path, bool toCrop) { page->loadImageFile(path, toCrop); });
  fill(pages_.setMultiTiffIndex, [page](int index) { page->vtImageView().setMultiTiffIndex(index); });
  fill(pages_.multiTiffIndex, [page] { return page->vtImageView().multiTiffIndex(); });
  fill(pages_.setMultiTiffOrderChanged, [page](bool changed) { page->setMultiTiffOrderChanged(changed); });
  fill(pages_.releaseFiltersObject, [page] { page->vtImageView().releaseFiltersObject(); });
  fill(pages_.adjustImageToCenter, [page] { page->adjustImageToCenter(); });
  fill(pages_.reSetTrackingRect, [page] { page->vtImageView().reSetTrackingRect(); });
  fill(pages_.deltaToZoomInZoomOut, [page] { return page->vtImageView().deltaToZoomInZoomOut(); });
  fill(pages_.receiveToolbarAction, [page](int code) { page->vtImageView().receiveToolbarAction(code); });
  fill(pages_.applyFilterToImage, [page](double value, int type) { page->vtImageView().applyFilterToImage(value, type); });
  fill(pages_.markImageProcessStatus, [page] { page->vtImageView().markImageProcessStatus(); });
  fill(pages_.setFiltersDefaultValue, CanvasDefaults{page});
  fill(pages_.setNewImage, [page] { page->vtImageView().setNewImage(); });
  // The reset stands for the three filter seams while the canvas fills them.
  fill(pages_.resetImageFilters, [this, page] {
    // target gives a non-null pointer only if the seam holds exactly a CanvasDefaults. The canvas
    // then resets itself in one call; with any other callable in the seam, the three seams run one
    // after another below. The check is made at each reset, so a seam replaced after installation
    // is noticed.
    if (pages_.setFiltersDefaultValue.target<CanvasDefaults>()) {
      page->vtImageView().resetAllFilterValues();
      return;
    }
    vtCall(pages_.setFiltersDefaultValue);
    vtCall(pages_.markImageProcessStatus);
    vtCall(pages_.setNewImage);
  });
  fill(pages_.setvtLineWidth, [page](float width) { page->vtImageView().setvtLineWidth(width); });
  fill(pages_.setCurrentMouseTool, [page](int tool) { page->vtImageView().setCurrentMouseTool(tool); });
  fill(pages_.setSelectedStampIndex, [page](int index) { page->vtImageView().setSelectedStampIndex(index); });
  fill(pages_.deleteSelectedAnnotation, [page] { page->vtImageView().deleteSelectedAnnotation(); });
  fill(pages_.isSelectionToOCR, [page] { return page->vtImageView().isSelectionToOCR(); });
  fill(pages_.saveSelectedImageToOCR, [this, page](const std::string& path) {
    return page->vtImageView().saveSelectedImageToOCR(path, settingsFolder_);
  });
  // Goes to the variant that also empties the canvas's annotation list, unlike
  // imageProcessShouldContinue.
  fill(pages_.needRemoveAnnotations, [this] { return needRemoveAnnotations(); });
  fill(navBar_->canvasThumbnail, [page]() -> VtImagePtr {
    suite::imageio::Bitmap b = page->vtImageView().thumbnailImage();
    // An image with no area becomes null, so the strip never receives a VtImage of zero width or
    // height. Otherwise the pixels are moved, not copied, into the shared image.
    if (b.width <= 0 || b.height <= 0) return nullptr;
    auto image = std::make_shared<VtImage>();
    image->width = b.width;
    image->height = b.height;
    image->pixels = std::move(b.pixels);
    return image;
  });
}

void VtWindowController::adjustImageColor() {
  if (imagePageView.showColorAdjustPanel) imagePageView.showColorAdjustPanel();
}

// A yes here removes the stored records and both undo stacks but leaves the canvas's annotation
// list as it is.
bool VtWindowController::imageProcessShouldContinue(const std::string& path) {
  return askToRemoveAnnotations(path, false);
}

// With no current file the path is empty, and the canvas's own list can still bring up the
// question.
bool VtWindowController::needRemoveAnnotations() {
  return askToRemoveAnnotations(fileToAddComments(currentFileIndex_).value_or(""), true);
}

// True means the caller may go on, either because there was nothing to remove or because the user
// agreed. False means the user declined, and then nothing has been changed.
bool VtWindowController::askToRemoveAnnotations(const std::string& path, bool emptyLists) {
  VtImageView* canvas = imagePage_ ? &imagePage_->vtImageView() : nullptr;
  const int page = navBar_ ? navBar_->vtExtenstionNavView().selectedItemIndex() : 0;
  // A selection of -1 is looked up as page 0. The id stays -1 when the database is absent or
  // unavailable, so a positive id also proves that dbManager_ can be used below.
  const int32_t fileID = dbManager_ && dbManager_->available() ? dbManager_->fileIDInObjectTable(path, std::max(page, 0)) : -1;
  const bool stored = fileID > 0 && !dbManager_->recordIDListWithFileID(fileID).empty();
  // Either source is enough to ask: records in the database, or annotations that so far exist only
  // on the canvas.
  if (!stored && (!canvas || canvas->annotationsListIsEmpty())) return true;
  if (suite::ui::runAlertPanel(" ", "RemoveAnnoMsg", "RemoveAnnoOK", "RemoveAnnoCancel") != suite::ui::NSAlertDefaultReturn)
    return false;
  if (fileID > 0) dbManager_->removeAnnotationTableRecord(fileID);
  if (canvas) {
    // Both stacks go even when the list is kept.
    canvas->emptyUndoStack();
    canvas->emptyRedoStack(false);
    if (emptyLists) canvas->emptyAnnotationsList();
  }
  return true;
}

// Asks first, then writes the cropped pixels to a numbered copy in the temporary folder and loads
// that copy as the page. A refusal ends it before anything is touched.
void VtWindowController::setNewContentForCroppedImage() {
  if (!imagePage_ || !needRemoveAnnotations()) return;
  currentFileChanged_ = true;
  // Only the name's stem and extension are used further down; the canvas's original path serves
  // when the window has no current file.
  const std::string file = fileToAddComments(currentFileIndex_).value_or(imagePage_->vtImageView().vtOriginImagePath());
  const std::filesystem::path name(file);
  const std::filesystem::path folder = std::filesystem::path(settingsFolder_) / "VistrelTempDir";
  std::error_code ec;
  // The error code overload does not throw. If the folder cannot be made, the write below fails
  // and is logged.
  std::filesystem::create_directories(folder, ec);
  // The file's name with a number before its extension, the first one free.
  std::filesystem::path target;
  // For scan.tif the first try is scan1.tif, and if that exists, scan2.tif. With the error code,
  // exists returns false on a failure, which ends the loop instead of throwing.
  for (int n = 1;; ++n) {
    target = folder / (name.stem().string() + std::to_string(n) + name.extension().string());
    if (!std::filesystem::exists(target, ec)) break;
  }
  VtImageView& canvas = imagePage_->vtImageView();
  // Taken before the page index is reset and the copy loaded, while the canvas still holds the
  // page being cropped.
  const suite::imageio::Bitmap pixels = canvas.croppedImage(false);
  suite::imageio::WriteOptions options;
  // Held losslessly whatever the name says: the save writes it back in the
  // file's own format, and a Save As in the one chosen, from these pixels.
  options.format = "PNG";
  options.dpiWidth = options.dpiHeight = canvas.originalDPI();
  suite::imageio::Error error;
  if (pixels.width <= 0 || !suite::imageio::writeImage(target.string(), pixels, options, &error)) {
    suite::events::logLine("Vistrel: the cropped page cannot be written to " + target.string() + ": " + error.message);
    // Leaves before the load, so the canvas keeps the page it has.
    return;
  }
  // The copy has one page.
  canvas.setMultiTiffIndex(0);
  imagePage_->loadImageFile(target.string(), true);
}

// The colour is kept even without an image page; a canvas made later can ask for it through
// host.colorPanelColor.
void VtWindowController::changeColor(const VtColor& colour) {
  colorPanelColor_ = colour;
  if (imagePage_) imagePage_->vtImageView().setvtColor(colour);
}

// Needs an available database and otherwise does nothing. The dialog's callbacks borrow the local
// font panel reference, so they must not be called after this function returns.
void VtWindowController::modifyAnnotationSettings() {
  if (!dbManager_ || !dbManager_->available()) return;
  const std::string folder =
      settingsFolder_ + "/VtStamps/" + (dbManager_->isJPStamp() ? "JpStamps" : "EnStamps");
  VtAnnotationSettingController dialog(*dbManager_, folder);
  // The shared font panel is the canvas's when the image page is there.
  VtFontPanel ownFonts;
  // ownFonts stands in only when there is no image page, so that the font callbacks have a panel
  // to work on.
  VtFontPanel& fonts = imagePage_ ? imagePage_->vtImageView().fontPanel() : ownFonts;
  dialog.timeAndDateStrings = [](const std::string& text) { return VtUtility().timeAndDateStrings(text); };
  dialog.convertFont = [&fonts](const VtFont& f) { return fonts.convertFont(f); };
  dialog.setSelectedFont = [&fonts](const VtFont& f) { fonts.setSelectedFont(f); };
  dialog.showFontPanel = [&fonts] { fonts.orderFront(); };
  dialog.panelColor = [this] { return colorPanelColor_; };
  // Passes through changeColor so that the canvas follows a colour picked in the dialog.
  dialog.setPanelColor = [this](const VtColor& c) { changeColor(c); };
  dialog.updateImageStampsMenu = [this] {
    if (updateImageStampsMenu) updateImageStampsMenu();
  };
  dialog.runOpenPanel = []() -> std::optional<std::string> {
    suite::ui::PanelRequest request;
    request.kind = suite::ui::PanelRequest::Kind::open;
    request.extensions = {"jpg", "jpeg", "JPG", "JPEG", "tif", "tiff", "TIF", "TIFF", "PICT", "pict", "BMP", "bmp", "PNG",
                          "png", "GIF", "gif", "JP2", "jp2", "exr", "EXR", "TGA", "tga", "SGI", "sgi", "PSD", "psd"};
    const suite::ui::PanelResult r = suite::ui::runPanel(request);
    // A cancelled panel and an empty choice look the same to the dialog; of several paths the
    // first is taken.
    if (!r.ok || r.paths.empty()) return std::nullopt;
    return r.paths.front();
  };
  // Has to be set before the dialog is shown. Without the view's hook, runModal keeps what the
  // dialog came with.
  if (imagePageView.runAnnoSettingDialog) dialog.runModal = imagePageView.runAnnoSettingDialog;
  dialog.showAnnoSettingDialog();
}
