// Adjustment of the plain-text grid: units that overlap on the grid are
// pushed apart, and units that start at about the same place on the page are
// given the same first column or row. Only grid rectangles move; page
// coordinates stay as they are.
#include "libs/qxexport/TextLayout.h"
#include "libs/qxexport/qxExportText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

using namespace qxexport::text;

namespace {

struct PageRect {
  int64_t top, bottom, left, right;
};

PageRect rectOf(const Unit& u) { return {u.top(), u.bottom(), u.left(), u.right()}; }

bool gridRectsMeet(const EM_GridRect& a, const EM_GridRect& b) {
  return int64_t{a.Row} <= b.RowEnd && int64_t{b.Row} <= a.RowEnd && int64_t{a.Col} <= b.ColEnd &&
         int64_t{b.Col} <= a.ColEnd;
}

// Moves of a unit's phrases, summed while the overlap passes run: nothing
// in them reads the phrase index, and each unit's phrases then move once
// instead of once per push (wide tables push each unit hundreds of times).
class PhraseMoves {
 public:
  explicit PhraseMoves(size_t count) : cols_(count, 0), rows_(count, 0) {}
  void add(size_t k, int32_t direction, int32_t n) {
    uint32_t& sum = direction == 1 ? cols_[k] : rows_[k];
    sum += static_cast<uint32_t>(n);
  }
  // Applies the sums; wrapping adds give what the single moves gave.
  void apply(const std::vector<Unit>& units, EM_GridRect* phraseIndex) {
    for (size_t k = 0; k < units.size(); ++k) {
      if (cols_[k]) EM_TEXT_MovePhrase(units[k].firstPhrase(), phraseIndex, 1, static_cast<int32_t>(cols_[k]));
      if (rows_[k]) EM_TEXT_MovePhrase(units[k].firstPhrase(), phraseIndex, 4, static_cast<int32_t>(rows_[k]));
      cols_[k] = rows_[k] = 0;
    }
  }

 private:
  std::vector<uint32_t> cols_, rows_;
};

void moveUnit(size_t k, EM_GridRect& e, PhraseMoves& phrases, int32_t direction, int32_t n) {
  if (direction == 1) {
    e.Col += n;
    e.ColEnd += n;
  } else {
    e.Row += n;
    e.RowEnd += n;
  }
  phrases.add(k, direction, n);
}

// Units by the grid columns they cover, in buckets of 16 columns, for
// finding the units whose grid rectangles meet one unit's. A moved unit is
// taken out of the buckets it was in and put where it went.
class ColumnIndex {
 public:
  ColumnIndex(const EM_GridRect* rects, size_t count) : rects_(rects), count_(count), at_(count) {
    // Buckets from the leftmost unit on are a plain array (units move right);
    // those left of it or very far right go to a map.
    base_ = count ? bucketOf(rects[0].Col) : 0;
    for (size_t i = 1; i < count; ++i) base_ = std::min(base_, bucketOf(rects[i].Col));
    for (size_t i = 0; i < count; ++i) add(i);
  }

  void add(size_t i) {
    // Most moves are short and leave a unit in the buckets it was in.
    const Place p = at_[i];
    if (p.placed && p.first == bucketOf(rects_[i].Col) && p.last == bucketOf(rects_[i].ColEnd)) return;
    remove(i);
    const EM_GridRect& r = rects_[i];
    const int64_t first = bucketOf(r.Col), last = bucketOf(r.ColEnd);
    at_[i] = {first, last, true};
    if (last < first || last - first > kWideBuckets) {
      wide_.push_back(i);
      return;
    }
    for (int64_t b = first; b <= last; ++b) {
      std::vector<size_t>& in = bucket(b);
      in.insert(std::lower_bound(in.begin(), in.end(), i), i);
    }
  }

  // The smallest index from `from` on (other than k) whose rectangle meets
  // k's now; `count` when there is none.
  size_t nextMeeting(size_t k, size_t from) const {
    const EM_GridRect& r = rects_[k];
    size_t best = count_;
    const auto consider = [&](size_t j) {
      if (j >= from && j < best && j != k && gridRectsMeet(r, rects_[j])) best = j;
    };
    for (size_t j : wide_) consider(j);
    const int64_t first = bucketOf(r.Col), last = bucketOf(r.ColEnd);
    if (last < first || last - first > kWideBuckets) {
      for (size_t j = from; j < count_; ++j) consider(j);
      return best;
    }
    // Each bucket is in index order, so its scan starts at `from` and ends
    // at its first unit that meets k's, or once it has passed the best yet.
    for (int64_t b = first; b <= last; ++b) {
      const std::vector<size_t>* in = find(b);
      if (!in) continue;
      for (auto it = std::lower_bound(in->begin(), in->end(), from); it != in->end() && *it < best; ++it) {
        if (*it != k && gridRectsMeet(r, rects_[*it])) {
          best = *it;
          break;
        }
      }
    }
    return best;
  }

