// The print list's positions and counts, the settings folder and its
// one-time copy of "INI Files", and number texts.
#include "apps/tessaly/core/CPrintObjectArray.h"
#include "apps/tessaly/core/CommonUtil.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "libs/zelcore/QxZel.h"
#include "platform/files/Files.h"
#include "platform/powerplant/UTextUtil.h"
#include "platform/quickdraw/Text.h"
#include "apps/tessaly/core/TessalyUtil.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace {

// The other fields stay zero, so a test built on this object exercises counts alone.
PrintObject withCount(short count) {
  PrintObject p{};
  p.printCount = count;
  return p;
}

class PrintListTest : public TessalyTest {};

}  // namespace

TEST_F(PrintListTest, PositionsAndTheCurrentCopy) {
  CPrintObjectArray list;
  for (short c : {2, 3, 4}) {
    const PrintObject p = withCount(c);
    list.AddPrintObject(&p);
  }
  // Positions start at 1 and adding makes the new item the current one, so three adds leave
  // position 3. The total is 2 + 3 + 4 = 9.
  EXPECT_EQ(list.GetCurrentIndex(), 3);
  EXPECT_EQ(list.GetTotalPrintCount(), 9);
  EXPECT_TRUE(list.ResetTo(3));
  EXPECT_TRUE(list.Current());
  EXPECT_EQ(list.GetPrintCount(), 4);
  // A position outside 0 to the item count is refused and the old position stays, here 3.
  EXPECT_FALSE(list.ResetTo(4));
  EXPECT_FALSE(list.ResetTo(-1));
  EXPECT_EQ(list.GetCurrentIndex(), 3);
  // At the last item Next changes nothing.
  EXPECT_FALSE(list.Next());
  EXPECT_EQ(list.GetCurrentIndex(), 3);
  EXPECT_EQ(list.GetPrintCount(), 4);
  // Position 0 lies before the first item: it can be set, but Current fails there until Next steps
  // to item 1.
  EXPECT_TRUE(list.ResetTo(0));
  EXPECT_FALSE(list.Current());
  EXPECT_TRUE(list.Next());
  EXPECT_EQ(list.GetPrintCount(), 2);
  list.SetPrintCount(7);
  // SetPrintCount changed just the current item, the first, so the total is 7 + 3 + 4 = 14.
  EXPECT_EQ(list.GetTotalPrintCount(), 14);
}

TEST_F(PrintListTest, TheLastPictureCannotBeRemoved) {
  CPrintObjectArray list;
  for (short c : {1, 2}) {
    const PrintObject p = withCount(c);
    list.AddPrintObject(&p);
  }
  list.ResetTo(2);
  list.RemovePrintObject(1);
  ASSERT_EQ(list.GetCount(), 1);
  // Item 2 moved down into place 1 and brought its count along. The position is not adjusted, so
  // it now lies past the single item left.
  EXPECT_EQ(list.ItemAt(1)->printCount, 2);
  EXPECT_EQ(list.GetCurrentIndex(), 2);  // not moved
  list.RemovePrintObject(1);
  EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(PrintListTest, PreviewImagesBelongToTheListWhileReleaseIsOn) {
  QX_ZEL_TAG* kept = nullptr;
  ASSERT_EQ(qxZelCreate(&kept, QX_MODE_RGB, 4, 4, 72, 72, nullptr), 0);
  {
    CPrintObjectArray list;
    // With release off, the list must leave the image alone both when it is replaced and when the
    // list is destroyed at the end of this block.
    list.SetReleaseImage(false);
    list.AddPrintObject(nullptr);
    list.SetPreviewImage(kept, true);
    // Setting the same image again never frees it.
    list.SetPreviewImage(kept, true);
  }
  // Still alive: it can be copied.
  QX_ZEL_TAG* copy = nullptr;
  // Generate has to read the pixels of the first image, so success here shows the list did not
  // free it. Both images then belong to the test.
  EXPECT_EQ(qxZelGenerate(kept, &copy, nullptr), 0);
  qxZelRelease(copy);
  qxZelRelease(kept);
}

TEST_F(PrintListTest, FloatToStringDropsTrailingZeros) {
  const struct {
    double value;
    short decimals;
    // The second number is the most decimals to keep, not a fixed count. Zeros before the decimal
    // point must survive: 10 stays "10" and never becomes "1". 2.25 is exact in binary, a true tie
    // at one decimal, and the expected text is the even digit, "2.2".
    const char* text;
  } cases[] = {{210, 4, "210"}, {12.5, 4, "12.5"}, {0.125, 4, "0.125"}, {10, 4, "10"}, {100.5, 4, "100.5"},
               {3, 0, "3"},     {2.25, 1, "2.2"}};
  for (const auto& c : cases) {
    Str255 out;
    CommonUtil::FloatToString(c.value, out, c.decimals);
    EXPECT_EQ(PP_FromStr255(out), c.text) << c.value;
  }
}

TEST_F(PrintListTest, SettingsFolderAndItsIniFilesAreMadeOnce) {
  const std::string setting = sandbox.path("home/.config/TessalyUB Setting");
  EXPECT_FALSE(suite::files::exists(setting));
  Str255 name;
  FSSpec spec;
  // Asking for the file is what creates the folder and fills it, which is why its absence is
  // checked first.
  CommonUtil::GetProfrenceFile(name, &spec);
  EXPECT_EQ(PP_FromStr255(name), "PAPER.LST");
  EXPECT_EQ(std::string(spec.path), setting + "/INI Files/PAPER.LST");
  EXPECT_TRUE(suite::files::isRegularFile(spec.path));
  EXPECT_TRUE(CommonUtil::GetBordlessPrintingProfrenceFile(name, &spec));
  EXPECT_EQ(PP_FromStr255(name), "Korvath.ini");
  // Copied once: a file the user removed is not brought back.
  ASSERT_EQ(::unlink(spec.path), 0);
  EXPECT_FALSE(CommonUtil::GetBordlessPrintingProfrenceFile(name, &spec));
  Str255 sub;
  PP_ToStr255("Extra", sub);
  FSSpec out;
  // Looking for a folder does not create it. The true passed in the next call does.
  EXPECT_EQ(CommonUtil::FolderIsInPrefFSSpec(out, sub), fnfErr);
  CommonUtil::GetPrefFSSpec(out, sub, true);
  EXPECT_TRUE(suite::files::isDirectory(setting + "/Extra"));
  EXPECT_EQ(CommonUtil::FolderIsInPrefFSSpec(out, sub), noErr);
}

TEST_F(PrintListTest, CaptionFontFollowsTheLanguage) {
  const struct {
    const char* lang;
    const char* family;
  } cases[] = {{"ja_JP.UTF-8", "IPAGothic"}, {"zh_CN.UTF-8", "WenQuanYi Zen Hei"},
               {"zh_TW.UTF-8", "AR PL UKai"}, {"de_DE.UTF-8", "Liberation Sans"}};
  const char* saved = std::getenv("LC_ALL");
  // The text is copied because a later setenv may invalidate the pointer getenv returned. After
  // the loop that pointer serves merely to tell an unset variable from a set one.
  const std::string keep = saved ? saved : "";
  for (const auto& c : cases) {
    ::setenv("LC_ALL", c.lang, 1);
    EXPECT_EQ(qd::fontName(TessalyUtil::ChooseFont()), c.family) << c.lang;
  }
  if (saved) ::setenv("LC_ALL", keep.c_str(), 1);
  else ::unsetenv("LC_ALL");
}
