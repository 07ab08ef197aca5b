/*
 * Keeps the state of the image canvas: the page shown, its zoom and adjustments, the lists of
 * drawn objects and the undo history. A change of a value sets a field and then calls setNewImage,
 * which loads the page if needed, freezes the fields into the built adjustments and sizes the
 * frame; painting and thumbnails use that frozen copy. Undo runs on two levels that must stay in
 * step: the undo manager holds the actions, while parallel stacks hold step codes, indices,
 * statuses and snapshots. A handler asks the manager whether it is undoing or redoing, moves its
 * entries across and registers itself again for the opposite direction. Host callbacks are
 * optional and tested before use.
 */
#include "apps/vistrel/core/canvas/VtImageView.h"

#include "platform/events/Events.h"
#include "platform/filters/Filters.h"
#include "platform/ui/NotificationCenter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

using suite::imageio::Bitmap;

namespace {

constexpr int kThumbnailUpdateType = 2;
constexpr int kWholePageNone = -1;
constexpr int kFullTurn = 360;
constexpr int kQuarterTurn = 90;
constexpr int kThreeQuarterTurn = 270;
constexpr int kMaxRotation = 359;

// What an annotation-kind step does to its list: an addition moves the
// object between the list and its redo list, a history step asks the object
// to step its own history.
struct StepKind {
  VtListKind list;
  bool addition;
};

// Maps a step code to the list it touches. A code that is not in the table still moves between the
// stacks in the annotation handler but changes no object.
const std::map<int, StepKind>& stepKinds() {
  static const std::map<int, StepKind> table = {
      {kVtSelectionMovedStep, {VtListKind::select, false}},
      {kVtEraserAddedStep, {VtListKind::eraser, true}},
      {kVtHighlightAddedStep, {VtListKind::highlight, true}},
      {kVtHighlightMovedStep, {VtListKind::highlight, false}},
      {kVtCurveLineAddedStep, {VtListKind::curveLine, true}},
      {kVtCurveLineMovedStep, {VtListKind::curveLine, false}},
      {kVtSLineAddedStep, {VtListKind::sLine, true}},
      {kVtSLineMovedStep, {VtListKind::sLine, false}},
      {kVtStickyNoteAddedStep, {VtListKind::stickyNote, true}},
      {kVtStickyNoteMovedStep, {VtListKind::stickyNote, false}},
      {kVtStickyNoteContentStep, {VtListKind::stickyNote, false}},
      {kVtStampAddedStep, {VtListKind::stamp, true}},
      {kVtStampMovedStep, {VtListKind::stamp, false}},
      {kVtTextAddedStep, {VtListKind::text, true}},
      {kVtTextMovedStep, {VtListKind::text, false}},
      {kVtTextContentStep, {VtListKind::text, false}},
  };
  return table;
}

// The kinds whose current index follows an addition's undo and redo.
bool tracksCurrentIndex(int code) {
  return code == kVtEraserAddedStep || code == kVtCurveLineAddedStep || code == kVtSLineAddedStep;
}

// Moves the newest entry across, so undo [8, 10] with an empty redo becomes [8] and [10]. On an
// empty source nothing moves and the result is false.
template <class T>
bool moveTop(std::vector<T>& from, std::vector<T>& to) {
  if (from.empty()) return false;
  to.push_back(std::move(from.back()));
  from.pop_back();
  return true;
}

// Loads, snapshots' restores and redo clearing walk this table. A kind left out would keep its
// objects across files and would have no entry in lists_ for the const lookup.
constexpr VtListKind kAllLists[] = {VtListKind::select,    VtListKind::eraser,     VtListKind::curveLine,
                                    VtListKind::sLine,     VtListKind::highlight,  VtListKind::stickyNote,
                                    VtListKind::stamp,     VtListKind::text};

}  // namespace

VtImageView::VtImageView() { awakeFromNib(); }

// Puts the fields and stacks back to those of a new canvas. It leaves the renderer's page alone,
// which is why releaseAllObjects drops that separately.
void VtImageView::awakeFromNib() {
  setFiltersDefaultValue();
  vtOriginImagePath_.clear();
  vtMouseToolIndex_ = kVtToolHand;
  lists_.clear();
  for (VtListKind k : kAllLists) lists_[k] = VtObjectList{};
  removedObjList_.clear();
  vtCurrentSelectionRect_ = {};
  vtStampType_ = 0;
  vtLineWidth_ = kDefaultLineWidth;
  undoManager_.removeAllActions();
  undoStack_.clear(), redoStack_.clear(), indexUndoStack_.clear(), indexRedoStack_.clear();
  removedObjTypeUndoStack_.clear(), removedObjTypeRedoStack_.clear();
  selectedObjectUndoStack_.clear(), selectedObjectRedoStack_.clear();
  imageCropUndoStack_.clear(), imageCropRedoStack_.clear();
  imageProcessRedoStack_.clear();
  // The stack starts with the default status, the floor that colour undo returns to.
  imageProcessUndoStack_ = {VtImageProcessStatus{}};
  vtColor_ = kVtRed;
  vtTextColor_ = kVtBlack;
  vtStickyNoteBG_ = kVtWhite;
}

void VtImageView::releaseAllObjects() {
  releaseFiltersObject();
  awakeFromNib();
  vtCurrentObject_.reset();
}

void VtImageView::releaseFiltersObject() {
  renderer_.setSource(nullptr);
  // Forgetting what was loaded makes the next setNewImage open the file again even for the same
  // path and index.
  loadedPath_.clear();
  loadedIndex_ = -1;
}

void VtImageView::needsDisplay() {
  if (host_.needsDisplay) host_.needsDisplay();
}

// ---- loading ---------------------------------------------------------------------------------

