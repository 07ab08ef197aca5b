// Writes the text page's rich text as RTF that word processors read: a font
// table and a colour table of what the text uses, one \par between
// paragraphs, and every character beyond ASCII as \uN with a '?' fallback.
#pragma once

#include "apps/vistrel/core/textpage/VtRichText.h"

#include <string>

class VtRtfWriter {
 public:
  // The document's default font (\deff0), for runs that name none.
  static constexpr const char* kDefaultFontName = "Helvetica";
  static std::string write(const VtRichText& text);
};
