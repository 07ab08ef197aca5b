// Inspection of pictures held in handles: header, depth and colour table.

#include "libs/zelcore/QxZel.h"
#include "libs/zelcore/pict/Pict.h"

#include <algorithm>

namespace {

// Inspects a picture in memory without drawing it. walkHandle steps through the opcodes with a
// Cursor and hands those it cannot size to a lambda of the calling function, which reads what it
// needs and says whether to stop. Cursor's number readers do not check bounds, so has must be
// asked first. Version 1 pictures are turned away before the walk, which expects two-byte opcodes.
// The walk keeps a plain pointer into the handle, so the block must stay in place meanwhile.
class Cursor {
 public:
  Cursor(const uint8_t* begin, const uint8_t* end) : p_(begin), end_(end) {}
  // Compares against the bytes left instead of forming p_ + n, so a huge length from the picture
  // cannot overflow the pointer. It relies on p_ not being past end_.
  bool has(size_t n) const { return static_cast<size_t>(end_ - p_) >= n; }
  bool atEnd() const { return p_ >= end_; }
  uint16_t u16() {
    const uint16_t v = static_cast<uint16_t>(p_[0] << 8 | p_[1]);
    p_ += 2;
    return v;
  }
  uint32_t u32() {
    // The high half is read in a statement of its own, which fixes the order of the two reads.
    const uint32_t hi = u16();
    return hi << 16 | u16();
  }
  // Skips n bytes; false (and the end) when they run past it.
  bool skip(size_t n) {
    // Moving to the end makes the next has fail, so a walk cannot go on from the middle of damaged
    // data.
    if (!has(n)) return p_ = end_, false;
    p_ += n;
    return true;
  }
  // Returned by reference so that the opcode tables can advance it and a visitor can set it back.
  const uint8_t*& position() { return p_; }
  const uint8_t* end() const { return end_; }

 private:
  const uint8_t* p_;
  const uint8_t* end_;
};

// Walks the picture and hands each opcode the tables do not size to visit,
// which answers true to end the walk. Opcodes neither sizes are passed over.
template <typename Visit>
void walkHandle(PicHandle picture, Visit visit) {
  const size_t size = GetHandleSize(picture);
  if (size < 12 || !*picture) return;
  const auto* begin = reinterpret_cast<const uint8_t*>(*picture);
  // The first 12 bytes are the size word, the eight-byte frame and the first version word.
  Cursor at(begin + 12, begin + size);
  while (at.has(2)) {
    const uint16_t op = at.u16();
    if (op == 0x00FF) return;
    if (zel::pict::xPixHProcessOpcode(&at.position(), at.end(), op, nullptr)) continue;
    if (op == 0x01 || (op >= 0x70 && op <= 0x74) || (op >= 0x80 && op <= 0x84)) {
      if (!at.has(2)) return;
      const uint16_t n = at.u16();
      // The length counts its own two bytes: 10 means 8 more to skip. Below 2 the subtraction
      // would wrap, so the walk ends.
      if (n < 2 || !at.skip(n - 2u)) return;
    } else if (op == 0xA1) {
      // Two words come first, a kind and a size; this size does not count itself.
      if (!at.has(4)) return;
      at.u16();
      if (!at.skip(at.u16())) return;
    } else if (visit(op, at)) {
      return;
    }
  }
}

bool versionOne(PicHandle picture) {
  return GetHandleSize(picture) >= 12 && (*picture)[10] == 0x11 && (*picture)[11] == 0x01;
}

}  // namespace

