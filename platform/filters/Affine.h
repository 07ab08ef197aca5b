// Affine transforms of the plane (y upward, as drawing spaces count) and
// rendering a picture through one. A picture of width w and height h covers
// the extent (0, 0, w, h): its top row lies at y = h - 1 .. h.
#pragma once

#include "platform/imageio/ImageIO.h"

namespace suite::filters {

struct FRect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const FRect&) const = default;
};

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // Each of these gives the transform that first applies the new operation
  // to a point and then this transform (the operation acts before those
  // already applied).
  Affine scaled(double sx, double sy) const;
  Affine translated(double dx, double dy) const;
  // Counter-clockwise by `degrees`.
  Affine rotated(double degrees) const;

  void apply(double x, double y, double& ox, double& oy) const;
  // The inverse; nothing usable (the identity) when the transform is singular.
  Affine inverted(bool* ok = nullptr) const;
  // The smallest rectangle holding the transformed rectangle.
  FRect map(const FRect& r) const;
};

// The pixels of `area` (a rectangle of the transformed plane, whole numbers,
// rows from its top) of `image` seen through `transform`, sampled bilinearly;
// points that no pixel of the picture covers are transparent (0). An area
// without pixels, or one over `maxPixels`, gives an empty bitmap.
imageio::Bitmap renderAffine(const imageio::Bitmap& image, const Affine& transform, const FRect& area,
                             std::size_t maxPixels = std::size_t{1} << 28);

}  // namespace suite::filters
