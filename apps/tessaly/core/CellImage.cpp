/*
 * Builds new pixel records for cells from source records or decoded bitmaps, leaving the source
 * pixels as they are. Pixels travel through a packed buffer of three bytes each, without row
 * padding, where they are resampled, toned or masked, and recordOf then writes that buffer out as
 * a record. Any failure on the way gives null, and a record that is returned belongs to the
 * caller. Nothing is kept between calls.
 */
#include "apps/tessaly/core/CellImage.h"

#include "apps/tessaly/core/PaperStyle.h"
#include "apps/tessaly/core/PrintObject.h"
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxZel.h"
#include "platform/imageio/Resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kRgb = 3;
constexpr std::uint8_t kWhiteLevel = 255;
constexpr std::uint8_t kOpaque = 0xFF;

// The picture's pixels as 8-bit RGB, row by row.
bool rgbOf(QX_ZEL_TAG* image, std::vector<std::uint8_t>& out) {
  // The width is widened before the multiplications: 30000 x 30000 pixels need 2,700,000,000
  // bytes, more than a 32-bit int holds.
  const auto w = static_cast<std::size_t>(image->width);
  out.resize(w * static_cast<std::size_t>(image->height) * kRgb);
  for (std::int32_t y = 0; y < image->height; ++y)
    if (qxZelGet24bitHorLine(image, 0, image->width - 1, y, out.data() + static_cast<std::size_t>(y) * w * kRgb) != 0)
      return false;
  return true;
}

// A record of 8-bit RGB samples.
QX_ZEL_TAG* recordOf(const std::vector<std::uint8_t>& rgb, std::int32_t w, std::int32_t h, std::int32_t xdpi,
                     std::int32_t ydpi) {
  QX_ZEL_TAG* out = nullptr;
  if (qxZelCreate(&out, QX_MODE_RGB, w, h, xdpi, ydpi, nullptr) != 0 || !out) return nullptr;
  // A record line takes four bytes a pixel, the opaque byte first: pixel 2 fills bytes 8 to 11
  // from source bytes 6 to 8 of its row.
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4);
  for (std::int32_t y = 0; y < h; ++y) {
    const std::uint8_t* src = rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * kRgb;
    for (std::int32_t x = 0; x < w; ++x) {
      row[4 * static_cast<std::size_t>(x)] = kOpaque;
      std::copy_n(src + kRgb * static_cast<std::size_t>(x), kRgb, row.data() + 4 * static_cast<std::size_t>(x) + 1);
    }
    if (qxZelPutHorLine(out, 0, w - 1, y, row.data()) != 0) {
      // No caller has the pointer yet, so a half-written record must be released here.
      qxZelRelease(out);
      return nullptr;
    }
  }
  return out;
}

// Luma weights of sRGB, and the sepia toning matrix.
constexpr double kLuma[kRgb] = {0.299, 0.587, 0.114};
// Each row makes one output channel. The first two rows add up to more than 1, so white gives
// 344.5, 306.8 and 238.9, which level() turns into 255, 255 and 239.
constexpr double kSepia[kRgb][kRgb] = {{0.393, 0.769, 0.189}, {0.349, 0.686, 0.168}, {0.272, 0.534, 0.131}};
// How much further from grey the vivid effect takes each colour.
constexpr double kVividGain = 1.3;

// The clamp comes before the narrowing, which would turn 300 into 44.
std::uint8_t level(double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

void applyEffect(std::vector<std::uint8_t>& rgb, std::int16_t effect) {
  if (effect != kEffectSepia && effect != kEffectMono && effect != kEffectVivid) return;
  for (std::size_t i = 0; i + kRgb <= rgb.size(); i += kRgb) {
    // The pixel is copied first because each new channel may need all three old ones, and the loop
    // below overwrites them in place.
    const double c[kRgb] = {double(rgb[i]), double(rgb[i + 1]), double(rgb[i + 2])};
    const double grey = kLuma[0] * c[0] + kLuma[1] * c[1] + kLuma[2] * c[2];
    for (int k = 0; k < kRgb; ++k) {
      double v = grey;
      // Vivid moves a channel away from the pixel's grey: (200, 100, 100) has grey 129.9 and
      // becomes (221, 91, 91). A grey pixel stays as it is.
      if (effect == kEffectSepia) v = kSepia[k][0] * c[0] + kSepia[k][1] * c[1] + kSepia[k][2] * c[2];
      else if (effect == kEffectVivid) v = grey + kVividGain * (c[k] - grey);
      rgb[i + static_cast<std::size_t>(k)] = level(v);
    }
  }
}

}  // namespace

