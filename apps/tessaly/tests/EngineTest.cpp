// The printing engine on a recording printing system: sizes and places of
// pictures in their cells, crop marks, titles, pages, dialogs and the
// borderless adaptation.
#include "apps/tessaly/core/CTessalyApp.h"
#include "apps/tessaly/core/CommonUtil.h"
#include "apps/tessaly/core/print/CarbonPrintUtil.h"
#include "apps/tessaly/tests/RecordingPrint.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "libs/zelcore/QxZel.h"
#include "platform/files/Files.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/UModalDialogs.h"
#include "platform/powerplant/UTextUtil.h"
#include "platform/ui/Alert.h"

#include "platform/ui/FailureAlert.h"

#include <QImage>
#include <QTransform>

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace {

// 200 points.
constexpr float kCell200 = 70.556f;

PaperStyleObject layout(std::int16_t rows, std::int16_t columns, float cell = kCell200, float gap = 5) {
  PaperStyleObject l{};
  l.category = 1;
  PP_ToStr255("test", l.name);
  l.paperWidth = 210;
  l.paperHeight = 297;
  l.topMargin = 12;
  l.leftMargin = 12;
  l.rows = rows;
  l.columns = columns;
  l.cellWidth = l.cellHeight = cell;
  l.verticalGap = l.horizontalGap = gap;
  return l;
}

class EngineTest : public TessalyTest {
 protected:
  void SetUp() override {
    TessalyTest::SetUp();
    SetPrintingManager(&manager);
  }
  void TearDown() override {
    SetPrintingManager(nullptr);
    ForgetPageSetups();
    TessalyTest::TearDown();
  }
  // A page list of `count` pictures (print count 1) and `empty` padding entries.
  LArray* pageList(int count, int empty = 0, int width = 100, int height = 50) {
    list_ = std::make_unique<PageList>();
    for (int i = 0; i < count + empty; ++i)
      list_->add(writePicture(pic(i), width, height, colourFor(i)), i < count ? 1 : 0, "p" + std::to_string(i));
    return list_->array();
  }
  static QX_ZEL_TAG* image(int w, int h, int dpi) {
    QX_ZEL_TAG* img = nullptr;
    qxZelCreate(&img, QX_MODE_RGB, w, h, dpi, dpi, nullptr);
    return img;
  }

  RecordingManager manager;
  std::unique_ptr<PageList> list_;
};

}  // namespace

TEST_F(EngineTest, ActualSizeAndFillInA200PointCell) {
  CarbonPrintUtil engine;
  const PaperStyleObject l = layout(1, 1);
  engine.SetPrintStyle(nullptr, &l, false);
  PrintObject p{};
  p.xResolution = p.yResolution = 72;
  p.alignment = 5;
  p.percentage = 100;
  engine.SetCell({1000, 2000, 1200, 2200});
  p.sizeMode = 1;
  engine.SetCurrentImage(image(100, 50, 72));
  engine.AdjustSizeInCell(&p);
  EXPECT_EQ(engine.GetDrawnWidth(), 100);
  EXPECT_EQ(engine.GetDrawnHeight(), 50);
  EXPECT_EQ(engine.GetDestination().left, 1050);
  EXPECT_EQ(engine.GetDestination().top, 2075);
  p.sizeMode = 3;
  engine.AdjustSizeInCell(&p);
  EXPECT_EQ(engine.GetDrawnWidth(), 400);
  EXPECT_EQ(engine.GetDrawnHeight(), 200);
  EXPECT_EQ(engine.GetSourceOffsetLeft(), 100);
  EXPECT_EQ(engine.GetSourceOffsetTop(), 0);
  EXPECT_EQ(engine.GetDestination().right - engine.GetDestination().left, 200);
  p.sizeMode = 4;
  p.percentage = 50;
  engine.AdjustSizeInCell(&p);
  EXPECT_EQ(engine.GetDrawnWidth(), 100);
  EXPECT_EQ(engine.GetDrawnHeight(), 50);
}

