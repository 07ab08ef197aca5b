/*
 * Copies the projects' names and icon keys into two parallel lists and answers every row question
 * from those copies. After projects are added, removed or given another action, setProjectArray
 * has to run again; a rename alone can go through setName. Clicks and arrow keys only return a
 * target row, and the caller decides whether to move there.
 */
#include "apps/trigly/core/SWListViewController.h"

namespace {
constexpr int kListApplication = 0, kListFolder = 1, kListEmail = 2, kListPrinter = 3;
}

void SWListViewController::setProjectArray(const Projects& projects) {
  names_.clear();
  icons_.clear();
  for (const auto& p : projects) {
    names_.push_back(p->projectName);
    std::string icon;
    switch (p->actionType()) {
      case kListApplication:
        // An action object that does not match its type number leaves the icon empty, and the
        // fallback below fills it.
        if (const auto* app = dynamic_cast<const SWAppAction*>(p->theAction.get())) icon = app->appPath();
        break;
      case kListEmail:
        if (const auto* mail = dynamic_cast<const SWEmailAction*>(p->theAction.get())) icon = mail->appPath();
        break;
      case kListFolder: icon = "folder"; break;
      case kListPrinter: icon = "printer"; break;
      default: break;
    }
    // An application that cannot be found still shows an application's icon.
    if (icon.empty() && (p->actionType() == kListApplication || p->actionType() == kListEmail)) icon = kNoApplicationIcon;
    // One entry per project in both lists, even an empty one, keeps the row numbers aligned.
    icons_.push_back(std::move(icon));
  }
}

std::string SWListViewController::objectValue(int row) const {
  return row >= 0 && row < numberOfRowsInTableView() ? names_[static_cast<std::size_t>(row)] : std::string();
}

std::string SWListViewController::iconForRow(int row) const {
  return row >= 0 && row < numberOfRowsInTableView() ? icons_[static_cast<std::size_t>(row)] : std::string();
}

void SWListViewController::setName(int row, const std::string& name) {
  if (row >= 0 && row < numberOfRowsInTableView()) names_[static_cast<std::size_t>(row)] = name;
}

int SWListViewController::mouseDown(int row) const {
  return row >= 0 && row < numberOfRowsInTableView() ? row : -1;
}

int SWListViewController::keyDown(Arrow arrow, int curRow) const {
  // Left acts as up and right as down. With three rows, down from row 2 aims at 3 and gives -1.
  const int target = arrow == Arrow::up || arrow == Arrow::left ? curRow - 1 : curRow + 1;
  return target >= 0 && target < numberOfRowsInTableView() ? target : -1;
}
