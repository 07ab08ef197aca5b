// The shortcut table (Shortcuts.h) on Qt actions: a menu builder names the
// command of each item and the item gets the command's keys, shown in the
// menu beside its title.
//
// Keys that mean something to whatever has the focus (Delete, Select All, the
// page keys) go to the focused view when it takes that command: a text field
// always does (it selects its own text), an item view takes the page keys, and
// any view can say which it takes with takeCommandKeys(). Otherwise the menu's
// command runs.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace suite::ui {

// The command's keys: its standard key's bindings on this desktop, then its
// fixed sequences, each once. Empty for a command the table does not have.
QList<QKeySequence> keySequencesFor(std::string_view command);

// Gives the action the command's keys and remembers its command. False, and
// the action left as it was, for a command the table does not have.
bool applyShortcut(QAction* action, std::string_view command);

// A new item titled `title` at the end of `menu`, with the command's keys.
QAction* addCommand(QMenu* menu, const QString& title, std::string_view command);

// The command an action was given with applyShortcut (empty when none).
std::string commandOf(const QAction* action);

// Says that `view` (and what it contains) handles these commands' keys
// itself while it has the focus, before any menu item with the same key.
void takeCommandKeys(QWidget* view, std::initializer_list<std::string_view> commands);

// Runs `validate` (the window's menu validation) before a key of the table
// pressed in `window` is matched against its menu items, so that an item
// takes its key exactly when its menu would show it enabled, as menus
// validated only when they open would otherwise not. An empty function
// takes it away; it goes with the window.
void validateBeforeShortcuts(QWidget* window, std::function<void()> validate);

// Whether the focused `widget` gets the key of `command` itself rather than
// the menu (the rule above; for tests and for views that ask).
bool focusedViewTakes(const QWidget* widget, std::string_view command);

// Gives each menu of the bar whose title has none an Alt key: the first
// letter of its title that no menu before it took (Alt+F File, Alt+E Edit;
// Document after Dossimo gets Alt+O). A literal & in a title stays one.
void giveMenuBarAltKeys(QMenuBar* bar);

// Whether `widget` has the keyboard focus for its commands: it has the
// focus, or the menu bar took it while its menus are worked from the
// keyboard (Alt, F10) and gives it back when they close. A command that
// asks which view it acts on stays enabled in a menu opened by keys.
bool hasCommandFocus(const QWidget* widget);

}  // namespace suite::ui
