// The class library without a back end: lists, messages, commands, windows
// from layouts and the controls' behaviour.
#include "platform/events/Log.h"
#include "platform/powerplant/LApplication.h"
#include "platform/powerplant/LArray.h"
#include "platform/powerplant/LException.h"
#include "platform/powerplant/LFile.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/ULayout.h"
#include "platform/powerplant/UTextUtil.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps messages in order of arrival. One recorder may listen to several controls, which lets a
// test check the order across them.
class Recorder : public LListener {
 public:
  void ListenToMessage(MessageT message, void* param) override {
    messages.push_back(message);
    // The parameter is read as an SScrollMessage for this message alone. It is copied, so the test
    // can look at it after the broadcast has returned.
    if (message == msg_ScrollAction) scroll = *static_cast<SScrollMessage*>(param);
  }
  std::vector<MessageT> messages;
  SScrollMessage scroll;
};

class PPLayoutTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    URegistrar::Reset();
    // Layout lines name their classes by tag, so the standard classes must be registered before a
    // window is created from a layout.
    RegisterStandardClasses();
    ULayout::SetLayoutFolder(sandbox.path("Views"));
  }
  void TearDown() override {
    LWindow::DeleteAllWindows();
    ULayout::SetLayoutFolder("");
    URegistrar::Reset();
  }
  void layout(int id, const std::string& text) { sandbox.write("Views/" + std::to_string(id) + ".layout", text); }
};

// After the tag come pane ID, left, top, width and height, then named options. The button lies in
// view 1000 through super=1000, and the two radio buttons share group 1 with the first one on.
constexpr const char* kLayout =
    "# a window with a view holding a button\n"
    "wind 0 40 40 300 200 text=Title\n"
    "view 1000 10 10 200 100\n"
    "push 1003 5 5 80 20 msg=900 super=1000 text=OK\n"
    "etxt 1200 10 150 40 20 msg=104 limit=4\n"
    "sbar 105 280 0 16 200 msg=105 min=0 max=3\n"
    "rdbt 10232 10 120 100 16 msg=10232 group=1 value=1\n"
    "rdbt 10233 120 120 100 16 msg=10233 group=1\n";

}  // namespace

TEST(PPArrayTest, PositionsCountFromOneAndRefuseZeroAndPastTheEnd) {
  LArray list(sizeof(int));
  for (int v : {10, 20, 30}) list.AddItem(&v);
  ASSERT_EQ(list.GetCount(), 3u);
  // The -1 set here and again below shows that a refused fetch leaves the caller's buffer
  // untouched.
  int out = -1;
  EXPECT_TRUE(list.FetchItemAt(1, &out));
  EXPECT_EQ(out, 10);
  EXPECT_TRUE(list.FetchItemAt(3, &out));
  EXPECT_EQ(out, 30);
  out = -1;
  EXPECT_FALSE(list.FetchItemAt(0, &out));
  EXPECT_FALSE(list.FetchItemAt(4, &out));
  EXPECT_EQ(out, -1);
  const int v = 99;
  EXPECT_FALSE(list.SetItemAt(0, &v));
  EXPECT_FALSE(list.SetItemAt(4, &v));
  // The count comes first, then the position: one item at 4 and one at 0 are both out of range and
  // remove nothing. Removing one item at 2 later takes out 20, which moves 30 down to position 2.
  list.RemoveItemsAt(1, 4);
  list.RemoveItemsAt(1, 0);
  EXPECT_EQ(list.GetCount(), 3u);
  list.RemoveItemsAt(1, 2);
  ASSERT_EQ(list.GetCount(), 2u);
  list.FetchItemAt(2, &out);
  EXPECT_EQ(out, 30);
  EXPECT_EQ(list.InsertItemsAt(1, 0, &v), LArray::index_Bad);
  EXPECT_EQ(list.InsertItemsAt(1, 1, &v), 1u);
  EXPECT_EQ(list.FetchIndexOf(&v), 1u);
  EXPECT_THROW(LArray(0), LException);
}

TEST(PPBroadcasterTest, ListenersHearInOrderAndLeaveWhenDeleted) {
  LBroadcaster b;
  Recorder a;
  auto gone = std::make_unique<Recorder>();
  b.AddListener(&a);
  b.AddListener(gone.get());
  // The second registration is ignored; otherwise a would hear 103 and 104 twice.
  b.AddListener(&a);  // once only
  b.BroadcastMessage(103);
  // A listener takes itself off the broadcaster when it is destroyed. Without that, the next
  // broadcast would call a deleted object.
  gone.reset();
  b.BroadcastMessage(104);
  EXPECT_EQ(a.messages, (std::vector<MessageT>{103, 104}));
}

