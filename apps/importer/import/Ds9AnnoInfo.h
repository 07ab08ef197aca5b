// One old annotation on its way into the viewer database: the old record's
// 16-bit rectangle, 16-bit colours, font number, text bytes and 16-bit
// points turned into the viewer's frame (bottom-left origin), colours in
// 0..1, a font by family name, a text and floating-point points.
#pragma once

#include "apps/vistrel/db/VtDBTypes.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace importer {

// A rectangle in 32 bits, so that a page taller than 32,767 pixels flips right.
struct QDRect32 {
  std::int32_t top = 0, left = 0, bottom = 0, right = 0;
};
struct RGBColor16 {
  std::uint16_t red = 0, green = 0, blue = 0;
};

// The family for an old font number (0 system, 3 Geneva, 4 Monaco, 14 Osaka,
// 20 Times, 21 Helvetica, 22 Courier, ...); unknown numbers give the default.
std::string FontFamilyForNumber(std::int16_t number);
inline constexpr const char* kDefaultFontFamily = "Sans";
inline constexpr double kSystemFontSize = 12;

// Which 8-bit script an old text that is not UTF-8 was written in.
void SetOldTextScriptJapanese(bool japanese);

struct Ds9AnnoInfo {
  std::uint32_t fileID = 0;
  std::int32_t filePageIndex = 0;
  std::uint32_t AnnoIndex = 0;
  std::uint16_t AnnoKind = 0;
  std::int16_t AnnoScale = 0;
  VtRect AnnoFrame;
  VtColor AnnoColor;
  std::int16_t AnnoSize = 0;
  std::uint16_t AnnoStyle = 0;
  VtFont TextFont;
  VtColor TextColor;
  std::uint8_t TextFace = 0;
  std::vector<VtPoint> AnnoLineData;
  std::string AnnoStrData;
  std::uint32_t StampAnnoRecID = 0;

  // Width and height from the corners; the origin at the flipped bottom.
  void setAnnoFrame(const QDRect32& r);
  // Each 16-bit component as k / 65535 (white is exactly 1).
  void setAnnoColor(const RGBColor16& c);
  void setTextColor(const RGBColor16& c);
  // The family of the number at the point size AnnoSize (set it first).
  void setTextFont(std::int16_t number);
  // The rectangle's top-left and bottom-right corners as two points.
  void setAnnoLineData(const QDRect32& r);
  // 16-bit pairs, vertical then horizontal: each point rounded, y flipped on
  // `height` in 32 bits; a trailing part-point is left out.
  void convertAnnoLineData(std::span<const std::uint8_t> block, std::uint32_t height);
  // The whole text: UTF-8 when it is, else the old 8-bit script.
  void convertAnnoStrData(std::span<const std::uint8_t> block);
};

}  // namespace importer
