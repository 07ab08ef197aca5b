// The canvas's tools: mouse down, drag and up per tool with their undo
// records, the selection and crop rectangles, eraser strokes, freehand and
// straight lines and highlights kept in image units, and the marks the view
// paints, placed for the present zoom, turn and flips.
#include "apps/vistrel/core/canvas/VtAnnotationObjects.h"
#include "apps/vistrel/core/canvas/VtImageView.h"
#include "apps/vistrel/core/canvas/VtSelectObject.h"
#include "platform/events/Events.h"
#include "platform/files/Files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

using suite::imageio::Bitmap;

namespace {

// The eraser's width in image units.
constexpr float kToolEraserWidth = 5;
constexpr float kToolHighlightAlpha = 0.4f;
constexpr float kHighlightFrameWidth = 2;
const VtColor kHighlightFrameColour{0, 0, 1, 1};
// Annotation selection types of the kinds drawn here.
constexpr int kToolHighlightType = 6, kToolFreehandType = 7, kToolStraightLineType = 8;

// The canvas's quarter index: 0, 90 or -270, 180 or -180, 270 or -90.
int canvasQuarter(int angle) {
  if (angle == 90 || angle == -270) return 1;
  if (angle == 180 || angle == -180) return 2;
  if (angle == 270 || angle == -90) return 3;
  return 0;
}

// The quarter index of an object's code (1: +90, 2: -90, 3: 180).
int objectQuarter(int code) {
  static constexpr int q[4] = {0, 1, 3, 2};
  return code >= 0 && code <= 3 ? q[code] : 0;
}

VtRect normalised(VtPoint a, VtPoint b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool contains(const VtRect& r, VtPoint p) { return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height; }

VtPoint zoomDivided(VtPoint p, double z) { return vtPoint(p.x / z, p.y / z); }
VtRect zoomDivided(const VtRect& r, double z) { return {r.x / z, r.y / z, r.width / z, r.height / z}; }

}  // namespace

// ---- orientation ------------------------------------------------------------------------------

VtPoint VtImageView::adjustTheRightPointWhenRotate(int code, VtPoint p) const {
  const double W = vtCurrentImageSize_.width, H = vtCurrentImageSize_.height;
  switch (((canvasQuarter(vtRotationAngle_) - objectQuarter(code)) % 4 + 4) % 4) {
    case 1: return vtPoint(W - p.y, p.x);
    case 2: return vtPoint(W - p.x, H - p.y);
    case 3: return vtPoint(p.y, H - p.x);
    default: return p;
  }
}

VtRect VtImageView::adjustTheRightRectWhenRotate(int code, VtRect r) const {
  const double W = vtCurrentImageSize_.width, H = vtCurrentImageSize_.height;
  switch (((canvasQuarter(vtRotationAngle_) - objectQuarter(code)) % 4 + 4) % 4) {
    case 1: return {W - r.y - r.height, r.x, r.height, r.width};
    case 2: return {W - r.x - r.width, H - r.y - r.height, r.width, r.height};
    case 3: return {r.y, H - r.x - r.width, r.height, r.width};
    default: return r;
  }
}

VtPoint VtImageView::mapPoint(const VtOrientedObject& o, VtPoint p) const {
  const double z = vtZoomValue_;
  VtPoint q = adjustTheRightPointWhenRotate(o.rotation(), vtPoint(p.x * z, p.y * z));
  if ((vtHFlip_ != 0) != (o.flipH() != 0)) q.x = static_cast<float>(vtCurrentImageSize_.width - q.x);
  if ((vtVFlip_ != 0) != (o.flipV() != 0)) q.y = static_cast<float>(vtCurrentImageSize_.height - q.y);
  return q;
}

VtRect VtImageView::mapRect(const VtOrientedObject& o, VtRect r) const { return mapRect(o.flipH(), o.flipV(), o.rotation(), r); }

VtRect VtImageView::mapRect(int flipH, int flipV, int code, VtRect r) const {
  const double z = vtZoomValue_;
  r = {r.x * z, r.y * z, r.width * z, r.height * z};
  if ((vtHFlip_ != 0) != (flipH != 0)) r.x = vtCurrentImageSize_.width - r.x - r.width;
  if ((vtVFlip_ != 0) != (flipV != 0)) r.y = vtCurrentImageSize_.height - r.y - r.height;
  return adjustTheRightRectWhenRotate(code, r);
}

// ---- mouse ------------------------------------------------------------------------------------

template <class T>
std::shared_ptr<T> VtImageView::newOriented() {
  auto o = std::make_shared<T>();
  o->setFlipH(vtHFlip_);
  o->setFlipV(vtVFlip_);
  o->setRotation(static_cast<float>(vtRotationAngle_));
  return o;
}

void VtImageView::recordLastAdded(int type, VtListKind kind) {
  vtLastSelectedAnnoObjectType_ = type;
  vtLastAddedAnnoObjectIndex_ = static_cast<int>(list(kind).items.size()) - 1;
}

void VtImageView::mouseDown(VtPoint p, int clickCount) {
  vtCurrentHitPosition_ = p;
  dragged_ = false;
  const bool inside = !vtIsZeroRect(vtCurrentSelectionRect_) && contains(vtCurrentSelectionRect_, p);
  if (clickCount >= 2) {
    if (vtMouseToolIndex_ == kVtToolHand) {
      auto in = [&](const VtRect& r) { return !vtIsZeroRect(r) && contains(r, p); };
      if (in(vtStickyNoteRect_)) updateStickyNote();
      else if (in(vtTextRect_)) editSelectedAnnotation();
    }
    needsDisplay();
    return;
  }
  switch (vtMouseToolIndex_) {
    case kVtToolHand:
      updateCurrentEditableTextAnnotation();
      markSelectedAnnotation();
      break;
    case kVtToolSelection:
    case kVtToolCrop:
      if (!inside) removeSelectionRect();
      else if (vtMouseToolIndex_ == kVtToolCrop && host_.setNewContentForCroppedImage) {
        host_.setNewContentForCroppedImage();
        return;
      }
      vtIsInCurrentSelectonRect_ = !vtIsZeroRect(vtCurrentSelectionRect_) && contains(vtCurrentSelectionRect_, p);
      break;
    case kVtToolText:
      addTextAnnotation(true);
      break;
    case kVtToolHighlighter:
    case kVtToolFreehand:
    case kVtToolStraightLine:
    case kVtToolStamp:
      vtHighLightRect_ = {};
      vtCurrentSelectedAnnotationRect_ = {};
      vtStampRect_ = {};
      vtSLineAnnoLeftPoint_ = vtSLineAnnoRightPoint_ = {};
      highlightDragging_ = false;
      if (vtMouseToolIndex_ == kVtToolStamp && addOneStampObjectAnnotation())
        recordAnnotationStep(kVtStampAddedStep, static_cast<int>(list(VtListKind::stamp).items.size()) - 1),
            recordLastAdded(10, VtListKind::stamp);
      break;
    case kVtToolStickyNote:
      if (addStickyNote()) {
        recordAnnotationStep(kVtStickyNoteAddedStep, static_cast<int>(list(VtListKind::stickyNote).items.size()) - 1);
        recordLastAdded(9, VtListKind::stickyNote);
      }
      break;
    default: break;
  }
  needsDisplay();
}

void VtImageView::mouseDragged(VtPoint p, double dx, double dy) {
  dragged_ = true;
  const double z = vtZoomValue_;
  switch (vtMouseToolIndex_) {
    case kVtToolHand:
      mouseDragToMoveAnnotations(p);
      break;
    case kVtToolArrow: mouseDragToMove(dx, dy); break;
    case kVtToolSelection:
    case kVtToolCrop: mouseDragToSelectRect(p); break;
    case kVtToolEraser: {
      if (!vtOneWholeEraser_) {
        vtOneWholeEraser_ = newOriented<EraserObject>();
        vtOneWholeEraser_->setEraserColor(vtColor_);
        VtObjectList& l = list(VtListKind::eraser);
        l.items.push_back(vtOneWholeEraser_);
        ++l.currentIndex;
      }
      vtOneWholeEraser_->setOnePointToEraseList(zoomDivided(p, z));
      break;
    }
    case kVtToolHighlighter:
      vtHighLightRect_ = normalised(vtCurrentHitPosition_, p);
      highlightDragging_ = true;
      break;
    case kVtToolFreehand: {
      if (!vtCurveLineObj_) {
        vtCurveLineObj_ = newOriented<AnnotationLineObject>();
        vtCurveLineObj_->setLineColor(vtColor_);
        vtCurveLineObj_->setObjLineWidth(vtLineWidth_);
        VtObjectList& l = list(VtListKind::curveLine);
        l.items.push_back(vtCurveLineObj_);
        ++l.currentIndex;
      }
      vtCurveLineObj_->addPointToLineObject(zoomDivided(p, z));
      break;
    }
    case kVtToolStraightLine: {
      if (!vtSLineObj_) {
        vtSLineObj_ = newOriented<AnnotationLineObject>();
        vtSLineObj_->setLineColor(vtColor_);
        vtSLineObj_->setObjLineWidth(vtLineWidth_);
        vtSLineObj_->addPointToSLineObject(zoomDivided(p, z), 0);
        VtObjectList& l = list(VtListKind::sLine);
        l.items.push_back(vtSLineObj_);
        ++l.currentIndex;
      } else {
        vtSLineObj_->updateEndPointOfline(zoomDivided(p, z));
      }
      break;
    }
    default: break;
  }
  needsDisplay();
}

void VtImageView::mouseDragToMove(double dx, double dy) {
  if (!scrollView_ || !imageIsBiggerThanScrollerView()) return;
  const VtPoint o = scrollView_->clipOrigin();
  const VtSize clip = scrollView_->clipSize();
  double x = o.x, y = o.y;
  bool moved = false;
  if (o.x - dx >= 0 && frame_.width - clip.width > 0 && frame_.width - clip.width > o.x - dx) x = o.x - dx, moved = true;
  if (o.y + dy >= 0 && frame_.height - clip.height > 0 && frame_.height - clip.height > o.y + dy) y = o.y + dy, moved = true;
  if (moved) scrollView_->scrollClipViewToPoint(vtPoint(x, y));
}

void VtImageView::mouseDragToSelectRect(VtPoint p) {
  p = vtPoint(std::clamp<double>(p.x, 0, frame_.width), std::clamp<double>(p.y, 0, frame_.height));
  auto last = lastSelection();
  auto selection = std::dynamic_pointer_cast<SelectObject>(last);
  if (!vtIsInCurrentSelectonRect_ || !selection) {
    vtIsReDrawSelectionRect_ = true;
    vtCurrentSelectionRect_ = normalised(vtCurrentHitPosition_, p);
    return;
  }
  vtIsReDrawSelectionRect_ = false;
  VtRect r = vtCurrentSelectionRect_;
  const VtPoint origin = selection->lastMarkedPosition();
  r.x = origin.x * vtZoomValue_ + (p.x - vtCurrentHitPosition_.x);
  r.y = origin.y * vtZoomValue_ + (p.y - vtCurrentHitPosition_.y);
  r.x = std::clamp(r.x, 0.0, std::max(0.0, frame_.width - r.width));
  r.y = std::clamp(r.y, 0.0, std::max(0.0, frame_.height - r.height));
  vtCurrentSelectionRect_ = r;
}

void VtImageView::mouseUp(VtPoint) {
  const double z = vtZoomValue_;
  switch (vtMouseToolIndex_) {
    case kVtToolHand:
      if (!annoMarkFrameFlag_) updateCurrentSelectedAnnotationObject();
      break;
    case kVtToolSelection: {
      auto selection = std::dynamic_pointer_cast<SelectObject>(lastSelection());
      if (vtIsInCurrentSelectonRect_ && selection && dragged_) {
        selection->markNewPosition(vtPoint(vtCurrentSelectionRect_.x / z, vtCurrentSelectionRect_.y / z));
        recordAnnotationStep(kVtSelectionMovedStep, list(VtListKind::select).currentIndex);
      } else if (!vtIsInCurrentSelectonRect_) {
        const VtRect r = zoomDivided(vtCurrentSelectionRect_, z);
        if (r.width > 0 || r.height > 0) {
          auto s = std::make_shared<SelectObject>();
          s->setFlipH(vtHFlip_);
          s->setFlipV(vtVFlip_);
          s->setRotation(static_cast<float>(vtRotationAngle_));
          s->setOriginalObjectRect(r);
          s->markNewPosition(vtPoint(r.x, r.y));
          s->setImagePath(storeSelectedImage(vtCurrentSelectionRect_));
          VtObjectList& l = list(VtListKind::select);
          l.items.push_back(s);
          l.currentIndex = static_cast<int>(l.items.size()) - 1;
        }
      }
      break;
    }
    case kVtToolEraser:
      if (vtOneWholeEraser_) recordAnnotationStep(kVtEraserAddedStep, vtEraserListCount() - 1);
      vtOneWholeEraser_.reset();
      break;
    case kVtToolHighlighter: {
      auto h = newOriented<AnnotationHighlightTool>();
      h->setOriginalObjectRect(zoomDivided(vtHighLightRect_, z));
      h->setHighlightColor(vtColor_);
      list(VtListKind::highlight).items.push_back(h);
      vtHighLightRect_ = {};
      highlightDragging_ = false;
      recordAnnotationStep(kVtHighlightAddedStep, vtHighlighterListCount() - 1);
      recordLastAdded(kToolHighlightType, VtListKind::highlight);
      break;
    }
    case kVtToolFreehand:
      if (vtCurveLineObj_) {
        vtCurveLineObj_->markObjectPosition(0, 0);
        recordAnnotationStep(kVtCurveLineAddedStep, vtCurveLineListCount() - 1);
        recordLastAdded(kToolFreehandType, VtListKind::curveLine);
      }
      vtCurveLineObj_.reset();
      break;
    case kVtToolStraightLine:
      if (vtSLineObj_) {
        vtSLineObj_->reSetStartAndEndPoint();
        recordAnnotationStep(kVtSLineAddedStep, vtSLineListCount() - 1);
        recordLastAdded(kToolStraightLineType, VtListKind::sLine);
      }
      vtSLineObj_.reset();
      break;
    default: break;
  }
  dragged_ = false;
  needsDisplay();
}

// ---- selections -------------------------------------------------------------------------------

bool VtImageView::isSelectionToOCR() const {
  return vtMouseToolIndex_ == kVtToolSelection && vtCurrentSelectionRect_.width > 0 && vtCurrentSelectionRect_.height > 0;
}

void VtImageView::removeSelectionRect() {
  VtObjectList& l = list(VtListKind::select);
  if (auto s = std::dynamic_pointer_cast<SelectObject>(lastSelection())) {
    // An unchanged selection goes; origins compared at the view's scale.
    const VtRect o = s->originalObjectRect();
    const bool same = std::abs(o.x * vtZoomValue_ - vtCurrentSelectionRect_.x) < 0.5 &&
                      std::abs(o.y * vtZoomValue_ - vtCurrentSelectionRect_.y) < 0.5;
    const bool changed = host_.currentFileChanged && host_.currentFileChanged();
    if (same && !changed && !vtIsZeroRect(vtCurrentSelectionRect_)) {
      l.items.pop_back();
      --l.currentIndex;
    }
  }
  const bool had = !vtIsZeroRect(vtCurrentSelectionRect_);
  vtCurrentSelectionRect_ = {};
  if (had) {
    setCurrentImageProcessStatus();
    needsDisplay();
  }
}

std::string VtImageView::storeSelectedImage(const VtRect& rubberBand) {
  const std::string path = suite::files::uniqueName(vtSelectTempDir_ + ".jpg");
  const Bitmap pixels = croppedImage(true, rubberBand);
  suite::imageio::WriteOptions o;
  o.format = "JPEG";
  o.dpiWidth = o.dpiHeight = vtOriginalDPI_;
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (pixels.width <= 0 || !suite::imageio::writeImage(path, pixels, o)) suite::events::logLine("Save temp selected image failure");
  return path;
}

Bitmap VtImageView::croppedImage(bool useGiven, const VtRect& given) {
  VtRect r = useGiven ? VtRect{std::trunc(given.x), std::trunc(given.y), std::trunc(given.width), std::trunc(given.height)}
                      : vtCurrentSelectionRect_;
  // Cut at the page's own resolution: the rectangle zoomDivided by the zoom.
  const double z = vtZoomValue_;
  VtRect page{std::round(r.x / z), std::round(r.y / z), std::round(r.width / z), std::round(r.height / z)};
  if (!(page.width >= 1 && page.height >= 1)) return {};
  Bitmap out = renderer_.render(builtAdjustments_, 1.0, page);
  // Moved selections are part of the page as shown: the place each was cut
  // from in white, its own picture where it lies now, at this resolution.
  const double zoom = vtZoomValue_;
  for (const auto& item : list(VtListKind::select).items) {
    auto s = std::dynamic_pointer_cast<SelectObject>(item);
    if (!s || s->moveSelectionCount() == 0) continue;
    auto toPage = [&](VtRect r) {
      r = mapRect(s->flipH(), s->flipV(), s->rotation(), r);
      return VtRect{r.x / zoom - page.x, page.height - (r.y / zoom - page.y) - r.height / zoom, r.width / zoom, r.height / zoom};
    };
    fillRect(out, toPage(s->originalObjectRect()), kVtWhite);
    if (auto picture = s->cachedProcessedImage(); picture && picture->width > 0) drawScaled(out, *picture, toPage(s->rotateAndFlipRect()));
  }
  // Eraser strokes are part of the page as shown: burnt in at that resolution.
  const double W1 = vtCurrentImageSize_.width / z, H1 = vtCurrentImageSize_.height / z;
  for (const auto& item : list(VtListKind::eraser).items) {
    auto e = std::dynamic_pointer_cast<EraserObject>(item);
    if (!e) continue;
    std::vector<VtPoint> pts;
    for (VtPoint p : e->eraser()) {
      // Placed as mapPoint does, at zoom 1.
      VtPoint q = p;
      const double W = W1, H = H1;
      switch (((canvasQuarter(vtRotationAngle_) - objectQuarter(e->rotation())) % 4 + 4) % 4) {
        case 1: q = vtPoint(W - p.y, p.x); break;
        case 2: q = vtPoint(W - p.x, H - p.y); break;
        case 3: q = vtPoint(p.y, H - p.x); break;
        default: break;
      }
      if ((vtHFlip_ != 0) != (e->flipH() != 0)) q.x = static_cast<float>(W - q.x);
      if ((vtVFlip_ != 0) != (e->flipV() != 0)) q.y = static_cast<float>(H - q.y);
      pts.push_back(vtPoint(q.x - page.x, page.height - (q.y - page.y)));
    }
    paintStroke(out, pts, kToolEraserWidth, e->eraserColor());
  }
  return out;
}

void VtImageView::fillRect(Bitmap& b, const VtRect& r, const VtColor& c) {
  const std::uint32_t pixel = 0xFF000000u | static_cast<std::uint32_t>(std::lround(std::clamp(c.red, 0.0, 1.0) * 255)) << 16 |
                              static_cast<std::uint32_t>(std::lround(std::clamp(c.green, 0.0, 1.0) * 255)) << 8 |
                              static_cast<std::uint32_t>(std::lround(std::clamp(c.blue, 0.0, 1.0) * 255));
  const int x0 = std::max(0, static_cast<int>(std::lround(r.x))), x1 = std::min(b.width, static_cast<int>(std::lround(r.x + r.width)));
  const int y0 = std::max(0, static_cast<int>(std::lround(r.y))), y1 = std::min(b.height, static_cast<int>(std::lround(r.y + r.height)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) b.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) + static_cast<std::size_t>(x)] = pixel;
}