 private:
  static constexpr int64_t kBucket = 16;
  static constexpr int64_t kWideBuckets = 64;
  static int64_t bucketOf(int64_t col) { return col >= 0 ? col / kBucket : (col - kBucket + 1) / kBucket; }

  struct Place {
    int64_t first = 0, last = -1;
    bool placed = false;
  };

  static void erase(std::vector<size_t>& list, size_t i) {
    const auto it = std::find(list.begin(), list.end(), i);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
  }

  static void eraseSorted(std::vector<size_t>& list, size_t i) {
    const auto it = std::lower_bound(list.begin(), list.end(), i);
    if (it != list.end() && *it == i) list.erase(it);
  }

  void remove(size_t i) {
    const Place p = at_[i];
    if (!p.placed) return;
    at_[i].placed = false;
    if (p.last < p.first || p.last - p.first > kWideBuckets) {
      erase(wide_, i);
      return;
    }
    for (int64_t b = p.first; b <= p.last; ++b) eraseSorted(bucket(b), i);
  }

  static constexpr int64_t kFlatBuckets = int64_t{1} << 16;

  std::vector<size_t>& bucket(int64_t b) {
    const int64_t at = b - base_;
    if (at >= 0 && at < kFlatBuckets) {
      if (at >= static_cast<int64_t>(flat_.size())) flat_.resize(static_cast<size_t>(at) + 1);
      return flat_[static_cast<size_t>(at)];
    }
    return buckets_[b];
  }

  const std::vector<size_t>* find(int64_t b) const {
    const int64_t at = b - base_;
    if (at >= 0 && at < kFlatBuckets) return at < static_cast<int64_t>(flat_.size()) ? &flat_[static_cast<size_t>(at)] : nullptr;
    const auto it = buckets_.find(b);
    return it == buckets_.end() ? nullptr : &it->second;
  }

  const EM_GridRect* rects_;
  size_t count_;
  std::vector<Place> at_;
  int64_t base_ = 0;
  std::vector<std::vector<size_t>> flat_;
  std::unordered_map<int64_t, std::vector<size_t>> buckets_;
  std::vector<size_t> wide_;
};

// One run of the overlap pass for a unit, as an explicit frame so that runs
// nested by moves need no recursion.
struct Frame {
  size_t k;
  PageRect rect;
  size_t j = 0;
  bool tracking;
  int64_t gapCol, gapX;
};

// What the passes over one page share: the column index and the frame
// stack, whose storage is kept from pass to pass.
struct PassState {
  PassState(const std::vector<Unit>& units, const EM_GridRect* rects)
      : columns(rects, units.size()), phraseMoves(units.size()) {
    // Page coordinates never change in a pass; reading them once spares a
    // walk into the blocks and cells for every pair looked at.
    pages.reserve(units.size());
    for (const Unit& u : units) pages.push_back(rectOf(u));
  }
  ColumnIndex columns;
  PhraseMoves phraseMoves;
  std::vector<PageRect> pages;
  std::vector<Frame> stack;
};

// With `verticalOnly` only moves down are made (the vertical counterpart of
// the pass).
void overlapPass(std::vector<Unit>& units, EM_GridRect* blockIndex, EM_GridRect* phraseIndex, size_t start,
                 const PageRect& startRect, bool compact, float cw, bool verticalOnly = false,
                 PassState* shared = nullptr) {
  std::optional<PassState> own;
  if (!shared) own.emplace(units, blockIndex);
  PassState& state = shared ? *shared : *own;
  // A pass of its own moves its phrases when it ends; a shared state's
  // owner does so after the last pass.
  struct ApplyOwn {
    std::optional<PassState>& own;
    const std::vector<Unit>& units;
    EM_GridRect* phraseIndex;
    ~ApplyOwn() {
      if (own) own->phraseMoves.apply(units, phraseIndex);
    }
  } applyOwn{own, units, phraseIndex};
  PhraseMoves& phraseMoves = state.phraseMoves;
  std::vector<Frame>& stack = state.stack;
  // Frames are filled in place: a whole frame copied in right after its
  // fields were written stalls on the stores (millions of moves on wide
  // tables).
  const auto pushFrame = [&](size_t k, const PageRect& r) {
    Frame& f = stack.emplace_back();
    f.k = k;
    f.rect = r;
    f.j = 0;
    f.tracking = compact;
    f.gapCol = compact ? int64_t{blockIndex[k].Col} : -1;
    f.gapX = compact ? r.left : -1;
  };
  // Units only move right or down, so the pass settles; the bound keeps a
  // hostile page from running for ever.
  const size_t maxMoves = 1024 + 64 * units.size();
  size_t moves = 0;
  // One index serves every pass of a page when the caller keeps it.
  ColumnIndex& columns = state.columns;
  stack.clear();
  pushFrame(start, startRect);
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.j >= units.size()) {
      if (f.tracking) {
        const int32_t n = trunc32(static_cast<float>(f.gapX) / cw + 0.5f);
        if (n > 0) {
          moveUnit(f.k, blockIndex[f.k], phraseMoves, 1, -n);
          columns.add(f.k);
        }
      }
      stack.pop_back();
      continue;
    }
    // Two units whose grid rectangles neither overlap nor touch never move
    // each other: only the gap tracking of a compact pass looks at them. The
    // others are skipped through the column index, so wide pages do not
    // cost a scan of every unit per move.
    size_t j = f.j;
    if (!f.tracking) {
      j = columns.nextMeeting(f.k, f.j);
      if (j >= units.size()) {
        f.j = units.size();
        continue;
      }
    }
    f.j = j + 1;
    if (j == f.k) continue;
    const size_t k = f.k;
    EM_GridRect& ek = blockIndex[k];
    EM_GridRect& ej = blockIndex[j];
    const PageRect pj = state.pages[j];
    int16_t d[4] = {0, 0, 0, 0};
    uint8_t flags = 0;
    const int32_t pa[4] = {static_cast<int32_t>(f.rect.top), static_cast<int32_t>(f.rect.bottom),
                           static_cast<int32_t>(f.rect.left), static_cast<int32_t>(f.rect.right)};
    const int32_t pb[4] = {static_cast<int32_t>(pj.top), static_cast<int32_t>(pj.bottom),
                           static_cast<int32_t>(pj.left), static_cast<int32_t>(pj.right)};
    EM_TEXT_IfRectWrap(&ek, &ej, d, &flags, pa, pb);
    if (verticalOnly) {
      flags &= EM_WRAP_A_DOWN | EM_WRAP_B_DOWN;
      // Both ways open: the unit lower on the page goes down.
      if (flags == (EM_WRAP_A_DOWN | EM_WRAP_B_DOWN)) flags = f.rect.top > pj.top ? EM_WRAP_A_DOWN : EM_WRAP_B_DOWN;
    }

