/*
 * Builds small synthetic line layouts and checks how alike the matching code finds them, from two
 * bare line lists up to a page held against a whole form database. The first tests pass line
 * arrays straight to the matching functions, while the fixture tests wrap horizontal and vertical
 * lists into complete tables and read back index, confidence and orientation. Turned pages are
 * made with RotateObjectsInsideTable, so page and form come from the same numbers. The set of
 * orientations tried outlives a call, so the fixture puts it back to upright around its tests.
 * List memory comes from OCR_malloc and must go back through the library's own reset or free
 * calls.
 */
#include "apps/dossimo/capture/forms/DocumentCategory.h"
#include "apps/dossimo/capture/forms/FormDataBase.h"
#include "apps/dossimo/capture/forms/GpsLineMatching.h"
#include "apps/dossimo/capture/forms/TableLines.h"
#include "apps/dossimo/capture/forms/tests/Bitmap.h"
#include "libs/glyphon/Kernel/OcrRuntime.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using forms::test::Bitmap;

// For a horizontal line `at` is y and `from`/`to` are x; for a vertical one the roles are
// exchanged. {180, 100, 900} taken as horizontal runs from (100, 180) to (900, 180).
struct Span {
  int at, from, to;  // cross coordinate and extent along the line
};

// The d fields get the same values as the plain endpoints, as on a page without skew. One of the
// two differences in the length is zero, so it is the plain extent without the end pixel: 100 to
// 1500 gives 1400. Scaled values are cut toward zero.
DC_LINE makeLine(const Span& s, bool horizontal, double scale = 1.0) {
  DC_LINE l{};
  auto v = [scale](int x) { return static_cast<int16_t>(x * scale); };
  l.x1 = l.dx1 = horizontal ? v(s.from) : v(s.at);
  l.y1 = l.dy1 = horizontal ? v(s.at) : v(s.from);
  l.x2 = l.dx2 = horizontal ? v(s.to) : v(s.at);
  l.y2 = l.dy2 = horizontal ? v(s.at) : v(s.to);
  l.length = std::abs(l.x2 - l.x1) + std::abs(l.y2 - l.y1);
  return l;
}

std::vector<DC_LINE> makeLines(const std::vector<Span>& spans, bool horizontal, double scale = 1.0) {
  std::vector<DC_LINE> lines;
  for (const Span& s : spans) lines.push_back(makeLine(s, horizontal, scale));
  return lines;
}

// An uneven layout: turned by half it is a different page.
const std::vector<Span> kHor = {{100, 100, 1500}, {180, 100, 900}, {400, 100, 1500}, {430, 600, 1500},
                                {900, 100, 1500}, {1300, 300, 1200}};
// The gaps of 250, 450 and 700 come in the opposite order after a half turn, and the two middle
// lines stop short at different ends.
const std::vector<Span> kVer = {{100, 100, 900}, {350, 100, 400}, {800, 180, 900}, {1500, 100, 900}};

// Allocates with OCR_malloc because ResetDcFormBuffer later releases the list. The volume is the
// sum of the lengths; for kHor that is 1400 + 800 + 1400 + 900 + 1400 + 900 = 6800.
void fillList(const std::vector<DC_LINE>& lines, uint16_t& count, int32_t& volume, DC_LINE*& list) {
  count = uint16_t(lines.size());
  volume = 0;
  list = nullptr;
  // Count, volume and pointer are already zero here, so an empty list is a null pointer without
  // any allocation.
  if (lines.empty()) return;
  list = static_cast<DC_LINE*>(OCR_malloc(int(lines.size() * sizeof(DC_LINE))));
  std::memcpy(list, lines.data(), lines.size() * sizeof(DC_LINE));
  for (const DC_LINE& l : lines) volume += l.length;
}

