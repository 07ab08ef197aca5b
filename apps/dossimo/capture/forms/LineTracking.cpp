/*
 * Turns a one-pixel skeleton into fitted straight lines and joins pieces that lie on one line.
 * LineTracking works on a private copy of the image, in which Tracker marks the pixels it follows
 * and collects them in a Path; finishPath then fits each path that is long enough and stores it
 * through LineList. The horizontal pass must run first, because its marks produce the pixel value
 * that the vertical pass looks for. Merging is a separate step on the finished array: it samples
 * two fitted lines again and refits them as one.
 */
#include "apps/dossimo/capture/forms/LineTracking.h"

#include "apps/dossimo/capture/forms/FormMath.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kLineStep = 100;  // the list of tracked lines grows by this many
constexpr int kPathStep = 500;  // the path buffer grows by this many points
constexpr int kMergeDeviation = 6;

constexpr uint8_t kHorizontalValue = 1;  // set and not yet followed
// Marks are OR-ed into the pixel: 1 | 2 gives 3, which is the value the vertical pass follows, and
// 3 | 4 gives 7, which neither pass follows. Changing one of the four values breaks this chain.
constexpr uint8_t kHorizontalMark = 2;
constexpr uint8_t kVerticalValue = 3;    // set and followed once, horizontally
constexpr uint8_t kVerticalMark = 4;

struct Point {
  int16_t x, y;
};

// The points of the path being followed, in a buffer that grows in steps.
class Path {
 public:
  ~Path() { OCR_free(points_); }
  bool add(int x, int y) {
    if (count_ == capacity_) {
      auto* grown = static_cast<Point*>(OCR_realloc(points_, (capacity_ + kPathStep) * int(sizeof(Point))));
      // The old buffer stays in points_ when growing fails, so the destructor still frees it.
      if (!grown) return false;
      points_ = grown;
      capacity_ += kPathStep;
    }
    points_[count_++] = Point{static_cast<int16_t>(x), static_cast<int16_t>(y)};
    return true;
  }
  // Only the count is reset; the buffer is kept and reused for the next path.
  void clear() { count_ = 0; }
  int count() const { return count_; }
  const Point& operator[](int i) const { return points_[i]; }

 private:
  Point* points_ = nullptr;
  int count_ = 0;
  int capacity_ = 0;
};

class Tracker {
 public:
  Tracker(uint8_t* image, int width, int height) : image_(image), width_(width), height_(height) {}

  bool followable(int x, int y, uint8_t value) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ && image_[static_cast<size_t>(y) * width_ + x] == value;
  }
  // The position is not checked here, so it must have passed followable() first. False means only
  // that the path could not grow.
  bool visit(Path& path, int x, int y, uint8_t mark) {
    image_[static_cast<size_t>(y) * width_ + x] |= mark;
    return path.add(x, y);
  }

  // Follows one path along the main axis; toImage turns (main, side)
  // coordinates into image coordinates for either direction.
  template <typename ToImage>
  bool follow(Path& path, int main, int side, uint8_t value, uint8_t mark, ToImage toImage) {
    // s chooses which diagonal neighbour is tried first and flips after each sideways step. From
    // side 5 with s = 1, side 4 is tried first; once it is taken, s is -1 and the next try is side
    // 5 again.
    int s = 1;
    auto ok = [&](int m, int c) {
      auto [x, y] = toImage(m, c);
      return followable(x, y, value);
    };
    auto add = [&](int m, int c) {
      auto [x, y] = toImage(m, c);
      return visit(path, x, y, mark);
    };
    for (;;) {
      if (!add(main, side)) return false;
      // This bridges one-pixel bumps. At main 10, side 5, with (12, 5) set and (11, 5) empty but
      // (11, 4) set, the path takes (11, 4) and returns to side 5 at 12. The pixel at 12 is added
      // at the top of the next round.
      if (ok(main + 2, side)) {
        // Look two ahead: the pixel between is taken straight or from either side.
        bool found = true;
        int bridge = side;
        if (ok(main + 1, side))
          bridge = side;
        else if (ok(main + 1, side - s))
          bridge = side - s;
        else if (ok(main + 1, side + s))
          bridge = side + s;
        else
          found = false;
        if (found) {
          if (!add(main + 1, bridge)) return false;
          if (bridge != side) s = -s;
          main += 2;
          continue;
        }
      }
      // With no way two ahead, one step is taken: first to one diagonal, then straight, then to
      // the other. If none can be followed, the path is complete, which counts as success. Since
      // main grows in every round, the loop ends at the image edge at the latest.
      main += 1;
      if (ok(main, side - s)) {
        side -= s;
        s = -s;
      } else if (ok(main, side)) {
      } else if (ok(main, side + s)) {
        side += s;
        s = -s;
      } else {
        return true;
      }
    }
  }

 private:
  uint8_t* image_;
  int width_, height_;
};

