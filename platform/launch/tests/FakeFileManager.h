// A session bus of a test's own and a file manager serving ShowItems on
// it, recording what it was asked to show.
#pragma once

#include <gio/gio.h>

#include <condition_variable>
#include <csignal>
#include <fstream>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program. It is passed on so that the daemon inherits the
// test's environment.
extern char** environ;

namespace suite::launch::test {

inline void writeBusConfig(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A message bus of the test's own (no service files: nothing is started on demand).
class PrivateBus {
 public:
  // The bus listens on <folder>/bus.
  explicit PrivateBus(const std::string& folder) {
    socket_ = folder + "/bus";
    const std::string config = folder + "/bus.conf";
    // The policy lets any client own any name, which FakeFileManager needs to claim the file
    // manager's name.
    writeBusConfig(
        config,
        "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
        "<busconfig><type>session</type><listen>unix:path=" + socket_ + "</listen><auth>EXTERNAL</auth>"
        "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
        "<allow own=\"*\"/></policy></busconfig>\n");
    const std::string arg = "--config-file=" + config;
    // The daemon prints its address once it accepts connections: read up to that line.
    int ready[2];
    // On failure pid_ is still -1, so running() reports false and the destructor has nothing to
    // stop.
    if (::pipe(ready) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe's write end becomes descriptor 3 in the child, the number given in
    // --print-address=3.
    posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    // posix_spawnp wants non-const pointers but does not change the strings. arg is a named
    // variable because its text must last until the call returns.
    char* argv[] = {const_cast<char*>("dbus-daemon"), const_cast<char*>(arg.c_str()), const_cast<char*>("--nofork"),
                    const_cast<char*>("--print-address=3"), nullptr};
    // The call returns an error number and may leave pid_ with any value on failure, so pid_ is
    // set back to -1.
    if (::posix_spawnp(&pid_, "dbus-daemon", &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    // The parent's write end is closed by now. If the daemon dies before printing, read therefore
    // returns 0 and the loop ends; with that end open it would wait forever.
    char c = 0;
    while (pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') printed_ += c;
    ::close(ready[0]);
  }
  // Waiting for the daemon's end, besides reaping it, makes sure it is gone before a later bus is
  // set up on the same socket path.
  ~PrivateBus() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  // A process id alone is not enough: a daemon that exits on a bad start has one too, but has
  // printed no address.
  bool running() const { return pid_ > 0 && !printed_.empty(); }
  std::string address() const { return printed_; }

 private:
  std::string socket_;
  std::string printed_;
  pid_t pid_ = -1;
};

// The file manager's side of ShowItems, served on its own thread.
class FakeFileManager {
 public:
  // Returns once the serving thread has finished its attempt to connect and claim the name,
  // whether or not that worked; owned() tells which. The thread starts in the body, when all
  // members, also those declared after thread_, are initialised.
  explicit FakeFileManager(const std::string& address) {
    thread_ = std::thread([this, address] { serve(address); });
    std::unique_lock l(m_);
    ready_.wait(l, [this] { return started_; });
  }
  ~FakeFileManager() {
    // A source of the serving thread's loop: the quit runs once the loop
    // runs, never before it has started.
    GSource* quit = g_idle_source_new();
    g_source_set_callback(
        quit,
        [](gpointer loop) {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return gboolean(G_SOURCE_REMOVE);
        },
        loop_, nullptr);
    // The source must go to context_, the one the serving thread runs. g_idle_add would use the
    // global default context, which this class does not run.
    g_source_attach(quit, context_);
    g_source_unref(quit);
    // The thread uses the loop and the context until it returns, so they are released only after
    // the join.
    thread_.join();
    g_main_loop_unref(loop_);
    g_main_context_unref(context_);
  }
  // Needs no lock: owned_ is last written before started_ is set under m_, and the constructor has
  // waited for that.
  bool owned() const { return owned_; }
  std::vector<std::string> shown() {
    std::lock_guard l(m_);
    return shown_;
  }
  std::string startupId() {
    std::lock_guard l(m_);
    return startupId_;
  }

 private:
  void serve(const std::string& address) {
    GMainContext* context = context_;
    // GDBus delivers method calls in the context that is the thread's default when the object is
    // registered, so this must come before the registration.
    g_main_context_push_thread_default(context);
    // The result is null when the bus cannot be reached; the thread then still reports that it has
    // started and runs its loop, with owned_ left false.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
        "<node><interface name='org.freedesktop.FileManager1'><method name='ShowItems'>"
        "<arg type='as' name='uris' direction='in'/><arg type='s' name='startupId' direction='in'/>"
        "</method></interface></node>",
        nullptr);
    static const GDBusInterfaceVTable vtable = {
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method, GVariant* parameters,
           GDBusMethodInvocation* invocation, gpointer self) {
          auto* me = static_cast<FakeFileManager*>(self);
          if (g_strcmp0(method, "ShowItems") == 0) {
            GVariantIter* uris = nullptr;
            const gchar* startup = nullptr;
            // "as" hands out an iterator that has to be freed, while "&s" only borrows text from
            // the parameters. Both are copied into members before the reply.
            g_variant_get(parameters, "(as&s)", &uris, &startup);
            // Calls arrive on the serving thread while the test reads the members from its own.
            std::lock_guard l(me->m_);
            const gchar* uri = nullptr;
            while (g_variant_iter_next(uris, "&s", &uri)) me->shown_.emplace_back(uri);
            me->startupId_ = startup;
            g_variant_iter_free(uris);
          }
          // The reply goes out after the recording, so a caller that waited for it can check
          // shown() at once.
          g_dbus_method_invocation_return_value(invocation, nullptr);
        },
        nullptr, nullptr, {}};
    if (bus) {
      // The object is registered before the name is requested, so whoever finds the name also
      // finds the object behind it.
      g_dbus_connection_register_object(bus, "/org/freedesktop/FileManager1", node->interfaces[0], &vtable, this,
                                        nullptr, nullptr);
      GVariant* r = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "RequestName",
                                                g_variant_new("(su)", "org.freedesktop.FileManager1", 4u),
                                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
      if (r) {
        guint32 code = 0;
        g_variant_get(r, "(u)", &code);
        owned_ = code == 1;  // the primary owner
        g_variant_unref(r);
      }
    }
    {
      // Set even when the connection or the name failed; otherwise the constructor would wait
      // forever.
      std::lock_guard l(m_);
      started_ = true;
    }
    ready_.notify_all();
    g_main_loop_run(loop_);
    if (bus) {
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    g_dbus_node_info_unref(node);
    g_main_context_pop_thread_default(context);
  }

  std::thread thread_;
  std::mutex m_;
  std::condition_variable ready_;
  bool started_ = false;
  bool owned_ = false;
  // Must stay declared before loop_, whose initialiser uses it. Both exist before the thread
  // starts, so the destructor can use them however far the thread has come.
  GMainContext* context_ = g_main_context_new();
  GMainLoop* loop_ = g_main_loop_new(context_, FALSE);
  std::vector<std::string> shown_;
  // A value other than "" tells "never called" apart from "called with an empty id".
  std::string startupId_ = "unset";
};

}  // namespace suite::launch::test