    size_t movedUnit = units.size();
    PageRect movedRect{};
    if (flags & EM_WRAP_A_RIGHT) {
      const int32_t dd = trunc32(static_cast<float>(f.rect.left - pj.right) / cw);
      moveUnit(k, ek, phraseMoves, 1, dd > 1 ? d[0] + dd - 1 : d[0]);
      movedUnit = k;
      movedRect = f.rect;
    } else if (flags & EM_WRAP_B_RIGHT) {
      const int32_t dd = trunc32(static_cast<float>(pj.left - f.rect.right) / cw);
      moveUnit(j, ej, phraseMoves, 1, dd > 0 ? d[1] + dd : d[1]);
      movedUnit = j;
      movedRect = pj;
    } else if (flags & EM_WRAP_A_DOWN) {
      moveUnit(k, ek, phraseMoves, 4, d[2]);
      movedUnit = k;
      movedRect = f.rect;
    } else if (flags & EM_WRAP_B_DOWN) {
      moveUnit(j, ej, phraseMoves, 4, d[3]);
      movedUnit = j;
      movedRect = pj;
    } else if (f.tracking) {
      const int64_t diff = int64_t{ek.Col} - ej.ColEnd;
      if (ek.Col > int64_t{ej.ColEnd} + 3 && diff < f.gapCol) {
        f.gapCol = diff;
        f.gapX = pj.right < f.rect.left ? f.rect.left - pj.right : 0;
      }
    }
    if (movedUnit == units.size()) continue;
    columns.add(movedUnit);
    f.tracking = false;
    if (++moves > maxMoves) {
      stack.clear();
      return;
    }
    pushFrame(movedUnit, movedRect);
  }
}

// The alignment passes along one axis.
struct Axis {
  bool columns;
  int64_t start(const Unit& u) const { return columns ? u.left() : u.top(); }
  int64_t end(const Unit& u) const { return columns ? u.right() : u.bottom(); }
  int32_t& first(EM_GridRect& e) const { return columns ? e.Col : e.Row; }
  int32_t& last(EM_GridRect& e) const { return columns ? e.ColEnd : e.RowEnd; }
};

int64_t nextStartIn(const std::vector<Unit>& units, int64_t from, bool columns);

