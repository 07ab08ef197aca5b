// The enhancement calls' common frame: destination reuse or creation, the
// linked mask copy, the block-ordered line walk, the palette walk and the
// integer HLS colour model.
#pragma once

#include "libs/zelcore/QxQem.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace zel::qem {

using Map = std::array<uint8_t, 768>;  // red, green, blue planes

bool hasBlocks(const QX_ZEL_TAG* image);
// 0, or 5005 when the mask is not a mode-4 record of the source's size.
int16_t checkMask(const QX_ZEL_TAG* source, const QX_ZEL_TAG* mask);

// The destination record the call writes. `out` null: the source itself.
class Destination {
 public:
  Destination(QX_ZEL_TAG** out, QX_ZEL_TAG* source) : out_(out), source_(source) {}
  // Reuses or makes the record and copies the source's linked mask.
  int16_t prepare();
  QX_ZEL_TAG* image() const { return out_ ? *out_ : source_; }
  // A failed call releases the record it made.
  int16_t finish(int16_t status);

 private:
  QX_ZEL_TAG** out_;
  QX_ZEL_TAG* source_;
  bool created_ = false;
};

// Applied to one stored row; `mask` holds a byte per pixel (0 = change it).
using RowOp = std::function<void(uint8_t* row, const uint8_t* mask, int32_t width)>;
// Rows in block order, resident blocks first; writes into `dest` (or back
// into the source when dest is the source).
int16_t linePath(QX_ZEL_TAG* dest, QX_ZEL_TAG* source, const QX_ZEL_TAG* mask, const RowOp& op,
                 QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
// Rows copied unchanged; palette entries (r, g, b) changed by `op`.
using ColourOp = std::function<void(uint8_t rgb[3])>;
int16_t palettePath(QX_ZEL_TAG* dest, QX_ZEL_TAG* source, const ColourOp& op, QX_PROGRESS_PROC progress,
                    int32_t start, int32_t end, char* userData);
// The usual per-channel map walk for modes 2, 3, 4, 5, 8, 9, 10, 11.
int16_t applyMap(QX_ZEL_TAG* dest, QX_ZEL_TAG* source, const Map& map, const QX_ZEL_TAG* mask,
                 QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);

bool isPaletteMode(int16_t mode);

}  // namespace zel::qem

// Integer HLS: H 0..360, L 0..255, S 0..100.
void xUtilRGBToHLS(uint8_t r, uint8_t g, uint8_t b, int16_t* h, int16_t* l, int16_t* s);
void xUtilHLSToRGB(int16_t h, int16_t l, int16_t s, uint8_t* r, uint8_t* g, uint8_t* b);
int16_t xxUtilFoleyVanDam8(int32_t m1, int32_t m2, int32_t hue);
// Contrast and brightness planes from six clamped values.
void xxReCalculateMap_CB(const int16_t* values, uint8_t* map);
// Levels planes; levels outside 0..255 are clamped.
void xReCalculateMap_Density(uint8_t* map, const int16_t* inBlack, const int16_t* inWhite, const uint16_t* outBlack,
                             const uint16_t* outWhite, const float* gamma, int16_t perChannel);

// Blur workers: the kernel (room for 256 weights; answers the tap count),
// the blur of the whole image and the sharpening.
int xGetGaussianFilterMatrix(int* kernel, double radius);
int16_t xGaussianBlur(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, double radius, tagRECT* area,
                      QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData);
int16_t xUnsharpMask(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t amount,
                     int16_t radiusTenths, int16_t threshold, QX_PROGRESS_PROC progress, int32_t start, int32_t end,
                     char* userData);

// Red, green and blue shares (summing to 1) of an HSI colour: hue in degrees
// 0..360 picks the sector, `h` is the same hue in radians as the callers
// compute it, `s` the saturation 0..1.
void xHsiShares(int32_t hueDegrees, double h, double s, double* r, double* g, double* b);

// The colour table of the range-wise hue, saturation and lightness change
// (16 x 16 x 16 grid colours, 12,288 bytes) and its trilinear lookup.
constexpr size_t kColourTableBytes = 16 * 16 * 16 * 3;
void xxTableColorTintHSL(const HSL_ENHANCE* values, uint8_t* table);
void xxxHSLFindeValueFromMap(const uint8_t* table, uint8_t* r, uint8_t* g, uint8_t* b);
// The same change applied directly to one colour.
void xHSLEPartialPixSatEnhance8(const HSL_ENHANCE* values, uint8_t* r, uint8_t* g, uint8_t* b);
// Tint tables: the interleaved 768-byte table of three tint values, the tint
// values of a hue and saturation, and the colour-temperature planes.
void xxTableColorTint(const int16_t tint[3], uint8_t* table);
void xColorTintFromHS(uint16_t hue, float saturation, int16_t tint[3]);
void xxTableColorTemperature(uint16_t from, uint16_t to, uint8_t* map);
// One variations plane from a channel's highlight, shadow and midtone
// percentages and the common brightness and contrast.
void xReCalculateMap(uint8_t* plane, int32_t highlight, int32_t shadow, int32_t midtone, int32_t brightness,
                     int32_t contrast);
// The edge ramps of one line of n pixels (mask byte 255: outside the area);
// `edges` receives the edge list.
void xx3DEffectOpLine(uint8_t* line, const uint8_t* mask, int32_t n, int32_t code, int32_t sizeCode, bool raised,
                      int16_t mode, std::vector<int32_t>& edges);
