// The image page as the window drives it: a file shown on the canvas, a
// slider gesture as one step, the reset, undo and redo from the window, the
// edited mark following the canvas's steps, and the page strip's thumbnail.
#include "apps/vistrel/core/VtLinePropertyController.h"
#include "apps/vistrel/core/VtWindowController.h"
#include "apps/vistrel/core/nav/VtNavBarController.h"
#include "platform/imageio/ImageIO.h"
#include "platform/plist/Plist.h"
#include "tools/testkit/Sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace {

// Each test drives a whole window controller on picture files in a sandbox, with no toolkit.
// buildVtFileList puts a file on the canvas, and the calls a toolkit would make (slider moves,
// mouse events, menu commands) then go to the window or the canvas. The window and canvas share
// one undo stack, so the checks read slider values, angle and edited mark from one side after
// acting on the other. The settings path is declared before the window because the window is
// constructed from it.
class VtImagePageTest : public suite::test::SandboxTest {
 protected:
  VtImagePageTest() {
    window.accept = [](const std::string&) { return true; };
    window.systemLanguageID = [] { return 2; };
    window.imagePageView.showColorAdjustPanel = [this] { ++panelShown; };
    window.awakeFromNib();
  }
  // Writes a picture of one solid colour and returns its path. A failed write is recorded as a
  // test failure, but the test goes on with the path.
  std::string picture(const std::string& name, int w, int h, std::uint32_t colour) {
    const std::string path = sandbox.path(name);
    suite::imageio::Bitmap b{w, h, std::vector<std::uint32_t>(static_cast<std::size_t>(w * h), colour)};
    EXPECT_TRUE(suite::imageio::writeImage(path, b));
    return path;
  }
  // Dereferences the page controller unchecked, so tests call it only after buildVtFileList has
  // shown a picture.
  VtImageView& canvas() { return window.imagePageController()->vtImageView(); }
  std::string settings = sandbox.path("settings");
  VtWindowController window{settings, false};
  int panelShown = 0;
};

}  // namespace

TEST_F(VtImagePageTest, ASliderGestureIsOneStepAndTheEditedMarkFollowsTheSteps) {
  const std::string path = picture("grey.png", 300, 200, 0xFF808080u);
  const std::string before = suite::test::readAll(path);
  window.buildVtFileList({path}, false, 2);
  ASSERT_NE(window.imagePageController(), nullptr);
  EXPECT_EQ(canvas().vtOriginalImageSize(), (VtSize{300, 200}));
  EXPECT_EQ(window.editedState(), std::optional<bool>(false));
  // Ten positions, one release.
  for (int i = 1; i <= 10; ++i) window.sliderChanged("brightnessSlider", 0.02 * i);
  // The moves already change the value and mark the file as changed, but the undo stack stays at 0
  // until the release records the whole gesture.
  EXPECT_TRUE(window.currentFileChanged());
  EXPECT_NEAR(window.sliderValue("brightnessSlider"), 0.2, 1e-6);
  EXPECT_EQ(canvas().undoStackCount(), 0);
  window.sliderMouseUp("brightnessSlider");
  EXPECT_EQ(canvas().undoStackCount(), 1);
  EXPECT_EQ(window.editedState(), std::optional<bool>(true));
  // A reset after a turn: unturned, default sliders, one step more.
  window.rotateLeftOrRight(0);
  EXPECT_EQ(canvas().rotationAngle(), 90);
  window.reSetSliderValues();
  EXPECT_EQ(canvas().rotationAngle(), 0);
  EXPECT_EQ(window.sliderValue("brightnessSlider"), 0);
  // Three steps: the brightness gesture, the turn and the reset. The reset is a step of its own
  // and does not empty the stack.
  EXPECT_EQ(canvas().undoStackCount(), 3);
  // Undo from the window: the reset's undo turns the page back and shows the brightness again.
  ASSERT_TRUE(window.canUndo(VtUndoTarget::imageCanvas));
  window.undo(VtUndoTarget::imageCanvas);
  EXPECT_EQ(canvas().rotationAngle(), 90);
  EXPECT_NEAR(window.sliderValue("brightnessSlider"), 0.2, 1e-6);
  // These two take back the turn and then the brightness gesture, which leaves nothing to undo.
  window.undo(VtUndoTarget::imageCanvas);
  window.undo(VtUndoTarget::imageCanvas);
  EXPECT_EQ(canvas().rotationAngle(), 0);
  // Each slider is compared with the canvas's own status, whose key is the slider's name with a
  // new ending: "hueSlider" is looked up as "hueKey".
  for (const char* slider : {"saturationSlider", "brightnessSlider", "contrastSlider", "hueSlider"})
    EXPECT_EQ(window.sliderValue(slider), canvas().currentImageProcessStatus(1)->toDict().real(
                                               std::string(slider).replace(std::string(slider).find("Slider"), 6, "Key")))
        << slider;
  EXPECT_EQ(window.editedState(), std::optional<bool>(false));
  EXPECT_FALSE(window.canUndo(VtUndoTarget::imageCanvas));
  EXPECT_TRUE(window.canRedo(VtUndoTarget::imageCanvas));
  EXPECT_FALSE(window.canUndo(VtUndoTarget::ocrTextView));
  // One redo brings back the brightness step, and that is enough to set the edited mark again.
  window.redo(VtUndoTarget::imageCanvas);
  EXPECT_EQ(window.editedState(), std::optional<bool>(true));
  // All of this happened in memory: the picture on disk still has its first bytes.
  EXPECT_EQ(suite::test::readAll(path), before);
}