// The page positions of one axis, sorted once for the bands' questions:
// the nearest start at or beyond a position (as nextStartIn answers it),
// the units starting inside a band, and the unit ending last before one.
class BandIndex {
 public:
  BandIndex(const std::vector<Unit>& units, std::span<const int64_t> starts, std::span<const int64_t> ends,
            std::span<const uint8_t> skipBefore) {
    for (size_t k = 0; k < units.size(); ++k) {
      byStart_.push_back({starts[k], k});
      if (units[k].cell) {
        cellStarts_.push_back(starts[k]);
      } else {
        // Text blocks compare their starts unsigned.
        blockKeys_.push_back({static_cast<int64_t>(static_cast<uint32_t>(starts[k])), starts[k]});
      }
      if (skipBefore.empty() || !skipBefore[k]) byEnd_.push_back({ends[k], k});
    }
    std::sort(byStart_.begin(), byStart_.end());
    std::sort(byEnd_.begin(), byEnd_.end());
    std::sort(cellStarts_.begin(), cellStarts_.end());
    std::sort(blockKeys_.begin(), blockKeys_.end());
    blockMin_.resize(blockKeys_.size());
    for (size_t i = blockKeys_.size(); i-- > 0;)
      blockMin_[i] = i + 1 < blockKeys_.size() ? std::min(blockKeys_[i].second, blockMin_[i + 1]) : blockKeys_[i].second;
  }

  // As nextStartIn: the least start among those at or beyond `from`, or -1.
  int64_t nextStart(int64_t from) const {
    bool found = false;
    int64_t best = 0;
    const auto c = std::lower_bound(cellStarts_.begin(), cellStarts_.end(), from);
    if (c != cellStarts_.end()) {
      found = true;
      best = *c;
    }
    if (from >= 0) {
      const auto b = std::lower_bound(blockKeys_.begin(), blockKeys_.end(), std::pair{from, std::numeric_limits<int64_t>::min()});
      if (b != blockKeys_.end()) {
        const int64_t m = blockMin_[static_cast<size_t>(b - blockKeys_.begin())];
        if (!found || m < best) best = m;
        found = true;
      }
    }
    return found ? best : -1;
  }

  // The units whose start t has y <= t < y + band, in unit order.
  void startingIn(int64_t y, int64_t band, std::vector<size_t>& out) const {
    out.clear();
    auto it = std::lower_bound(byStart_.begin(), byStart_.end(), std::pair{y, size_t{0}});
    for (; it != byStart_.end() && it->first - band < y; ++it) out.push_back(it->second);
    std::sort(out.begin(), out.end());
  }

  // The units whose start is before y, as (start, unit) pairs.
  std::span<const std::pair<int64_t, size_t>> startingBefore(int64_t y) const {
    const auto end = std::lower_bound(byStart_.begin(), byStart_.end(), std::pair{y, size_t{0}});
    return {byStart_.data(), static_cast<size_t>(end - byStart_.begin())};
  }

  // The first unit (in unit order) of those ending last before y; false
  // when none does.
  bool endingBefore(int64_t y, int64_t& end, size_t& k) const {
    auto it = std::lower_bound(byEnd_.begin(), byEnd_.end(), std::pair{y, size_t{0}});
    if (it == byEnd_.begin()) return false;
    end = std::prev(it)->first;
    k = std::lower_bound(byEnd_.begin(), byEnd_.end(), std::pair{end, size_t{0}})->second;
    return true;
  }

 private:
  std::vector<std::pair<int64_t, size_t>> byStart_, byEnd_;
  std::vector<int64_t> cellStarts_;
  std::vector<std::pair<int64_t, int64_t>> blockKeys_;  // unsigned key, signed start
  std::vector<int64_t> blockMin_;                       // least signed start from here on
};

int32_t movableLimitIn(const EM_GridRect* blockIndex, int32_t k, uint16_t* limit, std::span<const int64_t> starts,
                       int64_t edge, bool columns);
template <typename ForEach>
int64_t highestEndMeeting(const EM_GridRect* blockIndex, size_t k, bool columns, ForEach&& forEach);
std::vector<int64_t> startsOf(const std::vector<Unit>& units, bool columns);

