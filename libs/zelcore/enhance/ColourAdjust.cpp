// Colour adjustments: saturation, per-channel tints, range-wise hue,
// saturation and lightness, recolouring to a target hue and colour
// temperature. Palette images change through their palettes.
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/enhance/Frame.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace zel::qem;

namespace {

// Sizes of a tint value (0..100) as gamma percentages: brightening tints
// follow 100 x 2^(i/100), darkening ones this hand-made curve.
constexpr uint8_t NegaTab[101] = {
    100, 100, 99, 98, 97, 97, 96, 96, 95, 94, 93, 93, 92, 92, 91, 91, 90, 89, 88, 88, 87, 87, 86, 86, 85, 85,
    84,  83,  82, 82, 81, 81, 80, 80, 79, 79, 78, 78, 77, 77, 76, 76, 75, 75, 74, 74, 73, 73, 72, 71, 71, 71,
    70,  70,  69, 69, 68, 68, 67, 67, 66, 66, 65, 65, 64, 64, 63, 63, 62, 62, 62, 62, 61, 61, 60, 60, 59, 59,
    58,  58,  57, 57, 57, 57, 56, 56, 55, 55, 54, 54, 54, 54, 53, 53, 52, 52, 51, 51, 51, 51, 50};

// Gives the gamma of a brightening tint in percent: 50 gives lround(141.42) = 141, and 100 gives
// 200, a gamma of 2.0.
int32_t posiTab(int32_t i) { return static_cast<int32_t>(std::lround(100.0 * std::exp2(i / 100.0))); }

bool colourMode(int16_t mode) {
  return mode == QX_MODE_PAL16 || mode == QX_MODE_PAL256 || mode == QX_MODE_RGB || mode == QX_MODE_ARGB;
}

// The checks every colour adjustment makes, in their order.
int16_t checkColourCall(QX_ZEL_TAG* source, QX_ZEL_TAG* mask) {
  // The image test has to come first because the mode test reads source->mode; the mask is looked
  // at last.
  if (!hasBlocks(source)) return QX_QEM_ERR_NO_IMAGE;
  if (!colourMode(source->mode)) return QX_QEM_ERR_BAD_MODE;
  return checkMask(source, mask);
}

// Runs a per-colour operation through the frame: the palette for modes 3
// and 5, the selected pixels of every row for modes 8 and 9.
int16_t runColourOp(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, const ColourOp& op,
                    QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  Destination dest(destination, source);
  if (int16_t st = dest.prepare()) return dest.finish(st);
  // A palette entry is shared by the pixels that use it, so the mask is not handed on here and the
  // change reaches the whole palette.
  if (isPaletteMode(source->mode))
    return dest.finish(palettePath(dest.image(), source, op, progress, start, end, userData));
  // op receives p + 1, the three colour bytes of a 4-byte pixel, and so leaves byte 0 alone. A
  // mask byte of 0 marks a pixel to change.
  return dest.finish(linePath(dest.image(), source, mask, [&](uint8_t* p, const uint8_t* m, int32_t w) {
    for (int32_t x = 0; x < w; ++x, p += 4)
      if (!m[x]) op(p + 1);
  }, progress, start, end, userData));
}

// 255 x (x / 255)^(1 / g), rounded; 0 and 255 stay.
void gammaCurve(uint8_t* out, size_t stride, double g) {
  // The ends are skipped because log(0) is infinite and 255 maps to itself, so the caller must
  // have filled them already. A g above 1 brightens: with g = 2, x = 64 becomes 128.
  for (int x = 1; x <= 254; ++x) {
    double v = std::trunc(255.0 * std::exp(std::log(x / 255.0) / g) + 0.5);
    out[x * stride] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
  }
}

}  // namespace

