// Row, column and pixel access in stored and packed form.
//
// Each call brings in just the block of the row it touches and moves the
// pixels straight between that block and the caller's buffer.
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/access/Line.h"

#include <algorithm>

using namespace zel;

namespace {

inline int16_t checkRecord(const QX_ZEL_TAG* image, const void* buffer, int* bits) {
  if (!hasBlocks(image)) return QX_ZEL_ERR_NO_IMAGE;
  if (!buffer) return QX_ZEL_ERR_NULL_ARG;
  *bits = bitsPerPixel(image->mode);
  return *bits ? QX_OK : QX_ZEL_ERR_BAD_MODE;
}

// Packed pixel i of a buffer <-> the pixel value (see xGetLinePixel).
inline void getTruePixel(int16_t mode, const uint8_t* buffer, int64_t i, uint8_t* pixel) {
  switch (mode) {
    case 2:
    case 3: pixel[0] = static_cast<uint8_t>(i & 1 ? buffer[i >> 1] & 0x0F : buffer[i >> 1] >> 4); break;
    case 8:
      pixel[0] = 0;
      std::memcpy(pixel + 1, buffer + 3 * i, 3);
      break;
    default: xGetLinePixel(mode, buffer, static_cast<int32_t>(i), pixel); break;
  }
}

inline void setTruePixel(int16_t mode, uint8_t* buffer, int64_t i, const uint8_t* pixel) {
  switch (mode) {
    case 2:
    case 3: {
      uint8_t& b = buffer[i >> 1];
      b = static_cast<uint8_t>(i & 1 ? (b & 0xF0) | (pixel[0] & 0x0F) : (b & 0x0F) | (pixel[0] << 4));
      break;
    }
    case 8: std::memcpy(buffer + 3 * i, pixel + 1, 3); break;
    default: xSetLinePixel(mode, buffer, static_cast<int32_t>(i), pixel); break;
  }
}

inline bool movesNoPixels(int16_t mode) { return mode == QX_MODE_RGB555 || mode == QX_MODE_RGB565; }

// Wrapped coordinate: ((v mod n) + n) mod n, the remainder taken toward zero.
inline int64_t wrap(int64_t v, int64_t n) { return ((v % n) + n) % n; }

// The wrap size in use: the stored one when it is inside the image.
inline int32_t wrapSize(int32_t stored, int32_t side) { return stored >= 1 && stored <= side ? stored : side; }

}  // namespace

QX_API int16_t qxZelGetHorLine(QX_ZEL_TAG* image, int32_t x1, int32_t x2, int32_t y, void* buffer) {
  int bits = 0;
  if (int16_t st = checkRecord(image, buffer, &bits)) return st;
  if (y < 0 || y >= image->height) return QX_ZEL_ERR_OUTSIDE;
  uint8_t* row = nullptr;
  if (int16_t st = rowAddress(image, y, false, &row)) return st;
  const int64_t from = std::max<int64_t>(x1, 0);
  const int64_t to = std::min<int64_t>(x2, image->width - 1);
  copyPixels(bits, row, from, static_cast<uint8_t*>(buffer), from - x1, to - from + 1);
  return QX_OK;
}

QX_API int16_t qxZelPutHorLine(QX_ZEL_TAG* image, int32_t x1, int32_t x2, int32_t y, void* buffer) {
  int bits = 0;
  if (int16_t st = checkRecord(image, buffer, &bits)) return st;
  const int32_t last = image->width - 1;
  x1 = std::clamp(x1, 0, last);
  x2 = std::clamp(x2, 0, last);
  y = std::clamp(y, 0, image->height - 1);
  uint8_t* row = nullptr;
  // Whole pixels are written over every byte they cover: a new block needs
  // no white under them. A one-bit row keeps the bits of its last byte past
  // the segment, which must be there to keep.
  const int64_t count = int64_t{x2} - x1 + 1;
  const int16_t st = bits == 1 ? rowAddress(image, y, true, &row)
                               : rowAddressToWrite(image, y, int64_t{x1} * (bits / 8), count * (bits / 8), &row);
  if (st != QX_OK) return st;
  copyPixels(bits, static_cast<const uint8_t*>(buffer), 0, row, x1, count);
  return QX_OK;
}

QX_API int16_t qxZelGetPixel(QX_ZEL_TAG* image, int32_t x, int32_t y, void* pixel) {
  return qxZelGetHorLine(image, x, x, y, pixel);
}

QX_API int16_t qxZelPutPixel(QX_ZEL_TAG* image, int32_t x, int32_t y, void* pixel) {
  return qxZelPutHorLine(image, x, x, y, pixel);
}

