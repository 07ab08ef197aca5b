#include "libs/qxexport/Fonts.h"
#include "libs/qxexport/Measure.h"
#include "libs/qxexport/qxExport.h"
#include "libs/qxexport/tests/Builders.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace qxexport;
using namespace qxexport::test;

namespace {

// The four results of a measurement.
std::array<int32_t, 4> measure(EM_Char* first, uint32_t dir) {
  std::array<int32_t, 4> r{};
  EM_CalculateCharListSize(first, dir, &r[0], &r[1], &r[2], &r[3]);
  return r;
}

class Measure : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fonts::isInstalled("DejaVu Sans")) GTEST_SKIP() << "DejaVu Sans is not installed";
  }
  // A phrase in DejaVu Sans at `size` pixels.
  EM_Phrase* run(std::initializer_list<uint32_t> codes, uint32_t size = 72, uint32_t style = 0,
                 int32_t charSet = 0) {
    EM_Phrase* p = makePhrase(codes, charSet);
    for (EM_Char* c = p->FirstChar; c; c = c->Next) {
      setName(c->FontName, "DejaVu Sans");
      c->FontSize = size;
      c->FontStyle = style;
    }
    keep_.emplace_back(p);
    return p;
  }

 private:
  struct PhraseDeleter {
    void operator()(EM_Phrase* p) const { EM_DeletePhrase(p); }
  };
  std::vector<std::unique_ptr<EM_Phrase, PhraseDeleter>> keep_;
};

}  // namespace

TEST_F(Measure, NothingToMeasureLeavesMinusOne) {
  EXPECT_EQ(measure(nullptr, 0), (std::array<int32_t, 4>{-1, -1, -1, -1}));
}

TEST_F(Measure, ABlankHasNoInk) {
  const auto r = measure(run({' '})->FirstChar, 0);
  EXPECT_EQ(r[1] - r[0], -2);
  EXPECT_EQ(r[3] - r[2], -2);
}

TEST_F(Measure, InkBoxOfARun) {
  const auto r = measure(run({'H'})->FirstChar, 0);
  const int32_t h = r[1] - r[0], w = r[3] - r[2];
  // A capital at 72 pixels is about 52 high and 40 wide in DejaVu Sans.
  EXPECT_GT(h, 45);
  EXPECT_LT(h, 60);
  EXPECT_GT(w, 30);
  EXPECT_LT(w, 50);
  // The pen starts at x = 10: the ink starts just right of it.
  EXPECT_GE(r[2], 10);
  EXPECT_LT(r[2], 20);

  // Longer runs are wider, not taller.
  const auto r3 = measure(run({'H', 'H', 'H'})->FirstChar, 0);
  EXPECT_EQ(r3[1] - r3[0], h);
  EXPECT_GT(r3[3] - r3[2], 2 * w);
}

TEST_F(Measure, VerticalDirectionsSwapThePairs) {
  EM_Phrase* p = run({'H', 'i'});
  const auto across = measure(p->FirstChar, 0);
  for (uint32_t dir : {1u, 3u, 4u}) {
    const auto r = measure(p->FirstChar, dir);
    EXPECT_EQ(r[0], across[2]) << dir;
    EXPECT_EQ(r[1], across[3]);
    EXPECT_EQ(r[2], across[0]);
    EXPECT_EQ(r[3], across[1]);
  }
  EXPECT_EQ(measure(p->FirstChar, 2), across);
}

TEST_F(Measure, StyleBitsChangeTheInk) {
  const auto plain = measure(run({'H', 'H'})->FirstChar, 0);
  const auto bold = measure(run({'H', 'H'}, 72, 1)->FirstChar, 0);
  const auto underline = measure(run({'H', 'H'}, 72, 4)->FirstChar, 0);
  EXPECT_GT(bold[3] - bold[2], plain[3] - plain[2]);
  EXPECT_GT(underline[1], plain[1]);  // the line lies below the baseline
}

TEST_F(Measure, CodesAreReadInTheirCharacterSet) {
  // 0xC9 in Windows-1252 and U+00C9 as a Unicode value are the same letter.
  const auto native = measure(run({0xC9}, 72, 0, 0)->FirstChar, 0);
  const auto unicode = measure(run({0xC9}, 72, 0, 1252)->FirstChar, 0);
  const auto utf8 = measure(run({0xC389}, 72, 0, 255)->FirstChar, 0);
  EXPECT_EQ(native, unicode);
  EXPECT_EQ(native, utf8);
  EXPECT_GT(native[1] - native[0], 50);  // taller than a capital: it has an accent
}

TEST_F(Measure, AnOversizedFontMeasuresNothing) {
  const auto r = measure(run({'H'}, 60000)->FirstChar, 0);
  EXPECT_EQ(r[1] - r[0], -2);
}

TEST_F(Measure, FontSizeFromTheGlyph) {
  // 't' of DejaVu Sans drawn at 72 is 48 pixels high: in a 24-pixel box it is
  // a 36-pixel font.
  EM_Char* t = run({'t'})->FirstChar;
  const auto r = measure(t, 0);
  ASSERT_EQ(r[1] - r[0], 48);
  t->Height = 24;
  t->FontSize = 12;
  EXPECT_EQ(EM_CharSizeToFontSize(t), 36u);
  EXPECT_EQ(t->FontSize, 12u);  // measured on a copy

  // A flat glyph is sized by its width; a small one not at all.
  EM_Char* underscore = run({'_'})->FirstChar;
  const auto u = measure(underscore, 0);
  ASSERT_LE((u[1] - u[0]) * 72, 2447);
  ASSERT_GT((u[3] - u[2]) * 72, 2447);
  underscore->Width = static_cast<uint32_t>(u[3] - u[2]);
  EXPECT_EQ(EM_CharSizeToFontSize(underscore), 72u);

  EXPECT_EQ(EM_CharSizeToFontSize(run({'.'})->FirstChar), 0u);
  EXPECT_EQ(EM_CharSizeToFontSize(run({' '})->FirstChar), 0u);
  EXPECT_EQ(EM_CharSizeToFontSize(nullptr), 0u);

  // Nothing drawn: the box height stands.
  EM_Char* empty = run({0})->FirstChar;
  empty->Height = 17;
  EXPECT_EQ(EM_CharSizeToFontSize(empty), 17u);
}

TEST(MeasureText, EachCharacterIsReadInItsOwnSet) {
  EM_Phrase* p = EM_NewPhrase();
  addChar(p, 'A', 0);
  addChar(p, 0x82A0, 128);   // Shift-JIS
  addChar(p, 0xB0A1, 129);   // Korean
  addChar(p, 10, 0);         // a line break is drawn as a blank
  addChar(p, 0xE282AC, 255); // packed UTF-8
  addChar(p, 0x1F600, 932);  // a Unicode value
  addChar(p, 0, 0);          // an empty position draws nothing
  addChar(p, 0x80, 0);       // Windows-1252
  char buf[64 + 4];
  const int32_t n = EM_CharListToString(p->FirstChar, buf, 64, nullptr, nullptr);
  EXPECT_EQ(runText(p->FirstChar, std::string(buf, static_cast<size_t>(n - 1))),
            U"A\u3042\uAC00 \u20AC\U0001F600\u20AC");
  EM_DeletePhrase(p);
}
