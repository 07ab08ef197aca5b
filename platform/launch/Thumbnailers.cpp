/*
 * Finds the desktop's thumbnailers, picks one for a content type and fills in its command, and
 * also looks up theme icons. dataFolders gives the ordered search list for both jobs. Each
 * thumbnailer file goes through readThumbnailer and splitExec into a list that knownThumbnailers
 * keeps behind a mutex. thumbnailerForContentType chooses from a copy of that list, and the caller
 * passes the chosen entry to thumbnailerArguments, which expands the field codes in the already
 * split arguments.
 */
#include "platform/launch/Thumbnailers.h"

#include <gio/gio.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace suite::launch {

namespace fs = std::filesystem;

namespace {

constexpr const char* kGroup = "Thumbnailer Entry";
constexpr const char* kDefaultDataDirs = "/usr/local/share:/usr/share";
// Icon themes looked in, in order: the desktop's usual theme, then the
// fallback every theme inherits.
constexpr const char* kIconThemes[] = {"Adwaita", "hicolor"};

struct GFree {
  void operator()(void* p) const { g_free(p); }
};

// The user's folder comes first so that it wins over the system ones. Entries that are not
// absolute paths are dropped; a relative XDG_DATA_HOME counts as unset and falls back to HOME, and
// without either there is no user folder.
std::vector<std::string> dataFolders() {
  std::vector<std::string> out;
  const char* home = std::getenv("XDG_DATA_HOME");
  if (home && home[0] == '/') out.emplace_back(home);
  else if (const char* h = std::getenv("HOME"); h && h[0] == '/') out.push_back(std::string(h) + "/.local/share");
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs && *dirs ? dirs : kDefaultDataDirs;
  std::size_t start = 0;
  // The test is <= so that the last piece, which has no colon after it, is handled too. For
  // "/a:/b" (size 5) the pieces end at 2 and 5, and start goes 0, 3, 6, which ends the loop.
  while (start <= list.size()) {
    const std::size_t colon = std::min(list.find(':', start), list.size());
    std::string dir = list.substr(start, colon - start);
    if (!dir.empty() && dir.front() == '/') out.push_back(std::move(dir));
    start = colon + 1;
  }
  return out;
}

// A name with a slash is tested as it stands, without PATH. Empty PATH entries are skipped, not
// taken as the current folder.
bool programExists(const std::string& program) {
  if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  std::string list = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t colon = std::min(list.find(':', start), list.size());
    const std::string dir = list.substr(start, colon - start);
    if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
    start = colon + 1;
  }
  return false;
}

// The Exec line's own quoting: arguments part at spaces; inside double
// quotes a backslash keeps the next of " ` $ \ as it is.
std::optional<std::vector<std::string>> splitExec(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  // inArg is kept apart from cur because an argument may be empty: a "" b gives three arguments,
  // the middle one of length 0.
  bool inArg = false, quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '\\' && i + 1 < line.size() && std::string_view("\"`$\\").find(line[i + 1]) != std::string_view::npos)
        cur += line[++i];
      else if (c == '"') quoted = false;
      else cur += c;
    } else if (c == ' ' || c == '\t') {
      // A run of spaces ends one argument only, since inArg is false after the first. The clear
      // gives cur a known state after the move.
      if (inArg) out.push_back(std::move(cur)), cur.clear(), inArg = false;
    } else if (c == '"') {
      quoted = inArg = true;
    } else {
      cur += c;
      inArg = true;
    }
  }
  // A quote left open rejects the whole line; a guessed ending could start the program with wrong
  // arguments.
  if (quoted) return std::nullopt;
  if (inArg) out.push_back(std::move(cur));
  if (out.empty()) return std::nullopt;
  return out;
}

