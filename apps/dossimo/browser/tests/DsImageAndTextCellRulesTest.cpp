// The left panel's icon-and-name cells: image, text and editor places, the
// filter row's fixed width and shifts, and the quick links' middle shortening.
#include "apps/dossimo/browser/DsImageAndTextCellRules.h"
#include "libs/texttruncation/DsTextTruncation.h"

#include <gtest/gtest.h>

namespace {

void expectRect(const DsRect& got, const DsRect& want) {
  EXPECT_DOUBLE_EQ(got.x, want.x);
  EXPECT_DOUBLE_EQ(got.y, want.y);
  EXPECT_DOUBLE_EQ(got.width, want.width);
  EXPECT_DOUBLE_EQ(got.height, want.height);
}

TEST(DsImageAndTextCellRulesTest, FramesTable) {
  const DsRect cell{20, 40, 180, 19};
  const struct {
    std::optional<DsSize> image;
    std::optional<DsRect> imageRect;
    DsRect text;
    DsRect edit;
  } cases[] = {
      {DsSize{16, 16}, DsRect{23, 42, 16, 16}, DsRect{42, 40, 155, 19}, DsRect{39, 40, 161, 19}},
      {DsSize{16, 12}, DsRect{23, 44, 16, 12}, DsRect{42, 40, 155, 19}, DsRect{39, 40, 161, 19}},
      {std::nullopt, std::nullopt, DsRect{23, 40, 174, 19}, DsRect{20, 40, 180, 19}},
  };
  for (const auto& c : cases) {
    const auto f = DsImageAndTextCellFrames(cell, c.image);
    ASSERT_EQ(f.image.has_value(), c.imageRect.has_value());
    if (f.image) expectRect(*f.image, *c.imageRect);
    expectRect(f.text, c.text);
    expectRect(DsImageAndTextCellEditFrame(cell, c.image), c.edit);
  }
  // A cell narrower than its image never gets a negative text width.
  EXPECT_EQ(DsImageAndTextCellFrames(DsRect{0, 0, 10, 19}, DsSize{16, 16}).text.width, 0);
}

// A cell of the width asked for a text draws that text whole, with or
// without an image: a tree column sized to its rows cuts no name.
TEST(DsImageAndTextCellRulesTest, TheWidthAskedForATextHoldsItWhole) {
  for (const std::optional<DsSize> image : {std::optional<DsSize>{DsSize{16, 16}}, std::optional<DsSize>{}})
    for (const double text : {0.0, 57.5, 240.0}) {
      const double width = DsImageAndTextCellWidth(text, image);
      EXPECT_DOUBLE_EQ(DsImageAndTextCellFrames(DsRect{20, 0, width, 19}, image).text.width, text);
    }
  EXPECT_DOUBLE_EQ(DsImageAndTextCellWidth(-5, std::nullopt), 2 * Ds_CELL_TEXT_INSET);
}

TEST(DsImageAndTextCellRulesTest, FilterRowIsTwoHundredWideAndShiftedLeft) {
  const DsRect cell{16, 0, 90, 18};
  auto f = DsFilterImageAndTextCellFrames(cell, DsSize{14, 14});
  ASSERT_TRUE(f.image);
  expectRect(*f.image, DsRect{6, 2, 14, 14});
  expectRect(f.text, DsRect{16 + 17 - 12, 0, 200 - 17, 18});
  // Without an image the text takes the whole row, still shifted.
  f = DsFilterImageAndTextCellFrames(cell, std::nullopt);
  EXPECT_FALSE(f.image);
  expectRect(f.text, DsRect{4, 0, 200, 18});
}

TEST(DsImageAndTextCellRulesTest, QuickLinksLoseTheirMiddle) {
  // Every character 10 wide; the text starts at x 20 in a list 120 wide.
  const DsTextMeasurer measure = [](std::string_view t) { return 10.0 * t.size(); };
  const struct {
    const char* name;
    double visible;
    const char* shown;
  } cases[] = {
      {"Scans", 120, "Scans"},                // fits: unchanged
      {"Documents2009", 120, "Doc...2009"},   // loses its middle
      {"abcdefghij", 70, "..."},              // at most one character would remain
      {"abcdefghij", 20, "..."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(stringByTruncatingString(c.name, 20, c.visible, measure, DsTruncateMiddle), c.shown) << c.name;
}

}  // namespace
