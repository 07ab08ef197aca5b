// The Qt back end: widgets follow the panes, clicks and typing come back as
// the panes' messages, the close box sends the close command, and panes that
// draw themselves are painted from their port.
#include "platform/powerplant/LApplication.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/ULayout.h"
#include "platform/powerplant/UMenuBar.h"
#include "platform/powerplant/qt/PPQtBackEnd.h"
#include "platform/quickdraw/QuickDraw.h"
#include "tools/testkit/Grab.h"
#include "tools/testkit/Sandbox.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Recorder : public LListener {
 public:
  void ListenToMessage(MessageT message, void* param) override {
    messages.push_back(message);
    if (message == msg_ScrollAction) part = static_cast<SScrollMessage*>(param)->hotSpot;
  }
  std::vector<MessageT> messages;
  std::int16_t part = 0;
};

// A pane that fills its frame red inside a black frame.
class RedPane : public LPane {
 public:
  using LPane::LPane;
  void DrawSelf(qd::GWorld& port) override {
    SPaneRect r;
    CalcLocalFrameRect(r);
    port.fillRect({r.top, r.left, r.bottom, r.right}, qd::RGBColor{0xFFFF, 0, 0});
  }
};

class PPQtBackEndTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "pptest";
    static char* argv[] = {name, nullptr};
    if (!qApp) app_ = new QApplication(argc, argv);
    URegistrar::Reset();
    RegisterStandardClasses();
    ULayout::SetLayoutFolder(sandbox.path("Views"));
    sandbox.write("Views/128.layout",
                  "wind 0 40 40 300 200\n"
                  "push 1003 5 5 80 20 msg=900\n"
                  "etxt 1200 10 50 60 20 msg=104\n"
                  "sbar 105 280 0 16 200 msg=105 min=0 max=3\n"
                  "sbar 106 10 180 200 16 msg=106 min=0 max=3\n");
    PPQt::Install();
  }
  void TearDown() override {
    LWindow::DeleteAllWindows();
    PPQt::Uninstall();
    ULayout::SetLayoutFolder("");
    URegistrar::Reset();
  }
  QApplication* app_ = nullptr;
};

}  // namespace

TEST_F(PPQtBackEndTest, WidgetsFollowPanesAndReportClicks) {
  LWindow* w = LWindow::CreateWindow(128, nullptr);
  Recorder r;
  for (PaneIDT id : {1003, 1200, 105}) dynamic_cast<LBroadcaster*>(w->FindPaneByID(id))->AddListener(&r);
  w->Show();
  QCoreApplication::processEvents();

  auto* button = qobject_cast<QPushButton*>(PPQt::WidgetOf(*w->FindPaneByID(1003)));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->geometry(), QRect(5, 5, 80, 20));
  button->click();
  auto* field = qobject_cast<QLineEdit*>(PPQt::WidgetOf(*w->FindPaneByID(1200)));
  ASSERT_NE(field, nullptr);
  QTest::keyClicks(field, "7");
  EXPECT_EQ(w->FindPaneByID(1200)->GetValue(), 7);
  w->FindPaneByID(1200)->SetDescriptor("42");
  EXPECT_EQ(field->text(), "42");
  auto* bar = qobject_cast<QScrollBar*>(PPQt::WidgetOf(*w->FindPaneByID(105)));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->orientation(), Qt::Vertical);  // 16 x 200: along its length
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // Only the owner moves the value.
  EXPECT_EQ(w->FindPaneByID(105)->GetValue(), 0);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(r.part, kControlPageDownPart);
  auto* across = qobject_cast<QScrollBar*>(PPQt::WidgetOf(*w->FindPaneByID(106)));
  ASSERT_NE(across, nullptr);
  EXPECT_EQ(across->orientation(), Qt::Horizontal);  // 200 x 16
  w->FindPaneByID(1003)->Hide();
  EXPECT_FALSE(button->isVisible());
  EXPECT_EQ(r.messages, (std::vector<MessageT>{900, 104, msg_ScrollAction}));
}

// Return or Enter in a dialog presses its OK button and Escape its Cancel,
// even from its field, and only while the button can be pressed; a window
// that is not a dialog keeps both keys. Dialogs have no menu bar, windows do.
TEST_F(PPQtBackEndTest, ReturnAndEscapeInADialogPressItsOKAndCancelAndDialogsHaveNoMenuBar) {
  UMenuBar::Set({{"File", {{"Quit", cmd_Quit, "Quit"}}}});
  sandbox.write("Views/129.layout",
                "dlgb 0 60 60 200 100\n"
                "etxt 1200 10 10 60 20 msg=104\n"
                "push 901 10 60 80 24 msg=901\n"
                "push 900 100 60 80 24 msg=900\n");
  LWindow* dialog = LWindow::CreateWindow(129, nullptr);
  LWindow* window = LWindow::CreateWindow(128, nullptr);
  Recorder fromDialog, fromWindow;
  for (PaneIDT id : {900, 901}) dynamic_cast<LBroadcaster*>(dialog->FindPaneByID(id))->AddListener(&fromDialog);
  dynamic_cast<LBroadcaster*>(window->FindPaneByID(1003))->AddListener(&fromWindow);
  window->Show();
  dialog->Show();
  QCoreApplication::processEvents();

  EXPECT_EQ(PPQt::WidgetOf(*dialog)->findChild<QMenuBar*>(), nullptr);
  EXPECT_NE(PPQt::WidgetOf(*window)->findChild<QMenuBar*>(), nullptr);
  EXPECT_EQ(PPQt::Grab(*dialog).size(), QSize(200, 100));
  auto* ok = qobject_cast<QPushButton*>(PPQt::WidgetOf(*dialog->FindPaneByID(900)));
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isDefault());
  EXPECT_FALSE(qobject_cast<QPushButton*>(PPQt::WidgetOf(*dialog->FindPaneByID(901)))->isDefault());

  auto* field = qobject_cast<QLineEdit*>(PPQt::WidgetOf(*dialog->FindPaneByID(1200)));
  ASSERT_NE(field, nullptr);
  QTest::keyClick(field, Qt::Key_Return);
  QTest::keyClick(field, Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(fromDialog.messages, (std::vector<MessageT>{msg_OK, msg_OK}));
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_EQ(fromDialog.messages, (std::vector<MessageT>{msg_OK, msg_OK, msg_Cancel}));
  // Only the plain key: Shift+Escape is someone else's.
  QTest::keyClick(field, Qt::Key_Escape, Qt::ShiftModifier);
  dialog->FindPaneByID(900)->Disable();
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(fromDialog.messages.size(), 3u);
  dialog->FindPaneByID(901)->Disable();
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_EQ(fromDialog.messages.size(), 3u);

  auto* windowField = qobject_cast<QLineEdit*>(PPQt::WidgetOf(*window->FindPaneByID(1200)));
  ASSERT_NE(windowField, nullptr);
  QTest::keyClick(windowField, Qt::Key_Return);
  QTest::keyClick(windowField, Qt::Key_Escape);
  EXPECT_TRUE(fromWindow.messages.empty());
  UMenuBar::Clear();
}

