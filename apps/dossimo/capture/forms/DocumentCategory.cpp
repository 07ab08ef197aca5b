/*
 * Finds which of a list of forms a scanned page matches best, and under which turn, by comparing
 * their ruled lines. Each form's table is scored against the page's table once per enabled
 * orientation, the page being turned in a copy. A score starts from the long lines, which also
 * yield a scale and shift; these carry the page's other lines onto the form for a finer
 * comparison. The enabled orientations are state shared by the whole file, so they have to be set
 * before a page is matched.
 */
#include "apps/dossimo/capture/forms/DocumentCategory.h"

#include "apps/dossimo/capture/forms/FormDataBase.h"
#include "apps/dossimo/capture/forms/FormMath.h"
#include "apps/dossimo/capture/forms/LineTracking.h"
#include "apps/dossimo/capture/forms/WorkBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// The order matters: scores are stored by position here, the first two for turns that keep width
// and height, the last two for those that exchange them.
constexpr int kOrientations[] = {DC_ORIENT_UPRIGHT, DC_ORIENT_HALF_TURN, DC_ORIENT_QUARTER_A, DC_ORIENT_QUARTER_B};
constexpr int kWeakSimilarity = 20;    // long lines this alike or less decide alone
constexpr int kWeakReliability = 30;   // transformations this reliable or less are not used
// Items 181 apart can still link (181 * 181 = 32761), items 182 apart cannot (33124).
constexpr int64_t kLinkReach = 32767;  // squared distances from here on never link

// A bit mask of the turns to try.
int g_orientationMode = DC_ORIENT_UPRIGHT;

using forms::WorkBuffer;

// Where a point of a table of the given size goes under the turn.
void turnPoint(int16_t& x, int16_t& y, int code, int width, int height) {
  // Both old values are kept because a quarter turn builds each coordinate from the other. In a
  // table 100 wide and 200 high, (10, 20) goes to (90, 180) by the half turn, (180, 10) by quarter
  // A and (20, 90) by quarter B.
  const int ox = x, oy = y;
  switch (code) {
    case DC_ORIENT_HALF_TURN:
      x = forms::clampInt16(width - ox);
      y = forms::clampInt16(height - oy);
      break;
    case DC_ORIENT_QUARTER_A:
      x = forms::clampInt16(height - oy);
      y = forms::clampInt16(ox);
      break;
    case DC_ORIENT_QUARTER_B:
      x = forms::clampInt16(oy);
      y = forms::clampInt16(width - ox);
      break;
    default:
      break;
  }
}

void turnLine(DC_LINE& l, int code, int width, int height) {
  turnPoint(l.x1, l.y1, code, width, height);
  turnPoint(l.x2, l.y2, code, width, height);
  turnPoint(l.dx1, l.dy1, code, width, height);
  turnPoint(l.dx2, l.dy2, code, width, height);
  // A line more horizontal than vertical runs left to right, any other top to bottom.
  const bool flat = std::abs(l.x2 - l.x1) > std::abs(l.y2 - l.y1);
  // A half turn in a width of 100 makes a line from x 10 to 60 run from 90 to 40; exchanging the
  // ends gives 40 to 90. The d points follow the same decision, so each stays with its own end.
  if (flat ? l.x1 > l.x2 : l.y1 > l.y2) {
    std::swap(l.x1, l.x2);
    std::swap(l.y1, l.y2);
    std::swap(l.dx1, l.dx2);
    std::swap(l.dy1, l.dy2);
  }
}

void turnBox(DC_RECTANGLE& r, int code, int width, int height) {
  turnPoint(r.x1, r.y1, code, width, height);
  turnPoint(r.x2, r.y2, code, width, height);
  turnPoint(r.dx1, r.dy1, code, width, height);
  turnPoint(r.dx2, r.dy2, code, width, height);
  auto order = [](int16_t& a, int16_t& b) {
    if (a > b) std::swap(a, b);
  };
  // After a turn the first corner may hold the larger value. Sorting x and y separately restores
  // the order, and the box stays the same even when its corners are mixed.
  order(r.x1, r.x2);
  order(r.y1, r.y2);
  order(r.dx1, r.dx2);
  order(r.dy1, r.dy2);
}

// A side without weight still counts for one third: 90 with weight 4 and 30 with weight 0 give (2
// * 90 + 30) / 3 = 70.
int weightedMean(int a, int wa, int b, int wb) {
  if (wa > 0 && wb > 0) return (a * wa + b * wb) / (wa + wb);
  if (wa > 0) return (2 * a + b) / 3;
  if (wb > 0) return (a + 2 * b) / 3;
  return (a + b) / 2;
}

int truncSqrt(double v) { return v > 0 ? forms::truncToInt(std::sqrt(v)) : 0; }

