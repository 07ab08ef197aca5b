// Types the importer's code shares: Unicode catalog names, counted strings,
// four-character codes. The importer's classes live in namespace `importer`
// (the library's own writer of dataBase.db is the global DsDBManager, which
// the importer reaches as Ds9DBManager).
#pragma once

#include "platform/files/MacTypes.h"
#include "platform/powerplant/PPTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace importer {

// A catalog name in Unicode: a length and at most 255 UTF-16 units.
inline constexpr std::uint16_t kHFSUniStrMax = 255;
struct HFSUniStr255 {
  std::uint16_t length = 0;
  char16_t unicode[kHFSUniStrMax] = {};
};

// A name from UTF-16 units, cut to 255 units (never inside a pair).
HFSUniStr255 MakeHFSUniStr(std::u16string_view units);
// A name from UTF-8 text (bad bytes become U+FFFD), cut as above.
HFSUniStr255 MakeHFSUniStrFromUtf8(std::string_view text);
std::u16string UnitsOf(const HFSUniStr255& name);
std::string Utf8Of(const HFSUniStr255& name);

// Counted strings: UTF-8 text cut to 255 bytes at a character.
void SetStr255(Str255 out, std::string_view utf8);
std::string Str255Text(const Str255 text);

// "TEXT" -> 'TEXT'; the printable form back.
constexpr OSType Code(const char (&c)[5]) { return PP_Code(c); }
std::string CodeText(OSType code);

}  // namespace importer
