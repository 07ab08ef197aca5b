#include "apps/dossimo/core/DsFileComment.h"

#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Comments.h"
#include "platform/files/Files.h"

#include <sys/stat.h>

namespace {

// The request forms; each "@" stands for a descriptor filled in when sent.
constexpr const char* kReadFileForm = "'----': 'obj '{   form: enum(prop),   seld: type(comt),   want: type(prop),   from: 'obj '{       form: enum(indx),       want: type(file),       seld: @,      from: null()               }             } ";
constexpr const char* kWriteFileForm = "'----': 'obj '{   form: enum(prop),   seld: type(comt),   want: type(prop),   from: 'obj '{       form: enum(indx),       want: type(file),       seld: @,      from: null()               }             }, data: @";

std::string folderForm(std::string form) {
  const std::string file = "want: type(file)";
  auto at = form.find(file);
  if (at != std::string::npos) form.replace(at, file.size(), "want: type(cfol)");
  return form;
}

}  // namespace

// An entry "exists" as the file manager says: a symbolic link whose target
// is gone does not.
static bool entryExists(const std::string& path) {
  struct stat st{};
  return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

std::string DsFileComment::spotlightCommentAtPath(const std::string& path) {
  if (!entryExists(path)) return {};
  return suite::files::readComment(path);
}

bool DsFileComment::changeFileSpotlightComment(const std::string& comment, const std::string& atPath) {
  if (!entryExists(atPath)) return false;
  std::string name = suite::files::fileName(atPath);
  if (suite::files::utf16Length(comment) + suite::files::utf16Length(name) > kMaxCommentAndNameLength) return false;
  return suite::files::writeComment(atPath, comment) == noErr;
}

std::string DsFileComment::eventFormatWithPath(const std::string& path, bool isModify) {
  std::string form = isModify ? kWriteFileForm : kReadFileForm;
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && !DsUtility().isSupportedPackageFile(path))
    return folderForm(form);
  return form;
}
