/*
 * Checks and cuts UTF-8 by stepping from character to character with charLength. A malformed byte
 * ends the check with false, while the cut keeps it as a character of one byte.
 */
#include "platform/powerplant/UTextUtil.h"

#include <cstring>

namespace {

// Length of the well-formed character starting at s[i], 0 when malformed.
std::size_t charLength(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  std::size_t n = 0;
  if (c < 0x80) return 1;
  // 80 to BF only continue a character, and C0 and C1 could only begin overlong forms, so none of
  // them may start one.
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) n = 3;
  else if (c >= 0xF0 && c <= 0xF4) n = 4;
  else return 0;
  // A character broken off by the end of the text is malformed; this test also keeps the reads
  // below inside the text.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  const auto c1 = static_cast<unsigned char>(s[i + 1]);
  if (c == 0xE0 && c1 < 0xA0) return 0;  // overlong
  if (c == 0xED && c1 > 0x9F) return 0;  // surrogates
  if (c == 0xF0 && c1 < 0x90) return 0;  // overlong
  if (c == 0xF4 && c1 > 0x8F) return 0;  // past U+10FFFF
  return n;
}

}  // namespace

bool PP_IsUTF8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = charLength(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string PP_CutUTF8(std::string_view text, std::size_t maxBytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    std::size_t n = charLength(text, end);
    if (n == 0) n = 1;  // a stray byte counts as one character
    // For the bytes 61 C3 A9 and a limit of 2, end stops at 1, because 1 + 2 is over the limit.
    if (end + n > maxBytes) break;
    end += n;
  }
  return std::string(text.substr(0, end));
}

void PP_ToStr255(std::string_view text, Str255 out) {
  // 255 is the most the length byte can hold; out needs room for 256 bytes.
  const std::string cut = PP_CutUTF8(text, 255);
  out[0] = static_cast<unsigned char>(cut.size());
  std::memcpy(out + 1, cut.data(), cut.size());
}

std::string PP_FromStr255(const unsigned char* counted) {
  if (!counted) return {};
  return std::string(reinterpret_cast<const char*>(counted + 1), counted[0]);
}
