/*
 * Turns the kernel's mount table into the list of volumes shown to the user. The caller passes the
 * text from DsReadMountInfo and the folders from DsDefaultMediaFolders to DsMountedVolumes, which
 * reads nothing from the system itself and so works on any text.
 */
#include "apps/dossimo/browser/DsTreeVolumes.h"

#include <algorithm>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <unistd.h>

namespace {

// File systems that hold no user files.
constexpr std::string_view kPseudoFileSystems[] = {
    "proc",     "sysfs",     "devtmpfs",    "devpts", "cgroup",     "cgroup2",  "securityfs", "debugfs",
    "tracefs",  "configfs",  "fusectl",     "mqueue", "hugetlbfs",  "pstore",   "bpf",        "autofs",
    "binfmt_misc", "efivarfs", "nsfs",      "rpc_pipefs", "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal",
};

// Mount table fields escape blanks, tabs, newlines and backslashes as \ooo.
std::string unescape(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // A backslash counts as an escape only with three octal digits after it; otherwise it is
    // copied as it stands. "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
    if (field[i] == '\\' && i + 3 < field.size()) {
      const std::string_view oct = field.substr(i + 1, 3);
      if (oct.size() == 3 && std::all_of(oct.begin(), oct.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        out.push_back(static_cast<char>((oct[0] - '0') * 64 + (oct[1] - '0') * 8 + (oct[2] - '0')));
        i += 3;
        continue;
      }
    }
    out.push_back(field[i]);
  }
  return out;
}

bool strictlyBelow(const std::string& path, const std::string& folder) {
  if (folder.empty()) return false;
  // The added slash keeps siblings out: for "/media" the prefix is "/media/", so "/media/usb"
  // passes, while "/mediafoo" and "/media" itself do not.
  const std::string prefix = folder == "/" ? folder : folder + "/";
  return path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::vector<std::string> DsDefaultMediaFolders() {
  std::string user;
  // getpwuid gives null when the user has no entry; the per-user folder is then left out.
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name) user = pw->pw_name;
  std::vector<std::string> folders{"/media"};
  if (!user.empty()) folders.push_back("/run/media/" + user);
  folders.push_back("/mnt");
  return folders;
}

std::vector<std::string> DsMountedVolumes(std::string_view mountinfo, const std::vector<std::string>& mediaFolders) {
  std::vector<std::string> volumes{"/"};
  std::istringstream in{std::string(mountinfo)};
  std::string line;
  while (std::getline(in, line)) {
    // id parent major:minor root mount-point options [optional...] - fstype source super-options
    std::istringstream fields(line);
    std::vector<std::string> f;
    for (std::string w; fields >> w;) f.push_back(w);
    // The number of optional fields varies, so the type is found from the lone "-" and not by a
    // fixed index. The mount point stands before them, at index 4.
    const auto dash = std::find(f.begin(), f.end(), "-");
    if (f.size() < 5 || dash == f.end() || dash + 1 == f.end()) continue;
    const std::string mountPoint = unescape(f[4]);
    const std::string& type = *(dash + 1);
    if (mountPoint.empty() || mountPoint[0] != '/') continue;
    if (std::find(std::begin(kPseudoFileSystems), std::end(kPseudoFileSystems), type) != std::end(kPseudoFileSystems))
      continue;
    if (std::none_of(mediaFolders.begin(), mediaFolders.end(),
                     [&](const std::string& m) { return strictlyBelow(mountPoint, m); }))
      continue;
    // A path mounted over several times appears on several lines but is listed once.
    if (std::find(volumes.begin(), volumes.end(), mountPoint) == volumes.end()) volumes.push_back(mountPoint);
  }
  return volumes;
}

std::string DsReadMountInfo() {
  // Files under /proc report no size: read to the end.
  std::ifstream in("/proc/self/mountinfo");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
