// The "pinyin" collation: CJK ideographs ordered by their Mandarin reading.
#include <cstring>

#include "libs/recordlayer/RecordLayer.h"

extern "C" const uint16_t pinyinsort[20901] = {
#include "data/pinyinsort.inc"
};

namespace {

constexpr unsigned kFirstIdeograph = 0x4E00;
constexpr unsigned kLastIdeograph = 0x9FA4;

// Ideographs keep the block U+4E00.. in pinyin order; every other unit weighs itself.
int weight(uint16_t unit) {
  if (unit >= kFirstIdeograph && unit <= kLastIdeograph)
    return static_cast<int>(kFirstIdeograph + pinyinsort[unit - kFirstIdeograph]);
  return unit;
}

// SQLite hands collations unaligned byte buffers.
uint16_t unitAt(const void* bytes, int index) {
  uint16_t u;
  std::memcpy(&u, static_cast<const unsigned char*>(bytes) + 2 * index, sizeof u);
  return u;
}

}  // namespace

extern "C" int pinyin_strncmp(const uint16_t* a, const uint16_t* b, int n) {
  if (!a) return -1;
  if (!b) return 1;
  for (int i = 0; i < n; ++i) {
    uint16_t ua = a[i], ub = b[i];
    if (ua == 0 || ub == 0 || ua != ub) return weight(ua) - weight(ub);
  }
  return 0;
}

extern "C" int pinyin_cmp(void*, int lengthA, const void* a, int lengthB, const void* b) {
  const int na = a ? lengthA / 2 : 0;
  const int nb = b ? lengthB / 2 : 0;
  for (int i = 0;; ++i) {
    uint16_t ua = i < na ? unitAt(a, i) : 0;
    uint16_t ub = i < nb ? unitAt(b, i) : 0;
    if (ua == 0 || ub == 0 || ua != ub) return weight(ua) - weight(ub);
  }
}