TEST_F(PPLayoutTest, WindowFromLayoutFindsItsPanes) {
  layout(128, kLayout);
  LWindow* w = LWindow::CreateWindow(128, nullptr);
  ASSERT_NE(w, nullptr);
  // A window made from this layout stays hidden until Show is called.
  EXPECT_FALSE(w->IsVisibleFlag());
  LPane* button = w->FindPaneByID(1003);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetKind(), LPane::Kind::pushButton);
  EXPECT_EQ(button->GetSuperView()->GetPaneID(), 1000);
  EXPECT_EQ(button->GetFrame(), (SPaneFrame{5, 5, 80, 20}));
  // An unknown ID gives null and does not throw; ThrowIfNil_ is what turns it into an LException
  // with err_NilPointer.
  EXPECT_EQ(w->FindPaneByID(4711), nullptr);
  EXPECT_THROW(ThrowIfNil_(w->FindPaneByID(4711)), LException);
  try {
    ThrowIfNil_(w->FindPaneByID(4711));
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), err_NilPointer);
  }
  EXPECT_EQ(LWindow::GetWindowList().size(), 1u);
}

TEST_F(PPLayoutTest, MissingOrDamagedLayoutRaisesNilPAndNamesTheView) {
  std::vector<std::string> lines;
  // The sink writes into the local vector, so the old sink has to be put back before this test
  // returns.
  auto old = suite::events::setLogSink([&](std::string_view l) { lines.emplace_back(l); });
  layout(140, "wind 0 0 0 100 100\npush 1 0 0 10\n");                // too few fields
  layout(141, "wind 0 0 0 100 100\nzzzz 1 0 0 10 10\n");             // unknown class
  layout(142, "push 1 0 0 10 10\n");                                 // not a window
  layout(143, "wind 0 0 0 100 100\npush 1 0 0 10 10 super=77\n");    // no such view
  layout(144, "wind 0 0 0 100 100\npush 1 0 0 10 10 msg=9x\n");      // bad number
  // No file exists for 139, so a missing layout is checked along with the damaged ones. Each must
  // give the same error code and exactly one log line with its view number.
  for (int id : {139, 140, 141, 142, 143, 144}) {
    lines.clear();
    try {
      LWindow::CreateWindow(static_cast<ResIDT>(id), nullptr);
      ADD_FAILURE() << id;
    } catch (const LException& e) {
      EXPECT_EQ(e.GetErrorCode(), err_NilPointer) << id;
    }
    ASSERT_EQ(lines.size(), 1u) << id;
    EXPECT_NE(lines[0].find("view " + std::to_string(id)), std::string::npos) << lines[0];
  }
  suite::events::setLogSink(old);
  // A layout that fails halfway, such as 143 with its good window line, must not leave a window in
  // the list.
  EXPECT_TRUE(LWindow::GetWindowList().empty());
}

TEST_F(PPLayoutTest, CloseCommandClosesAndQuitClosesAll) {
  layout(128, kLayout);
  struct App : LApplication {} app;
  LWindow* a = LWindow::CreateWindow(128, &app);
  LWindow::CreateWindow(128, &app);
  a->Show();
  EXPECT_TRUE(a->ProcessCommand(cmd_Close, nullptr));
  EXPECT_TRUE(a->IsClosed());
  // A closed window leaves the list at once, but the object lives on until DeleteClosedWindows,
  // which is why IsClosed can still be asked above. After that call the pointer a is dangling.
  EXPECT_EQ(LWindow::GetWindowList().size(), 1u);
  LWindow::DeleteClosedWindows();
  // The window passes what it does not obey to the application.
  LWindow* b = LWindow::GetWindowList().front();
  EXPECT_TRUE(b->IsCommandEnabled(cmd_Quit));
  // The window does not obey Quit itself; the command goes up to app, which closes the remaining
  // window and marks itself as quitting.
  EXPECT_TRUE(b->ProcessCommand(cmd_Quit, nullptr));
  EXPECT_TRUE(app.IsQuitting());
  EXPECT_TRUE(LWindow::GetWindowList().empty());
}

