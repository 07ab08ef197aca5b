// Pixel maps to records and back, and the colour tables between them.

#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxQuickDraw.h"
#include "libs/zelcore/QxTcm.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/access/Line.h"
#include "libs/zelcore/core/Owned.h"
#include "libs/zelcore/quickdraw/QdConvert.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace zel::qdconv {

// Turns pixel maps into image records and back, with helpers that translate between colour tables
// and palettes. Going in, pixel depth and palette pick a record mode, the rows are written one by
// one, and a second record is made when the caller wants another mode. Going out, rows are read
// into a malloc'ed buffer, 16-bit samples are cut to 8 bits, and an indexed image gets a colour
// table built from its palette. Both conversions set the out pointer as their last step, so an
// early return leaves it alone.
int16_t xCreateLogicalCTable(const QX_PALETTE_TAG* palette, const QX_PALETTE_TAG* /*ignored*/, CTabHandle* out) {
  if (!palette || palette->count <= 0 || !palette->colors) return QX_QD_ERR_NO_PALETTE;
  const int count = std::min<int>(palette->count, 256);
  // The header and the entries take (count + 1) x 8 bytes; the request is one entry larger, 2064
  // bytes for 256 colours.
  Handle h = NewHandle(static_cast<size_t>(count + 2) * 8);
  if (!h) return QX_QD_ERR_NO_MEMORY;
  auto* table = reinterpret_cast<ColorTable*>(*h);
  table->ctSeed = static_cast<int32_t>(std::rand());
  table->ctFlags = static_cast<int16_t>(0xFFFF);
  table->ctSize = static_cast<int16_t>(count - 1);
  for (int i = 0; i < count; ++i) {
    ColorSpec& e = table->ctTable[i];
    e.value = static_cast<int16_t>(i);
    const uint8_t* c = palette->colors + 3 * i;
    // Doubling the byte spreads it over the full 16-bit range: 0x80 becomes 0x8080, 0xFF becomes
    // 0xFFFF. xCTableToPalette takes the high byte back, so the round trip loses nothing.
    e.rgb.red = static_cast<uint16_t>(c[0] << 8 | c[0]);
    e.rgb.green = static_cast<uint16_t>(c[1] << 8 | c[1]);
    e.rgb.blue = static_cast<uint16_t>(c[2] << 8 | c[2]);
  }
  if (out) *out = h;
  else DisposeHandle(h);
  return QX_OK;
}

// The count field and the handle size are both consulted and the smaller answer wins, so a loop up
// to the result stays inside the handle.
int tableEntries(CTabHandle table) {
  if (!table || !*table || GetHandleSize(table) < 8) return 0;
  const auto* t = reinterpret_cast<const ColorTable*>(*table);
  const int entries = std::clamp(t->ctSize + 1, 0, 256);
  // A 40-byte handle whose ctSize claims 256 entries gives (40 - 8) / 8 = 4.
  const int fit = static_cast<int>((GetHandleSize(table) - 8) / sizeof(ColorSpec));
  return std::min(entries, fit);
}

// The caller owns the returned palette. Null can also mean that no palette could be created.
QX_PALETTE_TAG* xCTableToPalette(CTabHandle table) {
  const int entries = tableEntries(table);
  if (entries <= 0) return nullptr;
  QX_PALETTE_TAG* palette = nullptr;
  if (qxZelCreatePal(&palette) || !palette) return nullptr;
  palette->count = static_cast<int16_t>(entries <= 2 ? 2 : 256);
  // A 16-entry table still gets a count of 256; clearing all 768 bytes first is what makes entries
  // 16 to 255 black.
  std::memset(palette->colors, 0, 256 * 3);
  const auto* t = reinterpret_cast<const ColorTable*>(*table);
  for (int i = 0; i < std::min<int>(entries, palette->count); ++i) {
    palette->colors[3 * i] = static_cast<uint8_t>(t->ctTable[i].rgb.red >> 8);
    palette->colors[3 * i + 1] = static_cast<uint8_t>(t->ctTable[i].rgb.green >> 8);
    palette->colors[3 * i + 2] = static_cast<uint8_t>(t->ctTable[i].rgb.blue >> 8);
  }
  return palette;
}

}  // namespace zel::qdconv

