// Old annotations burnt into a white page: highlighters at half strength
// (one pixel for a zero width), the list's first on top, vertical text in
// columns, arrow heads, a picture stamp of another mode.
#include "apps/importer/burn/AnnoBurnIn.h"

#include "apps/importer/core/DsDBManager.h"
#include "apps/importer/tests/BothMachines.h"
#include "apps/importer/core/ImporterUtil.h"
#include "libs/zelcore/QxAccess.h"
#include "libs/zelcore/QxFill.h"
#include "libs/zelcore/QxZel.h"
#include "tools/oldlibrary/OldLibrary.h"
#include "tools/testkit/QtApplication.h"
#include "tools/testkit/Sandbox.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <filesystem>

using namespace importer;
namespace fs = std::filesystem;

namespace {

FSSpec specOf(const std::string& path) {
  FSSpec s{};
  FSPathMakeSpec(path.c_str(), &s);
  return s;
}

struct Pixel {
  std::uint8_t r, g, b;
  bool white() const { return r == 255 && g == 255 && b == 255; }
};

Pixel at(QX_ZEL_TAG* image, int x, int y) {
  std::uint8_t row[3 * 600];
  qxZelGetTrueHorLine(image, 0, image->width - 1, y, row);
  return {row[x * 3], row[x * 3 + 1], row[x * 3 + 2]};
}

int inkIn(QX_ZEL_TAG* image, int x0, int x1, int y0, int y1) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += !at(image, x, y).white();
  return n;
}

UBAnnoInfo anno(std::uint16_t kind, std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right) {
  UBAnnoInfo a;
  a.annoKind = kind;
  a.frameTop = top;
  a.frameLeft = left;
  a.frameBottom = bottom;
  a.frameRight = right;
  return a;
}

class BurnInTest : public importtest::BothMachinesTest {
 protected:
  static void SetUpTestSuite() {
    suite::test::ensureApplication<QGuiApplication>();
  }
  void SetUp() override {
    importtest::BothMachinesTest::SetUp();
    fs::create_directories(sandbox.path("zeltemp"));
    FSSpec temp = specOf(sandbox.path("zeltemp"));
    ASSERT_EQ(qxZelInit(&temp), 0);
    ASSERT_EQ(qxZelCreate(&page_, 8, 600, 400, 72, 72, nullptr), 0);
    qxZelFill(page_, 255, 255, 255, nullptr);
  }
  void TearDown() override {
    g_DBManager = nullptr;
    manager_.reset();
    qxZelRelease(page_);
    qxZelTerm();
  }
  // A version 8 library of these folders with the stamp "Seal", written with
  // this test's machine's ids, opened as the importer's old database.
  DsDBManager* openOldLibrary(const QString& root, const QJsonArray& folders) {
    oldlibrary::Request request;
    request.descriptionJson =
        QJsonDocument(QJsonObject{{"version", 8}, {"root", root}, {"volumeRecords", true}, {"folders", folders},
                                  {"stamps", QJsonArray{QJsonObject{{"name", "Seal"}, {"kind", 2},
                                                                    {"picture", QJsonObject{{"width", 8}, {"height", 8}}}}}}})
            .toJson()
            .toStdString();
    request.foreignIds = importtest::foreignIds();
    std::string manifest, error;
    EXPECT_TRUE(oldlibrary::MakeLibrary(request, manifest, error)) << error;
    manager_ = std::make_unique<DsDBManager>(GetDs8DataBaseFile());
    if (!manager_->IsOpen()) return nullptr;
    g_DBManager = manager_.get();
    return manager_.get();
  }
  QX_ZEL_TAG* page_ = nullptr;
  std::unique_ptr<DsDBManager> manager_;
};

}  // namespace

IMPORT_TESTS_ON_BOTH_MACHINES(BurnInTest);