// The interleaved tint table (value v of channel c at 3v + c).
void xxTableColorTint(const int16_t tint[3], uint8_t* table) {
  // Starts from the identity: a channel with tint 0 keeps it whole, and gammaCurve relies on it
  // for entries 0 and 255.
  for (int v = 0; v < 256; ++v)
    for (int c = 0; c < 3; ++c) table[3 * v + c] = static_cast<uint8_t>(v);
  for (int c = 0; c < 3; ++c) {
    // Values beyond the tables' reach are taken as the strongest tint.
    int32_t v = std::clamp<int32_t>(tint[c], -100, 100);
    if (v == 0) continue;
    // Tint -100 gives g = 0.5 and takes 128 to 64; tint 100 gives g = 2 and takes 128 to 181.
    double g = v < 0 ? NegaTab[-v] / 100.0 : posiTab(v) / 100.0;
    gammaCurve(table + c, 3, g);
  }
}

// Splits a hue into red, green and blue shares that sum to 1. hue (degrees) picks the sector and h
// (the same angle in radians) feeds the cosines, so both must describe one angle. In each sector
// one channel gets (1 - s) / 3, one the cosine formula, and the third the remainder. Hue 0 with s
// = 1 gives red 1, green and blue 0; s = 0 gives one third each.
void xHsiShares(int32_t hue, double h, double s, double* r, double* g, double* b) {
  // These are 60, 120 and 240 degrees with pi taken as 3.14, matching the conversion in
  // xColorTintFromHS; changing pi in one place alone would shift the sectors against the angle.
  constexpr double k60 = 1.0466667016347249, k120 = 2.0933334032694497, k240 = 4.186666806538899;
  const double a = (1 - s) / 3;
  // Within a sector the angle runs from 0 to 120 degrees, so k60 - h stays within about 60 degrees
  // of zero and the cosine below the fraction line never gets near 0.
  if (hue <= 120) {
    *r = (1 + s * std::cos(h) / std::cos(k60 - h)) / 3;
    *b = a;
    *g = 1 - *r - *b;
  } else if (hue <= 240) {
    double hp = h - k120;
    *g = (1 + s * std::cos(hp) / std::cos(k60 - hp)) / 3;
    *r = a;
    *b = 1 - *r - *g;
  } else {
    double hp = h - k240;
    *b = (1 + s * std::cos(hp) / std::cos(k60 - hp)) / 3;
    *g = a;
    *r = 1 - *g - *b;
  }
}

namespace {

// A share of the colour as a tint value: one third is neutral.
int16_t tintOfShare(double c) {
  // Scales the share so that one third lands on 128, the neutral code.
  double code = std::trunc(c * 128 * 3 + 0.5);
  // The 8-bit code cannot go beyond 0..255 (strong saturations would).
  int32_t k = static_cast<int32_t>(std::clamp(code, 0.0, 255.0));
  // The two sides have different lengths, 127 steps up and 128 down, so each has its own divisor
  // to reach exactly 100 and -100. A share of 1 is clamped to 255 and gives 100; a share of 0
  // gives -100.
  return static_cast<int16_t>(k > 128 ? (k * 100 - 12800) / 127 : (k * 100 - 12800) / 128);
}

}  // namespace

// Turns hue and saturation into the three tints that xxTableColorTint takes. Saturation is a
// fraction, with 1 as full strength; at 0 each share is one third and all tints are 0. A hue of
// exactly 360 is kept and falls in the last sector.
void xColorTintFromHS(uint16_t hue, float saturation, int16_t tint[3]) {
  // Hues past a full turn are taken modulo one turn.
  int32_t degrees = hue > 360 ? hue % 360 : hue;
  const float hf = static_cast<float>(degrees) * 3.14f / 180.0f;
  double r, g, b;
  xHsiShares(degrees, static_cast<double>(hf), static_cast<double>(saturation), &r, &g, &b);
  tint[0] = tintOfShare(r);
  tint[1] = tintOfShare(g);
  tint[2] = tintOfShare(b);
}

// ---- range-wise hue, saturation and lightness ----

