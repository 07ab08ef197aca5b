// The project list of the settings window without a toolkit: its rows (the
// project names), the icon of each row, which column is edited in place, and
// where a click or an arrow key goes. The view draws and forwards events.
#pragma once

#include "apps/trigly/core/SWProject.h"

#include <memory>
#include <string>
#include <vector>

class SWListViewController {
 public:
  using Projects = std::vector<std::unique_ptr<SWProject>>;
  // The only column, edited in place.
  static constexpr const char* kItemColumn = "item";
  // The side of a row's icon, in points.
  static constexpr int kIconSide = 18;
  static constexpr const char* kNoApplicationIcon = "application";

  enum class Arrow { up, down, left, right };

  // The rows become the projects' names and icons (copies; the list keeps
  // no project).
  void setProjectArray(const Projects& projects);
  int numberOfRowsInTableView() const { return static_cast<int>(names_.size()); }
  // The name of the row; empty past the end.
  std::string objectValue(int row) const;
  // The row's icon by its action type: an application's or mail program's
  // desktop entry path (types 0 and 2; "application" without one), "folder"
  // (1), "printer" (3), or empty for any other type.
  std::string iconForRow(int row) const;
  static bool shouldEditTableColumn(const std::string& identifier) { return identifier == kItemColumn; }
  // A renamed row shows its new name at once.
  void setName(int row, const std::string& name);

  void setRow(int row) { row_ = row; }
  int getRow() const { return row_; }

  // A click on that row: the row to show, or -1 when the click is below
  // the rows or on none.
  int mouseDown(int row) const;
  // An arrow key from the shown row: the row aimed at, or -1 when it lies
  // outside the list (up on the first row, down on the last).
  int keyDown(Arrow arrow, int curRow) const;

 private:
  std::vector<std::string> names_;
  std::vector<std::string> icons_;
  int row_ = 0;
};
