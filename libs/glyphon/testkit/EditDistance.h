// How many characters one text differs from another by: the fewest
// insertions, deletions and substitutions that turn one into the other.
// Shared by the tests and benches that score recognised text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace glyphon::testkit {

inline std::size_t editDistance(const std::u32string& a, const std::u32string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

}  // namespace glyphon::testkit
