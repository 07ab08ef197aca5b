// Sizes, rectangles and points for drawing code that stays free of any
// window system. The drawing helpers count y upwards (the bottom-left corner
// is the origin), as the views that use them say where they differ.
#pragma once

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
  bool contains(double px, double py) const { return px >= x && px < x + width && py >= y && py < y + height; }
  bool operator==(const DsRect&) const = default;
};

struct DsPoint {
  double x = 0;
  double y = 0;
  bool operator==(const DsPoint&) const = default;
};
