// A line's heights follow the letters read on it, but a broken or merged
// letter far from what the line's letters measured moves them no more.
#include "libs/glyphon/latin/driver/LineHeights.h"
#include "libs/glyphon/latin/fre/Fre.h"

#include <gtest/gtest.h>

namespace {

// A line of 10-pt type at 300 dpi: x-height 18, tall letters 28, baseline 30
// rows below the line's top.
constexpr int16_t kX = 18, kTall = 28, kBase = 30, kLineTop = 100;

// Large type: x-height 43 and the tall height the type proportions give it.
constexpr int16_t kLargeX = 43, kLargeBase = 70;

// The characters of a line of this many (their boxes do not matter here).
constexpr int kLongLine = 40, kWordAmongOtherScript = 5;
OCN_CHAR* charsOfLine(int count)
{
    static OCN_CHAR chars[kLongLine];
    for (int i = 0; i < kLongLine; ++i)
        chars[i].next = i + 1 < count ? &chars[i + 1] : nullptr;
    return count > 0 ? chars : nullptr;
}

OCN_LINE lineOfType(int16_t x = kX, int16_t tall = kTall, int16_t base = kBase, int characters = kLongLine)
{
    OCN_LINE line{};
    line.char_list = charsOfLine(characters);
    line.deskew_box = OCN_RECT{0, kLineTop, 2000, static_cast<int16_t>(kLineTop + base + tall / 2)};
    line.box = line.deskew_box;
    line.x_height = x;
    line.cap_height = tall;
    line.baseline = base;
    return line;
}

// A character read as code whose ink stands from top to bottom rows below
// the line's top.
OCN_CHAR letter(uint16_t code, int top, int bottom)
{
    OCN_CHAR c{};
    c.codes[0] = code;
    c.deskew_box = OCN_RECT{10, static_cast<int16_t>(kLineTop + top), 25, static_cast<int16_t>(kLineTop + bottom)};
    c.box = c.deskew_box;
    c.char_type = 2;
    return c;
}

TEST(LineHeights, BrokenOrMergedLettersLeaveTheLinesHeights)
{
    const int16_t largeTall = static_cast<int16_t>(FRE_get_tall_height(kLargeX));
    struct Case {
        const char* name;
        OCN_LINE line;
        uint16_t code;
        int top, bottom;
        int16_t x, tall; // the line's heights after the letter
    };
    const Case cases[] = {
        // the lower half of a broken n: as short as a comma
        {"broken n", lineOfType(), 'n', 21, kBase - 1, kX, kTall},
        // two touching letters read as one h, far taller than the line's
        {"merged h", lineOfType(), 'h', -10, kBase - 1, kX, kTall},
        // a tall letter two pixels taller, whose x-height by the type
        // proportions is far from the line's: the line keeps its own
        {"h two pixels taller", lineOfType(), 'h', kBase - kTall - 2, kBase - 1, kX, kTall},
        // large type: an n two pixels taller than measured is followed
        {"large n two pixels taller", lineOfType(kLargeX, largeTall, kLargeBase), 'n', kLargeBase - kLargeX - 2,
         kLargeBase - 1, kLargeX + 2, static_cast<int16_t>(FRE_get_tall_height(kLargeX + 2))},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        OCN_LINE line = k.line;
        OCN_CHAR c = letter(k.code, k.top, k.bottom);
        int a = 0, b = 0;
        ocn::adjustLineHeights(&line, &c, &a, &b, ocn::measuredHeights(&line));
        EXPECT_EQ(line.x_height, k.x);
        EXPECT_EQ(line.cap_height, k.tall);
    }
}

// The measure holds along the line: one broken letter among whole ones
// leaves the next letters classed by the line's own heights.
TEST(LineHeights, OneBrokenLetterAmongWholeOnes)
{
    OCN_LINE line = lineOfType();
    const ocn::MeasuredHeights measured = ocn::measuredHeights(&line);
    int a = 0, b = 0;
    for (const OCN_CHAR& c : {letter('n', kBase - kX, kBase - 1), letter('m', 21, kBase - 1),
                              letter('o', kBase - kX, kBase - 1), letter('h', kBase - kTall, kBase - 1)}) {
        OCN_CHAR copy = c;
        ocn::adjustLineHeights(&line, &copy, &a, &b, measured);
        EXPECT_EQ(line.x_height, kX);
        EXPECT_EQ(line.cap_height, kTall);
        EXPECT_EQ(line.baseline, kBase);
    }
}

// A few Latin characters among another script's are measured by a height
// they do not share: their line follows its letters as they come.
TEST(LineHeights, AShortLineFollowsItsLetters)
{
    OCN_LINE line = lineOfType(kX, kTall, kBase, kWordAmongOtherScript);
    OCN_CHAR c = letter('n', 21, kBase - 1);
    int a = 0, b = 0;
    ocn::adjustLineHeights(&line, &c, &a, &b, ocn::measuredHeights(&line));
    EXPECT_EQ(line.x_height, kBase - 21);
}

// A line measured without heights takes them from its letters as they come.
TEST(LineHeights, UnmeasuredLineFollowsItsLetters)
{
    OCN_LINE line = lineOfType();
    line.x_height = line.cap_height = 0;
    OCN_CHAR c = letter('n', 21, kBase - 1);
    int a = 0, b = 0;
    ocn::adjustLineHeights(&line, &c, &a, &b, ocn::measuredHeights(&line));
    EXPECT_EQ(line.x_height, kBase - 21);
}

} // namespace
