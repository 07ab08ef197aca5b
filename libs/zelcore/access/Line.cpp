// Per-row helpers (see Line.h).
#include "libs/zelcore/access/Line.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>

namespace zel {

// Works in three stages: single bits until the destination is on a byte boundary, whole bytes,
// then the remaining bits. With srcBit 3, dstBit 6 and count 20, two bits go singly, two bytes are
// built with a shift of 5 from source bit 5, and two bits are left for the end. A count of 0 or
// less copies nothing.
void copyBitRange(const uint8_t* src, int64_t srcBit, uint8_t* dst, int64_t dstBit, int64_t count) {
  auto copyBit = [&] {
    const bool set = src[srcBit >> 3] & (0x80 >> (srcBit & 7));
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (dstBit & 7));
    dst[dstBit >> 3] = static_cast<uint8_t>(set ? dst[dstBit >> 3] | bit : dst[dstBit >> 3] & ~bit);
    ++srcBit;
    ++dstBit;
    --count;
  };
  while (count > 0 && (dstBit & 7)) copyBit();
  const int64_t whole = count / 8;
  if (whole > 0) {
    const uint8_t* s = src + (srcBit >> 3);
    uint8_t* d = dst + (dstBit >> 3);
    const int shift = static_cast<int>(srcBit & 7);
    if (shift == 0) {
      std::memmove(d, s, static_cast<std::size_t>(whole));
    } else {
      // s[i + 1] still holds bits of the range: the range runs at least
      // `shift` bits into it.
      for (int64_t i = 0; i < whole; ++i) d[i] = static_cast<uint8_t>((s[i] << shift) | (s[i + 1] >> (8 - shift)));
    }
    srcBit += whole * 8;
    dstBit += whole * 8;
    count -= whole * 8;
  }
  while (count > 0) copyBit();
}

int16_t xCopyLine1To1(const uint8_t* src, uint8_t* dst, int32_t count, const uint8_t* mask) {
  if (!src || !dst || count <= 0) return 0;
  if (!mask) {
    // Whole bytes are copied, so a count of 10 also overwrites the six spare bits of the second
    // byte. Widening before the + 7 keeps a count near the 32-bit limit from overflowing.
    std::memcpy(dst, src, static_cast<std::size_t>((int64_t{count} + 7) / 8));
    return 1;
  }
  for (int32_t i = 0; i < count; ++i) {
    // One bit cannot be blended, so the mask is cut at its middle: 127 still copies, 128 keeps the
    // destination bit.
    if (mask[i] >= 128) continue;
    const uint8_t bit = static_cast<uint8_t>(0x80 >> (i & 7));
    dst[i >> 3] = static_cast<uint8_t>((dst[i >> 3] & ~bit) | (src[i >> 3] & bit));
  }
  return 1;
}

// The mode matters only when there is a mask; without one the bytes are copied whatever they mean.
int16_t xCopyLine8To8(const uint8_t* src, uint8_t* dst, int32_t count, int16_t mode, const uint8_t* mask) {
  if (!src || !dst || count <= 0) return 0;
  if (!mask) {
    std::memcpy(dst, src, static_cast<std::size_t>(count));
    return 1;
  }
  switch (mode) {
    case 3:
    case 5:
      // Palette indexes are not amounts: halfway between entries 10 and 20 lies entry 15, which
      // may be an unrelated colour. The mask therefore selects one index or the other.
      for (int32_t i = 0; i < count; ++i)
        if (mask[i] < 128) dst[i] = src[i];
      break;
    case 2:
    case 4:
    case 11:
      // Gray values can be mixed: destination 200, source 100 and mask 51 give (200 * 51 + 100 *
      // 204) / 255 = 120.
      for (int32_t i = 0; i < count; ++i) dst[i] = blend(dst[i], src[i], mask[i]);
      break;
    default: break;
  }
  return 1;
}

int16_t xCopyLine32To32(const uint8_t* src, uint8_t* dst, int32_t count, const uint8_t* mask) {
  if (!src || !dst || count <= 0) return 0;
  if (!mask) {
    std::memcpy(dst, src, static_cast<std::size_t>(count) * 4);
    return 1;
  }
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t m = mask[i];
    uint8_t* d = dst + 4 * i;
    const uint8_t* s = src + 4 * i;
    // Byte 0, the pad or alpha, keeps the destination's value here, while the copy without a mask
    // replaces it too.
    d[1] = blend(d[1], s[1], m);
    d[2] = blend(d[2], s[2], m);
    d[3] = blend(d[3], s[3], m);
  }
  return 1;
}