// Fills in only what the walk finds. Other fields keep the caller's values, and the result is
// still QX_OK.
QX_API int16_t qxGetPicHandleInfo(PicHandle picture, PictInfo* info) {
  if (!picture || !info) return QX_PICT_ERR_NULL_HANDLE;
  if (versionOne(picture)) return QX_FILE_ERR_UNSUPPORTED;
  walkHandle(picture, [&](uint16_t op, Cursor& at) {
    if (op == 0x0C00) {
      if (!at.has(24)) return true;
      const uint8_t* start = at.position();
      const uint32_t first = at.u32();
      if ((first >> 16) == 0xFFFE) {
        info->hRes = static_cast<Fixed>(at.u32());
        info->vRes = static_cast<Fixed>(at.u32());
        at.u32();  // top, left
        info->sourceRect.top = 0, info->sourceRect.left = 0;
        info->sourceRect.bottom = static_cast<int16_t>(at.u16());
        info->sourceRect.right = static_cast<int16_t>(at.u16());
      } else if (first == 0xFFFFFFFF) {
        info->hRes = info->vRes = 72 << 16;
        // These bounds are 16.16 fixed point, so the high half is the whole number: 0x01E00000
        // gives 480.
        info->sourceRect.top = static_cast<int16_t>(at.u32() >> 16);
        info->sourceRect.left = static_cast<int16_t>(at.u32() >> 16);
        info->sourceRect.bottom = static_cast<int16_t>(at.u32() >> 16);
        info->sourceRect.right = static_cast<int16_t>(at.u32() >> 16);
      }
      // The branches read 20 bytes or only 4, so the position is set to the end of the 24-byte
      // header whichever ran.
      at.position() = start + 24;
      return false;
    }
    if (op == 0x90 || op == 0x91 || op == 0x98 || op == 0x99) {
      // A bitmap (rowBytes without the pixel-map flag) is one bit deep.
      if (at.has(2) && !(at.position()[0] & 0x80)) {
        info->depth = 1;
        return true;
      }
      // pixelSize: 28 bytes into the 46-byte header.
      if (at.has(30)) {
        at.skip(28);
        info->depth = static_cast<int16_t>(at.u16());
      }
      return true;
    }
    if (op == 0x9A || op == 0x9B) {
      // Direct pixels have a four-byte base address before the header, which moves pixelSize from
      // 28 to 32.
      if (at.has(34)) {
        at.skip(32);
        info->depth = static_cast<int16_t>(at.u16());
      }
      return true;
    }
    return op == 0x8200 || op == 0x8201;
  });
  return QX_OK;
}

// The palette returned is new and belongs to the caller; null means none was found or it could not
// be made.
QX_API QX_PALETTE_TAG* qxGetPicHandlePalette(PicHandle picture) {
  if (!picture || versionOne(picture)) return nullptr;
  QX_PALETTE_TAG* result = nullptr;
  walkHandle(picture, [&](uint16_t op, Cursor& at) {
    if (op == 0x8200 || op == 0x8201) {
      if (!at.has(4)) return true;
      // Steps over the data by its own length and walks on; a length past the end stops the walk.
      return !at.skip(at.u32());
    }
    if (op == 0x90 || op == 0x91 || op == 0x98 || op == 0x99) {
      // A bitmap has no colour table: its bits are black on white.
      if (at.has(2) && !(at.position()[0] & 0x80)) {
        QX_PALETTE_TAG* p = nullptr;
        if (qxZelCreatePal(&p)) return true;
        p->count = 2;
        std::fill(p->colors, p->colors + 3, uint8_t{255});
        std::fill(p->colors + 3, p->colors + 6, uint8_t{0});
        result = p;
        return true;
      }
      if (!at.skip(46) || !at.has(8)) return true;
      at.u32();
      at.u16();
      // The stored size is one less than the number of entries, so 255 means 256 entries of 8
      // bytes, or 2048 bytes.
      const uint16_t ctSize = at.u16();
      // No table, or one larger than a palette holds.
      if (ctSize == 0 || ctSize > 255 || !at.has((ctSize + 1u) * 8)) return true;
      QX_PALETTE_TAG* p = nullptr;
      if (qxZelCreatePal(&p)) return true;
      p->count = static_cast<int16_t>(ctSize + 1);
      for (int i = 0; i <= ctSize; ++i) {
        // The entry's index word is dropped and entries are taken in file order. Each 16-bit
        // component keeps its high byte, so 0xFFFF becomes 255.
        at.u16();
        for (int c = 0; c < 3; ++c) p->colors[3 * i + c] = static_cast<uint8_t>(at.u16() >> 8);
      }
      result = p;
      return true;
    }
    return false;
  });
  return result;
}
