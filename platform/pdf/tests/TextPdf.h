// Small PDF files for tests whose pages carry a line of text each, so that a
// page can be recognised by its text after merging or splitting.
#pragma once

#include "platform/pdf/PdfFileLayout.h"

#include <string>
#include <vector>

namespace suite::pdf::test {

inline std::string textPdf(const std::vector<std::string>& pageTexts) {
  std::vector<std::string> objects;
  std::string kids;
  const int first = 4;
  for (std::size_t i = 0; i < pageTexts.size(); ++i) kids += std::to_string(first + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageTexts.size()) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  for (std::size_t i = 0; i < pageTexts.size(); ++i) {
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /F1 3 0 R >> >> "
                      "/Contents " + std::to_string(first + 2 * i + 1) + " 0 R >>");
    const std::string content = "BT /F1 18 Tf 20 100 Td (" + pageTexts[i] + ") Tj ET\n";
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
  }
  return layOutPdfFile(objects, "%PDF-1.4\n");
}

}  // namespace suite::pdf::test