int16_t xSectRect(const tagRECT* a, const tagRECT* b, tagRECT* out) {
  if (!a || !b) return 0;
  // The result is built in a local first, so `out` may be the same rectangle as a or b.
  const tagRECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                  std::min(a->bottom, b->bottom)};
  // Edges are inclusive, so equal edges still share a pixel: 0 to 10 and 10 to 20 meet in column
  // 10.
  const bool overlap = r.left <= r.right && r.top <= r.bottom;
  if (out) *out = overlap ? r : tagRECT{0, 0, 0, 0};
  return overlap ? 1 : 0;
}

uint8_t xGetElementIndex(uint8_t r, uint8_t g, uint8_t b, const QX_PALETTE_TAG* palette, int16_t count) {
  if (!palette || !palette->colors) return 0;
  // The caller's count is used, not the palette's own, so the colour array must hold that many
  // entries. The cap of 256 keeps the index within the returned byte; a count of 0 or less answers
  // 0.
  const int n = std::clamp<int>(count, 0, 256);
  int best = 0;
  int32_t bestDistance = INT32_MAX;
  const uint8_t* c = palette->colors;
  for (int i = 0; i < n; ++i, c += 3) {
    const int32_t dr = c[0] - r, dg = c[1] - g, db = c[2] - b;
    const int32_t distance = dr * dr + dg * dg + db * db;
    // Accepting equality lets the later of two identical entries win; a strict comparison would
    // change the indexes chosen for palettes with duplicates.
    if (distance <= bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

int16_t xGetImageModeByPalette(const QX_PALETTE_TAG* palette, int16_t* mode) {
  if (!palette || !palette->colors || palette->count == 0) return QX_FMT_ERR_NO_PALETTE;
  const int n = palette->count;
  if (n != 2 && n != 16 && n != 256) return QX_FMT_ERR_PALETTE_SIZE;
  bool gray = true;
  // Stops at the first entry whose three samples differ, since one coloured entry settles the
  // question.
  for (int i = 0; i < n && gray; ++i) {
    const uint8_t* c = palette->colors + 3 * i;
    gray = c[0] == c[1] && c[1] == c[2];
  }
  const int16_t m = n == 2 ? 1 : n == 16 ? (gray ? 2 : 3) : (gray ? 4 : 5);
  if (mode) *mode = m;
  return QX_OK;
}

// Lets a caller replace a palette search by a lookup on the top four bits of each sample: (200,
// 100, 50) falls in cell 12 * 256 + 6 * 16 + 3 = 3171. `map` must have room for 4096 bytes.
int16_t xBuildMap(const QX_PALETTE_TAG* palette, uint8_t* map) {
  if (!palette || !palette->colors || !map) return 0;
  const int16_t count = static_cast<int16_t>(std::clamp<int>(palette->count, 0, 256));
  for (int r = 0; r < 16; ++r)
    for (int g = 0; g < 16; ++g)
      for (int b = 0; b < 16; ++b)
        map[r * 256 + g * 16 + b] = xGetElementIndex(static_cast<uint8_t>(16 * r), static_cast<uint8_t>(16 * g),
                                                     static_cast<uint8_t>(16 * b), palette, count);
  return 1;
}

int16_t xCopyOnePlaneTo(const uint8_t* src, uint8_t* dst, int32_t count, int32_t srcStep, int32_t srcOffset,
                        int32_t dstStep, int32_t dstOffset) {
  if (!src || !dst) return 0;
  // The 64-bit index keeps the step products from overflowing. A count of 0 or less copies nothing
  // and still answers 1.
  for (int64_t i = 0; i < count; ++i) dst[dstOffset + i * dstStep] = src[srcOffset + i * srcStep];
  return 1;
}

namespace {

// Records and pixels moved four at a time as 32-bit words (three words of
// pixels to four records), in the byte order of a little-endian host.
constexpr int64_t kPixelsAWord = 4;
constexpr bool kWordsAtATime = std::endian::native == std::endian::little;

// Going through memcpy allows any address; three-byte pixels often start off a word boundary.
inline uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void store32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

}  // namespace

// The stages share x, each going on where the one before stopped, so the byte loop at the end
// finishes any count.
void xPackRecordsTo24(const uint8_t* records, uint8_t* pixels, int64_t count) {
  int64_t x = 0;
#if defined(__SSE2__)
  // Four records at once: each two's samples packed into six bytes of their
  // 64 bits, written eight bytes at a time; the two bytes past the six are
  // written over by the next four, and a pixel more follows the last four.
  {
    const __m128i low = _mm_set1_epi64x(0xFFFFFF), high = _mm_set1_epi64x(0xFFFFFF000000);
    // The strict comparison protects the end of the buffer: four pixels fill 12 bytes but the
    // stores reach 14. With count 5 there are 15 bytes and the round runs; with count 4 it is left
    // to the word loop.
    for (; x + kPixelsAWord < count; x += kPixelsAWord) {
      const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(records + 4 * x));
      // Shifting by 8 drops the first record's leading byte; shifting by 16 closes the gap left by
      // the second's, putting its samples in bytes 3 to 5.
      const __m128i packed = _mm_or_si128(_mm_and_si128(_mm_srli_epi64(four, 8), low),
                                          _mm_and_si128(_mm_srli_epi64(four, 16), high));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels + 3 * x), packed);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(pixels + 3 * x + 6), _mm_srli_si128(packed, 8));
    }
  }
