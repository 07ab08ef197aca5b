/*
 * Turns a page and its adjustments into the pixels of one canvas area. A render picks a reduction
 * from the zoom, gets those pixels from memory or through the reader, and then takes one of two
 * paths: reduced pages are first drawn whole at the canvas's geometry and coloured afterwards,
 * while unreduced ones are cropped, coloured and then transformed. Both paths share one page
 * transform, whose extent starts at the origin. The kept pixels, the failed reductions and the
 * kept screen picture belong to the current page and are dropped together when a source is set.
 */
#include "apps/vistrel/core/canvas/VtImageRenderer.h"

#include "platform/filters/Adjustments.h"
#include "platform/filters/Filters.h"

#include <algorithm>
#include <cmath>

namespace flt = suite::filters;
using suite::imageio::Bitmap;

namespace {
// Pixels beyond the visible part kept for the 3 x 3 filters and the sampling.
constexpr int kCropMargin = 3;
// No render of more pixels than this (an area past the canvas is clipped first).
constexpr std::size_t kMaxRenderPixels = std::size_t{1} << 28;

bool isQuarterTurn(int a) { return a == 90 || a == -90 || a == 270 || a == -270; }
}  // namespace

// An empty bitmap counts as no page. Everything derived from the former page goes with it, because
// the keys of those caches (factor and geometry) do not say which page they came from.
void VtImageRenderer::setSource(std::shared_ptr<const Bitmap> page) {
  const bool whole = page && page->width > 0 && page->height > 0;
  pageWidth_ = whole ? page->width : 0;
  pageHeight_ = whole ? page->height : 0;
  reader_ = nullptr;
  source_ = whole ? std::move(page) : nullptr;
  reduced_.clear();
  unreadable_.clear();
  screen_ = {};
  screenGeometry_.reset();
}

void VtImageRenderer::setPage(int width, int height, PageReader reader) {
  // Clearing first means that a refused size or reader leaves no page, not the previous one.
  setSource(nullptr);
  if (width <= 0 || height <= 0 || !reader) return;
  pageWidth_ = width;
  pageHeight_ = height;
  reader_ = std::move(reader);
}

// Zoom 0.3 gives floor(3.33) = 3, leaving a scale of about 0.9 for the transform; 0.5 gives 2 and
// 0.6 gives 1. The zoom must be positive, which prepare and render check before they call.
int VtImageRenderer::reductionFor(double zoom) {
  return zoom <= kReduceBelowZoom ? std::max(1, static_cast<int>(std::floor(1 / zoom))) : 1;
}

// Factor 1 lives in source_, other factors in reduced_, newest first. Once the whole page is in
// memory, further reductions are computed from it and the reader is not asked.
std::shared_ptr<const Bitmap> VtImageRenderer::pixelsAt(int factor, suite::imageio::Error* error) {
  factor = std::max(factor, 1);
  const bool failedBefore = std::find(unreadable_.begin(), unreadable_.end(), factor) != unreadable_.end();
  const auto read = [&]() -> std::shared_ptr<const Bitmap> {
    if (!reader_ || failedBefore) return nullptr;
    auto page = reader_(factor, error);
    if (page && page->width > 0 && page->height > 0) return std::make_shared<const Bitmap>(std::move(*page));
    // An empty result counts as a failure too, and the factor stays refused until the next
    // setSource.
    unreadable_.push_back(factor);
    return nullptr;
  };
  if (factor == 1) {
    if (!source_) source_ = read();
    return source_;
  }
  const auto kept = std::find_if(reduced_.begin(), reduced_.end(), [&](const Reduced& r) { return r.factor == factor; });
  if (kept != reduced_.end()) {
    // Moves the hit to the front and keeps the order of the rest, so that the entry dropped at the
    // back is the least recently used.
    std::rotate(reduced_.begin(), kept, kept + 1);
    return reduced_.front().pixels;
  }
  const std::shared_ptr<const Bitmap> pixels =
      source_ ? std::make_shared<const Bitmap>(flt::reduceByBlocks(*source_, factor)) : read();
  if (!pixels) return nullptr;
  reduced_.insert(reduced_.begin(), Reduced{factor, pixels});
  if (reduced_.size() > kReductionsKept) reduced_.pop_back();
  return pixels;
}

