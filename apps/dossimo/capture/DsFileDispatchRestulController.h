// The result window of a dispatch: one row per selected document with its
// number, name, where it went (or where it stayed) and whether it moved, and
// the export of those rows as a plain-text report.
#pragma once

#include <string>
#include <vector>

struct DsDispatchResult {
  std::string fileNumber;
  std::string fileName;
  std::string fileDispatchPath;
  std::string fileStatus;  // "YES", "NO", or "not examined" (localised) for a file Cancel left
  bool operator==(const DsDispatchResult&) const = default;
};

class DsFileDispatchRestulController {
 public:
  // flags[i] 1 when files[i] moved (its destination is then the next of
  // `destinations`, in order), 0 when it was examined and stayed, -1 when it
  // was not examined (the run was cancelled before it was done).
  void setResults(const std::vector<int>& flags, const std::vector<std::string>& files,
                  const std::vector<std::string>& destinations);
  const std::vector<DsDispatchResult>& resultArray() const { return resultArray_; }
  int totalFiles() const { return totalFiles_; }
  int dispatchSuccessFiles() const { return dispatchSuccessFiles_; }
  int examinedFiles() const { return examinedFiles_; }
  // "<total><prefix text><moved><suffix text>".
  std::string summaryText() const;
  // The report: a CR, then per result four CR-ended lines and one more CR.
  std::string exportText() const;
  // Export: the save panel proposing "aaaaaaa.txt"; a name without an
  // extension gets ".txt". Answers the file written ("" when cancelled or
  // the file could not be written).
  std::string exportAction() const;
  static std::string exportPathFor(const std::string& chosen);

 private:
  std::vector<DsDispatchResult> resultArray_;
  int totalFiles_ = 0;
  int dispatchSuccessFiles_ = 0;
  int examinedFiles_ = 0;
};