void VtImageView::setNewImageURL(const std::string& path, bool toCrop) {
  // The snapshot has to come first: the lines below clear the redo lists, the status stacks and
  // the objects, and the undo of the crop brings them back from it.
  if (toCrop) saveCurrentImageStatusForCrop();
  emptyRedoStack(toCrop);
  vtOriginImagePath_ = path;
  // A crop's copy is not the file a save writes back.
  if (!toCrop) shownStamp_ = stampOf(path);
  // The file is read again, even when the same path was shown before.
  loadedPath_.clear();
  setOriginalDPI();
  removeSelectionRect();
  closeTextField();
  // The redo lists are already empty through emptyRedoStack, so only the objects and the current
  // index remain to be cleared.
  for (VtListKind k : kAllLists) {
    list(k).items.clear();
    list(k).currentIndex = -1;
  }
  keptRows_.clear();
  removeFrameOfSelectedAnnotation();
  vtHighLightRect_ = {};
  highlightDragging_ = false;
  // The defaults must be in place before setNewImage copies the fields into the built adjustments;
  // otherwise the new page would show with the colours and turn of the old one.
  setFiltersDefaultValue();
  setNewImage();
  // Asked for only now, when the lists are empty and the page's size and zoom are known, so that
  // what the host adds is not cleared again.
  if (host_.readAnnotationsFromDB) host_.readAnnotationsFromDB(path);
  needsDisplay();
}

// Only stores the index. The page changes at the next setNewImage, which compares it with
// loadedIndex_.
void VtImageView::setMultiTiffIndex(int index) { vtMultiTiffIndex_ = std::max(0, index); }

// Uses the width resolution of the file's first page. The default stays when the file does not
// open, states none or gives a value outside kMinDPI to kMaxDPI; dpiStated_ tells a stated value
// from the default even when the two are equal.
void VtImageView::setOriginalDPI() {
  vtOriginalDPI_ = kDefaultDPI;
  dpiStated_ = false;
  suite::imageio::Error error;
  auto source = suite::imageio::ImageSource::open(vtOriginImagePath_, &error);
  if (!source) return;
  const auto props = source->properties(0);
  if (!props || !props->dpiWidth) return;
  const double dpi = *props->dpiWidth;
  if (std::isfinite(dpi) && dpi >= kMinDPI && dpi <= kMaxDPI) {
    vtOriginalDPI_ = dpi;
    dpiStated_ = true;
  }
}

void VtImageView::setNewImage() {
  // The page is decoded once per load; zoom, turns and colours reuse it.
  const bool newPage = loadedPath_ != vtOriginImagePath_ || loadedIndex_ != vtMultiTiffIndex_ || !hasImage();
  suite::imageio::Error error;
  // Also entered while no image is shown, so a page that failed to load is tried again at the next
  // rebuild.
  if (newPage) {
    // The old page goes before the new one is opened, so a failure leaves an empty canvas and not
    // the previous picture under the new path.
    renderer_.setSource(nullptr);
    loadedPath_ = vtOriginImagePath_;
    loadedIndex_ = vtMultiTiffIndex_;
    loadError_.clear();
    vtOriginalImageSize_ = {};
    // The page's size now; its pixels at the reduction the view needs, below.
    std::shared_ptr<const suite::imageio::ImageSource> source = suite::imageio::ImageSource::open(vtOriginImagePath_, &error);
    const auto props = source ? source->properties(vtMultiTiffIndex_, &error) : std::nullopt;
    if (props && props->pixelWidth > 0 && props->pixelHeight > 0) {
      vtOriginalImageSize_ = {static_cast<double>(props->pixelWidth), static_cast<double>(props->pixelHeight)};
      renderer_.setPage(props->pixelWidth, props->pixelHeight,
                        [source, index = vtMultiTiffIndex_](int factor, suite::imageio::Error* e) {
                          // The closure shares the open source and keeps its own copy of the
                          // index, so a later setMultiTiffIndex does not redirect reads for this
                          // page.
                          return source->reducedImage(index, factor, e);
                        });
    }
  }
  // Has to stand between the two steps around it: the fitting zoom needs the page's size, and
  // prepare needs the zoom to know which reduction to read.
  setZoomValue();
  // A readable header does not prove readable pixels. If they fail, the page is withdrawn and the
  // load ends like one that never opened.
  if (newPage && hasImage() && !renderer_.prepare(vtZoomValue_, &error)) {
    renderer_.setSource(nullptr);
    vtOriginalImageSize_ = {};
  }
  if (newPage && !hasImage()) {
    loadError_ = error.message.empty() ? "no picture" : error.message;
    // An empty path is a canvas without a file, so it sets the error text but writes no log line.
    if (!vtOriginImagePath_.empty())
      suite::events::logLine("Vistrel: cannot show page " + std::to_string(vtMultiTiffIndex_) + " of " +
                             vtOriginImagePath_ + ": " + loadError_);
  }
  // The chain is built from the values of this moment; later changes of the
  // fields show at the next rebuild.
  builtAdjustments_ = adjustments();
  builtZoom_ = vtZoomValue_;
  if (hasImage()) {
    suite::filters::FRect extent;
    // Called for the extent alone, the page's size on the canvas: 200 x 100 at zoom 0.5 with a
    // quarter turn gives 50 x 100.
    VtImageRenderer::pageTransform(vtOriginalImageSize_.width, vtOriginalImageSize_.height, vtZoomValue_, vtRotationAngle_,
                                   vtHFlip_, vtVFlip_, &extent);
    vtCurrentImageSize_ = {extent.width, extent.height};
  } else {
    vtCurrentImageSize_ = {};
  }
  vtOriginSize_ = vtCurrentImageSize_;
  frame_ = vtCurrentImageSize_;
  // The scroll view gets the new size before the centring below scrolls within it.
  if (scrollView_) scrollView_->setDocumentSize(frame_);
  adjustImageToCenter();
  reSetTrackingRect();
  needsDisplay();
}

// ---- zoom and centring -----------------------------------------------------------------------

