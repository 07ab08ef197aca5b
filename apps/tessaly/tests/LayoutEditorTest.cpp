// The custom layout editor on a list file of its own, headless: every
// keystroke checked, the preview red and the buttons off while the form is
// not valid, Save, Save As and Delete on PAPER.LST byte for byte.
#include "apps/tessaly/core/CPaperPreview.h"
#include "apps/tessaly/core/CSetPaperDlg.h"
#include "apps/tessaly/core/CTessalyApp.h"
#include "apps/tessaly/core/CommonUtil.h"
#include "apps/tessaly/core/TessalyGlobals.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "platform/files/Files.h"
#include "platform/powerplant/UModalDialogs.h"
#include "platform/powerplant/UTextUtil.h"
#include "platform/ui/Alert.h"

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

using namespace tessaly::test;

namespace {

// The list file as each test finds it, one layout per line, closed by a carriage return. The first
// number is the category: A, B and C are in 1, S is alone in 0. Then come name, paper height and
// width, top and left margin, rows and columns, cell height and width, vertical and horizontal
// gap. A fills its paper exactly: 10 + 2 * 136 + 5 + 10 = 297 high and 10 + 2 * 92.5 + 5 + 10 =
// 210 wide.
constexpr char kList[] =
    "1,A, 297, 210, 10, 10, 2, 2, 136, 92.5, 5, 5, 0, 0, 0\r"
    "1,B, 297, 210, 10, 10, 1, 1, 277, 190, 0, 0, 0, 0, 0\r"
    "1,C, 150, 100, 5, 5, 1, 1, 140, 90, 0, 0, 0, 0, 0\r"
    "0,S, 297, 210, 10, 10, 2, 2, 136, 92.5, 5, 5, 1, 0, 0\r";

// Drives the editor window as a user would, by pane number, and looks at three things that can
// differ: the text in a field, the layout the window holds, and the bytes of the list file. A
// field can show a value that the layout has not taken, and the layout can hold a change that no
// Save has written yet.
class LayoutEditorTest : public TessalyTest {
 protected:
  void SetUp() override {
    TessalyTest::SetUp();
    app = std::make_unique<CTessalyApp>();
    Str255 name;
    // Fills in where the program keeps its list; writing kList to that place makes the editor work
    // on it.
    CommonUtil::GetProfrenceFile(name, &list);
    ASSERT_EQ(suite::files::writeFileAtomically(list.path, std::string(kList)), 0);
  }
  void TearDown() override {
    app.reset();
    TessalyTest::TearDown();
  }
  // Loads the category of the named layout, S from 0 and the rest from 1, and hands the match to a
  // new window. A name that is not stored leaves the window without a layout set.
  CSetPaperDlg* open(const std::string& name, long mode = 0) {
    auto* w = dynamic_cast<CSetPaperDlg*>(LWindow::CreateWindow(CSetPaperDlg::res_ID, app.get()));
    LArray* layouts = nullptr;
    TessalyUtil::GetPaperStyleArray(&layouts, list, name == "S" ? 0 : 1);
    for (LArray::ArrayIndexT i = 1; i <= layouts->GetCount(); ++i)
      if (PP_FromStr255(TessalyUtil::PaperStyleAt(layouts, i)->name) == name) w->SetPaperObject(*TessalyUtil::PaperStyleAt(layouts, i), mode);
    TessalyUtil::FreePaperStyleArray(&layouts);
    return w;
  }
  // The text replaces what the field held, so an empty string empties the field.
  static void type(CSetPaperDlg* w, PaneIDT field, const std::string& text) { w->FindPaneByID(field)->UserTyped(text); }
  static std::string text(CSetPaperDlg* w, PaneIDT field) { return w->FindPaneByID(field)->GetDescriptor(); }
  // The six panes have to switch together. If one were on and five off, both flags would end up
  // false and the expectation would fail.
  static bool buttonsOn(CSetPaperDlg* w) {
    bool all = true, none = true;
    for (PaneIDT id : {10007, 10008, 10009, 10010, 10003, 10004}) {
      all = all && w->FindPaneByID(id)->IsEnabledFlag();
      none = none && !w->FindPaneByID(id)->IsEnabledFlag();
    }
    EXPECT_TRUE(all || none);
    return all;
  }
  // Reads the layout held by the window, not the text in its fields.
  static PaperStyleObject layout(CSetPaperDlg* w) {
    PaperStyleObject l{};
    w->GetPaperObject(&l);
    return l;
  }
  // Queues the steps for the next dialog. Call it before the click that opens the dialog, because
  // the click returns after the dialog has been answered.
  static void answer(const std::string& steps) {
    std::vector<SDialogStep> s;
    ASSERT_TRUE(UDialogScript::Parse(steps, s)) << steps;
    UDialogScript::Queue(s);
  }
  std::string listBytes() const { return suite::test::readAll(list.path); }
  std::unique_ptr<CTessalyApp> app;
  FSSpec list{};
};

}  // namespace

