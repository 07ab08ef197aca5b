// Contrast and brightness, caller-supplied tone maps and the levels curve:
// three per-channel maps applied through the enhancement frame.
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/enhance/Frame.h"

#include <algorithm>
#include <cmath>

using namespace zel::qem;

// values[0] to values[2] are the channels' contrasts and values[3] to values[5] their
// brightnesses, each expected within -100 to 100. Contrast is applied first and its result is
// looked up in the brightness table.
void xxReCalculateMap_CB(const int16_t* values, uint8_t* map) {
  for (int c = 0; c < 3; ++c) {
    const int32_t contrast = values[c];
    const int32_t brightness = values[c + 3];
    uint8_t bright[256];
    for (int i = 0; i < 256; ++i) bright[i] = static_cast<uint8_t>(std::clamp(i + brightness, 0, 255));
    int32_t m[256];
    if (contrast > 0) {
      // Contrast 50 gives k 63.75: inputs up to 63 become 0, those from 192 up become 255, and the
      // slope between is 255 / 127.5 = 2. Input 100 gives 72, and a brightness of 10 makes it 82.
      const float k = static_cast<float>(contrast * 1.275);
      const int32_t kk = static_cast<int32_t>(k);
      for (int i = 0; i <= kk && i < 256; ++i) {
        m[i] = 0;
        m[255 - i] = 255;
      }
      // At 100 the loop above has filled all 256 entries, and the slope would divide by 255 - 2 *
      // 127.5 = 0.
      if (contrast <= 99) {
        const float s = 255.0f / (255.0f - k - k);
        for (int i = kk + 1; i < 255 - kk; ++i) m[i] = static_cast<int32_t>((static_cast<float>(i) - k) * s);
      }
    } else {
      // Zero or negative contrast squeezes the range towards the middle: -50 maps 0 to 63 and 255
      // to 191, -100 makes every entry 127, and 0 changes nothing.
      const float k = static_cast<float>(contrast * -1.275);
      const float s = (255.0f - k - k) / 255.0f;
      for (int i = 0; i < 256; ++i) m[i] = static_cast<int32_t>(static_cast<float>(i) * s + k);
    }
    for (int i = 0; i < 256; ++i) map[c * 256 + i] = bright[std::clamp(m[i], 0, 255)];
  }
}

namespace {

// Fills one plane: flat at outLow below inLow, flat at outHigh above inHigh, and a gamma curve
// between.
void densityCurve(uint8_t* m, int32_t inLow, int32_t inHigh, int32_t outLow, int32_t outHigh, float gamma) {
  // Levels outside the 256-entry plane are clamped into it.
  inLow = std::clamp(inLow, 0, 255);
  inHigh = std::clamp(inHigh, 0, 255);
  outLow = std::clamp(outLow, 0, 255);
  outHigh = std::clamp(outHigh, 0, 255);
  for (int i = 0; i < inLow; ++i) m[i] = static_cast<uint8_t>(outLow);
  for (int i = inHigh + 1; i <= 255; ++i) m[i] = static_cast<uint8_t>(outHigh);
  // Counting both end levels makes the full ranges with gamma 1 an exact identity, since i / 256 *
  // 256 = i. With gamma 2, input 128 gives 0.25 * 256 = 64.
  int16_t n = static_cast<int16_t>(outHigh - outLow + 1);
  if (n < 0) n = 1;
  int32_t span = inHigh - inLow + 1;
  if (span < 0) span = 1;
  // With inHigh below inLow this loop does not run, so `span` is at least 1 wherever it divides.
  for (int i = inLow; i <= inHigh; ++i) {
    float q = static_cast<float>(i - inLow) / static_cast<float>(span);
    double v = n * std::pow(static_cast<double>(q), static_cast<double>(gamma)) + outLow;
    if (!(v >= 0)) v = 0;  // also a gamma that makes no number
    // The extra level can push a result past the plane: gamma 0 with full output levels gives 256,
    // cut to 255.
    m[i] = static_cast<uint8_t>(std::min(255.0, std::trunc(v)));
  }
}

}  // namespace

