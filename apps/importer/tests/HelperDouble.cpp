// A stand-in for the importer's helpers, named like the one it plays
// (ImportDsOldData --helper, or PpcDbImporter). IMPORTER_DOUBLE_MODE:
//   serve   serves the signature; on the request copies the folder named by
//           IMPORTER_DOUBLE_RESULT into the request's work folder, records
//           the request in IMPORTER_DOUBLE_LOG, and quits;
//   hang    serves and takes the request, and never quits;
//   silent  never serves, and never quits.
#include "apps/importer/core/HelperRequest.h"
#include "platform/events/EventServer.h"
#include "platform/events/RunLoop.h"
#include "platform/files/Files.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>

namespace ev = suite::events;

namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

[[noreturn]] void idleForever() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string self = suite::files::fileName(argc > 0 ? argv[0] : "");
  const OSType signature = self == "PpcDbImporter" ? importer::kPPCHelperSignature : importer::kUBHelperSignature;
  const std::string mode = env("IMPORTER_DOUBLE_MODE");
  if (const std::string log = env("IMPORTER_DOUBLE_LOG"); !log.empty())
    std::ofstream(log, std::ios::app) << "pid " << ::getpid() << '\n';
  // A double that outlives the importer lets go of the output it inherited,
  // so that whoever reads the importer's output sees it end.
  if (mode == "silent" || mode == "hang") {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
  }
  if (mode == "silent") idleForever();

  ev::RunLoop loop;
  ev::EventServer server(signature, loop, self);
  bool hang = mode == "hang";
  auto handle = [&](const ev::AppleEvent& event, ev::AppleEvent&) {
    std::string work;
    if (const ev::Descriptor* w = event.param(importer::kWorkFolderKeyword))
      if (auto p = w->asPath()) work = *p;
    const ev::Descriptor* direct = event.directObject();
    if (const std::string log = env("IMPORTER_DOUBLE_LOG"); !log.empty())
      std::ofstream(log, std::ios::app) << ev::fourCCString(event.eventID) << ' '
                                        << (direct ? direct->bytes().size() : 0) << ' ' << work << '\n';
    if (hang) return OSErr(noErr);
    if (const std::string result = env("IMPORTER_DOUBLE_RESULT"); !result.empty() && !work.empty()) {
      for (const auto& entry : std::filesystem::directory_iterator(result))
        suite::files::copyNoReplace(entry.path().string(),
                                    suite::files::joinPath(work, entry.path().filename().string()));
    }
    loop.stop();
    return OSErr(noErr);
  };
  server.installHandler(importer::kRequestClass, importer::kUBRequestID, handle);
  server.installHandler(importer::kRequestClass, importer::kPPCRequestID, handle);
  if (server.start() != noErr) return 1;
  loop.run();
  if (hang) idleForever();
  // Let the receipt reach the importer before the signature goes.
  loop.runFor(std::chrono::milliseconds(50));
  return 0;
}