namespace {

// Picks the setting for a hue from v[1] to v[6], which belong to hues 0, 60, 120, 180, 240 and
// 300. v[0], the overall setting, is left to the caller. Each setting holds flat for 15 degrees
// around its hue and blends into its neighbour between.
int32_t rangeValue(const int16_t* v, int32_t h) {
  if (h >= 345 || h <= 14) return v[1];
  static constexpr int32_t centres[5][2] = {{45, 2}, {105, 3}, {165, 4}, {225, 5}, {285, 6}};
  for (int i = 0; i < 5; ++i)
    if (h >= centres[i][0] && h <= centres[i][0] + 29) return v[centres[i][1]];
  // Blends over the 30 degrees between two centres.
  static constexpr int32_t bands[6][3] = {{15, 1, 2}, {75, 2, 3}, {135, 3, 4}, {195, 4, 5}, {255, 5, 6}, {315, 6, 1}};
  // With v[1] = 30 and v[2] = 60, hue 25 gives 30 * 20 / 30 + 60 * 10 / 30 = 40. The last band
  // wraps from v[6] back to v[1].
  for (const auto& band : bands) {
    const int32_t a = band[0];
    if (h >= a && h < a + 30) return v[band[1]] * (a + 30 - h) / 30 + v[band[2]] * (h - a) / 30;
  }
  return 0;
}

// Changes one colour by the overall setting (index 0) plus the setting of its hue range. It works
// in integers: hue in degrees, lightness 0..255, saturation in percent. Hue and saturation act
// through the conversion back to RGB, lightness afterwards on the finished channels.
void hslChange(const HSL_ENHANCE* e, int32_t r, int32_t g, int32_t b, uint8_t out[3]) {
  const int32_t mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const int32_t delta = mx - mn;
  int32_t w;
  int32_t c[3] = {r, g, b};
  // A gray has no hue, so no range applies to it and the overall lightness alone counts.
  if (delta == 0) {
    w = e->lightnessValues[0];
  } else {
    const int32_t L = (mx + mn + 1) >> 1;
    // Neither divisor can be 0, since delta is above 0 here. For 200, 100, 50: L = 125, S = 150 *
    // 100 / 250 = 60 and H = 50 * 60 / 150 = 20.
    const int32_t S = L <= 128 ? delta * 100 / (mx + mn) : delta * 100 / (510 - mx - mn);
    int32_t H;
    if (mx == r) H = (g - b) * 60 / delta;
    else if (mx == g) H = (b - r) * 60 / delta + 120;
    else H = (r - g) * 60 / delta + 240;
    while (H < 0) H += 360;
    while (H > 360) H -= 360;
    const int32_t dh = rangeValue(e->hueValues, H);
    const int32_t ds = rangeValue(e->saturationValues, H);
    const int32_t dl = rangeValue(e->lightnessValues, H);
    // At -100 the saturation drops to 0; at 100 it doubles up to the ceiling, so S = 60 would
    // become 120 and is held at 100.
    const int32_t t = std::clamp(ds + e->saturationValues[0], -100, 100);
    const int32_t S2 = std::min(100, S * (t + 100) / 100);
    int32_t u = dh + e->hueValues[0];
    while (u < 0) u += 360;
    while (u > 360) u -= 360;
    const int32_t H2 = H + u;
    // The range lightness is weighted by delta, so colours close to gray, whose hue is unsteady,
    // hardly move: 50 at delta 150 counts as 29. The overall lightness is not weighted.
    w = dl * delta / 255 + e->lightnessValues[0];
    // m2 and m1 are the highest and lowest channel values, placed evenly about L. With L = 125 and
    // S2 = 60 they are 200 and 50.
    const int32_t m2 = L > 128 ? L + ((255 - L) * S2 + 50) / 100 : ((S2 + 100) * L + 50) / 100;
    const int32_t m1 = 2 * L - m2;
    c[0] = xxUtilFoleyVanDam8(m1, m2, H2 + 120);
    c[1] = xxUtilFoleyVanDam8(m1, m2, H2);
    c[2] = xxUtilFoleyVanDam8(m1, m2, H2 - 120);
  }
  for (int i = 0; i < 3; ++i) {
    int32_t v = c[i];
    // w is a percentage of the way to black or to white: 200 becomes 100 at -50 and 228 at 50. The
    // sum of two settings can pass 100 either way, which the clamp below absorbs.
    if (w < 0) v = (v * (w + 100) + 50) / 100;
    else if (w > 0) v = v + ((255 - v) * w + 50) / 100;
    out[i] = static_cast<uint8_t>(std::clamp(v, 0, 255));
  }
}

}  // namespace

