// Renaming a cell in place: the editor over the title, the byte limit while
// typing, the alerts for refused names, and no editor for a locked file.
#include "apps/dossimo/browser/views/DsThumbnailView.h"

#include "apps/dossimo/browser/DsTabViewController.h"
#include "apps/dossimo/core/DsAlert.h"
#include "apps/dossimo/core/DsSourceItem.h"
#include "platform/files/Files.h"
#include "tools/testkit/Sandbox.h"

#include <QApplication>
#include <QKeyEvent>

#include "apps/dossimo/browser/tests/views/QtTestApplication.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

namespace {

// As if typed: a key press carrying the text.
void type(QWidget* w, const QString& text) {
  // The key code is 0, so the text is the only thing the editor can act on; no shortcut or editing
  // key is involved.
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
}

// Two cells are ready in every test: index 0 is a file that can be renamed, index 1 one without
// write permission. Alerts are collected instead of shown.
class DsThumbnailViewRenameTest : public suite::test::SandboxTest {
 protected:
  static void SetUpTestSuite() { ensureQtApplication(); }
  void SetUp() override {
    // The handler stands in for a modal alert, which would block the run. It keeps a copy of each
    // request for the checks and answers 0 at once.
    previous = DsAlert::setHandler([this](const DsAlertRequest& r) {
      alerts.push_back(r);
      return 0;
    });
    sandbox.write("lib/a.jpg", "a");
    sandbox.write("lib/locked.jpg", "l");
    ::chmod(sandbox.path("lib/locked.jpg").c_str(), 0444);
    scroll.resize(700, 480);
    view = new DsThumbnailView([] { return static_cast<DsTabViewController*>(nullptr); }, &scroll);
    view->restructViewWithItemList(
        {DsSourceItem::make(sandbox.path("lib/a.jpg")), DsSourceItem::make(sandbox.path("lib/locked.jpg"))});
  }
  // The handler captures this fixture, so the earlier one must be back in place before the fixture
  // is destroyed.
  void TearDown() override { DsAlert::setHandler(previous); }

  DsAlert::Handler previous;
  std::vector<DsAlertRequest> alerts;
  DsScrollView scroll;
  DsThumbnailView* view = nullptr;
};

TEST_F(DsThumbnailViewRenameTest, TypingBeyondTheByteLimitIsCut) {
  view->editItemIndex(0);
  QLineEdit* editor = view->nameEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(view->model().currentEditingItem(), 0);
  // The text the editor opened with would count towards the limit, so the count starts from an
  // empty field.
  editor->clear();
  // 127 two-byte letters fill 254 bytes; the next one would make 256.
  for (int i = 0; i < 127; ++i) type(editor, QString(QChar(0x00E9)));
  EXPECT_EQ(editor->text().toUtf8().size(), 254);
  // The letter is refused whole: 254 + 2 = 256 is over the limit of 255, and half a letter would
  // be broken UTF-8.
  type(editor, QString(QChar(0x00E9)));
  EXPECT_EQ(editor->text().toUtf8().size(), 254);
  // A refused letter does not close the field. One byte is still free, and a one-byte letter fills
  // it: 254 + 1 = 255.
  type(editor, "x");
  EXPECT_EQ(editor->text().toUtf8().size(), 255);
}

TEST_F(DsThumbnailViewRenameTest, RefusedNamesRaiseTheirAlertsAndEndEditing) {
  struct Case {
    QString typed;
    std::string messageKey;  // empty: no alert
    // Whether the alert's title quotes the typed name; the colon case does, the leading dot case
    // does not.
    bool titleHasName;
  };
  for (const Case& k : std::vector<Case>{{".x", "WrongFileNameAlertMessage", false},
                                         {"a:b", "WrongFileNameWithColonMsg", true},
                                         {"", "", false}}) {
    SCOPED_TRACE(k.typed.toStdString());
    // One fixture serves all the cases, so alerts left from the case before would spoil the count.
    alerts.clear();
    view->editItemIndex(0);
    ASSERT_NE(view->nameEditor(), nullptr);
    // The text is set in one go rather than typed, so the refusal is tested at the point where
    // editing ends.
    view->nameEditor()->setText(k.typed);
    view->endCellEditView();
    EXPECT_EQ(view->nameEditor(), nullptr);
    if (k.messageKey.empty()) {
      EXPECT_TRUE(alerts.empty());
      continue;
    }
    // This must be an ASSERT: the lines below index the first alert, which would be out of bounds
    // in an empty list.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].messageKey, k.messageKey);
    EXPECT_EQ(alerts[0].buttonKeys, std::vector<std::string>{"OK_BUTTON"});
    EXPECT_EQ(alerts[0].title.find(k.typed.toStdString()) != std::string::npos, k.titleHasName) << alerts[0].title;
  }
  // A name taken by a folder is refused as a taken file name is.
  sandbox.write("lib/sub.jpg/x", "x");
  alerts.clear();
  view->editItemIndex(0);
  ASSERT_NE(view->nameEditor(), nullptr);
  // The name is typed without an extension, yet the alert names sub.jpg: the file's own extension
  // is put back before the name is compared with what the folder holds.
  view->nameEditor()->setText("sub");
  view->endCellEditView();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].messageKey.find("sub.jpg"), std::string::npos) << alerts[0].messageKey;
  // The file keeps its name: nothing was handed on.
  EXPECT_TRUE(suite::files::exists(sandbox.path("lib/a.jpg")));
}

TEST_F(DsThumbnailViewRenameTest, ALockedFileGetsNoEditorAndARebuildDropsTheEditor) {
  // Index 1 is the file whose mode is 0444.
  view->editItemIndex(1);
  EXPECT_EQ(view->nameEditor(), nullptr);
  view->editItemIndex(0);
  ASSERT_NE(view->nameEditor(), nullptr);
  // The editor belongs to a cell of the old list. After a rebuild the same index may mean another
  // file, so both the editor and the editing index are dropped, though the new list holds the same
  // path.
  view->restructViewWithItemList({DsSourceItem::make(sandbox.path("lib/a.jpg"))});
  EXPECT_EQ(view->nameEditor(), nullptr);
  EXPECT_EQ(view->model().currentEditingItem(), -1);
  view->editItemIndex(5);  // no such cell
  EXPECT_EQ(view->nameEditor(), nullptr);
}

}  // namespace
