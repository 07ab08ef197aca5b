// Colour-mode conversion between any two of the eleven modes: the choice of
// the effective method for a pair, the maps it needs, and the row loop.
//
// Rows are converted one at a time: the source row is brought into the
// state's row buffer in the form the workers read (stored bits or bytes, or
// 0, R, G, B pixels for RGB sources), converted into the destination row
// buffer and copied into the destination's block.
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/access/Line.h"
#include "libs/zelcore/convert/Tcm.h"
#include "libs/zelcore/core/Owned.h"
#include "libs/zelcore/core/Record.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace zel::tcm {
namespace {

// The effective method of a pair; -1 refuses it. Letters are rules on the
// requested code (below), digits fixed methods, 'S' the same mode.
const char* const kPairs[12] = {
    "",
    "SD0D066666" "0",  // from 1
    "TSE0066666" "0",  // from 2
    "T0S0066666" "0",  // from 3
    "T0CSC66666" "0",  // from 4
    "TETES66666" "0",  // from 5
    "T0T0BSR444" "0",  // from 6
    "T0T0BRS444" "0",  // from 7
    "T0T0A44S44" "0",  // from 8
    "T0T0B444S4" "0",  // from 9
    "T0T0B4444S" "0",  // from 10
    "T0C0C66666" "S",  // from 11
};

int xTcmDblCheckCvtMethod(int source, int destination, int request, bool destinationStandard) {
  if (source < 1 || source > 11 || destination < 1 || destination > 11) return -1;
  const char rule = kPairs[source][destination - 1];
  if (rule >= '0' && rule <= '9') return rule - '0';
  switch (rule) {
    case 'T':
      if (request >= 5 && request <= 7) return 2;
      if (request == 3 && !destinationStandard) return 2;
      if (request == 1) return 0;
      return request;
    case 'A':
      if (request >= 5 && request <= 7) return 2;
      if (request == 3 && !destinationStandard) return 2;
      return request;
    case 'B':
      if (request == 7) return 2;
      if (request == 5 || request == 6) return 1;
      if (request == 3 && !destinationStandard) return 1;
      return request;
    case 'C': return request == 0 || request == 4 ? request : 2;
    case 'D': return request == 5 ? 5 : 0;
    case 'E': return request == 4 ? 4 : 0;
    default: return -1;  // refused pair (or the same mode)
  }
}

int entriesOf(int16_t mode) {
  switch (mode) {
    case 1: return 2;
    case 2:
    case 3: return 16;
    case 4:
    case 5:
    case 11: return 256;
    default: return 0;
  }
}

// xTcmGetPalette: the image's palette (or the mode's standard one) with the
// mode's number of entries; nothing for modes 6 to 10.
std::vector<uint8_t> xTcmGetPalette(const QX_ZEL_TAG* image, int16_t asMode) {
  const int n = entriesOf(asMode);
  std::vector<uint8_t> colours(static_cast<size_t>(n) * 3, 0);
  if (!n) return colours;
  if (image && image->palette && image->palette->colors && asMode == image->mode) {
    for (int i = 0; i < n; ++i) paletteColour(image->palette, i, &colours[3 * i]);
  } else {
    QX_PALETTE_TAG p{static_cast<int16_t>(n), colours.data()};
    qxZelInitPal(asMode, &p);
  }
  return colours;
}

inline int grayOf(int r, int g, int b) { return (30 * r + 59 * g + 11 * b) / 100; }

// Grid colours (17 r, 17 g, 17 b) of the 4096 colour cells, in cell order.
std::vector<uint8_t> gridColours() {
  std::vector<uint8_t> grid(4096 * 3);
  for (int i = 0; i < 4096; ++i) {
    grid[3 * i] = static_cast<uint8_t>(17 * (i >> 8));
    grid[3 * i + 1] = static_cast<uint8_t>(17 * ((i >> 4) & 15));
    grid[3 * i + 2] = static_cast<uint8_t>(17 * (i & 15));
  }
  return grid;
}

void installPalette(QX_ZEL_TAG* destination, const QX_PALETTE_TAG* palette) {
  if (!destination->palette && qxZelCreatePal(&destination->palette) != QX_OK) return;
  std::memcpy(destination->palette->colors, palette->colors, 256 * 3);
  destination->palette->count = 256;
}

// The maps and error buffers the effective method needs; false when the
// standard map cannot be read.
bool xTcmPrepareMapBuf(TCM& t) {
  const bool toPalette = t.destinationBits <= 8;
  t.map.assign(4096, 0);
  t.known.assign(512, 0);
  if (!toPalette) return true;
  if (t.sourceBits == 32) {
    if (t.method == 0 && t.destinationStandard) return qxTcmReadStdPaletteMap(t.map.data(), static_cast<int16_t>(t.destinationMode)) == 1;
    if (t.method == 0 || t.method == 1) {
      std::vector<uint8_t> grid = gridColours();
      qxTcmCreatePaletteMap(static_cast<int16_t>(t.destinationCount), t.destinationColours.data(), 4096, grid.data(),
                            t.map.data());
      return true;
    }
  } else if (t.method == 0) {
    qxTcmCreatePaletteMap(static_cast<int16_t>(t.destinationCount), t.destinationColours.data(),
                          static_cast<int16_t>(t.sourceCount), t.sourceColours.data(), t.map.data());
    return true;
  } else if (t.method == 4) {
    for (int i = 0; i < 256; ++i) t.map[i] = static_cast<uint8_t>(i);
    return true;
  }
  if (t.method == 2) {
    if (t.destinationStandard) {
      if (qxTcmReadStdPaletteMap(t.map.data(), static_cast<int16_t>(t.destinationMode)) != 1) return false;
      std::fill(t.known.begin(), t.known.end(), 0xFF);
    }
    t.errorCurrent.assign(static_cast<size_t>(t.sourceWidth + 1) * 3, 0);
    t.errorNext.assign(static_cast<size_t>(t.sourceWidth + 1) * 3, 0);
  }
  return true;
}

// The source row into the state's row buffer (xGet32bitHorLine for a 48-bit
// source, xGet8bitHorLine for a 16-bit gray one, the stored row otherwise).
int16_t readSourceRow(TCM& t, int32_t y) {
  uint8_t* row = nullptr;
  if (int16_t st = rowAddress(t.source, y, false, &row); st != QX_OK) return st;
  const int32_t w = t.sourceWidth;
  uint8_t* out = t.sourceRow.data();
  if (t.source->mode == QX_MODE_RGB48) {  // xGet32bitHorLine
    for (int32_t x = 0; x < w; ++x) {
      out[4 * x] = 0, out[4 * x + 1] = row[6 * x], out[4 * x + 2] = row[6 * x + 2], out[4 * x + 3] = row[6 * x + 4];
    }
  } else if (t.source->mode == QX_MODE_GRAY16BIT) {  // xGet8bitHorLine: the red value of each pixel
    uint8_t rgb[3];
    for (int32_t x = 0; x < w; ++x) {
      pixelColour(t.source, row, x, rgb);
      out[x] = rgb[0];
    }
  } else {
    std::memcpy(out, row, static_cast<size_t>(t.source->rowBytes));
  }
  return QX_OK;
}

// Rows that take no effective method (with the rows of xConVert16Bit and
// xConVert48Bit for 16-bit gray and 48-bit sources): into 48-bit RGB and 16-bit gray, RGB
// into 256-level gray, and the direct paths of 16- and 48-bit sources.
// Answers true when it built the destination row.
bool directRow(TCM& t, const uint8_t* stored) {
  const int32_t w = t.sourceWidth;
  const int16_t s = t.source->mode, d = t.destination->mode;
  uint8_t* out = t.destinationRow.data();
  uint8_t rgb[3];
  if (s == QX_MODE_GRAY16BIT) {
    switch (d) {
      case QX_MODE_GRAY256:
        for (int32_t x = 0; x < w; ++x) out[x] = stored[2 * x];
        return true;
      case QX_MODE_RGB555:
      case QX_MODE_RGB565:
      case QX_MODE_RGB:
      case QX_MODE_ARGB:
        for (int32_t x = 0; x < w; ++x) {
          const uint8_t g = stored[2 * x];
          out[4 * x] = 0, out[4 * x + 1] = g, out[4 * x + 2] = g, out[4 * x + 3] = g;
        }
        return true;
      case QX_MODE_RGB48:
        for (int32_t x = 0; x < w; ++x) {
          const uint8_t g = stored[2 * x];
          uint8_t* o = out + 6 * x;
          o[0] = g, o[1] = 0, o[2] = g, o[3] = 0, o[4] = g, o[5] = 0;
        }
        return true;
      default: return false;
    }
  }
  if (s == QX_MODE_RGB48) {
    switch (d) {
      case QX_MODE_GRAY16BIT:
        for (int32_t x = 0; x < w; ++x) {
          out[2 * x] = static_cast<uint8_t>(grayOf(stored[6 * x], stored[6 * x + 2], stored[6 * x + 4]));
          out[2 * x + 1] = 0;
        }
        return true;
      case QX_MODE_GRAY256:
        for (int32_t x = 0; x < w; ++x)
          out[x] = static_cast<uint8_t>(grayOf(stored[6 * x], stored[6 * x + 2], stored[6 * x + 4]));
        return true;
      case QX_MODE_RGB555:
      case QX_MODE_RGB565:
      case QX_MODE_RGB:
      case QX_MODE_ARGB:
        for (int32_t x = 0; x < w; ++x) {
          out[4 * x] = 0, out[4 * x + 1] = stored[6 * x], out[4 * x + 2] = stored[6 * x + 2];
          out[4 * x + 3] = stored[6 * x + 4];
        }
        return true;
      default: return false;
    }
  }
  if (s == QX_MODE_RGB && d == QX_MODE_GRAY256) {
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* p = stored + 4 * x;
      out[x] = static_cast<uint8_t>((30 * p[1] + 59 * p[2] + 11 * p[3]) / 100);
    }
    return true;
  }
  if (d == QX_MODE_RGB48) {
    for (int32_t x = 0; x < w; ++x) {
      pixelColour(t.source, stored, x, rgb);
      uint8_t* o = out + 6 * x;
      o[0] = rgb[0], o[1] = 0, o[2] = rgb[1], o[3] = 0, o[4] = rgb[2], o[5] = 0;
    }
    return true;
  }
  if (d == QX_MODE_GRAY16BIT) {
    for (int32_t x = 0; x < w; ++x) {
      pixelColour(t.source, stored, x, rgb);
      out[2 * x] = static_cast<uint8_t>(grayOf(rgb[0], rgb[1], rgb[2]));
      out[2 * x + 1] = 0;
    }
    return true;
  }
  return false;
}

