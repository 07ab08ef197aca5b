// Opcode sizing over the buffered reader and over picture handles, the
// palette-mode rule and the row helpers of the PICT reader.

#include "libs/zelcore/pict/Pict.h"
#include "platform/quickdraw/QuickDraw.h"

#include <algorithm>

namespace zel::pict {

namespace {

int64_t walkPositionOf(const QX_FASTFIO_REF_TAG* f) {
  return int64_t{f->blockIndex} * kFastFioBufferSize + f->blockOffset;
}

}  // namespace

bool xProcessOpcode(QX_FASTFIO_REF_TAG* file, uint16_t opcode, int32_t* size) {
  if (!file) return false;
  const int64_t at = walkPositionOf(file);
  uint8_t peek[4] = {};
  int32_t n = 4;
  qxFastFioRead(file, &n, peek);
  const auto avail = static_cast<size_t>(std::clamp<int64_t>(file->fileLength - at, 0, 4));
  const int64_t length = qd::opcodeDataSize(opcode, std::span<const uint8_t>(peek, avail));
  if (length == -1) {
    qxFastFioSetFPos(file, 1, static_cast<int32_t>(at));
    return false;
  }
  // A length field cut off by the end of the file ends the walk there.
  const int64_t next = length < 0 ? file->fileLength : std::min<int64_t>(at + length, file->fileLength);
  qxFastFioSetFPos(file, 1, static_cast<int32_t>(next));
  if (size) *size = static_cast<int32_t>(std::min<int64_t>(length < 0 ? 0 : length, INT32_MAX));
  return true;
}

bool xPixHProcessOpcode(const uint8_t** position, const uint8_t* end, uint16_t opcode, int32_t* size) {
  if (!position || !*position || *position > end) return false;
  const auto avail = static_cast<size_t>(end - *position);
  const int64_t length = qd::opcodeDataSize(opcode, std::span<const uint8_t>(*position, avail));
  if (length == -1) return false;
  // Data that would run past the handle ends the walk at its end.
  *position = length < 0 || static_cast<uint64_t>(length) > avail ? end : *position + length;
  if (size) *size = static_cast<int32_t>(std::clamp<int64_t>(length, 0, INT32_MAX));
  return true;
}

int16_t xGetImageModeByPalette(const QX_PALETTE_TAG* palette, int16_t* mode) {
  if (!palette || palette->count == 0 || !palette->colors) return QX_FILE_ERR_BAD_DEPTH;
  bool grey = true;
  for (int i = 0; i < palette->count && i < 256; ++i) {
    const uint8_t* c = palette->colors + 3 * i;
    if (c[0] != c[1] || c[1] != c[2]) grey = false;
  }
  switch (palette->count) {
    case 2: *mode = 1; return QX_OK;
    case 4:
    case 16: *mode = grey ? 2 : 3; return QX_OK;
    case 256: *mode = grey ? 4 : 5; return QX_OK;
    default: return 4005;
  }
}

void xCopyLine2To8(const uint8_t* s, uint8_t* d, int32_t width) {
  for (int32_t x = 0; x < width; ++x) d[x] = (s[x / 4] >> (6 - 2 * (x % 4))) & 3;
}

void xCopyLine4To8(const uint8_t* s, uint8_t* d, int32_t width) {
  for (int32_t x = 0; x < width; ++x) d[x] = (x & 1) ? s[x / 2] & 0x0F : s[x / 2] >> 4;
}

void xCopyLine16To32(const uint8_t* s, uint8_t* d, int32_t width) {
  // Walk backwards so that the call may work in place.
  for (int32_t x = width - 1; x >= 0; --x) {
    const unsigned v = s[2 * x] << 8 | s[2 * x + 1];
    uint8_t* p = d + 4 * x;
    p[3] = static_cast<uint8_t>((v & 31) << 3);
    p[2] = static_cast<uint8_t>(((v >> 5) & 31) << 3);
    p[1] = static_cast<uint8_t>(((v >> 10) & 31) << 3);
    p[0] = 0;
  }
}

}  // namespace zel::pict
