// The application's menu bar, as its MakeMenuBar describes it: menus of
// items, each sending a command to the window in front (which passes what it
// does not handle to its super commanders), enabled as that window's
// FindCommandStatus says. Each item names its command in the suite's shortcut
// table, from which it takes its keys. Toolkit-free: the Qt back end puts the
// bar on every window it shows.
#pragma once

#include "platform/powerplant/PPTypes.h"

#include <string>
#include <vector>

struct SMenuItem {
  std::string title;         // "" with cmd_Nothing: a separator
  CommandT command = cmd_Nothing;
  std::string shortcutName;  // the command's name in the shortcut table, "" for none
};

struct SMenu {
  std::string title;
  std::vector<SMenuItem> items;
};

namespace UMenuBar {

void Set(std::vector<SMenu> menus);
const std::vector<SMenu>& Get();
void Clear();

}  // namespace UMenuBar