// The array and its capacity belong to the caller and are updated in place, so they stay valid
// after a failed append. The count starts at 0 for each tracking run, which fills the array from
// its first entry.
struct LineList {
  TRACK_LINE** lines;
  int* capacity;
  int count;

  bool append(const TRACK_LINE& line) {
    if (count == *capacity) {
      int grown = *capacity + kLineStep;
      auto* more = static_cast<TRACK_LINE*>(OCR_realloc(*lines, grown * int(sizeof(TRACK_LINE))));
      if (!more) return false;
      *lines = more;
      *capacity = grown;
    }
    (*lines)[count++] = line;
    return true;
  }
};

bool finishPath(const Path& path, int minimum, LineList& list) {
  // A path that is too short is dropped and still reported as success; false is kept for lack of
  // memory.
  if (path.count() <= minimum) return true;
  LINE_SUMS sums;
  ResetLineSums(&sums);
  for (int i = 0; i < path.count(); ++i) AddLinePoint(&sums, path[i].x, path[i].y);
  TRACK_LINE line{};
  UpdateLineInformationByCurveFitting(&sums, &line);
  return list.append(line);
}

// Adds the points of the line sampled at every integer step of its main axis.
void AppendLineSegment(LINE_SUMS* sums, const TRACK_LINE& line) {
  // A line keeps its fit but not its sums, so its points are made again from slope and intercept.
  // Both ends are included: x from 10 to 19 adds 10 points, so a longer line weighs more in a
  // merged fit.
  if (line.direction == LINE_HORIZONTAL) {
    for (int x = std::min(line.sx, line.ex); x <= std::max(line.sx, line.ex); ++x)
      AddLinePoint(sums, x, forms::truncToInt(double(line.slope) * x + line.intercept));
  } else {
    for (int y = std::min(line.sy, line.ey); y <= std::max(line.sy, line.ey); ++y)
      AddLinePoint(sums, forms::truncToInt(double(line.slope) * y + line.intercept), y);
  }
}

}  // namespace