void VtImageView::setZoomValue() {
  // The host's zoom for the file wins when it is zero or more. A missing callback, a negative
  // value or one that is not a number leads to the fitting zoom. The result is written back, so
  // the next rebuild finds the same zoom.
  double z = host_.currentFileZoomValue ? host_.currentFileZoomValue() : -1;
  if (!(z >= 0) || !std::isfinite(z)) z = deltaToZoomInZoomOut();
  vtZoomValue_ = std::max(z, kMinZoom);
  if (host_.setCurrentFileZoomValue) host_.setCurrentFileZoomValue(vtZoomValue_);
}

// Gives 1 when the page fits with the margin to spare. A page wider than tall is fitted by width
// and, if its height then exceeds the view, by height instead: 1000 x 500 with 500 left after the
// margin gives 0.5 and a height of 250, which is kept only if the view is at least 250 high. Other
// pages are fitted by height alone.
double VtImageView::deltaToZoomInZoomOut() const {
  const VtSize view = scrollView_ ? scrollView_->frameSize() : VtSize{};
  const double W = view.width, H = view.height, w = vtOriginalImageSize_.width, h = vtOriginalImageSize_.height;
  if (w <= 0 || h <= 0) return 1;
  if (W - kFitMargin > w && H - kFitMargin > h) return 1;
  double z = 0;
  if (w > h) {
    z = (W - kFitMargin) / w;
    if (h * z > H) z = (H - kFitMargin) / h;
  } else {
    z = (H - kFitMargin) / h;
  }
  return std::max(z, kMinZoom);
}

void VtImageView::adjustImageToCenter() {
  if (!hasImage() || !scrollView_) return;
  const VtSize s = scrollView_->frameSize();
  // Half of what the page exceeds the usable view by, on each axis; a page smaller than that view
  // gives a negative origin, which places it in the middle.
  currentViewPoint_ = vtPoint((frame_.width - (s.width - VtScrollView::kScrollerAllowance)) / 2,
                       (frame_.height - (s.height - VtScrollView::kScrollerAllowance)) / 2);
  scrollView_->scrollClipViewToPoint(currentViewPoint_);
}

// Takes one axis along by the delta and puts the other at its centred position. It sets no limit
// itself; scrollWheel decides beforehand whether there is room to move.
void VtImageView::adjustImageToCenter(bool horizontal, double delta) {
  if (!scrollView_) return;
  const VtSize s = scrollView_->frameSize();
  if (horizontal) {
    currentViewPoint_.x += delta;
    scrollView_->setClipOrigin(vtPoint(currentViewPoint_.x, (frame_.height - (s.height - VtScrollView::kScrollerAllowance)) / 2));
  } else {
    currentViewPoint_.y += delta;
    scrollView_->setClipOrigin(vtPoint((frame_.width - (s.width - VtScrollView::kScrollerAllowance)) / 2, currentViewPoint_.y));
  }
}

bool VtImageView::scrollWheel(double dx, double dy) {
  if (!scrollView_) return false;
  const VtSize s = scrollView_->frameSize();
  const VtPoint o = scrollView_->clipOrigin();
  // An axis can move only if the page exceeds the view and the new origin stays strictly inside
  // the range. With a frame of 1000, a view of 600 and the origin at 390, a dx of -20 would reach
  // 410, past 400, so x stays.
  const bool xOk = frame_.width > s.width && o.x - dx > 0 && o.x - dx < frame_.width - s.width;
  const bool yOk = frame_.height > s.height && o.y + dy > 0 && o.y + dy < frame_.height - s.height;
  // False tells the caller that the wheel moved nothing here.
  if (!xOk && !yOk) return false;
  scrollView_->scrollWheel(dx, dy, [this](bool horizontal, double delta) { adjustImageToCenter(horizontal, delta); });
  return true;
}

bool VtImageView::imageIsBiggerThanScrollerView() const {
  if (!scrollView_) return false;
  const VtSize s = scrollView_->frameSize();
  return frame_.width > s.width || frame_.height > s.height;
}

// ---- filter values ---------------------------------------------------------------------------

void VtImageView::setFiltersDefaultValue() {
  // This zoom lasts only until the next setNewImage, where setZoomValue replaces it by the host's
  // or the fitting one.
  vtZoomValue_ = 1;
  vtSaturationValue_ = 1, vtBrightnessValue_ = 0, vtContrastValue_ = 1;
  vtIsInvert_ = 0, vtIsRemoveNoise_ = 0, vtHFlip_ = 0, vtVFlip_ = 0, vtRotationAngle_ = 0;
  vtNoiseLevel_ = 0, vtNoiseSharpness_ = 0, vtHueValue_ = 0, vtExposureValue_ = 0;
}

VtPageAdjustments VtImageView::adjustments() const {
  VtPageAdjustments a;
  a.status = sliderValues();
  a.invert = vtIsInvert_;
  a.removeNoise = vtIsRemoveNoise_;
  a.hFlip = vtHFlip_;
  a.vFlip = vtVFlip_;
  a.rotation = vtRotationAngle_;
  return a;
}

// Sets the fields only, with damaged colour values at their defaults. The page keeps its look
// until setNewImage builds from them.
void VtImageView::applyAdjustments(const VtPageAdjustments& a) {
  const VtImageProcessStatus s = a.status.sanitized();
  vtSaturationValue_ = s.saturation, vtBrightnessValue_ = s.brightness, vtContrastValue_ = s.contrast;
  vtNoiseLevel_ = s.noiseLevel, vtNoiseSharpness_ = s.sharpness, vtHueValue_ = s.hue, vtExposureValue_ = s.exposure;
  vtIsInvert_ = a.invert, vtIsRemoveNoise_ = a.removeNoise, vtHFlip_ = a.hFlip, vtVFlip_ = a.vFlip;
  vtRotationAngle_ = a.rotation;
}