using namespace zel::qdconv;

namespace {

using Pal = zel::OwnedPalette;
using Zel = zel::OwnedImage;

}  // namespace

QX_API int16_t qxConvertPixMapToZel(PixMap* pixmap, QX_ZEL_TAG** out, int32_t xResolution, int32_t yResolution,
                                    uint16_t mode, QX_PALETTE_TAG* given) {
  Pal palette(given);  // consumed on every path
  if (!pixmap || !out || !pixmap->baseAddr) return QX_ZEL_ERR_NULL_ARG;
  const int32_t width = pixmap->bounds.right - pixmap->bounds.left;
  const int32_t height = pixmap->bounds.bottom - pixmap->bounds.top;
  // The top bit of rowBytes is the flag that marks a PixMap, not part of the length: 0x8040 means
  // 64 bytes.
  const int32_t rowBytes = static_cast<uint16_t>(pixmap->rowBytes) & 0x7FFF;
  if (width <= 0 || height <= 0) return QX_ZEL_ERR_OUTSIDE;
  const int16_t depth = pixmap->pixelSize;
  int16_t made = depth == 1 ? 1 : depth == 4 ? 3 : depth == 8 ? 5 : depth == 32 ? 9 : 0;
  if (!made) return QX_ZEL_ERR_BAD_MODE;
  // The rows must hold the pixels the bounds describe.
  if (int64_t{rowBytes} * 8 < int64_t{width} * depth) return QX_ZEL_ERR_OUTSIDE;
  if (depth <= 8 && pixmap->pmTable) {
    // A palette from the caller wins over the map's own table.
    if (!palette) palette.reset(xCTableToPalette(pixmap->pmTable));
    int16_t paletteMode = made;
    // The palette refines the mode within what the depth allows: at 8 bits an answer of 1 or 2
    // becomes 4 and 3 becomes 5, at 4 bits the result is 2 or 3, at 1 bit it stays 1.
    if (palette && zel::xGetImageModeByPalette(palette.get(), &paletteMode) == QX_OK) {
      made = paletteMode;
      if (depth == 4) made = (paletteMode == 3 || paletteMode == 5) ? 3 : 2;
      if (depth == 1) made = 1;
      if (depth == 8 && made < 4) made = paletteMode == 1 || paletteMode == 2 ? 4 : 5;
    }
  }
  // One missing resolution discards the other too: 300 by 0 gives 72 by 72.
  const int32_t xRes = xResolution && yResolution ? xResolution : 72;
  const int32_t yRes = xResolution && yResolution ? yResolution : 72;
  QX_ZEL_TAG* record = nullptr;
  if (int16_t st = qxZelCreate(&record, made, width, height, xRes, yRes, palette.get())) return st;
  Zel image(record);
  int16_t status = QX_OK;
  for (int32_t y = 0; y < height && status == QX_OK; ++y)
    status = qxZelPutTrueHorLine(record, 0, width - 1, y,
                                 pixmap->baseAddr + static_cast<ptrdiff_t>(y) * rowBytes);
  if (status != QX_OK) return status;
  // A mode outside the known range asks for no conversion, and the record keeps the mode chosen
  // above.
  if (made != static_cast<int16_t>(mode) && mode >= QX_MODE_FIRST && mode <= QX_MODE_LAST) {
    QX_ZEL_TAG* target = nullptr;
    // A palette derived from the map's table is not passed on; the target gets one only if the
    // caller gave it and the mode takes it.
    if (int16_t st = qxZelCreate(&target, static_cast<int16_t>(mode), width, height, xRes, yRes,
                                 (mode <= 5 || mode == 11) ? given ? palette.get() : nullptr : nullptr))
      return st;
    Zel converted(target);
    status = qxTcmConvertImg(target, record, QX_CVT_METHOD(7, 0), 4, nullptr, 0, 0, nullptr);
    if (status == QX_OK) {
      // The target replaces the unconverted record. After QX_TCM_ERR_FAILED the unconverted record
      // is handed out together with that status, so the caller can own a record although the call
      // did not answer QX_OK.
      image = std::move(converted);
    } else if (status != QX_TCM_ERR_FAILED) {
      return status;
    }
  }
  *out = image.release();
  return status;
}