void VtImageView::drawScaled(Bitmap& b, const Bitmap& picture, const VtRect& r) {
  if (picture.width <= 0 || picture.height <= 0 || !(r.width > 0) || !(r.height > 0)) return;
  const int x0 = std::max(0, static_cast<int>(std::lround(r.x))), x1 = std::min(b.width, static_cast<int>(std::lround(r.x + r.width)));
  const int y0 = std::max(0, static_cast<int>(std::lround(r.y))), y1 = std::min(b.height, static_cast<int>(std::lround(r.y + r.height)));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const int px = std::clamp(static_cast<int>((x + 0.5 - r.x) / r.width * picture.width), 0, picture.width - 1);
      const int py = std::clamp(static_cast<int>((y + 0.5 - r.y) / r.height * picture.height), 0, picture.height - 1);
      // Laid over the page by the picture's own alpha: where a stamp is
      // transparent the page shows through, as on the screen.
      const std::uint32_t src = picture.pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(picture.width) + static_cast<std::size_t>(px)];
      std::uint32_t& dst = b.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) + static_cast<std::size_t>(x)];
      const std::uint32_t a = src >> 24;
      if (a == 0xFF) {
        dst = src;
        continue;
      }
      auto mix = [a](std::uint32_t over, std::uint32_t under) { return (over * a + under * (0xFF - a) + 0x7F) / 0xFF; };
      dst = (dst & 0xFF000000u) | mix((src >> 16) & 0xFF, (dst >> 16) & 0xFF) << 16 | mix((src >> 8) & 0xFF, (dst >> 8) & 0xFF) << 8 |
            mix(src & 0xFF, dst & 0xFF);
    }
}

