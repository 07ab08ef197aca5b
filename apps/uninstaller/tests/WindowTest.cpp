// The window over the controller: its three looks, grabbed.
#include "apps/uninstaller/core/AppController.h"
#include "apps/uninstaller/tests/UninstallFixture.h"
#include "apps/uninstaller/ui/AppView.h"
#include "apps/uninstaller/ui/UninstallerWindow.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Localizable.h"
#include "tools/testkit/Grab.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <sys/stat.h>

namespace {

using uninstaller::test::InstalledSuite;

// QApplication keeps references to argc and argv for its whole life, so both are static. Only the
// first call creates the object, which is never deleted, so the tests here share one.
void app() {
  static int argc = 1;
  static char name[] = "uninstaller_tests";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

class WindowTest : public InstalledSuite {};

TEST_F(WindowTest, TheUninstallButtonLeadsToTheFinishedLook) {
  app();
  suite::ui::setProgramName("uninstaller");
  // The double takes the helper's path as $1 and the step as $2 and puts the test root between
  // them, so step 45 runs the helper with --test-root, the root and 45. With exec the helper's
  // exit status is the script's own.
  const std::string pkexec = sandbox.write("bin/pkexec-double", "#!/bin/sh\nexec \"$1\" --test-root '" + root + "' \"$2\"\n");
  ::chmod(pkexec.c_str(), 0755);
  UninstallerWindow window;
  uninstaller::Services s;
  s.runWithRights = [pkexec](const std::string& h, const std::string& step) {
    return uninstaller::runWithRightsProgram(pkexec, h, step);
  };
  std::vector<int> progressSeen;
  // The value is read from the bar after refresh(), so the list holds what the window showed at
  // each redraw, not what the controller meant to show.
  s.display = [&] {
    window.refresh();
    progressSeen.push_back(window.progressIndicator()->value());
  };
  s.helperPath = helper;
  // The temporary root belongs to whoever runs the test, so the trust check is given that folder
  // as its top and this user as the owner.
  s.trustedTop = root;
  s.trustedOwner = ::getuid();
  uninstaller::AppController controller(s);
  // refresh() does nothing without a controller, so the window gets it before anything can ask for
  // a redraw.
  window.setController(&controller);
  controller.awakeFromNib();
  window.show();
  QApplication::processEvents();

  // Initial look.
  EXPECT_TRUE(window.descriptionTextField()->isVisible());
  EXPECT_TRUE(window.uninstButton()->isVisible());
  EXPECT_TRUE(window.uninstButton()->isEnabled());
  EXPECT_FALSE(window.progressIndicator()->isVisible());
  EXPECT_FALSE(window.finishButton()->isVisible());
  EXPECT_FALSE(window.finishedTextField()->isVisible());
  EXPECT_FALSE(window.directiveTextField()->isVisible());

  suite::ui::AlertScript alerts;
  window.uninstButton()->click();
  QApplication::processEvents();
  EXPECT_TRUE(alerts.alerts().empty());
  // The bar went up in fives while the steps ran.
  ASSERT_FALSE(progressSeen.empty());
  EXPECT_EQ(progressSeen.back(), 100);
  // A value from the middle of the run: a bar that jumped straight from 0 to 100 would pass the
  // check above but not this one.
  EXPECT_TRUE(std::find(progressSeen.begin(), progressSeen.end(), 45) != progressSeen.end());

  // Finished look, grabbed: the finished text and the Finish button show.
  EXPECT_TRUE(window.finishedTextField()->isVisible());
  EXPECT_TRUE(window.finishButton()->isVisible());
  EXPECT_TRUE(window.finishButton()->isDefault());
  EXPECT_FALSE(window.uninstButton()->isVisible());
  EXPECT_FALSE(window.descriptionTextField()->isVisible());
  EXPECT_FALSE(window.directiveTextField()->isVisible());
  EXPECT_FALSE(window.progressIndicator()->isVisible());
  const QImage grab = window.grab().toImage();
  ASSERT_FALSE(grab.isNull());
  // geometry() is relative to the parent view, while the grab uses the window's coordinates, so
  // the parent's offset in the window is added.
  const QRect text = window.finishedTextField()->geometry().translated(window.finishedTextField()->parentWidget()->mapTo(&window, QPoint()));
  // Text is drawn where the finished field stands: not one flat colour there.
  const QImage field = grab.copy(text);
  // Half white over even a black background gives a grey of about 128, so pixels darker than that
  // come from the text.
  int dark = 0;
  for (int y = 0; y < field.height(); ++y)
    for (int x = 0; x < field.width(); ++x)
      if (qGray(field.pixel(x, y)) < 128) ++dark;
  EXPECT_GT(dark, 20);
  EXPECT_FALSE(std::filesystem::exists(helper));
}

TEST(AppViewTest, TheWashIsHalfWhite) {
  app();
  AppView view;
  view.resize(120, 80);
  EXPECT_EQ(view.backgroundColor(), QColor(255, 255, 255, 128));
  QImage image(120, 80, QImage::Format_ARGB32);
  image.fill(Qt::black);
  // render() draws the view's window background before the wash, so the black fill must not show
  // in the mean.
  view.render(&image);
  // Half white over the window's own background colour, everywhere.
  const QColor under = view.palette().color(QPalette::Window);
  const QColor mean = suite::test::meanColour(image, QRect(0, 0, 120, 80));
  // A background of 240 gives (240 + 255) / 2 = 247. The tolerance of 3 takes up rounding and an
  // alpha of 128 being slightly over half of 255.
  EXPECT_NEAR(mean.red(), (under.red() + 255) / 2, 3);
  EXPECT_NEAR(mean.blue(), (under.blue() + 255) / 2, 3);
}

}  // namespace
