// The mail hand-off, Finder comments and applications by identifier.
#include "apps/dossimo/core/DsFileComment.h"
#include "apps/dossimo/core/DsUtility.h"
#include "platform/files/Files.h"
#include "platform/launch/Applications.h"
#include "platform/launch/Helper.h"

#include <dirent.h>
#include <sys/stat.h>
#include <ctime>

namespace fsx = suite::files;
namespace launch = suite::launch;

namespace {

constexpr const char* kMailProgram = "xdg-email";
constexpr const char* kAttachmentFolderPrefix = "mail-";

// Where the files of mail requests wait for the mail program: a folder of
// the user's cache that nothing else uses.
std::string mailAttachmentsBase() { return fsx::joinPath(fsx::cacheFolder(), "Dossimo/MailAttachments"); }

// A result above 0 counts as started. It says nothing about whether a message was composed or
// sent.
bool startMail(const std::vector<std::string>& argv) { return launch::startHelper(argv) > 0; }

}  // namespace

// `scpt` comes in as the start of the argument list and goes back with two elements added per
// path. {"xdg-email"} with paths a and b becomes {"xdg-email", "--attach", "a", "--attach", "b"}.
// A path with blanks stays one element.
std::vector<std::string> DsUtility::mailWithAttach(const std::vector<std::string>& paths,
                                                   std::vector<std::string> scpt) const {
  for (const std::string& path : paths) {
    scpt.push_back("--attach");
    scpt.push_back(path);
  }
  return scpt;
}

std::vector<std::string> DsUtility::entourageWithAttach(const std::vector<std::string>& paths,
                                                        std::vector<std::string> scpt) const {
  return mailWithAttach(paths, std::move(scpt));
}

bool DsUtility::sendAttachmentToMail(const std::vector<std::string>& paths) const {
  return startMail(mailWithAttach(paths, {kMailProgram}));
}

// The desktop has one mail program; both hand-offs reach it.
bool DsUtility::sendAttachmentToEntourage(const std::vector<std::string>& paths) const {
  return startMail(entourageWithAttach(paths, {kMailProgram}));
}

// Each call sweeps expired folders first, then makes a fresh one, so the cache is trimmed as mail
// is sent. The base is made with mode 0700, for the user alone.
std::optional<std::string> DsUtility::mailAttachmentFolder() const {
  const std::string base = mailAttachmentsBase();
  if (fsx::makeFolders(base, 0700) != noErr) return std::nullopt;
  removeOldMailAttachmentFolders(kMailAttachmentLifetime);
  std::string folder = fsx::makeTemporaryFolder(base, kAttachmentFolderPrefix);
  if (folder.empty()) return std::nullopt;
  return folder;
}

void DsUtility::removeOldMailAttachmentFolders(std::chrono::seconds olderThan) const {
  const std::string base = mailAttachmentsBase();
  DIR* dir = ::opendir(base.c_str());
  if (!dir) return;
  const std::time_t now = std::time(nullptr);
  // Paths are gathered first and removed after `closedir`, so the folder isn't changed while it is
  // being read.
  std::vector<std::string> old;
  while (dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    // `rfind` with position 0 tests for a leading "mail-". This also passes over "." and "..".
    if (name.rfind(kAttachmentFolderPrefix, 0) != 0) continue;
    const std::string path = fsx::joinPath(base, name);
    struct stat st{};
    // `lstat` doesn't follow links, so a link named "mail-..." isn't taken for a folder. The age
    // counts from the folder's own modification time, and a folder exactly `olderThan` old is
    // removed.
    if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && now - st.st_mtime >= olderThan.count())
      old.push_back(path);
  }
  ::closedir(dir);
  for (const std::string& path : old) fsx::removeAll(path);
}

// The result has one path per input, in the same order. A file outside the temporary folder, or
// one that couldn't be moved, keeps its original path.
std::vector<std::string> DsUtility::parkMailAttachments(const std::vector<std::string>& paths) const {
  std::vector<std::string> out;
  const auto shared = getTempFolder();
  std::optional<std::string> folder;
  for (const std::string& path : paths) {
    std::string attach = path;
    // The added "/" keeps a sibling out: with "/tmp/ds" shared, "/tmp/ds2/a.pdf" doesn't match.
    if (shared && path.rfind(*shared + "/", 0) == 0 && fsx::exists(path)) {
      // The folder is made when the first file needs it and then shared by the rest of the call.
      if (!folder) folder = mailAttachmentFolder();
      if (folder) {
        const std::string target = getUniqueName(fsx::joinPath(*folder, fsx::fileName(path)));
        if (!target.empty() && fsx::moveNoReplace(path, target) == noErr) attach = target;
      }
    }
    out.push_back(attach);
  }
  return out;
}

void DsUtility::setSpotlightComments(std::string_view path, std::string_view comments) const {
  DsFileComment::changeFileSpotlightComment(std::string(comments), std::string(path));
}

std::optional<std::string> DsUtility::getSpotlightComments(std::string_view path) const {
  std::string comment = DsFileComment::spotlightCommentAtPath(std::string(path));
  // An empty comment and no comment look the same to the caller: both give nullopt.
  if (comment.empty()) return std::nullopt;
  return comment;
}

bool DsUtility::isApplicationInstalled(std::string_view bundleIdentifier) const {
  return launch::applicationPathForIdentifier(std::string(bundleIdentifier)).has_value();
}

std::string DsUtility::displayNameByBundleIndentifier(std::string_view bundleIdentifier) const {
  const auto path = launch::applicationPathForIdentifier(std::string(bundleIdentifier));
  return path ? launch::applicationDisplayName(*path) : std::string();
}
