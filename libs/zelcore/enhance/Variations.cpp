// Variations (per-channel highlight, shadow and midtone levels with a common
// brightness, contrast and saturation) and exact colour replacement.
#include "libs/zelcore/enhance/Frame.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zel::qem;

namespace {

bool rgbMode(int16_t mode) { return mode == QX_MODE_RGB || mode == QX_MODE_ARGB; }

int16_t checkRgbCall(QX_ZEL_TAG* source, QX_ZEL_TAG* mask) {
  if (!hasBlocks(source)) return QX_QEM_ERR_NO_IMAGE;
  if (int16_t st = checkMask(source, mask)) return st;
  if (!rgbMode(source->mode)) return QX_QEM_ERR_BAD_MODE;
  return 0;
}

// A level in percent as a level in 0..255 steps (100 gives 254).
int32_t levelSteps(int32_t percent) { return static_cast<int32_t>(percent * 2.55); }

// Any finite or infinite double kept to its low eight bits.
uint8_t lowByte(double v) {
  if (std::isnan(v)) return 0;
  v = std::clamp(v, -2147483648.0, 2147483647.0);
  return static_cast<uint8_t>(static_cast<int64_t>(v) & 0xFF);
}

}  // namespace

// One channel's plane from its highlight, shadow and midtone percentages and
// the common brightness and contrast.
void xReCalculateMap(uint8_t* plane, int32_t highlight, int32_t shadow, int32_t midtone, int32_t brightness,
                     int32_t contrast) {
  const int32_t a = levelSteps(highlight), b = levelSteps(shadow), g = levelSteps(midtone);
  const int32_t d = levelSteps(brightness);
  // Brightness after contrast, as the contrast-and-brightness planes do it.
  const int16_t cb[6] = {static_cast<int16_t>(std::clamp(contrast, -32768, 32767)), 0, 0,
                         static_cast<int16_t>(std::clamp(d, -32768, 32767)), 0, 0};
  uint8_t contrastMap[768];
  xxReCalculateMap_CB(cb, contrastMap);
  const float gamma = g >= 0 ? 1.0f / (1.0f + static_cast<float>(g) / 37.0f)
                             : 1.0f / (1.0f + static_cast<float>(g) / 284.0f);
  uint8_t curve[256];
  for (int i = 0; i < 256; ++i) curve[i] = static_cast<uint8_t>(i);
  int32_t inSpan = 256, outSpan = 256, first = 0, offset = 0;
  if (a > 0) {
    for (int i = std::max(0, 256 - a); i < 256; ++i) curve[i] = 255;
    inSpan = 256 - a;
  } else {
    outSpan = 256 + a;
  }
  if (b < 0) {
    for (int i = 0; i < std::min(256, -b); ++i) curve[i] = 0;
    inSpan -= -b;
    first = -b;
  } else {
    outSpan -= b;
    offset = b;
  }
  for (int32_t i = 0; i < inSpan; ++i) {
    if (first + i < 0 || first + i > 255) break;
    const float q = static_cast<float>(i) / static_cast<float>(inSpan);
    const double v = std::trunc(std::pow(static_cast<double>(q), static_cast<double>(gamma)) * outSpan) + offset;
    curve[first + i] = lowByte(v);
  }
  for (int i = 0; i < 256; ++i) plane[i] = contrastMap[curve[i]];
}

int16_t qxQemVariations(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t* levels,
                        int16_t brightness, int16_t contrast, int16_t saturation, QX_PROGRESS_PROC progress,
                        int32_t start, int32_t end, char* userData) {
  if (int16_t st = checkRgbCall(source, mask)) return st;
  if (!levels) return QX_QEM_ERR_NO_TABLE;
  for (int i = 0; i < 9; ++i) levels[i] = std::min<int16_t>(levels[i], 100);
  Map map;
  for (int c = 0; c < 3; ++c)
    xReCalculateMap(map.data() + c * 256, levels[c], levels[c + 3], levels[c + 6], brightness, contrast);

  int16_t zeros[7] = {0, 0, 0, 0, 0, 0, 0};
  int16_t sat[7] = {saturation, 0, 0, 0, 0, 0, 0};
  HSL_ENHANCE e{zeros, sat, zeros, nullptr};
  std::vector<uint8_t> table;
  try {
    table.resize(kColourTableBytes);
    e.colorTable = table.data();
    xxTableColorTintHSL(&e, table.data());
  } catch (const std::bad_alloc&) {
    e.colorTable = nullptr;  // each colour is then changed directly
  }
  const uint8_t* r = map.data();
  const uint8_t* g = r + 256;
  const uint8_t* b = r + 512;
  Destination dest(destination, source);
  if (int16_t st = dest.prepare()) return dest.finish(st);
  return dest.finish(linePath(dest.image(), source, mask, [&](uint8_t* p, const uint8_t* m, int32_t w) {
    for (int32_t x = 0; x < w; ++x, p += 4) {
      if (m[x]) continue;
      if (e.colorTable) xxxHSLFindeValueFromMap(e.colorTable, &p[1], &p[2], &p[3]);
      else xHSLEPartialPixSatEnhance8(&e, &p[1], &p[2], &p[3]);
      p[1] = r[p[1]];
      p[2] = g[p[2]];
      p[3] = b[p[3]];
    }
  }, progress, start, end, userData));
}

int16_t qxQemReplaceColor(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, uint16_t findRed,
                          uint16_t findGreen, uint16_t findBlue, uint16_t newRed, uint16_t newGreen, uint16_t newBlue,
                          int32_t* count, QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  if (int16_t st = checkRgbCall(source, mask)) return st;
  if (count) *count = 0;
  int32_t replaced = 0;
  Destination dest(destination, source);
  if (int16_t st = dest.prepare()) return dest.finish(st);
  int16_t st = linePath(dest.image(), source, mask, [&](uint8_t* p, const uint8_t* m, int32_t w) {
    for (int32_t x = 0; x < w; ++x, p += 4) {
      if (m[x] || p[1] != findRed || p[2] != findGreen || p[3] != findBlue) continue;
      p[1] = static_cast<uint8_t>(newRed);
      p[2] = static_cast<uint8_t>(newGreen);
      p[3] = static_cast<uint8_t>(newBlue);
      ++replaced;
    }
  }, progress, start, end, userData);
  if (count) *count = replaced;
  return dest.finish(st);
}

int16_t qxQemReplaceColorForLayer(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                                  QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  if (int16_t st = checkRgbCall(source, mask)) return st;
  Destination dest(destination, source);
  if (int16_t st = dest.prepare()) return dest.finish(st);
  return dest.finish(linePath(dest.image(), source, mask, [](uint8_t* p, const uint8_t* m, int32_t w) {
    for (int32_t x = 0; x < w; ++x, p += 4) {
      if (m[x]) continue;
      const uint8_t v = (p[1] == 255 && p[2] == 255 && p[3] == 255) ? 0 : 255;
      p[1] = p[2] = p[3] = v;
    }
  }, progress, start, end, userData));
}