// Fills a 16 x 16 x 16 grid of changed colours, three bytes per node with red running fastest.
// Nodes lie 17 apart, so the last one is 15 * 17 = 255. xxxHSLFindeValueFromMap depends on this
// layout and spacing.
void xxTableColorTintHSL(const HSL_ENHANCE* e, uint8_t* table) {
  for (int ib = 0; ib < 16; ++ib)
    for (int ig = 0; ig < 16; ++ig)
      for (int ir = 0; ir < 16; ++ir) {
        uint8_t* p = table + ((ib * 16 + ig) * 16 + ir) * 3;
        const int32_t r = ir * 17, g = ig * 17, b = ib * 17;
        // Gray nodes keep their value, so the overall lightness that hslChange would apply to a
        // gray does not act on them.
        if (r == g && g == b) {
          p[0] = p[1] = p[2] = static_cast<uint8_t>(r);
          continue;
        }
        hslChange(e, r, g, b, p);
      }
}

// Interpolates between the eight grid nodes around a colour. Each axis splits 17 between its two
// nodes, so the weights sum to 17 * 17 * 17 = 4913, the final divisor. A red of 20 lies between
// nodes 17 and 34 with weights 14 and 3, and an unchanged grid gives 20 back.
void xxxHSLFindeValueFromMap(const uint8_t* table, uint8_t* r, uint8_t* g, uint8_t* b) {
  const int32_t ir = *r / 17, fr = *r % 17, ig = *g / 17, fg = *g % 17, ib = *b / 17, fb = *b % 17;
  int32_t sum[3] = {0, 0, 0};
  for (int cb = 0; cb < 2; ++cb)
    for (int cg = 0; cg < 2; ++cg)
      for (int cr = 0; cr < 2; ++cr) {
        const int32_t wr = cr ? fr : 17 - fr, wg = cg ? fg : 17 - fg, wb = cb ? fb : 17 - fb;
        const int32_t weight = wr * wg * wb;
        if (!weight) continue;
        // Keeps the upper neighbour inside the grid. At 255 the index is 15 with remainder 0, so
        // that neighbour has no weight and was skipped already.
        const int32_t jr = std::min(ir + cr, 15), jg = std::min(ig + cg, 15), jb = std::min(ib + cb, 15);
        const uint8_t* p = table + ((jb * 16 + jg) * 16 + jr) * 3;
        for (int i = 0; i < 3; ++i) sum[i] += p[i] * weight;
      }
  *r = static_cast<uint8_t>(sum[0] / 4913);
  *g = static_cast<uint8_t>(sum[1] / 4913);
  *b = static_cast<uint8_t>(sum[2] / 4913);
}

// Applies the change to one colour directly, without the grid. There is no interpolation, and
// grays do follow the overall lightness.
void xHSLEPartialPixSatEnhance8(const HSL_ENHANCE* e, uint8_t* r, uint8_t* g, uint8_t* b) {
  uint8_t out[3];
  hslChange(e, *r, *g, *b, out);
  *r = out[0];
  *g = out[1];
  *b = out[2];
}

// ---- recolouring to a target hue (double precision) ----

