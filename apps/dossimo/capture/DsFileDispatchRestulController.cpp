/*
 * Turns the outcome of a dispatch run into rows and counts, then into a one-line summary and a
 * text report. setResults rebuilds the rows and counts from scratch; the summary and the report
 * read what it left, so it has to run first. An export asks for a path, completes the file name
 * and writes the report there in one go.
 */
#include "apps/dossimo/capture/DsFileDispatchRestulController.h"

#include "platform/files/Files.h"
#include "platform/ui/Localizable.h"
#include "platform/ui/Panels.h"

namespace fsx = suite::files;

void DsFileDispatchRestulController::setResults(const std::vector<int>& flags, const std::vector<std::string>& files,
                                                const std::vector<std::string>& destinations) {
  resultArray_.clear();
  dispatchSuccessFiles_ = 0;
  examinedFiles_ = 0;
  std::size_t next = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    // A separate cursor walks the destinations, since files that stayed have none: flags {1, 0, 1}
    // give files 0 and 2 the destinations 0 and 1. Once the destinations run out, a file flagged 1
    // reads "NO" and keeps its own path.
    const bool moved = i < flags.size() && flags[i] == 1 && next < destinations.size();
    const bool examined = i < flags.size() && flags[i] >= 0;
    DsDispatchResult r;
    r.fileNumber = std::to_string(i + 1);
    r.fileName = fsx::fileName(files[i]);
    r.fileDispatchPath = moved ? destinations[next++] : files[i];
    r.fileStatus = moved ? "YES" : examined ? "NO" : suite::ui::localizedString("FormDSNotExamined");
    if (examined) ++examinedFiles_;
    if (moved) ++dispatchSuccessFiles_;
    resultArray_.push_back(std::move(r));
  }
  totalFiles_ = static_cast<int>(files.size());
}

std::string DsFileDispatchRestulController::summaryText() const {
  return std::to_string(totalFiles_) + suite::ui::localizedString("FormDSResultMessagePrefix") +
         std::to_string(dispatchSuccessFiles_) + suite::ui::localizedString("FormDSResultMessageSuffix");
}

std::string DsFileDispatchRestulController::exportText() const {
  std::string text = "\r";
  for (const DsDispatchResult& r : resultArray_) {
    text += "No. = " + r.fileNumber + "\r";
    text += "File Name = " + r.fileName + "\r";
    text += "Dispatched Path = " + r.fileDispatchPath + "\r";
    text += "Status = " + r.fileStatus + "\r";
    text += "\r";
  }
  return text;
}

std::string DsFileDispatchRestulController::exportPathFor(const std::string& chosen) {
  // "scan" becomes "scan.txt", while "scan.log" stays as chosen.
  if (chosen.empty()) return {};
  return fsx::splitExtension(fsx::fileName(chosen)).second.empty() ? chosen + ".txt" : chosen;
}

std::string DsFileDispatchRestulController::exportAction() const {
  suite::ui::PanelRequest request;
  request.kind = suite::ui::PanelRequest::Kind::save;
  request.fileName = "aaaaaaa.txt";
  const suite::ui::PanelResult result = suite::ui::runPanel(request);
  if (!result.ok || result.paths.empty()) return {};
  const std::string path = exportPathFor(result.paths.front());
  // A failed write answers the same empty text as a cancelled panel.
  return fsx::writeFileAtomically(path, exportText()) == 0 ? path : std::string();
}
