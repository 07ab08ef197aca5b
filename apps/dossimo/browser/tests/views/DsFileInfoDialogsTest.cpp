// The properties windows on Qt, driven while they run modally: a Return
// typed in a comment is taken out and the text selected, the unit pop-up
// changes the figures, OK writes the comment; the folder window's inbox
// without a source shows its alert and stays open.
#include "apps/dossimo/browser/views/DsFileInfoDialogs.h"

#include "apps/dossimo/browser/DsFileInfoWindowController.h"
#include "apps/dossimo/browser/tests/views/QtTestApplication.h"
#include "apps/dossimo/core/DsEnvironment.h"
#include "apps/dossimo/core/DsFileComment.h"
#include "apps/dossimo/core/DsImageSourceItem.h"
#include "platform/files/Files.h"
#include "platform/imageio/ImageIO.h"
#include "tools/testkit/Sandbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `step` once the next modal window is up.
void whenModal(std::function<void(QWidget*)> step) {
  QTimer::singleShot(0, [step = std::move(step)] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) {
      whenModal(step);
      return;
    }
    step(w);
  });
}

void press(QWidget* dialog, QDialogButtonBox::StandardButton which) {
  dialog->findChild<QDialogButtonBox*>()->button(which)->click();
}

class DsFileInfoDialogsTest : public suite::test::SandboxTest {
 protected:
  void SetUp() override {
    ensureQtApplication();
    DsEnvironment::defaultDsEnvironment().initDsWorkDir();
    installFileInfoPresenters(nullptr);
  }
  void TearDown() override { removeFileInfoPresenters(); }
};

TEST_F(DsFileInfoDialogsTest, DocumentWindow) {
  const std::string path = sandbox.write("docs/page.png", "");
  ASSERT_TRUE(suite::imageio::writeImage(path, {200, 100, std::vector<std::uint32_t>(20000, 0xff336699)}));
  auto item = DsSourceItem::make<DsImageSourceItem>(path);
  item->parseThumbnailWithSize({256, 256});
  item->setDimensions({2550, 3300});
  item->setFileDPI({300, 300});
  QString typed, selected, width;
  QImage shown;
  whenModal([&](QWidget* w) {
    shown = w->findChild<QLabel*>("thumbnailView")->pixmap().toImage();
    w->findChild<QComboBox*>("widthUnitField")->setCurrentIndex(1);
    width = w->findChild<QLabel*>("widthField")->text();
    auto* comment = w->findChild<QPlainTextEdit*>("commentField");
    comment->setPlainText("first\nsecond");
    typed = comment->toPlainText();
    selected = comment->textCursor().selectedText();
    press(w, QDialogButtonBox::Ok);
  });
  DsFileInfoWindowController c;
  c.recievedItem(item);
  ASSERT_TRUE(c.showFileInfoDialog());
  // The thumbnail: the item's own picture, fitted into 128 points.
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.size(), QSize(128, 64));
  EXPECT_EQ(QColor(shown.pixel(64, 32)), QColor(0x33, 0x66, 0x99));
  EXPECT_EQ(width, "8.50");
  EXPECT_EQ(typed, "firstsecond");
  EXPECT_EQ(selected, "firstsecond");
  EXPECT_EQ(DsFileComment::spotlightCommentAtPath(path), "firstsecond");
}

TEST_F(DsFileInfoDialogsTest, FolderInboxWithoutSourceAlertsAndCancelStoresNothing) {
  const std::string folder = sandbox.path("library/inbox");
  suite::files::makeFolders(folder);
  QString alert;
  whenModal([&](QWidget* w) {
    w->findChild<QCheckBox*>("folderInBoxButon")->setChecked(true);
    EXPECT_TRUE(w->findChild<QPushButton*>("folderInBoxSetting")->isEnabled());
    whenModal([&, w](QWidget* box) {
      alert = static_cast<QMessageBox*>(box)->text();
      box->close();
      whenModal([w](QWidget* again) {
        EXPECT_EQ(again, w);  // the folder window stays open
        press(w, QDialogButtonBox::Cancel);
      });
    });
    press(w, QDialogButtonBox::Ok);
  });
  DsFileInfoWindowController c;
  c.recievedFolderTreeNodePath(folder);
  ASSERT_TRUE(c.showFolderInfoDialog());
  EXPECT_FALSE(alert.isEmpty());
  EXPECT_FALSE(c.isInboxFolder());
  EXPECT_TRUE(c.dlgSettingDict().empty());
}

}  // namespace
