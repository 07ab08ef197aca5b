// Relief, compass edges, contour tracing and solarising: each output row is
// made from source rows y - 1, y and y + 1, from the first row down.
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxEffect.h"
#include "libs/zelcore/filter/Neighbourhood.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

using RowFn = std::function<void(const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out,
                                 const uint8_t* mask, int32_t width, int b)>;
// Applied to every source row right after it is read.
using ReadFn = std::function<void(uint8_t* row, int32_t width, int b)>;

// The two statuses are kept apart because a progress answer or memory failure ends every effect,
// while the mask status is answered only by callers of runEffect that ask for it.
struct Outcome {
  int16_t status = 0;        // a progress answer that stopped the effect, or a memory failure
  int16_t lastMaskRead = 0;  // the status of the last mask row read
};

// Slides a window of three rows down the image and lets `fn` make one output row from it at each
// position. `fn` gets `out` already filled with the source row, so a pixel it skips stays as in
// the source. A null mask pointer tells it that there is no mask.
Outcome driveDown(QX_ZEL_TAG* target, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, const RowFn& fn, const ReadFn& onRead,
                  QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  Outcome result;
  const int32_t w = source->width, h = source->height;
  const int b = zel::nbr::pixelBytes(source);
  std::vector<uint8_t> up, mid, down, out, maskRow;
  if (!zel::nbr::makeRows(source, up, mid, down, out, maskRow)) {
    result.status = QX_QEM_ERR_NO_MEMORY;
    return result;
  }
  const size_t rowLength = static_cast<size_t>(w) * b;
  // Each source row is read once and then moves through the window by swapping, so onRead changes
  // it exactly once and before it serves as anyone's neighbour.
  auto readRow = [&](int32_t y, std::vector<uint8_t>& row) {
    qxZelGetHorLine(source, 0, w - 1, y, row.data());  // the effects go on after a failed read
    if (onRead) onRead(row.data(), w, b);
  };
  // The rows share end - start - 1 positions and leave the end to finish(): from 0 to 100 with 50
  // rows, each row is worth 99 / 50 = 1.98.
  zel::nbr::RowProgress rep(progress, start, end, userData, static_cast<double>(end - start - 1) / h);
  rep.begin();
  readRow(0, mid);
  // The first row has no row above and stands in for it itself, as the last row does below. The
  // copy is taken after onRead, so both hold the processed values.
  std::copy_n(mid.begin(), rowLength, up.begin());
  for (int32_t y = 0; y < h; ++y) {
    if (y + 1 < h) readRow(y + 1, down);
    else std::copy_n(mid.begin(), rowLength, down.begin());
    if (mask) result.lastMaskRead = qxZelGetHorLine(mask, 0, w - 1, y, maskRow.data());
    // The output row starts as the source row as read.
    std::copy_n(mid.begin(), rowLength, out.begin());
    fn(up.data(), mid.data(), down.data(), out.data(), mask ? maskRow.data() : nullptr, w, b);
    qxZelPutHorLine(target, 0, w - 1, y, out.data());
    // A nonzero answer stops at once: the rows made so far are already in the target, and the end
    // position is not reported.
    if ((result.status = rep.advance())) return result;
    // After the two swaps `up` holds row y and `mid` row y + 1; `down` holds the oldest buffer,
    // which the next read overwrites. The swaps must stay in this order.
    std::swap(up, mid);
    std::swap(mid, down);
  }
  rep.finish();
  return result;
}

// At the image's edge the pixel's own column is answered, so border pixels count themselves as the
// missing neighbour and no column outside the row is read.
inline int32_t left(int32_t x) { return x > 0 ? x - 1 : x; }
inline int32_t right(int32_t x, int32_t w) { return x < w - 1 ? x + 1 : x; }

// The sample offsets (dx, dy) of b and a for each relief direction.
struct Pair {
  int bx, by, ax, ay;
};
// In each entry b and a lie opposite each other around the pixel, so an even area gives a
// difference of 0. The first entry takes b from the lower right and a from the upper left.
constexpr Pair kDirections[8] = {{1, 1, -1, -1}, {0, 1, 0, -1}, {-1, 1, 1, -1}, {-1, 0, 1, 0},
                                 {1, -1, -1, 1}, {0, -1, 0, 1}, {-1, -1, 1, 1}, {1, 0, -1, 0}};

// One sample of channel c at column x + dx of the row at dy (-1, 0, +1).
inline int sample(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int32_t x, int dx, int dy, int32_t w,
                  int b, int c) {
  // Only the signs of dx and dy count, so a sample is never further away than one row and one
  // column.
  const uint8_t* row = dy < 0 ? up : dy > 0 ? down : mid;
  const int32_t col = dx < 0 ? left(x) : dx > 0 ? right(x, w) : x;
  return row[static_cast<size_t>(col) * b + c];
}