namespace {

// All three are fractions from 0 to 1, with h as a part of a full turn.
struct Hls {
  double h, l, s;
};

Hls efcRGBtoHLS(uint8_t r8, uint8_t g8, uint8_t b8) {
  const double r = r8 / 255.0, g = g8 / 255.0, b = b8 / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  Hls out{0, (mx + mn) / 2, 0};
  // Grays leave with hue and saturation 0, which also keeps the divisions below away from 0.
  if (mx == mn) return out;
  const double delta = mx - mn;
  out.s = out.l <= 0.5 ? delta / (mx + mn) : delta / (2 - mx - mn);
  double h;
  if (mx == r) h = (g - b) / delta;
  else if (mx == g) h = 2 + (b - r) / delta;
  else h = 4 + (r - g) / delta;
  h *= 60;
  // Happens when red is highest and blue exceeds green.
  if (h < 0) h += 360;
  out.h = h / 360;
  return out;
}

// Channel value at hue h in degrees: a 60 degree rise from m1 to m2, 120 degrees at m2, a 60
// degree fall, then m1. One wrap is enough because efcHLStoRGB passes a hue of 0..360 shifted by
// at most 120.
double efcGetValue(double m1, double m2, double h) {
  if (h > 360) h -= 360;
  else if (h < 0) h += 360;
  if (h < 60) return m1 + (m2 - m1) * h / 60;
  if (h < 180) return m2;
  if (h < 240) return m1 + (m2 - m1) * (240 - h) / 60;
  return m1;
}

void efcHLStoRGB(const Hls& c, uint8_t* r, uint8_t* g, uint8_t* b) {
  // Cuts the fraction off instead of rounding: 0.5 becomes 127.
  auto byte = [](double x) { return static_cast<uint8_t>(std::clamp(std::trunc(x * 255), 0.0, 255.0)); };
  if (c.s == 0) {
    *r = *g = *b = byte(c.l);
    return;
  }
  const double h = c.h * 360;
  const double m2 = c.l <= 0.5 ? c.l * (1 + c.s) : c.l + c.s - c.l * c.s;
  const double m1 = 2 * c.l - m2;
  *r = byte(efcGetValue(m1, m2, h + 120));
  *g = byte(efcGetValue(m1, m2, h));
  *b = byte(efcGetValue(m1, m2, h - 120));
}

// ---- colour temperature ----

struct Chromaticity {
  int32_t kelvin;
  double x, y;
};

// White light by colour temperature: four measured rows below 4000 K, then
// the daylight locus, each rounded to four decimals.
const std::vector<Chromaticity>& xyTable() {
  // Built once, on first use, and shared by later calls.
  static const std::vector<Chromaticity> table = [] {
    std::vector<Chromaticity> t = {{1000, 0.6526, 0.3446}, {2000, 0.5266, 0.4133}, {2500, 0.4769, 0.4137},
                                   {3000, 0.4368, 0.4041}};
    // The temperatures are added in rising order, which the search in chromaticityOf needs.
    std::vector<int32_t> kelvins;
    for (int32_t k = 4000; k <= 8500; k += 100) kelvins.push_back(k);
    for (int32_t k : {9000, 9500, 10000, 10500, 11000, 12000, 13000, 14000, 15000, 17000, 20000, 25000})
      kelvins.push_back(k);
    for (int32_t k : kelvins) {
      // A double is needed here: the cube of 25000 does not fit in 32 bits. For 6500 K the
      // formulas give x = 0.3128 and y = 0.3292.
      const double T = k;
      const double x = k <= 7000 ? -4.6070e9 / (T * T * T) + 2.9678e6 / (T * T) + 0.09911e3 / T + 0.244063
                                 : -2.0064e9 / (T * T * T) + 1.9018e6 / (T * T) + 0.24748e3 / T + 0.237040;
      const double y = -3.000 * x * x + 2.870 * x - 0.275;
      t.push_back({k, std::round(x * 10000) / 10000, std::round(y * 10000) / 10000});
    }
    return t;
  }();
  return table;
}

// The temperature is the call's unsigned field: values above the table's
// last row (up to 65535 K) take that row, as values below the first row take
// the first.
void chromaticityOf(int32_t kelvin, float* x, float* y) {
  const auto& t = xyTable();
  if (kelvin <= t.front().kelvin) {
    *x = static_cast<float>(t.front().x);
    *y = static_cast<float>(t.front().y);
    return;
  }
  if (kelvin >= t.back().kelvin) {
    *x = static_cast<float>(t.back().x);
    *y = static_cast<float>(t.back().y);
    return;
  }
  for (size_t i = 1; i < t.size(); ++i) {
    // Stops at the first row not below the temperature; the two early returns above ensure that
    // there is one, with a row before it.
    if (kelvin > t[i].kelvin) continue;
    if (kelvin == t[i].kelvin) {
      *x = static_cast<float>(t[i].x);
      *y = static_cast<float>(t[i].y);
      return;
    }
    // Linear between the two rows: 2250 K lies halfway from 2000 to 2500, so x = 0.50175.
    const float f = static_cast<float>(kelvin - t[i - 1].kelvin) / static_cast<float>(t[i].kelvin - t[i - 1].kelvin);
    *x = static_cast<float>(t[i - 1].x) + f * static_cast<float>(t[i].x - t[i - 1].x);
    *y = static_cast<float>(t[i - 1].y) + f * static_cast<float>(t[i].y - t[i - 1].y);
    return;
  }
}

}  // namespace

