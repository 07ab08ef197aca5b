// Text measurement: a run of characters is drawn in its font into a one-bit
// image and the box of the set pixels is taken.
#include "libs/qxexport/Measure.h"

#include "libs/qxexport/Codepages.h"
#include "libs/qxexport/Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace qxexport {

namespace {

struct FaceDeleter {
  void operator()(FT_Face f) const { FT_Done_Face(f); }
};
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

class FreeType {
 public:
  FreeType() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }
  ~FreeType() {
    faces_.clear();
    if (library_) FT_Done_FreeType(library_);
  }
  FT_Face face(const std::string& path, int index) {
    if (!library_ || path.empty()) return nullptr;
    auto key = std::make_pair(path, index);
    auto it = faces_.find(key);
    if (it == faces_.end()) {
      FT_Face f = nullptr;
      if (FT_New_Face(library_, path.c_str(), index, &f) != 0) f = nullptr;
      it = faces_.emplace(key, Face(f)).first;
    }
    return it->second.get();
  }

 private:
  FT_Library library_ = nullptr;
  std::map<std::pair<std::string, int>, Face> faces_;
};

FreeType& freeType() {
  static FreeType ft;
  return ft;
}

// Adds the set pixels of a one-bit glyph bitmap at (left, top), clipped to
// the image, to the box.
void addBitmap(const FT_Bitmap& bm, int left, int top, int imageWidth, int imageHeight, InkBox& box) {
  for (unsigned row = 0; row < bm.rows; ++row) {
    const int y = top + static_cast<int>(row);
    if (y < 0 || y >= imageHeight) continue;
    const unsigned char* line = bm.buffer + static_cast<long>(row) * bm.pitch;
    for (unsigned col = 0; col < bm.width; ++col) {
      const bool set = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (line[col >> 3] & (0x80 >> (col & 7))) != 0
                                                           : line[col] >= 128;
      if (!set) continue;
      const int x = left + static_cast<int>(col);
      if (x < 0 || x >= imageWidth) continue;
      box.add(x, y);
    }
  }
}

}  // namespace

void InkBox::add(int x, int y) {
  if (empty) {
    left = x;
    top = y;
    right = x + 1;
    bottom = y + 1;
    empty = false;
    return;
  }
  left = std::min(left, x);
  top = std::min(top, y);
  right = std::max(right, x + 1);
  bottom = std::max(bottom, y + 1);
}

namespace {

InkBox drawRunUncached(const std::u32string& text, const std::string& utf8Family, uint32_t size, uint32_t style,
                       const char* language, int imageWidth, int imageHeight);

}  // namespace

// Drawing is by far the dearest step of writing a document, and the same
// runs (single letters above all) come back again and again: each result
// is kept, keyed by everything the drawing depends on.
InkBox drawRun(const std::u32string& text, const std::string& utf8Family, uint32_t size,
               uint32_t style, const char* language, int imageWidth, int imageHeight) {
  thread_local std::unordered_map<std::string, InkBox> cache;
  std::string key;
  key.reserve(utf8Family.size() + text.size() * 4 + 48);
  key += utf8Family;
  key += '\0';
  key += language ? language : "";
  key += '\0';
  const int32_t numbers[4] = {static_cast<int32_t>(size), static_cast<int32_t>(style), imageWidth, imageHeight};
  key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
  key.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char32_t));
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  const InkBox box = drawRunUncached(text, utf8Family, size, style, language, imageWidth, imageHeight);
  if (cache.size() > 200000) cache.clear();  // bounded memory on endless input
  cache.emplace(std::move(key), box);
  return box;
}

namespace {

InkBox drawRunUncached(const std::u32string& text, const std::string& utf8Family, uint32_t size, uint32_t style,
                       const char* language, int imageWidth, int imageHeight) {
  InkBox box;
  if (text.empty() || size == 0 || imageWidth <= 0 || imageHeight <= 0) return box;
  const bool bold = style & 1, italic = style & 2, underline = style & 4;
  const fonts::FontFile file = fonts::resolve(utf8Family, bold, italic, language);
  FT_Face face = freeType().face(file.path, file.index);
  if (!face) return box;
  if (FT_Set_Pixel_Sizes(face, 0, size) != 0) return box;

  const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
  const int baseline = ascent;
  long penX = 10 << 6;
  for (char32_t c : text) {
    const FT_UInt glyph = FT_Get_Char_Index(face, c);
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) continue;
    if (file.embolden) FT_GlyphSlot_Embolden(face->glyph);
    if (file.slant) FT_GlyphSlot_Oblique(face->glyph);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) continue;
    const FT_GlyphSlot slot = face->glyph;
    const int x = static_cast<int>(penX >> 6) + slot->bitmap_left;
    const int y = baseline - slot->bitmap_top;
    addBitmap(slot->bitmap, x, y, imageWidth, imageHeight, box);
    penX += (slot->advance.x + 32) & ~63L;
  }
  if (underline && FT_IS_SCALABLE(face)) {
    const double scale = static_cast<double>(size) / face->units_per_EM;
    const int offset = std::max(1, static_cast<int>(std::lround(-face->underline_position * scale)));
    const int thickness = std::max(1, static_cast<int>(std::lround(face->underline_thickness * scale)));
    for (int y = baseline + offset; y < baseline + offset + thickness; ++y)
      for (int x = 10; x < static_cast<int>(penX >> 6); ++x)
        if (x >= 0 && x < imageWidth && y >= 0 && y < imageHeight) box.add(x, y);
  }
  return box;
}

}  // namespace

