// A file named by an FSSpec, with its data fork opened, read, written and
// closed as a whole. Failures raise LException with the File Manager's code
// (fnfErr, permErr, ...).
#pragma once

#include "platform/files/MacTypes.h"

#include <cstdint>
#include <string>

class LFile {
 public:
  enum Permission : std::int8_t { fsCurPerm = 0, fsRdPerm = 1, fsWrPerm = 2, fsRdWrPerm = 3 };

  LFile();
  explicit LFile(const FSSpec& spec);
  virtual ~LFile();
  LFile(const LFile&) = delete;
  LFile& operator=(const LFile&) = delete;

  void GetSpecifier(FSSpec& out) const { out = spec_; }
  void SetSpecifier(const FSSpec& spec);

  // Creates the (empty) file; dupFNErr when it exists.
  void CreateNewFile(OSType creator, OSType type);
  void CreateNewDataFile(OSType creator, OSType type) { CreateNewFile(creator, type); }

  // Opens the data fork; answers a reference number (positive).
  std::int16_t OpenDataFork(std::int8_t permissions);
  void CloseDataFork();
  bool IsDataForkOpen() const { return fd_ >= 0; }
  // The whole data fork.
  std::string ReadDataFork();
  // Replaces the data fork's contents with the bytes; answers the count written.
  std::int32_t WriteDataFork(const void* buffer, std::int32_t length);

 private:
  FSSpec spec_{};
  int fd_ = -1;
};
