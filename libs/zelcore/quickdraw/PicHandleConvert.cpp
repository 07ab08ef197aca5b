// Picture handles to records and back.

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxFile.h"
#include "libs/zelcore/QxLpm.h"
#include "libs/zelcore/QxPict.h"
#include "libs/zelcore/QxQuickDraw.h"
#include "libs/zelcore/QxScreen.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/access/Line.h"
#include "libs/zelcore/core/Owned.h"
#include "libs/zelcore/pict/Pict.h"
#include "libs/zelcore/quickdraw/QdConvert.h"
#include "platform/quickdraw/QuickDraw.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <unordered_map>
#include <new>
#include <vector>

namespace {

using Zel = zel::OwnedImage;

// The world's pixels as a 32-bit pixel map record (bytes x, R, G, B).
struct WorldPixels {
  std::vector<uint8_t> bytes;
  // The map's base address points into bytes, so the two must live together for as long as the map
  // is used, and bytes must not be resized after the map is filled.
  PixMap map{};
};

// The world's pixels as indexes of the palette (the nearest colour), packed
// `depth` bits a pixel: what copying into an indexed world gives.
bool indexesOf(const qd::GWorld& world, const QX_PALETTE_TAG* palette, int16_t depth, WorldPixels* out) {
  const int32_t w = world.width(), h = world.height();
  // Rows are padded to whole 32-bit words: 10 pixels of 4 bits make 40 bits, (40 + 31) / 32 = 2
  // words, so 8 bytes.
  const int32_t rowBytes = ((w * depth + 31) / 32) * 4;
  try {
    out->bytes.assign(static_cast<size_t>(rowBytes) * h, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The upper bound of 256 keeps every index within the byte that the cache stores.
  const int count = std::clamp<int>(palette->count, 1, 256);
  // The palette is searched once for each distinct colour; later pixels of that colour take their
  // index from here.
  std::unordered_map<uint32_t, uint8_t> cache;
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* px = world.row(y);
    uint8_t* row = out->bytes.data() + static_cast<size_t>(y) * rowBytes;
    for (int32_t x = 0; x < w; ++x) {
      // The top byte is dropped so that it cannot split one colour into several cache entries.
      const uint32_t rgb = px[x] & 0x00FFFFFF;
      auto it = cache.find(rgb);
      if (it == cache.end()) {
        int best = 0;
        int64_t bestDistance = INT64_MAX;
        for (int i = 0; i < count; ++i) {
          const uint8_t* c = palette->colors + 3 * i;
          // The differences are taken in signed 64 bits, because in 32-bit unsigned arithmetic 10
          // - 20 would wrap to a huge number.
          const int64_t dr = int64_t{c[0]} - (rgb >> 16), dg = int64_t{c[1]} - (rgb >> 8 & 255),
                        db = int64_t{c[2]} - (rgb & 255);
          const int64_t d = dr * dr + dg * dg + db * db;
          // The comparison is strict, so among equally near colours the lowest index wins.
          if (d < bestDistance) bestDistance = d, best = i;
        }
        it = cache.emplace(rgb, static_cast<uint8_t>(best)).first;
      }
      const unsigned index = it->second & ((1u << depth) - 1);
      const int perByte = 8 / depth;
      // The leftmost pixel takes the highest bits. At 4 bits, x = 2 lands in byte 1 shifted by 8 -
      // 4 * 1 = 4, and x = 3 in the same byte shifted by 0. Combining with OR relies on the buffer
      // starting out as zeros.
      row[x / perByte] = static_cast<uint8_t>(row[x / perByte] | index << (8 - depth * (x % perByte + 1)));
    }
  }
  PixMap& m = out->map;
  m.baseAddr = reinterpret_cast<Ptr>(out->bytes.data());
  // The high bit is QuickDraw's mark for a pixel map, as opposed to an old one-bit bitmap; the row
  // length sits in the bits below.
  m.rowBytes = static_cast<int16_t>(rowBytes | 0x8000);
  m.bounds = QdRect{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
  // Resolution is 16.16 fixed point, so this is 72 dpi. The picture's real resolution does not
  // pass through the map but goes to the converter as separate arguments.
  m.hRes = m.vRes = 72 << 16;
  m.pixelSize = depth;
  m.cmpCount = 1;
  m.cmpSize = depth;
  return true;
}

bool pixelsOf(const qd::GWorld& world, WorldPixels* out) {
  const int32_t w = world.width(), h = world.height();
  try {
    out->bytes.assign(static_cast<size_t>(w) * h * 4, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* px = world.row(y);
    uint8_t* row = out->bytes.data() + static_cast<size_t>(y) * w * 4;
    for (int32_t x = 0; x < w; ++x) {
      // Byte 0 of each pixel keeps the zero it was given when the buffer was filled.
      row[4 * x + 1] = static_cast<uint8_t>(px[x] >> 16);
      row[4 * x + 2] = static_cast<uint8_t>(px[x] >> 8);
      row[4 * x + 3] = static_cast<uint8_t>(px[x]);
    }
  }
  PixMap& m = out->map;
  m.baseAddr = reinterpret_cast<Ptr>(out->bytes.data());
  m.rowBytes = static_cast<int16_t>((w * 4) | 0x8000);
  m.bounds = QdRect{0, 0, static_cast<int16_t>(h), static_cast<int16_t>(w)};
  m.packType = 1;
  m.hRes = m.vRes = 72 << 16;
  // Type 16 is QuickDraw's direct RGB: three components of 8 bits in a 32-bit pixel, with no
  // colour table behind them.
  m.pixelType = 16;
  m.pixelSize = 32;
  m.cmpCount = 3;
  m.cmpSize = 8;
  m.pixelFormat = 32;
  return true;
}

// A record of the image's colours as mode-9 pixels (0, R, G, B) at 72 dpi.
int16_t xConvertToTrueColor(QX_ZEL_TAG* image, QX_ZEL_TAG** out) {
  QX_ZEL_TAG* made = nullptr;
  if (int16_t st = qxZelCreate(&made, QX_MODE_ARGB, image->width, image->height, 72, 72, nullptr)) return st;
  // Owns the new record until the end, so a failed row frees it and leaves the caller's pointer
  // untouched. On success the release hands it over.
  Zel copy(made);
  std::vector<uint8_t> rgb(static_cast<size_t>(image->width) * 3 + 8), row(static_cast<size_t>(made->rowBytes), 0);
  for (int32_t y = 0; y < image->height; ++y) {
    if (int16_t st = qxZelGet24bitHorLine(image, 0, image->width - 1, y, rgb.data())) return st;
    for (int32_t x = 0; x < image->width; ++x)
      row[4 * x] = 0, row[4 * x + 1] = rgb[3 * x], row[4 * x + 2] = rgb[3 * x + 1], row[4 * x + 3] = rgb[3 * x + 2];
    if (int16_t st = qxZelPutHorLine(made, 0, image->width - 1, y, row.data())) return st;
  }
  *out = copy.release();
  return QX_OK;
}

int16_t handleOf(const std::vector<uint8_t>& bytes, PicHandle* out) {
  PicHandle h = NewHandleWithData(bytes.data(), bytes.size());
  if (!h) return QX_FMT_ERR_NO_MEMORY;
  *out = h;
  return QX_OK;
}

}  // namespace

QX_API int16_t qxConvertPicHanldeToZEL(PicHandle picture, int16_t width, int16_t height, QX_ZEL_TAG** out) {
  if (!picture || !*picture || !out) return QX_ZEL_ERR_NULL_ARG;
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(*picture), GetHandleSize(picture));
  // No size: the picture's own frame.
  if (width == 0 && height == 0) {
    const qd::Rect frame = qd::pictureFrame(bytes);
    width = static_cast<int16_t>(frame.width()), height = static_cast<int16_t>(frame.height());
  }
  // Tested after the frame has filled in a missing size, so an empty frame is refused too, as is a
  // single side given as 0.
  if (width <= 0 || height <= 0) return QX_ZEL_ERR_OUTSIDE;
  PictInfo info{};
  if (int16_t st = qxGetPicHandleInfo(picture, &info)) return st;
  // Drops the fraction of the 16.16 value: 0x00480000 becomes 72.
  const int32_t xRes = info.hRes >> 16, yRes = info.vRes >> 16;
  uint16_t mode = QX_MODE_ARGB;
  QX_PALETTE_TAG* palette = nullptr;
  if (info.depth == 1 || info.depth == 4 || info.depth == 8) {
    palette = qxGetPicHandlePalette(picture);
    int16_t paletteMode = 0;
    const bool known = palette && zel::xGetImageModeByPalette(palette, &paletteMode) == QX_OK;
    // One bit gives a bilevel record whatever the palette looks like. Four bits give the 16-colour
    // mode for palette modes 3 and 5, else the grey one; eight bits take palette mode 4 or 5 as it
    // is, else the 256-colour mode.
    if (info.depth == 1) mode = QX_MODE_BILEVEL;
    else if (info.depth == 4) mode = known && (paletteMode == 3 || paletteMode == 5) ? uint16_t{QX_MODE_PAL16} : uint16_t{QX_MODE_GRAY16LEVEL};
    else mode = known && (paletteMode == 4 || paletteMode == 5) ? static_cast<uint16_t>(paletteMode) : uint16_t{QX_MODE_PAL256};
    if (!known && info.depth != 1) {
      // A table the modes do not describe: the colours as they are drawn.
      qxZelReleasePal(palette);
      palette = nullptr;
      mode = QX_MODE_ARGB;
    }
  }
  auto world = qd::GWorld::create(width, height);
  if (!world) {
    qxZelReleasePal(palette);
    return QX_QD_ERR_NO_WORLD;
  }
  const int16_t drawn = qd::drawPicture(bytes, *world, world->bounds());
  // Only these two results end the work. After any other, the conversion goes on with whatever has
  // been drawn into the world.
  if (drawn == qd::pictNoMemory || drawn == qd::pictBadVersion) {
    qxZelReleasePal(palette);
    return drawn == qd::pictNoMemory ? int16_t{QX_FMT_ERR_NO_MEMORY} : int16_t{QX_FILE_ERR_DAMAGED};
  }
  // Indexed pictures come back through their palette (exact for the colours
  // the picture holds), direct ones as drawn.
  WorldPixels pixels;
  // Used only when there is a palette; direct pixels ignore it.
  const int16_t depth = mode == QX_MODE_BILEVEL ? 1 : mode == QX_MODE_GRAY16LEVEL || mode == QX_MODE_PAL16 ? 4 : 8;
  if (palette ? !indexesOf(*world, palette, depth, &pixels) : !pixelsOf(*world, &pixels)) {
    qxZelReleasePal(palette);
    return QX_QD_ERR_NO_WORLD;
  }
  CTabHandle table = nullptr;
  if (palette) zel::qdconv::xCreateLogicalCTable(palette, nullptr, &table);
  pixels.map.pmTable = table;
  const int16_t status = qxConvertPixMapToZel(&pixels.map, out, xRes, yRes, mode, palette);
  // The pixel map refers to this table, so it can go only after the conversion has read it.
  DisposeHandle(table);
  return status;
}

QX_API int16_t qxConvertZelToPicHandleTrueClr(QX_ZEL_TAG* image, uint16_t width, uint16_t height, PicHandle* out,
                                              RgnHandle clip) {
  if (!image || !out) return QX_ZEL_ERR_NULL_ARG;
  // Both sides 0 ask for the image's own size. One side alone at 0 is refused by the next test,
  // which also keeps out values that a signed 16-bit coordinate cannot hold.
  if (width == 0 && height == 0) width = static_cast<uint16_t>(image->width), height = static_cast<uint16_t>(image->height);
  if (width == 0 || height == 0 || width > 32767 || height > 32767) return QX_ZEL_ERR_OUTSIDE;
  QX_ZEL_TAG* made = nullptr;
  if (int16_t st = xConvertToTrueColor(image, &made)) return st;
  Zel copy(made);
  auto first = qd::GWorld::create(width, height);
  if (!first) return QX_QD_ERR_NO_WORLD;
  tagRECT destination{0, 0, width, height};
  // The destination rectangle covers the whole world, so the change of size happens in this
  // drawing step and the record made above keeps the image's own size.
  qxScrShowImage(copy.get(), qd::portOf(first.get()), &destination, nullptr, nullptr);
  // The picture records one copy of the world's pixels, through the clip.
  QX_ZEL_TAG* shown = nullptr;
  if (int16_t st = qxZelCreate(&shown, QX_MODE_RGB, width, height, image->xResolution, image->yResolution, nullptr))
    return st;
  Zel pixels(shown);
  // Starts as zeros because the loop writes only bytes 1 to 3 of each pixel, so the leading byte
  // stays 0 in every row.
  std::vector<uint8_t> row(static_cast<size_t>(shown->rowBytes), 0);
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* px = first->row(y);
    for (int32_t x = 0; x < width; ++x)
      row[4 * x + 1] = static_cast<uint8_t>(px[x] >> 16), row[4 * x + 2] = static_cast<uint8_t>(px[x] >> 8),
                  row[4 * x + 3] = static_cast<uint8_t>(px[x]);
    if (int16_t st = qxZelPutHorLine(shown, 0, width - 1, y, row.data())) return st;
  }
  std::vector<uint8_t> region;
  // Without a clip the region stays empty, and the writer is then given null in its place.
  if (clip) region = qd::regionToBytes(*qd::regionOf(clip));
  std::vector<uint8_t> bytes;
  if (int16_t st = zel::pict::writePictureToMemory(shown, region.empty() ? nullptr : &region, &bytes)) return st;
  return handleOf(bytes, out);
}

QX_API int16_t qxConvertZelToPicHandle(QX_ZEL_TAG* image, int32_t width, int32_t height, PicHandle* out,
                                       RgnHandle clip) {
  if (!image || !out) return QX_ZEL_ERR_NULL_ARG;
  if (width == 0 && height == 0) width = image->width, height = image->height;
  if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return QX_ZEL_ERR_OUTSIDE;
  Zel resampled;
  QX_ZEL_TAG* source = image;
  // Resamples in the image's own mode and palette, where the true colour variant goes through RGB.
  // At equal size the caller's record is written directly and nothing is created.
  if (width != image->width || height != image->height) {
    QX_ZEL_TAG* made = nullptr;
    if (int16_t st = qxZelCreate(&made, image->mode, width, height, image->xResolution, image->yResolution,
                                 image->palette))
      return st;
    resampled.reset(made);
    if (int16_t st = qxLpmRescaleImage(image, made, nullptr, 0, 0, nullptr)) return st;
    source = made;
  }
  std::vector<uint8_t> region;
  if (clip) region = qd::regionToBytes(*qd::regionOf(clip));
  std::vector<uint8_t> bytes;
  // A buffer error from the writer is reported as lack of memory, the code that a failed handle
  // gives as well; other errors pass through unchanged.
  if (int16_t st = zel::pict::writePictureToMemory(source, region.empty() ? nullptr : &region, &bytes))
    return st == QX_FILE_ERR_BUFFER ? int16_t{QX_FMT_ERR_NO_MEMORY} : st;
  return handleOf(bytes, out);
}
