/*
 * Turns a packed black-and-white page into a DC_TABLE of ruling lines, check boxes, frames and
 * long lines. GetTableInformation drives the chain: thinning and tracking give a horizontal and a
 * vertical DC_LINE list, check boxes take their sides out, stray short lines are dropped, frames
 * are found, and the surviving entries are copied into the table. The steps communicate through
 * DC_LINE::length, where 0 means removed and the bits above the low 16 mark a side held by a
 * frame, so their order matters. Long lines are picked last, from the table's own lists.
 * HasFormStructure runs the same chain on a reduced page.
 */
#include "apps/dossimo/capture/forms/TableLines.h"

#include "apps/dossimo/capture/forms/FormMath.h"
#include "apps/dossimo/capture/forms/Thinning.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kMinResolution = 150;     // thresholds never use less than this many dots per inch
constexpr int kMaxSide = 32767;         // coordinates are 16-bit
constexpr int kMinSide = 5;             // thinning keeps nothing within 2 pixels of the sides
constexpr int kCoarseDpi = 75;          // the quick look for a form's structure
constexpr int kSolidRadius = 2;         // a solid square of 5 reduced pixels (over 1.5 mm) is no ruling
constexpr int kThinningStop = 100;      // passes end once one clears this many pixels or fewer
constexpr int kMergeGap = 7;
constexpr int kSkewBins = 900;          // tenths of a degree, bin 450 = 0 degrees
constexpr int kSkewZeroBin = 450;
// A vote also goes to the bins on either side, so this limit keeps the touched bins between 10 and
// 890, inside the 900.
constexpr int kSkewMaxTenths = 439;
constexpr double kTenthsPerRadian = 572.96;
constexpr double kDegreesPerRadian = 57.296;
constexpr float kLevelSkew = 0.1f;      // a page turned less than this is not deskewed
constexpr int kCornerTolerance = 6;
constexpr int kLengthBin = 10;          // long-line histogram bins are this many pixels
constexpr int kGapBinsDivisor = 60;     // a gap counts from base / 60 bins
// Bounds for the long-line search: 21 or more lines above a gap move it to longer lengths, fewer
// than 10 move it to shorter ones, and 10 to 20 settle it.
constexpr int kManyAbove = 21;
constexpr int kFewAbove = 10;
constexpr int kMaxListCount = 65535;    // counts of the table's lists are 16-bit

int effectiveResolution(int resolution) { return std::max(resolution, kMinResolution); }

// While frames are being built, length holds two things: the pixel length in its low 16 bits and
// the used mark in the bits above.
inline int lowLength(const DC_LINE& l) { return l.length & 0xFFFF; }
inline bool used(const DC_LINE& l) { return (l.length >> 16) != 0; }
constexpr int32_t kUsedMark = 1 << 16;

// Each axis is tested by itself, so a corner that is off by 6 pixels in both x and y still
// matches.
bool near(int ax, int ay, int bx, int by) {
  return std::abs(ax - bx) <= kCornerTolerance && std::abs(ay - by) <= kCornerTolerance;
}

// The corner search shared by check boxes and frames: a top line, the
// vertical lines starting at its two ends, and the first line closing the
// box between the two sides' ends. `fits` says which lines may take part;
// `deskewed` selects the coordinates compared.
struct Box {
  // Indexes into the line lists, not coordinates: top and bottom refer to the horizontal list,
  // left and right to the vertical one.
  int top, left, right, bottom;
};

