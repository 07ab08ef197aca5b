// A text's coverage image: the string drawn once in black on white through
// the QuickDraw layer (FreeType, with the classic font numbers mapped onto
// installed families), every pixel darker than middle gray marked 0.
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxFill.h"
#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/paint/Paint.h"
#include "platform/quickdraw/Text.h"

#include <algorithm>
#include <new>
#include <span>
#include <string>
#include <vector>

QX_API QX_TEXT_TAG* qxTextCreate(const char* text, int16_t length, int16_t font, int16_t face, int16_t mode,
                                 int16_t size, uint8_t red, uint8_t green, uint8_t blue) {
  const int32_t count = text ? std::max<int32_t>(length, 0) : 0;
  // The characters come as QuickDraw takes them: Mac Roman bytes.
  const std::string utf8 =
      qd::macRomanToUtf8(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text), static_cast<size_t>(count)));
  const int16_t points = size == 0 ? 12 : size;
  const qd::TextStyle style{font, points, static_cast<uint8_t>(face), mode};
  // An empty string still gets a (blank) coverage image of one column.
  const int32_t width = std::max<int32_t>(qd::textWidth(style, utf8), 1);
  const qd::FontInfo info = qd::fontInfo(style);
  const int32_t height = std::max<int32_t>(points + info.ascent + info.descent, 1);
  auto world = qd::GWorld::create(width + 1, height + 1);
  if (!world) return nullptr;
  world->eraseRect(world->bounds());
  qd::drawText(*world, style, 0, info.ascent, utf8);

  QX_ZEL_TAG* coverage = nullptr;
  if (qxZelCreate(&coverage, QX_MODE_GRAY256, width, height, 72, 72, nullptr)) return nullptr;
  qxZelFill(coverage, 255, 255, 255, nullptr);
  std::vector<uint8_t> row;
  try {
    row.assign(static_cast<size_t>(width), 255);
  } catch (const std::bad_alloc&) {
    qxZelRelease(coverage);
    return nullptr;
  }
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* pixels = world->row(y);
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t p = pixels[x];
      const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      row[static_cast<size_t>(x)] = (30 * r + 59 * g + 11 * b) / 100 < 128 ? 0 : 255;  // a hard edge
    }
    qxZelPutHorLine(coverage, 0, width - 1, y, row.data());
  }
  auto* made = new (std::nothrow) QX_TEXT_TAG{coverage, red, green, blue};
  if (!made) qxZelRelease(coverage);
  return made;
}