// Builds three 256-byte curves, red, then green, then blue, unlike the interleaved tint table. The
// shift between the two whites is turned into one gain per channel, and a gamma then makes up for
// the lost brightness. Equal temperatures give the identity.
void xxTableColorTemperature(uint16_t from, uint16_t to, uint8_t* map) {
  float x1, y1, x2, y2;
  chromaticityOf(from, &x1, &y1);
  chromaticityOf(to, &x2, &y2);
  // Both whites are scaled to Y = 1, so Y cancels in the difference and the RGB conversion below
  // needs the X and Z terms alone.
  const float X1 = x1 / y1, Z1 = (1 - x1 - y1) / y1, X2 = x2 / y2, Z2 = (1 - x2 - y2) / y2;
  const float dX = X2 - X1, dZ = Z2 - Z1;
  const float R = 3.241f * dX - 0.4986f * dZ;
  const float G = -0.9692f * dX + 0.0416f * dZ;
  const float B = 0.0556f * dX + 1.057f * dZ;
  const float channel[3] = {255 * R + 255, 255 * G + 255, 255 * B + 255};
  // Dividing by the strongest channel keeps its top at 255, so the shift is made by lowering the
  // others and nothing overflows.
  const float m = std::max({channel[0], channel[1], channel[2]});
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) {
      float v = m > 0 ? std::trunc(channel[c] * static_cast<float>(i) / m) : 0.0f;
      map[c * 256 + i] = static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
    }
  // The mean of the three curve ends shows how far white has darkened. At 255 nothing was lost,
  // and at 0 the logarithm would not exist.
  const int32_t a = (map[255] + map[511] + map[767]) / 3;
  if (a >= 1 && a <= 254) {
    // A mean of 200 gives g = 1.046. The cap of 1.5 takes hold from a mean of 40 downwards and
    // also covers a mean of 1, whose logarithm is 0.
    const float g = std::min(1.5f, std::log(255.0f) / std::log(static_cast<float>(a)));
    for (int i = 0; i < 768; ++i)
      if (map[i] >= 1 && map[i] <= 254) {
        double v = std::trunc(255.0 * std::exp(std::log(map[i] / 255.0) / g) + 0.5);
        map[i] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
      }
  }
}

// ---- the exported adjustments ----

int16_t qxQemSaturation(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, int16_t amount, QX_ZEL_TAG* mask,
                        QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  if (int16_t st = checkColourCall(source, mask)) return st;
  const int32_t a = std::clamp<int32_t>(amount, -100, 100);
  return runColourOp(destination, source, mask, [a](uint8_t rgb[3]) {
    // A gray has no saturation to scale, so it skips the conversion and its rounding.
    if (rgb[0] == rgb[1] && rgb[1] == rgb[2]) return;
    int16_t h, l, s;
    xUtilRGBToHLS(rgb[0], rgb[1], rgb[2], &h, &l, &s);
    // -100 removes the saturation and 100 doubles it.
    xUtilHLSToRGB(h, l, static_cast<int16_t>(s + s * a / 100), &rgb[0], &rgb[1], &rgb[2]);
  }, progress, start, end, userData);
}