std::u32string runText(EM_Char* first, const std::string& bytes) {
  // Each character is read in its own set: native codes through their code
  // page, packed UTF-8 as UTF-8, Unicode values as they are.
  std::u32string text;
  size_t taken = 0;
  for (EM_Char* c = first; c && taken < bytes.size(); c = c->Next) {
    std::string own = (c->Data == 10 || c->Data == 0xFF0D) ? std::string(" ") : codeBytes(c->Data);
    taken += own.size();
    if (own.empty()) continue;
    if (c->CharSet > 255) {
      if (c->Data == 10 || c->Data == 0xFF0D) text.push_back(U' ');
      else if (isScalarValue(c->Data)) text.push_back(c->Data);
      continue;
    }
    text += decode(own, c->CharSet);
  }
  return text;
}

}  // namespace qxexport

using namespace qxexport;

extern "C" {

void EM_CalculateCharListSize(EM_Char* first, uint32_t direction, int32_t* startAcross,
                              int32_t* endAcross, int32_t* startAlong, int32_t* endAlong) {
  int32_t dummy[4];
  int32_t* out[4] = {startAcross ? startAcross : &dummy[0], endAcross ? endAcross : &dummy[1],
                     startAlong ? startAlong : &dummy[2], endAlong ? endAlong : &dummy[3]};
  for (int32_t* p : out) *p = -1;
  if (!first) return;

  constexpr uint32_t kLargestMeasuredSize = 2048;
  // The string of the run, with room for the last character and terminator.
  constexpr int32_t kLimit = 1024;
  char buffer[kLimit + 4] = {};
  const int32_t written = EM_CharListToString(first, buffer, kLimit, nullptr, nullptr);
  const std::string bytes(buffer, written > 0 ? static_cast<size_t>(written - 1) : 0);
  const int m = static_cast<int>(bytes.size());

  // A size past the largest image the measurement draws into measures
  // nothing, as when the image cannot be made.
  const uint32_t size = first->FontSize & 0xFFFF;
  if (size > kLargestMeasuredSize) {
    for (int i = 0; i < 4; ++i) *out[i] = (i % 2 == 0) ? 1 : -1;
    return;
  }
  const std::string family = fonts::nameToUtf8(first->FontName, sizeof first->FontName, first->CharSet);
  const InkBox ink = drawRun(runText(first, bytes), family, size, first->FontStyle,
                             fonts::languageOfCharSet(first->CharSet), 2 * static_cast<int>(size) * m,
                             2 * static_cast<int>(size));
  // Without ink the bounds are all zero.
  const int top = ink.empty ? 0 : ink.top, bottom = ink.empty ? 0 : ink.bottom;
  const int left = ink.empty ? 0 : ink.left, right = ink.empty ? 0 : ink.right;
  const bool vertical = direction == 1 || direction == 3 || direction == 4;
  *out[0] = (vertical ? left : top) + 1;
  *out[1] = (vertical ? right : bottom) - 1;
  *out[2] = (vertical ? top : left) + 1;
  *out[3] = (vertical ? bottom : right) - 1;
}

uint32_t EM_CharSizeToFontSize(EM_Char* ch) {
  if (!ch || ch->Data == 32) return 0;
  EM_Char alone = *ch;
  alone.Next = nullptr;
  alone.FontSize = 72;
  int32_t top, bottom, left, right;
  EM_CalculateCharListSize(&alone, 0, &top, &bottom, &left, &right);
  const int32_t h = bottom - top;
  const int32_t w = right - left;
  if (h < 1) return ch->Height;
  if (h * 72 > 2447) return ch->Height * 72u / static_cast<uint32_t>(h);
  if (w * 72 <= 2447) return 0;
  return ch->Width * 72u / static_cast<uint32_t>(w);
}

}  // extern "C"
