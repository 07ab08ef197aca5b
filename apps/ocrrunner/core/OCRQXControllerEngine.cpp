// The recognition primitives: the engine's commands on one image, each
// command's status checked, and the languages of the requests.
#include "apps/ocrrunner/core/OCRLog.h"
#include "apps/ocrrunner/core/OCRPaperSize.h"
#include "apps/ocrrunner/core/OCRQXController.h"
#include "libs/glyphon/api/ResultRecords.h"
#include "platform/events/Send.h"
#include "platform/files/Files.h"

#include <array>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// The command numbers passed to the engine's main entry; kFinish ends what kRecognize began.
enum : std::int16_t { kRecognize = 1, kSave = 2, kFinish = 3, kResultHead = 4 };
// The engine's own document types, which differ from the CaptureOutputType numbers: HTML is 8
// there and 4 here.
enum : std::int16_t { kEngineRTF = 3, kEngineHTML = 4, kEngineRTFD = 7 };

}  // namespace

// The default sendAnswer queues its reply; it is a replaceable member so that tests can collect
// the events.
OCRQXController::OCRQXController()
    : workDirPath(suite::files::joinPath(suite::files::preferencesFolder(), "Dossimo Preferences/Ds9/ocrrunnerTempDir")),
      sendAnswer([](const suite::events::AppleEvent& event) {
        return suite::events::sendEvent(event, suite::events::kAEQueueReply, suite::events::kAEDefaultTimeout);
      }) {}

OCRQXController::~OCRQXController() = default;

std::int16_t OCRQXController::engineLanguageCode(std::int32_t index) {
  // Danish, Dutch, English, French, German, Italian, Portuguese, Spanish,
  // Swedish, Japanese, Traditional Chinese, Simplified Chinese, Korean.
  static constexpr std::array<std::int16_t, 13> kCodes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  // Index 0 gives 1 and index 12 gives 13; -1 or 13 falls back to 3, English.
  return index >= 0 && index < std::int32_t(kCodes.size()) ? kCodes[std::size_t(index)] : 3;
}

// Runs one recognition in either of two modes. With `records` null the result is saved as a
// document at resultPath; otherwise the result head is copied out, and resultPath and engineType
// are ignored. Paths are checked before the engine is loaded, so a bad path is reported as such
// even when the library is missing.
OCRQXController::EngineStep OCRQXController::recognize(const std::string& imagePath, const std::string& resultPath,
                                                       std::int16_t engineType, RESULTINFOREC* records,
                                                       std::string* loadError) {
  FSSpec spec{};
  // The path must be absolute. Of the results of FSPathMakeSpec only bdNamErr stops here; any
  // other goes on to the engine.
  if (imagePath.empty() || imagePath.front() != '/' || FSPathMakeSpec(imagePath.c_str(), &spec) == bdNamErr) {
    ocrrunner::ocrLog("Image path refused: " + imagePath);
    return EngineStep::badPath;
  }
  OCR_SaveInput save{};
  if (!records) {
    // The engine's field holds 255 bytes and its NUL; a longer path would be
    // cut and the document written somewhere else.
    if (resultPath.size() >= sizeof save.path) {
      ocrrunner::ocrLog("Result path too long for the engine: " + resultPath);
      return EngineStep::badPath;
    }
    std::memcpy(save.path, resultPath.c_str(), resultPath.size() + 1);
    save.fileType = engineType;
    save.callerFlag1 = save.callerFlag2 = save.callerFlag3 = 1;
  }
  std::string error;
  if (!engine.load(error)) {
    ocrrunner::ocrLog("load glyphon.dylib failed!");
    if (loadError) *loadError = error;
    return EngineStep::load;
  }
  const auto entry = engine.mainEntry();
  OCR_Input input{};
  input.imageSpec = &spec;
  input.language = currentLanguage;
  input.callerFlag1 = input.callerFlag2 = 1;
  input.progress = nullptr;
  std::int16_t status = 0;

  // A failed recognition returns without kFinish, before the open flag is set.
  if (entry(kRecognize, &input, &status) != 0) return EngineStep::recognize;
  // Stays true when the save or the result head fails below, which is how deskewImage knows that
  // it must finish the recognition first.
  recognitionOpen_ = true;
  if (records) {
    // Filled locally, so the caller's record is untouched when this command fails.
    RESULTINFOREC head{};
    if (entry(kResultHead, &head, &status) != 0) return EngineStep::resultHead;
    *records = head;
  } else if (entry(kSave, &save, &status) != 0) {
    // The name was free (or its old document removed) before the save: what
    // a failed save left there is half a document that nobody must open.
    std::error_code ec;
    // An RTFD result is a folder, hence remove_all; the error code keeps a failed removal from
    // throwing and hiding the save error.
    std::filesystem::remove_all(resultPath, ec);
    return EngineStep::save;
  }
  const int finished = entry(kFinish, nullptr, &status);
  // Cleared whether or not the finish succeeded, so it is not sent a second time.
  recognitionOpen_ = false;
  return finished == 0 ? EngineStep::done : EngineStep::finish;
}

