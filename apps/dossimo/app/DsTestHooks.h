// Dossimo's test event 'DsTH'/'DsTH' (offscreen, DOSSIMO_TEST_HOOKS set): the
// test kit's common verbs (tools/testkit/hooks) and Dossimo's own:
//   menu <action> [tag]   runs the menu item as a click would ("ran", or
//                          "disabled" when the menu would not let it run)
//   doubleclick <split> <divider>   double-clicks a divider of a split view
//   toolbar <identifier>   clicks the toolbar item of that identifier ("disabled", "notFound")
//   resize <width> <height>         resizes the window
//   search <text>          the search field's text, as typed
//   cellclick <index> [shift]       a click on a cell's picture of the grid
//   listclick <row> <dx> <dy> [double]   a click in the list's name cell
//                          of the row, (dx, dy) from its top left corner
//   headerclick <column>   a click on the list header's section of the column
//   scroll top|end         the grid's scroll bar
//   preview                the space bar over the content area
//   treerow / treemenu / treeedit / quicklink / filter / palettedrop
//                          the side bar's folder tree, links and filter, and
//                          files dropped on the palette
//   state                  the window's state as JSON (folder, view, items,
//                          selection, status line, enabled actions, tree
//                          column, panes, palette, frame; the list's rows
//                          and header sections while it is shown)
//   treeclick <path>       a left click on the folder's row of the tree
//   linkclick <row>        a left click on that row of the quick links
//   cellmenu <index> <action>   a right click on the grid's cell, then the
//                          context menu's item of that action ("ran", or
//                          "disabled")
//   gridedit <name>        typed into the grid's open name editor, then Return
//   idle                   answers once the event loop and the thumbnail
//                          parser have nothing left to do
// Memos are recorded from a 440 Hz tone while the hooks are served.
//
// The hooks are a module of their own (tests/hooks), opened only offscreen
// with DOSSIMO_TEST_HOOKS or DOSSIMO_ALERT_SCRIPT set (platform/ui/HookModule.h).
#pragma once

#include "platform/events/EventServer.h"
#include "platform/ui/HookModule.h"

class AppController;

inline constexpr const char* kDsTestHooksModule = "DossimoTestHooks";

SUITE_HOOK_ENTRY void installDsTestHooks(suite::events::EventServer& eventManager, AppController& controller);