TEST_F(PPLayoutTest, ControlsBroadcastTheirMessages) {
  layout(128, kLayout);
  LWindow* w = LWindow::CreateWindow(128, nullptr);
  Recorder r;
  for (PaneIDT id : {1003, 1200, 105, 10232, 10233})
    dynamic_cast<LBroadcaster*>(w->FindPaneByID(id))->AddListener(&r);

  w->FindPaneByID(1003)->Click();
  auto* field = dynamic_cast<LEditText*>(w->FindPaneByID(1200));
  // Typing is cut to the limit before it is stored, so "12345" becomes "1234", and the field sends
  // its message 104 once.
  field->UserTyped("12345");  // limit 4
  EXPECT_EQ(field->GetDescriptor(), "1234");
  EXPECT_EQ(field->GetValue(), 1234);
  field->SetValue(7);  // set in code: no message
  auto* bar = dynamic_cast<LScrollBar*>(w->FindPaneByID(105));
  bar->SetValue(2);
  // A click on a part only reports the part and the current value, so the value stays 2; moving
  // the bar is left to the listener.
  bar->ClickPart(kControlPageDownPart);
  auto* second = w->FindPaneByID(10233);
  // Turning on 10233 turns off 10232 in the same group. The one going off broadcasts first, hence
  // 10232 before 10233 in the list below.
  second->Click();
  EXPECT_EQ(second->GetValue(), 1);
  EXPECT_EQ(w->FindPaneByID(10232)->GetValue(), 0);
  EXPECT_EQ(r.messages, (std::vector<MessageT>{900, 104, 105, msg_ScrollAction, 10232, 10233}));
  EXPECT_EQ(r.scroll.scrollBar, bar);
  EXPECT_EQ(r.scroll.hotSpot, kControlPageDownPart);
  EXPECT_EQ(r.scroll.value, 2);
  // 99 is held to the maximum of 3, and the change broadcasts 105. That is the last message
  // expected below, since the disabled button must not add its 900.
  bar->SetValue(99);
  EXPECT_EQ(bar->GetValue(), 3);
  w->FindPaneByID(1003)->Disable();
  w->FindPaneByID(1003)->Click();
  EXPECT_EQ(r.messages.back(), 105);
}

TEST(PPTextTest, CutsAtCharacterBoundaries) {
  // The literal is split because a hex escape would otherwise take the following "cd" as more
  // digits. The é fills bytes 3 and 4, so a cut at 3 falls back to "ab" and a cut at 4 keeps it.
  const std::string s = "ab\xC3\xA9" "cd";  // "abécd"
  EXPECT_EQ(PP_CutUTF8(s, 3), "ab");
  EXPECT_EQ(PP_CutUTF8(s, 4), "ab\xC3\xA9");
  EXPECT_TRUE(PP_IsUTF8(s));
  EXPECT_FALSE(PP_IsUTF8("a\xC3"));
  // These bytes encode the surrogate U+D800, which is not allowed in UTF-8 although the byte
  // pattern looks well formed.
  EXPECT_FALSE(PP_IsUTF8("\xED\xA0\x80"));
  Str255 p;
  // The length byte can count no further than 255, so the remaining 45 characters are dropped.
  PP_ToStr255(std::string(300, 'x'), p);
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(PP_FromStr255(p), std::string(255, 'x'));
}

TEST_F(PPLayoutTest, FileReadsAndWritesItsDataFork) {
  FSSpec spec;
  FSPathMakeSpec(sandbox.path("a.ini").c_str(), &spec);
  LFile f(spec);
  f.CreateNewFile(0, 0);
  // Creating a file that already exists throws instead of emptying it.
  EXPECT_THROW(f.CreateNewFile(0, 0), LException);
  f.OpenDataFork(LFile::fsRdWrPerm);
  EXPECT_EQ(f.WriteDataFork("k=1\n", 4), 4);
  // The read returns the whole fork from its start, even though the write has just ended at byte
  // 4.
  EXPECT_EQ(f.ReadDataFork(), "k=1\n");
  f.CloseDataFork();
  FSSpec missing;
  FSPathMakeSpec(sandbox.path("none.ini").c_str(), &missing);
  LFile g(missing);
  try {
    // Opening does not create the file; a missing one raises fnfErr.
    g.OpenDataFork(LFile::fsRdPerm);
    ADD_FAILURE();
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), fnfErr);
  }
}
