#include "apps/vistrel/core/canvas/VtSelectObject.h"

#include "apps/vistrel/core/canvas/VtCanvasCodes.h"
#include "apps/vistrel/core/canvas/VtImageRenderer.h"

#include <cmath>

namespace {
constexpr float kSelectionNoiseLevel = 0.02f;
constexpr float kSelectionSharpness = 0.4f;
constexpr int kQuarter = 90, kThreeQuarters = 270, kFull = 360;

bool quarterTurn(int a) { return a == 90 || a == -90 || a == 270 || a == -270; }
}  // namespace

VtImageProcessStatus SelectObject::defaultStatus() {
  VtImageProcessStatus s;
  s.noiseLevel = kSelectionNoiseLevel;
  s.sharpness = kSelectionSharpness;
  return s;
}

SelectObject::SelectObject() {
  own_.status = defaultStatus();
  undoStatuses_.push_back(own_.status);
}

void SelectObject::selectObjUndoProcess() {
  if (objectPath_.size() < 2) return;
  redoPath_.push_back(objectPath_.back());
  objectPath_.pop_back();
}

void SelectObject::selectObjRedoProcess() {
  if (redoPath_.empty()) return;
  objectPath_.push_back(redoPath_.back());
  redoPath_.pop_back();
}

VtRect SelectObject::rotateAndFlipRect() const {
  const VtPoint p = lastMarkedPosition();
  const double w = objectRect_.width, h = objectRect_.height;
  if (quarterTurn(own_.rotation)) return {p.x + w / 2 - h / 2, p.y + h / 2 - w / 2, h, w};
  return {p.x, p.y, w, h};
}

void SelectObject::setFilterValues(const VtImageProcessStatus& status) {
  own_.status = status.sanitized();
  undoStatuses_.push_back(own_.status);
  redoStatuses_.clear();
}

VtImageProcessStatus SelectObject::filterValuesForUndo() {
  if (undoStatuses_.size() > 1) {
    redoStatuses_.push_back(undoStatuses_.back());
    undoStatuses_.pop_back();
  }
  own_.status = undoStatuses_.back();
  return own_.status;
}

VtImageProcessStatus SelectObject::filterValuesForRedo() {
  if (!redoStatuses_.empty()) {
    undoStatuses_.push_back(redoStatuses_.back());
    redoStatuses_.pop_back();
  }
  own_.status = undoStatuses_.back();
  return own_.status;
}

void SelectObject::processCommand(int code) {
  switch (code) {
    case kVtImageInvert: own_.invert = !own_.invert; break;
    case kVtImageFlipH: own_.hFlip = !own_.hFlip; break;
    case kVtImageFlipV: own_.vFlip = !own_.vFlip; break;
    case kVtImageRotateLeft:
      own_.rotation = own_.rotation + kQuarter >= kFull ? own_.rotation - kThreeQuarters : own_.rotation + kQuarter;
      break;
    case kVtImageRotateRight:
      own_.rotation = own_.rotation - kQuarter <= -kFull ? own_.rotation + kThreeQuarters : own_.rotation - kQuarter;
      break;
    case kVtImageRemoveNoise: own_.removeNoise = !own_.removeNoise; break;
    default: break;
  }
}

suite::imageio::Bitmap SelectObject::processedImage() const {
  auto source = suite::imageio::ImageSource::open(imagePath_);
  if (!source) return {};
  auto page = source->image(0);
  if (!page || page->width <= 0) return {};
  VtImageRenderer renderer;
  renderer.setSource(std::make_shared<const suite::imageio::Bitmap>(std::move(*page)));
  suite::filters::FRect extent;
  VtImageRenderer::pageTransform(renderer.pageWidth(), renderer.pageHeight(), 1, own_.rotation, own_.hFlip, own_.vFlip,
                                 &extent);
  return renderer.render(own_, 1, {0, 0, std::round(extent.width), std::round(extent.height)});
}

std::shared_ptr<const suite::imageio::Bitmap> SelectObject::cachedProcessedImage() const {
  if (!cache_ || !(cachedFor_ == own_)) {
    cache_ = std::make_shared<const suite::imageio::Bitmap>(processedImage());
    cachedFor_ = own_;
  }
  return cache_;
}
