#include "platform/ui/Shortcuts.h"

#include <array>

namespace suite::ui {

namespace {

using enum StandardKey;
namespace c = command;

// Where the standard key differs by desktop, the fixed sequence is the one a
// Linux user reaches for, so it works on every desktop (Ctrl+Shift+Z for Redo,
// Ctrl+W for Close, Ctrl+= for Zoom In without Shift).
constexpr std::array kTable{
    Shortcut{c::kNew, New, "", false},
    Shortcut{c::kNewFolder, None, "Ctrl+Shift+N", false},
    Shortcut{c::kOpen, Open, "Ctrl+O", false},
    Shortcut{c::kClose, Close, "Ctrl+W", false},
    Shortcut{c::kSave, Save, "Ctrl+S", false},
    Shortcut{c::kSaveAs, SaveAs, "Ctrl+Shift+S", false},
    Shortcut{c::kPrint, Print, "Ctrl+P", false},
    Shortcut{c::kPageSetup, None, "Ctrl+Shift+P", false},
    Shortcut{c::kQuit, Quit, "Ctrl+Q", false},
    Shortcut{c::kUndo, Undo, "Ctrl+Z", false},
    Shortcut{c::kRedo, Redo, "Ctrl+Shift+Z", false},
    Shortcut{c::kCut, Cut, "Ctrl+X", false},
    Shortcut{c::kCopy, Copy, "Ctrl+C", false},
    Shortcut{c::kPaste, Paste, "Ctrl+V", false},
    Shortcut{c::kDelete, Delete, "Del", true},
    Shortcut{c::kSelectAll, SelectAll, "Ctrl+A", true},
    Shortcut{c::kFind, Find, "Ctrl+F", false},
    Shortcut{c::kFindNext, FindNext, "", false},
    Shortcut{c::kRename, None, "F2", false},
    Shortcut{c::kRefresh, Refresh, "F5", false},
    Shortcut{c::kZoomIn, ZoomIn, "Ctrl++; Ctrl+=", false},
    Shortcut{c::kZoomOut, ZoomOut, "Ctrl+-", false},
    Shortcut{c::kActualSize, None, "Ctrl+0", false},
    Shortcut{c::kNextPage, None, "PgDown", true},
    Shortcut{c::kPreviousPage, None, "PgUp", true},
    Shortcut{c::kFirstPage, None, "Home", true},
    Shortcut{c::kLastPage, None, "End", true},
    Shortcut{c::kHelp, HelpContents, "F1", false},
    Shortcut{c::kPreferences, Preferences, "Ctrl+,", false},
};

}  // namespace

std::span<const Shortcut> shortcuts() { return kTable; }

const Shortcut* findShortcut(std::string_view name) {
  for (const Shortcut& s : kTable)
    if (s.command == name) return &s;
  return nullptr;
}

}  // namespace suite::ui