TEST_P(BurnInTest, HighlightersNotesAndOrder) {
  AnnoList list;
  UBAnnoInfo dot = anno(kAnnoHighlighter, 20, 10, 20, 10);  // zero width
  dot.textColorR = 0;
  dot.textColorG = 0;
  dot.textColorB = 0;
  UBAnnoInfo red = anno(kAnnoNote, 100, 100, 150, 200);
  red.annoColorR = 65535;
  UBAnnoInfo blue = anno(kAnnoNote, 120, 150, 170, 250);
  blue.annoColorB = 65535;
  list.push_back(dot);
  list.push_back(red);   // first of the two: on top
  list.push_back(blue);
  SaveDBAnnoToZEL(&list, page_);
  const Pixel d = at(page_, 10, 20);
  EXPECT_FALSE(d.white());
  EXPECT_NEAR(d.r, 127, 2);  // black at half strength
  EXPECT_TRUE(at(page_, 11, 20).white());
  EXPECT_TRUE(at(page_, 10, 21).white() || at(page_, 10, 21).r > 120);
  const Pixel overlap = at(page_, 175, 130);
  EXPECT_EQ(overlap.r, 255);
  EXPECT_EQ(overlap.b, 0);
  EXPECT_EQ(at(page_, 220, 160).b, 255);
  for (const UBAnnoInfo& item : list) EXPECT_FALSE(item.data.has_value());
}

TEST_P(BurnInTest, VerticalTextRunsInColumns) {
  UBAnnoInfo v = anno(kAnnoText, 50, 50, 300, 300);
  v.stamp = 11;
  v.size = 20;
  const std::string text = "AB\rC";
  v.data = std::vector<std::uint8_t>(text.begin(), text.end());
  AnnoList list{v};
  SaveDBAnnoToZEL(&list, page_);
  // A and B in the first column, C alone at the top of the second.
  auto extent = [&](int x0, int x1) {
    int top = 400, bottom = -1;
    for (int y = 0; y < 400; ++y)
      if (inkIn(page_, x0, x1, y, y + 1) > 0) {
        top = std::min(top, y);
        bottom = y;
      }
    return std::pair{top, bottom};
  };
  QFont font("Sans");
  font.setPixelSize(20);
  const QFontMetricsF metrics(font);
  const int column = static_cast<int>(metrics.ascent() + metrics.descent() + metrics.leading() + 2);
  const int row = static_cast<int>(metrics.ascent() + metrics.descent());
  const auto first = extent(50, 50 + column), second = extent(50 + column, 50 + 2 * column);
  ASSERT_GE(first.second, 0);
  ASSERT_GE(second.second, 0);
  EXPECT_NEAR(first.first, second.first, 3);              // both columns start on the first row
  EXPECT_GT(first.second - second.second, row / 2);       // the first runs a row further down
  EXPECT_EQ(inkIn(page_, 50 + 2 * column, 600, 0, 400), 0);  // no third column
  // A lead byte with nothing after it ends the text without reading past it.
  UBAnnoInfo cut = anno(kAnnoText, 200, 300, 300, 400);
  cut.stamp = 11;
  cut.data = std::vector<std::uint8_t>{'A', 0x82};
  AnnoList more{cut};
  SaveDBAnnoToZEL(&more, page_);
}

TEST_P(BurnInTest, ArrowHeadsPointAwayFromTheLine) {
  ImgAnnoInfo line;
  line.left = 10;
  line.top = 10;
  line.right = 11;
  line.bottom = 100;
  line.size = 3;
  line.style = 3;
  const auto heads = ArrowHeads(line);
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(heads[0].tipX, 10);
  EXPECT_EQ(heads[0].tipY, 7);
  EXPECT_EQ(heads[1].tipX, 11);
  EXPECT_EQ(heads[1].tipY, 103);
  line.style = 0;
  EXPECT_TRUE(ArrowHeads(line).empty());
  UBAnnoInfo drawn = anno(kAnnoLine, 10, 10, 100, 11);
  drawn.size = 3;
  drawn.style = 3;
  AnnoList list{drawn};
  SaveDBAnnoToZEL(&list, page_);
  EXPECT_FALSE(at(page_, 10, 50).white());
  EXPECT_FALSE(at(page_, 10, 7).white());
}

