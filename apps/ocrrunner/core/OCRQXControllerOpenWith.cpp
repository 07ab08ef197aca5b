// Recognising files and opening the results with an application the
// request names; these requests send no answer, their failures are logged.
#include "apps/ocrrunner/core/OCRLog.h"
#include "apps/ocrrunner/core/OCRQXController.h"
#include "apps/ocrrunner/core/OCRRequestItems.h"
#include "platform/files/Files.h"
#include "platform/launch/Applications.h"

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;
// The engine type has to agree with the extension of the result path: 3 goes with ".rtf" and 7
// with ".rtfd".
enum : std::int16_t { kOpenWithEngineRTF = 3, kOpenWithEngineRTFD = 7 };

bool openWithDesktop(const std::string& path, const std::string& application) {
  std::string error;
  if (suite::launch::openFilesWithApplication({path}, application, &error)) return true;
  ocrrunner::ocrLog("Opening " + path + " failed: " + error);
  return false;
}

}  // namespace

// The file index must be set before createOCRResultPath runs, since it becomes part of the
// result's name.
void OCRQXController::processFileAndOpenWithSpecifiedAppForVt(const suite::events::Descriptor& request) {
  setCurrentLanguage(ocrrunner::intItem(&request, 1));
  setFileIndexToOCR(ocrrunner::intItem(&request, 5));
  const std::string image = ocrrunner::textItem(&request, 3);
  const std::string application = ocrrunner::textItem(&request, 4);
  if (!ocrrunner::isUsablePath(image)) return;
  std::string result;
  std::int16_t type = kOpenWithEngineRTFD;
  // A nonzero item 2 asks for a plain RTF under a fixed name, replacing the one from an earlier
  // request for the same image name; zero asks for an RTFD whose name carries the file index.
  if (ocrrunner::intItem(&request, 2) != 0) {
    const std::string folder =
        suite::files::joinPath(suite::files::preferencesFolder(), "Dossimo Preferences/Ds9/VistrelSetting/OCRResult");
    suite::files::makeFolders(folder);
    result = suite::files::joinPath(folder, suite::files::splitExtension(suite::files::fileName(image)).first + ".rtf");
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone is found too, and
    // remove_all takes away the link, not what it points to.
    if (fs::exists(fs::symlink_status(result, ec))) fs::remove_all(result, ec);
    type = kOpenWithEngineRTF;
  } else {
    result = createOCRResultPath(image);
    suite::files::makeFolders(suite::files::parentPath(result));
    // createOCRResultPath has tried to clear this name; should the old folder still be there, the
    // result goes to a free variant.
    result = uniqueName(result);
  }
  ocrrunner::ocrLog("--Prepare to do OCR!");
  const EngineStep step = recognize(image, result, type, nullptr);
  // Only a finished document is opened. The log tells a recognition that failed at its finish from
  // one that stopped at another step.
  if (step != EngineStep::done) {
    ocrrunner::ocrLog(step == EngineStep::finish ? "--Terminate Recognize failed!"
                                                 : "Recognition of " + image + " wrote no document");
    return;
  }
  ocrrunner::ocrLog("--Terminate Recognize successfully!");
  openFileWith(result, application);
}

bool OCRQXController::openFileWith(const std::string& path, const std::string& application) {
  // When openWith is set it takes the place of the desktop launcher, for all the workflows that
  // open their results through this method.
  return (openWith ? openWith : openWithDesktop)(path, application);
}

// Works in two passes: all images are recognised first, and only then are the results opened in
// the order of the request. That is why a missing engine can end the request before any
// application is started.
void OCRQXController::processFileAndOpenWithSpecifiedAppForDs(const suite::events::Descriptor& request) {
  const std::vector<std::string> paths = ocrrunner::pathListItem(&request, 1);
  const std::string resultPath = ocrrunner::textItem(&request, 2);
  const std::string application = ocrrunner::textItem(&request, 3);
  setCurrentLanguage(ocrrunner::intItem(&request, 4));
  if (!ocrrunner::isUsablePath(resultPath)) return;
  std::vector<std::string> results;
  for (const std::string& image : paths) {
    if (!ocrrunner::isUsablePath(image)) continue;
    // Asked anew for each image, because the document written for the one before now occupies its
    // name.
    const std::string result = uniqueName(resultPath);
    ocrrunner::ocrLog("--Prepare to do OCR!");
    const EngineStep step = recognize(image, result, kOpenWithEngineRTFD, nullptr);
    if (step == EngineStep::load) return;  // no engine: nothing of this request is opened
    if (step == EngineStep::done)
      ocrrunner::ocrLog("--Terminate Recognize successfully!");
    else
      ocrrunner::ocrLog(step == EngineStep::finish ? "--Terminate Recognize failed!"
                                                   : "Recognition of " + image + " wrote no document");
    results.push_back(result);
  }
  std::error_code ec;
  for (const std::string& result : results) {
    // A path is listed even when its recognition failed, so its existence is checked before the
    // application is asked to open it.
    if (!fs::exists(result, ec)) {
      ocrrunner::ocrLog("OCR result will be opend is not exists ! " + result);
      continue;
    }
    // One result that fails to open does not keep the others from being tried.
    if (!openFileWith(result, application))
      ocrrunner::ocrLog("Open OCR result with specified app failed !");
  }
}