#endif
  if constexpr (kWordsAtATime) {
    for (; x + kPixelsAWord <= count; x += kPixelsAWord) {
      const uint8_t* r = records + 4 * x;
      uint8_t* p = pixels + 3 * x;
      // Each record's samples are its top three bytes.
      const uint32_t a = load32(r) >> 8, b = load32(r + 4) >> 8, c = load32(r + 8) >> 8, d = load32(r + 12) >> 8;
      // The 12 sample bytes are cut into three words: a with b's red, b's green and blue with c's
      // red and green, then c's blue with d.
      store32(p, a | b << 24);
      store32(p + 4, b >> 8 | c << 16);
      store32(p + 8, c >> 16 | d << 8);
    }
  }
  for (; x < count; ++x) std::memcpy(pixels + 3 * x, records + 4 * x + 1, 3);
}

void xUnpack24ToRecords(const uint8_t* pixels, uint8_t* records, int64_t count, uint8_t pad) {
  int64_t x = 0;
#if defined(__SSE2__)
  // Four pixels at once, while 16 bytes can be read from the first: each
  // two's six bytes spread over their two records' 64 bits, the pad put in.
  {
    const __m128i low = _mm_set1_epi64x(0xFFFFFF00), high = _mm_set1_epi64x(static_cast<int64_t>(0xFFFFFF0000000000ull));
    const __m128i pads = _mm_set1_epi64x(static_cast<int64_t>(uint64_t{pad} | uint64_t{pad} << 32));
    // Each round loads 16 bytes but uses 12, so 5 pixels (15 bytes) get no round and 6 pixels (18
    // bytes) get one.
    for (; 3 * x + 16 <= 3 * count; x += kPixelsAWord) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 3 * x));
      // The shift by 6 brings the third and fourth pixels to the front, so each 64-bit half starts
      // with its own two pixels.
      const __m128i pairs = _mm_unpacklo_epi64(bytes, _mm_srli_si128(bytes, 6));
      const __m128i four = _mm_or_si128(
          pads, _mm_or_si128(_mm_and_si128(_mm_slli_epi64(pairs, 8), low), _mm_and_si128(_mm_slli_epi64(pairs, 16), high)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(records + 4 * x), four);
    }
  }
#endif
  if constexpr (kWordsAtATime) {
    for (; x + kPixelsAWord <= count; x += kPixelsAWord) {
      const uint8_t* p = pixels + 3 * x;
      uint8_t* r = records + 4 * x;
      const uint32_t i = load32(p), j = load32(p + 4), k = load32(p + 8);
      // The pad takes the lowest byte, first in memory on a little-endian host. Pixels two and
      // three straddle the loaded words, so their samples are joined from i and j, and from j and
      // k.
      store32(r, pad | i << 8);
      store32(r + 4, pad | (i >> 24) << 8 | j << 16);
      store32(r + 8, pad | (j >> 16) << 8 | k << 24);
      store32(r + 12, pad | (k & 0xFFFFFF00u));
    }
  }
  for (; x < count; ++x) {
    records[4 * x] = pad;
    std::memcpy(records + 4 * x + 1, pixels + 3 * x, 3);
  }
}

}  // namespace zel