TEST_F(EngineTest, NineAlignments) {
  CarbonPrintUtil engine;
  const PaperStyleObject l = layout(1, 1);
  engine.SetPrintStyle(nullptr, &l, false);
  engine.SetCell({0, 0, 200, 200});
  engine.SetCurrentImage(image(100, 50, 72));
  PrintObject p{};
  p.xResolution = p.yResolution = 72;
  p.sizeMode = 1;
  const std::pair<int, int> at[] = {{0, 0}, {50, 0}, {100, 0}, {0, 75}, {50, 75}, {100, 75}, {0, 150}, {50, 150}, {100, 150}};
  for (int a = 1; a <= 9; ++a) {
    p.alignment = static_cast<std::int16_t>(a);
    engine.AdjustSizeInCell(&p);
    EXPECT_EQ(engine.GetDestination().left, at[a - 1].first) << a;
    EXPECT_EQ(engine.GetDestination().top, at[a - 1].second) << a;
  }
  p.alignment = 10;
  EXPECT_THROW(engine.AdjustSizeInCell(&p), LException);
}

TEST_F(EngineTest, FitPredicates) {
  PaperStyleObject l = layout(2, 2);
  l.topMargin = 10;
  EXPECT_FALSE(CheckGrapToShowTitle(&l));
  l.topMargin = 11;
  EXPECT_TRUE(CheckGrapToShowTitle(&l));
  PaperStyleObject one = layout(1, 1, 50);
  EXPECT_FALSE(CheckGrapToPrintTombo(&one));
  PaperStyleObject two = layout(2, 1, 50, 4.9f);
  EXPECT_FALSE(CheckGrapToPrintTombo(&two));
  two.verticalGap = 5;
  EXPECT_TRUE(CheckGrapToPrintTombo(&two));
  EXPECT_TRUE(CheckGrapToShowString(&two));
  two.verticalGap = 4.9f;
  EXPECT_FALSE(CheckGrapToShowString(&two));
}

TEST_F(EngineTest, SevenPicturesOnTwoByTwo) {
  CarbonPrintUtil engine;
  const PaperStyleObject l = layout(2, 2, 60, 10);
  engine.SetPrintStyle(pageList(7), &l, true);
  EXPECT_EQ(engine.DetermineNumberOfPagesInDoc(), 2);
  EXPECT_TRUE(engine.DoPrint());
  ASSERT_EQ(manager.pages.size(), 2u);
  EXPECT_EQ(manager.pages[0]->of(RecordedCall::kImage).size(), 4u);
  EXPECT_EQ(manager.pages[1]->of(RecordedCall::kImage).size(), 3u);
  EXPECT_EQ(manager.pages[0]->of(RecordedCall::kLine).size(), 32u);  // eight crop marks a cell
  // Cell (0, 1) of page 1: left = int(12 K - 18) + int(70 K) ...
  const auto images = manager.pages[0]->of(RecordedCall::kImage);
  const double K = kPointsPerMM;
  const long left0 = static_cast<long>(12 * K - 18), top0 = static_cast<long>(12 * K - 18);
  const long cell = static_cast<long>(60 * K);
  EXPECT_EQ(images[0].destination.left, left0);  // fit: as wide as the cell
  EXPECT_EQ(images[0].destination.right - images[0].destination.left, cell);
  EXPECT_EQ(images[1].destination.left, static_cast<long>(K * 70 + left0));
  EXPECT_EQ(images[0].destination.top, top0 + (cell - cell / 2 + 1) / 2);
  // Captions sit on the cell's bottom + 12.
  const auto texts = manager.pages[0]->of(RecordedCall::kText);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].b, top0 + cell + 12);
  EXPECT_EQ(texts[0].text, "p0");
}