std::optional<Thumbnailer> readThumbnailer(const std::string& file) {
  std::unique_ptr<GKeyFile, decltype(&g_key_file_free)> key(g_key_file_new(), &g_key_file_free);
  if (!g_key_file_load_from_file(key.get(), file.c_str(), G_KEY_FILE_NONE, nullptr)) return std::nullopt;
  // GLib has already undone the key file's own escapes here (a doubled backslash is now a single
  // one), so splitExec sees only the Exec quoting. A missing key gives null.
  std::unique_ptr<char, GFree> exec(g_key_file_get_string(key.get(), kGroup, "Exec", nullptr));
  std::unique_ptr<char, GFree> tryExec(g_key_file_get_string(key.get(), kGroup, "TryExec", nullptr));
  gsize n = 0;
  std::unique_ptr<char*, decltype(&g_strfreev)> types(g_key_file_get_string_list(key.get(), kGroup, "MimeType", &n, nullptr),
                                                      &g_strfreev);
  if (!exec || !types || n == 0) return std::nullopt;
  // An empty TryExec is treated like a missing one and does not rule the thumbnailer out.
  if (tryExec && *tryExec.get() && !programExists(tryExec.get())) return std::nullopt;
  auto argv = splitExec(exec.get());
  if (!argv) return std::nullopt;
  Thumbnailer t;
  t.file = file;
  t.exec = std::move(*argv);
  for (gsize i = 0; i < n; ++i)
    if (*types.get()[i]) t.mimeTypes.emplace_back(types.get()[i]);
  if (t.mimeTypes.empty()) return std::nullopt;
  return t;
}

// The side of a square size folder, or 0 for other names. "48x48" gives 48; "48x48@2" compares
// "48" with "48@2" and gives 0, as does "index.theme", which is split at its x.
int sideOfFolder(const std::string& name) {
  // "48x48" (and "48x48@2" is not ours to scale)
  const auto x = name.find('x');
  if (x == std::string::npos || x == 0) return 0;
  const std::string a = name.substr(0, x), b = name.substr(x + 1);
  // As both halves are equal, checking the digits of one is enough. At most five digits (99999)
  // keeps std::stoi from overflowing and throwing.
  if (a != b || a.find_first_not_of("0123456789") != std::string::npos || a.size() > 5) return 0;
  return std::stoi(a);
}

}  // namespace

std::vector<Thumbnailer> installedThumbnailers() {
  std::vector<Thumbnailer> out;
  std::set<std::string> seen;
  for (const std::string& base : dataFolders()) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(base + "/thumbnailers", ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".thumbnailer") files.push_back(it->path());
    // Directory order is unspecified; sorting makes the first match for a type the same on each
    // run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      // The name is claimed before the file is read, so an unusable file in an earlier folder
      // still hides a usable one of the same name further on.
      if (!seen.insert(f.filename().string()).second) continue;
      if (auto t = readThumbnailer(f.string())) out.push_back(std::move(*t));
    }
  }
  return out;
}

namespace {

// The installed thumbnailers, read again only when a thumbnailer file or
// the list of data folders changed (a look at each file's size and time
// instead of reading and parsing them all): a folder of many files asks
// for each of them.
std::vector<Thumbnailer> knownThumbnailers() {
  // A fingerprint of the folders and of each file's name, size, time and inode. The inode shows a
  // file replaced by another of equal size and time. A different listing order merely causes one
  // extra read.
  std::string key;
  for (const std::string& base : dataFolders()) {
    key += base + '\n';
    std::error_code ec;
    for (fs::directory_iterator it(base + "/thumbnailers", ec), end; !ec && it != end; it.increment(ec)) {
      struct stat st{};
      if (it->path().extension() != ".thumbnailer" || ::stat(it->path().c_str(), &st) != 0) continue;
      key += it->path().filename().string() + ' ' + std::to_string(st.st_size) + ' ' + std::to_string(st.st_mtim.tv_sec) +
             '.' + std::to_string(st.st_mtim.tv_nsec) + ' ' + std::to_string(st.st_ino) + '\n';
    }
  }
  static std::mutex mutex;
  static std::string cachedKey;
  static std::vector<Thumbnailer> cached;
  std::lock_guard g(mutex);
  // The key was built before the files are read, so a change made in between leaves an outdated
  // key behind and the next call reads again. With no data folders the key is empty and equals the
  // initial one, and the empty list is right.
  if (key != cachedKey) {
    cached = installedThumbnailers();
    cachedKey = key;
  }
  // The copy is made while the lock is held, so callers can go through it while another thread
  // reloads.
  return cached;
}

}  // namespace