TEST_F(LayoutEditorTest, RowsAndEmptyFieldsTurnTheFormRed) {
  CSetPaperDlg* w = open("A");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(buttonsOn(w));
  EXPECT_EQ(text(w, 10201), "297");
  EXPECT_EQ(text(w, 10209), "92.5");
  type(w, 10205, "0");
  EXPECT_FALSE(w->GetPreview()->IsValid());
  EXPECT_FALSE(buttonsOn(w));
  // These two panes stay usable while the form is not valid.
  EXPECT_TRUE(w->FindPaneByID(10011)->IsEnabledFlag());
  EXPECT_TRUE(w->FindPaneByID(10012)->IsEnabledFlag());
  EXPECT_EQ(layout(w).rows, 2);  // nothing stored meanwhile
  type(w, 10205, "1");
  EXPECT_TRUE(w->GetPreview()->IsValid());
  EXPECT_TRUE(buttonsOn(w));
  EXPECT_EQ(layout(w).rows, 1);
  type(w, 10202, "");  // 0, below 25
  EXPECT_FALSE(w->GetPreview()->IsValid());
  EXPECT_FALSE(buttonsOn(w));
}

TEST_F(LayoutEditorTest, CharactersOtherThanDigitsAndOnePointAreRefused) {
  CSetPaperDlg* w = open("A");
  // One wrong character refuses the whole text: the x before a thousand digits is enough, while
  // the digits without it, typed further down, are accepted as text and merely out of range.
  for (const std::string& bad : std::vector<std::string>{"12.5.1", "-", "1e3", "12a", "\xd9\xa3", "x" + std::string(1000, '7')}) {
    SCOPED_TRACE(bad);
    type(w, 10203, bad);
    EXPECT_EQ(text(w, 10203), "10");  // the stored margin again
    EXPECT_EQ(layout(w).topMargin, 10);
  }
  type(w, 10203, std::string(1000, '7'));  // digits only, far out of range
  EXPECT_FALSE(w->GetPreview()->IsValid());
  EXPECT_EQ(layout(w).topMargin, 10);
}

TEST_F(LayoutEditorTest, GapsAndCellsAreTakenWhileAnotherFieldIsOutOfRange) {
  CSetPaperDlg* w = open("A");
  type(w, 10201, "20");  // paper height below 25: not taken
  EXPECT_EQ(layout(w).paperHeight, 297);
  // A gap goes into the layout at once, even though the paper height keeps the form from being
  // valid.
  type(w, 10207, "7");
  EXPECT_EQ(layout(w).verticalGap, 7);
  type(w, 10203, "12");  // a margin waits for the whole form
  EXPECT_EQ(layout(w).topMargin, 10);
}