template <typename Fits>
bool findBox(const DC_LINE* ver, int verCount, const DC_LINE* hor, int horCount, int top, bool deskewed,
             Fits fits, Box& box) {
  auto start = [&](const DC_LINE& l, int& x, int& y) {
    x = deskewed ? l.dx1 : l.x1;
    y = deskewed ? l.dy1 : l.y1;
  };
  auto end = [&](const DC_LINE& l, int& x, int& y) {
    x = deskewed ? l.dx2 : l.x2;
    y = deskewed ? l.dy2 : l.y2;
  };
  int qsx, qsy, qex, qey;
  start(hor[top], qsx, qsy);
  end(hor[top], qex, qey);
  int left = -1, right = -1;
  // The scan ends once both sides are known. Until then a later line near the same corner replaces
  // the earlier one, and a line near both corners counts as the left side.
  for (int i = 0; i < verCount && (left < 0 || right < 0); ++i) {
    if (!fits(ver[i])) continue;
    int vx, vy;
    start(ver[i], vx, vy);
    if (near(vx, vy, qsx, qsy))
      left = i;
    else if (near(vx, vy, qex, qey))
      right = i;
  }
  if (left < 0 || right < 0) return false;
  int lx, ly, rx, ry;
  end(ver[left], lx, ly);
  end(ver[right], rx, ry);
  // Candidates are tried in list order and the first match wins, even if a later line would close
  // the box more closely.
  for (int i = 0; i < horCount; ++i) {
    if (!fits(hor[i])) continue;
    int sx, sy, ex, ey;
    start(hor[i], sx, sy);
    end(hor[i], ex, ey);
    if (near(sx, sy, lx, ly) && near(ex, ey, rx, ry)) {
      box = Box{top, left, right, i};
      return true;
    }
  }
  return false;
}

// Whether line m of the other direction crosses line l: m's middle lies in
// l's extent widened by the tolerance (bounds included) and l's middle lies
// strictly inside m's widened extent. Compared as 16-bit values.
bool crosses(const DC_LINE& l, bool lVertical, const DC_LINE& m, int tolerance) {
  // Example with tolerance 6: a vertical l at dx 50 from dy 100 to 400 and a horizontal m at dy
  // 250 from dx 40 to 300. 250 lies in 94..406 and 50 lies strictly between 34 and 306, so they
  // cross.
  int16_t mMid, lLo, lHi, lMid, mLo, mHi;
  if (lVertical) {
    mMid = static_cast<int16_t>((m.dy1 + m.dy2) / 2);
    lLo = static_cast<int16_t>(std::min(l.dy1, l.dy2) - tolerance);
    lHi = static_cast<int16_t>(std::max(l.dy1, l.dy2) + tolerance);
    lMid = static_cast<int16_t>((l.dx1 + l.dx2) / 2);
    mLo = static_cast<int16_t>(std::min(m.dx1, m.dx2) - tolerance);
    mHi = static_cast<int16_t>(std::max(m.dx1, m.dx2) + tolerance);
  } else {
    mMid = static_cast<int16_t>((m.dx1 + m.dx2) / 2);
    lLo = static_cast<int16_t>(std::min(l.dx1, l.dx2) - tolerance);
    lHi = static_cast<int16_t>(std::max(l.dx1, l.dx2) + tolerance);
    lMid = static_cast<int16_t>((l.dy1 + l.dy2) / 2);
    mLo = static_cast<int16_t>(std::min(m.dy1, m.dy2) - tolerance);
    mHi = static_cast<int16_t>(std::max(m.dy1, m.dy2) + tolerance);
  }
  return lLo <= mMid && mMid <= lHi && mLo < lMid && lMid < mHi;
}

// Sorts lines into three classes by length. With limit 60, lines over 180 pixels stay
// unconditionally, lines under 20 go, and those from 20 to 180 stay if at least two live lines of
// the other direction cross them.
void judgeShortLines(DC_LINE* judged, int judgedCount, bool vertical, const DC_LINE* others, int otherCount,
                     int limit) {
  const int tolerance = limit / 10;
  for (int i = 0; i < judgedCount; ++i) {
    DC_LINE& l = judged[i];
    if (l.length <= 0) continue;
    if (l.length > 3 * limit) continue;
    if (l.length < limit / 3) {
      l.length = 0;
      continue;
    }
    int crossing = 0;
    for (int j = 0; j < otherCount && crossing < 2; ++j)
      if (others[j].length > 0 && crosses(l, vertical, others[j], tolerance)) ++crossing;
    if (crossing < 2) l.length = 0;
  }
}

