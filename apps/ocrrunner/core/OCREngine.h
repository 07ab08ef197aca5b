// The recognition engine, bound at run time from lib/libglyphon.so.
//
// The library is opened once and kept for the life of the program: the
// engine frees the result tree of one recognition when the next begins, so
// closing and reopening it per file would leak every tree. A failed open is
// tried again at the next file. A file that is no library, or one without
// the command entry `main`, counts as missing.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

struct FSRef;

namespace ocrrunner {

class OCREngine {
 public:
  using MainEntry = int (*)(std::int16_t command, void* block, std::int16_t* status);
  using DeskewEntry = int (*)(FSRef source, FSRef* result, int language, int savedType);

  // The engine of this installation: <folder of the program>/../lib/libglyphon.so.
  static std::string defaultPath();

  explicit OCREngine(std::string path = defaultPath());
  ~OCREngine();
  OCREngine(const OCREngine&) = delete;
  OCREngine& operator=(const OCREngine&) = delete;

  // Opens the library unless it is open. False with the loader's text in
  // `error` when it cannot be used.
  bool load(std::string& error);
  // Closes the library (the program's end, or a test swapping engines).
  void release();
  // Binds another library from the next use on (tests: a stand-in engine).
  void setPath(std::string path) {
    release();
    path_ = std::move(path);
  }
  bool isLoaded() const { return handle_ != nullptr; }
  const std::string& path() const { return path_; }

  // The entry points, looked up by name on every call; null when absent.
  MainEntry mainEntry() const;
  DeskewEntry deskewEntry() const;

 private:
  std::string path_;
  void* handle_ = nullptr;
};

}  // namespace ocrrunner
