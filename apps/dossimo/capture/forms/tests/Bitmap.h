// Small black-and-white pages for the engine's tests: packed rows, most
// significant bit first, 1 = ink.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace forms::test {

struct Bitmap {
  int width, height, rowBytes;
  std::vector<uint8_t> bits;

  Bitmap(int w, int h) : width(w), height(h), rowBytes((w + 7) / 8), bits(size_t(rowBytes) * h, 0) {}

  void set(int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    bits[size_t(y) * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
  }
  bool get(int x, int y) const { return bits[size_t(y) * rowBytes + x / 8] & (0x80 >> (x % 8)); }
  // A filled rectangle [x, x + w) x [y, y + h).
  void fill(int x, int y, int w, int h) {
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) set(i, j);
  }
  // The outline of a box whose sides are `thick` pixels wide.
  void box(int x, int y, int w, int h, int thick) {
    fill(x, y, w, thick);
    fill(x, y + h - thick, w, thick);
    fill(x, y, thick, h);
    fill(x + w - thick, y, thick, h);
  }
  // A straight stroke of the given thickness from (x1, y1) to (x2, y2).
  void line(double x1, double y1, double x2, double y2, int thick) {
    const double length = std::hypot(x2 - x1, y2 - y1);
    const int steps = int(length * 2) + 1;
    const double nx = -(y2 - y1) / length, ny = (x2 - x1) / length;
    for (int s = 0; s <= steps; ++s) {
      const double t = double(s) / steps;
      const double cx = x1 + (x2 - x1) * t, cy = y1 + (y2 - y1) * t;
      for (int k = 0; k < thick * 2; ++k) {
        const double o = (k / 2.0) - (thick - 1) / 2.0;
        set(int(std::lround(cx + nx * o)), int(std::lround(cy + ny * o)));
      }
    }
  }
};

}  // namespace forms::test
