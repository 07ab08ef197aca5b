// What tests need of any running windowed program: scripted answers to its
// alerts, open and save panels and modal dialogs, and a test-only event that
// drives and inspects its window.
//
// These are built into each program's hook module (never into the program,
// never installed), which the program opens only with the offscreen platform
// and one of its hooks' variables set (platform/ui/HookModule.h); every hook
// checks its own variable again.
#pragma once

#include "platform/events/EventServer.h"
#include "platform/ui/Alert.h"
#include "platform/ui/HookModule.h"

#include <QJsonObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

// The entry every hook module offers (HookModule::alertScript): the alert
// script of makeAlertScriptFromEnvironment(variable), handed to the caller.
SUITE_HOOK_ENTRY suite::ui::AlertScript* suiteHookAlertScript(const char* variable);

namespace suite::testhooks {

// True with the offscreen platform and the variable set and not empty.
bool enabledBy(const char* variable);

// With the offscreen platform and `variable` naming a file of answers, one per
// line (1 default button, 0 alternate, -1 other; missing lines answer 1),
// alerts are answered from it in order and each is recorded as
// "titleKey|messageKey" in the file of the same name with ".log" added.
// Nothing otherwise.
std::unique_ptr<suite::ui::AlertScript> makeAlertScriptFromEnvironment(const char* variable);

// Lets queued events run a few rounds.
void settle();

// What a program adds to the common verbs.
struct HookProgram {
  // The window the verbs act on; none answers paramErr to every verb.
  std::function<QWidget*()> window;
  // The program's "state" JSON.
  std::function<QJsonObject()> state;
  // "idle" waits while this says the program still has work (at most 30 s,
  // then answers "busy"); without it, idle answers after the events settle.
  std::function<bool()> busy;
  // The program's own verbs: the answer, or empty when the verb is not its own
  // (then the common verbs are tried).
  std::function<std::string(const std::vector<std::string>&)> verb;
};

// Installs the test event `code`/`code`. Its direct object is a list of texts,
// a command and its arguments; the reply's direct object is a text. Besides
// the program's own verbs:
//   click <name>           clicks the button of that object name
//   type <name> <text>     types the text into the widget of that name
//   mouse <name> press|drag|release|double <x> <y>   the left button
//                          pressed, moved held, released or double-clicked at
//                          (x, y) in the window's coordinates, delivered to
//                          the named widget ("window": the window itself)
//   panel ok <path>...     the answer of the next open or save panel
//   panel cancel           (queued; a panel with nothing queued is cancelled)
//   dialog [<field>=<text>]... <button>   the answer of the next modal
//                          dialog: the texts typed into the named fields,
//                          then the named button clicked (queued; a dialog
//                          with nothing queued is cancelled). A field may be
//                          a line, a text box, a check box (=1 ticks it), a
//                          pop-up menu (=#<n> chooses item n, =<text> the item of that text)
//                          or a list (=#<n> selects row n, =<text> the row of that text);
//                          <button> may be steps apart by commas: a button
//                          to click, wait:<ms> (events run meanwhile),
//                          gone:<name> (events run until no shown widget
//                          has that name, e.g. a progress sheet), or
//                          grab:<path> (the dialog's picture as PNG, and
//                          <path>.json: each named label's frame and text,
//                          each named pop-up menu's items and choice;
//                          <path>.<label>.png: the picture a named label shows).
//   paints <name> <ms>     events run for <ms> (at most 30 s); the number of
//                          paints the named widget got meanwhile
//   close                  closes the window as its close button does
//   grab <path>            writes the window's picture as PNG
//   state                  the program's state as JSON
//   idle                   answers once the program has nothing left to do
// Anything else answers paramErr. From then on panels and modal dialogs are
// answered from their queues.
void installTestHooks(suite::events::EventServer& eventManager, OSType code, HookProgram program);

}  // namespace suite::testhooks