bool VtImageRenderer::prepare(double zoom, suite::imageio::Error* error) {
  // Written as a negation so that a zoom that is not a number is refused as well.
  if (!hasPage() || !(zoom > 0) || !std::isfinite(zoom)) return false;
  return pixelsAt(reductionFor(zoom), error) != nullptr;
}

flt::Affine VtImageRenderer::pageTransform(double w, double h, double zoom, int rotation, int hFlip, int vFlip,
                                           flt::FRect* extent) {
  const double x = 0, y = 0, g = std::abs(w - h);
  flt::Affine t;
  t = t.scaled(zoom, zoom);
  t = t.translated(x + w / 2, y + h / 2);
  t = t.rotated(rotation);
  // A page of 200 x 100 turned by 90 about its centre (100, 50) covers x 50 to 150 and y -50 to
  // 150. The next shift by g / 2 = 50 on both axes acts before the turn and brings that corner to
  // the origin.
  t = t.translated(-(x + w / 2), -(y + h / 2));
  if (rotation == 90 || rotation == -270) t = h < w ? t.translated(g / 2, g / 2) : t.translated(-g / 2, -g / 2);
  else if (rotation == -90 || rotation == 270) t = h > w ? t.translated(g / 2, g / 2) : t.translated(-g / 2, -g / 2);
  const bool quarter = isQuarterTurn(rotation);
  // The flip acts on the page's points before the turn. After a quarter turn the canvas's
  // horizontal axis is the page's vertical one, so the two flips swap axes.
  if (hFlip) t = quarter ? t.translated(0, h).scaled(1, -1) : t.translated(w, 0).scaled(-1, 1);
  if (vFlip) t = quarter ? t.translated(w, 0).scaled(-1, 1) : t.translated(0, h).scaled(1, -1);
  flt::FRect e = t.map({x, y, w, h});
  // Rounding noise of the turn aside, the extent starts at the origin.
  t.tx -= e.x;
  t.ty -= e.y;
  e.x = e.y = 0;
  if (extent) *extent = e;
  return t;
}

// Damaged values fall back to their defaults before any filter sees them. The order of the links
// is part of the result: the median, for instance, sees the inverted colours.
void VtImageRenderer::applyColourChain(Bitmap& image, const VtPageAdjustments& adj) {
  const VtImageProcessStatus s = adj.status.sanitized();
  if (s.saturation != 1 || s.brightness != 0 || s.contrast != 1)
    flt::colorControls(image, s.saturation, s.brightness, s.contrast);
  if (adj.invert) flt::invert(image);
  if (adj.removeNoise) image = flt::median3x3(image);
  if (s.noiseLevel != 0 || s.sharpness != 0) image = flt::noiseReduction(image, s.noiseLevel, s.sharpness);
  flt::hueAdjust(image, s.hue);
  flt::exposureAdjust(image, s.exposure);
}

