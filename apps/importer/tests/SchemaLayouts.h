// The old libraries' layouts as the old programs declared them, written out
// by hand: table, position, field, type, length. The declarations in code
// and the tool's --schema are checked against these.
#pragma once

#include <string>
#include <vector>

namespace importer::test {

struct LayoutRow {
  std::string table;
  int position;
  std::string field;
  std::string type;
  int length;
  bool operator==(const LayoutRow&) const = default;
};

// One line a field: "Object 1 FileName string 256".
std::vector<LayoutRow> Version8Layout();
std::vector<LayoutRow> Version7Layout();
std::vector<LayoutRow> ParseLayout(const std::string& text);

}  // namespace importer::test
