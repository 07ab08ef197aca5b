// L*a*b*, YCbCr and CMYK samples into RGB, with libtiff's colour science.
#include "libs/zelcore/tiff/TiffColor.h"

#include <cstring>
#include <vector>

namespace zel::tiff {

namespace {

// The display the L*a*b* conversion renders for: sRGB primaries, gamma 2.4.
const TIFFDisplay display_sRGB = {
    {{3.2410F, -1.5374F, -0.4986F}, {-0.9692F, 1.8760F, 0.0416F}, {0.0556F, -0.2040F, 1.0570F}},
    100.0F, 100.0F, 100.0F,
    255, 255, 255,
    1.0F, 1.0F, 1.0F,
    2.4F, 2.4F, 2.4F,
};

// libtiff's CIE L*a*b* state set up for the file's white point; null when
// that fails.
struct LabState {
  // Backing bytes for `cielab`, which points into this vector, so a LabState must not be copied or
  // its vector resized while the pointer is in use.
  std::vector<uint8_t> memory;
  TIFFCIELabToRGB* cielab = nullptr;
};

bool initLab(TIFF* tif, LabState& state) {
  float* whitePoint = nullptr;
  // The chromaticity y is the divisor below, so a white point with y = 0 is refused here.
  if (!TIFFGetFieldDefaulted(tif, TIFFTAG_WHITEPOINT, &whitePoint) || !whitePoint || whitePoint[1] == 0.0F) return false;
  float refWhite[3];
  // Chromaticities x, y become XYZ with Y fixed at 100: X = x / y * 100, Z = (1 - x - y) / y *
  // 100. For x = 0.3457, y = 0.3585 that gives X = 96.43 and Z = 82.51.
  refWhite[1] = 100.0F;
  refWhite[0] = whitePoint[0] / whitePoint[1] * refWhite[1];
  refWhite[2] = (1.0F - whitePoint[0] - whitePoint[1]) / whitePoint[1] * refWhite[1];
  state.memory.assign(sizeof(TIFFCIELabToRGB), 0);
  state.cielab = reinterpret_cast<TIFFCIELabToRGB*>(state.memory.data());
  if (TIFFCIELabToRGBInit(state.cielab, &display_sRGB, refWhite) < 0) {
    state.cielab = nullptr;
    return false;
  }
  return true;
}

// Goes through XYZ as libtiff does. The results are clipped to the display's maximum of 255, so
// callers can narrow them to a byte without loss.
void labPixel(TIFFCIELabToRGB* cielab, uint8_t L, int8_t a, int8_t b, uint32_t* r, uint32_t* g, uint32_t* bl) {
  float X, Y, Z;
  TIFFCIELabToXYZ(cielab, L, a, b, &X, &Y, &Z);
  TIFFXYZToRGB(cielab, X, Y, Z, r, g, bl);
}

// Copies the sample instead of casting the pointer, since it may sit at an odd address. The shift
// works on the value, so 0xABCD gives 0xAB on either byte order.
uint8_t hiByte(const unsigned char* sample) {
  uint16_t v;
  std::memcpy(&v, sample, 2);
  return static_cast<uint8_t>(v >> 8);
}

}  // namespace

int Tif24bitCIELab2RGB(TIFF* tif, unsigned char* buf, unsigned long count) {
  LabState state;
  if (!initLab(tif, state)) return 0;
  for (unsigned long i = 0; i < count; ++i) {
    unsigned char* p = buf + 3 * i;
    uint32_t r, g, b;
    // a and b are signed: the byte 240 has to arrive as -16, hence the casts. The three bytes are
    // read before any is overwritten, which makes the in-place conversion work.
    labPixel(state.cielab, p[0], static_cast<int8_t>(p[1]), static_cast<int8_t>(p[2]), &r, &g, &b);
    p[0] = static_cast<uint8_t>(r);
    p[1] = static_cast<uint8_t>(g);
    p[2] = static_cast<uint8_t>(b);
  }
  return 1;
}

int Tif48bitCIELab2RGB(TIFF* tif, unsigned char* buf, unsigned long count) {
  LabState state;
  if (!initLab(tif, state)) return 0;
  for (unsigned long i = 0; i < count; ++i) {
    unsigned char* p = buf + 6 * i;
    uint32_t r, g, b;
    labPixel(state.cielab, hiByte(p), static_cast<int8_t>(hiByte(p + 2)), static_cast<int8_t>(hiByte(p + 4)), &r, &g, &b);
    // Equal bytes make the sample independent of byte order: 200 becomes 0xC8C8, which is 200 *
    // 257 and so spans the full 16-bit range.
    p[0] = p[1] = static_cast<uint8_t>(r);
    p[2] = p[3] = static_cast<uint8_t>(g);
    p[4] = p[5] = static_cast<uint8_t>(b);
  }
  return 1;
}

void xPutYCbCr(TIFFYCbCrToRGB* ycbcr, int h, int v, const unsigned char* src, uint64_t srcSize, uint8_t* dst,
               uint32_t width, uint32_t height) {
  // A unit holds h * v luma bytes, then one Cb and one Cr: 6 bytes for 2x2, 18 for 4x4. Both h and
  // v must be at least 1 or the loops below would not advance.
  const uint64_t unit = static_cast<uint64_t>(h) * v + 2;
  uint64_t at = 0;
  for (uint32_t y0 = 0; y0 < height; y0 += static_cast<uint32_t>(v)) {
    for (uint32_t x0 = 0; x0 < width; x0 += static_cast<uint32_t>(h)) {
      if (at + unit > srcSize) return;  // a short block converts what it holds
      const unsigned char* u = src + at;
      const int32_t cb = u[h * v], cr = u[h * v + 1];
      for (int j = 0; j < v; ++j) {
        for (int i = 0; i < h; ++i) {
          const uint32_t x = x0 + static_cast<uint32_t>(i), y = y0 + static_cast<uint32_t>(j);
          // Units at the right and bottom edges cover pixels outside the image. With width 5 and h
          // = 2 the third unit spans columns 4 and 5, and column 5 is dropped.
          if (x >= width || y >= height) continue;
          uint32_t r, g, b;
          TIFFYCbCrtoRGB(ycbcr, u[j * h + i], cb, cr, &r, &g, &b);
          uint8_t* p = dst + (static_cast<uint64_t>(y) * width + x) * 4;
          p[0] = 255;
          p[1] = static_cast<uint8_t>(r);
          p[2] = static_cast<uint8_t>(g);
          p[3] = static_cast<uint8_t>(b);
        }
      }
      at += unit;
    }
  }
}

int TifYCbCr2RGB(TIFF* tif, const unsigned char* src, uint64_t srcSize, uint8_t* dst, uint32_t width, uint32_t height) {
  float* coefficients = nullptr;
  float* refBlackWhite = nullptr;
  if (!TIFFGetFieldDefaulted(tif, TIFFTAG_YCBCRCOEFFICIENTS, &coefficients) ||
      !TIFFGetFieldDefaulted(tif, TIFFTAG_REFERENCEBLACKWHITE, &refBlackWhite) || !coefficients || !refBlackWhite)
    return 0;
  // libtiff's table: the state followed by its clamping and conversion tables.
  const size_t size = sizeof(TIFFYCbCrToRGB) + 4 * 256 * sizeof(TIFFRGBValue) + 2 * 256 * sizeof(int) +
                      3 * 256 * sizeof(int32_t) + 64;
  // Allocated as 64-bit words, rounded up, so that the structure and the pointers in it are
  // aligned.
  std::vector<uint64_t> memory((size + 7) / 8, 0);
  auto* ycbcr = reinterpret_cast<TIFFYCbCrToRGB*>(memory.data());
  if (TIFFYCbCrToRGBInit(ycbcr, coefficients, refBlackWhite) < 0) return 0;
  uint16_t h = 2, v = 2;
  TIFFGetFieldDefaulted(tif, TIFFTAG_YCBCRSUBSAMPLING, &h, &v);
  // Besides choosing the supported shapes, this keeps zero steps from the file out of xPutYCbCr.
  const bool allowed = (h == 1 && v == 1) || (h == 2 && (v == 1 || v == 2)) || (h == 4 && (v == 1 || v == 2 || v == 4));
  if (allowed) xPutYCbCr(ycbcr, h, v, src, srcSize, dst, width, height);
  return 1;
}

int xCvtCMYK32ToARGB(const unsigned char* src, unsigned char* dst, unsigned long count, int stride) {
  for (unsigned long i = 0; i < count; ++i) {
    const unsigned char* s = src + i * static_cast<unsigned long>(stride);
    unsigned char* d = dst + 4 * i;
    // What the black ink lets through scales each colour. With C = 55 and K = 55, red is 200 * 200
    // / 255 = 156 after integer division.
    const unsigned k = 255u - s[3];
    d[1] = static_cast<uint8_t>((255u - s[0]) * k / 255u);
    d[2] = static_cast<uint8_t>((255u - s[1]) * k / 255u);
    d[3] = static_cast<uint8_t>((255u - s[2]) * k / 255u);
  }
  return 1;
}

int xCvtCMYK64ToRGB48(const unsigned char* src, unsigned char* dst, unsigned long count, int stride) {
  for (unsigned long i = 0; i < count; ++i) {
    // `stride` counts samples, so it is doubled for bytes; a stride above 4 steps over extra
    // samples after K.
    const unsigned char* s = src + i * static_cast<unsigned long>(stride) * 2;
    unsigned char* d = dst + 6 * i;
    const unsigned k = 255u - hiByte(s + 6);
    for (int c = 0; c < 3; ++c) d[2 * c] = d[2 * c + 1] = static_cast<uint8_t>((255u - hiByte(s + 2 * c)) * k / 255u);
  }
  return 1;
}

}  // namespace zel::tiff
