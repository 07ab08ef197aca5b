// What tests need of the running program: scripted answers to its alerts,
// a clean quit on SIGTERM, and a test-only event that drives and inspects
// the main window.
#pragma once

#include "platform/events/EventServer.h"
#include "platform/ui/Alert.h"

#include <memory>

namespace suite::ui {
class Application;
}
class AppController;

// The offscreen platform (QT_QPA_PLATFORM "offscreen", with or without its
// options): the only one the hooks below serve.
bool offscreenPlatform();

// With QT_QPA_PLATFORM=offscreen (never on a real display) and
// DOSSIMO_ALERT_SCRIPT naming a file of answers, one per line (1 default
// button, 0 alternate, -1 other; missing lines answer 1), alerts are answered
// from it in order and each is recorded as "titleKey|messageKey" in the file
// of the same name with ".log" added. Nothing otherwise.
std::unique_ptr<suite::ui::AlertScript> makeAlertScriptFromEnvironment();

// SIGTERM (and SIGINT) quit the program the normal way, through the
// application's terminate().
void quitCleanlyOnTermination(suite::ui::Application& app);

// The test event 'DsTH'/'DsTH', served only with the offscreen platform and
// DOSSIMO_TEST_HOOKS set. Its direct object is a list of texts, a command
// and its arguments; the reply's direct object is a text:
//   menu <action> [tag]   runs the menu item as a click would ("ran", or
//                          "disabled" when the menu would not let it run)
//   click <name>           clicks the button of that object name
//   type <name> <text>     types the text into the widget of that name
//   panel ok <path>...     the answer of the next open or save panel
//   panel cancel           (queued; a panel with nothing queued is cancelled)
//   dialog [<field>=<text>]... <button>   the answer of the next modal
//                          dialog: the texts typed into the named fields,
//                          then the named button clicked (queued; a dialog
//                          with nothing queued is cancelled). A field may be
//                          a line, a text box or a check box (=1 ticks it);
//                          <button> may be steps apart by commas: a button
//                          to click, wait:<ms> (events run meanwhile), or
//                          grab:<path> (the dialog's picture as PNG, and
//                          <path>.json: each named label's frame and text).
//                          Memos are recorded from a 440 Hz tone.
//   doubleclick <split> <divider>   double-clicks a divider of a split view
//   resize <width> <height>         resizes the window
//   listclick <row> <dx> <dy> [double]   a click in the list's name cell
//                          of the row, (dx, dy) from its top left corner
//   headerclick <column>   a click on the list header's section of the column
//   close                  closes the window as its close button does
//   grab <path>            writes the window's picture as PNG
//   state                  the window's state as JSON (folder, view, items,
//                          selection, status line, enabled actions, tree
//                          column, panes, palette, frame; the list's rows
//                          and header sections while it is shown)
//   idle                   answers once the event loop and the thumbnail
//                          parser have nothing left to do
// Anything else answers paramErr.
bool testHooksEnabled();
void installTestHooks(suite::events::EventServer& eventManager, AppController& controller);
