/*
 * Compares the ruling lines of a form and a page in one direction and estimates the scale and
 * shift between them. Each line becomes an item sorted by position and linked to the line it
 * faces, with distance and overlap as percentages of its own span, so the comparison does not
 * depend on scale. An edit distance over the two sorted lists gives the similarity, and its trace
 * writes the matches into the items. The transform is computed from those matches, so preparation,
 * traced distance and transform must run in that order on the same item arrays.
 */
#include "apps/dossimo/capture/forms/GpsLineMatching.h"

#include "apps/dossimo/capture/forms/FormMath.h"
#include "apps/dossimo/capture/forms/LineTracking.h"
#include "apps/dossimo/capture/forms/WorkBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

constexpr int kAgreeTolerance = 9;         // percent points two relations may differ by
constexpr int kNoRelation = 100;           // d(0, y) for y other than 0
constexpr double kNormalWindowLow = 0.95;  // normal-scale candidates around the axis scale
constexpr double kNormalWindowHigh = 1.05;
constexpr double kNormalMaxDifference = 0.5;
constexpr double kReliableLow = 0.8;       // values that support a chosen scale
constexpr double kReliableHigh = 1.2;
constexpr int kNarrowRange = 4;            // hundredths: a range this narrow takes the mean
constexpr int kNarrowShift = 2;            // integers: a window this narrow takes the mean
constexpr int kOutlierSigmas = 3;

using forms::WorkBuffer;

bool horizontal(int direction) { return direction == LINE_HORIZONTAL; }

int relationDifference(int form, int page) {
  // A form value of 0 agrees only with a page value of 0, since 100 exceeds the tolerance. The
  // test is not symmetric: form 0 against page 3 gives 100, form 3 against page 0 gives 3.
  if (form == 0) return page == 0 ? 0 : kNoRelation;
  return std::abs(form - page);
}

// Both relations must be known and within tolerance. Distance 40 and overlap 90 agree with 47 and
// 85 (differences 7 and 5), while distance 40 against 50 fails.
bool agree(const GPS_LINE_ITEM& f, const GPS_LINE_ITEM& g) {
  return f.distance >= 0 && f.overlap >= 0 && g.distance >= 0 && g.overlap >= 0 &&
         relationDifference(f.distance, g.distance) <= kAgreeTolerance &&
         relationDifference(f.overlap, g.overlap) <= kAgreeTolerance;
}

void CalculateDistanceByOverlapLine(GPS_LINE_ITEM* items, int n) {
  for (int j = 0; j + 1 < n; ++j) {
    GPS_LINE_ITEM& it = items[j];
    if (it.spanLength <= 0) continue;
    WorkBuffer<uint8_t> covered(it.spanLength);
    if (!covered) return;
    int coveredCount = 0, best = -1, bestOverlap = 0;
    for (int k = j + 1; k < n && coveredCount < it.spanLength; ++k) {
      const int from = std::max(it.spanStart, items[k].spanStart), to = std::min(it.spanEnd, items[k].spanEnd);
      if (from > to) continue;
      // A candidate is hidden as soon as one unit of its shared span was covered by a nearer line.
      // Hidden candidates still mark what they cover, so they go on blocking the lines behind
      // them.
      bool hidden = false;
      for (int x = from; x <= to; ++x) {
        uint8_t& c = covered[x - it.spanStart];
        if (c) hidden = true;
        else {
          c = 1;
          ++coveredCount;
        }
      }
      const int overlap = to - from + 1;
      // The strict comparison keeps the nearer line when two overlaps are equal.
      if (!hidden && overlap > bestOverlap) {
        best = k;
        bestOverlap = overlap;
      }
    }
    if (best < 0) continue;
    it.forwardLink = static_cast<int16_t>(best);
    it.distance = forms::clampInt16((items[best].position - it.position) * 100.0 / it.spanLength);
    it.overlap = forms::clampInt16(bestOverlap * 100.0 / it.spanLength);
    // The first item to link here is recorded; a second one turns the back link ambiguous, and it
    // stays so.
    items[best].backLink = static_cast<int16_t>(items[best].backLink == GPS_NO_LINK ? j : GPS_AMBIGUOUS);
  }
  // Only mutual links survive. If two items chose the same line, both their forward links become
  // ambiguous, but their distance and overlap remain and still count in the comparison.
  for (int j = 0; j < n; ++j) {
    const int f = items[j].forwardLink;
    if (f >= 0 && items[f].backLink != j) {
      items[j].forwardLink = GPS_AMBIGUOUS;
      items[f].backLink = GPS_AMBIGUOUS;
    }
  }
}

