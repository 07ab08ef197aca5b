// Red-eye removal: reddish colours lose lightness and saturation, the reddest
// the most.
#include "libs/zelcore/enhance/Frame.h"

using namespace zel::qem;

namespace {

bool queryIsRedEye(uint8_t r, uint8_t g, uint8_t b) {
  // Greys get hue 0 from xUtilRGBToHLS and would otherwise count as red.
  if (r == g && g == b) return false;
  int16_t h, l, s;
  xUtilRGBToHLS(r, g, b, &h, &l, &s);
  return h <= 45 || h >= 315;
}

void removeRedEye(uint8_t* r, uint8_t* g, uint8_t* b) {
  int16_t h, l, s;
  xUtilRGBToHLS(*r, *g, *b, &h, &l, &s);
  // The factor scales both lightness and saturation. For (200, 100, 50) the hue is 20, so 0.5
  // turns L 125 and S 60 into 62 and 30, giving (81, 55, 43).
  float f = 0.25f;
  if ((h >= 31 && h <= 44) || (h >= 315 && h <= 329)) f = 0.75f;
  else if ((h >= 16 && h <= 29) || (h >= 330 && h <= 344)) f = 0.5f;
  xUtilHLSToRGB(h, static_cast<int16_t>(l * f), static_cast<int16_t>(s * f), r, g, b);
}

}  // namespace

// The progress arguments are ignored: the walks get a null callback, so they neither report nor
// stop on request.
int16_t qxQemRemoveRedEyeClr(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_PROGRESS_PROC, int32_t, int32_t,
                             char*) {
  if (!hasBlocks(source)) return QX_QEM_ERR_NO_IMAGE;
  const int16_t mode = source->mode;
  if (mode != QX_MODE_PAL16 && mode != QX_MODE_PAL256 && mode != QX_MODE_RGB && mode != QX_MODE_ARGB)
    return QX_QEM_ERR_BAD_MODE;
  Destination dest(destination, source);
  if (int16_t st = dest.prepare()) return dest.finish(st);
  if (mode == QX_MODE_PAL16 || mode == QX_MODE_PAL256) {
    // Each palette entry is judged once, and all pixels using it follow.
    return dest.finish(palettePath(dest.image(), source, [](uint8_t rgb[3]) {
      if (queryIsRedEye(rgb[0], rgb[1], rgb[2])) removeRedEye(&rgb[0], &rgb[1], &rgb[2]);
    }, nullptr, 0, 0, nullptr));
  }
  // No mask is passed, so the whole image is tested pixel by pixel.
  return dest.finish(linePath(dest.image(), source, nullptr, [](uint8_t* p, const uint8_t*, int32_t w) {
    for (int32_t x = 0; x < w; ++x, p += 4)
      if (queryIsRedEye(p[1], p[2], p[3])) removeRedEye(&p[1], &p[2], &p[3]);
  }, nullptr, 0, 0, nullptr));
}
