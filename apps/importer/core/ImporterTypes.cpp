// Names and counted strings of the importer.
#include "apps/importer/core/ImporterTypes.h"

#include "platform/valentina/Valentina.h"

#include <algorithm>
#include <cstring>

namespace importer {

// Converts names between UTF-8, UTF-16 catalog names and counted byte strings, and turns type
// codes into text. Both fixed-size forms are cut to 255 units or bytes without splitting a
// character.
HFSUniStr255 MakeHFSUniStr(std::u16string_view units) {
  HFSUniStr255 name;
  std::u16string cut = fbl::CutUnits(std::u16string(units), kHFSUniStrMax);
  name.length = static_cast<std::uint16_t>(cut.size());
  std::copy(cut.begin(), cut.end(), name.unicode);
  return name;
}

HFSUniStr255 MakeHFSUniStrFromUtf8(std::string_view text) { return MakeHFSUniStr(fbl::Utf8ToUtf16(text)); }

std::u16string UnitsOf(const HFSUniStr255& name) {
  // The length is a public field, so it is limited here to keep the read inside the array.
  return std::u16string(name.unicode, std::min<std::uint16_t>(name.length, kHFSUniStrMax));
}

std::string Utf8Of(const HFSUniStr255& name) { return fbl::Utf16ToStorage(UnitsOf(name)); }

void SetStr255(Str255 out, std::string_view utf8) {
  // With 254 ASCII bytes and a two-byte "é", n starts at 255, inside the "é", and steps back to
  // 254.
  std::size_t n = std::min<std::size_t>(utf8.size(), 255);
  // Back to the start of a character when the cut falls inside one.
  if (n < utf8.size())
    while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
  out[0] = static_cast<unsigned char>(n);
  std::memcpy(out + 1, utf8.data(), n);
}

std::string Str255Text(const Str255 text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

std::string CodeText(OSType code) {
  std::string s(4, ' ');
  // The highest byte comes first.
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
  return s;
}

}  // namespace importer