// Mode 1 gives the defaults and 0 the values now set. emptyRedoStack dereferences the result for
// mode 1 without a test, so that mode has to keep returning a value.
std::optional<VtImageProcessStatus> VtImageView::currentImageProcessStatus(int mode) const {
  if (mode == 1) return VtImageProcessStatus{};
  if (mode != 0) return std::nullopt;
  VtImageProcessStatus s;
  s.saturation = vtSaturationValue_, s.brightness = vtBrightnessValue_, s.contrast = vtContrastValue_;
  s.noiseLevel = vtNoiseLevel_, s.sharpness = vtNoiseSharpness_, s.hue = vtHueValue_, s.exposure = vtExposureValue_;
  return s;
}

// Decides whether sliders, toolbar commands and recorded colour steps go to the newest selection
// or to the whole page. Both the tool and a non-zero rectangle are needed.
bool VtImageView::selectionIsTarget() const {
  return vtMouseToolIndex_ == kVtToolSelection && !vtIsZeroRect(vtCurrentSelectionRect_);
}

std::shared_ptr<VtSelectionObject> VtImageView::selectionAt(int index) const {
  const auto& items = list(VtListKind::select).items;
  if (index < 0 || index >= static_cast<int>(items.size())) return nullptr;
  // An object of another type gives null, just like an index out of range.
  return std::dynamic_pointer_cast<VtSelectionObject>(items[static_cast<std::size_t>(index)]);
}

std::shared_ptr<VtSelectionObject> VtImageView::lastSelection() const {
  // On an empty list the index is -1, which selectionAt answers with null.
  return selectionAt(static_cast<int>(list(VtListKind::select).items.size()) - 1);
}

// Shows a slider's value but records no step, so a drag can call it many times;
// markImageProcessStatus records the value as one step.
void VtImageView::applyFilterToImage(double value, int filterType) {
  // A damaged value (from a setting) changes nothing.
  if (!std::isfinite(value)) return;
  const float v = static_cast<float>(value);
  switch (filterType) {
    case kVtFilterZoom: {
      // The slider is centred on 1: 0 gives 1 and 2 gives 3. Below zero the range is spread over
      // kZoomStepsBelowOne steps, so half of them down gives 0.5, and the far end is held at
      // kMinZoom.
      double z = value >= 0 ? 1 + value : 1 + value / kZoomStepsBelowOne;
      vtZoomValue_ = std::max(z, kMinZoom);
      // The host has to know the new zoom before setNewImage runs, because setZoomValue asks the
      // host again and would otherwise bring the old one back.
      if (host_.setCurrentFileZoomValue) host_.setCurrentFileZoomValue(vtZoomValue_);
      adjustSelectedAnnoRectWhenZoom();
      setNewImage();
      return;
    }
    case kVtFilterBrightness: vtBrightnessValue_ = v; break;
    case kVtFilterContrast: vtContrastValue_ = v; break;
    case kVtFilterSaturation: vtSaturationValue_ = v; break;
    case kVtFilterNoiseLevel: vtNoiseLevel_ = v; break;
    case kVtFilterSharpness: vtNoiseSharpness_ = v; break;
    case kVtFilterHue: vtHueValue_ = v; break;
    case kVtFilterExposure: vtExposureValue_ = v; break;
    default: break;
  }
  if (selectionIsTarget()) {
    setNewSelectedImageForFilter();
    needsDisplay();
  } else {
    setNewImage();
  }
}

void VtImageView::setNewSelectedImageForFilter() {
  if (auto s = lastSelection()) s->setCurrentFilterValues(sliderValues());
}

void VtImageView::receiveToolbarAction(int code) {
  if (selectionIsTarget()) processSelectedImage(code);
  else processTheWholeImage(code);
}

// Serves the command, its undo and its redo alike: it applies the code and registers the inverse
// code, so running the registered action comes back here. The manager's state tells which code
// stack gives up an entry and which gains one.
void VtImageView::processTheWholeImage(int code) {
  static const std::map<int, int> inverse = {{kVtImageInvert, kVtImageInvert},         {kVtImageFlipH, kVtImageFlipH},
                                             {kVtImageFlipV, kVtImageFlipV},           {kVtImageRotateLeft, kVtImageRotateRight},
                                             {kVtImageRotateRight, kVtImageRotateLeft}, {kVtImageRemoveNoise, kVtImageRemoveNoise}};
  const auto inv = inverse.find(code);
  // An unknown command records nothing (the code stacks keep mirroring the
  // undo manager) and still rebuilds.
  if (inv != inverse.end()) {
    if (undoManager_.isUndoing()) {
      if (!undoStack_.empty()) undoStack_.pop_back();
      redoStack_.push_back(kVtImageStep);
    } else if (undoManager_.isRedoing()) {
      if (!redoStack_.empty()) redoStack_.pop_back();
      undoStack_.push_back(kVtImageStep);
    } else {
      undoStack_.push_back(kVtImageStep);
      redoStack_.clear();
    }
    switch (code) {
      case kVtImageInvert: vtIsInvert_ = !vtIsInvert_; break;
      case kVtImageFlipH: vtHFlip_ = !vtHFlip_; break;
      case kVtImageFlipV: vtVFlip_ = !vtVFlip_; break;
      case kVtImageRotateLeft: {
        const int old = vtRotationAngle_;
        // Turning left goes 0, 90, 180, 270 and then 270 - 270 = 0, so a full turn is stored as 0.
        vtRotationAngle_ = old + kQuarterTurn > kMaxRotation ? old - kThreeQuarterTurn : old + kQuarterTurn;
        break;
      }
      case kVtImageRotateRight: {
        const int old = vtRotationAngle_;
        // Turning right runs through -90, -180 and -270 and back to 0. The angle thus stays
        // between -270 and 270, and one position can have two values, such as 270 and -90.
        vtRotationAngle_ = old - kQuarterTurn <= -kFullTurn ? old + kThreeQuarterTurn : old - kQuarterTurn;
        break;
      }
      case kVtImageRemoveNoise: vtIsRemoveNoise_ = !vtIsRemoveNoise_; break;
      default: break;
    }
    const int back = inv->second;
    // Registered while the manager undoes, this becomes the redo. A left turn registers a right
    // turn, whose undo registers the left turn again.
    undoManager_.registerUndo([this, back] { processTheWholeImage(back); });
  }
  setNewImage();
  // Codes 2 to 5, the flips and turns, change the outline or orientation of the page; invert and
  // noise removal post nothing. Undo and redo pass here too.
  if (code >= kVtImageFlipH && code <= kVtImageRotateRight) postThumbnailNotification();
}

