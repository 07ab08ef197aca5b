// A stand-in for the recognition engine, loaded by tests in its place and
// never installed. It exports the engine's entry points with the engine's
// blocks; what it "recognises" is the text of <page>.text beside the page,
// and each command is noted in <page>.calls ("1:<language> 2 3 "), so tests
// see which commands ran. <page>.fail names a command that fails; while
// <page>.hold exists the recognition waits, so a test sees its program
// waiting for the answer for as long as it needs.
// Built with STANDIN_RESULT_RECORDS (and the engine's parts), it recognises
// instead the result-record file <page>.result and saves it with the
// engine's own writers, so the documents are those the engine would write.
#include "libs/glyphon/api/ResultRecords.h"
#ifdef STANDIN_RESULT_RECORDS
#include "libs/glyphon/api/EngineEntry.h"
#include "libs/glyphon/api/ResultFile.h"
#endif

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr int kHoldPoll = 20;  // ms between looks for <page>.hold

std::string page;  // the image of the recognition in hand
std::string text;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void note(const std::string& what) {
  std::ofstream(page + ".calls", std::ios::app) << what << ' ';
}

bool fails(int command) {
  std::ifstream in(page + ".fail");
  int n = 0;
  return in >> n && n == command;
}

[[maybe_unused]] int writeDocument(const OCR_SaveInput& save) {
  namespace fs = std::filesystem;
  const std::string path(save.path, strnlen(save.path, sizeof save.path));
  const std::string rtf = "{\\rtf1\\ansi " + text + "}";
  std::error_code ec;
  if (save.fileType == 7) {
    fs::create_directories(path, ec);
    std::ofstream(path + "/TXT.rtf") << rtf;
  } else {
    std::ofstream(path) << rtf;
  }
  return fs::exists(path, ec) ? 0 : -1;
}

#ifdef STANDIN_RESULT_RECORDS
// The saving writer wants a current document beside the result tree; none of
// its contents is read, so a placeholder marks that one is open.
char documentInHand;

void dropResult() {
  if (resultInfo) qxFreeResultInfo(resultInfo);
  resultInfo = nullptr;
  lpDocu = nullptr;
}

// The last tree is freed when the library goes, as the engine frees its own.
__attribute__((destructor)) void dropResultAtUnload() { dropResult(); }

int readResult() {
  dropResult();
  FSSpec file{};
  std::snprintf(file.path, sizeof file.path, "%s", (page + ".result").c_str());
  if (qxReadResultInfoFromFile(&file, &resultInfo) != 1) return -1;
  lpDocu = &documentInHand;
  return 0;
}

int saveResult(const OCR_SaveInput& save) {
  char path[sizeof save.path];
  std::memcpy(path, save.path, sizeof path);
  path[sizeof path - 1] = '\0';
  return qxOCRSaveFile(path, save.fileType, OCR_Input{});
}
#endif

}  // namespace

extern "C" __attribute__((visibility("default"))) int standInMain(std::int16_t command, void* block,
                                                                 std::int16_t* status) {
  int result = 0;
  switch (command) {
    case 1: {
      const auto* input = static_cast<const OCR_Input*>(block);
      page = input->imageSpec->path;
      note("1:" + std::to_string(input->language));
      for (std::error_code ec; std::filesystem::exists(page + ".hold", ec);)
        std::this_thread::sleep_for(std::chrono::milliseconds(kHoldPoll));
      text = readAll(page + ".text");
      result = std::filesystem::exists(page) ? 0 : -1;
#ifdef STANDIN_RESULT_RECORDS
      if (result == 0) result = readResult();
#endif
      break;
    }
    case 2:
      note("2");
#ifdef STANDIN_RESULT_RECORDS
      result = saveResult(*static_cast<const OCR_SaveInput*>(block));
#else
      result = writeDocument(*static_cast<const OCR_SaveInput*>(block));
#endif
      break;
    case 4:
      note("4");
#ifdef STANDIN_RESULT_RECORDS
      // The head of the tree read at command 1, as the engine hands its own.
      if (resultInfo)
        *static_cast<RESULTINFOREC*>(block) = *resultInfo;
      else
        result = -1;
#endif
      break;
    case 3:
      note("3");
#ifdef STANDIN_RESULT_RECORDS
      // As the engine, the tree stays readable until the next recognition.
      lpDocu = nullptr;
#endif
      break;
    default:
      result = -1;
  }
  if (fails(command)) result = -1;
  if (result != 0 && status) *status = -1;
  return result;
}

#ifndef STANDIN_WITHOUT_MAIN
__asm__(".globl main\n\t.type main, @function\n\t.set main, standInMain\n");
#endif

// Writes a copy of the source beside it, named as the engine names it: the
// source's name up to its first full stop and the saved type's extension.
extern "C" __attribute__((visibility("default"))) int deskewImage(FSRef source, FSRef* result, int, int savedType) {
  static const char* const kExtensions[] = {".jpg", ".tif", ".pict", ".bmp", ".png"};
  const std::string from = source.path;
  const std::filesystem::path p(from);
  std::string stem = p.filename().string();
  stem = stem.substr(0, stem.find('.'));
  const std::string to =
      (p.parent_path() / (stem + kExtensions[savedType >= 0 && savedType < 5 ? savedType : 0])).string();
  std::error_code ec;
  if (to != from) std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  std::ofstream(to, std::ios::app) << "deskewed";
  std::snprintf(result->path, sizeof result->path, "%s", to.c_str());
  return 0;
}