// Copies the entries with a length above 0 into a new array; 0 when memory ran out.
template <typename T, typename Length>
bool copyLive(const T* from, int count, Length length, T** to, uint16_t* toCount, int32_t* volume) {
  *to = nullptr;
  *toCount = 0;
  *volume = 0;
  // Counting first gives an array of exactly the needed size. An empty result is a success with a
  // null pointer and a zero count, so false means that memory ran out and nothing else.
  int live = 0;
  for (int i = 0; i < count; ++i) live += length(from[i]) > 0 ? 1 : 0;
  // The count is stored in 16 bits, so live entries past the 65,535th are dropped and do not add
  // to the volume.
  live = std::min(live, kMaxListCount);
  if (live == 0) return true;
  *to = static_cast<T*>(OCR_malloc(live * int(sizeof(T))));
  if (!*to) return false;
  int n = 0;
  for (int i = 0; i < count && n < live; ++i) {
    if (length(from[i]) <= 0) continue;
    (*to)[n++] = from[i];
    *volume += length(from[i]);
  }
  *toCount = static_cast<uint16_t>(n);
  return true;
}

// The threshold stored in the table is clamped to 16 bits, but the selection compares with the
// unclamped t. Lines below t are reported to copyLive as length 0, which makes it skip them.
bool selectLong(const DC_LINE* lines, int count, int base, uint16_t* outCount, int16_t* threshold,
                int32_t* volume, DC_LINE** out) {
  const int t = GetSuitableLengthOfTableLineGPS(lines, count, base);
  *threshold = forms::clampInt16(t);
  return copyLive(lines, count, [t](const DC_LINE& l) { return l.length >= t ? l.length : 0; }, out, outCount,
                  volume);
}

// Pointers and counts are reset together, so no count outlives its list. Volumes and minimum
// lengths keep their values.
void freeTableLists(DC_TABLE* t) {
  OCR_free(t->lpHorGps);
  OCR_free(t->lpVerGps);
  OCR_free(t->lpHorLine);
  OCR_free(t->lpVerLine);
  OCR_free(t->lpChkBox);
  OCR_free(t->lpFrame);
  t->lpHorGps = t->lpVerGps = t->lpHorLine = t->lpVerLine = t->lpChkBox = nullptr;
  t->lpFrame = nullptr;
  t->HorGpsCnt = t->VerGpsCnt = t->HorLineCnt = t->VerLineCnt = t->ChkBoxCnt = t->FrameCnt = 0;
}

}  // namespace

