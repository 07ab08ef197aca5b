// Pictures the library core hands to the views (thumbnails and file icons),
// kept free of any window system: the browser turns them into its own images.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

struct DsSize {
  double width = 0;
  double height = 0;
  bool operator==(const DsSize&) const = default;
};

struct DsRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double minX() const { return x; }
  double minY() const { return y; }
  double maxX() const { return x + width; }
  double maxY() const { return y + height; }
  DsRect insetBy(double dx, double dy) const { return {x + dx, y + dy, width - 2 * dx, height - 2 * dy}; }
  bool operator==(const DsRect&) const = default;
};

// Pixels row by row from the top, each 0xAARRGGBB (not premultiplied).
struct DsImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

using DsImagePtr = std::shared_ptr<const DsImage>;

// The size of an icon thumbnail.
inline constexpr DsSize Ds_ITEM_THEMNAIL_ICON_SIZE{256, 256};
