// Dispatching: the form of each selected document, and its move into that
// form's folder.
#include "apps/dossimo/capture/DsFormDispatchController.h"

#include "apps/dossimo/capture/DsFileDispatchRestulController.h"
#include "apps/dossimo/capture/DsFormDispatchInternal.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"

#include <algorithm>

namespace fsx = suite::files;

namespace {
// A page is measured against the template database, the matching template leads by its form name
// to that form's folder, and the page is moved there without replacing a file. The template index
// from the first step is the input of the second. Destinations of completed moves gather in
// dispatchResultImageArray_, which is handed to the result window, so moves must come before it.
constexpr int kMaxNameTries = 100000;
}

bool DsFormDispatchController::findDispatchImageTemplateID(const std::string& path, int& templateID,
                                                           const std::function<bool()>& cancelled) {
  templateID = -1;
  if (!DsUtility().ISImageFile(path) || !fsx::isRegularFile(path)) return false;
  const std::unique_ptr<Measured> m = measure(path, false, &cancelled);
  if (!m->layout) return false;
  templateID = m->index;
  // A weak match returns false although templateID already holds its index, so callers must go by
  // the return value; a confidence equal to kDispatchConfidence still fails.
  return m->index >= 0 && m->confidence > kDispatchConfidence;
}

bool DsFormDispatchController::moveFileToDestFormFolder(const std::string& path, int templateIndex) {
  // classify works within the same usableCount() bound; its no-match value, -1, is refused here.
  if (templateIndex < 0 || templateIndex >= usableCount()) return false;
  const std::string& name = templateArray_[templateIndex].formName;
  if (name.empty()) return false;
  const auto form = std::find_if(formArray_.begin(), formArray_.end(),
                                 [&name](const DsFormInfo& f) { return f.formName == name; });
  // Only an absolute folder that is there: a relative one would be taken
  // from wherever the program happens to run.
  if (form == formArray_.end() || form->formFolder.empty() || form->formFolder.front() != '/' ||
      !fsx::isDirectory(form->formFolder) || !fsx::isRegularFile(path))
    return false;
  const std::string folder = fsx::normalizePath(form->formFolder);
  const auto [stem, ext] = fsx::splitExtension(fsx::fileName(path));
  for (int c = 0; c < kMaxNameTries; ++c) {
    // For scan.tif the tries run scan.tif, scan-1.tif, scan-2.tif; without an extension no dot is
    // added.
    const std::string dest =
        fsx::joinPath(folder, c == 0 ? fsx::fileName(path) : stem + "-" + std::to_string(c) + (ext.empty() ? "" : "." + ext));
    if (fsx::exists(dest)) continue;
    const OSErr err = fsx::moveNoReplace(path, dest);
    if (err == noErr) {
      dispatchResultImageArray_.push_back(dest);
      return true;
    }
    if (err != dupFNErr) return false;  // taken meanwhile: the next name
  }
  return false;
}

void DsFormDispatchController::showDispatchStatus(const std::vector<int>& flags, const std::vector<std::string>& files) {
  DsFileDispatchRestulController result;
  result.setResults(flags, files, dispatchResultImageArray_);
  // result is destroyed on return, so a hook must not keep a reference to it.
  if (hooks_.showResultWindow) hooks_.showResultWindow(result);
}