extern "C" {

// Lets lines vote for an angle in tenths of a degree, weighted by their point count. A horizontal
// line of slope 0.02 and 200 points lies at 11 tenths: bin 461 gains 400, bins 460 and 462 gain
// 200 each, and if 461 wins the answer is 1.1 degrees. Without any voter the answer is 0.
float Get_Table_Skew_Angle(const TRACK_LINE* lines, int count, int minimum) {
  std::vector<int32_t> hor(kSkewBins, 0), ver(kSkewBins, 0);
  int64_t horTotal = 0, verTotal = 0;
  for (int i = 0; i < count; ++i) {
    const TRACK_LINE& l = lines[i];
    if (l.count <= minimum) continue;
    int a = forms::truncToInt(std::atan(double(l.slope)) * kTenthsPerRadian);
    if (std::abs(a) > kSkewMaxTenths) continue;
    const bool horizontal = l.direction == LINE_HORIZONTAL;
    std::vector<int32_t>& h = horizontal ? hor : ver;
    // The angle of a vertical line is negated so that both directions express the same page turn
    // with the same sign.
    const int bin = kSkewZeroBin + (horizontal ? a : -a);
    // Half weight on the neighbours lets lines that straddle a bin boundary support each other.
    h[bin - 1] += l.count;
    h[bin + 1] += l.count;
    h[bin] += 2 * l.count;
    (horizontal ? horTotal : verTotal) += l.count;
  }
  if (horTotal == 0 && verTotal == 0) return 0.0f;
  auto angle = [](const std::vector<int32_t>& h) {
    // The first maximum is taken, so a tie goes to the lower angle.
    int best = int(std::max_element(h.begin(), h.end()) - h.begin());
    return float(best - kSkewZeroBin) / 10.0f;
  };
  // One direction alone decides, the one with more voting points; the two histograms are not
  // mixed. A tie goes to the verticals.
  return verTotal < horTotal ? angle(hor) : angle(ver);
}

// On failure both output lists are null and nothing is left for the caller to free. A page without
// lines is a success, also with null lists.
int GetTableLineByThinningAlgorithm(const uint8_t* image, int rowBytes, int height, int resolution,
                                    DC_LINE** horLines, int* horCount, DC_LINE** verLines, int* verCount,
                                    float* skew) {
  *horLines = *verLines = nullptr;
  *horCount = *verCount = 0;
  *skew = 0;
  const int width = 8 * rowBytes;
  const int rp = effectiveResolution(resolution);
  // One byte a pixel. GetTableInformation caps both sides at 32,767, and that squared is
  // 1,073,676,289, so the product fits in an int for its calls.
  auto* working = static_cast<uint8_t*>(OCR_malloc(width * height));
  if (!working) return 0;
  PrepareExpandedImageBuffer(image, rowBytes, height, working, width);
  TRACK_LINE* lines = nullptr;
  int capacity = 0;
  // Stays -1 if thinning gives up, which tells a failed run from a page where tracking found 0
  // lines.
  int count = -1;
  if (Thinning(working, 0, 0, width, height, width, height, kThinningStop, 1))
    count = LineTracking(working, width, height, rp >> 3, &lines, &capacity);
  OCR_free(working);
  if (count < 0) {
    OCR_free(lines);
    return 0;
  }
  // Joining comes before the skew vote because votes are weighted by point count. Entries with a
  // count of 0 are ignored from here on. At 300 dots per inch the vote needs more than 3 * 37 =
  // 111 points, which keeps short strokes out of it.
  Recheck_Lines_Should_Be_Connected(lines, count, kMergeGap);
  *skew = Get_Table_Skew_Angle(lines, count, 3 * (rp >> 3));

  int live = 0;
  for (int i = 0; i < count; ++i) live += lines[i].count != 0;
  // Either direction may receive every live line, so both arrays get room for all of them.
  if (live > 0) {
    *horLines = static_cast<DC_LINE*>(OCR_malloc(live * int(sizeof(DC_LINE))));
    *verLines = static_cast<DC_LINE*>(OCR_malloc(live * int(sizeof(DC_LINE))));
    if (!*horLines || !*verLines) {
      OCR_free(*horLines);
      OCR_free(*verLines);
      *horLines = *verLines = nullptr;
      OCR_free(lines);
      return 0;
    }
  }
  // Skew comes in steps of a tenth and the comparison is strict, so 0.2 degrees is the smallest
  // turn that is corrected.
  const bool deskew = std::fabs(*skew) > kLevelSkew;
  const double t = *skew / kDegreesPerRadian, c = std::cos(t), s = std::sin(t);
  for (int i = 0; i < count; ++i) {
    const TRACK_LINE& tl = lines[i];
    if (tl.count == 0) continue;
    DC_LINE l{};
    l.x1 = tl.sx;
    l.y1 = tl.sy;
    l.x2 = tl.ex;
    l.y2 = tl.ey;
    l.length = forms::truncDistance(l.x1, l.y1, l.x2, l.y2);
    // Turns the ends about the page's origin by the skew. At 1 degree a line from (0, 0) to (1000,
    // 17) ends at a dy2 of about 0. Turned coordinates can be negative or leave the page, hence
    // the clamp. x1 to y2 keep the page's own coordinates.
    if (deskew) {
      l.dx1 = forms::clampInt16(c * l.x1 + s * l.y1);
      l.dy1 = forms::clampInt16(c * l.y1 - s * l.x1);
      l.dx2 = forms::clampInt16(c * l.x2 + s * l.y2);
      l.dy2 = forms::clampInt16(c * l.y2 - s * l.x2);
    } else {
      l.dx1 = l.x1;
      l.dy1 = l.y1;
      l.dx2 = l.x2;
      l.dy2 = l.y2;
    }
    if (tl.direction == LINE_HORIZONTAL)
      (*horLines)[(*horCount)++] = l;
    else
      (*verLines)[(*verCount)++] = l;
  }
  OCR_free(lines);
  return 1;
}

// Each horizontal line is tried once as a top side, so horCount rectangles are enough room.
// Corners are compared in page coordinates, not deskewed ones.
int ConstructCheckBox(DC_LINE* ver, int verCount, DC_LINE* hor, int horCount, int limit, DC_RECTANGLE** boxes,
                      int* boxCount) {
  *boxes = nullptr;
  *boxCount = 0;
  if (horCount <= 0) return 1;
  *boxes = static_cast<DC_RECTANGLE*>(OCR_malloc(horCount * int(sizeof(DC_RECTANGLE))));
  if (!*boxes) return 0;
  // The lower bound of 1 shuts out sides that an earlier box has taken, since those have length 0.
  auto fits = [limit](const DC_LINE& l) { return l.length >= 1 && l.length <= limit; };
  for (int q = 0; q < horCount; ++q) {
    if (!fits(hor[q])) continue;
    Box b{};
    if (!findBox(ver, verCount, hor, horCount, q, false, fits, b)) continue;
    const DC_LINE& top = hor[b.top];
    const DC_LINE& bottom = hor[b.bottom];
    DC_RECTANGLE r{};
    // The rectangle is spanned by the start of the top line and the end of the bottom line; min
    // and max order the two corners on a skewed page.
    r.x1 = std::min(top.x1, bottom.x2);
    r.y1 = std::min(top.y1, bottom.y2);
    r.x2 = std::max(top.x1, bottom.x2);
    r.y2 = std::max(top.y1, bottom.y2);
    r.dx1 = top.dx1;
    r.dy1 = top.dy1;
    r.dx2 = bottom.dx2;
    r.dy2 = bottom.dy2;
    r.length = forms::truncDistance(r.dx1, r.dy1, r.dx2, r.dy2) & 0xFFFF;
    (*boxes)[(*boxCount)++] = r;
    // Clearing the sides keeps them out of later boxes and makes the short-line and frame steps
    // pass over them.
    hor[b.top].length = hor[b.bottom].length = 0;
    ver[b.left].length = ver[b.right].length = 0;
  }
  return 1;
}

// Verticals go first, judged against the horizontals as they came in; horizontals are then judged
// against the verticals that survived. There is no second round, so a vertical stays even if a
// horizontal it relied on is removed.
void RemoveInvaildShortLine(DC_LINE* ver, int verCount, DC_LINE* hor, int horCount, int limit) {
  judgeShortLines(ver, verCount, true, hor, horCount, limit);
  judgeShortLines(hor, horCount, false, ver, verCount, limit);
}

// Works on deskewed corners, unlike the check boxes. A line serves one frame at most: where
// neighbouring cells share a side, the first frame found in list order claims it.
int CalculateFrameOfFrame(DC_LINE* ver, int verCount, DC_LINE* hor, int horCount, int limit, DC_FRAME** frames,
                          int* frameCount) {
  *frames = nullptr;
  *frameCount = 0;
  if (horCount <= 0) return 1;
  *frames = static_cast<DC_FRAME*>(OCR_malloc(horCount * int(sizeof(DC_FRAME))));
  if (!*frames) return 0;
  auto fits = [limit](const DC_LINE& l) { return l.length > 0 && !used(l) && lowLength(l) >= limit; };
  for (int q = 0; q < horCount; ++q) {
    if (!fits(hor[q])) continue;
    Box b{};
    if (!findBox(ver, verCount, hor, horCount, q, true, fits, b)) continue;
    const DC_LINE& top = hor[b.top];
    const DC_LINE& bottom = hor[b.bottom];
    DC_FRAME f{};
    f.diagonal = static_cast<int16_t>(forms::truncDistance(top.dx1, top.dy1, bottom.dx2, bottom.dy2));
    f.topStart = {top.x1, top.y1};
    f.topEnd = {top.x2, top.y2};
    f.bottomStart = {bottom.x1, bottom.y1};
    f.bottomEnd = {bottom.x2, bottom.y2};
    f.dTopStart = {top.dx1, top.dy1};
    f.dTopEnd = {top.dx2, top.dy2};
    f.dBottomStart = {bottom.dx1, bottom.dy1};
    f.dBottomEnd = {bottom.dx2, bottom.dy2};
    (*frames)[(*frameCount)++] = f;
    // Marking instead of zeroing keeps the length, because frame sides remain ruling lines of the
    // table.
    for (DC_LINE* l : {&hor[b.top], &hor[b.bottom], &ver[b.left], &ver[b.right]}) l->length |= kUsedMark;
  }
  // The marks must go before lengths are read as plain numbers again: a used side of 500 pixels
  // would otherwise count as 65,536 + 500 = 66,036.
  for (int i = 0; i < horCount; ++i) hor[i].length &= 0xFFFF;
  for (int i = 0; i < verCount; ++i) ver[i].length &= 0xFFFF;
  return 1;
}

// Looks for a wide gap in the histogram of lengths above base and puts the threshold at its
// middle. With base 600, 30 lines of 650 and 15 of 2000, bins 66 to 199 are empty: the width is
// 134, the middle is 66 + 67 = 133, and 15 lines lie above, so the answer is 1330.
int GetSuitableLengthOfTableLineGPS(const DC_LINE* lines, int count, int base) {
  int shortest = INT32_MAX, longest = -1;
  for (int i = 0; i < count; ++i)
    if (lines[i].length > base) {
      shortest = std::min(shortest, int(lines[i].length));
      longest = std::max(longest, int(lines[i].length));
    }
  if (longest < 0) return base;
  const int lo = shortest / kLengthBin, hi = longest / kLengthBin;
  std::vector<int> histogram(hi - lo + 1, 0);
  for (int i = 0; i < count; ++i)
    if (lines[i].length > base) ++histogram[lines[i].length / kLengthBin - lo];

  struct Entry {
    int bin, width, above;
  };
  // A zero-width entry at the shortest length stands for taking every line over base; real gaps
  // are preferred to it by width.
  std::vector<Entry> entries{{lo, 0, 0}};
  bool inGap = false;
  int gapStart = 0;
  // The first and last bins are occupied by the shortest and longest line, so every gap that opens
  // is also closed inside the loop.
  for (int b = lo; b <= hi; ++b) {
    if (histogram[b - lo] == 0) {
      if (!inGap) {
        inGap = true;
        gapStart = b;
      }
    } else if (inGap) {
      const int width = b - gapStart;
      // Gaps narrower than base / 60 bins are ignored: 10 bins, or 100 pixels, for a base of 600.
      if (width >= base / kGapBinsDivisor) entries.push_back({gapStart + width / 2, width, 0});
      inGap = false;
    }
  }
  if (entries.size() < 2) return base;
  for (Entry& e : entries)
    for (int b = std::max(e.bin, lo); b <= hi; ++b) e.above += histogram[b - lo];

  // Entries are in rising order of length, so the count above falls from left to right. The widest
  // gap in the range is judged first, and too many or too few lines above it discard it together
  // with everything on its short or long side. If the range runs empty, the last gap judged
  // stands.
  int from = 0, to = int(entries.size());  // the current range [from, to)
  int chosen = -1;
  for (;;) {
    if (from >= to) break;
    int widest = from;
    for (int k = from + 1; k < to; ++k)
      if (entries[k].width > entries[widest].width) widest = k;
    chosen = widest;
    if (entries[widest].above >= kManyAbove)
      from = widest + 1;
    else if (entries[widest].above < kFewAbove)
      to = widest;
    else
      break;
  }
  // Bins round down, so the bin of the shortest line can start below base; max keeps the threshold
  // from falling under it.
  return std::max(kLengthBin * entries[chosen].bin, base);
}

// Reads the table's own line lists, so they must be filled first. If the horizontal selection runs
// out of memory the vertical one is not tried, and the caller releases what was allocated.
int GetLongTableLinesForTableGPS(DC_TABLE* t, int base) {
  return selectLong(t->lpHorLine, t->HorLineCnt, base, &t->HorGpsCnt, &t->MinHorGpsLen, &t->HorGpsVolume,
                    &t->lpHorGps) &&
                 selectLong(t->lpVerLine, t->VerLineCnt, base, &t->VerGpsCnt, &t->MinVerGpsLen, &t->VerGpsVolume,
                            &t->lpVerGps)
             ? 1
             : 0;
}

int GetTableInformation(const uint8_t* image, int rowBytes, int height, int resolution, DC_TABLE* table) {
  if (!image || !table || rowBytes < 0 || height < 0) return 0;
  const int width = 8 * rowBytes;
  if (width > kMaxSide || height > kMaxSide) return 0;
  const int rp = effectiveResolution(resolution);
  // bExist and the page size are set on success alone, so a failed call does not mark the table as
  // existing.
  auto finish = [&](float skew) {
    table->bExist = 1;
    table->Width = static_cast<int16_t>(width);
    table->Height = static_cast<int16_t>(height);
    table->SkewAngle = skew;
    return 1;
  };
  if (width < kMinSide || height < kMinSide) return finish(0.0f);

  DC_LINE *hor = nullptr, *ver = nullptr;
  int horCount = 0, verCount = 0;
  float skew = 0;
  if (!GetTableLineByThinningAlgorithm(image, rowBytes, height, resolution, &hor, &horCount, &ver, &verCount, &skew))
    return 0;
  DC_RECTANGLE* boxes = nullptr;
  DC_FRAME* frames = nullptr;
  int boxCount = 0, frameCount = 0;
  // Boxes come before the short-line step, which would clear sides under a third of the limit: at
  // 300 dots per inch the limit is 60, so sides under 20 pixels would be lost.
  bool ok = ConstructCheckBox(ver, verCount, hor, horCount, rp / 5, &boxes, &boxCount);
  if (ok) {
    RemoveInvaildShortLine(ver, verCount, hor, horCount, rp / 5);
    ok = CalculateFrameOfFrame(ver, verCount, hor, horCount, rp / 4, &frames, &frameCount);
  }
  auto lineLength = [](const DC_LINE& l) { return l.length; };
  // The chain stops at the first copy that fails; lists already copied are released below by
  // freeTableLists.
  ok = ok && copyLive(hor, horCount, lineLength, &table->lpHorLine, &table->HorLineCnt, &table->HorLineVolume) &&
       copyLive(ver, verCount, lineLength, &table->lpVerLine, &table->VerLineCnt, &table->VerLineVolume) &&
       copyLive(boxes, boxCount, lineLength, &table->lpChkBox, &table->ChkBoxCnt, &table->ChkBoxVolume) &&
       copyLive(frames, frameCount, [](const DC_FRAME& f) { return int32_t(f.diagonal); }, &table->lpFrame,
                &table->FrameCnt, &table->FrameVolume);
  table->MinHorLineLen = table->MinVerLineLen = table->MaxChkBoxSize = static_cast<int16_t>(rp / 5);
  table->MinFrameSize = static_cast<int16_t>(rp / 4);
  // The base is two inches at the resolution passed in, not at the raised rp: a page of 75 dots
  // per inch uses 150 pixels.
  ok = ok && GetLongTableLinesForTableGPS(table, 2 * resolution);
  // The table owns copies, so the working lists are released on success and failure alike.
  OCR_free(hor);
  OCR_free(ver);
  OCR_free(boxes);
  OCR_free(frames);
  if (!ok) {
    freeTableLists(table);
    return 0;
  }
  return finish(skew);
}

int HasFormStructure(const uint8_t* image, int rowBytes, int height, int resolution, int minLongLines) {
  if (!image || rowBytes <= 0 || height <= 0) return 0;
  const int width = 8 * rowBytes;
  // Rounds up, so from 75 dots per inch on the reduced page never exceeds 75: 300 gives factor 4
  // and 75 dots, 200 gives factor 3 and about 66.
  const int factor = std::max(1, (std::max(resolution, 1) + kCoarseDpi - 1) / kCoarseDpi);
  const int cw = (width + factor - 1) / factor, ch = (height + factor - 1) / factor;
  // The reduced page, one byte a pixel: ink where any pixel it covers is.
  std::vector<uint8_t> coarse(static_cast<size_t>(cw) * ch, 0);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = image + static_cast<size_t>(y) * rowBytes;
    uint8_t* out = coarse.data() + static_cast<size_t>(y / factor) * cw;
    for (int xb = 0; xb < rowBytes; ++xb) {
      if (!row[xb]) continue;
      for (int bit = 0; bit < 8; ++bit)
        if (row[xb] & (0x80 >> bit)) out[(8 * xb + bit) / factor] = 1;
    }
  }
  // Ink in a (2r+1)-square around each pixel, from a summed-area table.
  std::vector<int32_t> sums(static_cast<size_t>(cw + 1) * (ch + 1), 0);
  const auto buildSums = [&](const auto& value) {
    for (int y = 0; y < ch; ++y)
      for (int x = 0, run = 0; x < cw; ++x) {
        run += value(x, y);
        sums[static_cast<size_t>(y + 1) * (cw + 1) + x + 1] = sums[static_cast<size_t>(y) * (cw + 1) + x + 1] + run;
      }
  };
  const auto around = [&](int x, int y, int r) {
    // The window is cut at the page's sides. A cut window holds fewer than 25 pixels, so a solid
    // square has to lie wholly on the page.
    const int x0 = std::max(0, x - r), y0 = std::max(0, y - r), x1 = std::min(cw, x + r + 1), y1 = std::min(ch, y + r + 1);
    const auto at = [&](int xx, int yy) { return sums[static_cast<size_t>(yy) * (cw + 1) + xx]; };
    return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
  };
  // Patches of solid ink (a photograph's, a blot's) are no ruling: every
  // pixel near a solid square is taken out before the lines are looked for,
  // so that their long skeletons do not pass for lines.
  const int side = 2 * kSolidRadius + 1;
  buildSums([&](int x, int y) { return int(coarse[static_cast<size_t>(y) * cw + x]); });
  std::vector<uint8_t> solid(coarse.size(), 0);
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) solid[static_cast<size_t>(y) * cw + x] = around(x, y, kSolidRadius) == side * side;
  // Replaces the ink sums, so from here on around counts the centres of solid squares instead of
  // ink.
  buildSums([&](int x, int y) { return int(solid[static_cast<size_t>(y) * cw + x]); });
  const int coarseRowBytes = (cw + 7) / 8;
  std::vector<uint8_t> packed(static_cast<size_t>(coarseRowBytes) * ch, 0);
  // A pixel is kept if no solid centre lies within 3 pixels. This takes out the 5 x 5 square,
  // which reaches 2 from its centre, and a rim of one pixel around it.
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x)
      if (coarse[static_cast<size_t>(y) * cw + x] && around(x, y, kSolidRadius + 1) == 0)
        packed[static_cast<size_t>(y) * coarseRowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
  DC_TABLE table{};
  const int coarseResolution = std::max(1, resolution / factor);
  const int ok = GetTableInformation(packed.data(), coarseRowBytes, ch, coarseResolution, &table);
  // The count must exceed minLongLines in a single direction; the two directions are not added up.
  const bool structure = ok && (table.HorGpsCnt > minLongLines || table.VerGpsCnt > minLongLines);
  freeTableLists(&table);
  return structure ? 1 : 0;
}

}  // extern "C"