TEST_F(EngineTest, PageRangesAndTitles) {
  CarbonPrintUtil engine;
  PaperStyleObject l = layout(1, 1, 60);
  l.topMargin = 11;
  engine.SetPrintStyle(pageList(2), &l, false);
  TitleTextFont title{};
  PP_ToStr255("Summer", title.text);
  engine.SetTitleText(&title);
  manager.settings.firstPage = 2;
  manager.settings.lastPage = 3;
  EXPECT_TRUE(engine.DoPrint());
  ASSERT_EQ(manager.pages.size(), 1u);
  const auto texts = manager.pages[0]->of(RecordedCall::kText);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0].text, "Summer");
  EXPECT_EQ(texts[0].a, static_cast<long>((210 * kPointsPerMM - 18) / 2 - 42 / 2));
  EXPECT_EQ(texts[0].b, static_cast<long>(6 + (11 * kPointsPerMM - 9) / 2));
}

TEST_F(EngineTest, ABlockPastThePageAsksFirst) {
  const auto app = std::make_unique<CTessalyApp>();
  // One cell 199 mm wide: 564 page units at 72 dpi.
  PaperStyleObject l = layout(1, 1, 100);
  l.cellWidth = 199;
  struct Case {
    double pageRight;
    const char* answer;
    int documents;
  } cases[] = {{560, "", 1}, {559, "click:900", 1}, {559, "click:901", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pageRight);
    manager.documents = 0;
    manager.format.pageRect.right = c.pageRight;
    if (*c.answer) {
      std::vector<SDialogStep> steps;
      ASSERT_TRUE(UDialogScript::Parse(c.answer, steps));
      UDialogScript::Queue(steps);
    }
    const auto shown = UDialogScript::DialogsShown().size();
    CarbonPrintUtil engine;
    engine.SetPrintStyle(pageList(1), &l, false);
    EXPECT_TRUE(engine.DoPrint());
    EXPECT_EQ(manager.documents, c.documents);
    EXPECT_EQ(UDialogScript::DialogsShown().size() - shown, *c.answer ? 1u : 0u);
  }
}

TEST_F(EngineTest, CancelledPageSetupOrPrintMakesNoDocumentAndFailuresSaySo) {
  const PaperStyleObject l = layout(1, 1, 60);
  suite::ui::AlertScript alerts;
  {
    manager.pageSetupAnswer = kPMCancel;
    CarbonPrintUtil engine;
    engine.SetPrintStyle(pageList(1), &l, false);
    EXPECT_TRUE(engine.DoPrint());
    EXPECT_EQ(manager.documents, 0);
  }
  {
    manager.pageSetupAnswer = noErr;
    manager.printAnswer = kPMCancel;
    CarbonPrintUtil engine;
    engine.SetPrintStyle(pageList(1), &l, false);
    EXPECT_TRUE(engine.DoPrint());
    EXPECT_EQ(manager.documents, 0);
  }
  EXPECT_TRUE(alerts.alerts().empty());
  {
    manager.printAnswer = noErr;
    manager.pageStatus = -1;
    CarbonPrintUtil engine;
    engine.SetPrintStyle(pageList(1), &l, false);
    EXPECT_FALSE(engine.DoPrint());
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].messageKey, "print");
    EXPECT_EQ(alerts.alerts()[0].title, "Could not print.");
  }
  {
    manager.beginStatus = -1;
    CarbonPrintUtil engine;
    engine.SetPrintStyle(pageList(1), &l, false);
    EXPECT_FALSE(engine.DoPrint());
    EXPECT_EQ(alerts.alerts().back().titleKey, "Alert132");
  }
}

TEST_F(EngineTest, AStoredPageSetupIsUsedWithoutTheDialog) {
  const PaperStyleObject l = layout(1, 1, 60);
  CarbonPrintUtil engine;
  engine.SetPrintStyle(pageList(1), &l, false);
  PMPageFormat stored = manager.format;
  stored.paperRect.left = -30;
  engine.SetPageSetup(stored);
  EXPECT_TRUE(engine.DoPrint());
  EXPECT_EQ(manager.pageSetups, 0);
  EXPECT_EQ(manager.documentFormat.paperRect.left, -30);
}

