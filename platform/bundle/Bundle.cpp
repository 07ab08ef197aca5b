/*
 * Builds paths below one installation prefix and translates bundle-style paths into them.
 * resolveBundlePath() splits its input, picks the bundle that counts and hands the name to
 * programPath(), libraryPath() or resourcePath(), which all start from prefix(). Nothing is
 * cached, so a change to SUITE_PREFIX shows in the next call. The results are plain strings: no
 * function here checks that the file exists.
 */
#include "platform/bundle/Bundle.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace suite::bundle {

namespace {

// Empty components vanish, so "/a//b/" gives "a" and "b", and whether the path was absolute is
// lost.
std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    if (j > i) out.emplace_back(path.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Cuts at the last dot only: "a.b.framework" becomes "a.b".
std::string stem(std::string_view name) {
  auto dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string joinRest(const std::vector<std::string>& parts, size_t from) {
  std::string s;
  for (size_t i = from; i < parts.size(); ++i) {
    if (!s.empty()) s += '/';
    s += parts[i];
  }
  return s;
}

// Lets callers pass "libzelcore" or "zelcore" and get the same file, since libraryPath() adds
// "lib" itself.
std::string libName(std::string_view name) {
  std::string n(name);
  if (n.rfind("lib", 0) == 0) n = n.substr(3);
  return n;
}

}  // namespace

// Works on the text alone: the program's name and its folder are taken off, whether or not they
// exist.
std::string prefixForExecutable(std::string_view executablePath) {
  fs::path p(executablePath);
  return p.parent_path().parent_path().lexically_normal().string();
}

std::string prefix() {
  // Only a value that begins with '/' counts, and it is used exactly as given.
  if (const char* env = std::getenv("SUITE_PREFIX"); env && *env == '/') return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "/usr/local";
  return prefixForExecutable(exe.string());
}

std::string binFolder() { return prefix() + "/bin"; }
std::string libFolder() { return prefix() + "/lib"; }
std::string shareFolder() { return prefix() + "/share"; }

std::string resourcesFolder(std::string_view program) { return shareFolder() + "/" + std::string(program); }

std::string resourcePath(std::string_view program, std::string_view relative) {
  std::string r(relative);
  while (!r.empty() && r.front() == '/') r.erase(0, 1);
  return resourcesFolder(program) + (r.empty() ? "" : "/" + r);
}

std::string programPath(std::string_view program) { return binFolder() + "/" + std::string(program); }

std::string libraryPath(std::string_view name) { return libFolder() + "/lib" + libName(name) + ".so"; }

std::string resolveBundlePath(std::string_view bundlePath) {
  auto parts = components(bundlePath);
  auto isBundle = [](const std::string& c) {
    return endsWith(c, ".app") || endsWith(c, ".framework") || endsWith(c, ".bundle") || endsWith(c, ".dylib") ||
           endsWith(c, ".so");
  };
  // The innermost bundle decides: "A.app/Contents/Resources/b.bundle" is b.
  size_t i = parts.size();
  // Later matches overwrite earlier ones; i stays at parts.size() when no component is a bundle.
  for (size_t k = 0; k < parts.size(); ++k)
    if (isBundle(parts[k])) i = k;
  if (i == parts.size()) return shareFolder() + "/" + joinRest(parts, 0);

  const std::string& c = parts[i];
  const std::string name = stem(c);
  if (endsWith(c, ".dylib") || endsWith(c, ".so")) return libraryPath(name);
  size_t r = i + 1;
  if (r < parts.size() && parts[r] == "Contents") ++r;
  // Skips "Versions" and the version name after it. In "X.framework/Versions/A/Resources/i.png" r
  // goes from 1 to 3, which is "Resources". r can now lie past the end, hence the bounds test in
  // the conditions that follow.
  if (r < parts.size() && parts[r] == "Versions") r += 2;
  if (r < parts.size() && parts[r] == "Resources") return resourcePath(name, joinRest(parts, r + 1));
  // The executable's own name decides here, not the bundle's.
  if (r < parts.size() && parts[r] == "MacOS" && r + 1 < parts.size()) return programPath(parts[r + 1]);
  if (endsWith(c, ".app")) return programPath(name);
  return libraryPath(name);
}

}  // namespace suite::bundle
