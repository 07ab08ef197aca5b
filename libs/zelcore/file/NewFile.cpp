/*
 * Clears the path a writer is about to use, then creates the file there with its type and creator
 * codes.
 */
#include "libs/zelcore/file/NewFile.h"

#include "libs/zelcore/QxUtil.h"
#include "libs/zelcore/util/FilePath.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace zel::file {

int16_t createNewFile(FSSpec* spec, OSType type, const QX_SAVE_OPTION_TAG* options) {
  const std::string path = zel::util::specPath(spec);
  if (path.empty()) return QX_FILE_ERR_CREATE;
  struct stat st{};
  // lstat looks at a symbolic link itself, so a link is removed, even a dangling one, and its
  // target stays.
  if (::lstat(path.c_str(), &st) == 0 && std::remove(path.c_str()) != 0) return QX_FILE_ERR_DELETE;
  OSType creator = 0;
  if (options) creator = options->creator;
  else qxUtilGetApCreater(&creator);
  return qxUtilCreate(spec, creator, type) ? int16_t{QX_OK} : int16_t{QX_FILE_ERR_CREATE};
}

}  // namespace zel::file
