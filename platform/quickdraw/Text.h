// Text in offscreen worlds: a port's font, size and style, drawing a string
// at the pen and measuring it, with the classic font numbers mapped onto the
// installed families (FreeType renders, fontconfig chooses the files).
//
// A world's text state lives in GWorld::text. Sizes are in pixels (points at
// 72 dpi). Strings are UTF-8; picture text (Mac Roman) is converted with
// macRomanToUtf8 first.
#pragma once

#include "platform/quickdraw/QuickDraw.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qd {

// Style bits, combined with |.
enum TextFace : uint8_t {
  normal = 0,
  bold = 1,
  italic = 2,
  underline = 4,
  outline = 8,
  shadow = 16,
  condense = 32,
  extend = 64,
};

// Classic font numbers.
enum FontNumber : int16_t {
  systemFont = 0,
  applFont = 1,
  newYork = 2,
  geneva = 3,
  monaco = 4,
  times = 20,
  helvetica = 21,
  courier = 22,
  symbol = 23,
};

struct FontInfo {
  int32_t ascent = 0, descent = 0, widMax = 0, leading = 0;
};

// The port calls on a world's text state (GWorld::text).
inline void TextFont(GWorld& world, int16_t font) { world.text.font = font; }
inline void TextSize(GWorld& world, int16_t size) { world.text.size = size; }
inline void TextFace(GWorld& world, uint8_t face) { world.text.face = face; }
inline void TextMode(GWorld& world, int16_t mode) { world.text.mode = mode; }

// Draws the string with its baseline at the pen and its left edge at penX,
// in the fore colour, through the clip; the pen moves on by the string's
// width. Transfer modes: srcOr / srcCopy / patCopy blend the fore colour by
// glyph coverage, srcXor inverts covered pixels, srcBic paints the back
// colour. Sizes above 2048 pixels are measured but not drawn.
void DrawString(GWorld& world, std::string_view utf8);
// The same, with the text state given (the world's state is not used).
void drawText(GWorld& world, const TextStyle& style, int32_t x, int32_t baseline, std::string_view utf8);

// The advance width of a string in pixels.
int32_t StringWidth(const GWorld& world, std::string_view utf8);
int32_t textWidth(const TextStyle& style, std::string_view utf8);

// Ascent, descent, widest advance and leading of the world's font.
FontInfo GetFontInfo(const GWorld& world);
FontInfo fontInfo(const TextStyle& style);

// The font number of a family name (classic names first: "Times",
// "Helvetica", "Geneva", ...; then names registered with setFontName); a new
// number is handed out for a name never seen. Case-insensitive.
int16_t GetFNum(std::string_view name);
// Binds a number to a family name (what a picture's font-name opcode does).
void setFontName(int16_t number, std::string_view name);
// The family name a number stands for ("" for an unknown number, which
// draws in the default sans-serif family).
std::string fontName(int16_t number);
// The installed family fontconfig picks for a number and face, e.g.
// "Nimbus Roman" for Times; "" when no font is installed at all.
std::string installedFamily(int16_t number, uint8_t face = normal);

// Mac Roman bytes to UTF-8.
std::string macRomanToUtf8(std::span<const uint8_t> bytes);

}  // namespace qd