TEST_P(BurnInTest, APenOrTextTooBigToMakeIsLeftOut) {
  // Sizes whose pen is wider than can be made (a damaged record) draw
  // nothing, quickly and without a giant nib; the next line is still drawn.
  for (std::int16_t size : {std::int16_t{683}, std::int16_t{20000}, std::int16_t{-20000}}) {
    SCOPED_TRACE(size);
    qxZelFill(page_, 255, 255, 255, nullptr);
    UBAnnoInfo wide = anno(kAnnoLine, 10, 10, 300, 500);
    wide.size = size;
    UBAnnoInfo free = anno(kAnnoFreehand, 0, 0, 0, 0);
    free.size = 2;
    const std::int16_t points[] = {200, 100, 200, 300};  // (v, h) pairs
    free.data = HandleBytes(std::vector<std::uint8_t>(reinterpret_cast<const std::uint8_t*>(points),
                                                      reinterpret_cast<const std::uint8_t*>(points) + sizeof points));
    AnnoList list{wide, free};
    SaveDBAnnoToZEL(&list, page_);
    EXPECT_TRUE(at(page_, 250, 150).white());  // on the wide line's path, off the other
    EXPECT_FALSE(at(page_, 200, 200).white());
  }
  // A text of a size whose line could not be made is left out the same way.
  qxZelFill(page_, 255, 255, 255, nullptr);
  UBAnnoInfo huge = anno(kAnnoText, 10, 10, 390, 590);
  huge.size = 30000;
  const std::string words = "Huge words";
  huge.data = HandleBytes(std::vector<std::uint8_t>(words.begin(), words.end()));
  UBAnnoInfo small = huge;
  small.size = 24;
  AnnoList texts{huge, small};
  SaveDBAnnoToZEL(&texts, page_);
  EXPECT_GT(inkIn(page_, 10, 200, 10, 50), 0);  // the small one drawn
  // A highlighter of a frame far larger than the page marks the whole page,
  // and only the page: as quickly as a small one.
  qxZelFill(page_, 255, 255, 255, nullptr);
  UBAnnoInfo vast = anno(kAnnoHighlighter, -32000, -32000, 32000, 32000);
  vast.textColorR = vast.textColorG = 65535;
  AnnoList marks{vast};
  SaveDBAnnoToZEL(&marks, page_);
  EXPECT_EQ(inkIn(page_, 0, 600, 0, 400), 600 * 400);
  EXPECT_FALSE(at(page_, 599, 399).white());
  // The widest pen that can be made still draws.
  qxZelFill(page_, 255, 255, 255, nullptr);
  UBAnnoInfo widest = anno(kAnnoLine, 10, 10, 300, 500);
  widest.size = 682;
  AnnoList list{widest};
  SaveDBAnnoToZEL(&list, page_);
  EXPECT_FALSE(at(page_, 250, 150).white());
}

TEST_P(BurnInTest, APictureStampOfAnotherModeIsConverted) {
  DsDBManager* opened = openOldLibrary("Lib", QJsonArray{QJsonObject{{"name", "F"}}});
  ASSERT_TRUE(opened);
  DsDBManager& manager = *opened;
  auto all = manager.GetAllStampsName();
  ASSERT_TRUE(all && !all->empty());
  DsStampInfo loaded;
  ASSERT_TRUE(manager.GetOneStamp(all->front().id, &loaded, true));
  ASSERT_TRUE(loaded.picture) << "kind " << loaded.stampKind;
  QX_ZEL_TAG* grey = nullptr;
  ASSERT_EQ(qxZelCreate(&grey, 4, 100, 100, 72, 72, nullptr), 0);
  qxZelFill(grey, 255, 255, 255, nullptr);
  UBAnnoInfo stamp = anno(kAnnoStamp, 10, 10, 40, 40);
  stamp.style = 2;
  stamp.stamp = all->front().id;
  UBAnnoInfo missing = anno(kAnnoStamp, 50, 50, 60, 60);
  missing.style = 2;
  missing.stamp = 9999;
  UBAnnoInfo after = anno(kAnnoNote, 80, 80, 90, 90);  // still drawn after a stamp that is not there
  AnnoList list{after, missing, stamp};
  SaveDBAnnoToZEL(&list, grey);
  g_DBManager = nullptr;
  std::uint8_t row[300];
  qxZelGetTrueHorLine(grey, 0, 99, 20, row);
  EXPECT_NE(row[20], 255);  // the stamp's picture, in grey (one byte a pixel)
  qxZelGetTrueHorLine(grey, 0, 99, 85, row);
  EXPECT_EQ(row[85], 0);  // the note, black
  qxZelRelease(grey);
}

