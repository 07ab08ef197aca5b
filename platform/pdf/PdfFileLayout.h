// The outer layout of a PDF file made by hand: numbered objects, the
// cross-reference table and the trailer. The picture-page writer and the tests'
// small PDF files share it.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace suite::pdf {

// The file text: `header`, then objects[i] as object i + 1 (object 1 is the
// catalog), the cross-reference table of their offsets and the trailer.
inline std::string layOutPdfFile(const std::vector<std::string>& objects, std::string_view header) {
  std::string out(header);
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t off : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

}  // namespace suite::pdf
