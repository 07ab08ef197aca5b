// PDF files for tests whose pages differ in size and turn, carry a word each
// (large, in black, so it can be read back and seen) and may hold annotations
// written as they stand, broken ones included.
#pragma once

#include "platform/pdf/PdfFileLayout.h"

#include <string>
#include <utility>
#include <vector>

namespace suite::pdf::test {

struct TestPage {
  TestPage(std::string t, double w = 300, double h = 200, std::string r = "0", std::string box = {},
           std::vector<std::string> a = {})
      : text(std::move(t)), width(w), height(h), rotate(std::move(r)), mediaBox(std::move(box)), annots(std::move(a)) {}
  std::string text;
  double width = 300;
  double height = 200;
  std::string rotate = "0";           // written as it stands (odd angles too)
  std::string mediaBox;               // written as it stands when set ("[0 0 0 0]")
  std::vector<std::string> annots;    // dictionaries written as they stand
};

inline std::string pagePdf(const std::vector<TestPage>& pages) {
  std::vector<std::string> objects;
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("");  // the page tree, once the pages' numbers are known
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  std::string kids;
  for (const TestPage& p : pages) {
    const std::size_t pageNumber = objects.size() + 1;
    kids += std::to_string(pageNumber) + " 0 R ";
    std::string annots;
    std::vector<std::string> annotObjects;
    for (std::size_t a = 0; a < p.annots.size(); ++a)
      annots += std::to_string(pageNumber + 2 + a) + " 0 R ";
    char box[128];
    std::snprintf(box, sizeof box, "[0 0 %g %g]", p.width, p.height);
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " + (p.mediaBox.empty() ? std::string(box) : p.mediaBox) +
                      " /Rotate " + p.rotate + " /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                      std::to_string(pageNumber + 1) + " 0 R" + (annots.empty() ? "" : " /Annots [" + annots + "]") +
                      " >>");
    const std::string content = "BT /F1 36 Tf 20 " + std::to_string(static_cast<int>(p.height / 2)) + " Td (" + p.text +
                                ") Tj ET\n";
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    for (const std::string& a : p.annots) objects.push_back(a);
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  return layOutPdfFile(objects, "%PDF-1.4\n");
}

}  // namespace suite::pdf::test