std::optional<Thumbnailer> thumbnailerForContentType(const std::string& contentType) {
  if (contentType.empty()) return std::nullopt;
  const std::vector<Thumbnailer> all = knownThumbnailers();
  for (const Thumbnailer& t : all)
    if (std::find(t.mimeTypes.begin(), t.mimeTypes.end(), contentType) != t.mimeTypes.end()) return t;
  // A second pass over the whole list, so that an exact match in a late file beats a parent type
  // in an early one.
  for (const Thumbnailer& t : all)
    for (const std::string& type : t.mimeTypes)
      if (g_content_type_is_a(contentType.c_str(), type.c_str())) return t;
  return std::nullopt;
}

std::optional<std::vector<std::string>> thumbnailerArguments(const Thumbnailer& thumbnailer,
                                                             const std::string& inputPath, const std::string& uri,
                                                             const std::string& outputPath, int size) {
  std::vector<std::string> out;
  for (const std::string& arg : thumbnailer.exec) {
    // Filled-in text is not scanned again and stays within its argument: a path with spaces or a
    // "%s" in it arrives unchanged. With size 128, "-s%s" becomes "-s128" and "%%s" becomes "%s".
    std::string filled;
    for (std::size_t i = 0; i < arg.size(); ++i) {
      if (arg[i] != '%') {
        filled += arg[i];
        continue;
      }
      // A lone percent sign at the end of an argument is refused like an unknown code.
      if (i + 1 >= arg.size()) return std::nullopt;
      switch (arg[++i]) {
        case 'u': filled += uri; break;
        case 'i': filled += inputPath; break;
        case 'o': filled += outputPath; break;
        case 's': filled += std::to_string(size); break;
        case '%': filled += '%'; break;
        default: return std::nullopt;
      }
    }
    out.push_back(std::move(filled));
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::string themeIconFile(const std::vector<std::string>& names, int side) {
  for (const std::string& name : names) {
    // Names that could lead out of the icon folders are passed over, and the next name is tried.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") continue;
    // The order of names counts before the theme, and the theme before the size: a poor size in
    // the first theme beats a perfect one in the second.
    for (const char* theme : kIconThemes) {
      std::string best;
      int bestSide = 0;
      for (const std::string& base : dataFolders()) {
        std::error_code ec;
        for (fs::directory_iterator sizes(base + "/icons/" + theme, ec), end; !ec && sizes != end; sizes.increment(ec)) {
          const int s = sideOfFolder(sizes->path().filename().string());
          if (s <= 0) continue;
          // Smallest not under the side wanted; else the largest there is.
          const bool better = best.empty() || (s >= side ? (bestSide < side || s < bestSide) : (bestSide < side && s > bestSide));
          // For side 64 and an icon present in 32, 128, 64 and 48, best goes 32, 128, 64 and stays
          // there. For side 300 it goes 32, 128 and stays. An equal size does not replace, so the
          // earlier data folder wins.
          if (!better) continue;
          std::error_code ec2;
          // The icon may lie in any of the size's subfolders, so each is tried. best changes only
          // when a readable file is found; a size without the icon leaves the choice as it was.
          for (fs::directory_iterator ctx(sizes->path(), ec2), end2; !ec2 && ctx != end2; ctx.increment(ec2)) {
            const fs::path candidate = ctx->path() / (name + ".png");
            if (::access(candidate.c_str(), R_OK) == 0) {
              best = candidate.string();
              bestSide = s;
              break;
            }
          }
        }
      }
      if (!best.empty()) return best;
    }
  }
  return {};
}

}  // namespace suite::launch