void VtImageView::postThumbnailNotification() {
  suite::plist::Dict info;
  info.set("updateType", static_cast<std::int64_t>(kThumbnailUpdateType));
  info.set("wholePage", static_cast<std::int64_t>(kWholePageNone));
  suite::ui::NotificationCenter::workspaceCenter().post(kVtCanvasThumbnailNotification, this, std::move(info));
}

// The counterpart of processTheWholeImage for one selection. A parallel stack of indices remembers
// which selection a step belongs to, so undo reaches that one even when newer selections have been
// added.
void VtImageView::processSelectedImage(int code) {
  vtIsReDrawSelectionRect_ = false;
  const bool known = code >= kVtImageInvert && code <= kVtImageRemoveNoise;
  std::shared_ptr<VtSelectionObject> target;
  if (known) {
    if (undoManager_.isUndoing()) {
      moveCode(true);
      // The index must be read before moveTop takes it off this stack.
      if (!selectedObjectUndoStack_.empty()) target = selectionAt(selectedObjectUndoStack_.back());
      moveTop(selectedObjectUndoStack_, selectedObjectRedoStack_);
    } else if (undoManager_.isRedoing()) {
      moveCode(false);
      if (!selectedObjectRedoStack_.empty()) target = selectionAt(selectedObjectRedoStack_.back());
      moveTop(selectedObjectRedoStack_, selectedObjectUndoStack_);
    } else {
      target = lastSelection();
      // Without a selection nothing is recorded and, further down, nothing registered, so the code
      // stack and the manager stay level.
      if (target) {
        undoStack_.push_back(kVtImageStep);
        redoStack_.clear();
        selectedObjectUndoStack_.push_back(static_cast<int>(list(VtListKind::select).items.size()) - 1);
        selectedObjectRedoStack_.clear();
      }
    }
  }
  if (target) {
    target->processCommand(code);
    // Indexed by the command code: the two turns, 4 and 5, swap and the others undo themselves. A
    // target exists only for a known code, so the index is 1 to 6.
    static const int inverse[] = {0, 1, 2, 3, 5, 4, 6};
    const int back = inverse[code];
    undoManager_.registerUndo([this, back] { processSelectedImage(back); });
  }
  needsDisplay();
}

// Keeps the code stacks level with the undo manager. A handler calls it once per undo or redo; a
// second call would shift the codes of later steps.
void VtImageView::moveCode(bool undoing) {
  if (undoing) moveTop(undoStack_, redoStack_);
  else moveTop(redoStack_, undoStack_);
}

// Turns the slider values now set into one undo step. For a selection the status goes to its own
// history and only its index is kept here; for the page the status goes on the canvas's stack.
void VtImageView::markImageProcessStatus() {
  if (selectionIsTarget()) {
    auto s = lastSelection();
    if (!s) return;
    undoStack_.push_back(kVtImageStep);
    redoStack_.clear();
    s->setFilterValues(sliderValues());
    selectedObjectUndoStack_.push_back(static_cast<int>(list(VtListKind::select).items.size()) - 1);
    selectedObjectRedoStack_.clear();
    undoManager_.registerUndo([this] { undoRedoProcessForImageSelectProcess(); });
    return;
  }
  undoStack_.push_back(kVtImageStep);
  redoStack_.clear();
  // The top is the status in force and the one below is what undo returns to: after one step the
  // stack is [default, new], and undo leaves [default].
  imageProcessUndoStack_.push_back(sliderValues());
  imageProcessRedoStack_.clear();
  undoManager_.registerUndo([this] { undoRedoProcessForImageProcess(); });
}

void VtImageView::setCurrentImageProcessStatus() {
  // An emptied stack, as emptyUndoStack leaves it, counts as the default status.
  const VtImageProcessStatus s = imageProcessUndoStack_.empty() ? VtImageProcessStatus{} : imageProcessUndoStack_.back();
  setCurrentImageSelectProcessStatus(s);
}

// Replaces the seven colour values and leaves invert, noise removal, flips and turn as they are.
// It moves the host's sliders but does not rebuild the page.
void VtImageView::setCurrentImageSelectProcessStatus(const VtImageProcessStatus& status) {
  VtPageAdjustments a = adjustments();
  a.status = status.sanitized();
  applyAdjustments(a);
  if (host_.setSliderValue) host_.setSliderValue(a.status);
}

void VtImageView::resetAllFilterValues() {
  // Taken before the defaults overwrite the fields. Both states travel by value in the registered
  // action, because the status stack holds colours but neither flips, turn, invert nor noise
  // removal.
  const VtPageAdjustments before = adjustments();
  const bool turned = before.rotation != 0 || before.hFlip || before.vFlip;
  setFiltersDefaultValue();
  const VtPageAdjustments after = adjustments();
  // One step that records the whole state on both sides, with the default
  // status on the status stack as a slider step would put it.
  undoStack_.push_back(kVtImageStep);
  redoStack_.clear();
  imageProcessUndoStack_.push_back(after.status);
  imageProcessRedoStack_.clear();
  undoManager_.registerUndo([this, before, after] { undoRedoProcessForReset(before, after); });
  if (host_.setSliderValue) host_.setSliderValue(after.status);
  setNewImage();
  if (turned) postThumbnailNotification();
}

