/*
 * Checks that menu commands get their keys in Qt and that a focused widget can claim a key before
 * the menu does. The first tests ask the shortcut functions directly; the later ones build a
 * Window, give one widget the focus, send keys with QTest::keyClick and read from its counters
 * whether the menu action ran. Focus has to be set before the key is sent, since it decides who
 * receives it. The last tests cover validation ahead of a key, Alt keys on the menu bar and the
 * focus that commands see while the bar holds the real one.
 */
#include "platform/ui/QtShortcuts.h"
#include "platform/ui/Shortcuts.h"

#include "tools/testkit/QtApplication.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

#include <map>

using namespace suite::ui;
namespace c = suite::ui::command;

namespace {

// Qt widgets cannot be built without a QApplication, so each test asks for one before its body
// runs.
class QtShortcuts : public ::testing::Test {
 protected:
  void SetUp() override { suite::test::ensureApplication<QApplication>(); }
};

// PortableText reads names such as "Ctrl" and "PgDown" the same way in every locale, so the
// expectations do not depend on the user's language.
QKeySequence key(const char* portable) { return QKeySequence::fromString(portable, QKeySequence::PortableText); }

// A window with an Edit menu whose Select All and Delete count their runs,
// a text field and a list: the focus decides who gets the keys.
struct Window {
  QMainWindow window;
  // These pointers do not own their widgets. The layout and setCentralWidget() put them under the
  // window, which deletes them.
  QLineEdit* field = nullptr;
  QListWidget* list = nullptr;
  QWidget* canvas = nullptr;
  // Keyed by the command's text. Looking up a command that never ran inserts 0, so a test can
  // compare with 0 directly.
  std::map<std::string, int> ran;

  Window() {
    QMenu* edit = window.menuBar()->addMenu("Edit");
    for (std::string_view cmd : {c::kSelectAll, c::kDelete, c::kNextPage, c::kSave}) {
      QAction* a = addCommand(edit, QString::fromUtf8(cmd.data(), cmd.size()), cmd);
      // The lambda lives on after the loop, so it keeps its own std::string rather than the view.
      // It also holds `this`, which ties the connection to this Window's address.
      QObject::connect(a, &QAction::triggered, [this, name = std::string(cmd)] { ++ran[name]; });
    }
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    field = new QLineEdit("some text");
    list = new QListWidget;
    list->addItems({"a", "b", "c"});
    canvas = new QWidget;
    // A plain QWidget has the policy Qt::NoFocus; this one is to act as a view that accepts the
    // keyboard.
    canvas->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(field);
    layout->addWidget(list);
    layout->addWidget(canvas);
    window.setCentralWidget(body);
    window.show();
    // Window shortcuts fire only in the active window, so without activation the menu would miss
    // its keys and its counters would stay 0.
    QApplication::setActiveWindow(&window);
    window.activateWindow();
  }
};

}  // namespace

TEST_F(QtShortcuts, EveryCommandHasKeysAndNoKeyServesTwoCommands) {
  std::map<QKeySequence, std::string_view> owner;
  for (const Shortcut& s : shortcuts()) {
    const QList<QKeySequence> keys = keySequencesFor(s.command);
    EXPECT_FALSE(keys.isEmpty()) << s.command;
    for (const QKeySequence& k : keys) {
      // emplace() leaves an existing entry alone, so on a clash `it->second` names the command
      // that had the key first.
      auto [it, fresh] = owner.emplace(k, s.command);
      EXPECT_TRUE(fresh) << k.toString().toStdString() << " of " << s.command << " and " << it->second;
    }
  }
}

TEST_F(QtShortcuts, TheCommandsHaveTheKeysALinuxUserPresses) {
  const std::pair<std::string_view, const char*> cases[] = {
      {c::kOpen, "Ctrl+O"},   {c::kSave, "Ctrl+S"},      {c::kSaveAs, "Ctrl+Shift+S"}, {c::kPrint, "Ctrl+P"},
      {c::kClose, "Ctrl+W"},  {c::kQuit, "Ctrl+Q"},      {c::kUndo, "Ctrl+Z"},         {c::kRedo, "Ctrl+Shift+Z"},
      {c::kCut, "Ctrl+X"},    {c::kCopy, "Ctrl+C"},      {c::kPaste, "Ctrl+V"},        {c::kDelete, "Del"},
      {c::kSelectAll, "Ctrl+A"}, {c::kFind, "Ctrl+F"},   {c::kRename, "F2"},           {c::kRefresh, "F5"},
      {c::kZoomIn, "Ctrl++"}, {c::kZoomIn, "Ctrl+="},    {c::kZoomOut, "Ctrl+-"},      {c::kActualSize, "Ctrl+0"},
      {c::kNextPage, "PgDown"}, {c::kPreviousPage, "PgUp"}, {c::kFirstPage, "Home"},   {c::kLastPage, "End"},
      {c::kPageSetup, "Ctrl+Shift+P"}, {c::kNewFolder, "Ctrl+Shift+N"},
  };
  // Only containment is asked for, because a command may have further keys. Zoom In is listed
  // twice for that reason: both "Ctrl++" and "Ctrl+=" must be among its keys.
  for (const auto& [cmd, k] : cases) EXPECT_TRUE(keySequencesFor(cmd).contains(key(k))) << cmd << " " << k;
}

