// Shortening names to a width: the three modes step by step, fitting texts,
// and texts whose characters are more than one code point.
#include "libs/texttruncation/DsTextTruncation.h"

#include <gtest/gtest.h>

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Letters 4 units wide, full stops 1: "..." is narrower than one letter, so
// every step of the shortening gives a shorter text.
double measure(std::string_view text) {
  double w = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80) continue;  // inside a code point
    w += c == '.' ? 1 : 4;
  }
  return w;
}

struct Case {
  const char* text;
  double width;
  int mode;
  const char* expected;
};

// "abcdefgh" is 32 wide. Each width admits exactly one candidate.
const Case kCases[] = {
    // Middle: abcd...fgh (31), abc...fgh (27), abc...gh (23), ab...gh (19), ab...h (15), then "...".
    {"abcdefgh", 32, DsTruncateMiddle, "abcdefgh"},
    {"abcdefgh", 31, DsTruncateMiddle, "abcd...fgh"},
    {"abcdefgh", 30, DsTruncateMiddle, "abc...fgh"},
    {"abcdefgh", 26, DsTruncateMiddle, "abc...gh"},
    {"abcdefgh", 22, DsTruncateMiddle, "ab...gh"},
    {"abcdefgh", 18, DsTruncateMiddle, "ab...h"},
    {"abcdefgh", 14, DsTruncateMiddle, "..."},
    {"abcdefgh", 0, DsTruncateMiddle, "..."},
    // Any mode but start and end cuts in the middle.
    {"abcdefgh", 30, 0, "abc...fgh"},
    // Three letters or fewer that do not fit become "..." at once.
    {"abc", 11, DsTruncateMiddle, "..."},
    // End: one more letter lost at each step, down to two letters.
    {"abcdefgh", 31, DsTruncateTail, "abcdefg..."},
    {"abcdefgh", 27, DsTruncateTail, "abcdef..."},
    {"abcdefgh", 11, DsTruncateTail, "ab..."},
    {"abcdefgh", 10, DsTruncateTail, "..."},
    // Start: down to "..." and the last letter.
    {"abcdefgh", 31, DsTruncateHead, "...bcdefgh"},
    {"abcdefgh", 19, DsTruncateHead, "...efgh"},
    {"abcdefgh", 7, DsTruncateHead, "...h"},
    {"abcdefgh", 6, DsTruncateHead, "..."},
    // Empty and fitting texts come back as they are.
    {"", 0, DsTruncateMiddle, ""},
    {"Invoice 2024.pdf", 1000, DsTruncateMiddle, "Invoice 2024.pdf"},
};

TEST(DsTextTruncationTest, StepsOfTheThreeModes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width) + " mode " + std::to_string(c.mode));
    EXPECT_EQ(DsTruncateText(c.text, measure, c.width, c.mode), c.expected);
  }
}

TEST(DsTextTruncationTest, TheCellNamesAndTheQuickLinkRowsShareTheRoutine) {
  EXPECT_EQ(DsTStringByTruncatingStringWithAttributesForWidth("abcdefgh", measure, 30, 5), "abc...fgh");
  EXPECT_EQ(cellStringByTruncatingStringWithAttributesForWidth("abcdefgh", measure, 30, 5), "abc...fgh");
  EXPECT_EQ(stringByTruncatingStringWithAttributesForWidth("abcdefgh", measure, 30, 5), "abc...fgh");
  // A row's text starts 10 in: it has 10 less of the visible width.
  EXPECT_EQ(stringByTruncatingString("abcdefgh", 10, 40, measure, 5), "abc...fgh");
  EXPECT_EQ(stringByTruncatingString("abcdefgh", 10, 42, measure, 5), "abcdefgh");
}

// The user-perceived characters of a text.
std::vector<std::string> clusters(const std::string& text) {
  const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  it->setText(u);
  std::vector<std::string> out;
  int32_t start = it->first();
  for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
    std::string s;
    u.tempSubStringBetween(start, end).toUTF8String(s);
    out.push_back(s);
  }
  return out;
}

