// PackBits run-length coding of pixel rows.

#include "platform/quickdraw/QuickDraw.h"

#include <cstring>

namespace qd {

// Expands and produces runs in which a signed count byte comes before either literal data or one
// repeated unit. The decoder checks both ends before each copy and returns the bytes written, or
// -1; unit 2 makes counts and repeats work on two-byte pixels. The encoder works on single bytes.
int64_t unpackBits(std::span<const uint8_t> source, uint8_t* destination, int64_t capacity, int unit) {
  size_t i = 0;
  int64_t out = 0;
  const size_t u = unit == 2 ? 2 : 1;
  while (i < source.size()) {
    const auto n = static_cast<int8_t>(source[i++]);
    if (n >= 0) {
      const size_t bytes = (static_cast<size_t>(n) + 1) * u;
      if (i + bytes > source.size() || out + static_cast<int64_t>(bytes) > capacity) return -1;
      std::memcpy(destination + out, source.data() + i, bytes);
      i += bytes;
      out += static_cast<int64_t>(bytes);
    } else {
      // A count byte of 0xFE is -2 and stands for three copies.
      const size_t count = static_cast<size_t>(1 - n);
      if (i + u > source.size() || out + static_cast<int64_t>(count * u) > capacity) return -1;
      for (size_t k = 0; k < count; ++k) std::memcpy(destination + out + static_cast<int64_t>(k * u), source.data() + i, u);
      i += u;
      out += static_cast<int64_t>(count * u);
    }
  }
  return out;
}

std::vector<uint8_t> packBits(std::span<const uint8_t> s) {
  std::vector<uint8_t> out;
  size_t i = 0;
  while (i < s.size()) {
    size_t run = 1;
    while (i + run < s.size() && run < 128 && s[i + run] == s[i]) ++run;
    if (run >= 3) {
      out.push_back(static_cast<uint8_t>(1 - static_cast<int>(run)));
      out.push_back(s[i]);
      i += run;
      continue;
    }
    // A literal group up to the next run of 3 or the group limit.
    size_t j = i;
    while (j < s.size() && j - i < 128) {
      // Two equal bytes stay in the literal group, since a run would save nothing. The group is
      // never empty: a run of three at i was already taken above.
      if (j + 2 < s.size() && s[j] == s[j + 1] && s[j] == s[j + 2]) break;
      ++j;
    }
    out.push_back(static_cast<uint8_t>(j - i - 1));
    out.insert(out.end(), s.begin() + static_cast<std::ptrdiff_t>(i), s.begin() + static_cast<std::ptrdiff_t>(j));
    i = j;
  }
  return out;
}

}  // namespace qd