TEST_F(LayoutEditorTest, ALayoutOverflowingItsPaperDisablesTheButtons) {
  CSetPaperDlg* w = open("B");
  // Starts from one column of 190 beside a margin of 10, which just fits the new width of 200. The
  // second column, the gap and the changed margin are typed afterwards.
  for (auto [field, value] : std::initializer_list<std::pair<PaneIDT, const char*>>{
           {10202, "200"}, {10206, "2"}, {10209, "100"}, {10208, "10"}, {10204, "5"}})
    type(w, field, value);
  // The layout has taken these values although together they do not fit the paper; it is the
  // buttons that show the problem.
  const PaperStyleObject l = layout(w);
  EXPECT_EQ(l.paperWidth, 200);
  EXPECT_EQ(l.columns, 2);
  EXPECT_EQ(l.cellWidth, 100);
  EXPECT_FALSE(buttonsOn(w));  // 5 + 200 + 10 > 200, each field in range
}

TEST_F(LayoutEditorTest, SaveReplacesTheStoredLineInPlace) {
  CSetPaperDlg* w = open("A", 2);
  type(w, 10207, "6");
  w->FindPaneByID(10007)->Click();
  // The first line is 53 characters without its carriage return. Just the vertical gap changes,
  // from 5 to 6, so the lines after it must stay where they are.
  EXPECT_EQ(listBytes(), std::string(kList).replace(0, 53, "1,A, 297, 210, 10, 10, 2, 2, 136, 92.5, 6, 5, 0, 0, 0"));
  // The only layout of its category is saved too.
  CSetPaperDlg* s = open("S", 2);
  type(s, 10208, "4");
  s->FindPaneByID(10007)->Click();
  EXPECT_NE(listBytes().find("0,S, 297, 210, 10, 10, 2, 2, 136, 92.5, 5, 4, 1, 0, 0\r"), std::string::npos);
  // A layout not stored: alert 502, then appended.
  suite::ui::AlertScript alerts;
  // A still has the vertical gap of 6 from above, so 10 + 2 * 136 + 6 = 288 fits into 290 and Save
  // As can be clicked.
  w->FindPaneByID(10201)->UserTyped("290");
  answer("type:3=New one,click:900");
  w->FindPaneByID(10008)->Click();  // Save As "New one"
  const std::string after = listBytes();
  EXPECT_NE(after.find("1,New one, 290, 210"), std::string::npos);
  EXPECT_TRUE(alerts.alerts().empty());
}

TEST_F(LayoutEditorTest, SaveAsNamesAndDuplicates) {
  suite::ui::AlertScript alerts;
  CSetPaperDlg* w = open("A", 2);
  // A name of 70 characters is cut to 63, in the layout as well as in the line appended to the
  // list.
  answer("type:3=" + std::string(70, 'n') + ",click:900");
  w->FindPaneByID(10008)->Click();
  EXPECT_EQ(PP_FromStr255(layout(w).name), std::string(63, 'n'));
  EXPECT_EQ(listBytes(), std::string(kList) + "1," + std::string(63, 'n') + ", 297, 210, 10, 10, 2, 2, 136, 92.5, 5, 5, 0, 0, 0\r");
  answer("type:3=b,click:900");  // B is stored already (case does not count)
  w->FindPaneByID(10008)->Click();
  ASSERT_EQ(alerts.alerts().size(), 1u);
  EXPECT_EQ(alerts.alerts()[0].titleKey, "Alert501");
  // The window has taken the typed name even though the alert came up.
  EXPECT_EQ(PP_FromStr255(layout(w).name), "b");
  // A comma or a line end would break the line: refused, nothing stored.
  const std::string before = listBytes();
  for (const std::string bad : {"x,y", "x\ry"}) {
    // The steps are built by hand because answer() takes them as text separated by commas, where
    // "x,y" would be split in two.
    SDialogStep typed;
    typed.kind = SDialogStep::Kind::type;
    typed.pane = 3;
    typed.text = bad;
    SDialogStep ok;
    ok.kind = SDialogStep::Kind::click;
    ok.pane = 900;
    UDialogScript::Queue({typed, ok});
    w->FindPaneByID(10008)->Click();
    // The script keeps earlier alerts, so the newest is at the back.
    EXPECT_EQ(alerts.alerts().back().titleKey, "Alert503");
    EXPECT_EQ(listBytes(), before);
  }
}