int32_t alignPass(EM_BlockItem* firstBlock, EM_GridRect* blockIndex, EM_GridRect* phraseIndex, float band,
                  bool columns, float cw) {
  if (!firstBlock || !blockIndex || !phraseIndex) return 0;
  std::vector<Unit> units = unitsOf(firstBlock);
  const Axis ax{columns};
  // Page positions stay put while the grid moves; each band looks at every
  // unit, so they are read once.
  const std::vector<int64_t> starts = startsOf(units, columns);
  std::vector<int64_t> ends(units.size());
  for (size_t k = 0; k < units.size(); ++k) ends[k] = ax.end(units[k]);
  // Whether a unit's longest phrase is out of step with the grid does not
  // change while bands move it; each band asks it of many units.
  std::vector<uint8_t> wide;
  if (columns) {
    wide.resize(units.size());
    for (size_t k = 0; k < units.size(); ++k) wide[k] = EM_TEXT_IsWidePhrase(units[k].firstPhrase(), cw) ? 1 : 0;
  }
  const int32_t minGap = columns ? 2 : 1;
  const int32_t tb = trunc32(band);
  // Wide pages have thousands of bands, each asking about every unit.
  const BandIndex index(units, starts, ends, wide);
  std::vector<size_t> members;
  int64_t pos = static_cast<int16_t>(trunc32(-band));
  // Each band starts beyond the last, so the walk ends; the bound is a guard.
  for (size_t guard = 0; guard <= units.size() + 1; ++guard) {
    // As EM_TEXT_GetCurX / GetCurY, over the units already listed.
    if (columns) pos = index.nextStart(trunc32(static_cast<float>(pos) + band));
    else pos = index.nextStart(int64_t{pos} + trunc32(band));
    if (pos < 0) break;
    const int64_t y = pos;

    int64_t maxLimit = -1, minStart = 32767;
    index.startingIn(y, tb, members);
    for (size_t k : members) {
      // As movableLimitIn, over the units the index has starting before y.
      const int64_t best = highestEndMeeting(blockIndex, k, columns, [&](auto&& visit) {
        for (const auto& [start, j] : index.startingBefore(static_cast<int32_t>(y))) visit(j);
      });
      const uint16_t limit = best >= 0 ? static_cast<uint16_t>(best) : uint16_t{65535};
      if (limit != 65535) maxLimit = std::max<int64_t>(maxLimit, limit);
      minStart = std::min<int64_t>(minStart, ax.first(blockIndex[k]));
    }
    if (members.empty()) continue;

    // The unit before the band: of those ending last before it, the first;
    // a unit whose longest phrase is out of step is never taken.
    int64_t beforeEnd = -1, beforeEdge = 0;
    size_t before = 0;
    const bool haveBefore = index.endingBefore(y, beforeEdge, before);
    if (haveBefore) beforeEnd = static_cast<int16_t>(ax.last(blockIndex[before]));
    int64_t r;
    if (beforeEnd < minStart || !haveBefore) {
      int32_t g = static_cast<int16_t>(trunc32(static_cast<float>(y - beforeEdge) / band + 0.5f));
      if (g > 4) g -= g / 4;
      r = haveBefore ? beforeEnd + std::max(g, minGap) : std::max(g, 0);
    } else if (beforeEdge < y) {
      r = beforeEnd + std::max(trunc32(static_cast<float>(y - beforeEdge) / band + 1.0f), minGap);
    } else {
      r = beforeEnd + minGap;
    }
    if (r < 0) continue;
    if (!columns) {
      if (r <= maxLimit) r = maxLimit + 1;
    } else if (maxLimit > 0 && r < maxLimit + 2) {
      r = maxLimit + 2;
    }
    for (size_t k : members) {
      EM_GridRect& e = blockIndex[k];
      const int32_t diff = static_cast<int32_t>(r - ax.first(e));
      if (diff == 0) continue;
      ax.last(e) = static_cast<int32_t>(r) + (ax.last(e) - ax.first(e));
      ax.first(e) = static_cast<int32_t>(r);
      EM_TEXT_MovePhrase(units[k].firstPhrase(), phraseIndex, columns ? 1 : 4, diff);
    }
  }
  return 0;
}

// The nearest start at or beyond `from` on one axis, or -1. Positions stay
// wide here: in 16 bits every unit right of 32767 fell into one band and
// took one column.
int64_t nextStartIn(const std::vector<Unit>& units, int64_t from, bool columns) {
  bool found = false;
  int64_t best = 0;
  for (const Unit& u : units) {
    // Text blocks compare unsigned, cells signed.
    const int64_t s = columns ? u.left() : u.top();
    bool ok;
    if (u.cell) ok = s >= from;
    else ok = from < 0 ? false : static_cast<uint32_t>(s) >= static_cast<uint64_t>(from);
    if (ok && (!found || s < best)) {
      found = true;
      best = s;
    }
  }
  return found ? best : -1;
}

int16_t nextStart(EM_BlockItem* firstBlock, int64_t from, bool columns) {
  return static_cast<int16_t>(nextStartIn(unitsOf(firstBlock), from, columns));
}