TEST_F(QtShortcuts, AnActionGetsTheKeysShownInItsMenuAndRemembersItsCommand) {
  QMenu menu;
  QAction* save = addCommand(&menu, "Save", c::kSave);
  // shortcut() gives the first of an action's keys, so Ctrl+S must lead the list and not merely be
  // in it.
  EXPECT_EQ(save->shortcut(), key("Ctrl+S"));
  EXPECT_TRUE(save->isShortcutVisibleInContextMenu());
  EXPECT_EQ(commandOf(save), "Save");

  QAction plain("Frobnicate");
  // A name outside the table leaves the action untouched: the call returns false, no key is set
  // and no command is remembered.
  EXPECT_FALSE(applyShortcut(&plain, "Frobnicate"));
  EXPECT_TRUE(plain.shortcuts().isEmpty());
  EXPECT_EQ(commandOf(&plain), "");
}

TEST_F(QtShortcuts, TheFocusedViewRuleTakesTextFieldsItemViewsAndWhatSaysSo) {
  QLineEdit field;
  QLineEdit readOnly;
  readOnly.setReadOnly(true);
  QListWidget list;
  QWidget canvas;
  // Stands for the part inside a view that really has the focus. It is declared after its parent
  // so that it is destroyed first; otherwise the parent would try to delete an object on the
  // stack.
  QWidget inner(&canvas);
  EXPECT_TRUE(focusedViewTakes(&field, c::kSelectAll));
  EXPECT_TRUE(focusedViewTakes(&field, c::kDelete));
  // The same command gets another answer once the field cannot be edited, so the rule looks at the
  // widget's state as well as its type.
  EXPECT_FALSE(focusedViewTakes(&readOnly, c::kDelete));
  EXPECT_TRUE(focusedViewTakes(&list, c::kNextPage));
  EXPECT_FALSE(focusedViewTakes(&list, c::kDelete));
  EXPECT_FALSE(focusedViewTakes(&inner, c::kDelete));
  // The claim is made on the parent but asked of the child, so the rule must look up through the
  // parents. It covers the listed command only: Select All is still refused below.
  takeCommandKeys(&canvas, {c::kDelete});
  EXPECT_TRUE(focusedViewTakes(&inner, c::kDelete));
  EXPECT_FALSE(focusedViewTakes(&inner, c::kSelectAll));
  EXPECT_FALSE(focusedViewTakes(nullptr, c::kDelete));
}

