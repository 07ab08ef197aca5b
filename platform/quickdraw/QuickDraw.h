// Offscreen drawing for the imaging code: rectangles and regions in
// QuickDraw's coordinates (top, left, bottom, right; right and bottom
// exclusive), offscreen worlds of 32-bit pixels that act as their own port,
// blits of pixel maps of 1 to 32 bits with scaling and a mask region, and a
// player that draws a picture's opcode stream into a world.
//
// Everything works on memory only; nothing here needs a display.
#pragma once

#include "platform/quickdraw/QdTypes.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace qd {

struct Rect {
  int32_t top = 0, left = 0, bottom = 0, right = 0;
  int32_t width() const { return right - left; }
  int32_t height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool operator==(const Rect&) const = default;
};

// 16-bit components as QuickDraw keeps them.
struct RGBColor {
  uint16_t red = 0, green = 0, blue = 0;
};

// A set of pixels made of rectangles; copies are deep.
class Region {
 public:
  Region();
  explicit Region(const Rect& r);
  Region(const Region& other);
  Region& operator=(const Region& other);
  ~Region();

  static Region fromRects(std::span<const Rect> rects);

  bool empty() const;
  Rect bounds() const;
  bool contains(int32_t x, int32_t y) const;
  std::vector<Rect> rects() const;

  Region unite(const Region& other) const;
  Region intersect(const Region& other) const;
  Region subtract(const Region& other) const;
  Region offset(int32_t dx, int32_t dy) const;