TEST(DsTextTruncationTest, AccentsEmojiAndSurrogatePairsAreNeverCutInside) {
  // A decomposed é (e + combining acute), a thumbs-up with a skin tone (two
  // surrogate pairs), a family joined by zero-width joiners, an astral CJK
  // ideograph.
  const std::string e = "e\xCC\x81";
  const std::string thumbs = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";
  const std::string family = "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  const std::string astral = "\xF0\xA0\x80\x8B";
  const std::string text = "ab" + e + thumbs + "c" + family + astral + e + "dz";
  const std::vector<std::string> whole = clusters(text);
  ASSERT_EQ(whole.size(), 10u);
  for (int mode : {DsTruncateHead, DsTruncateTail, DsTruncateMiddle}) {
    for (double width = 0; width <= measure(text); width += 1) {
      const std::string out = DsTruncateText(text, measure, width, mode);
      SCOPED_TRACE("mode " + std::to_string(mode) + " width " + std::to_string(width) + ": " + out);
      // Every character of the result is "." or one of the text's own
      // characters: nothing split, nothing stray.
      for (const std::string& c : clusters(out)) {
        const bool known = c == "." || std::find(whole.begin(), whole.end(), c) != whole.end();
        EXPECT_TRUE(known) << "piece " << c;
      }
      EXPECT_TRUE(out == text || out.find("...") != std::string::npos);
    }
  }
}

// The shortening step by step as it is defined: the gap grows one character
// a step until the text fits or the steps run out.
std::string stepByStep(const std::string& text, double width, int mode) {
  double measured = measure(text);
  if (width >= measured) return text;
  const long length = static_cast<long>(text.size());
  long n = mode == DsTruncateTail ? length - 1 : mode == DsTruncateHead ? 0 : length / 2;
  long k = 1;
  std::string candidate = text;
  while (!(measured <= width)) {
    if (mode != DsTruncateHead && n < 2) return "...";
    candidate = text.substr(0, static_cast<std::size_t>(n)) + "..." +
                (static_cast<std::size_t>(n + k) < text.size() ? text.substr(static_cast<std::size_t>(n + k)) : "");
    measured = measure(candidate);
    ++k;
    if (mode == DsTruncateTail) --n;
    else if (mode != DsTruncateHead && k % 2 == 0) --n;
    if (k + n > length) return "...";
  }
  return candidate;
}

TEST(DsTextTruncationTest, TheFirstFittingStepIsFoundForEveryLengthAndWidth) {
  const std::string letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int mode : {DsTruncateHead, DsTruncateTail, DsTruncateMiddle})
    for (std::size_t length = 0; length <= 40; ++length) {
      const std::string text = letters.substr(0, length);
      for (double width = 0; width <= measure(text) + 1; width += 1)
        ASSERT_EQ(DsTruncateText(text, measure, width, mode), stepByStep(text, width, mode))
            << text << " in " << width << " mode " << mode;
    }
}

TEST(DsTextTruncationTest, ANameOfTenThousandCharactersIsCutInAFewMeasures) {
  const std::string name = "Start" + std::string(9990, 'x') + "Close";
  int measures = 0;
  const DsTextMeasurer counting = [&measures](std::string_view t) {
    ++measures;
    return measure(t);
  };
  const std::string shown = DsTruncateText(name, counting, 200, DsTruncateMiddle);
  EXPECT_EQ(shown, stepByStep(name, 200, DsTruncateMiddle));
  EXPECT_EQ(shown.substr(0, 5), "Start");
  EXPECT_EQ(shown.substr(shown.size() - 5), "Close");
  EXPECT_LE(measure(shown), 200);
  // The whole name, then about two measures per halving of the steps.
  EXPECT_LT(measures, 40);
}

TEST(DsTextTruncationTest, AMeasurerThatNeverFitsEnds) {
  const auto never = [](std::string_view) { return std::numeric_limits<double>::quiet_NaN(); };
  for (int mode : {DsTruncateHead, DsTruncateTail, DsTruncateMiddle})
    EXPECT_EQ(DsTruncateText("abcdefgh", never, 100, mode), "...");
}

}  // namespace
