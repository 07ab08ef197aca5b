#include "platform/powerplant/UMenuBar.h"

namespace {
std::vector<SMenu>& menuBar() {
  static std::vector<SMenu> menus;
  return menus;
}
}  // namespace

namespace UMenuBar {

void Set(std::vector<SMenu> menus) { menuBar() = std::move(menus); }
const std::vector<SMenu>& Get() { return menuBar(); }
void Clear() { menuBar().clear(); }

}  // namespace UMenuBar