  void* native() const { return impl_.get(); }  // pixman_region32_t*

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Transfer modes that the blits and the painting calls honour.
enum TransferMode : int16_t {
  srcCopy = 0,
  srcOr = 1,
  srcXor = 2,
  srcBic = 3,
  patCopy = 8,
  patOr = 9,
  patXor = 10,
  patBic = 11,
  ditherCopy = 64,
};

// A port's text state (drawn by the calls of Text.h): a font number, a size
// in pixels (0 means 12) and the style bits.
struct TextStyle {
  int16_t font = 0;
  int16_t size = 12;
  uint8_t face = 0;
  int16_t mode = srcOr;
};

// An offscreen world: width x height pixels of 0x00RRGGBB, and the state of
// the port that draws into it (colours, pen, clip).
class GWorld {
 public:
  // Null when the sizes are not positive or memory runs out.
  static std::unique_ptr<GWorld> create(int32_t width, int32_t height);
  ~GWorld();
  GWorld(const GWorld&) = delete;
  GWorld& operator=(const GWorld&) = delete;

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  Rect bounds() const { return {0, 0, height_, width_}; }
  uint32_t* row(int32_t y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const uint32_t* row(int32_t y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  uint32_t pixel(int32_t x, int32_t y) const { return row(y)[x]; }

  // Port state.
  RGBColor foreColor{0, 0, 0};
  RGBColor backColor{0xFFFF, 0xFFFF, 0xFFFF};
  int16_t penMode = patCopy;
  int32_t penWidth = 1, penHeight = 1;
  int32_t penX = 0, penY = 0;
  TextStyle text;
  void setClip(const Region& clip);
  const Region& clip() const { return clip_; }

  // Painting in the world's pixel coordinates, clipped to the clip region.
  void fillRect(const Rect& r, RGBColor colour);
  void paintRect(const Rect& r) { fillRect(r, foreColor); }
  void eraseRect(const Rect& r) { fillRect(r, backColor); }
  void invertRect(const Rect& r);
  void frameRect(const Rect& r);
  void fillRegion(const Region& region, RGBColor colour);
  void paintOval(const Rect& r);
  void frameOval(const Rect& r);
  void lineTo(int32_t x, int32_t y);  // from the pen, pen size penWidth x penHeight
  void moveTo(int32_t x, int32_t y) { penX = x, penY = y; }
  // The line's pixels inside the world, as lineTo would paint them (the pen
  // does not move).
  Region lineRegion(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;

  // Patterns: 8 rows of 8 bits, bit 7 of row 0 at every pixel (8i, 8j); a
  // set bit paints the fore colour, a clear one the back colour.
  uint8_t penPat[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  uint8_t fillPat[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  uint8_t bkPat[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  // Paints a region with a pattern in a pattern mode: patCopy (both
  // colours), patOr (set bits only), patXor (set bits invert), patBic (set
  // bits in the back colour); the source modes 0-3 act as their pattern twins.
  void paintPattern(const Region& region, const uint8_t pattern[8], int16_t mode);

  void* native() const { return image_; }  // pixman_image_t*

 private:
  GWorld(int32_t width, int32_t height);
  int32_t width_, height_;
  std::vector<uint32_t> pixels_;
  void* image_ = nullptr;
  Region clip_;
};

uint32_t packColor(RGBColor c);

// Shapes as regions. `limit`, when given, bounds the work: only the part of
// the shape inside it is made.
Region ovalRegion(const Rect& r, const Rect* limit = nullptr);
// A rectangle whose corners are quarter ovals of ovalWidth x ovalHeight.
Region roundRectRegion(const Rect& r, int32_t ovalWidth, int32_t ovalHeight, const Rect* limit = nullptr);
// The wedge of the oval from startAngle over arcAngle degrees (0 at twelve
// o'clock, clockwise positive; a negative arc runs anticlockwise).
Region arcRegion(const Rect& r, int32_t startAngle, int32_t arcAngle, const Rect* limit = nullptr);
struct Point {
  int32_t x = 0, y = 0;
};
// The inside of a closed polygon (even-odd rule, pixel centres).
Region polygonRegion(std::span<const Point> points, const Rect* limit = nullptr);

// A pixel map as it lies in memory: rows of `rowBytes` bytes, `depth` bits a
// pixel (1, 2, 4 and 8 through `colors`; 16 as 5-5-5; 32 as x, R, G, B).
// A 1-bit map without colours draws set bits black on white.
struct PixelMap {
  const uint8_t* data = nullptr;
  int32_t rowBytes = 0;
  Rect bounds;  // the rows cover bounds.height() rows of bounds.width() pixels
  int16_t depth = 1;
  std::vector<RGBColor> colors;
};

// Copies srcRect of the map (in its bounds' coordinates) into dstRect of the
// world, scaled to fit (nearest pixel), through the world's clip region and
// the optional mask region (world coordinates). Answers false when a
// rectangle is empty or the map's rows do not cover its bounds.
bool copyBits(const PixelMap& source, const Rect& srcRect, GWorld& destination, const Rect& dstRect, int16_t mode,
              const Region* mask);

// copyBits through a deep mask: a map (usually 8-bit grey) whose maskRect
// lines up with srcRect; where the mask is black the source is copied, where
// it is white the world is kept, grey levels blend the two.
bool copyDeepMask(const PixelMap& source, const PixelMap& mask, const Rect& srcRect, const Rect& maskRect,
                  GWorld& destination, const Rect& dstRect, int16_t mode, const Region* maskRegion);

// Fills the region (through the world's clip) with the map repeated from
// the world's origin, like a colour pattern.
void fillWithTile(GWorld& world, const Region& region, const PixelMap& tile);

// PackBits: n >= 0 copies n + 1 bytes, n < 0 (not -128 in the classic sense;
// every negative) repeats the next byte 1 - n times. unit 2 works in 16-bit
// units. Decodes `source` into `destination`; answers the bytes produced, or
// -1 when the source ends inside a run or the output would pass `capacity`.
int64_t unpackBits(std::span<const uint8_t> source, uint8_t* destination, int64_t capacity, int unit = 1);
// The classic packer: runs of 3 or more equal bytes become (1 - n, byte),
// everything else literal groups of at most 128.
std::vector<uint8_t> packBits(std::span<const uint8_t> source);

// The C handles onto the layer's objects.
inline GWorld* worldOf(CGrafPtr port) { return reinterpret_cast<GWorld*>(port); }
inline CGrafPtr portOf(GWorld* world) { return reinterpret_cast<CGrafPtr>(world); }
inline Region* regionOf(RgnHandle region) { return reinterpret_cast<Region*>(region); }
inline Rect toRect(const QdRect& r) { return {r.top, r.left, r.bottom, r.right}; }
QdRect toQdRect(const Rect& r);  // clamped to 16 bits

// A region as pictures store it: its size (counting itself), bounding box
// and, unless it is a rectangle, the inversion points of its scan lines.
// Empty when the region does not fit in 32767 bytes.
std::vector<uint8_t> regionToBytes(const Region& region);
// The region of such bytes (size word first); false when they are malformed
// or cut short. `consumed` receives the bytes used (the size word's value).
bool regionFromBytes(std::span<const uint8_t> bytes, Region* out, size_t* consumed = nullptr);

// Picture data: the opcode stream of a picture (what follows the 512-byte
// header of a picture file; a picture handle's contents).
enum PictureStatus : int16_t {
  pictOk = 0,
  pictTruncated = 1,     // an opcode's data runs past the end of the picture
  pictBadVersion = 2,    // neither a version-1 nor a version-2 picture
  pictBadOpcode = 3,     // an opcode that is reserved and cannot be sized
  pictBadPixelData = 4,  // a pixel opcode whose header, colour table or rows do not fit together
  pictNoMemory = 5,
};

// The data length of an opcode of a version-2 picture whose size the opcode
// tables fix, given the bytes that follow the opcode: the bytes to skip
// (including any length field), or -1 when the opcode is not sized by the
// tables (and -2 when its length field runs past the data).
int64_t opcodeDataSize(uint16_t opcode, std::span<const uint8_t> following);

// A pixel opcode (0x90, 0x91, 0x98, 0x99, 0x9A, 0x9B) parsed from the bytes
// after the opcode: header fields, colours, rectangles, mask and rows
// unpacked to rowBytes each.
struct PixelOpcode {
  bool isBitmap = false;
  int32_t rowBytes = 0;  // low 15 bits
  Rect bounds;
  int16_t packType = 0;
  int32_t hRes = 72, vRes = 72;
  int16_t pixelType = 0, pixelSize = 1, cmpCount = 1, cmpSize = 1;
  std::vector<RGBColor> colors;
  Rect srcRect, dstRect;
  int16_t mode = 0;
  std::unique_ptr<Region> mask;
  std::vector<uint8_t> rows;  // height x rowBytes, 32-bit pixels as x, R, G, B
  size_t consumed = 0;        // bytes of the opcode's data
};
// pictOk, pictTruncated or pictBadPixelData. Colour tables of more than 256
// entries, a bounds width of 0 and packed row counts past the data are
// refused.
int16_t parsePixelOpcode(uint16_t opcode, std::span<const uint8_t> data, PixelOpcode* out);

// Draws a picture so that its frame fills `destination` (world coordinates).
// The picture is walked to its end opcode or its end; a malformed picture
// stops drawing and answers a status, leaving what was drawn so far.
int16_t drawPicture(std::span<const uint8_t> picture, GWorld& world, const Rect& destination);

// The picture frame (bytes 2-9) and version (1 or 2; 0 when neither).
Rect pictureFrame(std::span<const uint8_t> picture);
int pictureVersion(std::span<const uint8_t> picture);

}  // namespace qd
