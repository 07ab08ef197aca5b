// Small PDF files made in memory for tests: each page is filled with one
// colour on its left half and another on its right half.
#pragma once

#include "platform/pdf/PdfFileLayout.h"

#include <cstdio>
#include <string>
#include <vector>

namespace suite::pdf::test {

// Tests fill these fields by position, as in {200, 100, 0xff0000, 0x0000ff, 90}, so their order
// must stay; an empty {} gives an unturned page of 200 x 100, red and blue.
struct MiniPage {
  double width = 200;
  double height = 100;
  unsigned left = 0xff0000;   // 0xRRGGBB
  unsigned right = 0x0000ff;
  int rotate = 0;             // /Rotate in degrees
};

inline std::string miniPdf(const std::vector<MiniPage>& pages) {
  std::vector<std::string> objects;
  std::string kids;
  // References rest on an object's place in the vector, counted from 1: the catalog is 1, the page
  // tree 2, page i is 3 + 2i and its content 4 + 2i. Two pages thus give the kids 3 and 5.
  const int first = 3;
  for (std::size_t i = 0; i < pages.size(); ++i) kids += std::to_string(first + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  const auto rgb = [](unsigned c) {
    char b[64];
    std::snprintf(b, sizeof b, "%.3f %.3f %.3f rg", ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0,
                  (c & 255) / 255.0);
    return std::string(b);
  };
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const MiniPage& p = pages[i];
    char box[160];
    std::snprintf(box, sizeof box, "[0 0 %g %g]", p.width, p.height);
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox " + std::string(box) + " /Rotate " +
                      std::to_string(p.rotate) + " /Contents " + std::to_string(first + 2 * i + 1) + " 0 R >>");
    char rects[200];
    std::snprintf(rects, sizeof rects, " 0 0 %g %g re f ", p.width / 2, p.height);
    std::string content = rgb(p.left) + rects;
    // The right half starts where the left ends: a 200 x 100 page gets "100 0 100 100 re". The
    // closing newline belongs to the content and is counted in /Length.
    std::snprintf(rects, sizeof rects, " %g 0 %g %g re f\n", p.width / 2, p.width / 2, p.height);
    content += rgb(p.right) + rects;
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
  }
  return layOutPdfFile(objects, "%PDF-1.4\n");
}

}  // namespace suite::pdf::test
