/*
 * Paints a synthetic page in memory: a pale background first, then each object in list order, so a
 * later one covers an earlier one where they overlap. Each object is drawn upright into its own
 * pixel buffer and then turned onto the page by mapping page pixels back into that buffer.
 * Background noise, card tints and photo phases draw from one generator in sequence, so adding or
 * reordering draws changes everything after them for the same seed. Grey conversion comes last,
 * over the finished colour page.
 */
#include "ScanGenerator.h"

#include "libs/glyphon/testkit/TextPage.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace scangen {

// Rotates the half-extents about the centre; with y growing downwards a positive angle turns
// clockwise. A 100 x 50 object at (0, 0) turned 90 degrees has its centre at (50, 25), and its
// upper-left corner lands at (75, -25).
std::array<std::array<double, 2>, 4> Placement::corners() const {
  const double cx = left + width / 2, cy = top + height / 2, t = degrees / 57.29577951308232;
  const double c = std::cos(t), s = std::sin(t);
  const std::array<std::array<double, 2>, 4> local = {{{-width / 2, -height / 2}, {width / 2, -height / 2},
                                                       {width / 2, height / 2}, {-width / 2, height / 2}}};
  std::array<std::array<double, 2>, 4> out{};
  for (int k = 0; k < 4; ++k) out[k] = {cx + local[k][0] * c - local[k][1] * s, cy + local[k][0] * s + local[k][1] * c};
  return out;
}

Scan makeScan(const std::vector<Placement>& objects, bool photos, bool grey, unsigned seed) {
  Scan scan;
  scan.objects = objects;
  scan.rgb.resize(static_cast<size_t>(scan.width) * scan.height * 3);
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> noise(-1, 1);
  for (int y = 0; y < scan.height; ++y)
    for (int x = 0; x < scan.width; ++x) {
      // Noise adds at most 1 and the slow wave at most 2, so v stays within 227..233 and neither
      // it nor v - 4 leaves the byte range.
      const int v = 230 + noise(rng) + static_cast<int>(std::lround(2 * std::sin(x / 97.0) * std::cos(y / 131.0)));
      uint8_t* p = scan.rgb.data() + (static_cast<size_t>(y) * scan.width + x) * 3;
      p[0] = p[1] = static_cast<uint8_t>(v), p[2] = static_cast<uint8_t>(v - 4);
    }
  std::uniform_int_distribution<int> tint(0, 2);
  for (const Placement& o : objects) {
    const int w = static_cast<int>(o.width), h = static_cast<int>(o.height);
    // The object's own pixels, unturned.
    std::vector<std::array<uint8_t, 3>> face(static_cast<size_t>(w) * h);
    if (!photos) {
      static const std::array<std::array<uint8_t, 3>, 3> tints = {{{150, 170, 200}, {200, 180, 140}, {170, 200, 160}}};
      const auto base = tints[static_cast<size_t>(tint(rng))];
      glyphon::testkit::TextOptions t;
      t.font = glyphon::testkit::Font::DejaVuSans;
      t.pointSize = 9;
      t.width = w;
      t.height = h;
      t.margin = 120;
      // Advancing the seed gives each card different text; the generator was seeded earlier and is
      // unaffected. If rendering yields nothing, the card keeps its tint and border.
      const auto text = glyphon::testkit::renderText(glyphon::testkit::sampleParagraph(40, seed++), t);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const bool border = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
          const bool ink = text && text->page.get(x, y);
          face[static_cast<size_t>(y) * w + x] =
              border ? std::array<uint8_t, 3>{90, 90, 110} : ink ? std::array<uint8_t, 3>{25, 25, 35} : base;
        }
    } else {
      std::uniform_real_distribution<double> u(0, 1);
      const double a = u(rng) * 6, b = u(rng) * 6;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const double fx = static_cast<double>(x) / w, fy = static_cast<double>(y) / h;
          face[static_cast<size_t>(y) * w + x] = {static_cast<uint8_t>(60 + 120 * fx),
                                                 static_cast<uint8_t>(50 + 100 * (0.5 + 0.5 * std::sin(a + 5 * fy))),
                                                 static_cast<uint8_t>(70 + 110 * (0.5 + 0.5 * std::cos(b + 4 * fx * fy)))};
        }
    }
    const double cx = o.left + o.width / 2, cy = o.top + o.height / 2, t = o.degrees / 57.29577951308232;
    // Half the diagonal bounds the object at any angle; 2 pixels are spare.
    const double c = std::cos(t), s = std::sin(t), reach = std::hypot(o.width, o.height) / 2 + 2;
    for (int y = static_cast<int>(cy - reach); y <= cy + reach; ++y)
      for (int x = static_cast<int>(cx - reach); x <= cx + reach; ++x) {
        if (x < 0 || y < 0 || x >= scan.width || y >= scan.height) continue;
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        // The inverse of the rotation in corners(), taken at the pixel's centre. Going from page
        // to object leaves no holes in the turned result.
        const double lu = dx * c + dy * s + o.width / 2, lv = -dx * s + dy * c + o.height / 2;
        if (lu < 0 || lv < 0 || lu >= o.width || lv >= o.height) continue;
        const auto& f = face[static_cast<size_t>(lv) * w + static_cast<size_t>(lu)];
        uint8_t* p = scan.rgb.data() + (static_cast<size_t>(y) * scan.width + x) * 3;
        p[0] = f[0], p[1] = f[1], p[2] = f[2];
      }
  }
  if (grey) {
    std::vector<uint8_t> g(static_cast<size_t>(scan.width) * scan.height);
    for (size_t k = 0; k < g.size(); ++k)
      g[k] = static_cast<uint8_t>((30 * scan.rgb[k * 3] + 59 * scan.rgb[k * 3 + 1] + 11 * scan.rgb[k * 3 + 2]) / 100);
    // From here rgb holds one byte per pixel, not three.
    scan.rgb.swap(g);
  }
  return scan;
}

}  // namespace scangen
