// The Qt back end: widgets follow the panes, clicks and typing come back as
// the panes' messages, the close box sends the close command, and panes that
// draw themselves are painted from their port.
#include "platform/powerplant/LApplication.h"
#include "platform/powerplant/LWindow.h"
#include "platform/powerplant/ULayout.h"
#include "platform/powerplant/qt/PPQtBackEnd.h"
#include "platform/quickdraw/QuickDraw.h"
#include "tools/testkit/Grab.h"
#include "tools/testkit/Sandbox.h"

#include <QApplication>
#include <QLineEdit>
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
                  "sbar 105 280 0 16 200 msg=105 min=0 max=3\n");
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
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // Only the owner moves the value.
  EXPECT_EQ(w->FindPaneByID(105)->GetValue(), 0);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(r.part, kControlPageDownPart);
  w->FindPaneByID(1003)->Hide();
  EXPECT_FALSE(button->isVisible());
  EXPECT_EQ(r.messages, (std::vector<MessageT>{900, 104, msg_ScrollAction}));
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
