// The suite's keyboard shortcuts: one table of its commands, each with the
// platform's standard key for it (as the toolkit knows it on this desktop)
// and/or fixed key sequences where there is no standard key or where the
// usual Linux key is not among the standard ones. Every program's menus take
// their shortcuts from here by command name, so the same command has the same
// key everywhere and no menu hard-codes one.
//
// Qt-free: the Qt side (QtShortcuts.h) turns an entry into key sequences and
// puts them on a QAction.
#pragma once

#include <span>
#include <string_view>

namespace suite::ui {

// The standard keys the table uses; each stands for the toolkit's standard
// key of the same name (its key bindings follow the desktop).
enum class StandardKey {
  None,
  New,
  Open,
  Close,
  Save,
  SaveAs,
  Print,
  Quit,
  Undo,
  Redo,
  Cut,
  Copy,
  Paste,
  Delete,
  SelectAll,
  Find,
  FindNext,
  Refresh,
  ZoomIn,
  ZoomOut,
  HelpContents,
  Preferences,
};

// The command names (use these, not the text, so a typo does not compile).
namespace command {
inline constexpr std::string_view kNew = "New";
inline constexpr std::string_view kNewFolder = "NewFolder";
inline constexpr std::string_view kOpen = "Open";
inline constexpr std::string_view kClose = "Close";
inline constexpr std::string_view kSave = "Save";
inline constexpr std::string_view kSaveAs = "SaveAs";
inline constexpr std::string_view kPrint = "Print";
inline constexpr std::string_view kPageSetup = "PageSetup";
inline constexpr std::string_view kQuit = "Quit";
inline constexpr std::string_view kUndo = "Undo";
inline constexpr std::string_view kRedo = "Redo";
inline constexpr std::string_view kCut = "Cut";
inline constexpr std::string_view kCopy = "Copy";
inline constexpr std::string_view kPaste = "Paste";
inline constexpr std::string_view kDelete = "Delete";
inline constexpr std::string_view kSelectAll = "SelectAll";
inline constexpr std::string_view kFind = "Find";
inline constexpr std::string_view kFindNext = "FindNext";
inline constexpr std::string_view kRename = "Rename";
inline constexpr std::string_view kRefresh = "Refresh";
inline constexpr std::string_view kZoomIn = "ZoomIn";
inline constexpr std::string_view kZoomOut = "ZoomOut";
inline constexpr std::string_view kActualSize = "ActualSize";
inline constexpr std::string_view kNextPage = "NextPage";
inline constexpr std::string_view kPreviousPage = "PreviousPage";
inline constexpr std::string_view kFirstPage = "FirstPage";
inline constexpr std::string_view kLastPage = "LastPage";
inline constexpr std::string_view kHelp = "Help";
inline constexpr std::string_view kPreferences = "Preferences";
}  // namespace command

struct Shortcut {
  std::string_view command;
  StandardKey standard;
  // Fixed sequences in portable text ("Ctrl+Shift+S", "F2"), separated by
  // "; ", used besides the standard key's own; empty for none.
  std::string_view sequences;
  // A key that means something to whatever has the focus (Delete, Select
  // All, the page keys): a focused view that takes the command gets the key
  // itself; the menu's command runs only when the focused view does not.
  bool toFocusedView;
};

// The whole table.
std::span<const Shortcut> shortcuts();

// The entry for a command, or nullptr for a command the table does not have.
const Shortcut* findShortcut(std::string_view command);

}  // namespace suite::ui