// Entry 0 of each array holds the levels common to all channels and entries 1 to 3 those of red,
// green and blue, so the arrays need four entries when `perChannel` is nonzero.
void xReCalculateMap_Density(uint8_t* map, const int16_t* inBlack, const int16_t* inWhite, const uint16_t* outBlack,
                             const uint16_t* outWhite, const float* gamma, int16_t perChannel) {
  if (perChannel == 0) {
    densityCurve(map, inBlack[0], inWhite[0], outBlack[0], outWhite[0], gamma[0]);
    for (int i = 0; i < 256; ++i) map[256 + i] = map[512 + i] = map[i];
    return;
  }
  for (int c = 0; c < 3; ++c)
    densityCurve(map + c * 256, inBlack[c + 1], inWhite[c + 1], outBlack[c + 1], outWhite[c + 1], gamma[c + 1]);
}

namespace {

bool toneMode(int16_t mode) {
  return mode == QX_MODE_GRAY16LEVEL || mode == QX_MODE_PAL16 || mode == QX_MODE_GRAY256 ||
         mode == QX_MODE_PAL256 || mode == QX_MODE_RGB || mode == QX_MODE_ARGB;
}

// Shared tail of the three calls below. Both a failed prepare() and a stopped walk pass through
// finish(), so a record made here does not outlive a failure.
int16_t runMap(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, const Map& map, QX_ZEL_TAG* mask,
               QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  Destination dest(destination, source);
  if (int16_t st = dest.prepare()) return dest.finish(st);
  return dest.finish(applyMap(dest.image(), source, map, mask, progress, start, end, userData));
}

}  // namespace

int16_t qxQemCBEnhancement(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, int16_t* values, QX_ZEL_TAG* mask,
                           QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  if (!source) return QX_QEM_ERR_NO_IMAGE;
  uint16_t bits = 0;
  if (int16_t st = qxZelGetBitCountByType(source->mode, &bits)) return st;
  if (!values) return QX_QEM_ERR_NO_PARAMS;
  if (!hasBlocks(source)) return QX_QEM_ERR_NO_IMAGE;
  // Comes after the source tests because checkMask reads the source's size.
  if (int16_t st = checkMask(source, mask)) return st;
  if (source->mode == QX_MODE_BILEVEL || source->mode == QX_MODE_RGB555 || source->mode == QX_MODE_RGB565)
    return QX_QEM_ERR_BAD_MODE;
  // Clamped in the caller's own array. The map relies on the range: a contrast of -200 would make
  // the slope negative and turn the ramp upside down.
  for (int i = 0; i < 6; ++i) values[i] = std::clamp<int16_t>(values[i], -100, 100);
  Map map;
  xxReCalculateMap_CB(values, map.data());
  return runMap(destination, source, map, mask, progress, start, end, userData);
}

int16_t qxQemTone(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, uint8_t* map, QX_ZEL_TAG* mask,
                  QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  if (!map) return QX_QEM_ERR_NO_TABLE;
  if (!hasBlocks(source)) return QX_QEM_ERR_NO_IMAGE;
  if (!toneMode(source->mode)) return QX_QEM_ERR_BAD_MODE;
  if (int16_t st = checkMask(source, mask)) return st;
  Map copy;
  // `map` must hold 768 bytes: the red, green and blue planes in turn. Grey images use only the
  // first.
  std::copy(map, map + 768, copy.begin());
  return runMap(destination, source, copy, mask, progress, start, end, userData);
}

int16_t qxQemDensity(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t* inBlack,
                     int16_t* /*reserved*/, int16_t* inWhite, uint16_t* outBlack, uint16_t* outWhite, float* gamma,
                     int16_t perChannel, QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  if (!hasBlocks(source)) return QX_QEM_ERR_NO_IMAGE;
  if (!toneMode(source->mode)) return QX_QEM_ERR_BAD_MODE;
  if (int16_t st = checkMask(source, mask)) return st;
  if (!inBlack || !inWhite || !outBlack || !outWhite || !gamma) return QX_QEM_ERR_NO_TABLE;
  Map map;
  xReCalculateMap_Density(map.data(), inBlack, inWhite, outBlack, outWhite, gamma, perChannel);
  return runMap(destination, source, map, mask, progress, start, end, userData);
}
