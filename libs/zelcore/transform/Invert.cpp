// The negative of an image: through the palette (a copy whose palette is
// inverted) or by pixel values.
#include "libs/zelcore/transform/Lpm.h"

#include <algorithm>

using namespace zel;
using namespace zel::lpm;

namespace {

// The range test relies on the modes from bilevel to PAL256 being consecutive numbers. GRAY16BIT
// is added because its pixels also hold an index in their first byte.
bool paletteMode(int16_t mode) { return (mode >= QX_MODE_BILEVEL && mode <= QX_MODE_PAL256) || mode == QX_MODE_GRAY16BIT; }

}  // namespace

QX_API int16_t qxLpmInvert(QX_ZEL_TAG* source, QX_ZEL_TAG** result, uint8_t byPixels, QX_PROGRESS_PROC progress,
                           int32_t start, int32_t end, char* userData) {
  if (!usable(source) || !result) return QX_LPM_ERR_NO_IMAGE;
  const int16_t mode = source->mode;
  if (byPixels == 0 && paletteMode(mode)) {
    QX_ZEL_TAG* copy = nullptr;
    if (int16_t st = qxZelGenerate(source, &copy, nullptr); st != QX_OK) return st;
    if (QX_PALETTE_TAG* pal = copy->palette; pal && pal->colors) {
      // Bilevel has two entries whatever the count says. For the other modes the clamp turns a
      // negative count into no work and stops at 256 entries, 768 bytes.
      const int n = mode == QX_MODE_BILEVEL ? 2 : std::clamp<int>(pal->count, 0, 256);
      for (int i = 0; i < 3 * n; ++i) pal->colors[i] = static_cast<uint8_t>(255 - pal->colors[i]);
    }
    *result = copy;
    return QX_OK;
  }
  QX_ZEL_TAG* out = nullptr;
  if (int16_t st = createLike(source, source->width, source->height, false, &out); st != QX_OK) return st;
  if (source->maskLink) {
    QX_ZEL_TAG* mask = nullptr;
    if (int16_t st = qxZelGenerate(source->maskLink, &mask, nullptr); st != QX_OK) {
      qxZelRelease(out);
      return st;
    }
    // The mask is copied as it is, not inverted. After this call it belongs to out.
    linkMask(out, mask);
  }
  // Palette and gray modes: index -> index of the colour nearest the inverse.
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  if (mode != QX_MODE_BILEVEL && paletteMode(mode) && source->palette) {
    uint8_t map[4096];
    zel::xBuildMap(source->palette, map);
    for (int i = 0; i < 256; ++i) {
      uint8_t rgb[3];
      zel::paletteColour(source->palette, i, rgb);
      // The map is indexed by 4 bits each of red, green and blue. For the colour (200, 100, 50)
      // the inverse is (55, 155, 205), which gives 0x300 | 0x90 | 0xC = 0x39C.
      table[i] = map[(((255 - rgb[0]) >> 4) << 8) | ((255 - rgb[1]) & 0xF0) | ((255 - rgb[2]) >> 4)];
    }
  }
  const int32_t w = source->width, rowBytes = source->rowBytes;
  std::vector<uint8_t> buffer(static_cast<size_t>(rowBytes));
  zel::Progress p(progress, start, end, userData, source->height);
  p.begin();
  int16_t status = QX_OK;
  for (int32_t y = 0; y < source->height; ++y) {
    uint8_t* row = nullptr;
    int16_t st = zel::rowAddress(source, y, false, &row);
    if (st == QX_OK) {
      std::memcpy(buffer.data(), row, buffer.size());
      uint8_t* b = buffer.data();
      switch (mode) {
        case QX_MODE_BILEVEL:
          for (int32_t i = 0; i < rowBytes; ++i) b[i] = static_cast<uint8_t>(~b[i]);
          break;
        case QX_MODE_GRAY16BIT:
          // Only the first byte of each pixel is an index; the second keeps its value.
          for (int32_t x = 0; x < w; ++x) b[2 * x] = table[b[2 * x]];
          break;
        case QX_MODE_RGB48:
          // Inverting both bytes of a 16-bit sample equals 65535 minus the sample, so the byte
          // order does not matter.
          for (int64_t i = 0; i < int64_t{w} * 6; ++i) b[i] = static_cast<uint8_t>(255 - b[i]);
          break;
        case QX_MODE_RGB555:
        case QX_MODE_RGB565:
        case QX_MODE_RGB:
        case QX_MODE_ARGB:
          // Byte 0 of each 4-byte pixel is left alone; the colour is in bytes 1 to 3.
          for (int32_t x = 0; x < w; ++x)
            for (int k = 1; k < 4; ++k) b[4 * x + k] = static_cast<uint8_t>(255 - b[4 * x + k]);
          break;
        default:
          for (int32_t x = 0; x < w; ++x) b[x] = table[b[x]];
          break;
      }
      st = zel::rowAddress(out, y, true, &row);
      if (st == QX_OK) std::memcpy(row, buffer.data(), buffer.size());
    }
    // A failed row does not stop the loop. The caller still gets the result, together with the
    // status of the last failure.
    if (st != QX_OK) status = st;
    p.step();
  }
  p.finish();
  *result = out;
  return status;
}
