/*
 * Reads a window frame from a property list and turns it into one that can be shown on the present
 * screens. readWindowStatus gives a frame or nothing, place takes that result and supplies the
 * default or a centred frame where needed, and fit trims a frame so that its decorations stay on
 * one screen too. No state is kept between calls, and the first screen in the list counts as the
 * primary one.
 */
#include "apps/vistrel/core/VtWindowPlacement.h"

#include "platform/plist/Plist.h"

#include <algorithm>
#include <cmath>

namespace plist = suite::plist;

namespace {

// Accepts a real or an integer. A missing key, another type, NaN, infinity or too large a value
// gives nothing, and the bound is checked before readWindowStatus casts to int.
std::optional<double> number(const plist::Dict& d, const char* key) {
  const plist::Value* v = d.find(key);
  if (!v) return std::nullopt;
  double x = 0;
  if (const auto* r = v->get<double>()) x = *r;
  else if (const auto* i = v->get<std::int64_t>()) x = static_cast<double>(*i);
  else return std::nullopt;
  if (!std::isfinite(x) || std::fabs(x) > VtWindowPlacement::kLargestCoordinate) return std::nullopt;
  return x;
}

// Frames that only touch do not overlap: one ending at x 150 and one starting there fail the
// strict test.
bool overlaps(const VtWindowFrame& a, const VtWindowFrame& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

long long overlapArea(const VtWindowFrame& a, const VtWindowFrame& b) {
  // Both sides are tested for being positive, as two negative gaps would multiply to a positive
  // area.
  const long long w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const long long h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// The start of a span of `length` moved inside [from, from + room).
int inside(int start, int length, int from, int room) { return std::clamp(start, from, from + std::max(0, room - length)); }

}  // namespace

std::optional<VtWindowFrame> VtWindowPlacement::readWindowStatus(const std::string& file) {
  plist::Value root;
  if (plist::readFile(file, root) != plist::Status::ok) return std::nullopt;
  const plist::Dict* d = root.get<plist::Dict>();
  if (!d) return std::nullopt;
  const auto x = number(*d, "X"), y = number(*d, "Y"), w = number(*d, "Width"), h = number(*d, "Height");
  // One bad value rejects the whole frame. A width of 0.5 is refused, while 1.9 becomes 1.
  if (!x || !y || !w || !h || *w < 1 || *h < 1) return std::nullopt;
  return VtWindowFrame{static_cast<int>(*x), static_cast<int>(*y), static_cast<int>(*w), static_cast<int>(*h)};
}

VtWindowFrame VtWindowPlacement::place(const std::optional<VtWindowFrame>& stored, const std::vector<VtWindowFrame>& screens) {
  if (!stored) return {kDefaultX, kDefaultY, kDefaultWidth, kDefaultHeight};
  VtWindowFrame f = *stored;
  // Any overlap, however small, keeps the stored frame unchanged.
  if (screens.empty() || std::any_of(screens.begin(), screens.end(), [&](const auto& s) { return overlaps(f, s); }))
    return f;
  const VtWindowFrame& primary = screens.front();
  f.width = std::min(f.width, primary.width);
  f.height = std::min(f.height, primary.height);
  // An 800 by 600 frame on a 1920 by 1080 screen at 0, 0 lands at 560, 240.
  f.x = primary.x + (primary.width - f.width) / 2;
  f.y = primary.y + (primary.height - f.height) / 2;
  return f;
}

VtWindowFrame VtWindowPlacement::fit(VtWindowFrame frame, const std::vector<VtWindowFrame>& screens,
                                     const VtWindowMargins& margins) {
  if (screens.empty()) return frame;
  const VtWindowFrame* screen = &screens.front();
  long long best = 0;
  for (const VtWindowFrame& s : screens)
    if (const long long a = overlapArea(frame, s); a > best) {
      // The strict comparison keeps the earlier screen on a tie, and the first one when nothing
      // overlaps.
      best = a;
      screen = &s;
    }
  // The outside: the frame with the window manager's decorations.
  VtWindowFrame outer{frame.x - margins.left, frame.y - margins.top, frame.width + margins.left + margins.right,
                      frame.height + margins.top + margins.bottom};
  // Shrunk before it is moved, so the whole outside fits. At x 1500, 800 wide on a 1920 screen
  // starting at 0, it moves to 1120.
  outer.width = std::min(outer.width, screen->width);
  outer.height = std::min(outer.height, screen->height);
  outer.x = inside(outer.x, outer.width, screen->x, screen->width);
  outer.y = inside(outer.y, outer.height, screen->y, screen->height);
  // Takes the margins off again; the size stays at least 1 even if they fill the screen.
  return {outer.x + margins.left, outer.y + margins.top, std::max(1, outer.width - margins.left - margins.right),
          std::max(1, outer.height - margins.top - margins.bottom)};
}