TEST_F(EngineTest, BorderlessOnlyWithBothMarginsZero) {
  // The shipped profile: 210x297 scales into 214 x 301 on 210 x 297 paper.
  struct Case {
    float top, left;
    bool rebuilt;
  } cases[] = {{0, 0, true}, {0, 5, false}, {5, 0, false}};
  for (const Case& c : cases) {
    PaperStyleObject l = layout(1, 1, 100);
    l.topMargin = c.top;
    l.leftMargin = c.left;
    CarbonPrintUtil engine;
    engine.SetPrintStyle(pageList(1), &l, false);
    engine.DoPrint();
    EXPECT_EQ(engine.GetLayout().topMargin == -2.0f, c.rebuilt) << c.top << " " << c.left;
    EXPECT_EQ(manager.documentFormat.hasUnadjustedPaper, c.rebuilt);
  }
  // A square paper is portrait: cells scale by BW across and BH down.
  PaperStyleObject square = layout(1, 1, 100);
  square.paperWidth = square.paperHeight = 100;
  CarbonPrintUtil engine;
  engine.SetPrintStyle(nullptr, &square, false);
  engine.RebuildPaperStyle({0, 0, 110, 104}, {0, 0, 100, 100});
  EXPECT_FLOAT_EQ(engine.GetLayout().cellWidth, 104);
  EXPECT_FLOAT_EQ(engine.GetLayout().cellHeight, 110);
  EXPECT_FLOAT_EQ(engine.GetLayout().topMargin, -5);
  EXPECT_FLOAT_EQ(engine.GetLayout().leftMargin, -2);
}

// Pictures gone since they were laid out are named in one alert, each with
// its reason, and nothing is printed (no empty cells on paper); with them
// back the same job prints.
TEST_F(EngineTest, PicturesGoneSinceTheLayoutAreNamedAndNothingPrints) {
  const PaperStyleObject l = layout(2, 2, 60, 10);
  LArray* list = pageList(4);
  const std::string kept = suite::test::readAll(list_->at(1).fileSpec.path);
  ::unlink(list_->at(1).fileSpec.path);
  suite::files::writeFileAtomically(list_->at(3).fileSpec.path, "no picture at all");
  suite::ui::AlertScript alerts;
  {
    CarbonPrintUtil engine;
    engine.SetPrintStyle(list, &l, true);
    EXPECT_FALSE(engine.DoPrint());
  }
  EXPECT_TRUE(manager.pages.empty());
  ASSERT_EQ(alerts.alerts().size(), 1u);
  const std::string& message = alerts.alerts()[0].message;
  EXPECT_EQ(alerts.alerts()[0].title, "Could not print these pictures.");
  EXPECT_NE(message.find(suite::ui::displayName(list_->at(1).fileSpec.path) + "\u201d: The file no longer exists."),
            std::string::npos)
      << message;
  EXPECT_NE(message.find(suite::ui::displayName(list_->at(3).fileSpec.path) + "\u201d: The picture is damaged"),
            std::string::npos)
      << message;
  suite::files::writeFileAtomically(list_->at(1).fileSpec.path, kept);
  suite::files::writeFileAtomically(list_->at(3).fileSpec.path, kept);
  CarbonPrintUtil again;
  again.SetPrintStyle(list, &l, true);
  EXPECT_TRUE(again.DoPrint());
  ASSERT_EQ(manager.pages.size(), 1u);
  EXPECT_EQ(manager.pages[0]->of(RecordedCall::kImage).size(), 4u);
}