Bitmap VtImageRenderer::render(const VtPageAdjustments& adj, double zoom, const VtRect& area) {
  Bitmap out;
  if (!hasPage() || !(zoom > 0) || !std::isfinite(zoom)) return out;
  const double w = pageWidth_, h = pageHeight_;
  flt::FRect extent;
  const flt::Affine page = pageTransform(w, h, zoom, adj.rotation, adj.hFlip, adj.vFlip, &extent);
  // The area grows outwards to whole points: x 10.4 with width 5 becomes 10 to 16, a width of 6.
  const double ax0 = std::floor(area.x), ay0 = std::floor(area.y);
  const flt::FRect wanted{ax0, ay0, std::ceil(area.x + area.width) - ax0, std::ceil(area.y + area.height) - ay0};
  if (!(wanted.width >= 1 && wanted.height >= 1) || wanted.width * wanted.height > static_cast<double>(kMaxRenderPixels))
    return out;
  // Only the part of the area the canvas covers goes through the chain.
  const double x0 = std::max(wanted.x, 0.0), y0 = std::max(wanted.y, 0.0);
  const double x1 = std::min(wanted.x + wanted.width, std::ceil(extent.width));
  const double y1 = std::min(wanted.y + wanted.height, std::ceil(extent.height));
  // An area wholly beside the page still gives a picture of the size asked for, drawn from an
  // empty bitmap.
  if (!(x1 > x0 && y1 > y0)) return flt::renderAffine(Bitmap{}, page, wanted, kMaxRenderPixels);
  const flt::FRect visible{x0, y0, x1 - x0, y1 - y0};

  // The picture the chain starts from: the page, or the page reduced by blocks.
  const int factor = reductionFor(zoom);
  const std::shared_ptr<const Bitmap> base = pixelsAt(factor);
  if (!base) return out;
  const double bw = base->width, bh = base->height;
  // The scale comes from the base's real size, not from the factor, since a page side need not
  // divide evenly by it.
  const flt::Affine baseToCanvas = page.scaled(w / bw, h / bh);

  if (factor > 1) {
    // The reduced page at the canvas's geometry, once; the colour links on what is asked.
    const Geometry g{zoom, adj.rotation, adj.hFlip, adj.vFlip};
    // Colours are not part of the geometry, so a slider step reuses screen_ and only a zoom, turn
    // or flip draws it again.
    if (screenGeometry_ != g) {
      screen_ = flt::renderAffine(*base, baseToCanvas, {0, 0, std::ceil(extent.width), std::ceil(extent.height)}, kMaxRenderPixels);
      screenGeometry_ = g;
    }
    // Canvas y runs upward and bitmap rows run downward: with an extent 300 high and y1 at 120,
    // the first row is 180.
    const int sx = static_cast<int>(x0), sy = static_cast<int>(std::ceil(extent.height) - y1);
    const bool perPixelOnly = !adj.removeNoise && adj.status.noiseLevel == 0 && adj.status.sharpness == 0;
    if (perPixelOnly && visible == wanted) {
      // Every link works on each pixel alone: the visible part itself, in place.
      Bitmap part = flt::cropPixels(screen_, sx, sy, static_cast<int>(visible.width), static_cast<int>(visible.height));
      applyColourChain(part, adj);
      return part;
    }
    // The margin gives the 3 x 3 filters real neighbours at the edge of the visible part.
    Bitmap part = flt::cropPixels(screen_, sx - kCropMargin, sy - kCropMargin, static_cast<int>(visible.width) + 2 * kCropMargin,
                                  static_cast<int>(visible.height) + 2 * kCropMargin);
    applyColourChain(part, adj);
    // The part's extent in canvas coordinates; the area drawn through a plain shift.
    const int px = std::max(sx - kCropMargin, 0), py = std::max(sy - kCropMargin, 0);
    // Uses the part's real height, which the screen's edge may have cut. For an extent of 300, y
    // from 0 to 120 and a margin of 3, py is 177 and the part 123 high, so its lower edge lies at
    // 300 - 177 - 123 = 0.
    const flt::Affine partToCanvas = flt::Affine{}.translated(px, std::ceil(extent.height) - py - part.height);
    return flt::renderAffine(part, partToCanvas, wanted, kMaxRenderPixels);
  }

  // The base's pixels under the visible part, with a margin, through the chain.
  bool ok = false;
  // Maps the visible part back to the base, so that only the pixels under it go through the
  // filters.
  const flt::FRect inBase = baseToCanvas.inverted(&ok).map(visible);
  if (!ok) return out;
  const int left = std::max(0, static_cast<int>(std::floor(inBase.x)) - kCropMargin);
  const int right = std::min(base->width, static_cast<int>(std::ceil(inBase.x + inBase.width)) + kCropMargin);
  // Rows count from the top: in a base 100 high, y 20 to 50 is rows 50 to 80, and 47 to 83 with
  // the margin.
  const int top = std::max(0, static_cast<int>(std::floor(bh - (inBase.y + inBase.height))) - kCropMargin);
  const int bottom = std::min(base->height, static_cast<int>(std::ceil(bh - inBase.y)) + kCropMargin);
  if (right <= left || bottom <= top) return flt::renderAffine(Bitmap{}, baseToCanvas, wanted, kMaxRenderPixels);
  Bitmap part = flt::cropPixels(*base, left, top, right - left, bottom - top);
  applyColourChain(part, adj);
  // The part's own extent sits at (left, bh - bottom) of the base.
  const flt::Affine partToCanvas = baseToCanvas.translated(left, bh - bottom);
  return flt::renderAffine(part, partToCanvas, wanted, kMaxRenderPixels);
}