TEST_F(PPQtBackEndTest, CloseBoxSendsTheCloseCommand) {
  LWindow* w = LWindow::CreateWindow(128, nullptr);
  w->Show();
  QWidget* top = PPQt::WidgetOf(*w);
  ASSERT_NE(top, nullptr);
  top->close();
  for (int i = 0; i < 5 && !w->IsClosed(); ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(w->IsClosed());
  for (int i = 0; i < 5 && !LWindow::GetWindowList().empty(); ++i) QCoreApplication::processEvents();
  EXPECT_TRUE(LWindow::GetWindowList().empty());
}

TEST_F(PPQtBackEndTest, PanesAddedInCodeArePaintedFromTheirPort) {
  LWindow* w = LWindow::CreateWindow(128, nullptr);
  w->Show();
  SPaneInfo info;
  info.paneID = 400;
  info.left = 100;
  info.top = 60;
  info.width = 40;
  info.height = 30;
  w->Adopt(std::make_unique<RedPane>(info));
  QCoreApplication::processEvents();
  const QImage shot = PPQt::Grab(*w);
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(suite::test::regionIs(shot, QRect(102, 62, 36, 26), QColor(255, 0, 0)));
  EXPECT_FALSE(suite::test::regionIs(shot, QRect(150, 62, 20, 20), QColor(255, 0, 0)));
}

namespace {

// A window that takes Print while its flag says so, and counts it.
class PrintingWindow : public LWindow {
 public:
  using LWindow::LWindow;
  bool ObeyCommand(CommandT command, void* param) override {
    if (command != cmd_Print) return LWindow::ObeyCommand(command, param);
    ++prints;
    return true;
  }
  void FindCommandStatus(CommandT command, bool& enabled, bool& usesMark, std::uint16_t& mark, Str255 name) override {
    if (command != cmd_Print) return LWindow::FindCommandStatus(command, enabled, usesMark, mark, name);
    enabled = canPrint;
    usesMark = false;
  }
  bool canPrint = true;
  int prints = 0;
};

}  // namespace

// The application's menu bar is on every window above its panes: items carry
// their keys from the shortcut table, send their command to the window and
// are enabled as the window says; the panes keep their places below it.
TEST_F(PPQtBackEndTest, TheMenuBarSendsItsCommandsToTheWindow) {
  UMenuBar::Set({{"File", {{"Print\u2026", cmd_Print, "Print"}, {}, {"Quit", cmd_Quit, "Quit"}}}});
  SWindowInfo info;
  info.pane = SPaneInfo{0, 300, 200, false, true, 40, 40, 0};
  auto* w = static_cast<PrintingWindow*>(LWindow::AdoptWindow(std::make_unique<PrintingWindow>(info, nullptr)));
  w->Adopt(std::make_unique<RedPane>(SPaneInfo{7, 50, 40, true, true, 10, 20, 0}));
  w->Show();
  QCoreApplication::processEvents();
  QWidget* top = PPQt::WidgetOf(*w);
  ASSERT_NE(top, nullptr);
  auto* bar = top->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 1);
  QMenu* file = bar->actions().front()->menu();
  ASSERT_NE(file, nullptr);
  QAction* print = file->actions().at(0);
  EXPECT_TRUE(file->actions().at(1)->isSeparator());
  EXPECT_EQ(print->shortcut(), QKeySequence(QKeySequence::Print));
  // The pane sits below the bar, where its frame says within the panes.
  QWidget* pane = PPQt::WidgetOf(*w->FindPaneByID(7));
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->mapTo(top, QPoint(0, 0)), QPoint(10, 20 + bar->height()));
  EXPECT_EQ(PPQt::Grab(*w).size(), QSize(300, 200));

  emit file->aboutToShow();
  EXPECT_TRUE(print->isEnabled());
  print->trigger();
  for (int i = 0; i < 5 && w->prints == 0; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(w->prints, 1);
  w->canPrint = false;
  emit file->aboutToShow();
  EXPECT_FALSE(print->isEnabled());
  UMenuBar::Clear();
}
