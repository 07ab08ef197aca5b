// The text page's rich text without a toolkit: paragraphs of styled runs.
// Text is UTF-8; a tab is '\t' and a line break inside a paragraph is
// U+2028 (LINE SEPARATOR). The RTF reader fills it, the RTF writer writes
// it, and the text view on screen shows and edits it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class VtTextAlignment { left, right, center, justified };

struct VtTextStyle {
  static constexpr double kDefaultFontSize = 12.0;
  std::string fontFamily;  // empty: the view's default font
  double fontSize = kDefaultFontSize;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::optional<std::uint32_t> color;  // 0xRRGGBB; none: the default text colour
  bool operator==(const VtTextStyle&) const = default;
};

struct VtTextRun {
  std::string text;
  VtTextStyle style;
  bool operator==(const VtTextRun&) const = default;
};

struct VtTextParagraph {
  VtTextAlignment alignment = VtTextAlignment::left;
  std::vector<VtTextRun> runs;
  bool operator==(const VtTextParagraph&) const = default;
  std::string text() const;
  // Adds text in that style, joining it to the last run when the styles agree.
  void append(std::string_view text, const VtTextStyle& style);
};

struct VtRichText {
  std::vector<VtTextParagraph> paragraphs;
  bool operator==(const VtRichText&) const = default;
  // The paragraphs' text joined by '\n'.
  std::string plainText() const;
  // One paragraph per line of plain text ('\n', "\r\n" or '\r'), default style.
  static VtRichText fromPlainText(std::string_view text);
};

// The UTF-8 line separator that stands for a line break inside a paragraph.
inline constexpr std::string_view kVtLineSeparator = "\u2028";