// The line items of one set, the page's points first carried onto the form.
void normalLineItems(const DC_LINE* lines, int count, int direction, const DC_TRANSFORM* t, DC_LINE* moved,
                     GPS_LINE_ITEM* items) {
  for (int i = 0; i < count; ++i) {
    moved[i] = lines[i];
    if (!t) continue;
    // A scale of 0 carries no information: the axis is left as it is.
    const double sx = t->scaleX != 0 ? t->scaleX : 1, sy = t->scaleY != 0 ? t->scaleY : 1;
    // The scale is undone before the shift is taken off: with scale 2 and shift 10, 300 becomes
    // 300 / 2 - 10 = 140. Only the d points move; the others stay as copied.
    moved[i].dx1 = forms::clampInt16(forms::truncToInt(lines[i].dx1 / sx) - t->shiftX);
    moved[i].dy1 = forms::clampInt16(forms::truncToInt(lines[i].dy1 / sy) - t->shiftY);
    moved[i].dx2 = forms::clampInt16(forms::truncToInt(lines[i].dx2 / sx) - t->shiftX);
    moved[i].dy2 = forms::clampInt16(forms::truncToInt(lines[i].dy2 / sy) - t->shiftY);
  }
  PrepareGpsLineItems(moved, count, direction, items);
}

}  // namespace

