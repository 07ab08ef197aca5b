// Reads RTF into the text page's rich text: fonts, sizes, bold, italic,
// underline, colours, alignment, paragraphs, tabs and line breaks. Pictures,
// objects, headers, footers, style sheets and every group the reader does
// not know are skipped. Text in the document's code page (\ansicpg, the
// fonts' \fcharset) and \uN characters come out as UTF-8.
//
// Any bytes may come in: damaged input ends with an error, never a crash,
// and groups are kept on a list of their own, so deep nesting uses no stack.
#pragma once

#include "apps/vistrel/core/textpage/VtRichText.h"

#include <string>
#include <string_view>

struct VtRtfReadResult {
  VtRichText text;
  // Empty when the document was read whole; else why it could not be.
  std::string error;
  bool ok() const { return error.empty(); }
};

class VtRtfReader {
 public:
  // Groups nested deeper than this are refused (a real document nests a few dozen).
  static constexpr int kMaxGroupDepth = 1000;
  // Control words have at most this many letters, parameters this many digits.
  static constexpr int kMaxControlWordLength = 32;
  static constexpr int kMaxParameterDigits = 10;

  static VtRtfReadResult read(std::string_view rtf);
};
