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
#pragma once

#include "platform/events/EventServer.h"

class VtAppController;
class VtMainWindow;

bool vtTestHooksEnabled();
void installVtTestHooks(suite::events::EventServer& eventManager, VtAppController& app, VtMainWindow& window);
