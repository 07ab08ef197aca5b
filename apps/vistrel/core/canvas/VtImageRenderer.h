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

#include <memory>
#include <optional>

class VtImageRenderer {
 public:
  // Zooms up to this render from the page's own pixels.
  static constexpr double kReduceBelowZoom = 0.5;

  void setSource(std::shared_ptr<const suite::imageio::Bitmap> page);
  const std::shared_ptr<const suite::imageio::Bitmap>& source() const { return source_; }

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

 private:
  std::shared_ptr<const suite::imageio::Bitmap> source_;
  std::shared_ptr<const suite::imageio::Bitmap> reduced_;
  int reducedFactor_ = 1;
  // The reduced page at the canvas's geometry, and that geometry.
  suite::imageio::Bitmap screen_;
  struct Geometry {
    double zoom = 0;
    int rotation = 0, hFlip = 0, vFlip = 0;
    bool operator==(const Geometry&) const = default;
  };
  std::optional<Geometry> screenGeometry_;
};