std::vector<int64_t> startsOf(const std::vector<Unit>& units, bool columns) {
  std::vector<int64_t> starts(units.size());
  const Axis ax{columns};
  for (size_t k = 0; k < units.size(); ++k) starts[k] = ax.start(units[k]);
  return starts;
}

// The highest grid end among the units `forEach(visit)` visits (other
// than k) that meet unit k across the axis and end no later than it, or -1.
template <typename ForEach>
int64_t highestEndMeeting(const EM_GridRect* blockIndex, size_t k, bool columns, ForEach&& forEach) {
  const EM_GridRect& ek = blockIndex[k];
  const int32_t kEnd = columns ? ek.ColEnd : ek.RowEnd;
  int64_t best = -1;
  forEach([&](size_t j) {
    if (j == k) return;
    const EM_GridRect& ej = blockIndex[j];
    const bool crossMeet = columns ? (ej.Row <= ek.RowEnd && ek.Row <= ej.RowEnd)
                                   : (ej.Col <= ek.ColEnd && ek.Col <= ej.ColEnd);
    const int32_t end = columns ? ej.ColEnd : ej.RowEnd;
    if (crossMeet && end <= kEnd && end > best) best = end;
  });
  return best;
}

int32_t movableLimitIn(const EM_GridRect* blockIndex, int32_t k, uint16_t* limit, std::span<const int64_t> starts,
                       int64_t edge, bool columns) {
  if (!limit) return 0;
  *limit = 65535;
  if (!blockIndex || k < 0) return 0;
  if (static_cast<size_t>(k) >= starts.size()) return 0;
  const int64_t best = highestEndMeeting(blockIndex, static_cast<size_t>(k), columns, [&](auto&& visit) {
    for (size_t j = 0; j < starts.size(); ++j)
      if (starts[j] < edge) visit(j);
  });
  if (best >= 0) *limit = static_cast<uint16_t>(best);
  return 0;
}

int32_t movableLimit(const EM_GridRect* blockIndex, int32_t k, uint16_t* limit, EM_BlockItem* firstBlock,
                     int64_t edge, bool columns) {
  if (!limit) return 0;
  *limit = 65535;
  if (!blockIndex || k < 0) return 0;
  return movableLimitIn(blockIndex, k, limit, startsOf(unitsOf(firstBlock), columns), edge, columns);
}

}  // namespace