void VtImageView::paintStroke(Bitmap& b, const std::vector<VtPoint>& pts, double width, const VtColor& c) {
  if (pts.empty() || b.width <= 0) return;
  const std::uint32_t pixel = 0xFF000000u | static_cast<std::uint32_t>(std::lround(std::clamp(c.red, 0.0, 1.0) * 255)) << 16 |
                              static_cast<std::uint32_t>(std::lround(std::clamp(c.green, 0.0, 1.0) * 255)) << 8 |
                              static_cast<std::uint32_t>(std::lround(std::clamp(c.blue, 0.0, 1.0) * 255));
  const double r = width / 2;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const VtPoint a = pts[i], e = pts[std::min(i + 1, pts.size() - 1)];
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, e.x) - r)));
    const int x1 = std::min(b.width - 1, static_cast<int>(std::ceil(std::max(a.x, e.x) + r)));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, e.y) - r)));
    const int y1 = std::min(b.height - 1, static_cast<int>(std::ceil(std::max(a.y, e.y) + r)));
    const double vx = e.x - a.x, vy = e.y - a.y, len2 = vx * vx + vy * vy;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
        const double t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0, 1.0) : 0.0;
        const double qx = px - t * vx, qy = py - t * vy;
        if (qx * qx + qy * qy <= r * r) b.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.width) + static_cast<std::size_t>(x)] = pixel;
      }
  }
}

