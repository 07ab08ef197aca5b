// The table layout of generated form pages: what was drawn is what is found,
// upright and turned, at two resolutions.
#include "apps/dossimo/capture/forms/FormDataBase.h"
#include "apps/dossimo/capture/forms/TableLines.h"
#include "tools/formpages/FormPages.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

struct ProofCase {
  int dpi;
  double degrees;
};

std::string caseName(const testing::TestParamInfo<ProofCase>& info) {
  char name[64];
  std::snprintf(name, sizeof name, "dpi%d_%s%d", info.param.dpi, info.param.degrees < 0 ? "minus" : "plus",
                int(std::lround(std::fabs(info.param.degrees) * 10)));
  return name;
}

class FormPagesProof : public testing::TestWithParam<ProofCase> {};

TEST_P(FormPagesProof, FindsWhatWasDrawn) {
  formpages::FormSpec spec;  // A4, a 12 x 5 table, six check boxes, two frames
  spec.dpi = GetParam().dpi;
  spec.rotationDegrees = GetParam().degrees;
  const formpages::FormPage page = formpages::renderFormPage(spec);
  DC_TABLE t{};
  ASSERT_EQ(GetTableInformation(page.bits.data(), page.rowBytes, page.height, page.dpi, &t), 1);
  EXPECT_EQ(t.HorLineCnt, page.horizontalRules);
  EXPECT_EQ(t.VerLineCnt, page.verticalRules);
  EXPECT_EQ(t.ChkBoxCnt, page.checkBoxes);
  EXPECT_EQ(t.FrameCnt, page.frames);
  // The skew comes in tenths of a degree, as a float.
  EXPECT_NEAR(t.SkewAngle, GetParam().degrees, 0.1001);
  // Deskewed ends are level within 2 pixels, beyond what the skew's own
  // tenth-of-a-degree steps leave over the line's length (the angle is
  // truncated toward zero, so -1.5 degrees may come out as -1.4).
  const double residual = std::fabs(t.SkewAngle - GetParam().degrees) * M_PI / 180;
  int worst = 0;
  for (int i = 0; i < t.HorLineCnt; ++i) {
    const DC_LINE& l = t.lpHorLine[i];
    const int off = std::abs(l.dy1 - l.dy2);
    worst = std::max(worst, off);
    EXPECT_LE(off, 2 + std::tan(residual) * (l.dx2 - l.dx1)) << "line " << i;
  }
  std::printf("%d dpi, %+.1f degrees: skew %.1f, %d/%d horizontal, %d/%d vertical, %d boxes, %d frames, "
              "deskewed ends level within %d px\n",
              page.dpi, GetParam().degrees, t.SkewAngle, t.HorLineCnt, page.horizontalRules, t.VerLineCnt,
              page.verticalRules, t.ChkBoxCnt, t.FrameCnt, worst);
  FreeDcTableBuffer(&t);
}

INSTANTIATE_TEST_SUITE_P(Pages, FormPagesProof,
                         testing::Values(ProofCase{300, 0.0}, ProofCase{300, 2.0}, ProofCase{300, -1.5},
                                         ProofCase{200, 0.0}, ProofCase{200, 2.0}, ProofCase{200, -1.5}),
                         caseName);

TEST(FormPagesProofBlank, BlankPageIsAnEmptyTableOfThePageSize) {
  formpages::FormSpec spec;
  spec.rows = spec.columns = spec.checkBoxes = spec.frames = 0;
  spec.labels = spec.filledText = false;
  const formpages::FormPage page = formpages::renderFormPage(spec);
  DC_TABLE t{};
  ASSERT_EQ(GetTableInformation(page.bits.data(), page.rowBytes, page.height, page.dpi, &t), 1);
  EXPECT_EQ(t.bExist, 1);
  EXPECT_EQ(t.HorLineCnt + t.VerLineCnt + t.ChkBoxCnt + t.FrameCnt, 0);
  EXPECT_EQ(t.SkewAngle, 0.0f);
  EXPECT_EQ(t.Width, 8 * page.rowBytes);
  EXPECT_EQ(t.Height, page.height);
  FreeDcTableBuffer(&t);
}

class FormPagesTiff : public suite::test::SandboxTest {};

TEST_F(FormPagesTiff, WritesA1BitTiffWithItsResolution) {
  formpages::FormSpec spec;
  spec.dpi = 200;
  spec.brokenRuling = true;
  spec.saltNoise = 0.001;
  const formpages::FormPage page = formpages::renderFormPage(spec);
  const std::string path = sandbox.path("form.tiff");
  ASSERT_TRUE(formpages::writeTiff(page, path));
  formpages::FormPage back;
  ASSERT_TRUE(formpages::readTiff(path, back));
  EXPECT_EQ(back.dpi, 200);
  EXPECT_EQ(back.width, page.width);
  EXPECT_EQ(back.height, page.height);
  EXPECT_EQ(back.bits, page.bits);
}

}  // namespace
