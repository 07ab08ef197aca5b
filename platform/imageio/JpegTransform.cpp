/*
 * Works out which of the eight flips and quarter turns leads from one bitmap to another, and
 * applies such an operation to a JPEG file without decoding it to pixels and encoding it again.
 * The two public functions share no state: the first gives a Dihedral or nothing, the second takes
 * one and reports success as a bool. Both depend on the same reading of each Dihedral value, held
 * in sourceOf and swapsSides for bitmaps and in turboOp for TurboJPEG.
 */
#include "platform/imageio/JpegTransform.h"

#include "platform/files/Files.h"

#include <turbojpeg.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

namespace suite::imageio {

namespace {

// Points of the picture compared per candidate: enough to tell the eight apart on any picture that is not uniform.
constexpr int kSampleSide = 24;

// The source pixel that lands at (x, y) of the result of `op`, for a source of w x h.
std::pair<int, int> sourceOf(Dihedral op, int x, int y, int w, int h) {
  // x and y count in the result, so where the sides swap x runs to h - 1 and y to w - 1. With a 3
  // x 2 source, rotate90 fills (0, 0) from (0, 1), the bottom left corner: a clockwise turn.
  switch (op) {
    case Dihedral::none: return {x, y};
    case Dihedral::flipH: return {w - 1 - x, y};
    case Dihedral::flipV: return {x, h - 1 - y};
    case Dihedral::transpose: return {y, x};
    case Dihedral::transverse: return {w - 1 - y, h - 1 - x};
    case Dihedral::rotate90: return {y, h - 1 - x};
    case Dihedral::rotate180: return {w - 1 - x, h - 1 - y};
    case Dihedral::rotate270: return {w - 1 - y, x};
  }
  return {x, y};
}

bool swapsSides(Dihedral op) {
  return op == Dihedral::transpose || op == Dihedral::transverse || op == Dihedral::rotate90 || op == Dihedral::rotate270;
}

int turboOp(Dihedral op) {
  switch (op) {
    case Dihedral::none: return TJXOP_NONE;
    case Dihedral::flipH: return TJXOP_HFLIP;
    case Dihedral::flipV: return TJXOP_VFLIP;
    case Dihedral::transpose: return TJXOP_TRANSPOSE;
    case Dihedral::transverse: return TJXOP_TRANSVERSE;
    case Dihedral::rotate90: return TJXOP_ROT90;
    case Dihedral::rotate180: return TJXOP_ROT180;
    case Dihedral::rotate270: return TJXOP_ROT270;
  }
  return TJXOP_NONE;
}

struct TransformHandle {
  tjhandle h = tjInitTransform();
  ~TransformHandle() {
    if (h) tjDestroy(h);
  }
};

}  // namespace

std::optional<Dihedral> dihedralBetween(const Bitmap& from, const Bitmap& to) {
  // The indexing below relies on each pixel vector holding exactly width x height entries.
  if (from.width <= 0 || from.height <= 0 || from.pixels.size() != std::size_t(from.width) * std::size_t(from.height) ||
      to.pixels.size() != std::size_t(to.width) * std::size_t(to.height))
    return std::nullopt;
  constexpr std::array kAll{Dihedral::none,       Dihedral::flipH,    Dihedral::flipV,     Dihedral::transpose,
                            Dihedral::transverse, Dihedral::rotate90, Dihedral::rotate180, Dihedral::rotate270};
  for (Dihedral op : kAll) {
    const int w = swapsSides(op) ? from.height : from.width, h = swapsSides(op) ? from.width : from.height;
    if (to.width != w || to.height != h) continue;
    bool same = true;
    for (int sy = 0; same && sy < kSampleSide; ++sy)
      for (int sx = 0; same && sx < kSampleSide; ++sx) {
        // Spreads the samples from edge to edge: for w = 100, sx = 1 gives 99 / 23 = 4 and sx = 23
        // gives 99. Sides under 24 repeat some points.
        const int x = sx * (w - 1) / (kSampleSide - 1), y = sy * (h - 1) / (kSampleSide - 1);
        const auto [fx, fy] = sourceOf(op, x, y, from.width, from.height);
        // Alpha is forced opaque on both sides, so only colour decides.
        same = (to.pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] | 0xFF000000u) ==
               (from.pixels[std::size_t(fy) * std::size_t(from.width) + std::size_t(fx)] | 0xFF000000u);
      }
    // The first match wins, so a uniform picture with unchanged sides gives none.
    if (same) return op;
  }
  return std::nullopt;
}

bool transformJpegLosslessly(const std::string& source, const std::string& target, Dihedral op) {
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  const std::vector<unsigned char> jpeg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return false;
  TransformHandle handle;
  if (!handle.h) return false;
  tjtransform transform{};
  transform.op = turboOp(op);
  transform.options = TJXOPT_PERFECT;  // refuse rather than drop a partial block at an edge
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  // With out null, TurboJPEG allocates the result itself, hence tjFree on both paths. A 100 pixel
  // wide JPEG with 16 pixel blocks fails flipH here, and the target stays untouched.
  if (tjTransform(handle.h, jpeg.data(), static_cast<unsigned long>(jpeg.size()), 1, &out, &outSize, &transform, 0) != 0) {
    if (out) tjFree(out);
    return false;
  }
  std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(out, tjFree);
  return suite::files::writeFileAtomically(target, std::span<const std::uint8_t>(owned.get(), outSize)) == noErr;
}

}  // namespace suite::imageio
