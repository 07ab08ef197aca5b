// The fonts a searchable page's text layer embeds: the TrueType face
// fontconfig picks for a family, cut down to the characters the page uses.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace suite::pdf {

struct FontSubset {
  std::string baseFont;  // the face's PostScript name behind a six-letter subset tag
  std::string program;   // the subset TrueType font
  std::string cidToGid;  // for each code point 0..max, its glyph in the subset, two bytes big-endian
};

// Nothing when fontconfig finds no face, the face has no TrueType outlines
// (a CID TrueType font needs them) or the subsetter fails. The same codes
// and the same font file give the same bytes.
std::optional<FontSubset> subsetFont(const std::string& family, const std::set<std::uint16_t>& codes);

}  // namespace suite::pdf
