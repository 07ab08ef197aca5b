#include "libs/qxexport/OutputFile.h"

namespace qxexport {

OutputFile::OutputFile(const char* path, const char* mode) {
  if (path && mode) file_ = std::fopen(path, mode);
}

OutputFile::~OutputFile() { close(); }

int32_t OutputFile::close() {
  if (!file_) return EM_OK;
  const int r = std::fclose(file_);
  file_ = nullptr;
  return r == 0 ? EM_OK : EM_ERR_OPEN;
}

}  // namespace qxexport
