/*
 * Answers questions about content types and desktop entries through GIO and starts applications
 * with files. The functions that ask GIO's type and application lookups take one process-wide
 * mutex and then call unlocked helpers in the unnamed namespaces. A file is first reduced to a
 * content type, and that type leads to entries, which are handed out as the paths of their desktop
 * files. Such a path is what the version, name and icon readers and openFilesWithApplication take
 * back. The three readers parse the entry file themselves and need no lock.
 */
#include "platform/launch/Applications.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace suite::launch {

namespace {

// GIO keeps one cache of desktop entries per process; calls are serialised.
std::mutex& gioMutex() {
  // Not recursive: typeOf, defaultFor and filenameOf run with it already held, so locking it
  // inside them would deadlock.
  static std::mutex m;
  return m;
}

struct GFree {
  void operator()(void* p) const { g_free(p); }
};
using GString_ = std::unique_ptr<char, GFree>;

// unique_ptr skips its deleter for null, so a GIO lookup that finds nothing can be wrapped without
// a check.
struct GUnref {
  void operator()(void* p) const { g_object_unref(p); }
};

// Empty when the info is null or not backed by a desktop file; callers take that as "no
// application". The name belongs to the info, hence the copy.
std::string filenameOf(GAppInfo* info) {
  if (!info || !G_IS_DESKTOP_APP_INFO(info)) return {};
  const char* f = g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info));
  return f ? std::string(f) : std::string();
}

std::string typeOf(const std::string& path) {
  unsigned char head[4096];
  std::size_t got = 0;
  struct stat st{};
  const bool found = ::stat(path.c_str(), &st) == 0;
  // A folder's type is not in its name: the desktop names it so.
  if (found && S_ISDIR(st.st_mode)) return "inode/directory";
  // Only regular files are opened, since opening a pipe or device could block or have effects.
  // O_NONBLOCK keeps the open from hanging if the path turns into a pipe after the stat.
  if (found && S_ISREG(st.st_mode)) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
      // One read of at most 4096 bytes is enough for a guess. On an error or an empty file `got`
      // stays 0 and the name alone decides.
      const ssize_t n = ::read(fd, head, sizeof head);
      if (n > 0) got = static_cast<std::size_t>(n);
      ::close(fd);
    }
  }
  const auto slash = path.rfind('/');
  // "/home/a/pic.png" gives "pic.png"; a path without a slash is used whole.
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  gboolean uncertain = FALSE;
  GString_ type(g_content_type_guess(name.c_str(), got ? head : nullptr, got, &uncertain));
  return type ? std::string(type.get()) : std::string("application/octet-stream");
}

}  // namespace

std::string contentTypeOfFile(const std::string& path) {
  std::lock_guard g(gioMutex());
  return typeOf(path);
}

std::string contentTypeOfName(const std::string& path) {
  const auto slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::lock_guard g(gioMutex());
  gboolean uncertain = FALSE;
  GString_ type(g_content_type_guess(name.c_str(), nullptr, 0, &uncertain));
  return type ? std::string(type.get()) : std::string("application/octet-stream");
}

std::string contentTypeDescription(const std::string& contentType) {
  std::lock_guard g(gioMutex());
  gchar* text = g_content_type_get_description(contentType.c_str());
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

std::vector<std::string> contentTypeIconNames(const std::string& contentType) {
  std::lock_guard g(gioMutex());
  std::vector<std::string> out;
  // The names belong to the icon, so they are copied before it is released. An icon that is not
  // themed has no names and gives an empty list.
  GIcon* icon = g_content_type_get_icon(contentType.c_str());
  if (icon && G_IS_THEMED_ICON(icon))
    if (const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon)))
      for (; *names; ++names) out.emplace_back(*names);
  if (icon) g_object_unref(icon);
  return out;
}

std::vector<std::string> applicationsForFile(const std::string& path) {
  std::lock_guard g(gioMutex());
  const std::string type = typeOf(path);
  std::vector<std::string> out;
  GList* all = g_app_info_get_all_for_type(type.c_str());
  for (GList* l = all; l; l = l->next) {
    const std::string f = filenameOf(G_APP_INFO(l->data));
    // An entry without a file is left out, because its path is the only handle callers get.
    if (!f.empty()) out.push_back(f);
  }
  // The list holds a reference to each info, so both the nodes and the infos are released.
  g_list_free_full(all, g_object_unref);
  return out;
}

