// Generated scans for the cropping engine: A4 pages at 300 dpi on a light,
// slightly noisy and textured background, with business cards (text
// rendered with FreeType on a tinted card with a thin border) or photos
// (smooth colour fields with shapes) placed at known corners and angles.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace scangen {

struct Placement {
  double left = 0, top = 0;  // the unturned object's top-left corner
  double width = 0, height = 0;
  double degrees = 0;        // turned about its centre, clockwise on screen
  // The turned object's corners (upper-left, upper-right, lower-right,
  // lower-left of the unturned object).
  std::array<std::array<double, 2>, 4> corners() const;
};

struct Scan {
  int width = 2480, height = 3508;
  std::vector<uint8_t> rgb;  // rows of width x 3 bytes
  std::vector<Placement> objects;
};

// A page with the objects; grey pages have one byte per pixel.
Scan makeScan(const std::vector<Placement>& objects, bool photos, bool grey, unsigned seed);

}  // namespace scangen