namespace {

int16_t applyTint(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, const int16_t tint[3], QX_ZEL_TAG* mask,
                  QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  // The table is made once per call, so each pixel or palette entry costs three lookups.
  uint8_t table[768];
  xxTableColorTint(tint, table);
  return runColourOp(destination, source, mask, [&table](uint8_t rgb[3]) {
    for (int c = 0; c < 3; ++c) rgb[c] = table[3 * rgb[c] + c];
  }, progress, start, end, userData);
}

}  // namespace

int16_t qxQemColorTintAddByRGB(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, int16_t red, int16_t green,
                               int16_t blue, QX_ZEL_TAG* mask, QX_PROGRESS_PROC progress, int32_t start, int32_t end,
                               char* userData) {
  if (int16_t st = checkColourCall(source, mask)) return st;
  const int16_t tint[3] = {red, green, blue};
  return applyTint(destination, source, tint, mask, progress, start, end, userData);
}

int16_t qxQemColorTintAddByHS(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, uint16_t hue, float saturation,
                              QX_ZEL_TAG* mask, QX_PROGRESS_PROC progress, int32_t start, int32_t end,
                              char* userData) {
  if (int16_t st = checkColourCall(source, mask)) return st;
  int16_t tint[3];
  xColorTintFromHS(hue, saturation, tint);
  return applyTint(destination, source, tint, mask, progress, start, end, userData);
}

int16_t qxQemHSLEnhancement(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, int16_t* values, QX_ZEL_TAG* mask,
                            QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  if (int16_t st = checkColourCall(source, mask)) return st;
  // values must hold 21 entries, seven each for hue, saturation and lightness, in that order;
  // within each seven the first is the overall setting.
  if (!values) return QX_QEM_ERR_NO_TABLE;
  std::vector<uint8_t> table;
  try {
    // The table is allocated before any destination exists, so a failure can return directly
    // without dest.finish.
    table.resize(kColourTableBytes);
  } catch (const std::bad_alloc&) {
    return QX_QEM_ERR_NO_MEMORY;
  }
  HSL_ENHANCE e{values, values + 7, values + 14, table.data()};
  xxTableColorTintHSL(&e, table.data());
  return runColourOp(destination, source, mask, [&table](uint8_t rgb[3]) {
    xxxHSLFindeValueFromMap(table.data(), &rgb[0], &rgb[1], &rgb[2]);
  }, progress, start, end, userData);
}

int16_t qxQemChangeHue(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, uint8_t* colour,
                       int16_t withSaturation, QX_PROGRESS_PROC progress, int32_t start, int32_t end,
                       char* userData) {
  if (int16_t st = checkColourCall(source, mask)) return st;
  if (!colour) return QX_QEM_ERR_NO_TABLE;
  // The target's lightness is not used; each pixel keeps its own.
  const Hls target = efcRGBtoHLS(colour[0], colour[1], colour[2]);
  return runColourOp(destination, source, mask, [&](uint8_t rgb[3]) {
    Hls c = efcRGBtoHLS(rgb[0], rgb[1], rgb[2]);
    c.h = target.h;
    // Without this a gray pixel stays gray, since its saturation remains 0 whatever the hue. With
    // it, grays take on the target colour, and a gray target removes all colour.
    if (withSaturation) c.s = target.s;
    efcHLStoRGB(c, &rgb[0], &rgb[1], &rgb[2]);
  }, progress, start, end, userData);
}

int16_t qxQemLightAdjustment(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, uint16_t from, uint16_t to,
                             QX_ZEL_TAG* mask, QX_PROGRESS_PROC progress, int32_t start, int32_t end,
                             char* userData) {
  if (int16_t st = checkColourCall(source, mask)) return st;
  // Each output channel depends on its own input alone, so three curves through applyMap do the
  // work in place of a per-colour operation.
  Map map;
  xxTableColorTemperature(from, to, map.data());
  Destination dest(destination, source);
  if (int16_t st = dest.prepare()) return dest.finish(st);
  return dest.finish(applyMap(dest.image(), source, map, mask, progress, start, end, userData));
}