TEST_F(VtImagePageTest, TurnsRenewTheStripThumbnailAndTheLineWidthIsStored) {
  // Wider than high, so a turn shows in the thumbnail's proportions. Blue rather than grey, so
  // that swapped colour channels would show in the pixel check.
  const std::string path = picture("wide.png", 300, 200, 0xFF0000FFu);
  window.buildVtFileList({path}, false, 2);
  const VtImagePtr first = window.vtNavBarController()->canvasThumbnail();
  ASSERT_TRUE(first);
  EXPECT_GT(first->width, first->height);
  window.rotateLeftOrRight(1);
  const VtImagePtr turned = window.vtNavBarController()->canvasThumbnail();
  ASSERT_TRUE(turned);
  EXPECT_LT(turned->width, turned->height);
  EXPECT_EQ(turned->pixels[0], 0xFF0000FFu);
  // The colour panel comes from the menu command; damaged slider values change nothing.
  window.perform("adjustImageColor", -1);
  EXPECT_EQ(panelShown, 1);
  // Not a number fails every range comparison, so it has to be refused explicitly; contrast keeps
  // its 1.
  window.sliderChanged("contrastSlider", std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(canvas().sliderValues().contrast, 1);
  // The line-width slider stores its whole number and hands it to the canvas.
  std::filesystem::create_directories(settings);
  ASSERT_EQ(suite::plist::writeFile(window.settingFile(), suite::plist::Value(suite::plist::Dict())), noErr);
  // The fraction is cut off, not rounded: 7.6 becomes 7 both on the canvas and in the file.
  window.lineWidthSliderChanged(7.6);
  window.sliderMouseUp("lineWidthSlider");
  EXPECT_EQ(canvas().vtLineWidth(), 7);
  EXPECT_EQ(vtReadLineWidth(window.settingFile()), 7);
}

TEST_F(VtImagePageTest, TheLineWidthDialogShowsStoresAndCancels) {
  std::filesystem::create_directories(settings);
  suite::plist::Dict d;
  d.set("lineWidth", 4.7);
  // A key the dialog does not know, to show that storing the width keeps the rest of the file.
  d.set("other", std::string("kept"));
  ASSERT_EQ(suite::plist::writeFile(window.settingFile(), suite::plist::Value(d)), noErr);
  VtLinePropertyController dialog(window.settingFile());
  int runs = 0;
  // Takes the place of the modal loop: it plays the user while the dialog is open, and the dialog
  // finishes when it returns.
  dialog.runModal = [&](VtLinePropertyController& c) {
    ++runs;
    EXPECT_EQ(c.sliderValue(), 4);
    EXPECT_EQ(c.fieldText(), "4");
    // Slider and field follow each other. 9.8 shows as "9", "12" moves the slider to 12, and text
    // without a number counts as 0.
    c.sliderChanged(9.8);
    EXPECT_EQ(c.fieldText(), "9");
    c.controlTextDidChange("12");
    EXPECT_EQ(c.sliderValue(), 12);
    c.controlTextDidChange("wide");
    EXPECT_EQ(c.sliderValue(), 0);
    c.controlTextDidChange("6");
    c.okOrCancelButtonAction(true);
  };
  dialog.showLinePorpertyDialog();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(dialog.widthFromSetting(), 6);
  suite::plist::Value stored;
  ASSERT_EQ(suite::plist::readFile(window.settingFile(), stored), suite::plist::Status::ok);
  EXPECT_EQ(stored.get<suite::plist::Dict>()->real("lineWidth"), 6);
  EXPECT_EQ(stored.get<suite::plist::Dict>()->find("other")->get<std::string>() != nullptr, true);
  dialog.runModal = [](VtLinePropertyController& c) { c.okOrCancelButtonAction(false); };
  dialog.showLinePorpertyDialog();
  // After a cancel the dialog reports 0, not the 6 from the earlier OK.
  EXPECT_EQ(dialog.widthFromSetting(), 0);
  // A damaged settings file is left byte for byte.
  const std::string damaged = sandbox.write("settings/VistrelSetting.plist", "<plist><dict><key>lineWidth");
  dialog.runModal = [](VtLinePropertyController& c) {
    EXPECT_EQ(c.sliderValue(), 0);
    c.sliderChanged(5);
    c.okOrCancelButtonAction(true);
  };
  dialog.showLinePorpertyDialog();
  EXPECT_EQ(suite::test::readAll(damaged), "<plist><dict><key>lineWidth");
}

TEST_F(VtImagePageTest, ACropOfAPageWhoseFileVanishedIsStillMade) {
  const std::string path = picture("gone.png", 300, 200, 0xFF336699u);
  window.buildVtFileList({path}, false, 2);
  VtImageView& v = canvas();
  v.applyFilterToImage(0, kVtFilterZoom);  // zoom 1 (no view on screen here)
  // At zoom 1 view points equal picture pixels, so the drag below measures 100 by 50 in both.
  ASSERT_EQ(v.zoomValue(), 1);
  v.setCurrentMouseTool(kVtToolCrop);
  // The drag from (10, 10) to (110, 60) only marks the area. The later press inside it, at (50,
  // 30), makes the crop.
  v.mouseDown({10, 10}, 1);
  v.mouseDragged({110, 60});
  v.mouseUp({110, 60});
  // Removed between marking and cropping, so the crop has only the picture in memory to work from.
  std::filesystem::remove(path);
  v.mouseDown({50, 30}, 1);
  v.mouseUp({50, 30});
  // The page now points to a numbered copy in the temporary folder, gone.png becoming gone1.png,
  // and its size is that of the marked area.
  EXPECT_EQ(v.vtOriginImagePath(), settings + "/VistrelTempDir/gone1.png");
  EXPECT_EQ(v.vtOriginalImageSize(), (VtSize{100, 50}));
  EXPECT_TRUE(window.currentFileChanged());
  EXPECT_EQ(v.undoStack().back(), kVtCropStep);
}
