// The calling program's string lists, the labels of the Exif texts: list
// `listID` is the text file share/<program>/StringLists/<listID>.txt, one
// string per line (LF, CR or CRLF), string 1 on the first line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zel::exif {

class StringList {
 public:
  // Reads the list; a missing list has no strings.
  explicit StringList(int16_t listID);
  // String `index` (from 1); empty when missing. At most 255 bytes, as a
  // counted string holds.
  std::string at(int32_t index) const;

 private:
  std::vector<std::string> strings_;
};

}  // namespace zel::exif
