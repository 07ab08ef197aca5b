// Result trees unpacked from arbitrary bytes (the first byte picks the
// language) written as a searchable page over a small image: whatever the
// tree holds, the page is written and reads back as a document.
#include "apps/ocrrunner/core/OCRPageRecords.h"
#include "libs/glyphon/api/ResultFile.h"
#include "libs/glyphon/api/ResultRecords.h"
#include "platform/pdf/PDF.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
std::string outPath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string dir = "/tmp/ocrrunner-pagefuzz-XXXXXX";
  if (!::mkdtemp(dir.data())) std::abort();
  static const std::string made = dir;
  outPath = made + "/page.pdf";
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(made, ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int language = 1 + data[0] % 13;
  RESULTINFOREC* tree = nullptr;
  if (OCR_UnpackResultInfo(std::vector<std::uint8_t>(data + 1, data + size), &tree) != 1 || !tree) return 0;
  suite::pdf::SearchablePage page;
  page.image = {16, 12, std::vector<std::uint32_t>(16 * 12, 0xffc0c0c0u)};
  page.textMode = 1 + data[0] / 13 % 2;
  page.sizeOption = data[0] / 26 % 3;
  ocrrunner::readPageRecords(*tree, language, page);
  qxFreeResultInfo(tree);
  if (!suite::pdf::writeSearchablePage(outPath, page)) std::abort();
  if (!suite::pdf::Document::open(outPath)) std::abort();
  return 0;
}
