#include "platform/launch/FileManager.h"

#include "platform/files/Files.h"
#include "platform/launch/Applications.h"

#include <gio/gio.h>

#include <memory>

namespace suite::launch {

namespace {

struct GUnref {
  void operator()(void* p) const { g_object_unref(p); }
};

// A file manager that got the request but answered late (one being started
// for it, say) has shown the item or will: that counts as done, so the folder
// is not opened a second time.
bool delivered(const GError* e) {
  return g_error_matches(e, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) || g_error_matches(e, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
         g_error_matches(e, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT);
}

// ShowItems on a private connection of its own: nothing is left behind in
// the process's shared bus connection, and the reply is waited for here.
bool showItems(const std::string& uri, std::string& why) {
  constexpr int kReplyTimeoutMs = 5000;
  GError* e = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &e);
  if (!address) {
    why = e ? e->message : "no session bus";
    g_clear_error(&e);
    return false;
  }
  std::unique_ptr<GDBusConnection, GUnref> bus(g_dbus_connection_new_for_address_sync(
      address,
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &e));
  g_free(address);
  if (!bus) {
    why = e ? e->message : "no session bus";
    g_clear_error(&e);
    return false;
  }
  g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
  GVariantBuilder uris;
  g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&uris, "s", uri.c_str());
  GVariant* reply = g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, kReplyTimeoutMs, nullptr, &e);
  bool ok = reply != nullptr || delivered(e);
  if (reply) g_variant_unref(reply);
  if (!ok) why = e && e->message ? e->message : "no file manager";
  g_clear_error(&e);
  g_dbus_connection_close_sync(bus.get(), nullptr, nullptr);
  return ok;
}

}  // namespace

bool revealInFileManager(const std::string& path, std::string* error) {
  auto fail = [&](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (path.empty() || path.front() != '/') return fail("not a full path: " + path);
  std::unique_ptr<GFile, GUnref> file(g_file_new_for_path(path.c_str()));
  gchar* uri = g_file_get_uri(file.get());
  std::string why;
  const bool shown = showItems(uri, why);
  g_free(uri);
  if (shown) return true;
  const std::string folder = suite::files::parentPath(path);
  const std::optional<std::string> app = defaultApplicationForFile(folder);
  if (!app) return fail(why + "; no program opens folders");
  std::string openError;
  if (!openFilesWithApplication({folder}, *app, &openError))
    return fail(why + "; " + openError);
  return true;
}

}  // namespace suite::launch