// A form whose long lines are all its lines.
struct Form {
  DC_FORM f{};
  // The default size leaves room around kHor and kVer, whose coordinates end at 1500 and 1300. The
  // long lists and the full lists are filled by separate calls, so no two share a buffer and each
  // can be released alone.
  Form(const std::vector<DC_LINE>& hor, const std::vector<DC_LINE>& ver, int width = 1700, int height = 1500) {
    DC_TABLE& t = f.TableInfo;
    t.bExist = 1;
    t.Width = int16_t(width);
    t.Height = int16_t(height);
    fillList(hor, t.HorGpsCnt, t.HorGpsVolume, t.lpHorGps);
    fillList(ver, t.VerGpsCnt, t.VerGpsVolume, t.lpVerGps);
    fillList(hor, t.HorLineCnt, t.HorLineVolume, t.lpHorLine);
    fillList(ver, t.VerLineCnt, t.VerLineVolume, t.lpVerLine);
  }
  ~Form() { ResetDcFormBuffer(&f); }
  // A copy would hold the same list pointers, and both destructors would release them.
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;
};

// The allowed orientations are kept between calls and outside any object, so a test that widens
// them would change the results of the tests after it.
class DocumentCategoryTest : public testing::Test {
 protected:
  void SetUp() override { SetDocumentOrientation(DC_ORIENT_UPRIGHT); }
  void TearDown() override { SetDocumentOrientation(DC_ORIENT_UPRIGHT); }
};

TEST(GpsLineMatching, IdenticalSetsMatchOneToOneWithoutChange) {
  const std::vector<DC_LINE> lines = makeLines(kHor, true);
  DC_TRANSFORM t{};
  EXPECT_EQ(GetSimilarityByGpsLine(lines.data(), int(lines.size()), lines.data(), int(lines.size()), LINE_HORIZONTAL, &t),
            100);
  EXPECT_EQ(t.reliability, 100);
  EXPECT_FLOAT_EQ(t.scaleX, 1.0f);
  EXPECT_FLOAT_EQ(t.scaleY, 1.0f);
  EXPECT_EQ(t.shiftX, 0);
  EXPECT_EQ(t.shiftY, 0);

  std::vector<GPS_LINE_ITEM> form(lines.size()), page(lines.size());
  PrepareInformationForGpsLineMatching(lines.data(), int(lines.size()), LINE_HORIZONTAL, form.data());
  PrepareInformationForGpsLineMatching(lines.data(), int(lines.size()), LINE_HORIZONTAL, page.data());
  EXPECT_EQ(GetLevenshteinDistanceByGpsLine(form.data(), int(form.size()), page.data(), int(page.size()), 1), 0);
  // The distance call also leaves its pairing in the form items: `match` is the index of the page
  // item each was paired with.
  for (size_t i = 0; i < form.size(); ++i) EXPECT_EQ(form[i].match, int(i));
}

TEST(GpsLineMatching, EmptySets) {
  const std::vector<DC_LINE> lines = makeLines(kHor, true);
  // Starts with non-zero values so that the check for 7 can tell an untouched transform from a
  // cleared one.
  DC_TRANSFORM t{7, 8, 9, 2.0f, 3.0f};
  // Two empty sets count as equal and score 100, while one empty side against six lines scores 0
  // whichever side it is.
  EXPECT_EQ(GetSimilarityByGpsLine(nullptr, 0, nullptr, 0, LINE_HORIZONTAL, &t), 100);
  EXPECT_EQ(t.reliability, 7);  // untouched
  EXPECT_EQ(GetSimilarityByGpsLine(lines.data(), int(lines.size()), nullptr, 0, LINE_HORIZONTAL, &t), 0);
  EXPECT_EQ(GetSimilarityByGpsLine(nullptr, 0, lines.data(), int(lines.size()), LINE_HORIZONTAL, &t), 0);
}

TEST(GpsLineMatching, RelativeDistanceOfZeroAgreesOnlyWithZero) {
  struct Case {
    int formDistance, pageDistance, expected;
  };
  // The rule is not symmetric. A form distance of 0 rejects a page distance of 5, but a form
  // distance of 5 accepts a page distance of 0. For a form distance of 5 the limit lies between 14
  // and 15, so a difference of 9 still agrees and one of 10 costs the full 100.
  for (Case c : std::vector<Case>{{0, 0, 0}, {0, 5, 100}, {5, 0, 0}, {5, 14, 0}, {5, 15, 100}}) {
    SCOPED_TRACE(std::to_string(c.formDistance) + " against " + std::to_string(c.pageDistance));
    GPS_LINE_ITEM f{}, g{};
    f.distance = int16_t(c.formDistance);
    g.distance = int16_t(c.pageDistance);
    // Equal overlaps and no links on both sides leave the distance as the only thing in which the
    // two items differ.
    f.overlap = g.overlap = 50;
    f.backLink = f.forwardLink = g.backLink = g.forwardLink = GPS_NO_LINK;
    EXPECT_EQ(GetLevenshteinDistanceByGpsLine(&f, 1, &g, 1, 0), c.expected);
  }
}

