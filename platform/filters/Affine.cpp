/*
 * Builds affine transforms and draws a picture through one by walking the output pixels and
 * looking up each one's source point with the inverse. The building methods all go through concat
 * and return a new transform, so calls can be chained and the last one added acts on a point
 * first. Transforms count y upward while bitmap rows run downward, and renderAffine converts
 * between the two. It has an exact path that copies rows for whole-pixel shifts and a bilinear
 * path for everything else.
 */
#include "platform/filters/Affine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace suite::filters {

namespace {
// Determinants smaller than this are taken for a singular transform.
constexpr double kSingular = 1e-12;

// The product M·N as transforms: first N, then M.
Affine concat(const Affine& m, const Affine& n) {
  // For translated(2, 0).rotated(90) the point (3, 2) is first turned to (-2, 3), then shifted to
  // (0, 3). Swapping the arguments would turn about a different point.
  Affine r;
  r.a = m.a * n.a + m.c * n.b;
  r.b = m.b * n.a + m.d * n.b;
  r.c = m.a * n.c + m.c * n.d;
  r.d = m.b * n.c + m.d * n.d;
  r.tx = m.a * n.tx + m.c * n.ty + m.tx;
  r.ty = m.b * n.tx + m.d * n.ty + m.ty;
  return r;
}

std::uint32_t channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFFu; }
}  // namespace

Affine Affine::scaled(double sx, double sy) const { return concat(*this, Affine{sx, 0, 0, sy, 0, 0}); }
Affine Affine::translated(double dx, double dy) const { return concat(*this, Affine{1, 0, 0, 1, dx, dy}); }

Affine Affine::rotated(double degrees) const {
  // Quarter turns exactly, so turned pictures keep whole pixels.
  double s = 0, c = 1;
  const double q = degrees / 90.0;
  if (std::nearbyint(q) == q) {
    // The remainder of a negative number is negative in C++, so 4 is added before the second one:
    // -90 degrees gives -1, then 3, the sine -1.
    const int k = ((static_cast<int>(q) % 4) + 4) % 4;
    static constexpr double sines[4] = {0, 1, 0, -1}, cosines[4] = {1, 0, -1, 0};
    s = sines[k];
    c = cosines[k];
  } else {
    const double r = degrees * std::numbers::pi / 180.0;
    s = std::sin(r);
    c = std::cos(r);
  }
  return concat(*this, Affine{c, s, -s, c, 0, 0});
}

void Affine::apply(double x, double y, double& ox, double& oy) const {
  ox = a * x + c * y + tx;
  oy = b * x + d * y + ty;
}