// The row by the effective method; false when nothing is to be written.
bool methodRow(TCM& t, int32_t y) {
  const int32_t w = t.sourceWidth;
  uint8_t* out = t.destinationRow.data();
  switch (t.method) {
    case 0:
    case 1:
      if (t.sourceBits == 32 && t.destinationBits == 8) {
        const uint8_t* s = t.sourceRow.data();
        for (int32_t x = 0; x < w; ++x, s += 4) out[x] = t.map[cellOf(s[1], s[2], s[3])];
      } else if (t.sourceBits == 8 && t.destinationBits == 8) {
        const uint8_t* s = t.sourceRow.data();
        for (int32_t x = 0; x < w; ++x) out[x] = t.map[s[x]];
      } else {
        for (int32_t x = 0; x < w; ++x) xTcmPutPixVal(t, x, t.map[xTcmGetPixVal(t, x)]);
      }
      return true;
    case 2:
      if (y % 2 == 0) xTcmDiffuse1Line(t);
      else xTcmDiffuse2Line(t);
      return true;
    case 3: xTcmDither1Line(t, 0, y); return true;
    case 4: {
      // Keep values: the source row's leading bytes, never more than a
      // destination row holds.
      const size_t n = std::min<size_t>(static_cast<size_t>(t.destination->rowBytes), t.sourceRow.size() - 128);
      std::memcpy(out, t.sourceRow.data(), n);
      return true;
    }
    case 6:
      for (int32_t x = 0; x < w; ++x) {
        const int v = xTcmGetPixVal(t, x);
        const uint8_t* c = v < t.sourceCount ? t.sourceColours.data() + 3 * v : nullptr;
        out[4 * x] = 0;
        out[4 * x + 1] = c ? c[0] : 0, out[4 * x + 2] = c ? c[1] : 0, out[4 * x + 3] = c ? c[2] : 0;
      }
      return true;
    default: return false;  // 5 and unknown codes leave the destination as it is
  }
}

