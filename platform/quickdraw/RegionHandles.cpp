// The C side of regions and pixel maps, and regions in the byte form that
// pictures store.

#include "platform/quickdraw/QuickDraw.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <set>

namespace qd {

namespace {

// Saturates instead of wrapping, so an edge at 40000 becomes 32767 rather than a negative
// coordinate.
int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// Appends the low 16 bits, high byte first; -2 goes out as FF FE.
void put16(std::vector<uint8_t>& out, int32_t v) {
  out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// The span edges of each band of a region: (band top, sorted edges).
std::vector<std::pair<int32_t, std::vector<int32_t>>> bands(const Region& region, int32_t* bottom) {
  // The two blocks (0,0,2,2) and (10,10,12,12) give the bands (0, [0,2]), (2, []), (10, [10,12])
  // and a bottom of 12.
  std::vector<std::pair<int32_t, std::vector<int32_t>>> out;
  *bottom = 0;
  int32_t top = INT32_MIN;
  for (const Rect& r : region.rects()) {
    // A change of top starts a new band, so rectangles with the same top have to arrive one after
    // another, ordered left to right.
    if (out.empty() || r.top != top) {
      // A gap between bands is a band without edges.
      if (!out.empty() && r.top != *bottom) out.push_back({*bottom, {}});
      out.push_back({r.top, {}});
      top = r.top;
    }
    auto& e = out.back().second;
    // Touching spans within a band merge.
    if (!e.empty() && e.back() == r.left) e.back() = r.right;
    else e.push_back(r.left), e.push_back(r.right);
    *bottom = r.bottom;
  }
  return out;
}

}  // namespace

QdRect toQdRect(const Rect& r) { return {clamp16(r.top), clamp16(r.left), clamp16(r.bottom), clamp16(r.right)}; }

// Layout: a 16-bit total size, the bounding box, then scan lines if the shape is not a plain
// rectangle. An empty region becomes 10 bytes with a zero box. An empty vector means the region is
// too large for the form.
std::vector<uint8_t> regionToBytes(const Region& region) {
  // Two bytes are held back for the size, which is known only at the end.
  std::vector<uint8_t> out(2, 0);
  const Rect box = region.empty() ? Rect{} : region.bounds();
  put16(out, box.top), put16(out, box.left), put16(out, box.bottom), put16(out, box.right);
  const std::vector<Rect> rects = region.rects();
  if (rects.size() > 1) {
    int32_t bottom = 0;
    std::vector<int32_t> previous;
    auto line = [&](int32_t y, const std::vector<int32_t>& edges) {
      // The inversion points: edges present in one of the two rows only.
      std::vector<int32_t> flip;
      // Both edge lists must be sorted for this. For an L with edges [0,4] from row 0 and [0,10]
      // from row 6, the line at 6 holds just 4 and 10.
      std::set_symmetric_difference(previous.begin(), previous.end(), edges.begin(), edges.end(),
                                    std::back_inserter(flip));
      // A row equal to the one above needs no line, as its edges simply stay in force.
      if (flip.empty()) return;
      put16(out, y);
      for (int32_t x : flip) put16(out, x);
      put16(out, 0x7FFF);
      previous = edges;
    };
    for (const auto& [y, edges] : bands(region, &bottom)) line(y, edges);
    // An empty row at the bottom flips off whatever edges are still on, which closes the last
    // band.
    line(bottom, {});
    put16(out, 0x7FFF);
  }
  if (out.size() > 32767) return {};
  out[0] = static_cast<uint8_t>(out.size() >> 8), out[1] = static_cast<uint8_t>(out.size());
  return out;
}

// Writes *out only on success. *consumed is set as soon as the header is accepted, so it can hold
// a value even when the scan lines are then refused.
bool regionFromBytes(std::span<const uint8_t> bytes, Region* out, size_t* consumed) {
  auto at = [&](size_t i) { return static_cast<int16_t>(bytes[i] << 8 | bytes[i + 1]); };
  if (bytes.size() < 10) return false;
  // The size is taken as unsigned, so values from 0x8000 up stay large and fail the length check
  // instead of turning negative.
  const size_t size = static_cast<uint16_t>(at(0));
  if (size < 10 || size > bytes.size()) return false;
  const Rect box{at(2), at(4), at(6), at(8)};
  if (consumed) *consumed = size;
  if (size == 10) {
    *out = Region(box);
    return true;
  }
  // Scan lines: y, inversion points, 0x7FFF; the list ends with 0x7FFF.
  std::vector<Rect> rects;
  std::set<int32_t> edges;
  size_t i = 10;
  // INT32_MIN lies outside the 16-bit range, so it can mark "no line read yet" without clashing
  // with a real y.
  int32_t y = INT32_MIN;
  for (;;) {
    if (i + 2 > size) return false;
    const int16_t next = at(i);
    i += 2;
    if (next == 0x7FFF) break;
    if (next < y) return false;  // scan lines go down
    // A new y ends the band begun by the previous line, so the rectangles come from the edges as
    // they stood before this line's points are applied.
    if (y != INT32_MIN && !edges.empty()) {
      auto e = edges.begin();
      while (e != edges.end()) {
        const int32_t l = *e++;
        // A last edge without a partner gives no rectangle.
        if (e == edges.end()) break;
        rects.push_back({y, l, next, *e++});
      }
    }
    y = next;
    for (;;) {
      if (i + 2 > size) return false;
      const int16_t x = at(i);
      i += 2;
      if (x == 0x7FFF) break;
      // Each point toggles: an edge already on is switched off, a new one switched on. This undoes
      // the symmetric difference taken in regionToBytes.
      if (!edges.erase(x)) edges.insert(x);
      if (edges.size() > 65536) return false;
    }
  }
  // What the lines describe, kept inside the box they claim.
  *out = Region::fromRects(rects).intersect(Region(box));
  return true;
}

}  // namespace qd

using qd::Region;
using qd::regionOf;

namespace {

// The handle is the Region's own address under an opaque type, with no master pointer in between.
RgnHandle handleOf(Region* r) { return reinterpret_cast<RgnHandle>(r); }

}  // namespace

extern "C" {

// Both the pixels and the record go back through free, so they must come from malloc or its
// relatives. The record goes last because its fields are read first.
void DisposePixMap(PixMap* map) {
  if (!map) return;
  std::free(map->baseAddr);
  DisposeHandle(map->pmTable);
  std::free(map);
}

// The caller owns the result and gives it back through DisposeRgn; a failed allocation of the
// object gives null.
RgnHandle NewRgn(void) { return handleOf(new (std::nothrow) Region()); }

void DisposeRgn(RgnHandle region) { delete regionOf(region); }

void SetEmptyRgn(RgnHandle region) {
  if (region) *regionOf(region) = Region();
}

void RectRgn(RgnHandle region, const QdRect* rect) {
  if (region && rect) *regionOf(region) = Region(qd::toRect(*rect));
}

void SetRectRgn(RgnHandle region, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (region) *regionOf(region) = Region(qd::Rect{top, left, bottom, right});
}

void CopyRgn(RgnHandle source, RgnHandle destination) {
  if (source && destination) *regionOf(destination) = *regionOf(source);
}

// The result is built before it is assigned, so the destination may be one of the operands.
void UnionRgn(RgnHandle a, RgnHandle b, RgnHandle destination) {
  if (a && b && destination) *regionOf(destination) = regionOf(a)->unite(*regionOf(b));
}

void SectRgn(RgnHandle a, RgnHandle b, RgnHandle destination) {
  if (a && b && destination) *regionOf(destination) = regionOf(a)->intersect(*regionOf(b));
}

void DiffRgn(RgnHandle a, RgnHandle b, RgnHandle destination) {
  if (a && b && destination) *regionOf(destination) = regionOf(a)->subtract(*regionOf(b));
}

void OffsetRgn(RgnHandle region, int16_t dh, int16_t dv) {
  if (region) *regionOf(region) = regionOf(region)->offset(dh, dv);
}

// Compares the area covered, not how it is cut into rectangles. Both differences are needed: if a
// lies inside a larger b, a minus b is empty although they differ. A null handle equals nothing,
// not even another null.
uint8_t EqualRgn(RgnHandle a, RgnHandle b) {
  if (!a || !b) return 0;
  const Region& x = *regionOf(a);
  const Region& y = *regionOf(b);
  return x.subtract(y).empty() && y.subtract(x).empty();
}

uint8_t EmptyRgn(RgnHandle region) { return !region || regionOf(region)->empty(); }

uint8_t PtInRgn(int16_t h, int16_t v, RgnHandle region) { return region && regionOf(region)->contains(h, v); }

void GetRegionBounds(RgnHandle region, QdRect* bounds) {
  if (!bounds) return;
  *bounds = QdRect{0, 0, 0, 0};
  // Null and empty regions keep the zero rectangle set above.
  if (region && !regionOf(region)->empty()) *bounds = qd::toQdRect(regionOf(region)->bounds());
}

}  // extern "C"