// Corrects the traced matches using the links. The last items of both lists lose their match when
// the items behind them are not matched to each other. Then unmatched form items are filled in
// from their neighbours.
void RecheckLinkageBetweenTwoClusters(GPS_LINE_ITEM* form, int n, GPS_LINE_ITEM* page, int m) {
  const int fb = form[n - 1].backLink, pb = page[m - 1].backLink;
  if (fb >= 0 && pb >= 0) {
    // Both back-linked items must be matched, and to each other (compared as form indexes).
    if (form[fb].match < 0 || page[pb].match < 0 || page[pb].match != fb) {
      form[n - 1].match = GPS_AMBIGUOUS;
      page[m - 1].match = GPS_AMBIGUOUS;
    }
  }
  // If form item 3 is unmatched, its back link 2 is matched to page item 4, and page item 4 links
  // forward to a free item 5, then form 3 and page 5 are matched. Existing matches are never
  // overwritten here.
  for (int i = n - 2; i >= 1; --i) {
    if (form[i].match >= 0) continue;
    const int b = form[i].backLink;
    if (b < 0 || form[b].match < 0) continue;
    const int f = page[form[b].match].forwardLink;
    if (f >= 0 && page[f].match < 0) {
      form[i].match = static_cast<int16_t>(f);
      page[f].match = static_cast<int16_t>(i);
    }
  }
}

int lineLength(const DC_LINE* l) { return forms::truncDistance(l->dx1, l->dy1, l->dx2, l->dy2); }

struct Sample {
  double value;
  double weight;    // the page span the value stands for (estimation)
  double formSpan;  // the form span it stands for (reliability)
  // Invalid samples stay in the list: they are left out of the deviation and the histogram, but
  // scaleReliability counts them as missing evidence.
  bool valid;
};