QX_ZEL_TAG* ResampledImage(QX_ZEL_TAG* source, std::int32_t w, std::int32_t h, std::int16_t effect) {
  if (!source || source->width < 1 || source->height < 1 || w < 1 || h < 1) return nullptr;
  std::vector<std::uint8_t> rgb;
  if (!rgbOf(source, rgb)) return nullptr;
  auto out = suite::imageio::resampleSamples(rgb, source->width, source->height, kRgb, w, h);
  if (out.empty()) return nullptr;
  applyEffect(out, effect);
  // The source's resolution is carried over unchanged, although the pixel size is now w x h.
  return recordOf(out, w, h, source->xResolution, source->yResolution);
}

QX_ZEL_TAG* RecordOfBitmap(const suite::imageio::Bitmap& bitmap, std::int32_t xdpi, std::int32_t ydpi,
                           std::int16_t effect) {
  if (bitmap.width < 1 || bitmap.height < 1) return nullptr;
  std::vector<std::uint8_t> rgb;
  rgb.reserve(bitmap.pixels.size() * kRgb);
  for (std::uint32_t p : bitmap.pixels)
    rgb.insert(rgb.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)});
  applyEffect(rgb, effect);
  return recordOf(rgb, bitmap.width, bitmap.height, xdpi, ydpi);
}

// Corner sizes are whole-number quarters: a 400 x 300 cell gets a corner oval of 100 x 75.
qd::Region FrameShapeRegion(const qd::Rect& cell, std::int16_t shape, const qd::Rect* limit) {
  switch (shape) {
    case kFrameRoundRect: return qd::roundRectRegion(cell, cell.width() / 4, cell.height() / 4, limit);
    case kFrameOval: return qd::ovalRegion(cell, limit);
    default: return qd::Region(cell);
  }
}

QX_ZEL_TAG* FramedCellImage(QX_ZEL_TAG* picture, std::int32_t left, std::int32_t top, QX_ZEL_TAG* mask) {
  if (!picture || !mask || mask->width < 1 || mask->height < 1) return nullptr;
  const std::int32_t w = mask->width, h = mask->height;
  // The cell starts out white, so the loop only has to copy the pixels that show.
  std::vector<std::uint8_t> cell(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * kRgb, kWhiteLevel);
  std::vector<std::uint8_t> rgb;
  if (!rgbOf(picture, rgb)) return nullptr;
  std::vector<std::uint8_t> outside(static_cast<std::size_t>(w) + 4);
  for (std::int32_t y = 0; y < h; ++y) {
    if (qxZelGetHorLine(mask, 0, w - 1, y, outside.data()) != 0) return nullptr;
    const std::int32_t py = y - top;
    for (std::int32_t x = 0; x < w; ++x) {
      // Cell coordinates become picture coordinates: with left at -20, cell column 0 shows picture
      // column 20. The bounds test that follows keeps the index inside rgb.
      const std::int32_t px = x - left;
      if (outside[static_cast<std::size_t>(x)] != 0 || py < 0 || py >= picture->height || px < 0 ||
          px >= picture->width)
        continue;
      const std::size_t from = (static_cast<std::size_t>(py) * static_cast<std::size_t>(picture->width) +
                                static_cast<std::size_t>(px)) * kRgb;
      const std::size_t to = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) *
                             kRgb;
      std::copy_n(rgb.data() + from, kRgb, cell.data() + to);
    }
  }
  return recordOf(cell, w, h, picture->xResolution, picture->yResolution);
}