// A framed cell prints at the device's resolution, as a rectangular one does,
// its picture fitted (not stretched to the cell) and white outside the shape.
TEST_F(EngineTest, FrameShapesPrintWhiteOutsideTheShape) {
  constexpr double kDeviceDpi = 300;
  const double k = kDeviceDpi / 72;
  for (std::int16_t shape : {kFrameOval, kFrameRoundRect}) {
    SCOPED_TRACE(shape);
    manager.pages.clear();
    manager.format.deviceResolution = kDeviceDpi;
    PaperStyleObject l = layout(1, 1, 60);
    l.frameShape = shape;
    CarbonPrintUtil engine;
    engine.SetPrintStyle(pageList(1, 0, 120, 60), &l, false);
    EXPECT_TRUE(engine.DoPrint());
    const auto images = manager.pages.at(0)->of(RecordedCall::kImage);
    ASSERT_EQ(images.size(), 1u);
    const auto cell = static_cast<std::int32_t>(static_cast<long>(60 * kPointsPerMM) * k);
    const RecordedCall& shot = images[0];
    EXPECT_EQ(shot.imageWidth, cell);
    EXPECT_EQ(shot.imageHeight, cell);
    constexpr std::uint32_t kWhite = 0xFFFFFF;
    // The corner is outside both shapes; the top of the middle column is
    // inside the shape but above the fitted picture (half the cell high).
    EXPECT_EQ(shot.at(2, 2), kWhite);
    EXPECT_EQ(shot.at(cell / 2, cell / 8), kWhite);
    EXPECT_NE(shot.centrePixel, kWhite);
  }
}

// The page setup opens on the layout's paper (a Letter layout on Letter, a
// landscape one turned), and on the user's own choice for a layout printed
// before; another layout is not given that choice.
TEST_F(EngineTest, PageSetupOpensOnTheLayoutsPaperAndRemembersTheChoice) {
  constexpr double kLetterW = 612, kLetterH = 792, kA4W = 595.3, kA4H = 841.9;
  PaperStyleObject letter = layout(1, 1, 100);
  PP_ToStr255("Letter 1-up", letter.name);
  letter.paperWidth = 215.9f, letter.paperHeight = 279.4f;
  PaperStyleObject wide = layout(1, 1, 100);
  std::swap(wide.paperWidth, wide.paperHeight);
  const auto print = [&](const PaperStyleObject& l) {
    CarbonPrintUtil engine;
    engine.SetPrintStyle(pageList(1), &l, false);
    EXPECT_TRUE(engine.DoPrint());
    return manager.pageSetupOpenedOn.back();
  };
  PMPageFormat opened = print(letter);
  EXPECT_NEAR(opened.paperWidth, kLetterW, 0.5);
  EXPECT_NEAR(opened.paperHeight, kLetterH, 0.5);
  EXPECT_FALSE(opened.landscape);
  EXPECT_NEAR(manager.documentFormat.paperWidth, kLetterW, 0.5);
  opened = print(wide);
  EXPECT_NEAR(opened.paperWidth, kA4W, 0.5);
  EXPECT_NEAR(opened.paperHeight, kA4H, 0.5);
  EXPECT_TRUE(opened.landscape);

  // The user turns the Letter page in the dialog: the next Letter job opens
  // on that, the landscape A4 layout still on its own paper.
  manager.pageSetupChoice = [](PMPageFormat& f) { f.landscape = true; };
  print(letter);
  manager.pageSetupChoice = nullptr;
  opened = print(letter);
  EXPECT_TRUE(opened.landscape);
  EXPECT_NEAR(opened.paperWidth, kLetterW, 0.5);
  opened = print(wide);
  EXPECT_NEAR(opened.paperHeight, kA4H, 0.5);
}