namespace {

// Column access: `put` false reads pixel (x, y) of every row y1 + i inside the
// image into position i of the buffer, true writes it back.
int16_t columnAccess(QX_ZEL_TAG* image, int32_t y1, int32_t y2, int32_t x, void* buffer, bool put, bool packed) {
  int bits = 0;
  if (int16_t st = checkRecord(image, buffer, &bits)) return st;
  if (x < 0 || x >= image->width) return QX_ZEL_ERR_OUTSIDE;
  if (packed) {
    y1 = std::max(y1, 0);
    y2 = std::min(y2, image->height - 1);
  }
  if (y2 < y1) return QX_ZEL_ERR_OUTSIDE;
  if (packed && movesNoPixels(image->mode)) return QX_OK;
  auto* buf = static_cast<uint8_t*>(buffer);
  const int16_t mode = image->mode;
  const int32_t from = std::max(y1, 0), to = std::min(y2, image->height - 1);
  uint8_t pixel[8] = {};
  for (int32_t y = from; y <= to; ++y) {
    uint8_t* row = nullptr;
    if (int16_t st = rowAddress(image, y, put, &row)) return st;
    const int64_t i = int64_t{y} - y1;
    if (put) {
      if (packed) getTruePixel(mode, buf, i, pixel);
      else xGetLinePixel(mode, buf, static_cast<int32_t>(i), pixel);
      xSetLinePixel(mode, row, x, pixel);
    } else {
      xGetLinePixel(mode, row, x, pixel);
      if (packed) setTruePixel(mode, buf, i, pixel);
      else xSetLinePixel(mode, buf, static_cast<int32_t>(i), pixel);
    }
  }
  return QX_OK;
}

}  // namespace

QX_API int16_t qxZelGetVerLine(QX_ZEL_TAG* image, int32_t y1, int32_t y2, int32_t x, void* buffer) {
  return columnAccess(image, y1, y2, x, buffer, false, false);
}

QX_API int16_t qxZelPutVerLine(QX_ZEL_TAG* image, int32_t y1, int32_t y2, int32_t x, void* buffer) {
  return columnAccess(image, y1, y2, x, buffer, true, false);
}

QX_API int16_t qxZelGetTrueVerLine(QX_ZEL_TAG* image, int32_t y1, int32_t y2, int32_t x, void* buffer) {
  return columnAccess(image, y1, y2, x, buffer, false, true);
}

QX_API int16_t qxZelPutTrueVerLine(QX_ZEL_TAG* image, int32_t y1, int32_t y2, int32_t x, void* buffer) {
  return columnAccess(image, y1, y2, x, buffer, true, true);
}

namespace {

int16_t trueRow(QX_ZEL_TAG* image, int32_t x1, int32_t x2, int32_t y, void* buffer, bool put) {
  int bits = 0;
  if (int16_t st = checkRecord(image, buffer, &bits)) return st;
  if (y < 0 || y >= image->height) return QX_ZEL_ERR_OUTSIDE;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, image->width - 1);
  if (x1 > x2) return QX_ZEL_ERR_OUTSIDE;
  if (movesNoPixels(image->mode)) return QX_OK;
  uint8_t* row = nullptr;
  if (int16_t st = rowAddress(image, y, put, &row)) return st;
  auto* buf = static_cast<uint8_t*>(buffer);
  const int32_t n = x2 - x1 + 1;
  switch (image->mode) {
    case 2:
    case 3:
      if (put) xCopyLine4To8(buf, row + x1, n);
      else xCopyLine8To4(row + x1, buf, n);
      break;
    case 8: {
      uint8_t* px = row + int64_t{x1} * 4;
      if (put) {
        for (int32_t i = 0; i < n; ++i, px += 4, buf += 3) {
          px[0] = 0;
          px[1] = buf[0];
          px[2] = buf[1];
          px[3] = buf[2];
        }
      } else {
        for (int32_t i = 0; i < n; ++i, px += 4, buf += 3) std::memcpy(buf, px + 1, 3);
      }
      break;
    }
    default:
      if (put) copyPixels(bits, buf, 0, row, x1, n);
      else copyPixels(bits, row, x1, buf, 0, n);
      break;
  }
  return QX_OK;
}

}  // namespace

QX_API int16_t qxZelGetTrueHorLine(QX_ZEL_TAG* image, int32_t x1, int32_t x2, int32_t y, void* buffer) {
  return trueRow(image, x1, x2, y, buffer, false);
}

QX_API int16_t qxZelPutTrueHorLine(QX_ZEL_TAG* image, int32_t x1, int32_t x2, int32_t y, void* buffer) {
  return trueRow(image, x1, x2, y, buffer, true);
}