TEST_F(LayoutEditorTest, DeleteShowsTheNextLayoutInPortrait) {
  CSetPaperDlg* w = open("A", 1);
  answer("click:900");
  w->FindPaneByID(10009)->Click();
  EXPECT_EQ(PP_FromStr255(layout(w).name), "B");
  EXPECT_GT(layout(w).paperHeight, layout(w).paperWidth);
  EXPECT_EQ(w->FindPaneByID(10003)->GetValue(), 1);
  // Position 54 is the start of B's line: 53 characters of A and its carriage return.
  EXPECT_EQ(listBytes(), std::string(kList).substr(54));
  // The last of the category: the first is shown next.
  CSetPaperDlg* c = open("C");
  answer("click:900");
  // The line after C belongs to S, but that is another category, so the window goes back to B.
  c->FindPaneByID(10009)->Click();
  EXPECT_EQ(PP_FromStr255(layout(c).name), "B");
  EXPECT_EQ(listBytes(), "1,B, 297, 210, 10, 10, 1, 1, 277, 190, 0, 0, 0, 0, 0\r0,S, 297, 210, 10, 10, 2, 2, 136, 92.5, 5, 5, 1, 0, 0\r");
  // The only one left in its category stays; so does a "no".
  answer("click:900");
  // The window shows B now, the last layout of category 1, so even a confirmed Delete must leave
  // the list as it is.
  c->FindPaneByID(10009)->Click();
  CSetPaperDlg* s = open("S");
  answer("click:901");
  s->FindPaneByID(10009)->Click();
  EXPECT_EQ(listBytes(), "1,B, 297, 210, 10, 10, 1, 1, 277, 190, 0, 0, 0, 0, 0\r0,S, 297, 210, 10, 10, 2, 2, 136, 92.5, 5, 5, 1, 0, 0\r");
}

TEST_F(LayoutEditorTest, AListThatCannotBeWrittenIsAnAlertAndStaysAsItWas) {
  CSetPaperDlg* w = open("A");
  type(w, 10207, "6");
  // The settings folder cannot take a new file for an ordinary user.
  const std::string folder = suite::files::parentPath(list.path);
  // Root may write in spite of the permission bits, so this part has to run as an ordinary user.
  // The outcome comes back as one bool: exactly one alert, the right title, and the list
  // unchanged.
  const bool refused = sandbox.asOrdinaryUser([&] {
    ::chmod(folder.c_str(), 0555);
    suite::ui::AlertScript alerts;
    w->FindPaneByID(10007)->Click();
    ::chmod(folder.c_str(), 0755);
    return alerts.alerts().size() == 1 && alerts.alerts()[0].titleKey == "Alert504" && listBytes() == kList;
  });
  EXPECT_TRUE(refused);
}

// kill -9 at any moment of a Save leaves the old list or the new one, never
// one without the layout.
TEST_F(LayoutEditorTest, AStoppedSaveLeavesAWholeList) {
  // Five rounds wait 30, 50, 70, 90 and 110 ms, so that the kill meets the child at different
  // moments. The list is not reset in between; a round may start from either of the two accepted
  // states.
  for (int round = 0; round < 5; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child saves in an endless loop and does not return into the test; it ends by the signal.
    // The gap alternates between 6 and 5, so each Save has a change to write.
    if (child == 0) {
      CSetPaperDlg* w = open("A");
      for (int i = 0;; ++i) {
        type(w, 10207, i % 2 ? "5" : "6");
        w->FindPaneByID(10007)->Click();
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30 + 20 * round));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // Read after waitpid, when the child is gone and can no longer change the file.
    const std::string now = listBytes();
    const std::string changed = std::string(kList).replace(0, 53, "1,A, 297, 210, 10, 10, 2, 2, 136, 92.5, 6, 5, 0, 0, 0");
    EXPECT_TRUE(now == kList || now == changed) << round;
  }
}