// A file's annotations as an old library keeps them, every kind and a
// picture stamp of the user's, found through the file's record (its owner
// resolved by the old library's own chain of names, whichever machine's
// ids the records carry) and burnt into its page: each one leaves ink in
// its frame and nowhere far from the annotations.
TEST_P(BurnInTest, AnOldLibrarysAnnotationsOfEveryKindAreBurntIn) {
  struct Drawn {
    QJsonObject annotation;
    int top, left, bottom, right;  // where its ink must be
  };
  const std::vector<Drawn> drawn = {
      {QJsonObject{{"kind", "text"}, {"frame", QJsonArray{10, 10, 50, 150}}, {"text", "Paid"}}, 10, 10, 50, 150},
      {QJsonObject{{"kind", "note"}, {"frame", QJsonArray{70, 10, 120, 150}}, {"text", "Note"}}, 70, 10, 120, 150},
      {QJsonObject{{"kind", "highlighter"}, {"frame", QJsonArray{140, 10, 160, 250}}}, 140, 10, 160, 250},
      {QJsonObject{{"kind", "freehand"}, {"points", QJsonArray{300, 20, 340, 60, 380, 20}}, {"size", 3}}, 15, 295, 65, 385},
      {QJsonObject{{"kind", "line"}, {"frame", QJsonArray{200, 300, 202, 500}}, {"points", QJsonArray{300, 200, 500, 202}}, {"size", 3}},
       195, 300, 207, 500},
      {QJsonObject{{"kind", "stamp"}, {"stamp", "Seal"}, {"frame", QJsonArray{250, 50, 330, 130}}, {"style", 2}}, 250, 50, 330, 130}};
  QJsonArray annotations;
  for (const Drawn& d : drawn) annotations.append(d.annotation);
  const QJsonObject page{{"name", "page.jpg"}, {"kind", "jpeg"}, {"annotations", annotations}};
  DsDBManager* opened =
      openOldLibrary(QString::fromUtf8("Old Library é"), QJsonArray{QJsonObject{{"name", "Scans"}, {"files", QJsonArray{page}}}});
  ASSERT_TRUE(opened);
  DsDBManager& manager = *opened;
  const std::string file = fs::canonical(sandbox.home() + "/Old Library é/Scans/page.jpg").string();
  fbl::REC_ID record = 0;
  auto all = manager.GetDatabase().objectTable.SelectAllRecords();
  ASSERT_TRUE(all);
  for (fbl::REC_ID id : all->ids()) {
    FSSpec spec{};
    if (manager.GetFileSpecByOldID(id, spec) && spec.path == file) record = id;
  }
  ASSERT_NE(record, 0u) << "no record leads to " << file;
  auto list = manager.GetFileAnnotationsInOldDB(static_cast<std::int32_t>(record), 0);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), drawn.size());
  SaveDBAnnoToZEL(list.get(), page_);
  g_DBManager = nullptr;
  for (const Drawn& d : drawn) {
    SCOPED_TRACE(d.annotation["kind"].toString().toStdString());
    EXPECT_GT(inkIn(page_, d.left, d.right, d.top, d.bottom), 0);
  }
  // Far from every annotation the page stays white.
  EXPECT_EQ(inkIn(page_, 520, 600, 300, 400), 0);
}