// Moves the code and the status across like a slider step, but takes what it shows from the two
// recorded states: the one before the reset on undo, the one after it on redo.
void VtImageView::undoRedoProcessForReset(VtPageAdjustments before, VtPageAdjustments after) {
  const bool undoing = undoManager_.isUndoing();
  moveCode(undoing);
  if (undoing) moveTop(imageProcessUndoStack_, imageProcessRedoStack_);
  else moveTop(imageProcessRedoStack_, imageProcessUndoStack_);
  undoManager_.registerUndo([this, before, after] { undoRedoProcessForReset(before, after); });
  const VtPageAdjustments& now = undoing ? before : after;
  // Compared before applyAdjustments overwrites the fields; afterwards the two sides would be
  // equal and the thumbnail would not be told.
  const bool turned = now.rotation != vtRotationAngle_ || now.hFlip != vtHFlip_ || now.vFlip != vtVFlip_;
  applyAdjustments(now);
  if (host_.setSliderValue) host_.setSliderValue(now.status);
  setNewImage();
  if (turned) postThumbnailNotification();
}

// ---- rendering -------------------------------------------------------------------------------

Bitmap VtImageView::render(const VtRect& area) { return renderer_.render(builtAdjustments_, builtZoom_, area); }

Bitmap VtImageView::thumbnailImage(int side) {
  if (!hasImage() || side < 1) return {};
  const double longer = std::max(vtOriginalImageSize_.width, vtOriginalImageSize_.height);
  // A page of 400 x 200 with side 100 gives 0.25. The cap at 1 keeps a small page from being
  // enlarged.
  const double z = std::min(1.0, side / longer);
  suite::filters::FRect extent;
  const VtPageAdjustments& a = builtAdjustments_;
  VtImageRenderer::pageTransform(vtOriginalImageSize_.width, vtOriginalImageSize_.height, z, a.rotation, a.hFlip, a.vFlip, &extent);
  // Rounded because render widens an area to whole points: an extent of 100.00001 would otherwise
  // give 101 columns.
  return renderer_.render(a, z, {0, 0, std::round(extent.width), std::round(extent.height)});
}

// ---- tools -----------------------------------------------------------------------------------

void VtImageView::setvtLineWidth(float width) {
  if (std::isfinite(width) && width > 0) vtLineWidth_ = width;
}

void VtImageView::setCurrentMouseTool(int tool) {
  // Choosing the tool already in use keeps the selection rectangle.
  if (tool != vtMouseToolIndex_) removeSelectionRect();
  addTextAnnotation(false);
  vtMouseToolIndex_ = tool;
  setColorPanelModeIfNeeded(tool);
  // The view shows the tool's cursor.
  needsDisplay();
}

// The panel shows the colour of the newest object of the tool's kind, or the kind's default when
// there is none or the object names no colour. Tools outside the table leave the panel as it is.
void VtImageView::setColorPanelModeIfNeeded(int tool) {
  struct Mode {
    VtListKind list;
    VtColor empty;
  };
  static const std::map<int, Mode> modes = {
      {kVtToolEraser, {VtListKind::eraser, kVtWhite}},        {kVtToolText, {VtListKind::text, kVtBlack}},
      {kVtToolHighlighter, {VtListKind::highlight, kVtGreen}}, {kVtToolFreehand, {VtListKind::curveLine, kVtRed}},
      {kVtToolStraightLine, {VtListKind::sLine, kVtRed}},      {kVtToolStickyNote, {VtListKind::stickyNote, kVtWhite}},
  };
  const auto m = modes.find(tool);
  if (m == modes.end()) return;
  VtColor colour = m->second.empty;
  const auto& items = list(m->second.list).items;
  if (!items.empty() && items.back())
    if (const auto c = items.back()->colourForPanel()) colour = *c;
  if (host_.setColorPanelColor) host_.setColorPanelColor(colour);
}

// ---- lists -----------------------------------------------------------------------------------

VtObjectList& VtImageView::list(VtListKind kind) { return lists_[kind]; }
// Throws for a kind without an entry, where the other overload would create one; awakeFromNib
// enters all the kinds beforehand.
const VtObjectList& VtImageView::list(VtListKind kind) const { return lists_.at(kind); }

// Gives the list a deletion step works on. Selections and eraser strokes have no type here, so the
// deletion handler gets null for them and changes no list.
VtObjectList* VtImageView::listForSelectionType(int type) {
  switch (type) {
    case 5: return &list(VtListKind::text);
    case 6: return &list(VtListKind::highlight);
    case 7: return &list(VtListKind::curveLine);
    case 8: return &list(VtListKind::sLine);
    case 9: return &list(VtListKind::stickyNote);
    case 10: return &list(VtListKind::stamp);
    default: return nullptr;
  }
}

const VtObjectList* VtImageView::listForSelectionType(int type) const {
  return const_cast<VtImageView*>(this)->listForSelectionType(type);
}

// ---- undo ------------------------------------------------------------------------------------

void VtImageView::recordAnnotationStep(int code, int index) {
  // Code, index and registered action form one step, and the handler takes one of each back;
  // adding one without the others would pair later steps with the wrong index.
  undoStack_.push_back(code);
  redoStack_.clear();
  indexUndoStack_.push_back(index);
  undoManager_.registerUndo([this] { undoRedoProcessForAnnotations(); });
}

// Only records the step and keeps the object alive for undo; the object's own list is not changed
// here.
void VtImageView::recordDeletionStep(int index, int selectionType, VtCanvasObjectPtr object) {
  undoStack_.push_back(kVtAnnotationDeletedStep);
  redoStack_.clear();
  indexUndoStack_.push_back(index);
  removedObjTypeUndoStack_.push_back(selectionType);
  removedObjList_.push_back(std::move(object));
  undoManager_.registerUndo([this] { undoRedoProcessForDeleteAnnotations(); });
}