// Sends the viewer exactly one answer on each path, success or error. The result path is stored in
// resultSavedPath first because the success answer reads it from there. The return value speaks of
// the recognition: a failed send is only logged.
bool OCRQXController::processFile(const std::string& path, std::int32_t fileIndex, bool selectionOCR) {
  resultSavedPath = createOCRResultPath(path);
  suite::files::makeFolders(suite::files::parentPath(resultSavedPath));
  std::string loadError;
  ocrrunner::ocrLog("--Prepare to do OCR!");
  switch (recognize(path, resultSavedPath, kEngineRTFD, nullptr, &loadError)) {
    case EngineStep::done:
      break;
    case EngineStep::load:
      ocrrunner::ocrLog("Failed err: " + loadError + "\n");
      sendOCRErrToVistrel();
      return false;
    case EngineStep::recognize:
      ocrrunner::ocrLog("Input_Recognize process failed !");
      sendOCRErrToVistrel();
      return false;
    case EngineStep::save:
      ocrrunner::ocrLog("SaveFile_Recognize process failed !");
      sendOCRErrToVistrel();
      return false;
    case EngineStep::finish:
      ocrrunner::ocrLog("Terminate_Recognize process failed !");
      sendOCRErrToVistrel();
      return false;
    // Reached for a refused path, which recognize has already logged.
    default:
      sendOCRErrToVistrel();
      return false;
  }
  ocrrunner::ocrLog("--OCR processing finished !");
  ocrrunner::ocrLog("--Prepare to Send OCR result to Vistrel!");
  sendOCRResultToVistrel(fileIndex, selectionOCR);
  return true;
}

// Type 7 gives RTFD and 8 gives HTML; all other types are written as RTF.
std::string OCRQXController::ocrImage(const std::string& path, int savedType) {
  std::string name;
  std::int16_t type = kEngineRTF;
  switch (savedType) {
    case 7:
      name = "tempOCRResult.rtfd";
      type = kEngineRTFD;
      break;
    case 8:
      name = "tempOCRResult.html";
      type = kEngineHTML;
      break;
    default:
      name = "tempOCRResult.rtf";
      break;
  }
  suite::files::makeFolders(workDirPath);
  // A result still lying in the work folder is kept: if tempOCRResult.rtf is taken, the new one
  // becomes tempOCRResult-1.rtf.
  const std::string result = uniqueName(suite::files::joinPath(workDirPath, name));
  ocrrunner::ocrLog("--Prepare to do OCR!");
  const EngineStep step = recognize(path, result, type, nullptr);
  ocrrunner::ocrLog("--OCR process finished!");
  if (step == EngineStep::done) {
    ocrrunner::ocrLog("--Terminate Recognize successfully!");
    return result;
  }
  ocrrunner::ocrLog(step == EngineStep::finish ? "--Terminate Recognize failed!"
                                               : "Recognition of " + path + " wrote no document");
  return {};
}

bool OCRQXController::recognizeIntoRecords(const std::string& path, RESULTINFOREC& result) {
  result = RESULTINFOREC{};
  if (recognize(path, {}, 0, &result) == EngineStep::done) return true;
  ocrrunner::ocrLog("Recognition of " + path + " gave no result records");
  // A failing finish comes after the head was copied out, so it is cleared again and the caller
  // never holds records of a failed call.
  result = RESULTINFOREC{};
  return false;
}

// Works in order: check the source, load the engine, close an open recognition, copy, deskew the
// copy, cut it to the paper size. A failure before the cut returns an empty path; a failed cut is
// only logged and the larger page is returned.
std::string OCRQXController::deskewImage(const std::string& path, int savedType) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.empty() || path.front() != '/' || !fs::is_regular_file(path, ec)) {
    ocrrunner::ocrLog("No image to deskew: " + path);
    return {};
  }
  std::string error;
  if (!engine.load(error)) {
    ocrrunner::ocrLog("load glyphon.dylib failed!");
    return {};
  }
  const auto deskew = engine.deskewEntry();
  if (!deskew) {
    ocrrunner::ocrLog("The engine has no deskew entry");
    return {};
  }
  if (recognitionOpen_) {
    std::int16_t status = 0;
    // The entry cannot be null here, because load succeeds only for a library that has "main".
    engine.mainEntry()(kFinish, nullptr, &status);
    recognitionOpen_ = false;
  }
  // The engine writes beside its source under the name cut at the first full
  // stop and replaces the source when the types agree: it works on a copy in
  // a folder of its own, so neither the source nor another file is replaced.
  suite::files::makeFolders(workDirPath);
  const std::string folder = suite::files::makeTemporaryFolder(workDirPath, "deskew");
  if (folder.empty()) {
    ocrrunner::ocrLog("No folder to deskew " + path + " in");
    return {};
  }
  const std::string copy = suite::files::joinPath(folder, suite::files::fileName(path));
  fs::copy_file(path, copy, ec);
  FSRef source{};
  // A failed copy is caught first, so no reference is made to a file that is missing or
  // incomplete.
  if (ec || FSPathMakeRef(copy.c_str(), &source, nullptr) != noErr) {
    ocrrunner::ocrLog("Cannot copy " + path + " to deskew it");
    return {};
  }
  FSRef result{};
  const int status = deskew(source, &result, currentLanguage, savedType);
  // Forces an end within the field, so reading it as a C string cannot run past it.
  result.path[sizeof result.path - 1] = '\0';
  const std::string made = result.path;
  // A zero status alone is not enough: the engine must also name a file, and that file must exist.
  if (status != 0 || made.empty() || !fs::exists(made, ec)) {
    ocrrunner::ocrLog("Deskewing " + path + " failed");
    return {};
  }
  // The straightened page keeps the scan's paper size.
  if (!ocrrunner::keepPaperSize(path, made)) ocrrunner::ocrLog("The deskewed " + path + " keeps the turned size");
  // The path returned normally lies in the temporary folder made above, which is not removed here,
  // so the caller can still use the file.
  return made;
}
