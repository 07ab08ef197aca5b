// Renders the canvas's page through the adjustment chain in its fixed order
// (colour controls, invert, median, noise reduction, hue, exposure, then the
// affine transform of turn, flips and zoom), only for the part of the canvas
// asked for. Below half size the page is first reduced by whole blocks and
// turned, flipped and scaled to the canvas once (kept until the page or that
// geometry changes), and the colour links run on the canvas's pixels: a
// colour step at a fitting zoom costs about the pixels on screen, not the
// page's. (The colour links are per pixel, so their place before or after
// the scaling changes a pixel by rounding only; the 3 x 3 links then work on
// screen pixels, as a preview.)
#pragma once

#include "apps/vistrel/core/canvas/VtCanvasTypes.h"
#include "apps/vistrel/core/canvas/VtImageProcessStatus.h"
#include "platform/filters/Affine.h"
#include "platform/imageio/ImageIO.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class VtImageRenderer {
 public:
  // Zooms up to this render from the page's own pixels.
  static constexpr double kReduceBelowZoom = 0.5;

  // Reads a page's pixels reduced by a whole factor (1: the page itself), as
  // ImageSource::reducedImage does; nothing, with the reason, on failure.
  using PageReader = std::function<std::optional<suite::imageio::Bitmap>(int factor, suite::imageio::Error* error)>;

  // A page held whole in memory (nothing: no page).
  void setSource(std::shared_ptr<const suite::imageio::Bitmap> page);
  // A page of width x height whose pixels are read when a render needs them,
  // at the reduction that render needs: a large page shown at a fraction of
  // its size is never held whole, until something asks for its own pixels
  // (a render at half size or more: editing, saving, zooming in).
  void setPage(int width, int height, PageReader reader);
  // Reads now what a render at `zoom` needs; false, with the reason, when
  // that cannot be read.
  bool prepare(double zoom, suite::imageio::Error* error = nullptr);
  bool hasPage() const { return pageWidth_ > 0 && pageHeight_ > 0; }
  // Whether the page's own pixels are in memory (not only reductions of it).
  bool holdsWholePage() const { return source_ != nullptr; }
  int pageWidth() const { return pageWidth_; }
  int pageHeight() const { return pageHeight_; }

  // The transform of a page of w x h at zoom z, turned and flipped: steps
  // 1-7 on an identity, each acting on points before those already applied
  // (flip, corner shift, turn about the centre, zoom), then shifted so the
  // result's extent starts at the origin. `extent` receives that extent.
  static suite::filters::Affine pageTransform(double w, double h, double zoom, int rotation, int hFlip, int vFlip,
                                              suite::filters::FRect* extent = nullptr);

  // The pixels of `area` of the canvas (canvas coordinates, widened to whole
  // points), rows from the top; transparent where the page does not reach.
  // Nothing for an area over 2^28 pixels or a zoom that is no positive number.
  suite::imageio::Bitmap render(const VtPageAdjustments& adjustments, double zoom, const VtRect& area);

  // The colour part of the chain on a bitmap (every link but the affine).
  static void applyColourChain(suite::imageio::Bitmap& image, const VtPageAdjustments& adjustments);

  // The reduction a render at `zoom` starts from (1: the page's own pixels).
  static int reductionFor(double zoom);

 private:
  // The page's pixels at a reduction: from the page in memory, else read.
  std::shared_ptr<const suite::imageio::Bitmap> pixelsAt(int factor, suite::imageio::Error* error = nullptr);

  int pageWidth_ = 0, pageHeight_ = 0;
  PageReader reader_;
  std::shared_ptr<const suite::imageio::Bitmap> source_;
  // The reductions last used (the view's and the page strip's), the newest first.
  struct Reduced {
    int factor = 0;
    std::shared_ptr<const suite::imageio::Bitmap> pixels;
  };
  static constexpr std::size_t kReductionsKept = 2;
  std::vector<Reduced> reduced_;
  // The reductions (1: the page itself) the reader failed to give: not
  // asked for again at every paint.
  std::vector<int> unreadable_;
  // The reduced page at the canvas's geometry, and that geometry.
  suite::imageio::Bitmap screen_;
  struct Geometry {
    double zoom = 0;
    int rotation = 0, hFlip = 0, vFlip = 0;
    bool operator==(const Geometry&) const = default;
  };
  std::optional<Geometry> screenGeometry_;
};
