// Palette records and the standard palettes of the image modes.
#include "libs/zelcore/QxZel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Creates, fills, copies and frees palette records. Every record made here has a colour array of
// 256 zeroed entries whatever its count, so filling can rely on that size. Standard palettes are
// computed entry by entry from the mode number. A created record belongs to the caller, who hands
// it back to the release function.
constexpr int kMaxEntries = 256;

// The 16-colour table (entries 0 to 15 of modes 3 and 5).
constexpr uint8_t gPalEntryStd[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x80}, {0x00, 0x80, 0x00}, {0x00, 0x80, 0x80},
    {0x80, 0x00, 0x00}, {0x80, 0x00, 0x80}, {0x80, 0x80, 0x00}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0x00, 0x00, 0xFF}, {0x00, 0xFF, 0x00}, {0x00, 0xFF, 0xFF},
    {0xFF, 0x00, 0x00}, {0xFF, 0x00, 0xFF}, {0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF}};

// Levels of the mode-5 colour cube: 0, then 50 rising by 51.
constexpr uint8_t kCubeLevels[6] = {0, 50, 101, 152, 203, 254};

// A palette record whose colour array always has room for 256 entries.
QX_PALETTE_TAG* newPalette(int16_t count) {
  auto* p = static_cast<QX_PALETTE_TAG*>(std::calloc(1, sizeof(QX_PALETTE_TAG)));
  if (!p) return nullptr;
  p->colors = static_cast<uint8_t*>(std::calloc(kMaxEntries, 3));
  if (!p->colors) {
    std::free(p);
    return nullptr;
  }
  p->count = count;
  return p;
}

void setEntry(uint8_t* colors, int i, uint8_t r, uint8_t g, uint8_t b) {
  colors[3 * i] = r;
  colors[3 * i + 1] = g;
  colors[3 * i + 2] = b;
}

// The standard entry i of a palette mode.
void standardEntry(int16_t mode, int i, uint8_t rgb[3]) {
  auto gray = [&](int v) { rgb[0] = rgb[1] = rgb[2] = static_cast<uint8_t>(v); };
  auto table = [&](int k) { std::memcpy(rgb, gPalEntryStd[k], 3); };
  switch (mode) {
    case 1: gray(i ? 255 : 0); break;
    // Sixteen steps of 17 cover the full range, since 15 * 17 = 255.
    case 2: gray(17 * i); break;
    case 3: table(i); break;
    case 4:
    case 11: gray(i); break;
    case 5:
      if (i < 16) {
        table(i);
      } else if (i < 232) {
        // The offset is read as three base-6 digits: entry 110 gives 94 = 2 * 36 + 3 * 6 + 4,
        // hence levels 101, 152 and 203.
        int c = i - 16;
        rgb[0] = kCubeLevels[c / 36];
        rgb[1] = kCubeLevels[c / 6 % 6];
        rgb[2] = kCubeLevels[c % 6];
      } else if (i < 255) {
        // Entries 232 to 254 form a gray ramp from 0 to 242; entry 255 is set to white separately.
        gray(11 * (i - 232));
      } else {
        gray(255);
      }
      break;
  }
}

// A result of 0 marks a mode without a standard palette, which qxZelInitPal reports as an error.
int standardSize(int16_t mode) {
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

}  // namespace

QX_API int16_t qxZelCreatePal(QX_PALETTE_TAG** out) {
  if (!out) return QX_ZEL_ERR_NULL_ARG;
  QX_PALETTE_TAG* p = newPalette(kMaxEntries);
  if (!p) return QX_ZEL_ERR_NO_MEMORY;
  *out = p;
  return QX_OK;
}

QX_API int16_t qxZelInitPal(int16_t mode, QX_PALETTE_TAG* palette) {
  if (!palette || !palette->colors) return QX_ZEL_ERR_NULL_ARG;
  // The caller sets the count; the array holds at most 256 entries.
  const int count = std::clamp<int>(palette->count, 0, kMaxEntries);
  // Clearing comes before the mode check, so an unknown mode leaves the palette black as well as
  // returning an error. Entries beyond the standard size also stay black.
  std::memset(palette->colors, 0, static_cast<std::size_t>(count) * 3);
  const int size = standardSize(mode);
  if (!size) return QX_ZEL_ERR_BAD_MODE;
  for (int i = 0; i < std::min(size, count); ++i) {
    uint8_t rgb[3] = {0, 0, 0};
    standardEntry(mode, i, rgb);
    setEntry(palette->colors, i, rgb[0], rgb[1], rgb[2]);
  }
  return QX_OK;
}

QX_API int16_t qxZelCreateStdPal(int16_t mode, QX_PALETTE_TAG** out) {
  // These modes are answered before the output pointer is checked, and that pointer is left
  // untouched.
  if (mode >= 6 && mode <= 10) return QX_ZEL_ERR_EMPTY;
  if (!out) return QX_ZEL_ERR_NULL_ARG;
  QX_PALETTE_TAG* p = newPalette(kMaxEntries);
  if (!p) return QX_ZEL_ERR_NO_MEMORY;
  p->count = mode == 1 ? 2 : (mode == 2 || mode == 3) ? 16 : 256;
  // Modes outside the known ones, such as 0 or 12, fail here; the new record is then released and
  // not handed out.
  if (int16_t st = qxZelInitPal(mode, p)) {
    qxZelReleasePal(p);
    return st;
  }
  *out = p;
  return QX_OK;
}

QX_API int16_t qxZelGeneralPal(int16_t mode, QX_PALETTE_TAG* source, QX_PALETTE_TAG** out) {
  if (mode < 1 || mode > 11 || (mode >= 6 && mode <= 9)) return QX_ZEL_ERR_BAD_MODE;
  if (!source || !source->colors || !out) return QX_ZEL_ERR_NULL_ARG;
  // Mode 1 keeps two entries. The other accepted modes get 256, with black after the last one
  // copied from a shorter source.
  const int16_t count = mode == 1 ? 2 : kMaxEntries;
  QX_PALETTE_TAG* p = newPalette(count);
  if (!p) return QX_ZEL_ERR_NO_MEMORY;
  const int copied = std::min<int>(std::clamp<int>(source->count, 0, kMaxEntries), count);
  std::memcpy(p->colors, source->colors, static_cast<std::size_t>(copied) * 3);
  *out = p;
  return QX_OK;
}

QX_API int16_t qxZelReleasePal(QX_PALETTE_TAG* palette) {
  if (!palette) return QX_OK;
  // The record holds the only pointer to the colours, so they are freed first. Both blocks must
  // come from the C allocator.
  std::free(palette->colors);
  std::free(palette);
  return QX_OK;
}
