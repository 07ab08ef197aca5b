// Identification accuracy on a subset of the generated accuracy set, held to
// the thresholds of the whole set: at least 95 % of known pages filed to the
// right form above 60, at most 1 % to a wrong one, no page without a form moved.
#include "apps/dossimo/capture/forms/tests/proof/ProofRun.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned kSeed = 5551212;  // not used while the engine was built
constexpr int kPerLayout = 5;        // 60 known pages
constexpr int kFormless = 6;

TEST(FormAccuracy, SubsetMeetsTheFilingThresholds) {
  formsproof::Database db;
  const formsproof::Outcome o = formsproof::run(db, formpages::proofPages(kSeed, kPerLayout, kFormless, 0));
  ASSERT_EQ(o.known, formpages::kTemplateLayouts * kPerLayout);
  std::printf("known %d: right %d, wrong %d, not filed %d; formless moved %d of %d\n", o.known, o.right, o.wrong,
              o.rejected, o.formlessMoved, o.formless);
  EXPECT_GE(o.right * 100, 95 * o.known);
  EXPECT_LE(o.wrong * 100, 1 * o.known);
  EXPECT_EQ(o.formlessMoved, 0);
}

// Photograph-like pages at both resolutions show no form structure to the
// quick look, so none is laid out in full or moved; every known page of the
// subset does show it (the filing thresholds above hold with the look).
TEST(FormAccuracy, PhotographsShowNoFormStructure) {
  formsproof::Database db;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    for (int dpi : {200, 300}) {
      const formpages::FormPage page = formpages::renderPhotoPage(seed, dpi);
      EXPECT_EQ(HasFormStructure(page.bits.data(), page.rowBytes, page.height, page.dpi, formsproof::kMinLongLines), 0)
          << seed << " at " << dpi;
      EXPECT_EQ(db.classify(page), -1) << seed << " at " << dpi;
    }
  }
  for (const formpages::ProofPage& p : formpages::proofPages(kSeed, 2, 0, 0)) {
    const formpages::FormPage page = formpages::renderFormPage(p.spec);
    EXPECT_EQ(HasFormStructure(page.bits.data(), page.rowBytes, page.height, page.dpi, formsproof::kMinLongLines), 1)
        << p.layout;
  }
}

}  // namespace