// ---- clearing ---------------------------------------------------------------------------------

void VtImageView::removeAllEraseObjects() {
  vtOneWholeEraser_.reset();
  list(VtListKind::eraser).items.clear();
  list(VtListKind::eraser).currentIndex = -1;
}

void VtImageView::removeAllCurveLineObjects() {
  vtCurveLineObj_.reset();
  list(VtListKind::curveLine).items.clear();
  list(VtListKind::curveLine).currentIndex = -1;
}

void VtImageView::removeAllSLineObjects() {
  vtSLineObj_.reset();
  list(VtListKind::sLine).items.clear();
  list(VtListKind::sLine).currentIndex = -1;
}

void VtImageView::removeAllHighLightObjects() { list(VtListKind::highlight).items.clear(); }

void VtImageView::removeAllSelectObjects() {
  list(VtListKind::select).items.clear();
  list(VtListKind::select).currentIndex = -1;
}

void VtImageView::emptyAnnotationsList() {
  keptRows_.clear();
  vtStampObj_.reset(), vtStickyNoteObj_.reset(), vtTextObj_.reset();
  for (VtListKind k : {VtListKind::curveLine, VtListKind::sLine, VtListKind::highlight, VtListKind::stamp, VtListKind::text,
                       VtListKind::stickyNote}) {
    list(k).items.clear();
    list(k).currentIndex = -1;
  }
}

