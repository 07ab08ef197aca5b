/*
 * Loads a numbered label file once, at construction, and then answers lookups by index from
 * memory.
 */
#include "libs/zelcore/exif/StringList.h"

#include "libs/zelcore/util/FileRefs.h"
#include "platform/bundle/Bundle.h"

#include <fstream>
#include <sstream>

namespace zel::exif {

StringList::StringList(int16_t listID) {
  const std::string path = suite::bundle::resourcePath(zel::util::programName(),
                                                       "StringLists/" + std::to_string(listID) + ".txt");
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  std::size_t at = 0;
  while (at < s.size()) {
    std::size_t end = s.find_first_of("\r\n", at);
    if (end == std::string::npos) end = s.size();
    // Blank lines are stored as empty strings, which keeps later labels at their numbers.
    strings_.push_back(s.substr(at, std::min<std::size_t>(end - at, 255)));
    if (end == s.size()) break;
    // CRLF counts as one break; stepping by 1 would insert an empty string and shift the later
    // labels.
    at = end + (s.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
}

std::string StringList::at(int32_t index) const {
  if (index < 1 || static_cast<std::size_t>(index) > strings_.size()) return {};
  return strings_[static_cast<std::size_t>(index) - 1];
}

}  // namespace zel::exif