extern "C" {

void ResetLineSums(LINE_SUMS* sums) {
  *sums = LINE_SUMS{};
  // The extents start inverted, so the first point sets both the minimum and the maximum.
  sums->minX = sums->minY = INT32_MAX;
  sums->maxX = sums->maxY = INT32_MIN;
}

void AddLinePoint(LINE_SUMS* sums, int x, int y) {
  sums->n += 1;
  sums->sx += x;
  sums->sy += y;
  sums->sxx += double(x) * x;
  sums->syy += double(y) * y;
  sums->sxy += double(x) * y;
  sums->minX = std::min(sums->minX, x);
  sums->maxX = std::max(sums->maxX, x);
  sums->minY = std::min(sums->minY, y);
  sums->maxY = std::max(sums->maxY, y);
}

// Fits the side coordinate as a function of the main one. For (0,0), (2,1), (4,2) the denominator
// is 3*20 - 6*6 = 24 and the slope (3*10 - 6*3) / 24 = 0.5, with intercept 0. The ends are put on
// the fitted line at the smallest and largest main coordinate, so sx <= ex for horizontal and sy
// <= ey for vertical lines, which BeSameLineSegment relies on.
void UpdateLineInformationByCurveFitting(const LINE_SUMS* s, TRACK_LINE* line) {
  const bool horizontal = (s->maxY - s->minY) < (s->maxX - s->minX);
  // For a vertical line the roles of x and y are exchanged.
  const double sa = horizontal ? s->sx : s->sy, sb = horizontal ? s->sy : s->sx;
  const double saa = horizontal ? s->sxx : s->syy;
  const double denominator = s->n * saa - sa * sa;
  double slope = 0, intercept = s->n > 0 ? sb / s->n : 0;
  // The denominator is 0 when all points share one position, as with a single pixel; the slope
  // then stays 0 and the intercept is the mean side coordinate.
  if (denominator != 0) {
    slope = (s->n * s->sxy - sa * sb) / denominator;
    intercept = (sb * saa - sa * s->sxy) / denominator;
  }
  line->slope = static_cast<float>(slope);
  line->intercept = static_cast<float>(intercept);
  line->count = forms::clampInt16(s->n);
  if (horizontal) {
    line->direction = LINE_HORIZONTAL;
    line->sx = forms::clampInt16(s->minX);
    line->sy = forms::clampInt16(slope * s->minX + intercept);
    line->ex = forms::clampInt16(s->maxX);
    line->ey = forms::clampInt16(slope * s->maxX + intercept);
  } else {
    line->direction = LINE_VERTICAL;
    line->sx = forms::clampInt16(slope * s->minY + intercept);
    line->sy = forms::clampInt16(s->minY);
    line->ex = forms::clampInt16(slope * s->maxY + intercept);
    line->ey = forms::clampInt16(s->maxY);
  }
}

int LineTracking(const uint8_t* skeleton, int width, int height, int minimum, TRACK_LINE** lines,
                 int* capacity) {
  // Bad arguments give -1 as well, the same result as running out of memory.
  if (!skeleton || !lines || !capacity || width <= 0 || height <= 0) return -1;
  const int size = width * height;
  auto* copy = static_cast<uint8_t*>(OCR_malloc(size));
  if (!copy) return -1;
  std::memcpy(copy, skeleton, size);
  Tracker tracker(copy, width, height);
  Path path;
  LineList list{lines, capacity, 0};
  bool ok = true;

  // Horizontal paths, from start pixels searched column by column.
  for (int x = 1; ok && x < width - 1; ++x)
    for (int y = 1; ok && y < height - 1; ++y) {
      // Paths run only to the right, so scanning columns from the left meets a stroke at its
      // leftmost open pixel. Border pixels never start a path but can be reached by one. A
      // vertical stroke yields one-pixel paths here; even when these are dropped their pixels are
      // marked, which opens them to the vertical pass.
      if (!tracker.followable(x, y, kHorizontalValue)) continue;
      path.clear();
      ok = tracker.follow(path, x, y, kHorizontalValue, kHorizontalMark,
                          [](int m, int c) { return std::pair<int, int>(m, c); }) &&
           finishPath(path, minimum, list);
    }
  // Vertical paths over the pixels followed once, searched row by row.
  for (int y = 1; ok && y < height - 1; ++y)
    for (int x = 1; ok && x < width - 1; ++x) {
      // Paths now run only downwards, so rows are scanned from the top. Main and side are swapped
      // in the call and swapped back by the lambda.
      if (!tracker.followable(x, y, kVerticalValue)) continue;
      path.clear();
      ok = tracker.follow(path, y, x, kVerticalValue, kVerticalMark,
                          [](int m, int c) { return std::pair<int, int>(c, m); }) &&
           finishPath(path, minimum, list);
    }
  OCR_free(copy);
  return ok ? list.count : -1;
}

// The doubled middles decide which line comes first. The base runs from the start of the first to
// the end of the second, and the two inner ends are measured against it. For (0,0)-(40,0) and
// (50,3)-(100,0), d is 100, the larger cross product 300 and the deviation 3; the space between is
// 10. Overlapping lines give a negative space, which passes any gap of 0 or more.
int BeSameLineSegment(const TRACK_LINE* a, const TRACK_LINE* b, int gap, int deviation) {
  if (a->direction != b->direction) return 0;
  const bool horizontal = a->direction == LINE_HORIZONTAL;
  auto middle2 = [&](const TRACK_LINE* l) { return horizontal ? l->sx + l->ex : l->sy + l->ey; };
  const TRACK_LINE* first = middle2(a) <= middle2(b) ? a : b;
  const TRACK_LINE* second = first == a ? b : a;
  const int64_t px = first->sx, py = first->sy, qx = second->ex, qy = second->ey;
  const int64_t d = static_cast<int64_t>(std::sqrt(double((qx - px) * (qx - px) + (qy - py) * (qy - py))));
  if (d == 0) return 0;
  auto area2 = [&](int64_t x, int64_t y) { return std::llabs((x - px) * (qy - py) - (y - py) * (qx - px)); };
  const int64_t e = std::max(area2(first->ex, first->ey), area2(second->sx, second->sy));
  // The cross product divided by the base length is the distance from the base. The division drops
  // the fraction, so 6.9 still passes a deviation of 6.
  if (e / d > deviation) return 0;
  const int between = horizontal ? second->sx - first->ex : second->sy - first->ey;
  return between <= gap ? 1 : 0;
}

int Recheck_Lines_Should_Be_Connected(TRACK_LINE* lines, int count, int gap) {
  if (!lines) return 0;
  int merges = 0;
  bool merged;
  // A merged line is longer and may now reach a line that was refused before, so passes repeat
  // until one merges nothing. Each merge deletes a line, so this ends after at most count - 1
  // merges.
  do {
    merged = false;
    for (int i = 0; i < count; ++i) {
      for (int j = 0; j < count && lines[i].count != 0; ++j) {
        if (j == i || lines[j].count == 0) continue;
        if (!BeSameLineSegment(&lines[i], &lines[j], gap, kMergeDeviation)) continue;
        LINE_SUMS sums;
        ResetLineSums(&sums);
        // Both lines must be sampled before the fit, which overwrites lines[i].
        AppendLineSegment(&sums, lines[i]);
        AppendLineSegment(&sums, lines[j]);
        UpdateLineInformationByCurveFitting(&sums, &lines[i]);
        // The entry stays in the array, so indexes do not move and callers must skip entries whose
        // count is 0.
        lines[j].count = 0;
        ++merges;
        merged = true;
      }
    }
  } while (merged);
  return merges;
}

}  // extern "C"