// The common frame of the effects here: open the destination, run the rows, and pass every outcome
// through dst.finish. A stop or memory failure takes precedence over the mask status, which is
// answered only with answerMaskRead.
template <typename Fn>
int16_t runEffect(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, Fn fn, const ReadFn& onRead,
                  bool answerMaskRead, QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  zel::qem::Destination dst(destination, source);
  if (int16_t st = zel::nbr::open(destination, source, mask, dst)) return dst.finish(st);
  Outcome o = driveDown(dst.image(), source, mask, fn, onRead, progress, start, end, userData);
  if (o.status) return dst.finish(o.status);
  return dst.finish(answerMaskRead ? o.lastMaskRead : 0);
}

// The compass masks, in window order (row above first, columns left to right).
constexpr int kCompass[4][9] = {{1, 0, -1, 1, 0, -1, 1, 0, -1},
                                {0, -1, -1, 1, 0, -1, 1, 1, 0},
                                {1, 1, 0, 1, 0, -1, 0, -1, -1},
                                {1, 1, 1, 0, 0, -2, 1, -1, -1}};

// Weighs the 3 x 3 window with mask k. The weights of each mask add up to 0, so an even area gives
// 0. The sign is dropped, so dark to light and light to dark count alike, and the result can
// exceed 255.
inline int compass(const uint8_t* up, const uint8_t* mid, const uint8_t* down, int32_t x, int32_t w, int b, int c,
                   int k) {
  const int32_t cols[3] = {left(x), x, right(x, w)};
  const uint8_t* rows[3] = {up, mid, down};
  int sum = 0;
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 3; ++i) sum += kCompass[k][r * 3 + i] * rows[r][static_cast<size_t>(cols[i]) * b + c];
  return std::abs(sum);
}

// Edges come out dark on white: strength 0 gives 255, 40 gives 215, and 255 or more gives 0.
inline uint8_t edgeValue(int g) { return static_cast<uint8_t>(g < 255 ? 255 - g : 0); }

}  // namespace

QX_API int16_t qxQemEmboss(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t direction,
                           int16_t amount, uint8_t* colour1, uint8_t* colour2, uint8_t useColour2,
                           QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  // The sign is ignored and the value wraps at 8, so -3, 3 and 11 all select entry 3.
  const Pair pair = kDirections[std::abs(int32_t{direction}) % 8];
  // 32-bit arithmetic: any amount is clamped, never wrapped.
  const int32_t gain = std::abs(int32_t{amount});
  // The choice is made before the null test: when the chosen pointer is null, the defaults below
  // apply even if the other colour was given. One-byte pixels use only the colour's second byte as
  // their base.
  const uint8_t* colour = useColour2 ? colour2 : colour1;
  int base[3] = {0, 0, 255};
  if (colour) base[0] = colour[0], base[1] = colour[1], base[2] = colour[2];
  const int grayBase = colour ? colour[1] : 0;
  auto fn = [&](const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out, const uint8_t* m,
                int32_t w, int b) {
    for (int32_t x = 0; x < w; ++x) {
      if (m && m[x]) continue;
      if (b == 1) {
        const int d = sample(up, mid, down, x, pair.bx, pair.by, w, 1, 0) -
                      sample(up, mid, down, x, pair.ax, pair.ay, w, 1, 0);
        // With base 128 and gain 3, a difference of 20 gives 188, and one of -60 would give -52
        // and is clamped to 0.
        out[x] = static_cast<uint8_t>(std::clamp<int64_t>(grayBase + int64_t{gain} * d, 0, 255));
        continue;
      }
      int diff[3];
      for (int c = 0; c < 3; ++c)
        diff[c] = sample(up, mid, down, x, pair.bx, pair.by, w, b, c + 1) -
                  sample(up, mid, down, x, pair.ax, pair.ay, w, b, c + 1);
      const int mx = std::max({diff[0], diff[1], diff[2]}), mn = std::min({diff[0], diff[1], diff[2]});
      // Takes the channel difference of largest magnitude with its sign: (10, -40, 5) gives -40,
      // and a tie goes to the positive one. All three channels are moved by this one value, so the
      // relief is a shade of the base colour, not of the source's colours.
      const int d = (mn < 0 && -mn > mx) ? mn : mx;
      for (int c = 0; c < 3; ++c)
        out[static_cast<size_t>(x) * b + c + 1] =
            static_cast<uint8_t>(std::clamp<int64_t>(base[c] + int64_t{gain} * d, 0, 255));
    }
  };
  return runEffect(destination, source, mask, fn, nullptr, true, progress, start, end, userData);
}