Affine Affine::inverted(bool* ok) const {
  const double det = a * d - b * c;
  if (!std::isfinite(det) || std::abs(det) < kSingular) {
    if (ok) *ok = false;
    return {};
  }
  if (ok) *ok = true;
  Affine r;
  r.a = d / det;
  r.b = -b / det;
  r.c = -c / det;
  r.d = a / det;
  // The shift must be undone after the linear part is inverted, so this uses the new r.a to r.d.
  // Scale 2 with shift 10 gives 0.5 and -5, taking 14 back to 2.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

FRect Affine::map(const FRect& r) const {
  double xs[4], ys[4];
  // A turn or mirror can make any corner the outermost one, so all four are mapped before taking
  // the extremes.
  apply(r.x, r.y, xs[0], ys[0]);
  apply(r.x + r.width, r.y, xs[1], ys[1]);
  apply(r.x, r.y + r.height, xs[2], ys[2]);
  apply(r.x + r.width, r.y + r.height, xs[3], ys[3]);
  const auto [x0, x1] = std::minmax_element(xs, xs + 4);
  const auto [y0, y1] = std::minmax_element(ys, ys + 4);
  return {*x0, *y0, *x1 - *x0, *y1 - *y0};
}

imageio::Bitmap renderAffine(const imageio::Bitmap& image, const Affine& transform, const FRect& area,
                             std::size_t maxPixels) {
  imageio::Bitmap out;
  if (!(area.width >= 1 && area.height >= 1) || !std::isfinite(area.x) || !std::isfinite(area.y)) return out;
  // Must come before the casts to int. Both sides are at least 1 here, so a bounded product bounds
  // each side too; an infinite side is also refused.
  if (area.width * area.height > static_cast<double>(maxPixels)) return out;
  out.width = static_cast<int>(area.width);
  out.height = static_cast<int>(area.height);
  // Starts fully transparent. From here on, a damaged picture or singular transform returns this
  // blank area at full size, not an empty bitmap.
  out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0u);
  const std::size_t w = static_cast<std::size_t>(std::max(0, image.width));
  const std::size_t h = static_cast<std::size_t>(std::max(0, image.height));
  if (w == 0 || h == 0 || image.pixels.size() != w * h) return out;
  bool ok = false;
  const Affine inv = transform.inverted(&ok);
  if (!ok) return out;
  const double W = static_cast<double>(w), H = static_cast<double>(h);
  // A shift by whole pixels copies rows.
  if (inv.a == 1 && inv.b == 0 && inv.c == 0 && inv.d == 1 && std::nearbyint(inv.tx) == inv.tx &&
      std::nearbyint(inv.ty) == inv.ty && std::nearbyint(area.x) == area.x && std::nearbyint(area.y) == area.y) {
    // These are the source column and row under the output's top left pixel, and may lie outside
    // the picture. For a 3 x 2 picture shifted right by 1 and an area 4 wide, left is -1, so
    // columns 0 to 2 are copied to output columns 1 to 3.
    const long left = static_cast<long>(area.x + inv.tx);
    const long topRow = static_cast<long>(H - (area.y + area.height + inv.ty));
    for (int row = 0; row < out.height; ++row) {
      const long y = topRow + row;
      if (y < 0 || y >= static_cast<long>(h)) continue;
      const long from = std::max(0L, left), to = std::min(static_cast<long>(w), left + out.width);
      if (to <= from) continue;
      std::copy(image.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * w + static_cast<std::size_t>(from)),
                image.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * w + static_cast<std::size_t>(to)),
                out.pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(row) * static_cast<std::size_t>(out.width) +
                                                                 static_cast<std::size_t>(from - left)));
    }
    return out;
  }
  const auto at = [&](long x, long y) {
    // Repeats the border pixels, so samples near an edge don't fade into transparency.
    x = std::clamp<long>(x, 0, static_cast<long>(w) - 1);
    y = std::clamp<long>(y, 0, static_cast<long>(h) - 1);
    return image.pixels[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)];
  };
  for (int row = 0; row < out.height; ++row) {
    const double py = area.y + area.height - row - 0.5;
    // Along a row the source point moves by (inv.a, inv.b) per pixel.
    double sx = 0, sy = 0;
    inv.apply(area.x + 0.5, py, sx, sy);
    std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(out.width);
    for (int col = 0; col < out.width; ++col, sx += inv.a, sy += inv.b) {
      // The bounds on sy are the other way round from those on sx because H - sy is the distance
      // from the top, which must lie in 0 up to but not including H.
      if (!(sx >= 0 && sx < W && sy > 0 && sy <= H)) continue;
      // Pixel centres lie at halves, so after subtracting 0.5 a whole u falls exactly on a column.
      // At sx = 0.25, u is -0.25: columns -1 and 0 with weight 0.75 on the second, both read as
      // column 0.
      const double u = sx - 0.5, v = (H - sy) - 0.5;
      const double fu = std::floor(u), fv = std::floor(v);
      const double tu = u - fu, tv = v - fv;
      const long x0 = static_cast<long>(fu), y0 = static_cast<long>(fv);
      const std::uint32_t q[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)};
      if (q[0] == q[1] && q[0] == q[2] && q[0] == q[3]) {
        dst[col] = q[0];
        continue;
      }
      std::uint32_t result = 0;
      // Runs to 24, so alpha is blended like the colours.
      for (int shift = 0; shift <= 24; shift += 8) {
        const double top = channel(q[0], shift) * (1 - tu) + channel(q[1], shift) * tu;
        const double bottom = channel(q[2], shift) * (1 - tu) + channel(q[3], shift) * tu;
        const double value = top * (1 - tv) + bottom * tv;
        result |= static_cast<std::uint32_t>(std::clamp(std::lround(value), 0L, 255L)) << shift;
      }
      dst[col] = result;
    }
  }
  return out;
}

}  // namespace suite::filters