extern "C" {

int InitDocumentCategory(const DC_ENGINE_OPTIONS* options) {
  // Null options leave the mode in force untouched.
  if (!options) return 0;
  g_orientationMode = DC_ORIENT_UPRIGHT;
  if (options->values[2]) g_orientationMode |= DC_ORIENT_HALF_TURN;
  if (options->values[3]) g_orientationMode |= DC_ORIENT_QUARTER_A | DC_ORIENT_QUARTER_B;
  return 1;
}

int SetDocumentOrientation(int mode) {
  // A positive mode is taken as it is, so one without the upright bit leaves the upright position
  // untried.
  g_orientationMode = mode > 0 ? mode : DC_ORIENT_UPRIGHT;
  return 1;
}

int TermDocumentCategory(void) { return 1; }

int RotateObjectsInsideTable(const DC_TABLE* source, DC_TABLE* target, int code) {
  if (!DuplicateDcTableBuffer(source, target)) return 0;
  // The size before the turn, which every point needs; the target's own Width and Height are
  // exchanged at the end.
  const int w = source->Width, h = source->Height;
  for (auto [list, count] : {std::pair{target->lpHorGps, target->HorGpsCnt}, std::pair{target->lpVerGps, target->VerGpsCnt},
                             std::pair{target->lpHorLine, target->HorLineCnt},
                             std::pair{target->lpVerLine, target->VerLineCnt}})
    for (int i = 0; i < count; ++i) turnLine(list[i], code, w, h);
  for (int i = 0; i < target->ChkBoxCnt; ++i) turnBox(target->lpChkBox[i], code, w, h);
  for (int i = 0; i < target->FrameCnt; ++i) {
    DC_FRAME& f = target->lpFrame[i];
    for (DC_POINT* p : {&f.topStart, &f.topEnd, &f.bottomStart, &f.bottomEnd, &f.dTopStart, &f.dTopEnd,
                        &f.dBottomStart, &f.dBottomEnd})
      turnPoint(p->x, p->y, code, w, h);
  }
  // A quarter turn makes horizontal lines vertical, so the two families trade places along with
  // their counts, minimum lengths and volumes. The lists change hands by pointer only.
  if (code == DC_ORIENT_QUARTER_A || code == DC_ORIENT_QUARTER_B) {
    DC_TABLE& t = *target;
    std::swap(t.HorGpsCnt, t.VerGpsCnt);
    std::swap(t.MinHorGpsLen, t.MinVerGpsLen);
    std::swap(t.HorGpsVolume, t.VerGpsVolume);
    std::swap(t.lpHorGps, t.lpVerGps);
    std::swap(t.HorLineCnt, t.VerLineCnt);
    std::swap(t.MinHorLineLen, t.MinVerLineLen);
    std::swap(t.HorLineVolume, t.VerLineVolume);
    std::swap(t.lpHorLine, t.lpVerLine);
    std::swap(t.Width, t.Height);
  }
  return 1;
}

int GetSimilarityByNormalLine(const DC_LINE* formLines, int formCount, const DC_LINE* pageLines, int pageCount,
                              int direction, const DC_TRANSFORM* transform) {
  const bool formEmpty = !formLines || formCount <= 0, pageEmpty = !pageLines || pageCount <= 0;
  // Two empty sets agree fully, so a direction without lines on either side costs nothing; lines
  // on one side only count as no likeness.
  if (formEmpty && pageEmpty) return 100;
  if (formEmpty || pageEmpty) return 0;
  WorkBuffer<GPS_LINE_ITEM> form(formCount), page(pageCount);
  WorkBuffer<DC_LINE> formMoved(formCount), pageMoved(pageCount);
  WorkBuffer<int32_t> linkDistance(formCount);
  if (!form || !page || !formMoved || !pageMoved || !linkDistance) return 0;
  normalLineItems(formLines, formCount, direction, nullptr, formMoved.data(), form.data());
  normalLineItems(pageLines, pageCount, direction, transform, pageMoved.data(), page.data());

  // Each form item takes its nearest page item when that one is still free.
  for (int i = 0; i < formCount; ++i) {
    int best = -1;
    int64_t bestD2 = kLinkReach;
    for (int j = 0; j < pageCount; ++j) {
      const int64_t dp = form[i].position - page[j].position, dm = form[i].spanMiddle - page[j].spanMiddle;
      const int64_t d2 = dp * dp + dm * dm;
      if (d2 < bestD2) {
        bestD2 = d2;
        best = j;
      }
    }
    // The search above also looks at page items already taken. A form item whose nearest one is
    // gone stays unlinked instead of trying the second nearest, so earlier form items have
    // priority.
    if (best >= 0 && page[best].match < 0) {
      form[i].match = static_cast<int16_t>(best);
      page[best].match = static_cast<int16_t>(i);
      linkDistance[i] = truncSqrt(double(bestD2));
    }
  }
  // GetDistanceByNormalLine: unlinked page span and unexplained form span, in percent.
  int64_t pageAll = 0, pageUnlinked = 0, formAll = 0, formExplained = 0;
  for (int j = 0; j < pageCount; ++j) {
    pageAll += page[j].spanLength;
    if (page[j].match < 0) pageUnlinked += page[j].spanLength;
  }
  for (int i = 0; i < formCount; ++i) {
    formAll += form[i].spanLength;
    // A link explains the form item's span less the distance: span 200 at distance 50 counts 150.
    // A distance beyond the span explains nothing, which keeps the sum from shrinking.
    if (form[i].match >= 0 && form[i].spanLength >= linkDistance[i])
      formExplained += form[i].spanLength - linkDistance[i];
  }
  const int64_t u = pageAll > 0 ? pageUnlinked * 100 / pageAll : 100;
  const int64_t r = formAll > 0 ? (formAll - formExplained) * 100 / formAll : 100;
  // Missing form lines weigh three times as much as extra page lines. With 300 of 400 form span
  // explained, r is 25; with 300 of 1000 page span unlinked, u is 30; the distance is 25 + 10 = 35
  // and the similarity 65. The cap keeps the result from falling below 0.
  const int64_t distance = std::min<int64_t>(r + u / 3, 100);
  return int(100 - distance);
}

int CalculateConfidenceLevelOfTables(const DC_TABLE* f, const DC_TABLE* p) {
  DC_TRANSFORM tH{}, tV{};
  const int a = GetSimilarityByGpsLine(f->lpHorGps, f->HorGpsCnt, p->lpHorGps, p->HorGpsCnt, LINE_HORIZONTAL, &tH);
  const int b = GetSimilarityByGpsLine(f->lpVerGps, f->VerGpsCnt, p->lpVerGps, p->VerGpsCnt, LINE_VERTICAL, &tV);
  // The weights come from the form alone, so stray long lines on the page do not shift the balance
  // between directions.
  const int wH = truncSqrt(f->HorGpsVolume), wV = truncSqrt(f->VerGpsVolume);
  const int e = weightedMean(a, wH, b, wV);
  // Without a usable transformation the other lines cannot be laid over each other. The answer
  // equals the final formula with n at 0: an e of 60 gives 20.
  if (e <= kWeakSimilarity || (tH.reliability <= kWeakReliability && tV.reliability <= kWeakReliability)) return e / 3;
  // One transformation serves both directions, so that horizontal and vertical lines are carried
  // over alike; on a tie the vertical one is used.
  const DC_TRANSFORM& t = int64_t(wH) * tH.reliability > int64_t(wV) * tV.reliability ? tH : tV;
  const int h = GetSimilarityByNormalLine(f->lpHorLine, f->HorLineCnt, p->lpHorLine, p->HorLineCnt, LINE_HORIZONTAL, &t);
  const int v = GetSimilarityByNormalLine(f->lpVerLine, f->VerLineCnt, p->lpVerLine, p->VerLineCnt, LINE_VERTICAL, &t);
  const int mH = truncSqrt((double(p->HorLineVolume) + 2.0 * f->HorLineVolume) / 3);
  const int mV = truncSqrt((double(p->VerLineVolume) + 2.0 * f->VerLineVolume) / 3);
  // With no line volume in either direction both terms are 0, and the divisor of 1 only prevents a
  // division by zero.
  const int divisor = mH + mV > 0 ? mH + mV : 1;
  const int n = int((int64_t(h) * mH + int64_t(v) * mV) / divisor);
  // The finer comparison counts double: e 60 and n 90 give (60 + 180) / 3 = 80.
  return (e + 2 * n) / 3;
}

int GetConfidenceLevelBetweenTwoTables(const DC_TABLE* form, const DC_TABLE* page, int* orientation) {
  if (!form || !page) return 0;
  int score[4] = {0, 0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    const int code = kOrientations[k];
    if (!(g_orientationMode & code)) continue;
    if (code == DC_ORIENT_UPRIGHT) {
      score[k] = CalculateConfidenceLevelOfTables(form, page);
      continue;
    }
    // Starts zeroed because it is freed on both paths, also when the turn fails; that orientation
    // then keeps its score of 0.
    DC_TABLE turned{};
    if (RotateObjectsInsideTable(page, &turned, code)) score[k] = CalculateConfidenceLevelOfTables(form, &turned);
    FreeDcTableBuffer(&turned);
  }
  const int a = std::max(score[0], score[1]), b = std::max(score[2], score[3]);
  if (orientation) {
    // Ties go to the lesser turn: scores of 70, 40, 70, 20 report upright, as a quarter turn must
    // beat both others outright.
    if (a < b)
      *orientation = score[2] < score[3] ? DC_ORIENT_QUARTER_B : DC_ORIENT_QUARTER_A;
    else
      *orientation = score[0] < score[1] ? DC_ORIENT_HALF_TURN : DC_ORIENT_UPRIGHT;
  }
  return std::max(a, b);
}

int GetDocumentCategoryByTable(const DC_TABLE* page, const DC_FORM* forms, int count, int* index, int* confidence,
                               int* orientation) {
  if (!page || !index || !confidence || !orientation) return 0;
  *index = -1;
  *confidence = 0;
  *orientation = DC_ORIENT_UPRIGHT;
  if (!forms) return 0;
  for (int i = 0; i < count; ++i) {
    int o = DC_ORIENT_UPRIGHT;
    const int c = GetConfidenceLevelBetweenTwoTables(&forms[i].TableInfo, page, &o);
    // On equal confidence the later form wins: 60, 80, 80 reports index 2. A list where every form
    // scores 0 still reports its last one, so the index has to be read together with the
    // confidence.
    if (*index < 0 || c >= *confidence) {
      *index = i;
      *confidence = c;
      *orientation = o;
    }
  }
  return 1;
}

int GetDocumentCategoryByContent(const DC_CONTENT* page, const DC_FORM* forms, int count, int* index,
                                 int* confidence) {
  if (!page || !forms || !index || !confidence) return 0;
  *index = -1;
  *confidence = 0;
  // Content is never computed: every form scores 0, and the last one is reported.
  for (int i = 0; i < count; ++i) *index = i;
  return 1;
}

int GetDocumentCategory(const DC_FORM* page, const DC_FORM* forms, int count, int* index, int* confidence,
                        int* orientation) {
  // Outputs are reset one by one before the check, so those that were passed hold defined values
  // even when the answer is 0.
  if (index) *index = -1;
  if (confidence) *confidence = 0;
  if (orientation) *orientation = DC_ORIENT_UPRIGHT;
  if (!page || !forms || !index || !confidence || !orientation) return 0;
  const bool table = page->TableInfo.bExist != 0, content = page->ContentInfo.bExist != 0;
  if (!table && !content) return 0;
  int tIndex = -1, tConf = 0, tOrient = DC_ORIENT_UPRIGHT, cIndex = -1, cConf = 0;
  if (table) GetDocumentCategoryByTable(&page->TableInfo, forms, count, &tIndex, &tConf, &tOrient);
  if (content) GetDocumentCategoryByContent(&page->ContentInfo, forms, count, &cIndex, &cConf);
  // Content can only overrule the table with a higher confidence for another form. As content
  // scores 0, any table score of 0 or more stands, and a page with content alone keeps the upright
  // orientation.
  if (table && (!content || tIndex == cIndex || tConf >= cConf)) {
    *index = tIndex;
    *confidence = std::max(tConf, tIndex == cIndex ? cConf : 0);
    *orientation = tOrient;
  } else {
    *index = cIndex;
    *confidence = cConf;
  }
  // An empty form list also ends here, with index -1, so 1 does not by itself mean that a form was
  // found.
  return 1;
}

}  // extern "C"
