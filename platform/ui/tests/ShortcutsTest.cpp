/*
 * Checks the shortcut table as plain data, without Qt. The first two tests walk every entry of
 * shortcuts() looking for gaps and clashes, and the others look commands up by name with
 * findShortcut() and compare whole entries. A change to the table that alters a listed key has to
 * be made in the expected cases here too.
 */
#include "platform/ui/Shortcuts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace suite::ui;
namespace c = suite::ui::command;

TEST(ShortcutTable, EveryCommandIsThereOnceAndHasAKey) {
  std::set<std::string_view> seen;
  for (const Shortcut& s : shortcuts()) {
    EXPECT_TRUE(seen.insert(s.command).second) << s.command;
    // A command without a standard key must bring its own sequence, or nothing could trigger it.
    EXPECT_TRUE(s.standard != StandardKey::None || !s.sequences.empty()) << s.command;
  }
}

TEST(ShortcutTable, NoTwoCommandsShareAFixedSequence) {
  std::set<std::string> seen;
  for (const Shortcut& s : shortcuts()) {
    std::string_view rest = s.sequences;
    while (!rest.empty()) {
      // Several sequences are parted by "; ", semicolon and space. For "Ctrl++; Ctrl+=" the
      // separator is at 6, so the first piece is "Ctrl++" and the rest starts at 8. With no
      // separator left, substr() takes the whole remainder and the loop ends.
      const auto comma = rest.find("; ");
      const std::string one(rest.substr(0, comma));
      EXPECT_TRUE(seen.insert(one).second) << one << " of " << s.command;
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
    }
  }
}

TEST(ShortcutTable, TheKeysALinuxUserReachesFor) {
  struct Case {
    std::string_view command;
    StandardKey standard;
    std::string_view sequences;
    // True for the commands a focused view may want for itself: Delete, Select All and the four
    // page moves.
    bool toFocusedView;
  };
  const Case cases[] = {
      {c::kOpen, StandardKey::Open, "Ctrl+O", false},
      {c::kSave, StandardKey::Save, "Ctrl+S", false},
      {c::kSaveAs, StandardKey::SaveAs, "Ctrl+Shift+S", false},
      {c::kPrint, StandardKey::Print, "Ctrl+P", false},
      {c::kPageSetup, StandardKey::None, "Ctrl+Shift+P", false},
      {c::kClose, StandardKey::Close, "Ctrl+W", false},
      {c::kQuit, StandardKey::Quit, "Ctrl+Q", false},
      {c::kUndo, StandardKey::Undo, "Ctrl+Z", false},
      {c::kRedo, StandardKey::Redo, "Ctrl+Shift+Z", false},
      {c::kCut, StandardKey::Cut, "Ctrl+X", false},
      {c::kCopy, StandardKey::Copy, "Ctrl+C", false},
      {c::kPaste, StandardKey::Paste, "Ctrl+V", false},
      {c::kDelete, StandardKey::Delete, "Del", true},
      {c::kSelectAll, StandardKey::SelectAll, "Ctrl+A", true},
      {c::kFind, StandardKey::Find, "Ctrl+F", false},
      {c::kRename, StandardKey::None, "F2", false},
      {c::kRefresh, StandardKey::Refresh, "F5", false},
      {c::kZoomIn, StandardKey::ZoomIn, "Ctrl++; Ctrl+=", false},
      {c::kZoomOut, StandardKey::ZoomOut, "Ctrl+-", false},
      {c::kActualSize, StandardKey::None, "Ctrl+0", false},
      {c::kNextPage, StandardKey::None, "PgDown", true},
      {c::kPreviousPage, StandardKey::None, "PgUp", true},
      {c::kFirstPage, StandardKey::None, "Home", true},
      {c::kLastPage, StandardKey::None, "End", true},
      {c::kNewFolder, StandardKey::None, "Ctrl+Shift+N", false},
  };
  for (const auto& k : cases) {
    const Shortcut* s = findShortcut(k.command);
    // Stops the test at a missing entry, since the checks below dereference the pointer.
    ASSERT_NE(s, nullptr) << k.command;
    EXPECT_EQ(s->standard, k.standard) << k.command;
    EXPECT_EQ(s->sequences, k.sequences) << k.command;
    EXPECT_EQ(s->toFocusedView, k.toFocusedView) << k.command;
  }
}

TEST(ShortcutTable, AnUnknownCommandHasNoEntry) {
  // Callers get null for an unknown or empty name and must check for it; there is no placeholder
  // entry.
  EXPECT_EQ(findShortcut("Frobnicate"), nullptr);
  EXPECT_EQ(findShortcut(""), nullptr);
  EXPECT_EQ(findShortcut("save"), nullptr);  // names are exact
}
