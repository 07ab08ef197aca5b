// The picture player: opcode sizing, pixel opcodes and drawing a picture's
// opcode stream into a world. Every length is checked against the data
// before it is used; a malformed picture ends with a status.

#include "platform/quickdraw/QuickDraw.h"
#include "platform/quickdraw/QuickTime.h"
#include "platform/quickdraw/Text.h"

#include <algorithm>
#include <new>
#include <string>

namespace qd {

namespace {

// Plays a stored picture: reads opcodes one after another, updates a drawing state and paints into
// a world. A bounds-checked reader supplies big-endian values, sizing functions tell how much data
// each opcode owns, and the pixel parser unpacks images into plain rows. drawPicture ties them
// together: it maps picture coordinates to the destination, handles the opcodes it knows and steps
// over the others by size. The world's clip, colours, pen, patterns and text style are saved at
// the start and put back on each way out.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> d) : d_(d) {}
  size_t pos() const { return pos_; }
  size_t left() const { return d_.size() - pos_; }
  // Comparing with what is left, rather than adding n to pos_, cannot overflow for a large n.
  bool has(size_t n) const { return n <= left(); }
  bool skip(size_t n) {
    if (!has(n)) return false;
    pos_ += n;
    return true;
  }
  uint8_t u8() { return has(1) ? d_[pos_++] : 0; }
  uint16_t u16() {
    // A short read yields 0 and moves to the end, so later reads give 0 as well. Callers that must
    // tell a real zero from missing data test has() first.
    if (!has(2)) return pos_ = d_.size(), 0;
    const uint16_t v = static_cast<uint16_t>(d_[pos_] << 8 | d_[pos_ + 1]);
    pos_ += 2;
    return v;
  }
  int16_t s16() { return static_cast<int16_t>(u16()); }
  uint32_t u32() {
    // The high half is read in its own statement because the order of two calls within one
    // expression would not be fixed.
    const uint32_t hi = u16();
    return hi << 16 | u16();
  }
  Rect rect() {
    Rect r;
    r.top = s16(), r.left = s16(), r.bottom = s16(), r.right = s16();
    return r;
  }
  std::span<const uint8_t> rest() const { return d_.subspan(pos_); }
  const uint8_t* here() const { return d_.data() + pos_; }