void VtImageView::undoRedoProcessForAnnotations() {
  const bool undoing = undoManager_.isUndoing(), redoing = undoManager_.isRedoing();
  if (undoing || redoing) {
    std::vector<int>& codesFrom = undoing ? undoStack_ : redoStack_;
    std::vector<int>& indexFrom = undoing ? indexUndoStack_ : indexRedoStack_;
    // Both are read before the moves below, which take them off these stacks. An empty stack gives
    // -1, which matches no step and no valid index.
    const int code = codesFrom.empty() ? -1 : codesFrom.back();
    const int c = indexFrom.empty() ? -1 : indexFrom.back();
    moveCode(undoing);
    if (undoing) moveTop(indexUndoStack_, indexRedoStack_);
    else moveTop(indexRedoStack_, indexUndoStack_);
    if (const auto kind = stepKinds().find(code); kind != stepKinds().end()) {
      VtObjectList& l = list(kind->second.list);
      const bool valid = c >= 0 && c < static_cast<int>(l.items.size());
      if (kind->second.addition) {
        if (undoing && valid) {
          // With items [A, B, C] and index 2, undo leaves [A, B] and puts C on the redo list; redo
          // appends it at the end again.
          l.redo.push_back(l.items[static_cast<std::size_t>(c)]);
          l.items.erase(l.items.begin() + c);
        } else if (redoing && !l.redo.empty()) {
          l.items.push_back(l.redo.back());
          l.redo.pop_back();
        }
        // Points at the last object left, or -1 when the list is empty.
        if (tracksCurrentIndex(code)) l.currentIndex = static_cast<int>(l.items.size()) - 1;
      } else if (valid && l.items[static_cast<std::size_t>(c)]) {
        // The object stays in its list and steps its own history; the code tells it which kind of
        // entry to step.
        if (undoing) l.items[static_cast<std::size_t>(c)]->undoStep(code);
        else l.items[static_cast<std::size_t>(c)]->redoStep(code);
      }
    }
  }
  // Registered even when no object changed, so that the manager's opposite side gets an action for
  // the codes just moved.
  undoManager_.registerUndo([this] { undoRedoProcessForAnnotations(); });
  needsDisplay();
}

void VtImageView::undoRedoProcessForDeleteAnnotations() {
  const bool undoing = undoManager_.isUndoing(), redoing = undoManager_.isRedoing();
  if (undoing || redoing) {
    std::vector<int>& indexFrom = undoing ? indexUndoStack_ : indexRedoStack_;
    std::vector<int>& typeFrom = undoing ? removedObjTypeUndoStack_ : removedObjTypeRedoStack_;
    const int c = indexFrom.empty() ? -1 : indexFrom.back();
    const int t = typeFrom.empty() ? -1 : typeFrom.back();
    moveCode(undoing);
    if (undoing) {
      moveTop(indexUndoStack_, indexRedoStack_);
      moveTop(removedObjTypeUndoStack_, removedObjTypeRedoStack_);
    } else {
      moveTop(indexRedoStack_, indexUndoStack_);
      moveTop(removedObjTypeRedoStack_, removedObjTypeUndoStack_);
    }
    if (VtObjectList* l = listForSelectionType(t)) {
      if (undoing && !removedObjList_.empty()) {
        // A recorded index past the end is drawn back: index 5 in a list of 2 inserts at 2, the
        // end. Without the clamp the insert would reach outside the list.
        const std::size_t at = static_cast<std::size_t>(std::clamp(c, 0, static_cast<int>(l->items.size())));
        l->items.insert(l->items.begin() + static_cast<std::ptrdiff_t>(at), removedObjList_.back());
        // Works as a stack: the newest deletion is undone first and therefore finds its object at
        // the back.
        removedObjList_.pop_back();
      } else if (redoing && c >= 0 && c < static_cast<int>(l->items.size())) {
        // Redo takes the object out at the same index and keeps it again, ready for the next undo.
        removedObjList_.push_back(l->items[static_cast<std::size_t>(c)]);
        l->items.erase(l->items.begin() + c);
      }
    }
  }
  undoManager_.registerUndo([this] { undoRedoProcessForDeleteAnnotations(); });
  needsDisplay();
}

void VtImageView::undoRedoProcessForImageProcess() {
  const bool undoing = undoManager_.isUndoing();
  moveCode(undoing);
  // The bottom status (the default) stays: it is the status of the page as loaded.
  if (undoing) {
    if (imageProcessUndoStack_.size() > 1) moveTop(imageProcessUndoStack_, imageProcessRedoStack_);
  } else {
    moveTop(imageProcessRedoStack_, imageProcessUndoStack_);
  }
  undoManager_.registerUndo([this] { undoRedoProcessForImageProcess(); });
  // Applied after the move, since it reads the new top: from [default, A, B], undo leaves A on
  // top, and A is what the page shows.
  setCurrentImageProcessStatus();
  setNewImage();
}

void VtImageView::undoRedoProcessForImageSelectProcess() {
  const bool undoing = undoManager_.isUndoing();
  moveCode(undoing);
  std::vector<int>& from = undoing ? selectedObjectUndoStack_ : selectedObjectRedoStack_;
  std::vector<int>& to = undoing ? selectedObjectRedoStack_ : selectedObjectUndoStack_;
  if (!from.empty()) {
    // The selection steps its own status history and returns the status now in force, which the
    // sliders then show. The index is read here and moved across only afterwards.
    if (auto s = selectionAt(from.back())) setCurrentImageSelectProcessStatus(undoing ? s->filterValuesForUndo() : s->filterValuesForRedo());
    moveTop(from, to);
  }
  undoManager_.registerUndo([this] { undoRedoProcessForImageSelectProcess(); });
  needsDisplay();
}

