/*
 * Turns rich text into one RTF string in two passes over the runs. The first pass gathers the font
 * names and colours in use, because both tables must stand in the header before the text that
 * refers to them by number; the second writes the paragraphs and looks the same values up again.
 * Text and font names alike pass through one escaping step, which decodes UTF-8 and leaves pure
 * ASCII. The tables are local to the call, so calls share no state.
 */
#include "apps/vistrel/core/textpage/VtRtfWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr double kHalfPointsPerPoint = 2.0;
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLineSeparator = 0x2028;
constexpr char32_t kNoBreakSpace = 0x00A0;
constexpr int kSignedShortRange = 65536;
constexpr char32_t kLargestSigned = 32767;

// The next character of UTF-8 text; a byte that does not start one reads as U+FFFD.
char32_t nextCharacter(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = 0;
  char32_t c = 0;
  if ((b0 & 0xE0) == 0xC0) extra = 1, c = b0 & 0x1F;
  else if ((b0 & 0xF0) == 0xE0) extra = 2, c = b0 & 0x0F;
  else if ((b0 & 0xF8) == 0xF0) extra = 3, c = b0 & 0x07;
  else return kReplacement;
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks a sequence is not consumed, so it is read next as a start of its own:
    // E2 followed by 'A' gives U+FFFD and then 'A'.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return kReplacement;
  return c;
}

void writeUnit(std::string& out, char32_t unit) {
  // RTF numbers are signed 16-bit: units above 32767 are written negative.
  const long value = unit > kLargestSigned ? static_cast<long>(unit) - kSignedShortRange : static_cast<long>(unit);
  out += "\\u" + std::to_string(value) + "?";
}

void writeText(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = nextCharacter(text, i);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '{': out += "\\{"; break;
      case '}': out += "\\}"; break;
      // The space ends the control word and readers swallow it; without it a following letter
      // would join the word.
      case '\t': out += "\\tab "; break;
      case '\n': case '\r': case kLineSeparator: out += "\\line "; break;
      case kNoBreakSpace: out += "\\~"; break;
      default:
        if (c < 0x20) break;  // control characters have no place in the text
        if (c < 0x80) {
          out += static_cast<char>(c);
        } else if (c < 0x10000) {
          writeUnit(out, c);
        } else {
          const char32_t v = c - 0x10000;
          writeUnit(out, 0xD800 + (v >> 10));
          writeUnit(out, 0xDC00 + (v & 0x3FF));
        }
    }
  }
}

// A ';' ends a name in the font table, so names are written without one.
std::string fontName(const VtTextStyle& style) {
  std::string name = style.fontFamily;
  std::erase(name, ';');
  return name;
}

// Appends a missing value at the end, so numbers given out earlier stay valid.
template <class T>
std::size_t indexOf(std::vector<T>& list, const T& value) {
  const auto found = std::find(list.begin(), list.end(), value);
  if (found != list.end()) return static_cast<std::size_t>(found - list.begin());
  list.push_back(value);
  return list.size() - 1;
}

const char* alignmentWord(VtTextAlignment a) {
  switch (a) {
    case VtTextAlignment::right: return "\\qr";
    case VtTextAlignment::center: return "\\qc";
    case VtTextAlignment::justified: return "\\qj";
    case VtTextAlignment::left: break;
  }
  return "\\ql";
}

}  // namespace

std::string VtRtfWriter::write(const VtRichText& text) {
  // Entry 0 matches \deff0; a run that names this font itself gets \f0.
  std::vector<std::string> fonts{kDefaultFontName};
  std::vector<std::uint32_t> colours;
  for (const VtTextParagraph& p : text.paragraphs)
    for (const VtTextRun& r : p.runs) {
      if (!r.style.fontFamily.empty()) indexOf(fonts, fontName(r.style));
      if (r.style.color) indexOf(colours, *r.style.color);
    }
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 ";
    writeText(out, fonts[i]);
    out += ";}";
  }
  // The lone ';' is entry 0, the automatic colour, so collected colours count from 1 and \cf below
  // adds 1 to the index.
  out += "}\n{\\colortbl;";
  for (std::uint32_t c : colours)
    out += "\\red" + std::to_string((c >> 16) & 0xFF) + "\\green" + std::to_string((c >> 8) & 0xFF) + "\\blue" +
           std::to_string(c & 0xFF) + ";";
  out += "}\n";
  for (std::size_t pi = 0; pi < text.paragraphs.size(); ++pi) {
    const VtTextParagraph& p = text.paragraphs[pi];
    // \pard clears the alignment carried over from the paragraph before.
    out += "\\pard";
    out += alignmentWord(p.alignment);
    out += ' ';
    for (const VtTextRun& r : p.runs) {
      const VtTextStyle& s = r.style;
      // RTF sizes are whole half points: 10.25 points is 20.5 and rounds to 21. Zero and negative
      // sizes become 1.
      const long halfPoints = std::max(1L, std::lround(s.fontSize * kHalfPointsPerPoint));
      // A run in the default font names none: readers take \deff0 for it.
      out += '{';
      if (!s.fontFamily.empty()) out += "\\f" + std::to_string(indexOf(fonts, fontName(s)));
      out += "\\fs" + std::to_string(halfPoints);
      // The styles are only ever switched on, since the run's closing brace ends them.
      if (s.bold) out += "\\b";
      if (s.italic) out += "\\i";
      if (s.underline) out += "\\ul";
      if (s.color) out += "\\cf" + std::to_string(indexOf(colours, *s.color) + 1);
      out += ' ';
      writeText(out, r.text);
      out += '}';
    }
    if (pi + 1 < text.paragraphs.size()) out += "\\par\n";
  }
  out += "}\n";
  return out;
}
