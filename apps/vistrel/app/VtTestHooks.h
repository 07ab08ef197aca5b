// Vistrel's test event 'VtTH'/'VtTH' (offscreen, VISTREL_TEST_HOOKS set): the
// test kit's common verbs (tools/testkit/hooks) and the viewer's own:
//   state              the shell as JSON: the window's file list, whether the
//                      main application asked for recognition, the language,
//                      the file kind, the top-level menus (title, tag), the
//                      stamps submenu (title, tag), the answers still to come,
//                      whether the progress panel is shown, hasQuit
//   menu <path> [run]  the item at those positions from the top ("5/9/0"):
//                      "enabled" or "disabled", and with "run" runs it
//   answers <n>        sets the answers still to come and shows the panel
//   action <name>      runs the first menu item with that action (as a
//                      click would): "ran", "disabled" or "missing"
//   rightclick <x> <y> a right click in the page strip at that point of the
//                      window: "shown" (state's window.contextMenu) or "none"
//   contextitem <tag>  runs that item of the page's context menu
//   openwith [<n>]     the open-with list as JSON, or chooses its entry n
//   annosetting <type> runs the annotation-saving dialog (0 image, 1 PDF)
//   pagebutton up|down presses a page button of the file strip
//   resize <w> <h>     resizes the window
// The state's "window" holds the frame, tab, path field, strips' cells (in
// window coordinates), page order, page buttons and the last context menu;
// "idle" waits for the thumbnails still being made.
//
// The hooks are a module of their own (tests/hooks), opened only offscreen
// with VISTREL_TEST_HOOKS or VISTREL_ALERT_SCRIPT set (platform/ui/HookModule.h).
#pragma once

#include "platform/events/EventServer.h"
#include "platform/ui/HookModule.h"

#include <functional>

class VtAppController;
class VtMainWindow;

inline constexpr const char* kVtTestHooksModule = "VistrelTestHooks";

SUITE_HOOK_ENTRY void installVtTestHooks(suite::events::EventServer& eventManager, VtAppController& app,
                                         VtMainWindow& window, std::function<bool()> busy);