 private:
  std::span<const uint8_t> d_;
  size_t pos_ = 0;
};

// The data size of the one-byte opcodes whose size does not depend on their data. -1 means the
// size must be found elsewhere.
int fixedSize(uint8_t op) {
  if (op == 0x00 || (op >= 0x17 && op <= 0x19) || op == 0x1C || op == 0x1E || (op >= 0x38 && op <= 0x3F) ||
      (op >= 0x48 && op <= 0x4F) || (op >= 0x58 && op <= 0x5F) || (op >= 0x78 && op <= 0x7F) ||
      (op >= 0x88 && op <= 0x8F))
    return 0;
  if (op == 0x04 || op == 0x11) return 1;
  if (op == 0x03 || op == 0x05 || op == 0x08 || op == 0x0D || op == 0x15 || op == 0x16 || op == 0x23 || op == 0xA0 ||
      op == 0xFF)
    return 2;
  if (op == 0x06 || op == 0x07 || op == 0x0B || op == 0x0C || op == 0x0E || op == 0x0F || op == 0x21 ||
      (op >= 0x68 && op <= 0x6F))
    return 4;
  if (op == 0x1A || op == 0x1B || op == 0x1D || op == 0x1F || op == 0x22) return 6;
  if (op == 0x02 || op == 0x09 || op == 0x0A || op == 0x10 || op == 0x20 || op == 0x2E || (op >= 0x30 && op <= 0x37) ||
      (op >= 0x40 && op <= 0x47) || (op >= 0x50 && op <= 0x57))
    return 8;
  if (op == 0x2D) return 10;
  if (op >= 0x60 && op <= 0x67) return 12;
  return -1;
}

// A region as stored in a picture (size counting itself, bounds, scan lines).
bool readRegion(Reader& in, Region* region) {
  size_t used = 0;
  // On failure the reader has not moved.
  if (!regionFromBytes(in.rest(), region, &used)) return false;
  in.skip(used);
  return true;
}

// The data of a colour pattern: its type, the 8-byte pattern, then for a
// type-1 pattern a pixel map, colour table and rows, for a type-2 (dither)
// pattern an RGB colour. -2 when it runs past the data.
int64_t pixPatSize(std::span<const uint8_t> data) {
  Reader in(data);
  if (!in.has(10)) return -2;
  const uint16_t type = in.u16();
  in.skip(8);
  if (type == 2) return in.has(6) ? 16 : -2;
  if (type != 1) return 10;
  if (!in.has(46)) return -2;
  const uint16_t rowBytesField = in.u16();
  const Rect bounds = in.rect();
  in.skip(36);
  // The top bit of the field is a flag for a pixel map, not part of the row length.
  const int32_t rowBytes = rowBytesField & 0x7FFF;
  if (rowBytesField & 0x8000) {
    if (!in.has(8)) return -2;
    in.skip(6);
    const uint16_t ctSize = in.u16();
    // The field holds the number of entries less one, and each entry takes 8 bytes: 255 means 256
    // entries and 2048 bytes.
    if (ctSize > 255 || !in.skip((ctSize + 1u) * 8)) return -2;
  }
  const int32_t height = bounds.height();
  if (height < 0) return -2;
  if (rowBytes < 8) {
    if (!in.skip(static_cast<size_t>(rowBytes) * static_cast<size_t>(height))) return -2;
  } else {
    for (int32_t y = 0; y < height; ++y) {
      // Each packed row has its own count in front, one byte long, or two when rows exceed 250
      // bytes. The rows are stepped over without being unpacked.
      if (!in.has(rowBytes > 250 ? 2 : 1)) return -2;
      const size_t count = rowBytes > 250 ? in.u16() : in.u8();
      if (!in.skip(count)) return -2;
    }
  }
  return static_cast<int64_t>(in.pos());
}

// The pixels of a type-1 colour pattern (what follows its 8-byte plain
// pattern: a pixel map, colour table and rows), or null when they do not fit.
std::unique_ptr<PixelOpcode> pixelPattern(std::span<const uint8_t> data) {
  if (data.size() < 10) return nullptr;
  const bool pixmap = data[0] & 0x80;
  size_t head = pixmap ? 46 : 10;
  if (pixmap) {
    if (data.size() < head + 8) return nullptr;
    // The table starts with 6 bytes ahead of its entry count. For 256 entries head becomes 46 + 8
    // + 2048 = 2102.
    const size_t ctSize = static_cast<size_t>(data[head + 6] << 8 | data[head + 7]);
    if (ctSize > 255) return nullptr;
    head += 8 + (ctSize + 1) * 8;
  }
  if (data.size() < head) return nullptr;
  // As a pixel opcode: the same header and table, empty rectangles and mode,
  // then the rows.
  std::vector<uint8_t> opcode(data.begin(), data.begin() + static_cast<ptrdiff_t>(head));
  // The 18 zero bytes stand for two rectangles of 8 bytes and a mode of 2, which a pattern does
  // not store but parsePixelOpcode expects.
  opcode.resize(head + 18, 0);
  // The data may run on past the pattern, since the caller passes the rest of the picture; the
  // parser takes only the rows it needs.
  opcode.insert(opcode.end(), data.begin() + static_cast<ptrdiff_t>(head), data.end());
  auto out = std::make_unique<PixelOpcode>();
  if (parsePixelOpcode(0x98, opcode, out.get()) != pictOk) return nullptr;
  if (out->bounds.width() > 64 || out->bounds.height() > 64) return nullptr;
  return out;
}

}  // namespace

// Returns how many bytes follow the opcode, without the padding of version 2. -1 means this table
// does not know the opcode, and drawPicture then tries its own rules; -2 means the data ends
// before the size can be read.
int64_t opcodeDataSize(uint16_t op, std::span<const uint8_t> following) {
  Reader in(following);
  // These lengths do not count themselves, hence the added 2 or 4.
  auto withLength16 = [&]() -> int64_t { return in.has(2) ? 2 + int64_t{in.u16()} : -2; };
  auto withLength32 = [&]() -> int64_t { return in.has(4) ? 4 + int64_t{in.u32()} : -2; };
  if (op <= 0xFF) {
    const auto b = static_cast<uint8_t>(op);
    const int fixed = fixedSize(b);
    if (fixed >= 0) return fixed;
    if ((b >= 0x24 && b <= 0x27) || b == 0x2F || (b >= 0x92 && b <= 0x97) || (b >= 0x9C && b <= 0x9F) ||
        (b >= 0xA2 && b <= 0xAF))
      return withLength16();
    if ((b >= 0x75 && b <= 0x77) || (b >= 0x85 && b <= 0x87)) {
      if (!in.has(2)) return -2;
      const uint16_t size = in.u16();
      // This length counts its own two bytes, so a smaller value is invalid.
      return size < 2 ? -2 : size;
    }
    if (b >= 0xB0 && b <= 0xCF) return 0;
    if (b >= 0xD0) return withLength32();
    return -1;
  }
  if ((op >= 0x0100 && op <= 0x01FF) || (op >= 0x0300 && op <= 0x0BFE)) return 2;
  if (op == 0x0200) return 4;
  // In a version 2 picture this word follows the version opcode and passes through the player as
  // an opcode without data.
  if (op == 0x02FF) return 0;
  if (op == 0x0BFF) return 22;
  if (op >= 0x0C01 && op <= 0x7EFF) return 24;
  if (op >= 0x7F00 && op <= 0x7FFF) return 254;
  if (op >= 0x8000 && op <= 0x80FF) return 0;
  if ((op >= 0x8100 && op <= 0x81FF) || op == 0xFFFF) return withLength32();
  return -1;
}

