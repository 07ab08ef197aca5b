#include "libs/zelcore/exif/StringList.h"

#include "libs/zelcore/util/FileRefs.h"
#include "platform/bundle/Bundle.h"

#include <fstream>
#include <sstream>

namespace zel::exif {

std::string indString(int16_t listID, int32_t index) {
  if (index < 1) return {};
  const std::string path = suite::bundle::resourcePath(zel::util::programName(),
                                                       "StringLists/" + std::to_string(listID) + ".txt");
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  int32_t line = 1;
  std::size_t at = 0;
  while (at <= s.size()) {
    std::size_t end = s.find_first_of("\r\n", at);
    if (end == std::string::npos) end = s.size();
    if (line == index) return s.substr(at, std::min<std::size_t>(end - at, 255));
    if (end == s.size()) break;
    at = end + (s.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    ++line;
  }
  return {};
}

}  // namespace zel::exif
