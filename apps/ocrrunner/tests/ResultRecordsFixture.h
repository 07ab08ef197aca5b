// Result records for the tests of the searchable pages and the scan
// workflows: a tree laid out as the engine lays it out, and the records
// stand-in installed as the engine.
#pragma once

#include "libs/glyphon/api/ResultFile.h"
#include "libs/glyphon/api/ResultRecords.h"
#include "tools/testkit/Sandbox.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace ocrrunner::test {

// A result tree of one page, one block and one line; the records live as
// long as the tree.
struct Records {
  std::deque<TEXTCHARREC> chars;
  TEXTLINEREC line{};
  TEXTBLOCKREC block{};
  TEXTINFOREC text{};
  IMAGEINFOREC picture{};
  IMAGELISTREC pictures{};
  PAGEINFOREC page{};
  RESULTINFOREC head{};

  Records(int width, int height) {
    page.kImageWidth = static_cast<std::uint32_t>(width);
    page.kImageHeight = static_cast<std::uint32_t>(height);
    block.kLineCount = 1;
    block.kLineList = &line;
    block.kTableNo = -1;
    text.kBlockCount = 1;
    text.kBlockList = &block;
    page.kTextInfo = &text;
    page.kImageInfo = &pictures;
    head.kPageCount = 1;
    head.kPageList = &page;
  }
  // Appends characters of the code bytes given side by side, each `w` wide, from `left`; `left` is moved past them.
  void word(const std::vector<std::vector<std::uint8_t>>& codes, int& left, int top, int w, int h) {
    for (const auto& code : codes) {
      TEXTCHARREC& c = chars.emplace_back();
      c.kRect = {static_cast<std::int16_t>(top), static_cast<std::int16_t>(left),
                 static_cast<std::int16_t>(top + h), static_cast<std::int16_t>(left + w)};
      c.kCodeLength = static_cast<std::uint16_t>(code.size());
      for (std::size_t i = 0; i < code.size() && i < 2; ++i) c.kCode[i] = code[i];
      if (chars.size() > 1) chars[chars.size() - 2].kNextChar = &c;
      left += w;
    }
    line.kCharList = &chars.front();
    line.kCharCount = static_cast<std::uint32_t>(chars.size());
  }
};

// <prefix>/lib holding the suite's built libraries (linked) and `engine`
// (copied) as libglyphon.so, or no engine when `engine` is empty.
inline void installLibraries(const std::filesystem::path& prefix, const std::string& engine) {
  namespace fs = std::filesystem;
  const fs::path built = fs::path(OCRRUNNER_PROGRAM).parent_path().parent_path() / "lib";
  fs::create_directories(prefix / "lib");
  for (const auto& entry : fs::directory_iterator(built))
    if (entry.path().filename() != "libglyphon.so") fs::create_symlink(entry.path(), prefix / "lib" / entry.path().filename());
  if (!engine.empty()) fs::copy_file(engine, prefix / "lib/libglyphon.so");
}

// The records stand-in set up as an installed engine beside the suite's
// libraries, where it finds those it needs.
inline std::string installedRecordsEngine(suite::test::Sandbox& sandbox) {
  installLibraries(sandbox.path("engine"), OCRRUNNER_STANDIN_RECORDS);
  return sandbox.path("engine/lib/libglyphon.so");
}

// The helper program copied into a prefix of its own, <sandbox>/<name>,
// which it binds its engine from (see installLibraries); answers its path.
inline std::string installedProgram(suite::test::Sandbox& sandbox, const std::string& name, const std::string& engine) {
  namespace fs = std::filesystem;
  const fs::path prefix = sandbox.path(name);
  fs::create_directories(prefix / "bin");
  fs::copy_file(OCRRUNNER_PROGRAM, prefix / "bin/ocrrunner");
  installLibraries(prefix, engine);
  return (prefix / "bin/ocrrunner").string();
}

// The records of a page reading `text` (Windows-1252 bytes, one word) kept
// beside the scan as <scan>.result, where the records stand-in finds them.
inline bool writeResultFor(const std::string& scan, const std::string& text, int width, int height) {
  Records records(width, height);
  int left = 10;
  std::vector<std::vector<std::uint8_t>> codes;
  for (unsigned char c : text) codes.push_back({c});
  records.word(codes, left, 10, 12, 20);
  FSSpec file{};
  std::snprintf(file.path, sizeof file.path, "%s", (scan + ".result").c_str());
  return qxWriteResultInfoToFile(&file, &records.head) == 1;
}

}  // namespace ocrrunner::test