Rect pictureFrame(std::span<const uint8_t> picture) {
  // The frame comes after a two-byte size field, which is not used. Short data gives an empty
  // frame.
  Reader in(picture);
  if (!in.skip(2) || !in.has(8)) return {};
  return in.rect();
}

int pictureVersion(std::span<const uint8_t> picture) {
  if (picture.size() < 12) return 0;
  // Version 1 has one-byte opcodes, so 0x11 comes first and its argument 1 after it; version 2
  // stores the same opcode as the word 0x0011. 0 means neither.
  if (picture[10] == 0x11 && picture[11] == 0x01) return 1;
  if (picture[10] == 0x00 && picture[11] == 0x11) return 2;
  return 0;
}

// Reads the header, optional colour table, rectangles and mask, then unpacks the pixels into
// out->rows. Rows of 32-bit images come out as 4 * width bytes in the order 0, red, green, blue,
// whatever their packing; other depths keep the stored rowBytes. On failure out may be partly
// filled and must not be used.
int16_t parsePixelOpcode(uint16_t opcode, std::span<const uint8_t> data, PixelOpcode* out) {
  Reader in(data);
  const bool direct = opcode == 0x9A || opcode == 0x9B;
  const bool withRegion = opcode == 0x91 || opcode == 0x99 || opcode == 0x9B;
  // Direct pixels carry a four-byte field ahead of the row bytes; the indexed opcodes do not.
  if (direct && !in.skip(4)) return pictTruncated;
  if (!in.has(10)) return pictTruncated;
  const uint16_t rowBytesField = in.u16();
  out->rowBytes = rowBytesField & 0x7FFF;
  out->bounds = in.rect();
  // Direct opcodes always have the full pixel map header, so the flag bit decides only for the
  // indexed ones.
  out->isBitmap = !direct && !(rowBytesField & 0x8000);
  if (out->isBitmap) {
    out->pixelSize = out->cmpCount = out->cmpSize = 1;
  } else {
    if (!in.has(36)) return pictTruncated;
    in.u16();  // version
    out->packType = in.s16();
    in.u32();  // pack size
    // The resolutions are 16.16 fixed point; only the whole part is kept.
    out->hRes = static_cast<int32_t>(in.u32() >> 16);
    out->vRes = static_cast<int32_t>(in.u32() >> 16);
    out->pixelType = in.s16();
    out->pixelSize = in.s16();
    out->cmpCount = in.s16();
    out->cmpSize = in.s16();
    in.skip(12);
    if (!direct) {
      if (!in.has(8)) return pictTruncated;
      in.u32();
      in.u16();
      const uint16_t ctSize = in.u16();
      // A colour table holds at most 256 entries.
      if (ctSize > 255) return pictBadPixelData;
      if (!in.has((ctSize + 1u) * 8)) return pictTruncated;
      out->colors.clear();
      for (int i = 0; i <= ctSize; ++i) {
        // The entry's own index is dropped: colours take their place in the order in which they
        // are stored.
        in.u16();
        RGBColor c;
        c.red = in.u16(), c.green = in.u16(), c.blue = in.u16();
        out->colors.push_back(c);
      }
    }
  }
  if (!in.has(18)) return pictTruncated;
  out->srcRect = in.rect();
  out->dstRect = in.rect();
  out->mode = in.s16();
  out->mask.reset();
  if (withRegion) {
    Region r;
    if (!readRegion(in, &r)) return pictTruncated;
    out->mask = std::make_unique<Region>(r);
  }

  const int32_t width = out->bounds.width(), height = out->bounds.height();
  const int16_t depth = out->pixelSize;
  if (width <= 0 || height <= 0) return pictBadPixelData;
  if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16 && depth != 32) return pictBadPixelData;
  const int32_t rb = out->rowBytes;
  // A row must be long enough for its pixels: 10 pixels of 4 bits need 40 bits, so rowBytes must
  // be at least 5. Pack type 2 leaves out the pad byte, so its 32-bit pixels count as 24.
  if (int64_t{rb} * 8 < int64_t{width} * (depth == 32 && out->packType == 2 ? 24 : depth)) return pictBadPixelData;
  // Rows shorter than 8 bytes are stored plain whatever the pack type says; pack types 1 and 2 are
  // plain as well.
  const bool packed = out->isBitmap ? rb >= 8 : !(rb < 8 || out->packType == 1 || out->packType == 2);
  // Every row needs at least one byte of the data.
  if (int64_t{height} > static_cast<int64_t>(in.left())) return pictTruncated;
  const int32_t outRow = depth == 32 ? 4 * width : rb;
  const int64_t total = int64_t{outRow} * height;
  if (total > (int64_t{1} << 28)) return pictNoMemory;
  try {
    out->rows.assign(static_cast<size_t>(total), 0);
  } catch (const std::bad_alloc&) {
    return pictNoMemory;
  }
  // Room for 4 * width bytes covers four planes of a 32-bit row even when rowBytes is smaller, so
  // the plane reads below stay inside the buffer.
  std::vector<uint8_t> line(static_cast<size_t>(std::max(rb, 4 * width)) + 16);
  for (int32_t y = 0; y < height; ++y) {
    uint8_t* dst = out->rows.data() + static_cast<size_t>(y) * outRow;
    int64_t produced = 0;
    if (!packed) {
      const int32_t bytes = depth == 32 && out->packType == 2 ? 3 * width : rb;
      if (!in.has(static_cast<size_t>(bytes))) return pictTruncated;
      std::copy(in.here(), in.here() + bytes, line.begin());
      in.skip(static_cast<size_t>(bytes));
      produced = bytes;
    } else {
      const size_t count = rb > 250 ? in.u16() : in.u8();
      if (!in.has(count)) return pictBadPixelData;
      // At 16 bits a run repeats whole pixels, so the unit is two bytes. The buffer's size is the
      // capacity, and a row that would overrun it fails.
      produced = unpackBits(in.rest().first(count), line.data(), static_cast<int64_t>(line.size()), depth == 16 ? 2 : 1);
      if (produced < 0) return pictBadPixelData;
      in.skip(count);
    }
    if (depth != 32) {
      std::copy(line.begin(), line.begin() + rb, dst);
      continue;
    }
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = dst + 4 * x;
      if (!packed && out->packType == 2) {
        p[1] = line[3 * x], p[2] = line[3 * x + 1], p[3] = line[3 * x + 2];
      } else if (!packed) {
        std::copy(line.begin() + 4 * x, line.begin() + 4 * x + 4, p);
        p[0] = 0;
      } else {
        // A packed 32-bit row holds all of one component, then all of the next. With four
        // components the first plane is skipped. For width 10 and four planes, pixel 2 has red at
        // 12, green at 22 and blue at 32.
        const int planes = out->cmpCount == 4 ? 4 : 3;
        const int first = planes - 3;
        p[1] = line[static_cast<size_t>(first * width + x)];
        p[2] = line[static_cast<size_t>((first + 1) * width + x)];
        p[3] = line[static_cast<size_t>((first + 2) * width + x)];
      }
    }
    (void)produced;
  }
  // Rows have no total length in front, so only a full parse tells where the opcode ends;
  // drawPicture skips by this value.
  out->consumed = in.pos();
  return pictOk;
}