void VtImageView::saveCurrentImageStatusForCrop() {
  undoStack_.push_back(kVtCropStep);
  redoStack_.clear();
  // Refreshes vtCurrentObject_ from the live state, of which the crop stack then gets a copy.
  setvtCurrentObject();
  imageCropUndoStack_.push_back(*vtCurrentObject_);
  imageCropRedoStack_.clear();
  undoManager_.registerUndo([this] { undoRedoProcessForCropProcess(); });
}

// Exchanges the present canvas for the stored one. If page A was cropped to B, undo files B for
// redo and brings A back; redo files A and brings B back.
void VtImageView::undoRedoProcessForCropProcess() {
  const bool undoing = undoManager_.isUndoing();
  moveCode(undoing);
  std::vector<VtCurObjectStatus>& from = undoing ? imageCropUndoStack_ : imageCropRedoStack_;
  std::vector<VtCurObjectStatus>& to = undoing ? imageCropRedoStack_ : imageCropUndoStack_;
  if (!from.empty()) {
    // The present state must be filed before the next lines replace vtCurrentObject_ and the
    // lists, or the opposite step would have nothing to return to.
    setvtCurrentObject();
    to.push_back(*vtCurrentObject_);
    vtCurrentObject_ = std::move(from.back());
    from.pop_back();
    // The colour values in force when the snapshot was taken come back with
    // it: a redo of the crop shows the copy as it was shown, not through the
    // values of the page before the crop.
    const std::optional<VtImageProcessStatus> status =
        vtCurrentObject_->cpyImageProcessUndoStack.empty()
            ? std::nullopt
            : std::optional<VtImageProcessStatus>(vtCurrentObject_->cpyImageProcessUndoStack.back());
    restoreAllListData();
    if (status) setCurrentImageSelectProcessStatus(*status);
  }
  undoManager_.registerUndo([this] { undoRedoProcessForCropProcess(); });
  // The restored path differs from the loaded one after a crop, and that makes this call open the
  // other file.
  setNewImage();
}

// The path is normalised by text alone, without touching the disk: /a/./b.tif becomes /a/b.tif.
// Copying the lists copies shared pointers, so the objects themselves are not duplicated.
void VtImageView::setvtCurrentObject() {
  VtCurObjectStatus s;
  s.currentImagePath = vtOriginImagePath_.empty() ? std::string()
                                                  : std::filesystem::path(vtOriginImagePath_).lexically_normal().string();
  s.cpySelect = list(VtListKind::select);
  s.cpyEraser = list(VtListKind::eraser);
  s.cpyCurveLine = list(VtListKind::curveLine);
  s.cpySLine = list(VtListKind::sLine);
  s.cpyvtHighLight = list(VtListKind::highlight);
  s.cpyvtStickyNote = list(VtListKind::stickyNote);
  s.cpyvtStamp = list(VtListKind::stamp);
  s.cpyvtText = list(VtListKind::text);
  s.cpyImageProcessUndoStack = imageProcessUndoStack_;
  s.cpyImageProcessRedoStack = imageProcessRedoStack_;
  vtCurrentObject_ = std::move(s);
}

// Leaves the current indices alone; restoreAllListData sets them after refilling the lists.
void VtImageView::emptyAllListContents() {
  for (VtListKind k : kAllLists) {
    list(k).items.clear();
    list(k).redo.clear();
  }
}

void VtImageView::restoreAllListData() {
  if (!vtCurrentObject_) return;
  const VtCurObjectStatus& s = *vtCurrentObject_;
  vtOriginImagePath_ = s.currentImagePath;
  emptyAllListContents();
  const std::pair<VtListKind, const VtObjectList*> pairs[] = {
      {VtListKind::select, &s.cpySelect},       {VtListKind::eraser, &s.cpyEraser},
      {VtListKind::curveLine, &s.cpyCurveLine}, {VtListKind::sLine, &s.cpySLine},
      {VtListKind::highlight, &s.cpyvtHighLight}, {VtListKind::stickyNote, &s.cpyvtStickyNote},
      {VtListKind::stamp, &s.cpyvtStamp},       {VtListKind::text, &s.cpyvtText}};
  for (const auto& [kind, copy] : pairs) {
    VtObjectList& l = list(kind);
    l.items.insert(l.items.end(), copy->items.begin(), copy->items.end());
    l.redo.insert(l.redo.end(), copy->redo.begin(), copy->redo.end());
    // Recomputed from the restored list, -1 when it is empty; the index stored in the copy is not
    // used.
    l.currentIndex = static_cast<int>(l.items.size()) - 1;
  }
  imageProcessUndoStack_.insert(imageProcessUndoStack_.end(), s.cpyImageProcessUndoStack.begin(), s.cpyImageProcessUndoStack.end());
  imageProcessRedoStack_.insert(imageProcessRedoStack_.end(), s.cpyImageProcessRedoStack.begin(), s.cpyImageProcessRedoStack.end());
}

void VtImageView::emptyUndoStack() {
  undoStack_.clear();
  indexUndoStack_.clear();
  imageProcessUndoStack_.clear();
  imageCropUndoStack_.clear();
  removedObjTypeUndoStack_.clear();
}

// A crop passes true to keep the manager's actions, its own among them; a plain load drops them.
void VtImageView::emptyRedoStack(bool keepActions) {
  if (!keepActions) undoManager_.removeAllActions();
  for (VtListKind k : kAllLists) {
    VtObjectList& l = list(k);
    l.redo.clear();
    // Objects hold redo entries of their own for moves and edits, so clearing the lists alone
    // would leave those behind.
    for (const auto& o : l.items)
      if (o) o->emptyRedoHistory();
  }
  imageProcessRedoStack_.clear();
  imageProcessUndoStack_.clear();
  // Puts the default back as the floor of the stack, as on a new canvas. For a crop the former
  // statuses are already in the snapshot.
  imageProcessUndoStack_.push_back(*currentImageProcessStatus(1));
  removedObjTypeRedoStack_.clear();
  imageCropRedoStack_.clear();
  redoStack_.clear();
}