QX_API int16_t qxConvertZelToPixMap(QX_ZEL_TAG* image, PixMap** out) {
  if (!image || !out) return QX_ZEL_ERR_NULL_ARG;
  if (!image->blockTable || image->width < 1 || image->height < 1) return QX_ZEL_ERR_NO_IMAGE;
  const int16_t mode = image->mode;
  const bool indexed = (mode >= 1 && mode <= 5) || mode == 11;
  // Modes 10 and 11 keep their high bytes: 32-bit pixels and 8-bit indexes.
  const int32_t rowBytes = mode == 10 ? ((image->width * 4 + 3) & ~3)
                           : mode == 11 ? ((image->width + 3) & ~3)
                                        : image->rowBytes;
  // The flag bit leaves 15 bits for the row length, so a mode 10 image can be at most 8191 pixels
  // wide (32764 bytes).
  if (rowBytes > 0x7FFF) return QX_ZEL_ERR_TOO_WIDE;
  const size_t bytes = static_cast<size_t>(rowBytes) * image->height;
  auto* pixels = static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1));
  if (!pixels) return QX_QD_ERR_NO_PIXELS;
  auto* map = static_cast<PixMap*>(std::calloc(1, sizeof(PixMap)));
  if (!map) {
    std::free(pixels);
    return QX_QD_ERR_NO_PIXELS;
  }
  // Set before any row is read, because the error returns below dispose of the map and do not free
  // the pixels themselves.
  map->baseAddr = reinterpret_cast<Ptr>(pixels);
  std::vector<uint8_t> row(static_cast<size_t>(image->rowBytes) + 8, 0);
  for (int32_t y = 0; y < image->height; ++y) {
    uint8_t* dst = pixels + static_cast<size_t>(y) * rowBytes;
    if (int16_t st = qxZelGetHorLine(image, 0, image->width - 1, y, row.data())) {
      DisposePixMap(map);
      return st;
    }
    if (mode == 10) {
      std::memset(dst, 0, static_cast<size_t>(rowBytes));
      for (int32_t x = 0; x < image->width; ++x)
        dst[4 * x + 1] = row[6 * x], dst[4 * x + 2] = row[6 * x + 2], dst[4 * x + 3] = row[6 * x + 4];
    } else if (mode == 11) {
      std::memset(dst, 0, static_cast<size_t>(rowBytes));
      for (int32_t x = 0; x < image->width; ++x) dst[x] = row[2 * x];
    } else {
      std::memcpy(dst, row.data(), static_cast<size_t>(rowBytes));
    }
  }
  map->rowBytes = static_cast<int16_t>(rowBytes | 0x8000);
  map->bounds = QdRect{0, 0, static_cast<int16_t>(std::min(image->height, 32767)),
                       static_cast<int16_t>(image->width)};
  map->pmVersion = 0;
  map->packType = 1;
  map->packSize = 0;
  // 72 dpi in 16.16 fixed point, whatever resolution the record has.
  map->hRes = map->vRes = 72 << 16;
  if (indexed) {
    map->pixelType = 0;
    map->pixelSize = mode == 1 ? 1 : mode == 2 || mode == 3 ? 8 : 8;
    map->cmpCount = 1;
    map->cmpSize = mode == 1 ? 1 : 8;
    // An indexed image without a palette fails here, after its rows have been read.
    if (int16_t st = xCreateLogicalCTable(image->palette, nullptr, &map->pmTable)) {
      DisposePixMap(map);
      return st;
    }
  } else {
    map->pixelType = 16;
    map->pixelSize = 32;
    map->cmpCount = 3;
    map->cmpSize = 8;
    map->pixelFormat = 32;
  }
  *out = map;
  return QX_OK;
}