QX_API int16_t qxZelEnableWarp(QX_ZEL_TAG* image, uint8_t on, int32_t wrapWidth, int32_t wrapHeight) {
  if (!hasBlocks(image)) return QX_ZEL_ERR_NO_IMAGE;
  // A wrap size outside the image would read columns and rows it does not have.
  if (wrapWidth < 0 || wrapWidth > image->width || wrapHeight < 0 || wrapHeight > image->height)
    return QX_ZEL_ERR_OUTSIDE;
  image->wrapFlag = on;
  image->wrapWidth = wrapWidth ? wrapWidth : image->width;
  image->wrapHeight = wrapHeight ? wrapHeight : image->height;
  return QX_OK;
}

namespace {

int16_t checkWrap(const QX_ZEL_TAG* image, const void* buffer, int32_t from, int32_t to, int* bits) {
  if (!hasBlocks(image)) return QX_ZEL_ERR_NO_IMAGE;
  if (!image->wrapFlag) return QX_ZEL_ERR_MODE_DIFFERS;
  if (!buffer) return QX_ZEL_ERR_NULL_ARG;
  if (to < from) return QX_ZEL_ERR_OUTSIDE;
  *bits = bitsPerPixel(image->mode);
  return *bits ? QX_OK : QX_ZEL_ERR_BAD_MODE;
}

}  // namespace

QX_API int16_t qxZelGetWarpHorLine(QX_ZEL_TAG* image, int32_t x1, int32_t x2, int32_t y, void* buffer) {
  int bits = 0;
  if (int16_t st = checkWrap(image, buffer, x1, x2, &bits)) return st;
  const int64_t w = wrapSize(image->wrapWidth, image->width);
  const int64_t h = wrapSize(image->wrapHeight, image->height);
  uint8_t* row = nullptr;
  if (int16_t st = rowAddress(image, static_cast<int32_t>(wrap(y, h)), false, &row)) return st;
  // Whole runs of the repeating stretch at a time.
  auto* buf = static_cast<uint8_t*>(buffer);
  const int64_t total = int64_t{x2} - x1 + 1;
  int64_t at = 0, x = wrap(x1, w);
  while (at < total) {
    const int64_t run = std::min(w - x, total - at);
    copyPixels(bits, row, x, buf, at, run);
    at += run;
    x = 0;
  }
  return QX_OK;
}

QX_API int16_t qxZelGetWarpVerLine(QX_ZEL_TAG* image, int32_t y1, int32_t y2, int32_t x, void* buffer) {
  int bits = 0;
  if (int16_t st = checkWrap(image, buffer, y1, y2, &bits)) return st;
  const int64_t w = wrapSize(image->wrapWidth, image->width);
  const int64_t h = wrapSize(image->wrapHeight, image->height);
  const auto column = static_cast<int32_t>(wrap(x, w));
  uint8_t pixel[8] = {};
  for (int64_t i = 0, n = int64_t{y2} - y1 + 1; i < n; ++i) {
    uint8_t* row = nullptr;
    if (int16_t st = rowAddress(image, static_cast<int32_t>(wrap(y1 + i, h)), false, &row)) return st;
    xGetLinePixel(image->mode, row, column, pixel);
    xSetLinePixel(image->mode, buffer, static_cast<int32_t>(i), pixel);
  }
  return QX_OK;
}

QX_API int16_t qxZelGetPixelRGB(QX_ZEL_TAG* image, int32_t x, int32_t y, uint8_t* rgb) {
  if (!image || !rgb) return QX_ZEL_ERR_EMPTY;
  if (modeHasPalette(image->mode) && !image->palette) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    return QX_ZEL_ERR_NO_PALETTE;
  }
  uint8_t* row = nullptr;
  if (hasBlocks(image) && bitsPerPixel(image->mode) && x >= 0 && x < image->width && y >= 0 && y < image->height &&
      rowAddress(image, y, false, &row) == QX_OK)
    pixelColour(image, row, x, rgb);
  else
    zeroPixelColour(image, rgb);
  return QX_OK;
}

QX_API int16_t qxZelGet24bitHorLine(QX_ZEL_TAG* image, int32_t x1, int32_t x2, int32_t y, void* buffer) {
  if (!image || !buffer) return QX_ZEL_ERR_EMPTY;
  if (x2 < x1) return QX_OK;
  if (modeHasPalette(image->mode) && !image->palette) return QX_ZEL_ERR_NO_PALETTE;
  uint8_t* row = nullptr;
  if (!hasBlocks(image) || !bitsPerPixel(image->mode) || y < 0 || y >= image->height ||
      rowAddress(image, y, false, &row) != QX_OK)
    row = nullptr;
  uint8_t outside[3];
  zeroPixelColour(image, outside);
  auto* out = static_cast<uint8_t*>(buffer);
  for (int64_t x = x1; x <= x2; ++x, out += 3) {
    if (row && x >= 0 && x < image->width) pixelColour(image, row, x, out);
    else std::memcpy(out, outside, 3);
  }
  return QX_OK;
}