// The robust scale of the samples around their weighted mean (hundredths histogram).
double CalculateAverageScaleByStandardDeviation(const std::vector<Sample>& samples, double mean) {
  double sum2 = 0;
  int count = 0;
  for (const Sample& s : samples)
    if (s.valid) {
      sum2 += (s.value - mean) * (s.value - mean);
      ++count;
    }
  const double sd = count > 1 ? std::sqrt(sum2 / (count - 1)) : 0;
  int lo = INT32_MAX, hi = INT32_MIN;
  for (const Sample& s : samples)
    if (s.valid && std::fabs(s.value - mean) <= kOutlierSigmas * sd) {
      const int h = forms::truncToInt(s.value * 100);
      lo = std::min(lo, h);
      hi = std::max(hi, h);
    }
  // lo stays above hi when no sample lies within three deviations. That can happen with a single
  // sample, whose deviation is 0, if rounding moved the mean slightly off its value.
  if (lo > hi || hi - lo + 1 <= kNarrowRange) return mean;
  std::vector<int> histogram(size_t(hi - lo + 1), 0);
  for (const Sample& s : samples) {
    if (!s.valid) continue;
    const int h = forms::truncToInt(s.value * 100);
    if (h < lo || h > hi) continue;
    const int w = forms::truncToInt(s.weight);
    // Each sample also supports its neighbouring bins, so close values add up to one peak. A value
    // of 1.047 with weight 200 adds 200 to bin 104, 100 to bins 103 and 105, and 50 to bins 102
    // and 106.
    for (int d = -2; d <= 2; ++d) {
      const int bin = h + d - lo;
      if (bin < 0 || bin > hi - lo) continue;
      histogram[bin] += std::abs(d) == 0 ? w : std::abs(d) == 1 ? w / 2 : w / 4;
    }
  }
  // The first maximum is taken, so a tie goes to the smaller scale.
  const int best = int(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
  if (histogram[best] <= 1) return mean;
  return (lo + best) / 100.0;
}

int CalculateAverageShiftByStandardDeviation(const std::vector<int>& values) {
  if (values.empty()) return 0;
  int64_t sum = 0;
  for (int v : values) sum += v;
  const int mean = int(sum / int64_t(values.size()));
  double var = 0;
  for (int v : values) var += double(v - mean) * (v - mean);
  var = values.size() > 1 ? var / double(values.size() - 1) : 0;
  // The deviation is truncated before it is multiplied, so a spread below 1 gives a reach of 0 and
  // the result is the mean.
  const int reach = kOutlierSigmas * forms::truncToInt(std::sqrt(var));
  int lo = INT32_MAX, hi = INT32_MIN;
  for (int v : values)
    if (v >= mean - reach && v <= mean + reach) {
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
  if (lo > hi || hi - lo + 1 <= kNarrowShift) return mean;
  // A value adds 2 to its own bin and 1 to each neighbour. For 10, 11, 11, 12 and 20 the mean is
  // 12 and the reach 12; bin 11 collects 6 against 4 for bins 10 and 12, so the result is 11.
  std::vector<int> histogram(size_t(hi - lo + 1), 0);
  for (int v : values) {
    if (v < mean - reach || v > mean + reach) continue;
    histogram[v - lo] += 2;
    if (v - 1 >= lo) histogram[v - 1 - lo] += 1;
    if (v + 1 <= hi) histogram[v + 1 - lo] += 1;
  }
  return lo + int(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
}

// sqrt(valid / values) x (span of the values near the choice) / (span of the valid values).
double scaleReliability(const std::vector<Sample>& samples, double chosen) {
  if (samples.empty()) return 0;
  int valid = 0;
  double all = 0, near = 0;
  for (const Sample& s : samples) {
    if (!s.valid) continue;
    ++valid;
    all += s.formSpan;
    if (s.value >= kReliableLow * chosen && s.value <= kReliableHigh * chosen) near += s.formSpan;
  }
  if (valid == 0 || all <= 0) return 0;
  // With 4 samples of which 1 is valid and near the choice, the result is sqrt(1/4) x 1 = 0.5.
  return std::sqrt(double(valid) / double(samples.size())) * near / all;
}

double shiftReliability(const std::vector<int>& values, const std::vector<double>& weights, int shift) {
  const int lo = shift * 8 / 10, hi = shift * 12 / 10;
  double all = 0, near = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    all += weights[i];
    if (values[i] >= lo && values[i] <= hi) near += weights[i];
  }
  return all > 0 ? near / all : 0;
}

}  // namespace

extern "C" {

// Uses the deskewed endpoints: position lies across the line's direction, the span along it. A
// horizontal line from (10, 50) to (109, 52) gets position 51, span 10 to 109 and length 100.
// Items point into the caller's line array, which must outlive them; after sorting, that pointer
// is the way back to the line.
void PrepareGpsLineItems(const DC_LINE* lines, int count, int direction, GPS_LINE_ITEM* items) {
  const bool h = horizontal(direction);
  for (int i = 0; i < count; ++i) {
    const DC_LINE& l = lines[i];
    GPS_LINE_ITEM it{};
    it.position = static_cast<int16_t>(h ? (l.dy1 + l.dy2) / 2 : (l.dx1 + l.dx2) / 2);
    const int a = h ? l.dx1 : l.dy1, b = h ? l.dx2 : l.dy2;
    it.spanStart = static_cast<int16_t>(std::min(a, b));
    it.spanEnd = static_cast<int16_t>(std::max(a, b));
    it.spanLength = forms::clampInt16(it.spanEnd - it.spanStart + 1);
    it.spanMiddle = static_cast<int16_t>((it.spanStart + it.spanEnd) / 2);
    it.backLink = it.forwardLink = it.match = GPS_NO_LINK;
    it.line = &l;
    items[i] = it;
  }
  // Exchange sort by position: every later item lying before item i changes places with it.
  for (int i = 0; i < count; ++i)
    for (int j = i + 1; j < count; ++j)
      if (items[j].position < items[i].position) std::swap(items[i], items[j]);
}

void PrepareInformationForGpsLineMatching(const DC_LINE* lines, int count, int direction, GPS_LINE_ITEM* items) {
  PrepareGpsLineItems(lines, count, direction, items);
  CalculateDistanceByOverlapLine(items, count);
}

// Returns the edit distance as a percentage of the form's line count, or -1 when memory ran out.
// With trace set, it also replaces the match fields of both lists.
int GetLevenshteinDistanceByGpsLine(GPS_LINE_ITEM* form, int n, GPS_LINE_ITEM* page, int m, int trace) {
  if (n <= 0) return m > 0 ? 100 : 0;
  const int w = m + 1;
  WorkBuffer<int32_t> d((n + 1) * w);
  if (!d) return -1;
  auto at = [&](int i, int j) -> int32_t& { return d[i * w + j]; };
  auto cost = [&](int i, int j) { return agree(form[i - 1], page[j - 1]) ? 0 : 1; };
  for (int i = 0; i <= n; ++i) at(i, 0) = i;
  for (int j = 0; j <= m; ++j) at(0, j) = j;
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= m; ++j) {
      int v = std::min({at(i, j - 1) + 1, at(i - 1, j) + 1, at(i - 1, j - 1) + cost(i, j)});
      // Two neighbouring lines in swapped order cost 1 when both crossed pairs agree, and up to 3
      // when neither does.
      if (i > 2 && j > 2)
        v = std::min(v, at(i - 2, j - 2) + (agree(form[i - 2], page[j - 1]) ? 1 : 2) +
                            (agree(form[i - 1], page[j - 2]) ? 0 : 1));
      at(i, j) = v;
    }
  if (trace) {
    for (int i = 0; i < n; ++i) form[i].match = GPS_NO_LINK;
    for (int j = 0; j < m; ++j) page[j].match = GPS_NO_LINK;
    int i = n, j = m;
    while (i > 0 && j > 0) {
      // The diagonal is tried first, so on equal cost lines are paired rather than skipped. A pair
      // that disagrees is marked ambiguous, whereas a skipped line gets no link; both count as
      // unmatched later.
      if (at(i, j) == at(i - 1, j - 1) + cost(i, j)) {
        const bool ok = cost(i, j) == 0;
        form[i - 1].match = static_cast<int16_t>(ok ? j - 1 : GPS_AMBIGUOUS);
        page[j - 1].match = static_cast<int16_t>(ok ? i - 1 : GPS_AMBIGUOUS);
        --i;
        --j;
      } else if (at(i, j) == at(i - 1, j) + 1) {
        form[--i].match = GPS_NO_LINK;
      } else {
        page[--j].match = GPS_NO_LINK;
      }
    }
    RecheckLinkageBetweenTwoClusters(form, n, page, m);
  }
  // Capping at n keeps the result within 100 however many extra lines the page has. Distance 3
  // over 8 form lines gives 37.
  return std::min(at(n, m), n) * 100 / n;
}

int GetTransformationMatrixByGpsLine(const GPS_LINE_ITEM* form, int n, const GPS_LINE_ITEM* page, int /*m*/,
                                     DC_TRANSFORM* transform, int direction) {
  // The length ratio, page over form, of matched lines gives the scale along their direction, with
  // longer page spans weighing more.
  std::vector<Sample> axis;
  double weighted = 0, weights = 0;
  for (int j = 0; j < n; ++j) {
    if (form[j].match < 0) continue;
    const GPS_LINE_ITEM& g = page[form[j].match];
    const int fl = lineLength(form[j].line);
    const double ratio = fl > 0 ? double(lineLength(g.line)) / fl : 0;
    axis.push_back({ratio, double(g.spanLength), double(form[j].spanLength), ratio > 0});
    weighted += ratio * g.spanLength;
    weights += g.spanLength;
  }
  if (axis.empty() || weights <= 0) return 0;
  const double axisMean = weighted / weights;
  if (axisMean == 0) return 0;
  const double axisScale = CalculateAverageScaleByStandardDeviation(axis, axisMean);

  // Spacing to the facing lines, page over form, near the axis scale.
  std::vector<Sample> normal;
  double nWeighted = 0, nWeights = 0;
  for (int j = 0; j < n; ++j) {
    if (form[j].match < 0) continue;
    const GPS_LINE_ITEM& f = form[j];
    const GPS_LINE_ITEM& g = page[f.match];
    for (auto [fl, gl] : {std::pair{f.backLink, g.backLink}, std::pair{f.forwardLink, g.forwardLink}}) {
      Sample s{0, double(g.spanLength), double(f.spanLength), false};
      if (fl >= 0 && gl >= 0) {
        const int fs = std::abs(form[fl].position - f.position), gs = std::abs(page[gl].position - g.position);
        if (fs > 0) {
          s.value = double(gs) / fs;
          // Spacing ratios far from the axis scale suggest that the neighbours do not correspond.
          // At axis scale 1.0, spacings of 100 and 103 give 1.03 and are kept; 100 and 110 are
          // rejected.
          s.valid = s.value >= kNormalWindowLow * axisScale && s.value <= kNormalWindowHigh * axisScale;
        }
      }
      if (s.valid) {
        nWeighted += s.value * s.weight;
        nWeights += s.weight;
      }
      normal.push_back(s);
    }
  }
  // Without usable spacing, or with a result more than 0.5 away, the axis scale serves both
  // directions.
  double normalScale = axisScale;
  if (nWeights > 0) {
    const double candidate = CalculateAverageScaleByStandardDeviation(normal, nWeighted / nWeights);
    if (std::fabs(candidate - axisScale) <= kNormalMaxDifference) normalScale = candidate;
  }
  const bool h = horizontal(direction);
  // The lengths of horizontal lines measure x and their spacing measures y; for vertical lines it
  // is the reverse.
  const double scaleX = h ? axisScale : normalScale, scaleY = h ? normalScale : axisScale;

  std::vector<int> shiftsX, shiftsY;
  std::vector<double> spans;
  for (int j = 0; j < n; ++j) {
    if (form[j].match < 0) continue;
    const DC_LINE* f = form[j].line;
    const DC_LINE* g = page[form[j].match].line;
    for (int end = 0; end < 2; ++end) {
      const int fx = end ? f->dx2 : f->dx1, fy = end ? f->dy2 : f->dy1;
      const int gx = end ? g->dx2 : g->dx1, gy = end ? g->dy2 : g->dy1;
      // Shifts are in form units, taken after the scale is removed: page x 420 at scale 2 against
      // form x 190 gives 20. Both endpoints of a matched line contribute.
      shiftsX.push_back(forms::truncToInt(gx / scaleX) - fx);
      shiftsY.push_back(forms::truncToInt(gy / scaleY) - fy);
      spans.push_back(form[j].spanLength);
    }
  }
  const int shiftX = CalculateAverageShiftByStandardDeviation(shiftsX);
  const int shiftY = CalculateAverageShiftByStandardDeviation(shiftsY);

  const double scaleRel = std::max(scaleReliability(axis, axisScale), scaleReliability(normal, normalScale));
  const double shiftRel =
      std::max(shiftReliability(shiftsX, spans, shiftX), shiftReliability(shiftsY, spans, shiftY));

  // Scale counts twice as much as shift: shift 0.5 and scale 1.0 give 83.
  transform->reliability = static_cast<int16_t>(forms::truncToInt((shiftRel + 2 * scaleRel) / 3 * 100));
  transform->shiftX = forms::clampInt16(shiftX);
  transform->shiftY = forms::clampInt16(shiftY);
  transform->scaleX = static_cast<float>(scaleX);
  transform->scaleY = static_cast<float>(scaleY);
  return 1;
}

int GetSimilarityByGpsLine(const DC_LINE* formLines, int formCount, const DC_LINE* pageLines, int pageCount,
                           int direction, DC_TRANSFORM* transform) {
  const bool formEmpty = !formLines || formCount <= 0, pageEmpty = !pageLines || pageCount <= 0;
  // Two empty sides count as identical and one empty side as entirely different; in both cases the
  // caller's transform is left as it was.
  if (formEmpty && pageEmpty) return 100;
  if (formEmpty || pageEmpty) return 0;
  WorkBuffer<GPS_LINE_ITEM> form(formCount), page(pageCount);
  if (!form || !page) return 0;
  PrepareInformationForGpsLineMatching(formLines, formCount, direction, form.data());
  PrepareInformationForGpsLineMatching(pageLines, pageCount, direction, page.data());
  const int distance = GetLevenshteinDistanceByGpsLine(form.data(), formCount, page.data(), pageCount, 1);
  if (distance < 0) return 0;
  if (transform) {
    // The result goes through a local copy, so the caller's transform changes only when an
    // estimate was possible.
    DC_TRANSFORM t{};
    if (GetTransformationMatrixByGpsLine(form.data(), formCount, page.data(), pageCount, &t, direction))
      *transform = t;
  }
  return std::max(0, 100 - distance);
}

}  // extern "C"