class ConvertProgress {
 public:
  ConvertProgress(QX_PROGRESS_PROC proc, int32_t start, int32_t end, void* user, int32_t height)
      : proc_(proc), start_(start), end_(end), user_(user),
        step_(static_cast<float>(end - start - 1) / static_cast<float>(height)), position_(static_cast<float>(start)),
        reported_(start) {}
  void begin() {
    if (proc_) proc_(start_, start_, end_, user_);
  }
  int16_t row() {
    position_ += step_;
    if (!proc_ || !(position_ > static_cast<float>(reported_) + 1)) return 0;
    reported_ = std::min(end_, static_cast<int32_t>(position_));
    return proc_(reported_, start_, end_, user_);
  }
  void finish() {
    if (proc_) proc_(end_, start_, end_, user_);
  }

 private:
  QX_PROGRESS_PROC proc_;
  int32_t start_, end_;
  void* user_;
  float step_, position_;
  int32_t reported_;
};

}  // namespace
}  // namespace zel::tcm

using namespace zel;
using namespace zel::tcm;

QX_API int16_t qxTcmConvertImg(QX_ZEL_TAG* destination, QX_ZEL_TAG* source, CVTMETHOD methodWord, int16_t matrixSize,
                               QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  // Both records, with blocks, of one size: the row loop below writes
  // source-sized rows into the destination.
  if (!hasBlocks(destination) || !hasBlocks(source)) return QX_TCM_ERR_FAILED;
  if (source->mode == destination->mode) return QX_TCM_ERR_SAME_MODE;
  if (source->mode < QX_MODE_FIRST || source->mode > QX_MODE_LAST || destination->mode < QX_MODE_FIRST ||
      destination->mode > QX_MODE_LAST)
    return QX_TCM_ERR_FAILED;
  if (source->width != destination->width || source->height != destination->height) return QX_TCM_ERR_FAILED;

  int request = static_cast<int16_t>(methodWord & 0xFFFF);
  TCM t;
  t.destination = destination;
  t.source = source;
  t.pattern = static_cast<int16_t>((static_cast<uint32_t>(methodWord) >> 16) & 0xFFFF);
  t.matrixSize = matrixSize == 0 ? 4 : matrixSize == 1 ? 8 : matrixSize;
  t.sourceMode = source->mode;
  t.destinationMode = destination->mode;
  t.sourceWidth = t.destinationWidth = source->width;
  t.sourceHeight = t.destinationHeight = source->height;
  const int16_t sourceAs = source->mode == QX_MODE_GRAY16BIT ? int16_t{QX_MODE_GRAY256} : source->mode;
  const int sb = bitsPerPixel(sourceAs), db = bitsPerPixel(destination->mode);
  t.sourceBits = source->mode == QX_MODE_GRAY16BIT ? 8 : sb > 14 ? 32 : sb;
  t.destinationBits = db > 14 ? 32 : db;
  t.sourceColours = xTcmGetPalette(source, sourceAs);
  t.sourceCount = entriesOf(sourceAs);
  if (source->mode == QX_MODE_GRAY16BIT) t.sourceCount = 256;

  zel::OwnedPalette custom;
  if (destination->mode == QX_MODE_PAL256 && request == 1) {
    custom.reset(qxTcmCreateCustomPalette(source));
    if (custom) {
      installPalette(destination, custom.get());
      request = 2;
    }
  }
  auto takeDestinationPalette = [&] {
    t.destinationColours = xTcmGetPalette(destination, destination->mode);
    t.destinationCount = entriesOf(destination->mode);
    if (destination->mode >= QX_MODE_RGB555 && destination->mode <= QX_MODE_RGB48) t.destinationCount = 0;
    t.sourceStandard = t.sourceCount > 0 && xTcmIsStdPalette(t.sourceColours.data(), t.sourceCount);
    t.destinationStandard = t.destinationCount > 0 && xTcmIsStdPalette(t.destinationColours.data(), t.destinationCount);
  };
  takeDestinationPalette();

  const int effective = xTcmDblCheckCvtMethod(source->mode, destination->mode, request, t.destinationStandard);
  if (effective < 0) return QX_TCM_ERR_FAILED;
  t.method = static_cast<int16_t>(effective);
  if (t.method == 1 && !custom) {
    custom.reset(qxTcmCreateCustomPalette(source));
    if (custom) {
      installPalette(destination, custom.get());
      takeDestinationPalette();
    }
  }
  if (t.destinationBits == 32 && t.sourceBits <= 8 && destination->mode != QX_MODE_RGB48 &&
      destination->mode != QX_MODE_GRAY16BIT)
    t.method = 6;
  try {
    if (!xTcmPrepareMapBuf(t)) return QX_TCM_ERR_FAILED;
    if (t.method == 3 && !xTcmSetDitherFunc(t)) return QX_TCM_ERR_FAILED;
    t.sourceRow.assign(static_cast<size_t>(std::max(source->rowBytes, 4 * source->width)) + 128, 0);
    t.destinationRow.assign(static_cast<size_t>(destination->rowBytes) + 128, 0);
  } catch (const std::bad_alloc&) {
    return QX_TCM_ERR_FAILED;
  }

  ConvertProgress p(progress, start, end, userData, source->height);
  p.begin();
  for (int32_t y = 0; y < source->height; ++y) {
    uint8_t* stored = nullptr;
    bool write = false;
    if (rowAddress(source, y, false, &stored) == QX_OK) {
      write = directRow(t, stored);
      if (!write && readSourceRow(t, y) == QX_OK) write = methodRow(t, y);
    }
    if (write) {
      uint8_t* row = nullptr;
      if (rowAddress(destination, y, true, &row) == QX_OK)
        std::memcpy(row, t.destinationRow.data(), static_cast<size_t>(destination->rowBytes));
    }
    if (int16_t stop = p.row(); stop != 0) return stop;
  }
  p.finish();
  return QX_OK;
}