TEST_F(QtShortcuts, SelectAllAndDeleteGoToTheFocusedFieldBeforeTheMenu) {
  Window w;
  w.field->setFocus();
  // Setting the cursor drops any selection, so the selected text below can come only from Ctrl+A.
  // Delete at position 0 without a selection would leave "ome text"; the empty text shows that the
  // whole selection went.
  w.field->setCursorPosition(0);
  QTest::keyClick(w.field, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(w.field->selectedText(), "some text");
  QTest::keyClick(w.field, Qt::Key_Delete);
  EXPECT_EQ(w.field->text(), "");
  EXPECT_EQ(w.ran["SelectAll"], 0);
  EXPECT_EQ(w.ran["Delete"], 0);
  // Save has no meaning for the field: the menu gets it.
  QTest::keyClick(w.field, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(w.ran["Save"], 1);
}

TEST_F(QtShortcuts, AViewThatTakesNoSuchCommandLeavesTheKeyToTheMenu) {
  Window w;
  w.canvas->setFocus();
  QTest::keyClick(w.canvas, Qt::Key_Delete);
  QTest::keyClick(w.canvas, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(w.canvas, Qt::Key_PageDown);
  // The canvas claimed nothing, so each of the three keys runs its menu action exactly once.
  EXPECT_EQ(w.ran["Delete"], 1);
  EXPECT_EQ(w.ran["SelectAll"], 1);
  EXPECT_EQ(w.ran["NextPage"], 1);
}

TEST_F(QtShortcuts, AViewThatTakesACommandGetsItsKeyAndTheMenuDoesNot) {
  Window w;
  takeCommandKeys(w.canvas, {c::kDelete});
  w.canvas->setFocus();
  QTest::keyClick(w.canvas, Qt::Key_Delete);
  EXPECT_EQ(w.ran["Delete"], 0);
  QTest::keyClick(w.canvas, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(w.ran["SelectAll"], 1);
  // The list moves through its own rows with the page keys.
  w.list->setFocus();
  w.list->setCurrentRow(0);
  QTest::keyClick(w.list, Qt::Key_End);
  // End reaches index 2, the last of the three rows. Page Down then cannot move any further, yet
  // the list still keeps the key and Next Page does not run.
  EXPECT_EQ(w.list->currentRow(), 2);
  QTest::keyClick(w.list, Qt::Key_PageDown);
  EXPECT_EQ(w.ran["NextPage"], 0);
}

TEST_F(QtShortcuts, TheWindowsValidationDecidesBeforeTheKeyWhetherAnItemTakesIt) {
  Window w;
  QAction* save = nullptr;
  for (QAction* a : w.window.menuBar()->actions().front()->menu()->actions())
    if (commandOf(a) == "Save") save = a;
  ASSERT_NE(save, nullptr);
  save->setEnabled(false);  // as the menu was validated when it last opened
  bool canSave = true;
  int validations = 0;
  // The callback holds local variables by reference, so changing `canSave` changes what the next
  // validation decides.
  validateBeforeShortcuts(&w.window, [&] {
    ++validations;
    save->setEnabled(canSave);
  });
  w.canvas->setFocus();
  QTest::keyClick(w.canvas, Qt::Key_S, Qt::ControlModifier);
  // The action was disabled, and a disabled action ignores its shortcut. One run therefore shows
  // that validation came before the key was matched.
  EXPECT_EQ(w.ran["Save"], 1);
  canSave = false;
  QTest::keyClick(w.canvas, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(w.ran["Save"], 1);
  // A key that is no command's asks for no validation.
  const int before = validations;
  QTest::keyClick(w.canvas, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(validations, before);
  // An empty function ends the validation. The action stays disabled from the last one, so the
  // proof here is the unchanged count, not a run of Save.
  validateBeforeShortcuts(&w.window, {});
  canSave = true;
  QTest::keyClick(w.canvas, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(validations, before);
}

TEST_F(QtShortcuts, EachMenuOfTheBarGetsAnAltKeyNoEarlierMenuTook) {
  QMenuBar bar;
  for (const char* title : {"Dossimo", "File", "Edit", "View", "Document", "Sc&an", "Help", "---"})
    bar.addMenu(title);
  giveMenuBarAltKeys(&bar);
  QStringList titles;
  for (QAction* a : bar.actions()) titles << a->text();
  // "Document" finds D taken by "Dossimo" and moves on to O. "Sc&an" keeps the mark it came with,
  // and "---" has no letter to mark.
  EXPECT_EQ(titles, (QStringList{"&Dossimo", "&File", "&Edit", "&View", "D&ocument", "Sc&an", "&Help", "---"}));
}

// The menu bar takes the focus while its menus are worked from the keyboard:
// the view it took it from still has the focus for its commands, until
// another widget gets it.
TEST_F(QtShortcuts, AViewKeepsTheCommandFocusWhileTheMenuBarBorrowsIt) {
  Window w;
  giveMenuBarAltKeys(w.window.menuBar());
  w.list->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(w.list->hasFocus());
  EXPECT_TRUE(hasCommandFocus(w.list));
  EXPECT_FALSE(hasCommandFocus(w.field));
  w.window.menuBar()->setFocus(Qt::MenuBarFocusReason);
  QApplication::processEvents();
  // Makes sure the real focus has left the list; otherwise the next check would pass without
  // testing the borrowed case.
  ASSERT_FALSE(w.list->hasFocus());
  EXPECT_TRUE(hasCommandFocus(w.list));
  EXPECT_FALSE(hasCommandFocus(w.field));
  w.field->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(hasCommandFocus(w.list));
  EXPECT_TRUE(hasCommandFocus(w.field));
  EXPECT_FALSE(hasCommandFocus(nullptr));
}