namespace {

std::optional<std::string> defaultFor(const std::string& type) {
  // FALSE asks for the default whether or not it accepts URIs.
  std::unique_ptr<GAppInfo, GUnref> info(g_app_info_get_default_for_type(type.c_str(), FALSE));
  const std::string f = filenameOf(info.get());
  if (f.empty()) return std::nullopt;
  return f;
}

}  // namespace

std::optional<std::string> defaultApplicationForFile(const std::string& path) {
  std::lock_guard g(gioMutex());
  return defaultFor(typeOf(path));
}

std::optional<std::string> defaultApplicationForType(const std::string& contentType) {
  if (contentType.empty()) return std::nullopt;
  std::lock_guard g(gioMutex());
  const auto app = defaultFor(contentType);
  if (!app) return std::nullopt;
  // Only a program that says it takes this very type: the desktop's default
  // of a parent type (a text editor for a message) is not one.
  GList* recommended = g_app_info_get_recommended_for_type(contentType.c_str());
  bool listed = false;
  // Compares entry paths, not pointers, since the two lookups need not return the same object for
  // one entry. The loop ends at the first match.
  for (GList* l = recommended; l && !listed; l = l->next) listed = filenameOf(G_APP_INFO(l->data)) == *app;
  g_list_free_full(recommended, g_object_unref);
  if (!listed) return std::nullopt;
  return app;
}

namespace {

// Reads one key of the "Desktop Entry" group into a key file of its own. An unreadable file and an
// absent key both give an empty string. With `localized`, the translation for the current locale
// is preferred.
std::string entryString(const std::string& applicationPath, const char* key, bool localized) {
  GKeyFile* file = g_key_file_new();
  std::string out;
  if (g_key_file_load_from_file(file, applicationPath.c_str(), G_KEY_FILE_NONE, nullptr)) {
    GString_ value(localized ? g_key_file_get_locale_string(file, "Desktop Entry", key, nullptr, nullptr)
                             : g_key_file_get_string(file, "Desktop Entry", key, nullptr));
    if (value) out = value.get();
  }
  g_key_file_free(file);
  return out;
}

}  // namespace

std::string applicationVersion(const std::string& applicationPath) {
  return entryString(applicationPath, "X-AppVersion", false);
}

std::string applicationDisplayName(const std::string& applicationPath) {
  return entryString(applicationPath, "Name", true);
}

std::string applicationIconName(const std::string& applicationPath) {
  return entryString(applicationPath, "Icon", false);
}

std::optional<std::string> applicationPathForIdentifier(const std::string& identifier) {
  // The identifier becomes a file name, "org.example.Mail" turning into
  // "org.example.Mail.desktop", so one with a slash is refused.
  if (identifier.empty() || identifier.find('/') != std::string::npos) return std::nullopt;
  std::lock_guard g(gioMutex());
  std::unique_ptr<GDesktopAppInfo, GUnref> info(g_desktop_app_info_new((identifier + ".desktop").c_str()));
  if (!info) return std::nullopt;
  const char* f = g_desktop_app_info_get_filename(info.get());
  // GIO answers from its cache, so the entry file may have been removed since; the path is
  // returned only if it still exists.
  if (!f || ::access(f, F_OK) != 0) return std::nullopt;
  return std::string(f);
}

bool openFilesWithApplication(const std::vector<std::string>& paths, const std::string& applicationPath,
                               std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  // Applications are named by full path here, so a relative one is refused before GIO sees it.
  if (applicationPath.empty() || applicationPath.front() != '/') return fail("no application entry: " + applicationPath);
  std::lock_guard g(gioMutex());
  std::unique_ptr<GDesktopAppInfo, GUnref> info(g_desktop_app_info_new_from_filename(applicationPath.c_str()));
  if (!info) return fail("not a desktop entry: " + applicationPath);
  GList* uris = nullptr;
  for (const std::string& path : paths) {
    std::unique_ptr<GFile, GUnref> file(g_file_new_for_path(path.c_str()));
    // g_list_append returns the head, which must be kept, and adds at the end so the files stay in
    // the caller's order. The list owns the URI strings until g_list_free_full. With no paths it
    // stays null and the application is launched without files.
    uris = g_list_append(uris, g_file_get_uri(file.get()));
  }
  GError* launchError = nullptr;
  const bool launched = g_app_info_launch_uris(G_APP_INFO(info.get()), uris, nullptr, &launchError);
  g_list_free_full(uris, g_free);
  if (launched) return true;
  // The message is copied before the error that owns it is freed.
  std::string why = launchError && launchError->message ? launchError->message : "launch failed";
  if (launchError) g_error_free(launchError);
  return fail(why);
}

}  // namespace suite::launch