TEST(GpsLineMatching, HalfSizePageHasAnAxisScaleOfAHalf) {
  const std::vector<DC_LINE> form = makeLines(kHor, true), page = makeLines(kHor, true, 0.5);
  DC_TRANSFORM t{};
  EXPECT_GE(GetSimilarityByGpsLine(form.data(), int(form.size()), page.data(), int(page.size()), LINE_HORIZONTAL, &t),
            90);
  // The scale leads from form to page, hence 0.5 and not 2. The shift is in form units and comes
  // off after the division: a page x of 750 becomes 1500 before the shift.
  EXPECT_NEAR(t.scaleX, 0.5, 0.02);
  // Page lines divided by the scale land on the form lines.
  for (size_t i = 0; i < form.size(); ++i)
    EXPECT_NEAR(int(page[i].dx2 / t.scaleX) - t.shiftX, form[i].dx2, 3) << "line " << i;
}

TEST_F(DocumentCategoryTest, OwnTemplateIsFoundAtFullConfidence) {
  Form form(makeLines(kHor, true), makeLines(kVer, false));
  Form page(makeLines(kHor, true), makeLines(kVer, false));
  int index = 9, confidence = 9, orientation = 9;
  ASSERT_EQ(GetDocumentCategory(&page.f, &form.f, 1, &index, &confidence, &orientation), 1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(confidence, 100);
  EXPECT_EQ(orientation, DC_ORIENT_UPRIGHT);
}

// Goes through the real line extraction instead of hand-made lists. The strokes are 2 pixels
// thick, and the same bits are analysed twice to give two tables with their own buffers.
TEST_F(DocumentCategoryTest, OwnTemplateFromAPageImage) {
  Bitmap image(1200, 900);
  for (const Span& s : std::vector<Span>{{100, 100, 1100}, {160, 100, 700}, {400, 100, 1100}, {800, 300, 1100}})
    image.fill(s.from, s.at, s.to - s.from, 2);
  for (const Span& s : std::vector<Span>{{100, 100, 400}, {700, 160, 800}, {1100, 100, 800}})
    image.fill(s.at, s.from, 2, s.to - s.from);
  DC_FORM form{}, page{};
  ASSERT_EQ(GetTableInformationOfForm(image.bits.data(), image.rowBytes, image.height, 150, &form), 1);
  ASSERT_EQ(GetTableInformationOfForm(image.bits.data(), image.rowBytes, image.height, 150, &page), 1);
  // Two tables without long lines score only 33, so both directions must have some before a
  // confidence of 100 can be expected.
  ASSERT_GT(form.TableInfo.HorGpsCnt, 0);
  ASSERT_GT(form.TableInfo.VerGpsCnt, 0);
  int index = -1, confidence = 0, orientation = 0;
  ASSERT_EQ(GetDocumentCategory(&page, &form, 1, &index, &confidence, &orientation), 1);
  EXPECT_EQ(confidence, 100);
  EXPECT_EQ(orientation, DC_ORIENT_UPRIGHT);
  // These are plain structs without the destructor of Form, so their lists are released by hand.
  ResetDcFormBuffer(&form);
  ResetDcFormBuffer(&page);
}

TEST_F(DocumentCategoryTest, EqualBestGoesToTheLaterFormAndAnEmptyDatabaseToNone) {
  std::vector<DC_FORM> forms(2);
  Form a(makeLines(kHor, true), makeLines(kVer, false)), b(makeLines(kHor, true), makeLines(kVer, false));
  // Copies the list pointers only. `a` and `b` stay the owners, so the entries of `forms` must not
  // be reset.
  forms[0] = a.f;
  forms[1] = b.f;
  Form page(makeLines(kHor, true), makeLines(kVer, false));
  int index = 9, confidence = 9, orientation = 9;
  ASSERT_EQ(GetDocumentCategory(&page.f, forms.data(), 2, &index, &confidence, &orientation), 1);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(confidence, 100);
  // No forms to compare with is a successful call that finds nothing: it returns 1 with index -1
  // and confidence 0.
  ASSERT_EQ(GetDocumentCategory(&page.f, forms.data(), 0, &index, &confidence, &orientation), 1);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(confidence, 0);

  DC_FORM blank{};
  // An all-zero page, with bExist at 0, is refused with 0 although the database holds two forms.
  EXPECT_EQ(GetDocumentCategory(&blank, forms.data(), 2, &index, &confidence, &orientation), 0);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(GetDocumentCategory(nullptr, forms.data(), 2, &index, &confidence, &orientation), 0);
}

TEST_F(DocumentCategoryTest, TablesWithoutLongLinesScoreAThird) {
  Form form({}, {}), page({}, {});
  int orientation = 0;
  // Both tables exist and have the same size but no lines. The result is 33, not the 100 that
  // GetSimilarityByGpsLine gives for two empty sets.
  EXPECT_EQ(GetConfidenceLevelBetweenTwoTables(&form.f.TableInfo, &page.f.TableInfo, &orientation), 33);
}

TEST_F(DocumentCategoryTest, UpsideDownPageMatchesTurnedOnlyWhenAllowed) {
  Form form(makeLines(kHor, true), makeLines(kVer, false));
  DC_FORM page{};
  page.TableInfo.bExist = 1;
  ASSERT_EQ(RotateObjectsInsideTable(&form.f.TableInfo, &page.TableInfo, DC_ORIENT_HALF_TURN), 1);
  int index = -1, upright = 0, orientation = 0;
  ASSERT_EQ(GetDocumentCategory(&page, &form.f, 1, &index, &upright, &orientation), 1);
  EXPECT_EQ(orientation, DC_ORIENT_UPRIGHT);
  EXPECT_LT(upright, 100);

  // Setting the first and third flags lets the half turn compete with upright. The choice stays in
  // force for the GetDocumentCategory call below, until TearDown puts upright back.
  DC_ENGINE_OPTIONS options{{1, 0, 1, 0}};
  ASSERT_EQ(InitDocumentCategory(&options), 1);
  int turned = 0;
  ASSERT_EQ(GetDocumentCategory(&page, &form.f, 1, &index, &turned, &orientation), 1);
  EXPECT_EQ(orientation, DC_ORIENT_HALF_TURN);
  EXPECT_EQ(turned, 100);
  EXPECT_EQ(InitDocumentCategory(nullptr), 0);
  ResetDcFormBuffer(&page);
}

TEST_F(DocumentCategoryTest, QuarterTurnExchangesDirections) {
  Form form(makeLines(kHor, true), makeLines(kVer, false));
  DC_TABLE turned{};
  // A quarter turn makes horizontal lines vertical and the other way round, so the 6 and 4 lines
  // change lists and the size of 1700 by 1500 becomes 1500 by 1700.
  ASSERT_EQ(RotateObjectsInsideTable(&form.f.TableInfo, &turned, DC_ORIENT_QUARTER_A), 1);
  EXPECT_EQ(turned.HorLineCnt, kVer.size());
  EXPECT_EQ(turned.VerLineCnt, kHor.size());
  EXPECT_EQ(turned.Width, 1500);
  EXPECT_EQ(turned.Height, 1700);
  // Turning can swap the ends of a line, so the rotation has to leave each line running from its
  // smaller to its larger coordinate.
  for (int i = 0; i < turned.HorLineCnt; ++i) EXPECT_LE(turned.lpHorLine[i].x1, turned.lpHorLine[i].x2);
  for (int i = 0; i < turned.VerLineCnt; ++i) EXPECT_LE(turned.lpVerLine[i].y1, turned.lpVerLine[i].y2);
  // Turned back the other way, the page is the form again.
  SetDocumentOrientation(DC_ORIENT_UPRIGHT | DC_ORIENT_QUARTER_A | DC_ORIENT_QUARTER_B);
  int orientation = 0;
  EXPECT_EQ(GetConfidenceLevelBetweenTwoTables(&form.f.TableInfo, &turned, &orientation), 100);
  EXPECT_EQ(orientation, DC_ORIENT_QUARTER_B);
  FreeDcTableBuffer(&turned);
}

}  // namespace