// A damaged borderless profile is an alert naming the file and what is wrong,
// and the page still prints its picture at the layout's own size rather than
// a blank page.
TEST_F(EngineTest, ADamagedBorderlessProfileIsAnAlertNotABlankPage) {
  Str255 name;
  FSSpec profile{};
  ASSERT_TRUE(CommonUtil::GetBordlessPrintingProfrenceFile(name, &profile));
  const struct {
    const char* section;
    const char* says;
  } cases[] = {
      {"[210x297]\rBH=abc\rBW=214\rCH=297\rCW=210\rCRect.top=-6\rCRect.left=-6\rCRect.bottom=848\rCRect.right=601\r",
       "BH is 0"},
      {"[210x297]\rBH=301\rBW=214\rCH=297\rCW=-3\rCRect.top=-6\rCRect.left=-6\rCRect.bottom=848\rCRect.right=601\r",
       "CW is -3"},
      {"[210x297]\rBH=301\rBW=214\rCH=297\rCW=210\rCRect.top=-6\rCRect.left=-6\rCRect.bottom=-848\rCRect.right=601\r",
       "CRect is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    suite::files::writeFileAtomically(profile.path, c.section);
    manager.pages.clear();
    suite::ui::AlertScript alerts;
    PaperStyleObject l = layout(1, 1, 100);
    l.topMargin = l.leftMargin = 0;
    CarbonPrintUtil engine;
    engine.SetPrintStyle(pageList(1), &l, false);
    EXPECT_TRUE(engine.DoPrint());
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_EQ(alerts.alerts()[0].title, "Could not use the borderless settings in \u201cKorvath.ini\u201d.");
    EXPECT_NE(alerts.alerts()[0].message.find(std::string("is damaged: ") + c.says), std::string::npos)
        << alerts.alerts()[0].message;
    ASSERT_EQ(manager.pages.size(), 1u);
    const auto images = manager.pages[0]->of(RecordedCall::kImage);
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].destination.right - images[0].destination.left, static_cast<long>(100 * kPointsPerMM));
  }
}

// The options window's effect prints: sepia toned warm, black and white grey,
// vivid further from grey than the picture; normal as it is.
TEST_F(EngineTest, EffectsPrintAsChosen) {
  const PaperStyleObject l = layout(1, 1, 60);
  std::uint32_t normal = 0;
  for (std::int16_t effect : {kEffectNormal, kEffectSepia, kEffectMono, kEffectVivid}) {
    SCOPED_TRACE(effect);
    manager.pages.clear();
    LArray* list = pageList(1);
    list_->at(0).effect = effect;
    CarbonPrintUtil engine;
    engine.SetPrintStyle(list, &l, false);
    EXPECT_TRUE(engine.DoPrint());
    const auto images = manager.pages.at(0)->of(RecordedCall::kImage);
    ASSERT_EQ(images.size(), 1u);
    // A point of the picture's own colour (left of its white patch).
    const RecordedCall& shot = images[0];
    const std::uint32_t px = shot.at(shot.imageWidth * 2 / 5, shot.imageHeight / 5);
    const int r = int(px >> 16 & 0xFF), g = int(px >> 8 & 0xFF), b = int(px & 0xFF);
    if (effect == kEffectNormal) normal = px;
    const int nr = int(normal >> 16 & 0xFF), ng = int(normal >> 8 & 0xFF), nb = int(normal & 0xFF);
    const auto spread = [](int x, int y, int z) { return std::max({x, y, z}) - std::min({x, y, z}); };
    switch (effect) {
      case kEffectSepia: EXPECT_TRUE(r > g && g > b) << std::hex << px; break;
      case kEffectMono: EXPECT_TRUE(r == g && g == b) << std::hex << px; break;
      case kEffectVivid: EXPECT_GT(spread(r, g, b), spread(nr, ng, nb)) << std::hex << px; break;
      default: EXPECT_GT(spread(r, g, b), 0); break;
    }
  }
}

