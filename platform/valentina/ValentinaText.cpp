// Text of the engine: UTF-16 units, kept as UTF-8 in the file.
#include "platform/valentina/Valentina.h"

#include "platform/unicode/Utf8.h"

namespace fbl {

namespace {
constexpr char16_t kReplacement = 0xFFFD;
bool isHigh(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }


void put16(std::u16string& out, char32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  } else {
    out += static_cast<char16_t>(c);
  }
}

// Decodes UTF-8; with `surrogates` the three-byte forms of surrogates are
// taken as the units they stand for (what Utf16ToStorage writes).
std::u16string decode(std::string_view bytes, bool surrogates) {
  std::u16string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    int extra = 0;
    char32_t c = 0, least = 0;
    if (b < 0x80) {
      out += b;
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      extra = 1, c = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      extra = 2, c = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      extra = 3, c = b & 0x07, least = 0x10000;
    } else {
      out += kReplacement;
      ++i;
      continue;
    }
    if (i + static_cast<std::size_t>(extra) >= bytes.size()) {
      out += kReplacement;
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      unsigned char n = static_cast<unsigned char>(bytes[i + k]);
      if ((n & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      c = (c << 6) | (n & 0x3F);
    }
    if (!ok || c < least || c > 0x10FFFF || ((isHigh(c) || isLow(c)) && !surrogates)) {
      out += kReplacement;
      ++i;
      continue;
    }
    put16(out, c);
    i += extra + 1;
  }
  return out;
}
}  // namespace

char16_t String::operator[](std::int32_t index) const {
  if (index < 0 || index >= length()) return 0;
  return units_[static_cast<std::size_t>(index)];
}

std::string String::utf8() const { return Utf16ToStorage(units_); }

std::string Utf16ToStorage(std::u16string_view units) {
  std::string out;
  out.reserve(units.size() * 3);
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t u = units[i];
    if (isHigh(u) && i + 1 < units.size() && isLow(units[i + 1])) {
      suite::unicode::appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else {
      suite::unicode::appendUtf8(out, u);  // an unpaired surrogate keeps its own three bytes
    }
  }
  return out;
}

std::u16string StorageToUtf16(std::string_view bytes) { return decode(bytes, true); }
std::u16string Utf8ToUtf16(std::string_view text) { return decode(text, false); }

std::u16string CutUnits(std::u16string units, std::size_t maxUnits) {
  if (units.size() <= maxUnits) return units;
  std::size_t n = maxUnits;
  if (n > 0 && isHigh(units[n - 1]) && isLow(units[n])) --n;
  units.resize(n);
  return units;
}

}  // namespace fbl
