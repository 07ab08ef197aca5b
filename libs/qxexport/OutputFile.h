// An output file of a writer, closed when it goes away.
#pragma once

#include "libs/qxexport/qxExport.h"

#include <cstdio>

namespace qxexport {

class OutputFile {
 public:
  // Opens `path` with the fopen `mode`; status() is EM_ERR_OPEN when the file
  // cannot be opened or created.
  OutputFile(const char* path, const char* mode);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool ok() const { return file_ != nullptr; }
  int32_t status() const { return file_ ? EM_OK : EM_ERR_OPEN; }
  std::FILE* get() const { return file_; }

  // Closes now; EM_ERR_OPEN when the data could not be flushed.
  int32_t close();

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace qxexport