QX_API int16_t qxQemFindEdge(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                             QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  auto fn = [](const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out, const uint8_t* m, int32_t w,
               int b) {
    for (int32_t x = 0; x < w; ++x) {
      if (m && m[x]) continue;
      if (b == 1) {
        int g = 0;
        for (int k = 0; k < 4; ++k) g = std::max(g, compass(up, mid, down, x, w, 1, 0, k));
        out[x] = edgeValue(g);
        continue;
      }
      // bestSum starts at -1 so that the first mask is taken even when all responses are 0. On
      // equal sums the earlier mask stays.
      int best = 0, bestSum = -1, g[4][3];
      for (int k = 0; k < 4; ++k) {
        int s = 0;
        // The direction is chosen by the sum over the three channels, but each channel's response
        // is kept, since the output uses the channel's own value from the winning mask. Choosing
        // per channel could mix directions within one pixel.
        for (int c = 0; c < 3; ++c) s += g[k][c] = compass(up, mid, down, x, w, b, c + 1, k);
        if (s > bestSum) best = k, bestSum = s;
      }
      for (int c = 0; c < 3; ++c) out[static_cast<size_t>(x) * b + c + 1] = edgeValue(g[best][c]);
    }
  };
  return runEffect(destination, source, mask, fn, nullptr, false, progress, start, end, userData);
}

QX_API int16_t qxQemTraceContour(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask, int16_t level,
                                 uint8_t invert, QX_PROGRESS_PROC progress, int32_t start, int32_t end,
                                 char* userData) {
  // Limited to the byte range: -5 acts as 0 and 300 as 255.
  const int threshold = std::clamp<int>(level, 0, 255);
  // Runs on each row as it is read, so the window and the prepared output row hold only 0 and 255
  // in the traced channels. The comparison with the neighbours below relies on this, because it
  // tests for exact equality.
  auto binarise = [threshold, invert](uint8_t* row, int32_t w, int b) {
    const int first = b == 1 ? 0 : 1;
    for (int32_t x = 0; x < w; ++x)
      for (int c = first; c < b; ++c) {
        uint8_t& v = row[static_cast<size_t>(x) * b + c];
        // A sample equal to the threshold becomes 255 with either setting of `invert`. With
        // threshold 100, 101 turns to 0 normally and 99 turns to 0 when inverted.
        const bool dark = invert ? v < threshold : v > threshold;
        v = dark ? 0 : 255;
      }
  };
  // The mask is checked but every pixel is traced; byte 0 of colour pixels
  // keeps the source's value.
  auto fn = [](const uint8_t* up, const uint8_t* mid, const uint8_t* down, uint8_t* out, const uint8_t*, int32_t w,
               int b) {
    const int first = b == 1 ? 0 : 1;
    for (int32_t x = 0; x < w; ++x) {
      // A pixel is inside when its four direct neighbours equal it in every traced channel; one
      // differing channel is enough to make it part of a contour.
      bool inside = true;
      for (int c = first; c < b && inside; ++c) {
        const size_t i = static_cast<size_t>(x) * b + c;
        const uint8_t v = mid[i];
        inside = up[i] == v && down[i] == v && mid[static_cast<size_t>(left(x)) * b + c] == v &&
                 mid[static_cast<size_t>(right(x, w)) * b + c] == v;
      }
      // Inside pixels turn white whatever their value and the rest keep their two-level value, so
      // the line lies on the 0 side of a boundary. With equal rows above and below, 0 0 0 255 255
      // becomes 255 255 0 255 255.
      if (inside)
        for (int c = first; c < b; ++c) out[static_cast<size_t>(x) * b + c] = 255;
    }
  };
  return runEffect(destination, source, mask, fn, binarise, false, progress, start, end, userData);
}

QX_API int16_t qxQemSolarize(QX_ZEL_TAG** destination, QX_ZEL_TAG* source, QX_ZEL_TAG* mask,
                             QX_PROGRESS_PROC progress, int32_t start, int32_t end, char* userData) {
  auto fn = [](const uint8_t*, const uint8_t*, const uint8_t*, uint8_t* out, const uint8_t* m, int32_t w, int b) {
    const int first = b == 1 ? 0 : 1;
    for (int32_t x = 0; x < w; ++x) {
      if (m && m[x]) continue;
      for (int c = first; c < b; ++c) {
        uint8_t& v = out[static_cast<size_t>(x) * b + c];
        // Only the upper half is inverted: 200 becomes 55 and 128 becomes 127, while 127 stays.
        if (v > 127) v = static_cast<uint8_t>(255 - v);
      }
    }
  };
  return runEffect(destination, source, mask, fn, nullptr, false, progress, start, end, userData);
}
