// The installed fonts, as the font table and the text measurement see them
// (through fontconfig).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qxexport::fonts {

// A font name of a record (at most `maxLen` bytes, NUL-terminated or not) as
// UTF-8: a name that is valid UTF-8 is taken as it is, any other is decoded
// from the code page of `charSet` (Windows-1252 when the set has none).
std::string nameToUtf8(const char* name, size_t maxLen, int32_t charSet);

// True when a font family of exactly this name (case aside) is installed.
bool isInstalled(const std::string& utf8Family);

// The family the system uses for ordinary text (never empty).
const std::string& systemFontName();

// The fontconfig language that stands for a script's text-encoding base
// value (0 Roman, 1 Japanese, 2 traditional Chinese, 3 Korean, 25 simplified
// Chinese, ...), or nullptr for a script without one.
const char* languageOfScript(int32_t script);

// The installed families in the system's order of preference for `language`
// (all families when it is null).
std::vector<std::string> familiesByPreference(const char* language);

// True when the family covers `language`.
bool familyCovers(const std::string& family, const char* language);

// The font file that draws `utf8Family` in the given face, as fontconfig
// resolves it (a missing family falls back to the system's choice for the
// language). `embolden` and `slant` say that the file lacks the face and it
// must be made from the regular one.
struct FontFile {
  std::string path;
  int index = 0;
  bool embolden = false;
  bool slant = false;
};
FontFile resolve(const std::string& utf8Family, bool bold, bool italic, const char* language);

// The language whose glyphs a character set needs (nullptr for Western).
const char* languageOfCharSet(int32_t charSet);

}  // namespace qxexport::fonts