bool VtImageView::annotationsListIsEmpty() const {
  for (VtListKind k : {VtListKind::curveLine, VtListKind::sLine, VtListKind::highlight, VtListKind::stamp, VtListKind::text,
                       VtListKind::stickyNote})
    if (!list(k).items.empty()) return false;
  return true;
}

// ---- drawing ----------------------------------------------------------------------------------

std::vector<VtCanvasMark> VtImageView::drawing() const {
  std::vector<VtCanvasMark> marks;
  const double z = vtZoomValue_;
  // The selections: the place they were cut from in white, their own picture where they lie now.
  constexpr double kInset = 2;
  for (const auto& item : list(VtListKind::select).items)
    if (auto s = std::dynamic_pointer_cast<SelectObject>(item)) {
      VtRect cut = mapRect(s->flipH(), s->flipV(), s->rotation(), s->originalObjectRect());
      cut = {cut.x + kInset, cut.y + kInset, cut.width - 2 * kInset, cut.height - 2 * kInset};
      if (cut.width > 0 && cut.height > 0) marks.push_back(vtRectMark(VtCanvasMark::filledRect, cut, 0, kVtWhite));
      auto picture = s->cachedProcessedImage();
      if (picture && picture->width > 0)
        marks.push_back(vtRectMark(VtCanvasMark::picture, mapRect(s->flipH(), s->flipV(), s->rotation(), s->rotateAndFlipRect()), 0,
                         kVtWhite, picture));
    }
  for (const auto& item : list(VtListKind::eraser).items)
    if (auto e = std::dynamic_pointer_cast<EraserObject>(item)) {
      VtCanvasMark m;
      for (VtPoint p : e->eraser()) m.points.push_back(mapPoint(*e, p));
      m.width = static_cast<float>(kToolEraserWidth * z);
      m.colour = e->eraserColor();
      marks.push_back(std::move(m));
    }
  if (!vtIsZeroRect(vtCurrentSelectionRect_)) {
    // The outline of a selection turned on its own a quarter turns about its centre.
    VtRect outline = vtCurrentSelectionRect_;
    auto lastSelected = std::dynamic_pointer_cast<SelectObject>(lastSelection());
    const int own = lastSelected ? lastSelected->vtSVRotationAngle() : 0;
    if ((own == 90 || own == -90 || own == 270 || own == -270) && !vtIsReDrawSelectionRect_)
      outline = {outline.x + outline.width / 2 - outline.height / 2, outline.y + outline.height / 2 - outline.width / 2,
                 outline.height, outline.width};
    marks.push_back(vtRectMark(VtCanvasMark::frameRect, outline, 1, kVtBlack));
  }
  if (host_.isShowAnnotations && !host_.isShowAnnotations()) return marks;
  for (const auto& item : list(VtListKind::highlight).items)
    if (auto h = std::dynamic_pointer_cast<AnnotationHighlightTool>(item)) {
      VtColor c = h->highlightColor();
      c.alpha = kToolHighlightAlpha;
      marks.push_back(vtRectMark(VtCanvasMark::filledRect, mapRect(*h, h->currentObjectRect()), 0, c));
    }
  for (const auto& item : list(VtListKind::curveLine).items)
    if (auto l = std::dynamic_pointer_cast<AnnotationLineObject>(item)) {
      VtCanvasMark m;
      for (VtPoint p : l->linePointList()) m.points.push_back(mapPoint(*l, vtPoint(p.x + l->deltaX(), p.y + l->deltaY())));
      m.width = static_cast<float>(l->objLineWidth() * z);
      m.colour = l->lineColor();
      marks.push_back(std::move(m));
    }
  for (const auto& item : list(VtListKind::sLine).items)
    if (auto l = std::dynamic_pointer_cast<AnnotationLineObject>(item)) {
      VtCanvasMark m;
      m.points = {mapPoint(*l, l->pointOfSLineObject(0)), mapPoint(*l, l->pointOfSLineObject(1))};
      m.width = static_cast<float>(l->objLineWidth() * z);
      m.colour = l->lineColor();
      marks.push_back(std::move(m));
    }
  if (highlightDragging_ && !vtIsZeroRect(vtHighLightRect_))
    marks.push_back(vtRectMark(VtCanvasMark::frameRect, vtHighLightRect_, kHighlightFrameWidth, kHighlightFrameColour));
  drawPlacedKinds(marks);
  return marks;
}