extern "C" {

int32_t EM_TEXT_MovePhrase(EM_Phrase* first, EM_GridRect* phraseIndex, int32_t direction, int32_t amount) {
  if (direction != 1 && direction != 4) return EM_ERR_MISSING;
  if (!phraseIndex) return EM_OK;
  for (EM_Phrase* p = first; p; p = p->Next) {
    EM_GridRect& e = phraseIndex[p->Reserve._1];
    if (direction == 1) {
      e.Col += amount;
      e.ColEnd += amount;
    } else {
      e.Row += amount;
      e.RowEnd += amount;
    }
  }
  return EM_OK;
}

int32_t EM_TEXT_IfRectWrap(const EM_GridRect* a, const EM_GridRect* b, int16_t* amounts, uint8_t* flagsOut,
                           const int32_t* pageA, const int32_t* pageB) {
  int16_t d1 = 0, d2 = 0, d4 = 0, d8 = 0;
  uint8_t flags = 0;
  if (!a || !b || !pageA || !pageB) {
    if (flagsOut) *flagsOut = 0;
    return 0;
  }
  const int32_t ar0 = a->Row, ar1 = a->RowEnd, ac0 = a->Col, ac1 = a->ColEnd;
  const int32_t br0 = b->Row, br1 = b->RowEnd, bc0 = b->Col, bc1 = b->ColEnd;
  const int32_t paTop = pageA[0], paBottom = pageA[1], paLeft = pageA[2], paRight = pageA[3];
  const int32_t pbTop = pageB[0], pbBottom = pageB[1], pbLeft = pageB[2], pbRight = pageB[3];
  const auto amount1 = [&] { return static_cast<int16_t>(bc1 - ac0 + 1); };
  const auto amount2 = [&] { return static_cast<int16_t>(ac1 - bc0 + 1); };
  const auto amount4 = [&] { return static_cast<int16_t>(br1 - ar0 + 1); };
  const auto amount8 = [&] { return static_cast<int16_t>(ar1 - br0 + 1); };
  const auto set = [&](uint8_t f) {
    flags |= f;
    if (f == 1) d1 = amount1();
    if (f == 2) d2 = amount2();
    if (f == 4) d4 = amount4();
    if (f == 8) d8 = amount8();
  };
  bool containment = false;

  const bool rowsMeet = (br0 < ar0 && ar0 < br1) || (br0 < ar1 && ar1 < br1) || ar1 == br1 || ar0 == br0 ||
                        ar1 == br0 || ar0 == br1;
  if (rowsMeet) {
    if ((bc0 > ac0 && bc1 < ac1) || (bc0 < ac0 && bc1 > ac1)) {
      containment = true;
    } else {
      if (bc0 < ac0 && ac0 < bc1 && bc1 <= ac1) set(1);
      if (bc0 < ac1 && ac1 < bc1) set(2);
      if (bc0 == ac0) set(bc1 < ac1 ? 1 : 2);
      if (bc1 == ac1) set(bc0 < ac0 ? 1 : 2);
      if (bc1 == ac0) set(1);
      if (bc0 == ac1) set(2);
    }
  }
  const bool colsMeet = (bc0 < ac0 && ac0 < bc1) || (bc0 < ac1 && ac1 < bc1) || bc0 == ac0 || bc1 == ac1 ||
                        bc1 == ac0 || bc0 == ac1;
  if (colsMeet) {
    if ((br0 > ar0 && br1 < ar1) || (br0 < ar0 && br1 > ar1)) {
      containment = true;
    } else {
      if (br0 < ar0 && ar0 < br1 && br1 <= ar1) set(4);
      if (br0 < ar1 && ar1 < br1) set(8);
      if (ar0 == br0) set(ar1 > br1 ? 4 : 8);
      if (ar1 == br1) set(ar0 > br0 ? 4 : 8);
      if (ar1 == br0) set(8);
      if (ar0 == br1) set(4);
    }
  }
  if (containment) {
    const bool f1 = paLeft >= pbRight, f2 = paRight <= pbLeft, f4 = paTop >= pbBottom, f8 = paBottom <= pbTop;
    if (f1) set(1);
    if (f2) set(2);
    if (f4) set(4);
    if (f8) set(8);
    if (!f1 && !f2 && !f4 && !f8) {
      set(amount4() > amount8() ? 8 : 4);
      set(amount1() > amount2() ? 2 : 1);
    }
  }

  // The unit further right (lower) on the page is the one that moves.
  if (paLeft >= 0 && pbLeft >= 0) {
    if ((flags & 3) == 2 && paLeft > pbLeft) {
      flags = static_cast<uint8_t>((flags & ~3) | 1);
      d2 = 0;
      d1 = amount1();
    } else if ((flags & 3) == 1 && paLeft < pbLeft) {
      flags = static_cast<uint8_t>((flags & ~3) | 2);
      d1 = 0;
      d2 = amount2();
    }
  }
  if (paTop >= 0 && pbTop >= 0) {
    if ((flags & 12) == 8 && paTop > pbTop) {
      flags = static_cast<uint8_t>((flags & ~12) | 4);
      d8 = 0;
      d4 = amount4();
    } else if ((flags & 12) == 4 && paTop < pbTop) {
      flags = static_cast<uint8_t>((flags & ~12) | 8);
      d4 = 0;
      d8 = amount8();
    }
  }

  // Both axes: keep the one that needs the relatively smaller move.
  if (flags > 4 && flags != 8 && ac1 - ac0 > 0 && ar1 - ar0 > 0) {
    const float h = static_cast<float>(std::max(d1, d2)) / static_cast<float>(std::max(bc1 - bc0, ac1 - ac0));
    const float v = static_cast<float>(std::max(d4, d8)) / static_cast<float>(std::max(br1 - br0, ar1 - ar0));
    if (h > v) {
      flags &= 12;
      d1 = d2 = 0;
    } else {
      flags &= 3;
      d4 = d8 = 0;
    }
  }
  if (amounts) {
    amounts[0] = d1;
    amounts[1] = d2;
    amounts[2] = d4;
    amounts[3] = d8;
  }
  if (flagsOut) *flagsOut = flags;
  return 0;
}

int32_t EM_TEXT_IfRectInSameX(const int32_t* a, const int32_t* b) {
  if (!a || !b) return 0;
  return a[2] <= b[3] && b[2] <= a[3] ? 1 : 0;
}

int32_t EM_TEXT_IfRectInSameY(const int32_t* a, const int32_t* b) {
  if (!a || !b) return 0;
  return a[0] <= b[1] && b[0] <= a[1] ? 1 : 0;
}

int32_t EM_TEXT_AdjustBlockIndexH1(EM_BlockItem* firstBlock, EM_GridRect* blockIndex, int32_t top, int32_t bottom,
                                   int32_t left, int32_t right, EM_Phrase*, int32_t k, EM_GridRect* phraseIndex,
                                   int32_t compact, float cw) {
  if (!firstBlock || !blockIndex || !phraseIndex || k < 0) return 0;
  std::vector<Unit> units = unitsOf(firstBlock);
  if (static_cast<size_t>(k) >= units.size()) return 0;
  overlapPass(units, blockIndex, phraseIndex, static_cast<size_t>(k), PageRect{top, bottom, left, right},
              compact != 0, cw);
  return 0;
}

int32_t EM_TEXT_AdjustBlockIndexH(EM_BlockItem* firstBlock, EM_GridRect* blockIndex, EM_GridRect* phraseIndex,
                                  int32_t compact, float cw) {
  if (!firstBlock || !blockIndex || !phraseIndex) return 0;
  std::vector<Unit> units = unitsOf(firstBlock);
  PassState state(units, blockIndex);
  for (size_t k = 0; k < units.size(); ++k)
    overlapPass(units, blockIndex, phraseIndex, k, rectOf(units[k]), compact != 0, cw, false, &state);
  state.phraseMoves.apply(units, phraseIndex);
  return 0;
}

int32_t EM_TEXT_AdjustBlockIndexV1(EM_BlockItem* firstBlock, EM_GridRect* blockIndex, int32_t top, int32_t bottom,
                                   int32_t left, int32_t right, EM_Phrase*, int32_t k, EM_GridRect* phraseIndex,
                                   float rh) {
  if (!firstBlock || !blockIndex || !phraseIndex || k < 0) return 0;
  std::vector<Unit> units = unitsOf(firstBlock);
  if (static_cast<size_t>(k) >= units.size()) return 0;
  overlapPass(units, blockIndex, phraseIndex, static_cast<size_t>(k), PageRect{top, bottom, left, right}, false,
              std::max(rh, 1.0f), true);
  return 0;
}

int32_t EM_TEXT_AdjustBlockIndexV(EM_BlockItem* firstBlock, EM_GridRect* blockIndex, EM_GridRect* phraseIndex,
                                  float rh) {
  if (!firstBlock || !blockIndex || !phraseIndex) return 0;
  std::vector<Unit> units = unitsOf(firstBlock);
  PassState state(units, blockIndex);
  for (size_t k = 0; k < units.size(); ++k)
    overlapPass(units, blockIndex, phraseIndex, k, rectOf(units[k]), false, std::max(rh, 1.0f), true, &state);
  state.phraseMoves.apply(units, phraseIndex);
  return 0;
}

int32_t EM_TEXT_AdjustSameXBlock(EM_BlockItem* firstBlock, EM_GridRect* blockIndex, EM_GridRect* phraseIndex,
                                 float cw) {
  return alignPass(firstBlock, blockIndex, phraseIndex, cw, true, cw);
}

int32_t EM_TEXT_AdjustSameYBlock(EM_BlockItem* firstBlock, EM_GridRect* blockIndex, EM_GridRect* phraseIndex,
                                 float band) {
  return alignPass(firstBlock, blockIndex, phraseIndex, band, false, 0);
}

int32_t EM_TEXT_GetCurX(EM_BlockItem* firstBlock, int16_t* x, float cw) {
  if (!x) return 0;
  *x = nextStart(firstBlock, trunc32(static_cast<float>(*x) + cw), true);
  return 0;
}

int32_t EM_TEXT_GetCurY(EM_BlockItem* firstBlock, int16_t* y, float band) {
  if (!y) return 0;
  *y = nextStart(firstBlock, int64_t{*y} + trunc32(band), false);
  return 0;
}

int32_t EM_TEXT_GetBlockMoveableDistanceH(const EM_GridRect* blockIndex, int32_t k, uint16_t* limit,
                                          EM_BlockItem* firstBlock, int32_t x, float) {
  return movableLimit(blockIndex, k, limit, firstBlock, x, true);
}

int32_t EM_TEXT_GetBlockMoveableDistanceV(const EM_GridRect* blockIndex, int32_t k, uint16_t* limit,
                                          EM_BlockItem* firstBlock, int32_t y, float) {
  return movableLimit(blockIndex, k, limit, firstBlock, y, false);
}

int32_t EM_TEXT_IsWidePhrase(EM_Phrase* first, float cw) {
  const EM_Phrase* longest = nullptr;
  int32_t n = 0;
  for (const EM_Phrase* p = first; p; p = p->Next) {
    int32_t count = 0;
    for (const EM_Char* c = p->FirstChar; c; c = c->Next) ++count;
    if (!longest || count > n) {
      longest = p;
      n = count;
    }
  }
  if (!longest) return 0;
  const float w = static_cast<int16_t>(longest->Width);
  const float fn = static_cast<float>(n);
  if (n < 6) return n > 0 && w > 3.0f * cw * fn ? 1 : 0;
  return w < (2.0f * cw * fn) / 3.0f || w > 2.0f * fn * cw ? 1 : 0;
}

}  // extern "C"
