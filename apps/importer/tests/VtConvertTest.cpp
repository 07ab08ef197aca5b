// The conversion of old annotation records for the viewer: frames, colours,
// points, texts, and the built-in stamp table.
#include "apps/importer/core/ImporterTypes.h"
#include "apps/importer/import/Ds9AnnoInfo.h"
#include "apps/importer/import/VtExport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace importer;

TEST(VtConvert, FramesColoursPointsAndTexts) {
  Ds9AnnoInfo a;
  a.setAnnoFrame({50, 10, 20, 30});  // upside down
  EXPECT_EQ(a.AnnoFrame, (VtRect{10, 20, 20, 30}));
  // A page taller than 16 bits flips right.
  a.setAnnoFrame({40000 - 10, 0, 40000 - 40, 5});
  EXPECT_EQ(a.AnnoFrame.y, 39960);
  a.setAnnoColor({0, 32768, 65535});
  EXPECT_DOUBLE_EQ(a.AnnoColor.green, 32768 / 65535.0);
  EXPECT_EQ(a.AnnoColor.blue, 1.0);

  const std::int16_t points[] = {-3, 7, 100, 200};
  std::uint8_t block[10] = {};
  std::memcpy(block, points, sizeof points);
  a.convertAnnoLineData(block, 1000);  // 10 bytes: 2 points
  ASSERT_EQ(a.AnnoLineData.size(), 2u);
  EXPECT_EQ(a.AnnoLineData[0], (VtPoint{7, 1002}));  // -3 + 0.5 toward zero is -2
  EXPECT_EQ(a.AnnoLineData[1], (VtPoint{200, 900}));

  const std::string utf8 = "日本 é " + std::string(300, 'x');
  a.convertAnnoStrData({reinterpret_cast<const std::uint8_t*>(utf8.data()), utf8.size()});
  EXPECT_EQ(a.AnnoStrData, utf8);  // whole, past 255 bytes
  const std::uint8_t roman[] = {'C', 'a', 'f', 0x8E};  // "Café" in Mac Roman
  a.convertAnnoStrData(roman);
  EXPECT_EQ(a.AnnoStrData, "Caf\xC3\xA9");
  a.convertAnnoStrData({});
  EXPECT_EQ(a.AnnoStrData, "");

  a.AnnoSize = 14;
  a.setTextFont(22);
  EXPECT_EQ(a.TextFont, (VtFont{"Monospace", 14}));
  a.setTextFont(9999);
  EXPECT_EQ(a.TextFont.name, kDefaultFontFamily);
}

TEST(VtConvert, BuiltInStampTable) {
  const std::pair<const char*, int> cases[] = {{"question_2", 57}, {"sample02", 63}, {"sample", 62}, {"StampJ9", 20},
                                               {"StampJ91", 22},   {"x", 42},         {"zzz", 0},     {"StampJ8", 42},
                                               {"", 16}};
  for (auto [name, index] : cases) {
    DsStampInfo s;
    SetStr255(s.stampName, name);
    EXPECT_EQ(convertDsOldStampStyle(s), index) << name;
  }
}
