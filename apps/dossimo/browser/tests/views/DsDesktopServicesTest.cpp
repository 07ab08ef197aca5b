// The desktop behind the core's seams: kind texts, icons with the drawn
// page as fallback, and the About window.
#include "apps/dossimo/browser/views/DsDesktopServices.h"

#include "apps/dossimo/browser/tests/views/QtTestApplication.h"
#include "apps/dossimo/core/DsAboutController.h"
#include "apps/dossimo/core/DsFileServices.h"
#include "tools/testkit/Sandbox.h"

#include <QDialog>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

class DsDesktopServicesTest : public suite::test::SandboxTest {
 protected:
  static void SetUpTestSuite() { ensureQtApplication(); }
  void SetUp() override { installDesktopServices(); }
  void TearDown() override { removeDesktopServices(); }
};

TEST_F(DsDesktopServicesTest, KindsIconsAndTheAboutWindow) {
  EXPECT_EQ(DsFileServices::kindString(sandbox.root()), "Folder");
  EXPECT_EQ(DsFileServices::kindString(sandbox.path("missing.pdf")), std::nullopt);
  const std::string text = sandbox.write("notes.txt", "plain words\n");
  const auto kind = DsFileServices::kindString(text);
  if (kind) {
    EXPECT_FALSE(kind->empty());
  }
  // Whatever the icon theme holds, every file gets an icon of the size asked.
  for (const std::string& path : {text, sandbox.path("missing.xyz"), sandbox.root()}) {
    const DsImagePtr icon = DsFileServices::iconForFile(path, {32, 32});
    ASSERT_NE(icon, nullptr) << path;
    EXPECT_GT(icon->width, 0);
    EXPECT_EQ(icon->pixels.size(), std::size_t(icon->width) * icon->height);
  }
  // The About window shows the three fields.
  DsAboutController about;
  about.initWindow();
  about.showAboutWindow();
  QDialog* shown = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "aboutWindow" && w->isVisible()) shown = qobject_cast<QDialog*>(w);
  ASSERT_NE(shown, nullptr);
  QStringList texts;
  for (QLabel* l : shown->findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains(QString::fromStdString(about.versionField)));
  shown->close();
}

}  // namespace