// A borderless layout on a printer that prints to the edge runs off the paper
// as its profile says, without the warning about a block larger than the
// page; on a printer with margins it fills the printable area, centred.
TEST_F(EngineTest, BorderlessFollowsThePrintersOwnMargins) {
  const struct {
    double margin;  // points, each side
    float wantTop;  // mm
    float wantCellHeight;
  } cases[] = {{0, -2, 301}, {12, static_cast<float>(12 / kPointsPerMM), static_cast<float>(297 - 24 / kPointsPerMM)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.margin);
    // The printer's page: its imageable area inside those margins.
    const double m = c.margin, h = manager.format.paperHeight, w = manager.format.paperWidth;
    manager.format.printerMargins = {m, m, m, m};
    manager.format.paperRect = {-m, -m, h - m, w - m};
    manager.format.pageRect = {0, 0, h - 2 * m, w - 2 * m};
    PaperStyleObject l = layout(1, 1, 100);
    l.topMargin = l.leftMargin = 0;
    l.cellWidth = 210, l.cellHeight = 297;
    suite::ui::AlertScript alerts;
    CarbonPrintUtil engine;
    engine.SetPrintStyle(pageList(1), &l, false);
    EXPECT_TRUE(engine.DoPrint());
    EXPECT_TRUE(alerts.alerts().empty());
    EXPECT_EQ(manager.documents, 1);
    EXPECT_NEAR(engine.GetLayout().topMargin, c.wantTop, 0.01);
    EXPECT_NEAR(engine.GetLayout().cellHeight, c.wantCellHeight, 0.01);
    EXPECT_EQ(manager.documentFormat.hasUnadjustedPaper, c.margin == 0);
    manager.documents = 0;
  }
}

// Each of the options window's turns prints the picture turned that way: a
// quarter left, half round, a quarter right, its corners where the turned
// picture has them.
TEST_F(EngineTest, EachTurnPrintsThePictureTurned) {
  QImage four(60, 40, QImage::Format_RGB32);
  const QRgb corners[4] = {qRgb(220, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 220), qRgb(240, 240, 40)};
  for (int y = 0; y < four.height(); ++y)
    for (int x = 0; x < four.width(); ++x) four.setPixel(x, y, corners[(y < 20 ? 0 : 2) + (x < 30 ? 0 : 1)]);
  const std::string path = sandbox.path("pictures/four.png");
  suite::files::makeFolders(suite::files::parentPath(path));
  ASSERT_TRUE(four.save(QString::fromStdString(path)));
  // Degrees clockwise on the page for each rotation.
  const struct {
    std::int16_t rotation;
    int degrees;
  } turns[] = {{0, 0}, {1, -90}, {2, 180}, {3, 90}};
  for (const auto& t : turns) {
    SCOPED_TRACE(t.rotation);
    manager.pages.clear();
    manager.format.deviceResolution = 72;
    PageList pages;
    PrintObject& entry = pages.add(path, 1, "four");
    entry.rotation = t.rotation;
    entry.showNameFlag = 0;
    const PaperStyleObject l = layout(1, 1);
    CarbonPrintUtil engine;
    engine.SetPrintStyle(pages.array(), &l, false);
    ASSERT_TRUE(engine.DoPrint());
    const auto images = manager.pages.at(0)->of(RecordedCall::kImage);
    ASSERT_EQ(images.size(), 1u);
    const RecordedCall& shot = images[0];
    const QImage want = four.transformed(QTransform().rotate(t.degrees));
    ASSERT_EQ(shot.imageWidth > shot.imageHeight, want.width() > want.height());
    const int w = shot.imageWidth, h = shot.imageHeight, ww = want.width(), wh = want.height();
    const std::pair<QPoint, QPoint> probes[] = {{{2, 2}, {2, 2}},
                                                {{w - 3, 2}, {ww - 3, 2}},
                                                {{2, h - 3}, {2, wh - 3}},
                                                {{w - 3, h - 3}, {ww - 3, wh - 3}}};
    for (const auto& [got, wanted] : probes)
      EXPECT_EQ(shot.at(got.x(), got.y()), want.pixel(wanted) & 0xFFFFFF) << got.x() << "," << got.y();
  }
}