// Plays the picture scaled from its frame to the destination. It returns a status, and what was
// painted before an error stays. An empty frame or destination draws nothing and counts as
// success, which also keeps the divisions by the frame's size below from dividing by zero.
int16_t drawPicture(std::span<const uint8_t> picture, GWorld& world, const Rect& destination) {
  const int version = pictureVersion(picture);
  if (!version) return pictBadVersion;
  const Rect frame = pictureFrame(picture);
  if (frame.empty() || destination.empty()) return pictOk;
  auto mapX = [&](int32_t x) {
    // With a frame from 0 to 100 and a destination from 50 to 250, x = 10 maps to 50 + 10 * 200 /
    // 100 = 70. The product is taken in 64 bits.
    return static_cast<int32_t>(destination.left + (int64_t{x} - frame.left) * destination.width() / frame.width());
  };
  auto mapY = [&](int32_t y) {
    return static_cast<int32_t>(destination.top + (int64_t{y} - frame.top) * destination.height() / frame.height());
  };
  // Edges are mapped rather than sizes, so rectangles that touch in the picture still touch after
  // scaling.
  auto mapRect = [&](const Rect& r) { return Rect{mapY(r.top), mapX(r.left), mapY(r.bottom), mapX(r.right)}; };
  auto mapRegion = [&](const Region& r) {
    std::vector<Rect> rects = r.rects();
    for (Rect& x : rects) x = mapRect(x);
    return Region::fromRects(rects);
  };

  const Region savedClip = world.clip();
  // Clip regions in the picture are later intersected with this base, so they can narrow the clip
  // but not extend it past the destination.
  const Region base = Region(destination).intersect(Region(world.bounds()));
  world.setClip(base);
  Reader in(picture);
  in.skip(version == 1 ? 12 : 12);
  Rect lastRect, lastOval;
  int16_t status = pictOk;
  const TextStyle savedText = world.text;
  world.text = TextStyle{};
  // The port state the picture changes comes back when it is done.
  struct PenState {
    RGBColor fore, back;
    int16_t mode;
    int32_t width, height;
    uint8_t pen[8], fill[8], bk[8];
  } pen{world.foreColor, world.backColor, world.penMode, world.penWidth, world.penHeight, {}, {}, {}};
  std::copy(world.penPat, world.penPat + 8, pen.pen);
  std::copy(world.fillPat, world.fillPat + 8, pen.fill);
  std::copy(world.bkPat, world.bkPat + 8, pen.bk);
  // Each return after this point has to call restore first, or the caller's world keeps the
  // picture's state.
  auto restore = [&]() {
    world.setClip(savedClip);
    world.text = savedText;
    world.foreColor = pen.fore, world.backColor = pen.back, world.penMode = pen.mode;
    world.penWidth = pen.width, world.penHeight = pen.height;
    std::copy(pen.pen, pen.pen + 8, world.penPat);
    std::copy(pen.fill, pen.fill + 8, world.fillPat);
    std::copy(pen.bk, pen.bk + 8, world.bkPat);
  };
  // A picture starts with a solid pen and fill and a clear background: all bits set paint the
  // foreground colour, all bits clear the background colour.
  std::fill(world.penPat, world.penPat + 8, uint8_t{0xFF});
  std::fill(world.fillPat, world.fillPat + 8, uint8_t{0xFF});
  std::fill(world.bkPat, world.bkPat + 8, uint8_t{0});
  world.penWidth = world.penHeight = 1;
  world.penMode = patCopy;
  Rect lastRRect, lastArc;
  std::vector<Point> lastPoly;
  // The pen position is kept here in picture coordinates, so the world's own penX and penY are not
  // moved.
  int32_t ovalWidth = 0, ovalHeight = 0, penH = 0, penV = 0;
  // Frame (pen pattern), paint (pen pattern), erase (back pattern), invert,
  // fill (fill pattern).
  // Colour patterns (back, pen, fill) whose pixels are known replace the
  // plain pattern for copying verbs.
  std::unique_ptr<PixelOpcode> pixPats[3];
  auto paintWith = [&](const Region& where, const uint8_t* plain, int16_t mode, int which) {
    const PixelOpcode* tile = pixPats[which].get();
    // Modes other than copying combine through the plain pattern even when a tile is present.
    if (tile && (mode == patCopy || mode == srcCopy)) {
      PixelMap map;
      map.data = tile->rows.data();
      map.bounds = tile->bounds;
      map.depth = tile->pixelSize;
      // parsePixelOpcode stores 32-bit rows at 4 * width, so the opcode's own rowBytes does not
      // apply to them.
      map.rowBytes = tile->pixelSize == 32 ? 4 * tile->bounds.width() : tile->rowBytes;
      map.colors = tile->colors;
      fillWithTile(world, where, map);
      return;
    }
    world.paintPattern(where, plain, mode);
  };
  auto paintShape = [&](int verb, const Region& inside, const Region& outline) {
    switch (verb) {
      // Framing is the one verb that uses the outline; the others work on the inside.
      case 0: paintWith(outline, world.penPat, world.penMode, 1); break;
      case 1: paintWith(inside, world.penPat, world.penMode, 1); break;
      case 2: paintWith(inside, world.bkPat, patCopy, 0); break;
      case 3: world.paintPattern(inside, world.penPat, patXor); break;
      default: paintWith(inside, world.fillPat, patCopy, 2); break;
    }
  };
  int32_t textH = 0, textV = 0;  // the text origin, picture coordinates
  // Text: the size follows the vertical scale; the origin maps like a point.
  auto drawPictText = [&](Reader& at, size_t count) {
    std::string text = macRomanToUtf8(std::span<const uint8_t>(at.here(), std::min(count, at.left())));
    TextStyle style = world.text;
    // A size of zero or less counts as 12. At half height 12 becomes 6, and the clamp keeps at
    // least 1.
    const int64_t scaled = int64_t{style.size > 0 ? style.size : 12} * destination.height() / frame.height();
    style.size = static_cast<int16_t>(std::clamp<int64_t>(scaled, 1, 4096));
    drawText(world, style, mapX(textH), mapY(textV), text);
  };
  for (;;) {
    // Version 2 opcodes start at even offsets from the start of the picture, so odd-sized data is
    // followed by a pad byte that the sizes do not include.
    if (version == 2 && (in.pos() & 1)) in.skip(1);
    if (!in.has(version == 2 ? 2 : 1)) break;  // no end opcode: what was drawn stays
    const uint16_t op = version == 2 ? in.u16() : in.u8();
    if (op == 0x00FF) break;
    // Pixel opcodes are sized by their own parser, so they move the reader and bypass the sizing
    // at the end of the loop.
    if (op == 0x90 || op == 0x91 || op == 0x98 || op == 0x99 || op == 0x9A || op == 0x9B) {
      PixelOpcode px;
      status = parsePixelOpcode(op, in.rest(), &px);
      if (status) break;
      in.skip(px.consumed);
      PixelMap map;
      map.data = px.rows.data();
      map.bounds = px.bounds;
      map.depth = px.pixelSize;
      map.rowBytes = px.pixelSize == 32 ? 4 * px.bounds.width() : px.rowBytes;
      map.colors = px.colors;
      std::unique_ptr<Region> mask;
      if (px.mask) mask = std::make_unique<Region>(mapRegion(*px.mask));
      // The source rectangle stays in the image's own coordinates; the destination and mask are in
      // picture coordinates and get mapped.
      copyBits(map, px.srcRect, world, mapRect(px.dstRect), px.mode, mask.get());
      continue;
    }
    // The cases read from this second reader while in stays at the start of the data. The sizing
    // after the switch then moves in by the opcode's full size, however much a case has read.
    Reader at(in.rest());
    switch (op) {
      case 0x01: {  // clip region
        Region r;
        if (!readRegion(at, &r)) return restore(), pictTruncated;
        world.setClip(base.intersect(mapRegion(r)));
        // Neither the table nor the rules below size a clip region, so this case moves on by what
        // readRegion used.
        in.skip(at.pos());
        continue;
      }
      case 0x1A:
      case 0x1B: {
        if (!at.has(6)) return restore(), pictTruncated;
        RGBColor c;
        c.red = at.u16(), c.green = at.u16(), c.blue = at.u16();
        (op == 0x1A ? world.foreColor : world.backColor) = c;
        break;
      }
      case 0x07:
        // The pen is scaled like the picture but never drops below 1, so thin lines survive a
        // reduction: a pen of 2 at quarter size gives 0, then 1.
        if (at.has(4)) world.penHeight = std::max(1, at.s16() * destination.height() / frame.height()),
                       world.penWidth = std::max(1, at.s16() * destination.width() / frame.width());
        break;
      case 0x08:
        if (at.has(2)) world.penMode = at.s16();
        break;
      case 0x02:
      case 0x09:
      case 0x0A:
        if (at.has(8)) {
          uint8_t* pattern = op == 0x02 ? world.bkPat : op == 0x09 ? world.penPat : world.fillPat;
          for (int i = 0; i < 8; ++i) pattern[i] = at.u8();
          // Without this, an earlier colour pattern in the same slot would go on hiding the new
          // plain one.
          pixPats[op == 0x02 ? 0 : op == 0x09 ? 1 : 2].reset();
        }
        break;
      case 0x12:
      case 0x13:
      case 0x14:
        // Colour patterns: the plain pattern they carry, and for a pixel
        // pattern its pixels (a dither pattern draws as its plain pattern).
        if (at.has(10)) {
          const uint16_t type = at.u16();
          uint8_t* pattern = op == 0x12 ? world.bkPat : op == 0x13 ? world.penPat : world.fillPat;
          for (int i = 0; i < 8; ++i) pattern[i] = at.u8();
          // The slots follow the opcodes: 0 back, 1 pen, 2 fill. If the pixels cannot be used, the
          // slot is null and the plain pattern just read is painted.
          pixPats[op - 0x12] = type == 1 ? pixelPattern(at.rest()) : nullptr;
        }
        break;
      case 0x0B:
        if (at.has(4)) ovalHeight = at.s16(), ovalWidth = at.s16();
        break;
      case 0x20:  // line from a point to a point
      case 0x21:  // line from the pen to a point
      case 0x22:  // short line from a point
      case 0x23: {  // short line from the pen
        if (op == 0x20 || op == 0x22) {
          if (!at.has(4)) break;
          penV = at.s16(), penH = at.s16();
        }
        int32_t toH = penH, toV = penV;
        if (op == 0x20 || op == 0x21) {
          if (!at.has(4)) break;
          toV = at.s16(), toH = at.s16();
        } else {
          if (!at.has(2)) break;
          // Short offsets are signed bytes from -128 to 127 with the horizontal one first, while
          // full points store the vertical one first.
          toH += static_cast<int8_t>(at.u8());
          toV += static_cast<int8_t>(at.u8());
        }
        world.paintPattern(world.lineRegion(mapX(penH), mapY(penV), mapX(toH), mapY(toV)), world.penPat,
                           world.penMode);
        // The end point becomes the start for the opcodes that draw from the pen. It is kept
        // unmapped, so rounding does not add up over a chain of lines.
        penH = toH, penV = toV;
        break;
      }
      case 0x30: case 0x31: case 0x32: case 0x33: case 0x34:
      case 0x38: case 0x39: case 0x3A: case 0x3B: case 0x3C:
      case 0x40: case 0x41: case 0x42: case 0x43: case 0x44:
      case 0x48: case 0x49: case 0x4A: case 0x4B: case 0x4C:
      case 0x50: case 0x51: case 0x52: case 0x53: case 0x54:
      case 0x58: case 0x59: case 0x5A: case 0x5B: case 0x5C:
      case 0x60: case 0x61: case 0x62: case 0x63: case 0x64:
      case 0x68: case 0x69: case 0x6A: case 0x6B: case 0x6C: {
        // Rectangles, round rectangles, ovals and arcs: the family's last
        // rectangle unless a new one follows (arcs then carry their angles).
        const int family = (op >> 4) & 0x0F;  // 3 rect, 4 round rect, 5 oval, 6 arc
        Rect& last = family == 3 ? lastRect : family == 4 ? lastRRect : family == 5 ? lastOval : lastArc;
        // Bit 3 of the opcode asks for the same shape again, and no rectangle follows then. The
        // low three bits choose the verb.
        if (!(op & 0x08)) {
          if (!at.has(8)) return restore(), pictTruncated;
          last = at.rect();
        }
        int32_t startAngle = 0, arcAngle = 360;
        if (family == 6) {
          if (!at.has(4)) return restore(), pictTruncated;
          startAngle = at.s16(), arcAngle = at.s16();
        }
        const Rect r = mapRect(last);
        const int32_t pw = world.penWidth, ph = world.penHeight;
        const Rect inner{r.top + ph, r.left + pw, r.bottom - ph, r.right - pw};
        const int32_t ow = ovalWidth * destination.width() / frame.width();
        const int32_t oh = ovalHeight * destination.height() / frame.height();
        // Only what can reach the port is worked out.
        const Rect limit = world.clip().bounds();
        auto shape = [&](const Rect& x, int32_t shrink) {
          switch (family) {
            case 3: return Region(x).intersect(Region(limit));
            // The inner corners shrink by the pen on both sides: 16 with a pen of 2 gives 12. A
            // negative result is clamped to zero in roundRectRegion and makes a square corner.
            case 4: return roundRectRegion(x, ow - 2 * shrink, oh - 2 * shrink, &limit);
            case 5: return ovalRegion(x, &limit);
            default: return arcRegion(x, startAngle, arcAngle, &limit);
          }
        };
        Region outline;
        // The frame of an arc is the oval's ring cut to the sector, so the two straight sides are
        // not drawn.
        if (family == 6)
          outline = ovalRegion(r, &limit).subtract(ovalRegion(inner, &limit)).intersect(arcRegion(r, startAngle, arcAngle, &limit));
        else outline = shape(r, 0).subtract(shape(inner, std::max(pw, ph)));
        paintShape(op & 0x07, shape(r, 0), outline);
        break;
      }
      case 0x70: case 0x71: case 0x72: case 0x73: case 0x74:
      case 0x78: case 0x79: case 0x7A: case 0x7B: case 0x7C: {
        // Polygons: size, bounds, then the points (v, h).
        if (!(op & 0x08)) {
          if (!at.has(10)) return restore(), pictTruncated;
          const uint16_t size = at.u16();
          // The size counts itself and the bounds, 2 + 8 = 10 bytes, so 10 is the smallest valid
          // value; a size of 26 holds (26 - 10) / 4 = 4 points.
          if (size < 10 || !at.has(size - 2u)) return restore(), pictTruncated;
          at.rect();
          lastPoly.clear();
          for (int i = 0; i < (size - 10) / 4; ++i) {
            const int32_t v = at.s16(), h = at.s16();
            // Points are stored already mapped, ready for an opcode that repeats the polygon.
            lastPoly.push_back({mapX(h), mapY(v)});
          }
        }
        Region outline;
        // Lines join neighbouring points only. The frame is closed just when the last point
        // repeats the first, whereas polygonRegion closes the inside by itself.
        for (size_t i = 0; i + 1 < lastPoly.size(); ++i)
          outline = outline.unite(world.lineRegion(lastPoly[i].x, lastPoly[i].y, lastPoly[i + 1].x, lastPoly[i + 1].y));
        const Rect limit = world.clip().bounds();
        paintShape(op & 0x07, polygonRegion(lastPoly, &limit), outline);
        break;
      }
      case 0x8200: {  // compressed QuickTime data: its JPEG image
        if (!at.has(4)) break;
        const uint32_t length = at.u32();
        if (!at.has(length)) break;
        QuickTimeImage qt;
        DecodedImage image;
        // Data in another codec or that fails to decode draws nothing; the opcode is still stepped
        // over by its length below.
        if (parseCompressedQuickTime(std::span<const uint8_t>(at.here(), length), &qt) &&
            qt.codec == 0x6A706567 /* 'jpeg' */ && decodeJpeg(qt.data, &image)) {
          PixelMap map;
          map.data = image.pixels.data();
          map.rowBytes = 4 * image.width;
          map.bounds = {0, 0, image.height, image.width};
          map.depth = 32;
          // An empty source rectangle means the whole image.
          const Rect src = qt.srcRect.empty() ? map.bounds : qt.srcRect;
          copyBits(map, src, world, mapRect(qt.placement()), srcCopy, nullptr);
        }
        break;
      }
      case 0x03:
        if (at.has(2)) world.text.font = at.s16();
        break;
      case 0x04:
        if (at.has(1)) world.text.face = at.u8();
        break;
      case 0x05:
        if (at.has(2)) world.text.mode = at.s16();
        break;
      case 0x0D:
        // The size is stored unscaled; drawPictText scales it for each piece of text.
        if (at.has(2)) world.text.size = at.s16();
        break;
      case 0x28:  // long text: origin, count, characters
        if (at.has(5)) {
          textV = at.s16(), textH = at.s16();
          const size_t n = at.u8();
          drawPictText(at, n);
        }
        break;
      case 0x29:  // text at a horizontal offset
      case 0x2A:  // text at a vertical offset
        if (at.has(2)) {
          // Offsets are unsigned and add to the origin of the previous text, not to the place
          // where that text ended.
          const uint8_t d = at.u8();
          (op == 0x29 ? textH : textV) += d;
          const size_t n = at.u8();
          drawPictText(at, n);
        }
        break;
      case 0x2B:  // text at both offsets
        if (at.has(3)) {
          textH += at.u8();
          textV += at.u8();
          const size_t n = at.u8();
          drawPictText(at, n);
        }
        break;
      case 0x2C:  // font name: data length, font number, counted name
        if (at.has(5)) {
          // The data length is not needed here; the sizing below uses it to step over the opcode.
          at.u16();
          const int16_t number = at.s16();
          const size_t n = at.u8();
          if (at.has(n)) setFontName(number, std::string(reinterpret_cast<const char*>(at.here()), n));
        }
        break;
      default:
        break;
    }
    // Sizing: the tables, then the opcodes they leave to us.
    int64_t size = opcodeDataSize(op, in.rest());
    if (size == -1) {
      Reader v(in.rest());
      if (op == 0x70 || op == 0x71 || op == 0x72 || op == 0x73 || op == 0x74 || (op >= 0x80 && op <= 0x84)) {
        size = v.has(2) ? v.u16() : -2;
        // The size counts its own two bytes, so less than 2 is treated as truncated data.
        if (size < 2) size = -2;
      } else if (op == 0xA1) {
        // The comma reads the first word and drops it; the second is the length of the data after
        // these four bytes.
        size = v.has(4) ? (v.u16(), 4 + int64_t{v.u16()}) : -2;
      } else if (op == 0x28) {
        // The count sits behind the four-byte origin, so the whole is 5 bytes plus the characters.
        size = v.has(5) ? (v.skip(4), 5 + int64_t{v.u8()}) : -2;
      } else if (op == 0x29 || op == 0x2A) {
        size = v.has(2) ? (v.skip(1), 2 + int64_t{v.u8()}) : -2;
      } else if (op == 0x2B) {
        size = v.has(3) ? (v.skip(2), 3 + int64_t{v.u8()}) : -2;
      } else if (op == 0x2C) {
        size = v.has(2) ? 2 + int64_t{v.u16()} : -2;
      } else if (op == 0x0C00) {
        size = 24;
      } else if (op == 0x8200 || op == 0x8201) {
        size = v.has(4) ? 4 + int64_t{v.u32()} : -2;
      } else if (op >= 0x12 && op <= 0x14) {
        size = pixPatSize(in.rest());
      } else {
        // Reserved opcodes cannot be sized: drawing stops.
        status = pictBadOpcode;
        // This leaves the loop, not just the branch, so the restore below still runs.
        break;
      }
    }
    if (size < 0 || !in.skip(static_cast<size_t>(size))) {
      status = pictTruncated;
      break;
    }
  }
  restore();
  return status;
}

}  // namespace qd
