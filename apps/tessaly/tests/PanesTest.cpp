// The picture and icon panes: the thumbnail's place in its box, the frames,
// bi-level pictures, clicks and the selected icon.
#include "apps/tessaly/core/CPictPreviewPane.h"
#include "apps/tessaly/tests/TessalyTestSupport.h"
#include "libs/zelcore/QxZel.h"
#include "platform/powerplant/LWindow.h"
#include "platform/quickdraw/QuickDraw.h"

#include <gtest/gtest.h>

using namespace tessaly::test;

namespace {

// Draws panes into off-screen ports and checks single pixels, the bounds of the picture, and the
// messages sent on clicks. The constants are the colours a pane draws itself: grey ground, black
// frame, red selection. Anything else is taken as picture, which is how picturePixels finds the
// thumbnail. Ownership of the thumbnail is the other subject: a pane without an index keeps its
// image, while one with an index hands it to its window.
constexpr std::uint32_t kGrey = 0xC8C8C8;  // 51200 of 65535 in each channel
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kRed = 0xFF0000;

// userCon is the message a clicked pane sends, so 4711 is what the click tests expect to receive.
SPaneInfo paneInfo(std::int32_t w, std::int32_t h) {
  SPaneInfo info;
  info.paneID = 7;
  info.width = w;
  info.height = h;
  info.userCon = 4711;
  return info;
}

// The bounding box of the pixels that are neither grey nor black.
struct Box {
  // Starts inside out, so the first picture pixel sets all four sides. If none is found, right
  // stays -1 and lies left of `left`.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
// Right and bottom are one past the last pixel, so right - left is the width. Black and grey
// pixels inside a picture are passed over too, so pictures measured this way need other colours.
Box picturePixels(const qd::GWorld& world) {
  Box b;
  for (int y = 0; y < world.height(); ++y)
    for (int x = 0; x < world.width(); ++x) {
      // Drops the top byte, leaving the 24 bits of colour that the constants hold.
      const std::uint32_t p = world.pixel(x, y) & 0xFFFFFF;
      if (p == kGrey || p == kBlack) continue;
      b.left = std::min(b.left, x);
      b.top = std::min(b.top, y);
      b.right = std::max(b.right, x + 1);
      b.bottom = std::max(b.bottom, y + 1);
    }
  return b;
}

// Keeps messages and params in step: entry i of one belongs to entry i of the other.
class Recorder : public LListener {
 public:
  void ListenToMessage(MessageT message, void* param) override {
    messages.push_back(message);
    params.push_back(param);
  }
  std::vector<MessageT> messages;
  std::vector<void*> params;
};

class PanesTest : public TessalyTest {
 protected:
  // A pane of w x h on the picture file, drawn once into a port of its size.
  std::unique_ptr<qd::GWorld> drawn(const std::string& path, CPictPreviewPane& pane) {
    FSPathMakeSpec(path.c_str(), &spec);
    pane.SetFileSpec(&spec);
    auto world = qd::GWorld::create(pane.GetFrame().width, pane.GetFrame().height);
    pane.Draw(*world);
    return world;
  }
  // A member rather than a local of drawn(), so the pointer given to SetFileSpec is still valid
  // when the test goes on using the pane.
  FSSpec spec{};
};

}  // namespace

TEST_F(PanesTest, AWideThumbnailSitsFlushLeftAndCentredDown) {
  // A one-pixel frame leaves 80 x 88 inside. The 160 x 40 picture is halved to 80 x 20 to fit the
  // width, and (88 - 20) / 2 = 34 pixels remain above it.
  CPictPreviewPane pane(paneInfo(82, 90));
  const auto world = drawn(writePicture(pic(1), 160, 40, QColor(20, 40, 200)), pane);
  ASSERT_NE(pane.GetQxImage(), nullptr);
  EXPECT_TRUE(pane.OwnsImage());
  // The thumbnail keeps the picture's 160 pixels here; the halving happens when it is drawn.
  EXPECT_EQ(pane.GetQxImage()->width, 160);
  const Box b = picturePixels(*world);
  // Inner box from (1, 1); drawn 80 x 20, 34 pixels below the inner top.
  EXPECT_EQ(b.left, 1);
  EXPECT_EQ(b.top, 1 + 34);
  EXPECT_EQ(b.right - b.left, 80);
  EXPECT_EQ(b.bottom - b.top, 20);
  EXPECT_EQ(world->pixel(0, 0) & 0xFFFFFF, kBlack);
  // Row 10 lies above the picture, which starts at row 35, so the ground shows through.
  EXPECT_EQ(world->pixel(40, 10) & 0xFFFFFF, kGrey);
}

TEST_F(PanesTest, EmptyPaneDrawsTheBoxAndTheSelectionFrames) {
  CPictPreviewPane pane(paneInfo(40, 30));
  auto world = qd::GWorld::create(40, 30);
  pane.Draw(*world);
  EXPECT_EQ(world->pixel(0, 15) & 0xFFFFFF, kBlack);
  EXPECT_EQ(world->pixel(1, 15) & 0xFFFFFF, kGrey);
  EXPECT_EQ(world->pixel(20, 15) & 0xFFFFFF, kGrey);
  pane.SetSelect(1);
  pane.Draw(*world);
  EXPECT_EQ(world->pixel(0, 15) & 0xFFFFFF, kBlack);
  // The selection is a red frame two pixels wide, drawn inside the black one, which stays at
  // column 0.
  EXPECT_EQ(world->pixel(1, 15) & 0xFFFFFF, kRed);
  EXPECT_EQ(world->pixel(2, 15) & 0xFFFFFF, kRed);
  EXPECT_EQ(world->pixel(3, 15) & 0xFFFFFF, kGrey);
}

TEST_F(PanesTest, ABiLevelPictureIsShownThroughAnRgbThumbnail) {
  CPictPreviewPane pane(paneInfo(84, 90));
  const auto world = drawn(writeMonoPicture(pic(1), 64, 32), pane);
  ASSERT_NE(pane.GetQxImage(), nullptr);
  EXPECT_EQ(pane.GetQxImage()->mode, QX_MODE_RGB);
  // Left half black, right half white.
  EXPECT_EQ(world->pixel(20, 45) & 0xFFFFFF, kBlack);
  EXPECT_EQ(world->pixel(60, 45) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(PanesTest, APaneWithAnIndexHandsItsThumbnailToTheWindow) {
  writePicture(pic(1), 30, 20, Qt::red);
  FSSpec spec;
  FSPathMakeSpec(pic(1).c_str(), &spec);
  // Catches the command that offers the new thumbnail. Returning true marks it as handled; other
  // commands go on to LWindow.
  struct Window : LWindow {
    Window() : LWindow(SWindowInfo{}, nullptr) {}
    bool ObeyCommand(CommandT command, void* param) override {
      if (command != cmd_PreviewMade) return LWindow::ObeyCommand(command, param);
      handed = static_cast<CPictPreviewPane*>(param)->GetQxImage();
      return true;
    }
    QX_ZEL_TAG* handed = nullptr;
  } window;
  // The pane has to sit in the window, since its command travels up to the window that holds it.
  auto* pane = window.Adopt(std::make_unique<CPictPreviewPane>(paneInfo(84, 90)));
  pane->SetFileSpec(&spec);
  pane->SetIndex(3);
  auto world = qd::GWorld::create(84, 90);
  pane->Draw(*world);
  ASSERT_NE(window.handed, nullptr);
  // The same pointer, not a copy, so exactly one side may free it.
  EXPECT_EQ(window.handed, pane->GetQxImage());
  // The list owns it now; the pane does not free it.
  QX_ZEL_TAG* image = window.handed;
  window.DeleteSubPane(pane);
  qxZelRelease(image);
}

TEST_F(PanesTest, SelectPanesAnswerClicksOnlyWithAFile) {
  writePicture(pic(1), 30, 20, Qt::red);
  FSSpec spec;
  FSPathMakeSpec(pic(1).c_str(), &spec);
  CPictSelectPane pane(paneInfo(60, 60));
  Recorder r;
  pane.AddListener(&r);
  // Without a file the click does nothing at all: no message and no selection.
  pane.Click();
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(pane.GetSelect(), 0);
  pane.SetFileSpec(&spec);
  pane.Click();
  EXPECT_EQ(r.messages, (std::vector<MessageT>{4711}));
  // The pane passes itself as the param, so one listener can tell several panes apart.
  EXPECT_EQ(r.params.front(), static_cast<void*>(&pane));
  EXPECT_EQ(pane.GetSelect(), 1);
}

TEST_F(PanesTest, AnIconShowsTheNextPictureWhileSelected) {
  CIconSelectPane icon(paneInfo(32, 32), 300);
  Recorder r;
  icon.AddListener(&r);
  icon.SetSelect(true);
  EXPECT_EQ(icon.GetPictureID(), 301);
  icon.SetSelect(false);
  EXPECT_EQ(icon.GetPictureID(), 300);
  icon.Click();
  EXPECT_EQ(icon.GetPictureID(), 301);
  // Just one message although the listener was attached before both SetSelect calls: setting the
  // selection in code is silent, a click is not.
  EXPECT_EQ(r.messages, (std::vector<MessageT>{4711}));
}
